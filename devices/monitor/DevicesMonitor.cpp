/*
 * Keeps the list of known devices, owns them, and announces changes by signals. Paths are probed
 * by tryAddDrive() or taken as given from the command line, and both end in addDevice(), which
 * combines the newcomer with the devices already there; removeDevice() undoes this and deletes the
 * device. A timer regularly removes devices that are no longer valid. m_listLock guards the list
 * only and is released before signals are sent, so listeners can call back into the monitor.
 */
#include "devices/monitor/DevicesMonitor.h"

#include "core/cmdline/CommandLineParser.h"
#include "devices/DevicesLogging.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "devices/monitor/UdevDriveSource.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QAtomicPointer>
#include <QtCore/QDebug>

namespace {

constexpr int deviceCheckIntervalMs = 3000;

QAtomicPointer<DevicesMonitor> processMonitor;

// The variable exists only so that its initialiser registers the option at program start, before
// addFakeDevices() asks for its value.
[[maybe_unused]] const bool fakeDevicesOptionRegistered = CommandLineParser::instance()->addOption(
    QStringLiteral("fakedevices"), QStringLiteral("Paths to treat as devices"), QMetaType::QStringList, QStringList());

// The character after the root decides: "/media/card10" starts with "/media/card1", but position
// 12 holds "0" and not a slash, so it is not below it. A root of "/" already ends in the slash.
bool isAtOrBelow(const QString& path, const QString& root)
{
    if (!path.startsWith(root))
        return false;
    return path.size() == root.size() || root.endsWith(QLatin1Char('/')) || path.at(root.size()) == QLatin1Char('/');
}

} // namespace

DevicesMonitor::DevicesMonitor(QObject* parent)
    : QObject(parent)
{
    // Single-shot, and started again at the end of each check, so a check that takes long is never
    // followed by a backlog of others.
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(deviceCheckIntervalMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &DevicesMonitor::onDeviceCheckTimeout);
    m_checkTimer.start();
}

DevicesMonitor::~DevicesMonitor()
{
    QList<Device*> devices;
    {
        std::lock_guard<std::mutex> locker(m_listLock);
        // Swapped out under the lock and deleted outside it, so no lookup can find a device that
        // is being destroyed.
        devices.swap(m_devices);
    }
    qDeleteAll(devices);
}

DevicesMonitor* DevicesMonitor::instance()
{
    if (DevicesMonitor* existing = processMonitor.loadAcquire())
        return existing;
    auto* monitor = new Devices::LinuxDevicesMonitor(std::make_unique<Devices::UdevDriveSource>());
    // Published before start() and addFakeDevices(), so code they reach that calls instance() gets
    // this monitor and does not create a second one.
    processMonitor.storeRelease(monitor);
    monitor->start();
    monitor->addFakeDevices();
    return monitor;
}

DevicesMonitor* DevicesMonitor::existingInstance()
{
    return processMonitor.loadAcquire();
}

DevicesMonitor* devicesMonitor()
{
    return DevicesMonitor::instance();
}

// Returns a copy of the list, so callers can loop over it while devices are added or removed. The
// pointers in it still belong to the monitor.
QList<Device*> DevicesMonitor::devices() const
{
    std::lock_guard<std::mutex> locker(m_listLock);
    return m_devices;
}

namespace {

// The first match in list order wins. The prefix test is a quick filter; the relative path then
// rejects siblings, as "/media/card10/a" seen from "/media/card1" is "../card10/a".
Device* findDeviceForFile(const QList<Device*>& devices, const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    for (Device* device : devices) {
        const QDir root = device->rootDir();
        if (path.startsWith(root.absolutePath()) && !root.relativeFilePath(path).startsWith(QLatin1String(".."))) {
            qCDebug(Devices::lcMonitor) << "...matched" << device->name();
            return device;
        }
    }
    return nullptr;
}

} // namespace

Device* DevicesMonitor::deviceForFile(const QString& path) const
{
    std::lock_guard<std::mutex> locker(m_listLock);
    return findDeviceForFile(m_devices, path);
}

// The structure is fetched while the list is locked, because removeDevice() must take that lock
// before it can delete the device. The returned pointer stays usable after the device is gone.
StructurePtr DevicesMonitor::structureForFile(const QString& path) const
{
    std::lock_guard<std::mutex> locker(m_listLock);
    Device* device = findDeviceForFile(m_devices, path);
    return device ? device->structure() : StructurePtr();
}

Device* DevicesMonitor::deviceForDir(const QDir& dir) const
{
    std::lock_guard<std::mutex> locker(m_listLock);
    for (Device* device : m_devices) {
        if (device->rootDir() == dir)
            return device;
    }
    return nullptr;
}

