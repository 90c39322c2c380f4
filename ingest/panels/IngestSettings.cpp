/*
 * Builds the panel from its form and decides which choosers show for the configuration in front of
 * the user. setConfiguration hands the configuration to the child choosers, giving the source,
 * crop and device-input ones only a capture configuration and null otherwise, while the outputs
 * and the queue button take any kind. Visibility is worked out from the stored configuration, both
 * there and when a SERVER change arrives. Rows added, removed or changed in the source chooser are
 * passed on to the device-input chooser by index, and item changes in the source and output
 * choosers give the connector the widgets it joins.
 */
#include "ingest/panels/IngestSettings.h"

#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/panels/CropChooser.h"
#include "ingest/panels/DeviceInputChooser.h"
#include "ingest/panels/OutputChooser.h"
#include "ingest/panels/QueueButtonWrapper.h"
#include "ingest/panels/SourceChooser.h"
#include "ui_IngestSettings.h"

#include <QtCore/QPointer>
#include <QtGui/QPen>

namespace Ingest {

// Being a Q_OBJECT class declared in a source file, it needs the .moc include at the end of the
// file.
class Settings::SettingsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SettingsPrivate(Settings* q)
        : QObject(q)
    {}

    void showInputSourceChooser(bool show);
    void showDeviceInputChooser(bool show);
    bool hasRouterInputs() const;

    // Not owned; the QPointer turns null by itself when the configuration is destroyed, so readers
    // here must expect null.
    QPointer<Ingest::Configuration> configuration;
    Ui::IngestSettings form;
    QueueButtonWrapper* queueWrapper = nullptr;

public slots:
    void onSourceItemAdded();
    void onSourceItemRemoved(int index);
    void onSourceItemChanged(int index, int routerOutput);
    void onConfigurationChanged(Channel::Configuration::Field field);
};

