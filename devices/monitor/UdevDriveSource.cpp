/*
 * Reads the mount table on request and turns entries of removable or USB disks into drives, using
 * sysfs and udev to learn about the disk behind each mount. When watching, two socket notifiers,
 * one on a udev monitor and one on the mount table, emit changed() without saying what changed.
 * The listener then asks for the drives again, and the table is read afresh.
 */
#include "devices/monitor/UdevDriveSource.h"

#include "core/files/NetworkDrives.h"
#include "devices/DevicesLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStorageInfo>

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

namespace Devices {

namespace {

// The mount table is small; a cap keeps a strange file from being read without end.
constexpr qint64 maxMountInfoBytes = 4 * 1024 * 1024;

// Gives at most maxBytes from the start of the file, and an empty array when it cannot be opened.
QByteArray readSmallFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxBytes);
}

// Shared by all sources of the process, so making several logs the missing daemon once.
bool noUdevLogged = false;

} // namespace

class UdevDriveSource::UdevDriveSourcePrivate
{
public:
    Paths paths;
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    int mountInfoFd = -1;
    std::unique_ptr<QSocketNotifier> udevNotifier;
    std::unique_ptr<QSocketNotifier> mountNotifier;

    ~UdevDriveSourcePrivate()
    {
        // The notifiers go first: a QSocketNotifier must not outlive the descriptor it watches,
        // and the lines below close both descriptors.
        udevNotifier.reset();
        mountNotifier.reset();
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        if (mountInfoFd >= 0)
            ::close(mountInfoFd);
    }

    // Reading the table to its end clears its change notice.
    void drainMountInfo()
    {
        char buffer[4096];
        ::lseek(mountInfoFd, 0, SEEK_SET);
        while (::read(mountInfoFd, buffer, sizeof buffer) > 0) {}
    }

    // Empty when udev cannot tell, and for paths outside /sys, such as a test's fixture tree;
    // driveFor then judges by the path.
    QString udevBus(const QString& sysPath) const
    {
        if (!context || !sysPath.startsWith(QLatin1String("/sys/")))
            return {};
        udev_device* device = udev_device_new_from_syspath(context, QFile::encodeName(sysPath).constData());
        if (!device)
            return {};
        const char* bus = udev_device_get_property_value(device, "ID_BUS");
        // The text belongs to the device, so it is copied before the device is released.
        const QString result = bus ? QString::fromLatin1(bus) : QString();
        udev_device_unref(device);
        return result;
    }

    void driveFor(const Core::MountEntry& mount, QList<Drive>& drives) const;
};

UdevDriveSource::UdevDriveSource(QObject* parent)
    : UdevDriveSource(Paths(), true, parent)
{}

