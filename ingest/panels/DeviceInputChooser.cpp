/*
 * Builds the column of router rows and keeps it in step with the device inputs held by the capture
 * configuration. A choice in a row goes into the configuration's input list and, if the row's
 * button is checked, on to the router as a crosspoint. In the other direction a configuration
 * change refills the rows, and the updating flag stops signals raised by that refill from being
 * taken as choices. Rows and chosen inputs are matched by position.
 */
#include "ingest/panels/DeviceInputChooser.h"

#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/panels/ChooserColumn.h"
#include "ingest/panels/RouterItem.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QVBoxLayout>

namespace Ingest {

class DeviceInputChooser::DeviceInputChooserPrivate : public ChooserColumn
{
    Q_OBJECT

public:
    explicit DeviceInputChooserPrivate(DeviceInputChooser* q)
        : ChooserColumn(q, 2)
        , q(q)
        , group(new QButtonGroup(this))
    {
        // Several rows may have their button checked at the same time, so checking one must not
        // clear the others.
        group->setExclusive(false);
    }

    bool addItem();
    void updateRouterItems();
    void updateConfigDeviceInputs();
    bool switchRouter(RouterItem* item);

    DeviceInputChooser* const q;
    QButtonGroup* group;
    QList<RouterItem*> items;
    // Only counts up, so a button added after a removal never shares an id with one still in the
    // group.
    int nextButtonId = 1;

public slots:
    void onCurrentDeviceInputClicked(int id);
    void onDeviceInputChosen();
    void onConfigurationChanged(Channel::Configuration::Field f);
};

DeviceInputChooser::DeviceInputChooser(QWidget* parent)
    : QWidget(parent)
    , d(new DeviceInputChooserPrivate(this))
{
    connect(d->group, &QButtonGroup::idClicked, d, &DeviceInputChooserPrivate::onCurrentDeviceInputClicked);
    d->addItem();
}

DeviceInputChooser::~DeviceInputChooser() = default;

QList<RouterItem*> DeviceInputChooser::items() const
{
    return d->items;
}

bool DeviceInputChooser::addItem()
{
    return d->addItem();
}

void DeviceInputChooser::setConfiguration(CaptureConfiguration* configuration)
{
    if (!d->takeConfiguration(configuration))
        return;
    // The rows are rebuilt from nothing; updateRouterItems makes at least one new row, even for a
    // null configuration.
    qDeleteAll(d->items);
    d->items.clear();
    d->updateRouterItems();
}

void DeviceInputChooser::removeItem(int index)
{
    if (index < 0 || index >= d->items.size())
        return;
    RouterItem* item = d->items.takeAt(index);
    // The row lives on until the event loop runs its deferred delete. Disconnecting and hiding it
    // now keeps it from reporting choices or staying in view meanwhile.
    disconnect(item, nullptr, d, nullptr);
    d->group->removeButton(item->currentButton());
    item->hide();
    item->deleteLater();
    d->updateConfigDeviceInputs();
    emit itemsChanged(d->widgets(d->items));
}

void DeviceInputChooser::setItemRouterOutput(int index, int routerOutput)
{
    if (index < 0 || index >= d->items.size() || !d->configuration || routerOutput == -1)
        return;
    // -1 stands for none, both for the output passed in and for the input found; either way the
    // row keeps what it shows.
    const int inputId = d->configuration->routerInputId(routerOutput);
    if (inputId == -1)
        return;
    for (const DeviceControl::DeviceInput& input : d->configuration->enabledDevicesInputs()) {
        if (input.id == inputId) {
            d->items.at(index)->setDeviceInput(input);
            d->updateConfigDeviceInputs();
            emit itemsChanged(d->widgets(d->items));
            return;
        }
    }
}

bool DeviceInputChooser::DeviceInputChooserPrivate::addItem()
{
    if (items.size() >= maxItems)
        return false;
    auto* item = new RouterItem(q);
    layout->addWidget(item);
    if (configuration)
        item->setDeviceInputs(configuration->enabledDevicesInputs());
    // Set before the connect below, so the blank start value is not taken as a choice.
    item->setDeviceInput(DeviceControl::DeviceInput());
    connect(item, &RouterItem::deviceInputChanged, this, &DeviceInputChooserPrivate::onDeviceInputChosen);
    group->addButton(item->currentButton(), nextButtonId++);
    items.append(item);
    qCDebug(lcPanels) << "items:" << items.size();
    return true;
}

void DeviceInputChooser::DeviceInputChooserPrivate::updateRouterItems()
{
    qCDebug(lcPanels) << "updateRouterItems";
    // Held until the rows are filled. Signals from the setters and the write-back below could
    // otherwise re-enter through onDeviceInputChosen and onConfigurationChanged.
    updating = true;
    const bool editable = isEditable();
    if (!editable)
        setRowsEditable(items, false);
    // Without an active configuration existing rows keep their contents, an empty column gets one
    // blank row, and itemsChanged is not emitted.
    if (!configuration || !configuration->isActive()) {
        if (items.isEmpty())
            addItem();
        updating = false;
        return;
    }
    setRowsEditable(items, editable);
    const QList<DeviceControl::DeviceInput> chosen = configuration->deviceInputs();
    const QList<DeviceControl::DeviceInput> usable = configuration->enabledDevicesInputs();
    // Rows are added to match the chosen inputs but not removed here: with three rows and two
    // inputs the third is set blank. With five inputs addItem refuses at maxItems, and the first
    // four are shown.
    while (items.size() < chosen.size())
        if (!addItem())
            break;
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setDeviceInputs(usable);
        items.at(i)->setDeviceInput(i < chosen.size() ? chosen.at(i) : DeviceControl::DeviceInput());
    }
    // Nothing is chosen yet, so the first usable input is adopted and written back to make the
    // configuration agree with the row. setChecked does not raise idClicked, so
    // onCurrentDeviceInputClicked does not run.
    if (chosen.isEmpty()) {
        if (items.isEmpty())
            addItem();
        RouterItem* first = items.first();
        first->setDeviceInputs(usable);
        if (usable.isEmpty()) {
            first->setDeviceInput(DeviceControl::DeviceInput());
        } else {
            first->setDeviceInput(usable.first());
            first->currentButton()->setChecked(true);
            configuration->setDeviceInputs({usable.first()});
        }
    }
    // Cleared before the signal, so choices that a listener sets off are handled again.
    updating = false;
    emit q->itemsChanged(widgets(items));
}

