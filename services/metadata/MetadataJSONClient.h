#pragma once

#include "core/util/Result.h"
#include "records/aaf/AafQuarnData.h"
#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/event/AssetEventData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/log/LogEntryData.h"
#include "records/mapping/MetadataMapping.h"
#include "records/project/ProjectData.h"
#include "records/project/ProjectEntryData.h"
#include "records/project/SharedResourceData.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "records/sequence/SequenceMarkerData.h"
#include "records/user/UserData.h"
#include "services/json/QuarnJSONClient.h"
#include "services/scan/SubClipData.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>

// The holder of a sequence's edit lock as the metadata service reports it.
struct SequenceOwner
{
    QString name;
    int id = -1;
};

// The summary of one custom-metadata configuration.
struct CustomMetaDataConfigurationBasicDetails
{
    int id = -1;
    QString name;
    bool isDefault = false;
    bool isEnabled = true;
    bool isPublic = true;
};

// Sets every member from its key; a missing key gives 0, empty or false. Always true.
bool readConfigurationBasicDetails(CustomMetaDataConfigurationBasicDetails& details, const QVariant& value);

// The result of an interchange request: a new file name (a uuid and the request's suffix) and the
// AAF bytes the service wrote; all empty after a failure.
struct InterchangeFileData
{
    QString fileName;
    QByteArray data;
    QString third;
};

using InterchangeMarkers = QList<InterchangeMarker>;
// Metadata fields as name and value.
using InterchangeFields = QList<QPair<QString, QString>>;

namespace Metadata {

// The client of the metadata service. Each operation opens a last-error scope first, makes one
// blocking request or a short fixed series of them, and reports failure by its result (false, the
// default record, an empty list or text) and by the calling thread's last error. Creations send every
// field, updates the marked fields, and a successful update clears the marks.
class JSONClient : public Quarn::JSONClient
{
public:
    JSONClient();
    explicit JSONClient(const QPair<QString, QString>& credentials);
    // A client of the metadata service at an explicit address.
    JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials);
    ~JSONClient() override;

    // A DELETE whose reply reports one result per item: false when any item has an "error", whose
    // texts (joined in key order) become the last error.
    virtual bool doDeleteChecked(const QString& path, Util::JSONClientLastError* lastError);

    // "application/x-qvariant" when the service may answer so, else empty.
    QString variantAccept() const;

    // Thumbnails and stored resources.
    QString setThumbnail(int kind, int id, const QByteArray& data, const QString& contentType);
    // The image goes as PNG; returns the thumbnail's name.
    QString setThumbnail(int kind, int id, const QImage& image);
    QByteArray getResource(int resourceType, const QString& name);
    // Where getResource fetches the resource from: the files server's path of it; an empty URL, with a
    // warning, when no files server is known.
    static QUrl resourceUrl(int resourceType, const QString& name);
    QImage getThumbnail(const QString& name);
    // The picture of a thumbnail's bytes as the files server holds them (PNG or JPEG); null, with a
    // warning naming the thumbnail, when they hold none.
    static QImage thumbnailFromBytes(const QByteArray& bytes, const QString& name);
    QPixmap getThumbnailPixmap(const QString& name);
    static QString thumbnailKindName(int kind);

    // Custom metadata.
    QList<Quarn::CustomMetaDataFieldData> getCustomMetaDataFields(const QString& extends);
    QList<Quarn::CustomMetaDataFieldData> getAllCustomMetaDataFields();
    Quarn::CustomMetaDataFieldData getCustomMetaDataField(int id);
    // An integer id, a uuid as bytes, or a name as text.
    Quarn::CustomMetaDataFieldData getCustomMetaDataField(const QVariant& key);
    bool updateCustomMetaDataField(Quarn::CustomMetaDataFieldData& field, bool allFields);
    Quarn::CustomMetaDataConfigurationData getCustomMetaDataConfiguration(int id, bool sort);
    QList<CustomMetaDataConfigurationBasicDetails> getAllCustomMetaDataConfigurationsBasicDetails();
    // The sidecar metadata mappings whose enabled and manual-import flags equal the two given, in
    // reply order; empty on failure.
    QList<Quarn::MetadataMapping> getMetadataMappings(bool enabled, bool allowManualImport);

