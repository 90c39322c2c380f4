#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace Devices {

// One mounted drive as the devices monitor sees it.
struct Drive
{
    QString root; // the mount point
    QString label;
    bool removable = false; // the disk says its medium is removable
    bool usb = false; // the disk sits on a USB bus
    bool ready = false; // mounted and readable

    bool operator==(const Drive& other) const
    {
        return root == other.root && label == other.label && removable == other.removable && usb == other.usb
            && ready == other.ready;
    }
};

// Where the monitor learns of drives: the list of mounted drives, and a notice when it may have
// changed. Main thread.
class DriveSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual QList<Drive> drives() = 0;

signals:
    void changed();
};

// Drives set by hand, for tests.
class FakeDriveSource : public DriveSource
{
    Q_OBJECT

public:
    using DriveSource::DriveSource;
    QList<Drive> drives() override { return m_drives; }
    // Replaces the list and announces the change.
    void setDrives(const QList<Drive>& drives)
    {
        m_drives = drives;
        emit changed();
    }
    // Announces a change without one, as a burst of device messages does.
    void notify() { emit changed(); }

private:
    QList<Drive> m_drives;
};

} // namespace Devices
