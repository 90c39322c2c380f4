/*
 * Keeps a row of channel toggles in step with one output of a configuration. Changes of the
 * template, the configuration or its relevant fields all end in onTemplateChanged(), which redraws
 * the toggles, decides whether the user may click them, announces the levels and, under a template
 * filter, writes the filtered set back. Clicks take the opposite way: the toggles are read and
 * stored in the configuration, then the levels are announced. The toggles themselves hold the
 * checked state in between, so they must be redrawn before they are read.
 */
#include "ingest/panels/AudioVideoChannels.h"

#include "assets/custom/CustomConfiguration.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/PanelPictures.h"
#include "logentries/undo/QuarnSignals.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "ui_AudioVideoChannels.h"

#include <QtCore/QBitArray>
#include <QtCore/QPointer>

namespace Ingest {

namespace {

constexpr int audioButtonCount = 24;
constexpr int audioButtonsAlwaysShown = 8;

// A bit past the end reads as clear. QBitArray::testBit() needs an index within its size, and the
// sets compared here differ in length.
bool bitSet(const QBitArray& bits, int i)
{
    return i < bits.size() && bits.testBit(i);
}

// Stored channel sets may be longer than the toggles (the source's 32 bits): compare what the toggles
// can show, any further set bit counting as a difference.
bool sameAudioChannels(const QBitArray& stored, const QBitArray& checked)
{
    // Runs to the longer size. A stored set of 32 bits with 0 and 1 set equals 24 toggles with the
    // first two checked; with bit 30 set as well it differs, since the toggles read as clear
    // there.
    for (int i = 0; i < qMax(stored.size(), checked.size()); ++i)
        if (bitSet(stored, i) != bitSet(checked, i))
            return false;
    return true;
}

// The template's audio-channel filter, when it sets one.
const QBitArray* templateAudioFilter()
{
    const Quarn::CustomConfiguration* current = currentTemplate();
    if (!current || !current->data().filters().hasAudioChannels)
        return nullptr;
    return &current->data().filters().audioChannels;
}

} // namespace

class AudioVideoChannels::AudioVideoChannelsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit AudioVideoChannelsPrivate(AudioVideoChannels* q)
        : QObject(q)
        , q(q)
    {}

    void refresh();
    QBitArray checkedChannels() const;
    void emitLevels();
    // Asked before each access to the output: the QPointer turns null when the configuration is
    // deleted, and the index has to lie within the configuration's present outputs.
    bool hasOutput() const { return configuration && output >= 0 && output < configuration->outputCount(); }

    AudioVideoChannels* const q;
    QPointer<Ingest::Configuration> configuration;
    int output = 0;
    // The entry at i is the toggle of channel bit i. The constructor fills it once, and the loops
    // over audioButtonCount rely on all entries being there.
    QList<QAbstractButton*> audioButtons;
    Ui::AudioVideoChannels form;

public slots:
    void onTemplateChanged();
    void onConfigurationChanged(Channel::Configuration::Field f);
    void onAudioChannelClicked(bool);
    void onDataChannelClicked(bool);
};

AudioVideoChannels::AudioVideoChannels(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , d(new AudioVideoChannelsPrivate(this))
{
    initPanelPictures();
    d->form.setupUi(this);
    d->form.v_0->hide();
    for (int i = 0; i < audioButtonCount; ++i) {
        // Object names count from 0 and labels from 1, so a_0 is read out as audio channel 1.
        // setupUi() has to run first, and the form has to contain a_0 to a_23, because the lookup
        // goes by name.
        auto* button = findChild<QAbstractButton*>(QStringLiteral("a_%1").arg(i));
        d->audioButtons.append(button);
        // The pictures show the number; a screen reader says it.
        button->setAccessibleName(tr("Audio channel %1").arg(i + 1));
        button->setToolTip(tr("Record audio channel %1").arg(i + 1));
        connect(button, &QAbstractButton::clicked, d, &AudioVideoChannelsPrivate::onAudioChannelClicked);
    }
    d->form.d_0->setAccessibleName(tr("Data channel"));
    d->form.d_0->setToolTip(tr("Record the data channel"));
    connect(d->form.d_0, &QAbstractButton::clicked, d, &AudioVideoChannelsPrivate::onDataChannelClicked);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, d,
            &AudioVideoChannelsPrivate::onTemplateChanged);
}

AudioVideoChannels::~AudioVideoChannels() = default;

void AudioVideoChannels::setConfiguration(Ingest::Configuration* configuration, int output)
{
    if (configuration == d->configuration && output == d->output)
        return;
    qCDebug(lcPanels) << "AudioVideoChannels::setConfiguration:" << configuration;
    // The old configuration is let go before the pointer is replaced; otherwise its changes would
    // go on redrawing toggles that now show another one.
    if (d->configuration)
        d->configuration->disconnectValueChanged(d, nullptr);
    d->configuration = configuration;
    d->output = output;
    if (configuration)
        configuration->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    // Runs for a null configuration too, which clears and disables the toggles.
    d->onTemplateChanged();
}

