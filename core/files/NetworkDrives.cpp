/*
 * Decides whether a file lies on a network mount and what to call that share, from the kernel's
 * mount table. The path is first resolved, then matched against the parsed mount points, and the
 * file system type of the winning mount gives the answer. Each query reads the table afresh, so a
 * mount made or dropped in between counts at the next call.
 */
#include "core/files/NetworkDrives.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QStorageInfo>

namespace {

// mountinfo writes space, tab, line feed and backslash in paths as three octal digits.
QString unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // "a\040b" has its backslash at 1; "040" is 32, a space, and i moves on to the last digit
        // so that the loop goes on at "b".
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            // Three octal digits reach 511, more than a byte holds; such a sequence is kept as
            // written.
            if (ok && digits.size() == 3 && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    // Decoded only when complete, since one UTF-8 character may span several bytes.
    return QString::fromUtf8(out);
}

QString pathForLookup(const QFileInfo& file)
{
    // Resolves symbolic links, so a local link into a share counts as on the share. It is empty
    // for a path that does not exist, hence the fallback.
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

} // namespace

namespace Core {

bool MountEntry::isNetwork() const
{
    static const QSet<QString> networkTypes = {
        QStringLiteral("cifs"),        QStringLiteral("smb3"),           QStringLiteral("smbfs"),
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),           QStringLiteral("afs"),
        QStringLiteral("ceph"),        QStringLiteral("glusterfs"),      QStringLiteral("davfs"),
        QStringLiteral("fuse.sshfs"),  QStringLiteral("fuse.rclone"),    QStringLiteral("fuse.s3fs"),
        QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.glusterfs"), QStringLiteral("fuse.curlftpfs"),
    };
    // A default entry has an empty type, which is not in the set: a path without a mount counts as
    // local.
    return networkTypes.contains(fileSystemType);
}

QString MountEntry::shareName() const
{
    QString path = source;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString name = parts.last();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

MountTable MountTable::current()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(Core::lcFiles) << "MountTable::current: cannot read" << file.fileName() << file.errorString();
        // With an empty table every path counts as local.
        return {};
    }
    // A proc file reports no size: read until it ends.
    return fromMountInfo(file.readAll());
}

MountTable MountTable::fromMountInfo(const QByteArray& text)
{
    MountTable table;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const int dash = fields.indexOf("-", 6);
        // The six fixed fields come before the dash, and type and source must follow it. This also
        // skips the empty piece after the last line feed.
        if (fields.size() < 7 || dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        // Unescaped only after the split, or a space in a mount point would shift the later
        // fields.
        entry.mountPoint = unescapeMountField(fields.at(4));
        entry.fileSystemType = unescapeMountField(fields.at(dash + 1));
        entry.source = unescapeMountField(fields.at(dash + 2));
        table.m_entries.append(entry);
    }
    return table;
}

MountEntry MountTable::entryFor(const QString& absolutePath) const
{
    const QString path = QDir::cleanPath(absolutePath);
    MountEntry best;
    for (const MountEntry& entry : m_entries) {
        const QString& point = entry.mountPoint;
        // "/mnt/media" holds "/mnt/media/a" but not "/mnt/media2", whose next character is no
        // slash. Equality is tested first, so at() stays inside the path.
        const bool contains = path == point
            || (path.startsWith(point)
                && (point.endsWith(QLatin1Char('/')) || path.at(point.size()) == QLatin1Char('/')));
        if (contains && point.size() >= best.mountPoint.size())
            best = entry;
    }
    return best;
}

} // namespace Core

bool isNetworkDrive(const QFileInfo& file)
{
    return Core::MountTable::current().entryFor(pathForLookup(file)).isNetwork();
}

QString networkDriveLabel(const QFileInfo& root)
{
    const Core::MountEntry entry = Core::MountTable::current().entryFor(pathForLookup(root));
    if (!entry.isNetwork())
        return {};
    const QString volumeName = QStorageInfo(entry.mountPoint).name();
    return volumeName.isEmpty() ? entry.shareName() : volumeName;
}
