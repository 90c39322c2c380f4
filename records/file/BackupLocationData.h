#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>

namespace Quarn {

// One backup copy of a file, on a disk or on tapes. Backups carry no set-field marks.
class BackupLocationData : public SystemData
{
public:
    // "backup_type" travels as "disk" or "tape"; anything else is Unknown.
    enum BackupType { Unknown = 0, Disk = 1, Tape = 2 };

    BackupLocationData();
    BackupLocationData(const BackupLocationData& other);
    BackupLocationData& operator=(const BackupLocationData& other);
    ~BackupLocationData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // -1 for an empty record.
    int id() const;
    void setID(int id);
    int backupType() const;
    void setBackupType(int type);
    bool isDisk() const { return backupType() == Disk; }
    bool isTape() const { return backupType() == Tape; }
    int fileID() const;
    void setFileID(int id);
    // The name of the backup tag that holds the file.
    QString tag() const;
    void setTag(const QString& tag);
    QString path() const;
    void setPath(const QString& path);
    QDateTime when() const;
    void setWhen(const QDateTime& when);
    // The tapes of a tape backup; empty for disk copies.
    QStringList tapes() const;
    void setTapes(const QStringList& tapes);

    // The media space the backup belongs to, as its tag (disk) or path (tape) names it; empty when
    // they do not.
    QString mediaSpaceName() const;

    static QString backupTypeText(int type);
    static int backupTypeFromText(const QString& text);

    bool operator==(const BackupLocationData& other) const;
    bool operator!=(const BackupLocationData& other) const { return !(*this == other); }

private:
    class BackupLocationDataPrivate;
    QSharedDataPointer<BackupLocationDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::BackupLocationData)
