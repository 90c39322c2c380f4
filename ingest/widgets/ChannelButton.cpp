/*
 * Paints a push button entirely from a picture looked up by its current state. The setters funnel
 * into one store step that saves the value, schedules a repaint and refreshes the accessible
 * description. Painting then gathers the stored flags together with the button's own enabled and
 * checked states and asks the shared picture cache for the result. The private object is a QObject
 * child of the button, so it is deleted along with it.
 */
#include "ingest/widgets/ChannelButton.h"

#include "ingest/widgets/ChannelButtonImages.h"

#include <QtCore/QStringList>
#include <QtGui/QPainter>

class ChannelButton::ChannelButtonPrivate : public QObject
{
public:
    explicit ChannelButtonPrivate(ChannelButton* owner)
        : QObject(owner)
        , button(owner)
    {}

    QSize sizeHint;
    int number = 0;
    bool recording = false;
    bool playing = false;
    bool inUse = false;
    int position = ChannelButton::Middle;
    ChannelButton* button;

    ChannelButtonImages::State state() const
    {
        ChannelButtonImages::State s;
        s.number = number;
        s.position = position;
        s.enabled = button->isEnabled();
        s.recording = recording;
        s.playing = playing;
        s.checked = button->isChecked();
        s.inUse = inUse;
        return s;
    }
    // Besides returning the picture, this refreshes the size that ChannelButton::sizeHint()
    // reports, so the hint is as recent as the last call here.
    QImage currentImage()
    {
        const QImage image = ChannelButtonImages::instance().image(state());
        sizeHint = image.size();
        return image;
    }
    // Repaints when a stored flag changed.
    template <typename Value> void store(Value& field, Value value)
    {
        if (field == value)
            return;
        field = value;
        button->update();
        describe();
    }

    // What the picture's colours say, said to a screen reader as the description (the tool tip when
    // there is nothing to say); checked and disabled are states of their own.
    void describe()
    {
        // Follows the same split as the picture: recording and playing count while enabled, in use
        // while disabled. Unlike the picture, which shows playing over recording, the text lists
        // both, as "Recording, Playing".
        QStringList states;
        if (button->isEnabled()) {
            if (recording)
                states << ChannelButton::tr("Recording");
            if (playing)
                states << ChannelButton::tr("Playing");
        } else if (inUse) {
            states << ChannelButton::tr("In use by another user");
        }
        const QString description = states.join(QStringLiteral(", "));
        if (button->accessibleDescription() != description)
            button->setAccessibleDescription(description);
    }
};

ChannelButton::ChannelButton(int number, QWidget* parent)
    : QPushButton(parent)
    , d(new ChannelButtonPrivate(this))
{
    d->number = number;
    setAccessibleName(tr("Channel %1").arg(number));
    // The channel bar puts the channel's status here when the tool tip is asked for.
    setToolTip(tr("Take channel %1 to ingest with").arg(number));
    // The picture is discarded; the call fills in the size hint, which would otherwise be an
    // invalid QSize until the first paint. The number must be set before it.
    d->currentImage();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ChannelButton::~ChannelButton() = default;

void ChannelButton::setPosition(int position)
{
    d->store(d->position, position);
}

void ChannelButton::setRecording(bool recording)
{
    d->store(d->recording, recording);
}

void ChannelButton::setPlaying(bool playing)
{
    d->store(d->playing, playing);
}

void ChannelButton::setInUse(bool inUse)
{
    d->store(d->inUse, inUse);
}

int ChannelButton::number() const
{
    return d->number;
}

int ChannelButton::position() const
{
    return d->position;
}

bool ChannelButton::isRecording() const
{
    return d->recording;
}

bool ChannelButton::isPlaying() const
{
    return d->playing;
}

bool ChannelButton::isInUse() const
{
    return d->inUse;
}

void ChannelButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // Enabling and disabling bypass store(), so the description has to be refreshed here.
    if (event->type() == QEvent::EnabledChange)
        d->describe();
}

QSize ChannelButton::sizeHint() const
{
    return d->sizeHint;
}

QImage ChannelButton::stateImage() const
{
    return d->currentImage();
}

void ChannelButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // Scales the picture to the widget's rectangle. The base class does not paint, so no style
    // frame or text appears.
    painter.drawImage(rect(), d->currentImage());
}
