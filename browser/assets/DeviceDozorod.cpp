/*
 * Keeps a flat list of rows in step with a monitor's devices and turns the selected rows into
 * lists of root folders for the listeners of devicesChosen. The hash m_devices joins the two
 * sides: the add and remove handlers maintain it, while choosing, searching and looking up a
 * device read it. The first fill is queued by the constructor and goes through the same handler as
 * later arrivals.
 */
#include "browser/assets/DeviceDozorod.h"

#include "browser/BrowserLogging.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>

DeviceDozorod::DeviceDozorod(QWidget* parent, DevicesMonitor* monitor)
    : QTreeWidget(parent)
    , m_monitor(monitor ? monitor : devicesMonitor())
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing Device Dozorod..."));
    zoomWidget = this;
    Widgets::applyControlTexts(this, "DeviceDozorod",
                               {QT_TRANSLATE_NOOP("DeviceDozorod", "Devices"),
                                QT_TRANSLATE_NOOP("DeviceDozorod",
                                                  "Camera cards and drives attached to this computer: "
                                                  "choose them to list their clips")});
    header()->hide();
    setRootIsDecorated(false);
    setTextElideMode(Qt::ElideMiddle);
    setIconSize(QSize(18, 18));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::itemActivated, this, &DeviceDozorod::onItemActivated);
    // A click chooses as Return does: a card that only looked chosen would leave another place's list
    // beside it.
    connect(this, &QTreeWidget::itemClicked, this, &DeviceDozorod::onItemActivated);
    connect(this, &QWidget::customContextMenuRequested, this, &DeviceDozorod::onCustomContextMenuRequested);
    connect(m_monitor, &DevicesMonitor::deviceAdded, this, &DeviceDozorod::onDeviceAdded);
    connect(m_monitor, &DevicesMonitor::deviceRemoved, this, &DeviceDozorod::onDeviceRemoved);
    m_selectAll = new QShortcut(QKeySequence::SelectAll, this);
    // Limits the shortcut to keyboard focus inside this pane, so that Select All in a neighbouring
    // view is left alone.
    m_selectAll->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_selectAll, &QShortcut::activated, this, &DeviceDozorod::onSelectAll);
    // The first fill runs from the event loop, after the constructor has returned. The monitor's
    // signals are already connected by then, so a device may be reported twice; onDeviceAdded
    // drops the second report.
    QTimer::singleShot(0, this, &DeviceDozorod::initDevices);
}

DeviceDozorod::~DeviceDozorod() = default;

bool DeviceDozorod::refresh()
{
    qCDebug(Browser::lcAssetView) << "DeviceDozorod::refresh()";
    QTimer::singleShot(0, m_monitor, &DevicesMonitor::refresh);
    return true;
}

// Works on the rows that exist at the time of the call, so it has no effect for a device whose row
// is yet to come. devicesChosen is not emitted.
void DeviceDozorod::setCurrentDevice(const QString& path)
{
    const QDir dir(path);
    for (auto it = m_devices.constBegin(); it != m_devices.constEnd(); ++it) {
        // The device of the last session gets the keyboard's place, not the look of a chosen one whose
        // clips are not listed: a click or Return lists them.
        if (it.value()->rootDir() == dir)
            setCurrentItem(it.key(), 0, QItemSelectionModel::NoUpdate);
    }
}

QTreeWidgetItem* DeviceDozorod::itemForDevice(const Device* device) const
{
    for (auto it = m_devices.constBegin(); it != m_devices.constEnd(); ++it) {
        if (it.value() == device)
            return it.key();
    }
    return nullptr;
}

// A card count of 0 stands for a set of unknown size, and a count of 1 adds nothing. Card 2 gives
// "[2 of ?]" with count 0 and "[2 of 3]" with count 3.
QString DeviceDozorod::rowText(const Device* device)
{
    QString text = device->format() + QStringLiteral(" - ") + device->name();
    if (device->cardCount() == 0)
        text += QStringLiteral(" [%1 of ?] ").arg(device->cardIndex());
    else if (device->cardCount() > 1)
        text += QStringLiteral(" [%1 of %2] ").arg(device->cardIndex()).arg(device->cardCount());
    return text;
}