Settings::Settings(QWidget* parent)
    : QFrame(parent)
    , d(new SettingsPrivate(this))
{
    // setupUi has to come first, since it creates the child widgets that the queue wrapper and the
    // connections below use.
    d->form.setupUi(this);
    d->queueWrapper = new QueueButtonWrapper(d, d->form.queue);
    d->form.deviceInput_chooser->setConfiguration(nullptr);
    d->form.source_chooser->setConfiguration(nullptr);
    d->form.crop_chooser->setConfiguration(nullptr);
    d->form.output_chooser->setConfiguration(nullptr);
    d->queueWrapper->setConfiguration(nullptr);
    connect(d->form.source_chooser, &SourceChooser::itemsChanged, d->form.connector, &Connector::setLeftWidgets);
    connect(d->form.output_chooser, &OutputChooser::itemsChanged, d->form.connector, &Connector::setRightWidgets);
    connect(d->form.source_chooser, &SourceChooser::sourceItemAdded, d, &SettingsPrivate::onSourceItemAdded);
    connect(d->form.source_chooser, &SourceChooser::sourceItemRemoved, d, &SettingsPrivate::onSourceItemRemoved);
    connect(d->form.source_chooser, &SourceChooser::sourceItemChanged, d, &SettingsPrivate::onSourceItemChanged);
    d->form.connector->setPen(
        QPen(QBrush(QColor(160, 160, 160, 255), Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}

Settings::~Settings() = default;

Ingest::Configuration* Settings::configuration() const
{
    return d->configuration.data();
}

SourceChooser* Settings::sourceChooser() const
{
    return d->form.source_chooser;
}

OutputChooser* Settings::outputChooser() const
{
    return d->form.output_chooser;
}

DeviceInputChooser* Settings::deviceInputChooser() const
{
    return d->form.deviceInput_chooser;
}

CropChooser* Settings::cropChooser() const
{
    return d->form.crop_chooser;
}

Connector* Settings::connector() const
{
    return d->form.connector;
}

QAbstractButton* Settings::queueButton() const
{
    return d->form.queue;
}

void Settings::setConfiguration(Ingest::Configuration* configuration)
{
    if (configuration == d->configuration)
        return;
    qCDebug(lcPanels) << "Settings::setConfiguration:" << configuration;
    // The old configuration must be let go before the pointer is replaced, or its later notices
    // would still reach this panel. Only a capture configuration was ever connected, so the cast
    // skips other kinds.
    if (auto* previous = qobject_cast<CaptureConfiguration*>(d->configuration.data()))
        previous->disconnectValueChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    auto* capture = qobject_cast<CaptureConfiguration*>(configuration);
    // The slot is named as text and matched at run time, so a change to its name or parameter type
    // has to be repeated here and in the disconnect above, which the compiler will not point out.
    if (capture)
        capture->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    // Stored before the visibility steps at the end, because hasRouterInputs reads this member and
    // not the argument.
    d->configuration = configuration;
    d->form.source_chooser->setConfiguration(capture);
    d->form.crop_chooser->setConfiguration(capture);
    d->form.output_chooser->setConfiguration(configuration);
    d->queueWrapper->setConfiguration(configuration);
    d->form.deviceInput_chooser->setConfiguration(capture);
    // With null the choosers have been emptied by now, but what is shown or hidden stays as it
    // was.
    if (!configuration)
        return;
    const bool chunking = configuration->supportsChunking();
    if (chunking != d->form.label_chunking->isVisible()) {
        d->form.label_chunking->setVisible(chunking);
        d->form.gridLayout->activate();
    }
    d->showInputSourceChooser(capture != nullptr);
    d->showDeviceInputChooser(d->hasRouterInputs());
}

// False for null and for configurations that are not capture ones, so a true result also means
// that the cast to CaptureConfiguration succeeds.
bool Settings::SettingsPrivate::hasRouterInputs() const
{
    auto* capture = qobject_cast<CaptureConfiguration*>(configuration.data());
    return capture && !capture->enabledDevicesInputs().isEmpty();
}

void Settings::SettingsPrivate::showInputSourceChooser(bool show)
{
    qCDebug(lcPanels) << "showInputSourceChooser:" << show;
    form.label_input_source->setVisible(show);
    form.source_chooser->setVisible(show);
    form.connector->setVisible(show);
    form.crop_chooser->setVisible(show);
    form.gridLayout->activate();
}

void Settings::SettingsPrivate::showDeviceInputChooser(bool show)
{
    qCDebug(lcPanels) << "showDeviceInputChooser:" << show;
    form.label_router_source->setVisible(show);
    form.deviceInput_chooser->setVisible(show);
    form.gridLayout->activate();
}

// Only a SERVER change can alter which choosers belong here; other fields are ignored. The router
// inputs are looked up afresh, so the router row can appear or vanish without a new
// setConfiguration call.
void Settings::SettingsPrivate::onConfigurationChanged(Channel::Configuration::Field field)
{
    if (field != Channel::Configuration::SERVER)
        return;
    qCDebug(lcPanels) << "Ingest::Settings::onConfigurationChanged";
    auto* capture = qobject_cast<CaptureConfiguration*>(configuration.data());
    showInputSourceChooser(capture != nullptr);
    const bool router = hasRouterInputs();
    showDeviceInputChooser(router);
    // capture cannot be null in this branch, since hasRouterInputs makes the same cast on the same
    // pointer.
    if (router)
        capture->syncDeviceInputs();
}

// This slot and the two below keep the device-input rows in step with the source rows: the index
// is passed on unchanged, so row 2 of one stands for row 2 of the other. While the device-input
// chooser is not visible nothing is forwarded.
void Settings::SettingsPrivate::onSourceItemAdded()
{
    if (form.deviceInput_chooser->isVisible())
        form.deviceInput_chooser->addItem();
}

void Settings::SettingsPrivate::onSourceItemRemoved(int index)
{
    if (form.deviceInput_chooser->isVisible())
        form.deviceInput_chooser->removeItem(index);
}

void Settings::SettingsPrivate::onSourceItemChanged(int index, int routerOutput)
{
    if (form.deviceInput_chooser->isVisible())
        form.deviceInput_chooser->setItemRouterOutput(index, routerOutput);
}

} // namespace Ingest

#include "IngestSettings.moc"
