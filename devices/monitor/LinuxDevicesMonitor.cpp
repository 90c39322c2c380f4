/*
 * Keeps the base monitor's devices in step with a drive source. Starting, refreshing and the
 * settle timer all end in the same scan, which compares the roots listed now with those remembered
 * from earlier scans. Roots that vanished lose their devices first, then new roots go to the base
 * class to be recognised.
 */
#include "devices/monitor/LinuxDevicesMonitor.h"

#include "devices/DevicesLogging.h"

#include <QtCore/QDebug>

namespace Devices {

namespace {
constexpr int settleIntervalMs = 5000;
} // namespace

LinuxDevicesMonitor::LinuxDevicesMonitor(std::unique_ptr<DriveSource> source, QObject* parent)
    : DevicesMonitor(parent)
    , m_source(std::move(source))
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(settleIntervalMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &LinuxDevicesMonitor::onTimeout);
    // Starting a running QTimer begins its interval again: notices at 0 s and 3 s give one scan at
    // 8 s.
    connect(m_source.get(), &DriveSource::changed, &m_settleTimer, qOverload<>(&QTimer::start));
}

LinuxDevicesMonitor::~LinuxDevicesMonitor() = default;

void LinuxDevicesMonitor::start()
{
    scanDrives();
}

void LinuxDevicesMonitor::refresh()
{
    scanDrives();
}

void LinuxDevicesMonitor::onTimeout()
{
    scanDrives();
}

void LinuxDevicesMonitor::setSettleIntervalMs(int intervalMs)
{
    m_settleTimer.setInterval(intervalMs);
}

QStringList LinuxDevicesMonitor::listDrives()
{
    QStringList roots;
    for (const Drive& drive : m_source->drives()) {
        if ((drive.removable || drive.usb) && drive.ready && !drive.root.isEmpty())
            roots << drive.root;
    }
    return roots;
}

void LinuxDevicesMonitor::scanDrives()
{
    const QStringList current = listDrives();
    qCDebug(lcMonitor) << "LinuxDevicesMonitor::scanDrives:" << current;
    // A copy is walked because the loop removes entries from m_knownRoots.
    const QStringList known = m_knownRoots;
    for (const QString& root : known) {
        if (!current.contains(root)) {
            m_knownRoots.removeOne(root);
            removeDevicesUnder(QDir(root));
        }
    }
    for (const QString& root : current) {
        if (!m_knownRoots.contains(root)) {
            // Noted before the scan, so a root listed twice is still examined once.
            m_knownRoots << root;
            scanDrive(QDir(root));
        }
    }
}

} // namespace Devices
