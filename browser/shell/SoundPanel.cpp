/*
 * Shows measured levels on channel meters and turns the on/off buttons into a play mask. The bit
 * array read from the settings at construction is the shared state: setLevels paints the buttons
 * from it, and a click sends all buttons back into it, saves it and emits the mask that levels()
 * computes from it. The mix pair has two bits of its own that gate the channel bits without
 * changing them.
 */
#include "browser/shell/SoundPanel.h"

#include "browser/BrowserLogging.h"
#include "core/settings/Settings.h"
#include "widgets/sound/SoundChannels.h"

#include <QtCore/QBitArray>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

namespace {
const Key enabledAudioChannelsKey = registerSettingsKey("enabled-audio-channels");
} // namespace

class SoundPanel::SoundPanelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SoundPanelPrivate(SoundPanel* q)
        : QObject(q)
        , q(q)
    {}

    SoundPanel* const q;
    QList<SoundChannels*> pairs;
    QList<QFrame*> separators;
    SoundChannels* mix = nullptr;
    // The user's choice, not what is on show: bits of channels the present media lacks keep their
    // values until those channels return.
    QBitArray enabled;

    void readEnabled()
    {
        enabled = Settings::instance()->value(enabledAudioChannelsKey).toBitArray();
        // A missing setting converts to an empty array, and testBit needs every index up to 25 to
        // exist. Any other size therefore starts with everything on.
        if (enabled.size() != channelBits)
            enabled = QBitArray(channelBits, true);
    }

public slots:
    // The user switched a channel or a side of the mix.
    void onChannelLevelsChanged()
    {
        // Every pair is read again, whichever one sent the signal.
        for (int k = 0; k < pairCount; ++k) {
            bool firstAvailable = false;
            bool secondAvailable = false;
            pairs.at(k)->channelsEnabled(firstAvailable, secondAvailable);
            if (!firstAvailable && !secondAvailable)
                continue;
            bool firstOn = false;
            bool secondOn = false;
            pairs.at(k)->channelsChecked(firstOn, secondOn);
            // A side that is unavailable has a button that says nothing about the user's wish.
            // With a stereo clip just bits 0 and 1 are written, so channel 5, bit 4, stays off if
            // it was off.
            if (firstAvailable)
                enabled.setBit(2 * k, firstOn);
            if (secondAvailable)
                enabled.setBit(2 * k + 1, secondOn);
        }
        bool leftAvailable = false;
        bool rightAvailable = false;
        mix->channelsEnabled(leftAvailable, rightAvailable);
        bool leftOn = false;
        bool rightOn = false;
        mix->channelsChecked(leftOn, rightOn);
        if (leftAvailable)
            enabled.setBit(24, leftOn);
        if (rightAvailable)
            enabled.setBit(25, rightOn);
        Settings::instance()->setValue(enabledAudioChannelsKey, enabled);
        qCDebug(Browser::lcShellPanels) << "user enabled channels:" << enabled;
        emit q->levelsChanged(q->levels());
    }
    void onModifierLevelsChanged() { onChannelLevelsChanged(); }
};

SoundPanel::SoundPanel(QWidget* parent)
    : QFrame(parent)
    , d(new SoundPanelPrivate(this))
{
    setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    setContentsMargins(0, 0, 0, 0);
    d->readEnabled();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    for (int k = 0; k < pairCount; ++k) {
        auto* pair = new SoundChannels(this);
        // Bits count from 0, labels from 1: k = 2 holds bits 4 and 5 and is labelled 5 and 6.
        pair->setChannelNumbers(2 * k + 1, 2 * k + 2);
        pair->setLevelSlidersVisible(false);
        pair->setToggleButtonsVisible(true);
        connect(pair, &SoundChannels::levelsChanged, d, &SoundPanelPrivate::onChannelLevelsChanged);
        auto* separator = new QFrame(this);
        separator->setFrameShape(QFrame::VLine);
        separator->setPalette(QApplication::palette());
        separator->setForegroundRole(QPalette::Button);
        layout->addWidget(pair);
        layout->addWidget(separator);
        // Both lists grow together, since setLevels shows or hides pair and separator by one
        // index.
        d->pairs.append(pair);
        d->separators.append(separator);
    }
    d->mix = new SoundChannels(this);
    d->mix->setChannelNumbers(-1, -1);
    d->mix->setLevelSlidersVisible(false);
    d->mix->setToggleButtonsVisible(true);
    connect(d->mix, &SoundChannels::levelsChanged, d, &SoundPanelPrivate::onModifierLevelsChanged);
    layout->addWidget(d->mix);
    layout->addStretch();
}

SoundPanel::~SoundPanel() = default;

void SoundPanel::setLevels(const Media::AudioLevels& levels)
{
    const int n = levels.count();
    // 2 channels show 4 pairs, 16 show 8, and more than 24 show 12.
    const int shown = n < 8 ? 4 : (n > 24 ? pairCount : n / 2);
    for (int k = 0; k < pairCount; ++k) {
        d->pairs.at(k)->setVisible(k < shown);
        d->separators.at(k)->setVisible(k < shown);
    }
    double sums[2] = {0.0, 0.0};
    int counts[2] = {0, 0};
    for (int k = 0; k < pairCount; ++k) {
        SoundChannels* pair = d->pairs.at(k);
        const int i = 2 * k;
        pair->setMeterLevels(levels.value(i), levels.value(i + 1));
        pair->setChannelsEnabled(i < n, i + 1 < n);
        pair->setChannelsChecked(d->enabled.testBit(i), d->enabled.testBit(i + 1));
        double gains[2] = {0.0, 0.0};
        pair->levels(gains[0], gains[1]);
        for (int side = 0; side < 2; ++side) {
            if (i + side < n) {
                // The mix meter is the mean of its side's weighted levels. With four channels,
                // left levels 0.5 and 0.3 and gains 1 and 0 give 0.5 / 2 = 0.25: a channel with
                // gain 0 still counts in the divisor.
                sums[side] += levels.value(i + side) * gains[side];
                ++counts[side];
            }
        }
    }
    // Mono media has no right channel: its count of 0 gives level 0.0 instead of a division by
    // zero, and the side is made unavailable.
    d->mix->setMeterLevels(counts[0] ? sums[0] / counts[0] : 0.0, counts[1] ? sums[1] / counts[1] : 0.0);
    d->mix->setChannelsEnabled(counts[0] > 0, counts[1] > 0);
    d->mix->setChannelsChecked(d->enabled.testBit(24), d->enabled.testBit(25));
}

Media::AudioLevels SoundPanel::levels() const
{
    Media::AudioLevels mask(24, 0.0);
    for (int i = 0; i < 24; ++i)
        if (d->enabled.testBit(24 + i % 2) && d->enabled.testBit(i))
            mask.set(i, 1.0);
    return mask;
}

void SoundPanel::reset()
{
    setLevels(Media::AudioLevels());
    // Must follow setLevels, which sets the buttons from the saved bits. Those bits are not
    // rewritten here, so the next setLevels brings the user's choice back.
    for (SoundChannels* pair : d->pairs)
        pair->disableChannels();
    d->mix->disableChannels();
}

SoundChannels* SoundPanel::pair(int k) const
{
    // An index outside the list gives null.
    return k == pairCount ? d->mix : d->pairs.value(k);
}

int SoundPanel::visiblePairCount() const
{
    int shown = 0;
    // isVisibleTo counts the pairs correctly even while the panel itself is hidden.
    for (SoundChannels* pair : d->pairs)
        shown += pair->isVisibleTo(this) ? 1 : 0;
    return shown;
}

#include "SoundPanel.moc"
