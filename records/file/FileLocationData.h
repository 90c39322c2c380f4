#pragma once

#include "records/base/SystemData.h"
#include "records/file/BackupLocationData.h"
#include "records/file/FileData.h"
#include "records/file/LocationData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>

namespace Quarn {

// A file with every place it is kept: its media-space locations, the locations it has gone from,
// its archive locations and backups, and the local file when it is on this machine.
class FileLocationData : public SystemData
{
public:
    // Status flags of a file.
    enum Status {
        Online = 0x1, // at a location that is no archive location
        Archived = 0x2, // has an archive copy
        Local = 0x4, // the local file exists
        Proxy = 0x8, // (of clips) a streaming proxy exists
        Placeholder = 0x10, // the file record is a placeholder; never online
        EditingProxy = 0x100000
    };

    FileLocationData();
    explicit FileLocationData(const FileData& file);
    FileLocationData(const FileLocationData& other);
    FileLocationData& operator=(const FileLocationData& other);
    ~FileLocationData() override;

    // With DisplayValues also "display_name" and "status_text".
    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    void clearChildMarks() override;

    const FileData& fileData() const;
    FileData& fileData();
    void setFileData(const FileData& file);
    // The file's id is the record's identity.
    int fileID() const { return fileData().fileID(); }

    // Empty for a file that is not local.
    QFileInfo fileInfo() const;
    void setFileInfo(const QFileInfo& info);

    const QList<LocationData>& locations() const;
    void setLocations(const QList<LocationData>& locations);
    void addLocation(const LocationData& location);
    const QList<LocationData>& goneLocations() const;
    void setGoneLocations(const QList<LocationData>& locations);
    const QList<LocationData>& archiveLocations() const;
    void setArchiveLocations(const QList<LocationData>& locations);
    const QList<BackupLocationData>& backupLocations() const;
    void setBackupLocations(const QList<BackupLocationData>& backups);

    // The local file's absolute path when it exists, else the user path of the first location of
    // the first non-empty list of locations, gone locations and archive locations; else empty.
    QString path() const;
    // The file-name part of the path.
    QString fileName() const;
    // The complete base name of the path.
    QString displayName() const;

    int statusFlags() const;
    // "Local", "Online", "Placeholder", "Archived", "Offline" (neither online, archived nor a
    // placeholder), "No Proxy" (without Proxy), "Editing Proxy", joined by ", ".
    static QString statusText(int flags);
    // The words of the location and proxy flags; "No Proxy" when none of proxyFlags is set.
    static QStringList statusWords(uint flags, uint proxyFlags = Proxy);

private:
    class FileLocationDataPrivate;
    QSharedDataPointer<FileLocationDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::FileLocationData)
