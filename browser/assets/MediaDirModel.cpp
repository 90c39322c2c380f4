/*
 * Dresses the plain file system tree for display: data replaces the names of root folders and the
 * pictures of most folders, and leaves the rest to QFileSystemModel. Roots are recognised through
 * the mount table, read once on first need, and through the devices monitor, asked each time. The
 * caches are keyed by cleaned path strings, so a path has to be cleaned before it reaches the root
 * helpers.
 */
#include "browser/assets/MediaDirModel.h"

#include "assets/mount/MountUtils.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace {

// The style's custom pictures of folder trees.
enum MediaDirPicture {
    MediaDirSelectedFolder = 1,
    MediaDirSelectedEmptyFolder = 3,
    MediaDirFolder = 5,
    MediaDirEmptyFolder = 7,
    MediaDirServer = 9,
    MediaDirSelectedServer = 10,
    MediaDirDevice = 12
};

QPixmap mediaDirPicture(int number)
{
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(QStyle::SP_CustomBase + number));
}

// Makes paths comparable as strings: "/mnt/a/" and "/mnt/a" both become "/mnt/a".
QString mediaDirCleanPath(const QString& path)
{
    return QDir::cleanPath(path);
}

} // namespace

MediaDirModel::MediaDirModel(QObject* parent, DevicesMonitor* monitor)
    : QFileSystemModel(parent)
    , m_monitor(monitor)
{
    setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
}

MediaDirModel::~MediaDirModel() = default;

DevicesMonitor* MediaDirModel::monitor() const
{
    return m_monitor ? m_monitor : devicesMonitor();
}

// Also stores the display name of a drive, which rootName relies on. Negative answers are cached
// too, so an ordinary folder is looked up in the labels once.
bool MediaDirModel::isNetworkRoot(const QString& path) const
{
    const auto cached = m_networkDrives.constFind(path);
    if (cached != m_networkDrives.constEnd())
        return cached.value();
    // The mount table is read once per model: later drives show after the pane's refresh.
    if (!m_drivesRead) {
        m_drivesRead = true;
        for (const MountUtils::NetworkDrive& drive : MountUtils::networkDrives())
            m_driveLabels.insert(mediaDirCleanPath(drive.root.absolutePath()), drive.label);
    }
    const bool network = m_driveLabels.contains(path);
    m_networkDrives.insert(path, network);
    if (network && !m_rootNames.contains(path)) {
        const QString label = m_driveLabels.value(path);
        // Label "media" on "/mnt/a" gives "media(/mnt/a)". Passing both texts in one arg call
        // keeps a "%1" inside the label from being replaced.
        m_rootNames.insert(path, label.isEmpty() ? path : QStringLiteral("%1(%2)").arg(label, path));
    }
    return network;
}

bool MediaDirModel::isRootFolder(const QString& path) const
{
    if (QDir(path).isRoot() || isNetworkRoot(path))
        return true;
    // A device counts only when its root is this very path, not a folder elsewhere on it.
    const Device* device = monitor()->deviceForDir(QDir(path));
    return device && mediaDirCleanPath(device->rootDir().absolutePath()) == path;
}

// The card format is put in front on each call and not cached, so the name follows the device now
// in that place.
QString MediaDirModel::rootName(const QString& path) const
{
    if (!m_rootNames.contains(path)) {
        if (!isNetworkRoot(path))
            m_rootNames.insert(path, path);
    }
    const QString name = m_rootNames.value(path);
    const Device* device = monitor()->deviceForDir(QDir(path));
    if (device && !device->format().isEmpty())
        return QStringLiteral("%1 (%2)").arg(device->format(), name);
    return name;
}

QVariant MediaDirModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::DecorationRole)
        return QFileSystemModel::data(index, role);
    QString path = filePath(index);
    // A Windows drive letter ("C:") names its root only with the slash.
    if (path.size() == 2 && isDir(index))
        path.append(QLatin1Char('/'));
    // Cleaning comes after the slash is added, and the root tests below need the cleaned form.
    path = mediaDirCleanPath(path);
    const bool root = isRootFolder(path);
    if (role == Qt::DisplayRole)
        return root ? rootName(path) : QFileSystemModel::data(index, role);

    // Tested before the current folder, so a device keeps one picture whether it is selected or
    // not.
    if (monitor()->hasDevice(QDir(path)))
        return mediaDirPicture(MediaDirDevice);
    const bool current = m_current.isValid() && QModelIndex(m_current) == index;
    if (!root) {
        // QFileSystemModel says every folder has children; a listed folder knows.
        if (canFetchMore(index) || rowCount(index) > 0)
            return mediaDirPicture(current ? MediaDirSelectedFolder : MediaDirFolder);
        return mediaDirPicture(current ? MediaDirSelectedEmptyFolder : MediaDirEmptyFolder);
    }
    if (isNetworkRoot(path))
        return mediaDirPicture(current ? MediaDirSelectedServer : MediaDirServer);
    // What is left is a root that is neither a device nor a network drive, such as "/".
    return QFileSystemModel::data(index, role);
}

bool MediaDirModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::UserRole)
        return QFileSystemModel::setData(index, value, role);
    // Stored as column 0, the one column data compares with. An invalid index clears the current
    // folder.
    m_current = index.sibling(index.row(), 0);
    return true;
}

bool MediaDirModel::checkDevice(const QModelIndex& index)
{
    const QDir dir(filePath(index));
    // The drive is examined only when the monitor does not know the folder yet.
    return monitor()->hasDevice(dir) || monitor()->tryAddDrive(dir);
}
