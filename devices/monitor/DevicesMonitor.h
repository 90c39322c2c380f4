#pragma once

#include "devices/structure/Structure.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <mutex>

class Device;

// Keeps the list of devices: drives and folders recognised as camera cards, and the folders named
// with "fakedevices". Lives on the main thread; structureForFile may be asked from any thread.
// A deviceRemoved(D) followed at once by deviceAdded(D) says that D's structure changed.
class DevicesMonitor : public QObject
{
    Q_OBJECT

public:
    explicit DevicesMonitor(QObject* parent = nullptr);
    // Deletes the devices it holds.
    ~DevicesMonitor() override;

    // The process-wide monitor: on the first call a LinuxDevicesMonitor over the system's drives is
    // made, started and given the fake devices. Main thread only.
    static DevicesMonitor* instance();
    // The process-wide monitor when it was made already, else null; any thread.
    static DevicesMonitor* existingInstance();

    QList<Device*> devices() const;
    // The first device whose root holds the path; null for an empty path or none.
    Device* deviceForFile(const QString& path) const;
    // The structure of the device deviceForFile finds, read under the list's lock: the pointer
    // keeps it alive while the main thread removes the device. Any thread.
    StructurePtr structureForFile(const QString& path) const;
    Device* deviceForDir(const QDir& dir) const;
    bool hasDevice(const QDir& dir) const;

    // Adds a device for dir when a card layout recognises it (without the ARRIRAW and
    // image-sequence types); true when a device for dir exists afterwards.
    bool tryAddDrive(const QDir& dir);
    // Takes ownership.
    void addDevice(Device* device);
    // Announces the removal, then deletes the device.
    void removeDevice(Device* device);
    void removeDevicesUnder(const QDir& root);
    void addDeviceForPath(const QString& path);
    void addFakeDevices();
    // The drive itself, else each of its top-level folders.
    void scanDrive(const QDir& drive);

    virtual void start();

    // For tests: the validity check's period (3000 ms).
    void setCheckIntervalMs(int intervalMs);

public slots:
    virtual void refresh();
    void onDeviceCheckTimeout();

signals:
    void deviceAdded(Device* device);
    void deviceRemoved(Device* device);

private:
    QList<Device*> m_devices;
    mutable std::mutex m_listLock; // writes on the main thread; reads from other threads take it too
    QTimer m_checkTimer;
};

// The process-wide monitor (DevicesMonitor::instance).
DevicesMonitor* devicesMonitor();
