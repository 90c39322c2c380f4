#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QString>

namespace Core {

// One mount of the kernel's mount table.
struct MountEntry
{
    QString mountPoint;
    QString fileSystemType; // "ext4", "cifs", "fuse.sshfs" ...
    QString source; // "//server/share", "server:/export" ...

    bool isNull() const { return mountPoint.isEmpty(); }
    // A share of another machine: SMB, NFS and the network file systems of FUSE.
    bool isNetwork() const;
    // The last part of the source: the share of "//server/share", the folder of
    // "server:/export/folder", the machine of "server:/".
    QString shareName() const;
};

// The mounts of this process as /proc/self/mountinfo lists them.
class MountTable
{
public:
    static MountTable current();
    static MountTable fromMountInfo(const QByteArray& text);

    QList<MountEntry> entries() const { return m_entries; }
    // The mount that holds an absolute path: the longest mount point that contains it, the later
    // mount where one hides another.
    MountEntry entryFor(const QString& absolutePath) const;

private:
    QList<MountEntry> m_entries;
};

} // namespace Core

// True when the file lies on a share of another machine.
bool isNetworkDrive(const QFileInfo& file);

// The name users know a network share by: its volume label when it has one, else the last part
// of its network path ("//server/media" gives "media"); empty for a local drive.
QString networkDriveLabel(const QFileInfo& root);
