#pragma once

#include "devices/monitor/DriveSource.h"

#include <memory>

namespace Devices {

// The mounted drives of this machine: the mount points of block devices whose disk is removable
// (sysfs "removable" 1) or sits on USB (udev ID_BUS "usb", else a sysfs path through a USB
// controller), with their label and readiness from QStorageInfo. Floppies are left out. Notices
// come from a udev monitor of the "block" subsystem and from the mount table (POLLPRI on
// mountinfo); without a udev daemon the mount table alone is watched (logged once).
class UdevDriveSource : public DriveSource
{
    Q_OBJECT

public:
    struct Paths
    {
        QString mountInfo = QStringLiteral("/proc/self/mountinfo");
        QString sysfs = QStringLiteral("/sys");
        QString udevRun = QStringLiteral("/run/udev");
    };

    // The system's own files, watched.
    explicit UdevDriveSource(QObject* parent = nullptr);
    // Tests give fixture files; watch off reads them only when asked.
    UdevDriveSource(const Paths& paths, bool watch, QObject* parent = nullptr);
    ~UdevDriveSource() override;

    QList<Drive> drives() override;
    // Whether a udev monitor delivers notices (false without a udev daemon).
    bool hasUdevMonitor() const;

private:
    class UdevDriveSourcePrivate;
    std::unique_ptr<UdevDriveSourcePrivate> d;
};

} // namespace Devices
