#include "ingest/panels/OutputItem.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/CodecComboWrapper.h"
#include "ingest/panels/MediaSpaceComboWrapper.h"
#include "ingest/panels/PanelPictures.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "ui_OutputItem.h"

#include <QtCore/QPointer>
#include <QtGui/QPen>

namespace Ingest {

namespace {

constexpr int chunkMinutesMax = 1440;

} // namespace

class OutputItem::OutputItemPrivate : public QObject
{
    Q_OBJECT

public:
    explicit OutputItemPrivate(OutputItem* q)
        : QObject(q)
    {}

    void refreshChunking();
    bool hasOutput() const { return configuration && outputIndex >= 0 && outputIndex < configuration->outputCount(); }

    QPointer<Ingest::Configuration> configuration;
    int outputIndex = 0;
    bool bound = false;
    Ui::OutputItem form;
    std::unique_ptr<CodecComboWrapper> codecWrapper;
    std::unique_ptr<MediaSpaceComboWrapper> mediaSpaceWrapper;

public slots:
    void onIsChunkingChanged();
    void onChunkingValueChanged(int m);
    void onConfigurationChanged(Channel::Configuration::Field f);
};

OutputItem::OutputItem(QWidget* parent)
    : QFrame(parent)
    , d(new OutputItemPrivate(this))
{
    initPanelPictures();
    d->form.setupUi(this);
    QPen pen(QColor(160, 160, 160, 255), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    d->form.connector->setPen(pen);
    d->form.connector->setLeftWidgets({d->form.codec_combo});
    d->form.connector->setRightWidgets({d->form.mediaspace_combo});
    d->codecWrapper = std::make_unique<CodecComboWrapper>(nullptr, d->form.codec_combo);
    d->mediaSpaceWrapper
        = std::make_unique<MediaSpaceComboWrapper>(nullptr, d->form.mediaspace_combo, d->form.codec_toolbutton);
    connect(d->form.chunkingCheckBox, &QCheckBox::clicked, d, &OutputItemPrivate::onIsChunkingChanged);
    connect(d->form.chunkingSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), d,
            &OutputItemPrivate::onChunkingValueChanged);
    d->form.chunkingSpinBox->setSuffix(OutputItemPrivate::tr(" min"));
    d->form.chunkingSpinBox->setRange(1, chunkMinutesMax);
    d->form.chunkingSpinBox->setSingleStep(1);
    d->form.chunkingSpinBox->setAccelerated(true);
    d->codecWrapper->setConfiguration(nullptr);
    d->mediaSpaceWrapper->setConfiguration(nullptr);
    d->form.audioVisualChannels->setConfiguration(nullptr, -1);
}

OutputItem::~OutputItem()
{
    // The wrappers drive widgets of this row: they go first.
    d->codecWrapper.reset();
    d->mediaSpaceWrapper.reset();
}

Ingest::Configuration* OutputItem::configuration() const
{
    return d->configuration.data();
}

int OutputItem::outputIndex() const
{
    return d->outputIndex;
}

void OutputItem::setConfiguration(Ingest::Configuration* configuration, int outputIndex)
{
    if (d->bound && configuration == d->configuration && outputIndex == d->outputIndex)
        return;
    d->bound = true;
    qCDebug(lcPanels) << "Settings::setConfiguration:" << configuration;
    if (d->configuration)
        d->configuration->disconnectValueChanged(d, nullptr);
    d->outputIndex = outputIndex;
    d->configuration = configuration;
    if (configuration)
        configuration->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    d->codecWrapper->setNoneAllowed(outputIndex > 0);
    d->codecWrapper->setOutputIndex(outputIndex);
    d->mediaSpaceWrapper->setOutputIndex(outputIndex);
    d->codecWrapper->setConfiguration(configuration);
    d->mediaSpaceWrapper->setConfiguration(configuration);
    d->form.audioVisualChannels->setConfiguration(configuration, outputIndex);
    d->refreshChunking();
}

void OutputItem::OutputItemPrivate::refreshChunking()
{
    QCheckBox* check = form.chunkingCheckBox;
    QSpinBox* spin = form.chunkingSpinBox;
    Server* server = configuration ? configuration->server() : nullptr;
    if (!hasOutput() || !server || !server->isConnected()) {
        check->setEnabled(false);
        spin->setEnabled(false);
        return;
    }
    const QSignalBlocker blockCheck(check);
    const QSignalBlocker blockSpin(spin);
    // No format of the servers forces chunks: the output's own setting decides.
    const bool locked = configuration->isRecording() || !configuration->isOutputAllowed(outputIndex);
    const bool supported = configuration->supportsChunking();
    check->setEnabled(supported && !locked);
    check->setChecked(supported && configuration->isChunkingEnabled(outputIndex));
    spin->setEnabled(!locked && check->isChecked());
    spin->setValue(configuration->chunkLength(outputIndex) / 60);
}

void OutputItem::OutputItemPrivate::onIsChunkingChanged()
{
    if (!hasOutput())
        return;
    form.chunkingSpinBox->setEnabled(form.chunkingCheckBox->isChecked());
    configuration->setChunkingEnabled(form.chunkingCheckBox->isChecked(), outputIndex);
}

void OutputItem::OutputItemPrivate::onChunkingValueChanged(int m)
{
    if (hasOutput())
        configuration->setChunkLength(m * 60, outputIndex);
}

void OutputItem::OutputItemPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    switch (f) {
    case Channel::Configuration::SERVER:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::OUTPUT_FORMAT:
    case Channel::Configuration::CONTROL_STATE:
        refreshChunking();
        break;
    default:
        break;
    }
}

} // namespace Ingest

#include "OutputItem.moc"
