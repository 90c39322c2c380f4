#pragma once

#include "services/metadata/MetadataJSONClient.h"

// The one process-wide metadata client and the forwarders through which most of the program reaches
// it. Its credentials and time-out may be set on one thread while another makes requests.
namespace QuarnAPI {

// The process-wide client; warns (and still returns it) while no user name has been set.
Metadata::JSONClient* client();
void setCredentials(const QString& user, const QString& password);
void setTimeout(int seconds);
int timeout();
// Start-up's time-out: the setting "mediabrowser/search-timeout" in seconds, 60 unless set. A value
// outside the settings dialog's 30 to 500 seconds reads as 60, with a warning.
void setTimeoutFromSettings();
// The gateway mode of the process-wide client.
void setGatewayMode(bool gateway);

Quarn::CustomMetaDataFieldData getCustomMetaDataField(int id);
QList<Quarn::CustomMetaDataFieldData> getAllCustomMetaDataFields();
Quarn::CustomMetaDataConfigurationData getCustomMetaDataConfiguration(int id, bool sort);
// Sends only the fields marked set.
bool updateCustomMetaDataField(Quarn::CustomMetaDataFieldData& field);
Quarn::ImageEssenceData getImage(int id);
QList<Quarn::MetadataMapping> getMetadataMappings(bool enabled, bool allowManualImport);

QImage getThumbnail(const QString& name);
QPixmap getThumbnailPixmap(const QString& name);
// The image goes as PNG; returns the thumbnail's name.
QString setThumbnail(int kind, int id, const QImage& image);

bool createProject(Quarn::ProjectData& project);
// Without item counts.
Quarn::ProjectData getProject(int id);
QList<Quarn::ProjectData> getProjects(const QString& user);
bool updateProject(Quarn::ProjectData& project);
bool deleteProject(const Quarn::ProjectData& project, bool force);
bool deleteProjectContents(const Quarn::ProjectData& project);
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

bool createSequence(Quarn::SequenceData& sequence, int projectFolderId);
Quarn::SequenceData cloneSequence(int sourceId);
Quarn::SequenceData getSequence(int id);
// By the record's sequence id.
bool deleteSequence(const Quarn::SequenceData& sequence);
bool acquireSequence(const Quarn::SequenceData& sequence, const QString& holder);
bool releaseSequence(const Quarn::SequenceData& sequence);
bool releaseAllUserSequences(const QString& user);
SequenceOwner getSequenceOwner(int id);
QList<Quarn::ProjectEntryData> getSequenceProjectEntries(int id);
bool createSequenceEntry(Quarn::SequenceEntryData& entry);
bool updateSequenceEntry(Quarn::SequenceEntryData& entry);
bool deleteSequenceEntry(const Quarn::SequenceEntryData& entry);
bool createSequenceMarker(Quarn::SequenceMarkerData& marker);
// Without custom values.
Quarn::SequenceMarkerData getSequenceMarker(int id);
QList<Quarn::SequenceMarkerData> getSequenceMarkers(int sequenceId);
bool updateSequenceMarker(Quarn::SequenceMarkerData& marker);
bool deleteSequenceMarker(const Quarn::SequenceMarkerData& marker);

Quarn::ClipData getClip(int id);
QList<Quarn::ClipData> getCaptureClips(int captureId);
bool deleteClipProxy(int clipId);
bool updateCaptureData(Quarn::CaptureData& capture);
bool updateClipMetaData(Quarn::ClipMetaData& metadata);
Quarn::FileLocationData getFileLocations(int fileId);
bool updateAssetData(Quarn::AssetData& asset);
bool createLogEntry(Quarn::LogEntryData& entry);
Quarn::LogEntryData getLogEntry(int id, bool custom);
// Of every source.
QList<Quarn::LogEntryData> getLogEntriesForCapture(int captureId);
bool updateLogEntry(Quarn::LogEntryData& entry);
bool deleteLogEntry(int id);

std::unique_ptr<AafQuarnData> readAafData(const QByteArray& aaf);
QByteArray getAafData(const QString& name);

} // namespace QuarnAPI