UdevDriveSource::UdevDriveSource(const Paths& paths, bool watch, QObject* parent)
    : DriveSource(parent)
    , d(new UdevDriveSourcePrivate)
{
    d->paths = paths;
    d->context = udev_new();
    // The context is made before this return because drives() needs it for the bus even when
    // nothing is watched.
    if (!watch)
        return;
    if (d->context && QFileInfo::exists(paths.udevRun + QStringLiteral("/control"))) {
        d->monitor = udev_monitor_new_from_netlink(d->context, "udev");
        // The filter is added before receiving is enabled, so messages of other subsystems do not
        // get queued.
        if (d->monitor && udev_monitor_filter_add_match_subsystem_devtype(d->monitor, "block", nullptr) >= 0
            && udev_monitor_enable_receiving(d->monitor) >= 0) {
            d->udevNotifier.reset(new QSocketNotifier(udev_monitor_get_fd(d->monitor), QSocketNotifier::Read));
            connect(d->udevNotifier.get(), &QSocketNotifier::activated, this, [this] {
                // Takes all queued messages until null comes back, so several waiting messages end
                // in one changed().
                while (udev_device* device = udev_monitor_receive_device(d->monitor)) {
                    qCDebug(lcMonitor) << "UdevDriveSource: block device" << udev_device_get_action(device)
                                       << udev_device_get_sysname(device);
                    udev_device_unref(device);
                }
                emit changed();
            });
        } else {
            qCWarning(lcMonitor) << "UdevDriveSource: no udev monitor; watching the mount table alone";
            if (d->monitor)
                udev_monitor_unref(d->monitor);
            // Null keeps the destructor from releasing the monitor a second time and makes
            // hasUdevMonitor false.
            d->monitor = nullptr;
        }
    } else if (!noUdevLogged) {
        noUdevLogged = true;
        qCInfo(lcMonitor) << "UdevDriveSource: no udev daemon; watching the mount table alone";
    }
    d->mountInfoFd = ::open(QFile::encodeName(paths.mountInfo).constData(), O_RDONLY | O_CLOEXEC);
    if (d->mountInfoFd < 0) {
        qCWarning(lcMonitor) << "UdevDriveSource: cannot watch" << paths.mountInfo;
        return;
    }
    d->drainMountInfo();
    // The table counts as readable at all times, so a Read notifier would fire without end; a
    // mount change shows as an exceptional condition.
    d->mountNotifier.reset(new QSocketNotifier(d->mountInfoFd, QSocketNotifier::Exception));
    connect(d->mountNotifier.get(), &QSocketNotifier::activated, this, [this] {
        d->drainMountInfo();
        emit changed();
    });
}

UdevDriveSource::~UdevDriveSource() = default;

bool UdevDriveSource::hasUdevMonitor() const
{
    return d->monitor != nullptr;
}

void UdevDriveSource::UdevDriveSourcePrivate::driveFor(const Core::MountEntry& mount, QList<Drive>& drives) const
{
    if (!mount.source.startsWith(QLatin1String("/dev/")))
        return;
    // "/dev/disk/by-label/X" and the like name the kernel's device through a link.
    const QString resolved = QFileInfo(mount.source).canonicalFilePath();
    // A link such as "/dev/disk/by-label/X" that leads to "/dev/sdb1" gives "sdb1". When the node
    // does not resolve, the last part of the source itself is used.
    const QString name = QFileInfo(resolved.isEmpty() ? mount.source : resolved).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1String("fd")))
        return;
    const QString blockLink = paths.sysfs + QStringLiteral("/class/block/") + name;
    QString devicePath = QFileInfo(blockLink).canonicalFilePath();
    if (devicePath.isEmpty())
        return;
    // A partition's sysfs folder lies inside its disk's: ".../block/sdb/sdb1" has a "partition"
    // file, so the disk is ".../block/sdb", where "removable" is found.
    QString diskPath = devicePath;
    if (QFileInfo::exists(devicePath + QStringLiteral("/partition")))
        diskPath = QFileInfo(devicePath).absolutePath();

    Drive drive;
    drive.root = mount.mountPoint;
    drive.removable = readSmallFile(diskPath + QStringLiteral("/removable"), 16).trimmed() == "1";
    const QString bus = udevBus(diskPath);
    // The path counts only when udev names no bus: a bus of "ata" means not USB, whatever the path
    // contains.
    drive.usb = bus == QLatin1String("usb") || (bus.isEmpty() && diskPath.contains(QLatin1String("/usb")));
    // Fixed disks leave here, before QStorageInfo has to query their file system.
    if (!drive.removable && !drive.usb)
        return;
    const QStorageInfo storage(mount.mountPoint);
    drive.ready = storage.isValid() && storage.isReady();
    drive.label = storage.name();
    drives << drive;
}

QList<Drive> UdevDriveSource::drives()
{
    const QByteArray table = readSmallFile(d->paths.mountInfo, maxMountInfoBytes);
    QList<Drive> drives;
    for (const Core::MountEntry& mount : Core::MountTable::fromMountInfo(table).entries())
        d->driveFor(mount, drives);
    return drives;
}

} // namespace Devices