    // Users.
    QList<Quarn::UserData> getAllUsersBasicDetails();
    Quarn::UserData getUser(const QString& userName);
    bool updateUser(Quarn::UserData& user);
    static QList<Quarn::UserData> usersFromVariant(const QVariant& value);

    // Images: an integer id or a uuid as text.
    Quarn::ImageEssenceData getImage(int id);
    Quarn::ImageEssenceData getImage(const QVariant& key);

    // Shared resources.
    bool createSharedResource(Quarn::SharedResourceData& resource);
    Quarn::SharedResourceData getSharedResource(int id);
    bool updateSharedResource(Quarn::SharedResourceData& resource);
    bool deleteSharedResource(const Quarn::SharedResourceData& resource);

    // Projects, folders and project entries.
    bool createProject(Quarn::ProjectData& project);
    Quarn::ProjectData getProject(int id, bool countItems);
    QList<Quarn::ProjectData> getProjects(const QString& user, bool countItems);
    QStringList getProjectNames();
    bool updateProject(Quarn::ProjectData& project);
    bool deleteProject(const Quarn::ProjectData& project, bool force);
    bool deleteProjectContents(const Quarn::ProjectData& project);
    QList<Quarn::ProjectEntryData> getProjectContents(int projectId, int folderId);
    bool createProjectFolder(Quarn::FolderData& folder);
    Quarn::FolderData getProjectFolder(int id);
    bool updateFolderEntry(Quarn::FolderData& folder);
    bool deleteProjectFolder(const Quarn::FolderData& folder);
    bool createProjectEntry(Quarn::ProjectEntryData& entry);
    Quarn::ProjectEntryData getProjectEntry(int id);
    bool updateProjectEntry(Quarn::ProjectEntryData& entry);
    bool deleteProjectEntry(const Quarn::ProjectEntryData& entry);
    bool createProjectClipEntry(Quarn::ProjectClipEntryData& entry);
    Quarn::ProjectClipEntryData getProjectClipEntry(int id);
    bool updateProjectClipEntry(Quarn::ProjectClipEntryData& entry);

    // Sequences, sequence entries and markers.
    // The sequence as the service stored it (its id given), or why it was not made.
    Core::Result<Quarn::SequenceData> createSequence(const Quarn::SequenceData& sequence, int projectFolderId);
    Quarn::SequenceData cloneSequence(int sourceId);
    Quarn::SequenceData getSequence(int id);
    bool updateSequence(Quarn::SequenceData& sequence);
    bool deleteSequence(int id);
    bool acquireSequence(const Quarn::SequenceData& sequence, const QString& holder);
    bool releaseSequence(const Quarn::SequenceData& sequence);
    bool releaseAllUserSequences(const QString& user);
    SequenceOwner getSequenceOwner(int id);
    QList<Quarn::ProjectEntryData> getSequenceProjectEntries(int id);
    bool createSequenceEntry(Quarn::SequenceEntryData& entry);
    bool updateSequenceEntry(Quarn::SequenceEntryData& entry);
    bool deleteSequenceEntry(const Quarn::SequenceEntryData& entry);
    bool createSequenceMarker(Quarn::SequenceMarkerData& marker);
    Quarn::SequenceMarkerData getSequenceMarker(int id, bool custom);
    QList<Quarn::SequenceMarkerData> getSequenceMarkers(int sequenceId);
    bool updateSequenceMarker(Quarn::SequenceMarkerData& marker);
    bool deleteSequenceMarker(const Quarn::SequenceMarkerData& marker);