void DeviceInputChooser::DeviceInputChooserPrivate::updateConfigDeviceInputs()
{
    if (!configuration)
        return;
    qCDebug(lcPanels) << "updateConfigDeviceInputs";
    QList<DeviceControl::DeviceInput> inputs;
    for (RouterItem* item : qAsConst(items)) {
        const DeviceControl::DeviceInput input = item->deviceInput();
        // Blank rows are left out. If all rows are blank an empty list is stored, and the next
        // updateRouterItems on an active configuration picks the first usable input.
        if (input.id != -1)
            inputs.append(input);
    }
    configuration->setDeviceInputs(inputs);
}

bool DeviceInputChooser::DeviceInputChooserPrivate::switchRouter(RouterItem* item)
{
    const int index = items.indexOf(item);
    if (index < 0 || !configuration || item->deviceInput().id == -1)
        return false;
    return configuration->setCrosspoint(index);
}

void DeviceInputChooser::DeviceInputChooserPrivate::onCurrentDeviceInputClicked(int id)
{
    QAbstractButton* button = group->button(id);
    // A click that unchecks a button leaves the router as it is.
    if (!button || !button->isChecked() || !configuration)
        return;
    for (RouterItem* item : qAsConst(items)) {
        if (item->currentButton() != button)
            continue;
        if (switchRouter(item))
            qCDebug(lcPanels) << "DeviceInputChooser::DeviceInputChooserPrivate::onCurrentDeviceInputClicked "
                                 "SetCrosspoint Success";
        else
            qCWarning(lcPanels) << "DeviceInputChooser::DeviceInputChooserPrivate::onCurrentDeviceInputClicked "
                                   "SetCrosspoint failed";
        return;
    }
}

void DeviceInputChooser::DeviceInputChooserPrivate::onDeviceInputChosen()
{
    if (updating)
        return;
    // The list is stored before the switch, because switchRouter passes on only the row number,
    // not the input.
    updateConfigDeviceInputs();
    auto* item = qobject_cast<RouterItem*>(sender());
    if (item && item->currentButton()->isChecked())
        switchRouter(item);
}

void DeviceInputChooser::DeviceInputChooserPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    if (updating)
        return;
    qCDebug(lcPanels) << "DeviceInputChooser::onConfigurationChanged:" << f;
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::ACTIVE:
    case Channel::Configuration::DEVICE_INPUT:
        updateRouterItems();
        break;
    // The control state affects only whether the rows can be edited, so their contents are not
    // reloaded.
    case Channel::Configuration::CONTROL_STATE:
        setRowsEditable(items, isEditable());
        break;
    default:
        break;
    }
}

} // namespace Ingest

#include "DeviceInputChooser.moc"