bool DevicesMonitor::hasDevice(const QDir& dir) const
{
    return deviceForDir(dir) != nullptr;
}

// True means the directory is a device now, whether newly added or known before.
bool DevicesMonitor::tryAddDrive(const QDir& dir)
{
    if (hasDevice(dir))
        return true;
    const QString path = dir.absolutePath();
    StructurePtr structure;
    {
        // Limited to this block: the Device created below detects the structure again, after this
        // object has gone.
        ExtraDeviceTypesOff withoutExtraTypes;
        structure = detectStructure(QDir(path));
    }
    if (structure->isUnknown())
        return false;
    addDeviceForPath(path);
    return true;
}

// Existing devices are combined with the new one first, then the new one with them. It joins the
// list only afterwards, so neither loop meets the device itself.
void DevicesMonitor::addDevice(Device* device)
{
    qCDebug(Devices::lcMonitor) << "device added" << device->name();
    for (Device* existing : devices()) {
        if (existing->combineWith(device)) {
            // A changed device is announced as removed and added again so that listeners rebuild
            // what they show; the object itself lives on.
            emit deviceRemoved(existing);
            emit deviceAdded(existing);
        }
    }
    for (Device* existing : devices())
        device->combineWith(existing);
    {
        std::lock_guard<std::mutex> locker(m_listLock);
        m_devices.append(device);
    }
    emit deviceAdded(device);
}

void DevicesMonitor::removeDevice(Device* device)
{
    qCDebug(Devices::lcMonitor) << "device removed" << device->name();
    {
        std::lock_guard<std::mutex> locker(m_listLock);
        if (!m_devices.contains(device))
            return;
        m_devices.removeAll(device);
    }
    // The others drop this device's leaves while it still exists, since separateFrom() reads its
    // structure. Deletion comes after the signal, so directly connected listeners can still use
    // the pointer.
    for (Device* remaining : devices()) {
        if (remaining->separateFrom(device)) {
            emit deviceRemoved(remaining);
            emit deviceAdded(remaining);
        }
    }
    emit deviceRemoved(device);
    delete device;
}

void DevicesMonitor::removeDevicesUnder(const QDir& root)
{
    const QString base = root.absolutePath();
    QList<Device*> under;
    for (Device* device : devices()) {
        if (isAtOrBelow(device->rootDir().absolutePath(), base))
            under << device;
    }
    for (Device* device : qAsConst(under))
        removeDevice(device);
}

void DevicesMonitor::addDeviceForPath(const QString& path)
{
    auto* device = new Device(QDir(path));
    device->setName(QDir::toNativeSeparators(path));
    addDevice(device);
}

// Unlike tryAddDrive(), this adds a directory even when no known structure is found in it.
void DevicesMonitor::addFakeDevices()
{
    const QVariant option = CommandLineParser::instance()->value(QStringLiteral("fakedevices"));
    const QStringList paths = option.canConvert<QStringList>() ? option.toStringList() : QStringList();
    for (const QString& path : paths) {
        if (!path.isEmpty() && QDir(path).exists()) {
            auto* device = new Device(QDir(path));
            device->setName(QDir::toNativeSeparators(path));
            addDevice(device);
        } else {
            qCWarning(Devices::lcMonitor) << "DevicesMonitor: ignoring non-existent fake device dir" << path;
        }
    }
}

// Folders are tried only when the drive itself is not recognised, and only one level down.
void DevicesMonitor::scanDrive(const QDir& drive)
{
    if (tryAddDrive(drive))
        return;
    for (const QString& folder : drive.entryList(QDir::AllDirs | QDir::NoDotAndDotDot))
        tryAddDrive(QDir(drive.absoluteFilePath(folder)));
}

void DevicesMonitor::start()
{}

void DevicesMonitor::refresh()
{}

void DevicesMonitor::setCheckIntervalMs(int intervalMs)
{
    m_checkTimer.setInterval(intervalMs);
    // During a check the timer is inactive and is left alone; onDeviceCheckTimeout() starts it
    // with the new interval.
    if (m_checkTimer.isActive())
        m_checkTimer.start();
}

void DevicesMonitor::onDeviceCheckTimeout()
{
    for (Device* device : devices()) {
        if (!device->isValid()) {
            qCWarning(Devices::lcMonitor)
                << "DevicesMonitor - device no longer valid, removing:" << device->rootDir().absolutePath();
            removeDevice(device);
        }
    }
    m_checkTimer.start();
}
