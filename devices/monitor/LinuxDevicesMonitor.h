#pragma once

#include "devices/monitor/DevicesMonitor.h"
#include "devices/monitor/DriveSource.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <memory>

namespace Devices {

// The devices monitor over a drive source: a change notice (re)starts a 5000 ms settle timer, so a
// burst of notices causes one scan; a scan removes the devices of vanished drives and examines new
// ones. A drive is examined once until it has vanished from the list again.
class LinuxDevicesMonitor : public DevicesMonitor
{
    Q_OBJECT

public:
    explicit LinuxDevicesMonitor(std::unique_ptr<DriveSource> source, QObject* parent = nullptr);
    ~LinuxDevicesMonitor() override;

    void start() override;
    // Mount points of the removable or USB drives that are ready.
    QStringList listDrives();
    void scanDrives();

    // For tests: the settle time (5000 ms).
    void setSettleIntervalMs(int intervalMs);
    DriveSource* driveSource() const { return m_source.get(); }

public slots:
    void refresh() override;
    void onTimeout();

private:
    std::unique_ptr<DriveSource> m_source;
    QTimer m_settleTimer;
    QStringList m_knownRoots;
};

} // namespace Devices
