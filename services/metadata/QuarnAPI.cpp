#include "services/metadata/QuarnAPI.h"

#include "core/settings/Settings.h"
#include "core/text/QuotedPrefix.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"

namespace QuarnAPI {

namespace {

Metadata::JSONClient& instance()
{
    static Metadata::JSONClient client;
    return client;
}

} // namespace

Metadata::JSONClient* client()
{
    Metadata::JSONClient* shared = &instance();
    if (shared->user().isEmpty())
        qCWarning(lcServicesMetadata)
            << "QuarnAPI::client() - attempt to use client before setting username and password";
    return shared;
}

void setCredentials(const QString& user, const QString& password)
{
    instance().setCredentials(user, password);
}

void setTimeout(int seconds)
{
    qCDebug(lcServicesMetadata) << "QuarnAPI::setTimeout" << seconds << "seconds";
    client()->setTimeoutSeconds(seconds);
}

int timeout()
{
    return client()->timeoutSeconds();
}

void setTimeoutFromSettings()
{
    constexpr int defaultSeconds = 60;
    const QVariant stored = Settings::instance()->value(Services::SettingsKeys::searchTimeout(), defaultSeconds);
    bool ok = false;
    int seconds = stored.toInt(&ok);
    if (!ok || seconds < 30 || seconds > 500) {
        qCWarning(lcServicesMetadata).noquote()
            << "QuarnAPI::setTimeoutFromSettings: \"mediabrowser/search-timeout\" out of range:"
            << Core::quotedPrefix(stored.toString(), 20) << "- using" << defaultSeconds;
        seconds = defaultSeconds;
    }
    setTimeout(seconds);
}

void setGatewayMode(bool gateway)
{
    instance().setGatewayMode(gateway);
}

Quarn::CustomMetaDataFieldData getCustomMetaDataField(int id)
{
    return client()->getCustomMetaDataField(id);
}
QList<Quarn::CustomMetaDataFieldData> getAllCustomMetaDataFields()
{
    return client()->getAllCustomMetaDataFields();
}
Quarn::CustomMetaDataConfigurationData getCustomMetaDataConfiguration(int id, bool sort)
{
    return client()->getCustomMetaDataConfiguration(id, sort);
}
bool updateCustomMetaDataField(Quarn::CustomMetaDataFieldData& field)
{
    return client()->updateCustomMetaDataField(field, false);
}
Quarn::ImageEssenceData getImage(int id)
{
    return client()->getImage(id);
}
QList<Quarn::MetadataMapping> getMetadataMappings(bool enabled, bool allowManualImport)
{
    return client()->getMetadataMappings(enabled, allowManualImport);
}

QImage getThumbnail(const QString& name)
{
    return client()->getThumbnail(name);
}
QPixmap getThumbnailPixmap(const QString& name)
{
    return client()->getThumbnailPixmap(name);
}
QString setThumbnail(int kind, int id, const QImage& image)
{
    return client()->setThumbnail(kind, id, image);
}

bool createProject(Quarn::ProjectData& project)
{
    return client()->createProject(project);
}
Quarn::ProjectData getProject(int id)
{
    return client()->getProject(id, false);
}
QList<Quarn::ProjectData> getProjects(const QString& user)
{
    return client()->getProjects(user, false);
}
bool updateProject(Quarn::ProjectData& project)
{
    return client()->updateProject(project);
}
bool deleteProject(const Quarn::ProjectData& project, bool force)
{
    return client()->deleteProject(project, force);
}
bool deleteProjectContents(const Quarn::ProjectData& project)
{
    return client()->deleteProjectContents(project);
}
bool createProjectFolder(Quarn::FolderData& folder)
{
    return client()->createProjectFolder(folder);
}
Quarn::FolderData getProjectFolder(int id)
{
    return client()->getProjectFolder(id);
}
bool updateFolderEntry(Quarn::FolderData& folder)
{
    return client()->updateFolderEntry(folder);
}
bool deleteProjectFolder(const Quarn::FolderData& folder)
{
    return client()->deleteProjectFolder(folder);
}
bool createProjectEntry(Quarn::ProjectEntryData& entry)
{
    return client()->createProjectEntry(entry);
}
Quarn::ProjectEntryData getProjectEntry(int id)
{
    return client()->getProjectEntry(id);
}
bool updateProjectEntry(Quarn::ProjectEntryData& entry)
{
    return client()->updateProjectEntry(entry);
}
bool deleteProjectEntry(const Quarn::ProjectEntryData& entry)
{
    return client()->deleteProjectEntry(entry);
}
bool createProjectClipEntry(Quarn::ProjectClipEntryData& entry)
{
    return client()->createProjectClipEntry(entry);
}
Quarn::ProjectClipEntryData getProjectClipEntry(int id)
{
    return client()->getProjectClipEntry(id);
}
bool updateProjectClipEntry(Quarn::ProjectClipEntryData& entry)
{
    return client()->updateProjectClipEntry(entry);
}

bool createSequence(Quarn::SequenceData& sequence, int projectFolderId)
{
    return client()->createSequence(sequence, projectFolderId);
}
Quarn::SequenceData cloneSequence(int sourceId)
{
    return client()->cloneSequence(sourceId);
}
Quarn::SequenceData getSequence(int id)
{
    return client()->getSequence(id);
}
bool deleteSequence(const Quarn::SequenceData& sequence)
{
    return client()->deleteSequence(sequence.sequenceID());
}
bool acquireSequence(const Quarn::SequenceData& sequence, const QString& holder)
{
    return client()->acquireSequence(sequence, holder);
}
bool releaseSequence(const Quarn::SequenceData& sequence)
{
    return client()->releaseSequence(sequence);
}
bool releaseAllUserSequences(const QString& user)
{
    return client()->releaseAllUserSequences(user);
}
SequenceOwner getSequenceOwner(int id)
{
    return client()->getSequenceOwner(id);
}
QList<Quarn::ProjectEntryData> getSequenceProjectEntries(int id)
{
    return client()->getSequenceProjectEntries(id);
}
bool createSequenceEntry(Quarn::SequenceEntryData& entry)
{
    return client()->createSequenceEntry(entry);
}
bool updateSequenceEntry(Quarn::SequenceEntryData& entry)
{
    return client()->updateSequenceEntry(entry);
}
bool deleteSequenceEntry(const Quarn::SequenceEntryData& entry)
{
    return client()->deleteSequenceEntry(entry);
}
bool createSequenceMarker(Quarn::SequenceMarkerData& marker)
{
    return client()->createSequenceMarker(marker);
}
Quarn::SequenceMarkerData getSequenceMarker(int id)
{
    return client()->getSequenceMarker(id, false);
}
QList<Quarn::SequenceMarkerData> getSequenceMarkers(int sequenceId)
{
    return client()->getSequenceMarkers(sequenceId);
}
bool updateSequenceMarker(Quarn::SequenceMarkerData& marker)
{
    return client()->updateSequenceMarker(marker);
}
bool deleteSequenceMarker(const Quarn::SequenceMarkerData& marker)
{
    return client()->deleteSequenceMarker(marker);
}

Quarn::ClipData getClip(int id)
{
    return client()->getClip(id);
}
QList<Quarn::ClipData> getCaptureClips(int captureId)
{
    return client()->getCaptureClips(captureId);
}
bool deleteClipProxy(int clipId)
{
    return client()->deleteClipProxy(clipId);
}
bool updateCaptureData(Quarn::CaptureData& capture)
{
    return client()->updateCaptureData(capture);
}
bool updateClipMetaData(Quarn::ClipMetaData& metadata)
{
    return client()->updateClipMetaData(metadata);
}
Quarn::FileLocationData getFileLocations(int fileId)
{
    return client()->getFileLocations(fileId);
}
bool updateAssetData(Quarn::AssetData& asset)
{
    return client()->updateAssetData(asset);
}
bool createLogEntry(Quarn::LogEntryData& entry)
{
    return client()->createLogEntry(entry);
}
Quarn::LogEntryData getLogEntry(int id, bool custom)
{
    return client()->getLogEntry(id, custom);
}
QList<Quarn::LogEntryData> getLogEntriesForCapture(int captureId)
{
    return client()->getLogEntriesForCapture(captureId, 0);
}
bool updateLogEntry(Quarn::LogEntryData& entry)
{
    return client()->updateLogEntry(entry);
}
bool deleteLogEntry(int id)
{
    return client()->deleteLogEntry(id);
}

std::unique_ptr<AafQuarnData> readAafData(const QByteArray& aaf)
{
    return client()->readAafData(aaf);
}
QByteArray getAafData(const QString& name)
{
    return client()->getAafData(name);
}

} // namespace QuarnAPI
