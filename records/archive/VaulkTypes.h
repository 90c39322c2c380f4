#pragma once

#include "media/time/Timecode.h"
#include "records/session/JobState.h"

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

// The values of the archive server's binary RPC interface. Their stream forms must match the
// server's byte for byte; what their texts and numbers mean is the server's business.
namespace Vaulk {

struct RestoreTarget
{
    QString texts[5];
};

// The argument of the backup-location request.
struct Backup
{
    QString first;
    QString second;
};

struct BackupLocationOnVaulkServer
{
    QHostAddress address;
    QString text;
};

struct BackupTapeServer
{
    QHostAddress address;
    QString text;
};

struct BackupRaid
{
    QHostAddress address;
    QString first;
    QString second;
};

// A file in a backup: its hash (the file record's) and its path in the backup.
struct FileDetail
{
    QByteArray hash;
    QString path;
};

// The files to act on in one backup, named by its tag.
struct BackupDetail
{
    QString tag;
    QList<FileDetail> files;
};

struct RestoreItem
{
    QUuid id;
    int clipId = -1;
    int imageId = -1;
    int fileId = -1;
    int backupId = -1;
    QString name;
    // Set only when they narrow the clip.
    Media::Timecode inPoint;
    Media::Timecode outPoint;
    QString reservedText;
    JobState state = JobStateNone;
    QUuid reservedUuid1;
    QUuid reservedUuid2;
    int reservedInt = -1;
    int progress = 0;
    QStringList reservedList;
    // Kept by the client only; not on the stream.
    bool reservedFlag1 = false;
    bool reservedFlag2 = false;
};

struct RestoreJob
{
    int id = -1;
    int reservedId = -1;
    QString reservedText1;
    QString reservedText2;
    QString name;
    QString userName;
    QString password;
    QList<RestoreItem> items;
    QString restoreTarget;
    QString restoreLocation;
    // Null means at once.
    QDateTime restoreTime;
    bool linkToMaster = false;
    JobState state = JobStateNone;
    QStringList errorMessages;
};

} // namespace Vaulk

QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreTarget& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreTarget& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::Backup& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::Backup& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupLocationOnVaulkServer& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::BackupLocationOnVaulkServer& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupTapeServer& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::BackupTapeServer& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupRaid& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::BackupRaid& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::FileDetail& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::FileDetail& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupDetail& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::BackupDetail& value);
QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreItem& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreItem& value);
// The password goes before the user name on the stream.
QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreJob& value);
QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreJob& value);

Q_DECLARE_METATYPE(Vaulk::RestoreTarget)
Q_DECLARE_METATYPE(Vaulk::Backup)
Q_DECLARE_METATYPE(Vaulk::BackupLocationOnVaulkServer)
Q_DECLARE_METATYPE(Vaulk::BackupTapeServer)
Q_DECLARE_METATYPE(Vaulk::BackupRaid)
Q_DECLARE_METATYPE(Vaulk::FileDetail)
Q_DECLARE_METATYPE(Vaulk::BackupDetail)
Q_DECLARE_METATYPE(Vaulk::RestoreItem)
Q_DECLARE_METATYPE(Vaulk::RestoreJob)
