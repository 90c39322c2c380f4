/*
 * Draws a level meter: the unlit picture over the full height, and on top of it the lit one, or
 * its darkened copy while muted, from the bottom up to a height set by level and gain. setLevel
 * and setGain clamp and store, litFraction turns both into a share of the height on a decibel
 * scale, and paintEvent draws into the size that resizeEvent stored.
 */
#include "widgets/sound/AudioChannel.h"

#include "core/image/PixmapEffects.h"
#include "widgets/PlayerArtwork.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

#include <cmath>

namespace {

double boundedUnit(double value)
{
    if (!(value > 0)) // NaN too
        return 0;
    return value > 1 ? 1 : value;
}

} // namespace

class AudioChannel::AudioChannelPrivate
{
public:
    explicit AudioChannelPrivate(AudioChannel* owner)
        : owner(owner)
    {
        Widgets::initPlayerArtwork();
        litImage = QPixmap(QStringLiteral(":/style/volume-display-enabled"));
        unlitImage = QPixmap(QStringLiteral(":/style/volume-display-disabled"));
        mutedImage = tintPixmap(litImage, Qt::black, 0.4);
    }

    AudioChannel* owner;
    double level = 0;
    double gain = 1;
    QPixmap litImage;
    QPixmap unlitImage;
    QPixmap mutedImage;
    QSize size;
    int xOffset = 0;
    int yOffset = 0;
    bool muted = false;
};

AudioChannel::AudioChannel(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<AudioChannelPrivate>(this))
{}

AudioChannel::~AudioChannel() = default;

void AudioChannel::setLevel(double level)
{
    // Clamped before the comparison, which also turns NaN into 0; NaN is unequal even to itself
    // and would repaint on each call.
    level = boundedUnit(level);
    if (level == d->level)
        return;
    d->level = level;
    update();
}

double AudioChannel::level() const
{
    return d->level;
}

void AudioChannel::setGain(double gain)
{
    gain = boundedUnit(gain);
    if (gain == d->gain)
        return;
    d->gain = gain;
    update();
}

double AudioChannel::gain() const
{
    return d->gain;
}
void AudioChannel::setMuted(bool muted)
{
    d->muted = muted;
}
bool AudioChannel::isMuted() const
{
    return d->muted;
}

double AudioChannel::litFraction(double level, double gain)
{
    // Maps -40 dB to 0 dB onto 0 to 1: level 0.2 with gain 0.5 gives 0.1, which is -20 dB and half
    // the height. Silence is raised from -inf to -40 and gives 0.
    const double amplitude = qMin(gain * level, 1.0);
    const double db = 20 * std::log10(amplitude); // -inf for silence
    return (qMax(db, -40.0) + 40) / 40;
}

QSize AudioChannel::sizeHint() const
{
    return d->litImage.size();
}

void AudioChannel::resizeEvent(QResizeEvent* event)
{
    d->xOffset = 0;
    d->yOffset = 0;
    d->size = QSize(d->litImage.width(), event->size().height());
    QWidget::resizeEvent(event);
}

void AudioChannel::paintEvent(QPaintEvent*)
{
    if (d->size.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(d->xOffset, d->yOffset,
                       d->unlitImage.scaled(d->size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const double fraction = litFraction(d->level, d->gain);
    if (fraction <= 0)
        return;
    // At height 100 and fraction 0.5, top is 50 and rows 50 to 99 are drawn. The lit picture is
    // scaled to full height before the cut, so it lines up with the unlit one.
    const int top = int((1 - fraction) * d->size.height());
    const QPixmap lit
        = (d->muted ? d->mutedImage : d->litImage).scaled(d->size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    painter.drawPixmap(QPoint(0, top), lit, QRect(0, top, lit.width(), lit.height() - top));
}
