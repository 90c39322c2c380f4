#pragma once

#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QTreeWidget>

class Device;
class DevicesMonitor;
class QShortcut;

// The source pane of devices: one row per device the devices monitor knows ("format - name" with the
// card's place in a set), following its additions and removals. Activating rows, or "Full Search..." and
// "Partial Search..." in the context menu, announce the root folders of every selected device; the two
// searches first set each device's full-pass flag.
class DeviceDozorod : public QTreeWidget, public AbstractTextZoomInterface, public AbstractRefreshInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    // Follows the monitor (the process-wide one when null).
    explicit DeviceDozorod(QWidget* parent = nullptr, DevicesMonitor* monitor = nullptr);
    ~DeviceDozorod() override;

    // Asks the monitor to look at the drives again, after the current events; true.
    bool refresh() override;
    // Makes the row of the device whose root is path current (the last match when several).
    void setCurrentDevice(const QString& path);
    // The row of the device; null when there is none.
    QTreeWidgetItem* itemForDevice(const Device* device) const;
    // The text of a device's row.
    static QString rowText(const Device* device);

signals:
    void devicesChosen(const QList<QDir>& rootDirs);

private slots:
    void onDeviceAdded(Device* device);
    void onDeviceRemoved(Device* device);
    void onSelectAll();
    void onItemActivated(QTreeWidgetItem* item, int column);
    void initDevices();
    void onCustomContextMenuRequested(const QPoint& pt);
    void onFullSearch();
    void onPartialSearch();

private:
    void doSearch(bool full);

    DevicesMonitor* m_monitor;
    QHash<QTreeWidgetItem*, Device*> m_devices;
    QShortcut* m_selectAll = nullptr;
};