void AudioVideoChannels::AudioVideoChannelsPrivate::refresh()
{
    QBitArray available;
    QBitArray chosen;
    int dataCount = 0;
    bool dataChosen = false;
    if (hasOutput() && configuration->hasSource()) {
        available = configuration->audioChannels();
        chosen = configuration->outputAudioChannels(output);
        dataCount = configuration->dataChannelCount();
        dataChosen = configuration->outputDataChannels(output);
    }
    // A filter replaces the output's own choice, cut down to what the source carries. With
    // channels 0 to 7 available and a filter of 0, 1 and 8, toggles 0 and 1 are checked.
    if (const QBitArray* filter = templateAudioFilter())
        chosen = available & *filter;
    form.v_0->setChecked(true);
    form.v_0->setEnabled(false);
    int last = -1;
    for (int i = 0; i < available.size(); ++i)
        if (available.testBit(i))
            last = i;
    // Shows every toggle up to the highest available one, gaps included. A source with channels 0
    // to 9 gives last = 9 and ten toggles; one with 0 and 1 gives the minimum of eight, six of
    // them disabled.
    const int shown = qMax(last + 1, audioButtonsAlwaysShown);
    for (int i = 0; i < audioButtonCount; ++i) {
        QAbstractButton* button = audioButtons.at(i);
        const bool enabled = bitSet(available, i);
        button->setVisible(i < shown);
        button->setEnabled(enabled);
        // setChecked() does not emit clicked(), so redrawing does not run the click slots and
        // writes nothing to the configuration.
        button->setChecked(enabled && bitSet(chosen, i));
    }
    form.d_0->setVisible(dataCount > 0);
    form.d_0->setChecked(dataChosen && dataCount > 0);
}

QBitArray AudioVideoChannels::AudioVideoChannelsPrivate::checkedChannels() const
{
    QBitArray bits(audioButtonCount);
    for (int i = 0; i < audioButtonCount; ++i)
        bits.setBit(i, audioButtons.at(i)->isChecked());
    return bits;
}

void AudioVideoChannels::AudioVideoChannelsPrivate::emitLevels()
{
    Media::AudioLevels levels(audioButtonCount, 0.0);
    for (int i = 0; i < audioButtonCount; ++i)
        if (audioButtons.at(i)->isChecked())
            levels.set(i, 1.0);
    emit q->audioLevelsChanged(levels);
}

void AudioVideoChannels::AudioVideoChannelsPrivate::onTemplateChanged()
{
    refresh();
    const bool filtered = templateAudioFilter() != nullptr;
    // A template filter locks the toggles whatever the channel's state. Without one, the channel
    // must be active here and pass the server, source, format and recording checks below.
    bool enabled = !filtered && hasOutput() && configuration->isActive();
    if (enabled) {
        Server* server = configuration->server();
        enabled = server && server->isConnected() && configuration->isOutputAllowed(output)
            && configuration->hasSource() && configuration->outputFormat(output).isValid()
            && !configuration->isRecording();
    }
    q->setEnabled(enabled);
    emitLevels();
    // The filter's result is stored without a click, so that the output records what the toggles
    // show. An equal set is not written again. The last argument is false here and true for a
    // user's click.
    if (filtered && hasOutput()) {
        const QBitArray checked = checkedChannels();
        if (!sameAudioChannels(configuration->outputAudioChannels(output), checked))
            configuration->setOutputAudioChannels(checked, output, false);
    }
}

void AudioVideoChannels::AudioVideoChannelsPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    // Lists the fields that decide which toggles are shown or may be clicked. Other fields leave
    // the toggles as they are.
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::INGEST_SOURCE:
    case Channel::Configuration::OUTPUT_FORMAT:
    case Channel::Configuration::ACTIVE:
    case Channel::Configuration::CONTROL_STATE:
        onTemplateChanged();
        break;
    default:
        break;
    }
}

void AudioVideoChannels::AudioVideoChannelsPrivate::onAudioChannelClicked(bool)
{
    if (hasOutput()) {
        const QBitArray checked = checkedChannels();
        if (!sameAudioChannels(configuration->outputAudioChannels(output), checked))
            configuration->setOutputAudioChannels(checked, output, true);
    }
    emitLevels();
}

void AudioVideoChannels::AudioVideoChannelsPrivate::onDataChannelClicked(bool)
{
    if (hasOutput())
        configuration->setOutputDataChannels(form.d_0->isChecked(), output);
    // The levels come from the audio toggles alone, so a click here announces the same levels
    // again.
    emitLevels();
}

} // namespace Ingest

#include "AudioVideoChannels.moc"
