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
    QUuid itemID;
    int numbers[4] = {-1, -1, -1, -1};
    QString firstText;
    Media::Timecode firstTimecode;
    Media::Timecode secondTimecode;
    QString secondText;
    JobState state = JobStateNone;
    QUuid firstUuid;
    QUuid secondUuid;
    int number = -1;
    // Kept by the client only; not on the stream.
    bool firstFlag = false;
    bool secondFlag = false;
    int count = 0;
    QStringList texts;
};

struct RestoreJob
{
    int jobID = -1;
    int number = -1;
    QString textA;
    QString textB;
    QString name;
    QString userName;
    QString userPassword;
    QList<RestoreItem> items;
    QString textC;
    QString textD;
    QDateTime dateTime;
    bool flag = false;
    JobState state = JobStateNone;
    QStringList texts;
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