void DeviceDozorod::initDevices()
{
    qCDebug(Browser::lcAssetView) << "DeviceDozorod::initDevices";
    for (Device* device : m_monitor->devices())
        onDeviceAdded(device);
}

void DeviceDozorod::onDeviceAdded(Device* device)
{
    qCDebug(Browser::lcAssetView) << "DeviceDozorod::onDeviceAdded - " << device->name() << device;
    // A second row for the same device would outlive it: onDeviceRemoved deletes just the one row
    // that itemForDevice finds.
    if (itemForDevice(device)) {
        qCWarning(Browser::lcAssetView) << "DeviceDozorod::onDeviceAdded - already have device";
        return;
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, rowText(device));
    // Empty details are left out: model "A1" and disc "D2" without a serial give "Model: A1. Disc:
    // D2.", and with no details at all no tip is set.
    QStringList parts;
    if (!device->model().isEmpty())
        parts << tr("Model: %1").arg(device->model());
    if (!device->serialNumber().isEmpty())
        parts << tr("Serial: %1").arg(device->serialNumber());
    if (!device->discId().isEmpty())
        parts << tr("Disc: %1").arg(device->discId());
    if (!parts.isEmpty())
        item->setToolTip(0, parts.join(QStringLiteral(". ")) + QLatin1Char('.'));
    item->setIcon(0, QIcon(QStringLiteral(":/icons/device")));
    addTopLevelItem(item);
    // Rows move here, which is why the hash is keyed by item and not by row number.
    sortItems(0, Qt::AscendingOrder);
    m_devices.insert(item, device);
}

void DeviceDozorod::onDeviceRemoved(Device* device)
{
    qCDebug(Browser::lcAssetView) << "DeviceDozorod::onDeviceRemoved - " << device;
    QTreeWidgetItem* item = itemForDevice(device);
    if (!item) {
        qCWarning(Browser::lcAssetView) << "DeviceDozorod::onDeviceRemoved unknown device";
        return;
    }
    // The hash entry goes first, so that no key points to a deleted item. Deleting the item also
    // takes it out of the tree.
    m_devices.remove(item);
    delete item;
}

void DeviceDozorod::onSelectAll()
{
    qCDebug(Browser::lcAssetView) << "DeviceDozorod: Select All";
    // In an empty list the last row would be -1 and its index invalid. With three rows the range
    // runs from row 0 to row 2.
    if (topLevelItemCount() == 0)
        return;
    const QModelIndex first = model()->index(0, 0);
    const QModelIndex last = model()->index(topLevelItemCount() - 1, columnCount() - 1);
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

// The row and column passed in are ignored: the whole selection counts, so adding a second card
// with Ctrl announces both roots. When a click leaves nothing selected, no signal goes out.
void DeviceDozorod::onItemActivated(QTreeWidgetItem*, int)
{
    QList<QDir> roots;
    for (QTreeWidgetItem* item : selectedItems()) {
        Device* device = m_devices.value(item);
        if (device)
            roots.append(device->rootDir());
        else
            qCWarning(Browser::lcAssetView) << "DeviceDozorod: unknown item";
    }
    if (!roots.isEmpty())
        emit devicesChosen(roots);
}

void DeviceDozorod::doSearch(bool full)
{
    qCDebug(Browser::lcAssetView) << "DeviceDozorod::doSearch" << (full ? "full" : "partial");
    QList<QDir> roots;
    for (QTreeWidgetItem* item : selectedItems()) {
        if (Device* device = m_devices.value(item)) {
            device->setFullPass(full);
            roots.append(device->rootDir());
        }
    }
    if (roots.isEmpty())
        return;
    // The empty list makes the roots that follow arrive as a change, even when the same devices
    // were chosen before.
    emit devicesChosen(QList<QDir>());
    emit devicesChosen(roots);
}

void DeviceDozorod::onCustomContextMenuRequested(const QPoint& pt)
{
    if (selectedItems().isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(tr("Full Search..."), this, &DeviceDozorod::onFullSearch);
    menu.addAction(tr("Partial Search..."), this, &DeviceDozorod::onPartialSearch);
    menu.exec(viewport()->mapToGlobal(pt));
}

void DeviceDozorod::onFullSearch()
{
    doSearch(true);
}

void DeviceDozorod::onPartialSearch()
{
    doSearch(false);
}