    // Clips, captures, files, assets and log entries.
    Quarn::ClipData getClip(int id);
    QList<Quarn::ClipData> getCaptureClips(int captureId);
    // The new clip's id; -1 on failure.
    int createSubClipOfClip(int clipId, const SubClipData& request);
    bool deleteClipProxy(int clipId);
    bool updateCaptureData(Quarn::CaptureData& capture);
    bool updateClipMetaData(Quarn::ClipMetaData& metadata);
    Quarn::FileLocationData getFileLocations(int fileId);
    bool deleteFileLocation(const Quarn::LocationData& location, bool online, bool preserve);
    bool updateAssetData(Quarn::AssetData& asset);
    bool createAssetEvent(Quarn::AssetEventData& event);
    bool createLogEntry(Quarn::LogEntryData& entry);
    // The entry without its custom fields' values, as lists and trees show it; the second with them.
    Quarn::LogEntryData getLogEntry(int id);
    Quarn::LogEntryData getLogEntryWithCustomValues(int id);
    // sources: a mask of log entry sources; 0 for all.
    QList<Quarn::LogEntryData> getLogEntriesForCapture(int captureId, int sources);
    bool updateLogEntry(Quarn::LogEntryData& entry);
    bool deleteLogEntry(int id);
    bool deleteLogEntry(const Quarn::LogEntryData& entry);

    // Interchange files and AAF.
    InterchangeFileData createMasterClip(const InterchangeClip& clip, const InterchangeMarkers& markers,
                                         const InterchangeFields& fields);
    InterchangeFileData createSubClip(const InterchangeClip& clip, const QString& name,
                                      const InterchangeMarkers& markers, const InterchangeFields& fields);
    InterchangeFileData createMulticam(const QList<InterchangeClip>& angles, const QString& name,
                                       const InterchangeMarkers& markers, const InterchangeFields& fields);
    InterchangeFileData createSequence(const QList<InterchangeClip>& clips, const QString& name,
                                       const InterchangeMarkers& markers, const InterchangeFields& fields);
    InterchangeFileData createMulticamSequence(const QList<InterchangeAngle>& angles, const QString& name,
                                               const InterchangeMarkers& markers, const InterchangeFields& fields);
    bool createSequenceAAF(int sequenceId);
    bool createMulticamSequenceAAF(int sequenceId);
    bool postSequenceAAF(int sequenceId, const QVariant& body);
    bool setSequenceAAF(int sequenceId, const QByteArray& aaf);
    // The service's parse of an AAF file; null on failure.
    std::unique_ptr<AafQuarnData> readAafData(const QByteArray& aaf);
    QByteArray getAafData(const QString& name);

    static QVariantList markersToVariant(const InterchangeMarkers& markers);
    static QVariantList itemsToVariant(const QList<InterchangeClip>& clips);
    static QVariantList fieldPairsToVariant(const InterchangeFields& fields);

private:
    // Uploads the picture of a record whose thumbnail field is marked; a failed upload unmarks the
    // field, so that the update leaves the stored name alone rather than blanking it, and answers false
    // (the service's answer is the last error).
    bool uploadMarkedThumbnail(Quarn::SystemData& record, int field, int kind, int id, const QImage& image,
                               const std::function<void(const QString&)>& setName);
    // The creation of a sequence entry or a project clip: the new id (stored in the entry), its picture
    // uploaded and its name written; -1 on failure.
    int postEntry(Quarn::SequenceEntryData& entry, Util::JSONClientLastError& lastError, const QString& basePath,
                  const char* updateOperation, int kind);
    // The update of a sequence entry or a project clip, with its picture.
    bool updateEntry(Quarn::SequenceEntryData& entry, const char* operation, const QString& basePath, int kind);
    InterchangeFileData postInterchange(const QString& path, const QVariantMap& body, const QString& suffix);
};

// A query value percent-encoded for a path ("a b" gives "a%20b").
QString encodedQueryValue(const QString& value);

} // namespace Metadata
