/*
 * Builds the nine buttons from one table and carries messages both ways between them and the bound
 * PreviewInterface. Downwards, most clicks leave as signals of TransportControls that
 * setPreviewInterface connects straight to the preview; frame steps and recording reach it through
 * slots of the private class, as they need a step count or a decision. Upwards, the preview's
 * change signals run updateControls, which asks the preview afresh and sets the buttons, the
 * shuttle and seekEnabled. Preview and shuttle may be set in either order; connectShuttle joins
 * them once both are there.
 */
#include "widgets/transport/TransportControls.h"

#include "playback/PreviewInterface.h"
#include "widgets/PlayerArtwork.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>

namespace {

struct TransportButtonSpec
{
    // Becomes the button's object name, by which findChild and style sheets can reach it.
    const char* name;
    const char* picture; // ":/controls/<picture>_hover", "_on", "_off"
    // The button as a screen reader says it, and its tool tip.
    Widgets::ControlTexts texts;
};

// The order is the layout order from left to right and must match the targets array in buildForm:
// row 4, "play", fills the member play. A row added or removed also changes the count of 9 in the
// loops there.
const TransportButtonSpec transportButtonSpecs[] = {
    {"goto_begin",
     "start",
     {QT_TRANSLATE_NOOP("TransportControls", "Go to start"),
      QT_TRANSLATE_NOOP("TransportControls", "Go to the first frame")}},
    {"rewind",
     "rew",
     {QT_TRANSLATE_NOOP("TransportControls", "Rewind"),
      QT_TRANSLATE_NOOP("TransportControls", "Play backwards fast; press again to go faster")}},
    {"frame_backward",
     "frame_back",
     {QT_TRANSLATE_NOOP("TransportControls", "Step back"),
      QT_TRANSLATE_NOOP("TransportControls", "One frame back; hold to go on stepping")}},
    {"stop",
     "stop",
     {QT_TRANSLATE_NOOP("TransportControls", "Stop"),
      QT_TRANSLATE_NOOP("TransportControls", "Stop playing and stay on the frame shown")}},
    {"play",
     "play",
     {QT_TRANSLATE_NOOP("TransportControls", "Play"),
      QT_TRANSLATE_NOOP("TransportControls", "Play from the frame shown at normal speed")}},
    {"frame_forward",
     "frame_fwd",
     {QT_TRANSLATE_NOOP("TransportControls", "Step forward"),
      QT_TRANSLATE_NOOP("TransportControls", "One frame forward; hold to go on stepping")}},
    {"forward",
     "fwd",
     {QT_TRANSLATE_NOOP("TransportControls", "Fast forward"),
      QT_TRANSLATE_NOOP("TransportControls", "Play forwards fast; press again to go faster")}},
    {"goto_end",
     "end",
     {QT_TRANSLATE_NOOP("TransportControls", "Go to end"),
      QT_TRANSLATE_NOOP("TransportControls", "Go to the last frame")}},
    {"record",
     "record",
     {QT_TRANSLATE_NOOP("TransportControls", "Record"),
      QT_TRANSLATE_NOOP("TransportControls", "Start recording; while recording, start a new chunk")}},
};

// Loaded once for the process and never freed: pixmaps must not outlive the application.
const QPixmap& recordAnimation(bool chunk)
{
    // Both pictures load on the first call, whichever is asked for. That call must come after the
    // application object exists, as QPixmap requires.
    static const QPixmap& animate = *new QPixmap(QStringLiteral(":/controls/record_animate"));
    static const QPixmap& animateChunk = *new QPixmap(QStringLiteral(":/controls/record_animate_chunk"));
    return chunk ? animateChunk : animate;
}

} // namespace

// A QObject of its own so that it can be the receiver of connections: setPreviewInterface drops
// the preview's signals to it in one call, and its destruction ends them too. As Q_OBJECT stands
// in a .cpp file here, the moc file has to be included at the end.
class TransportControls::TransportControlsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit TransportControlsPrivate(TransportControls* q)
        : q(q)
    {}

    TransportControls* q;
    ImageButton* gotoBegin = nullptr;
    ImageButton* rewind = nullptr;
    ImageButton* frameBackward = nullptr;
    ImageButton* stop = nullptr;
    ImageButton* play = nullptr;
    ImageButton* frameForward = nullptr;
    ImageButton* forward = nullptr;
    ImageButton* gotoEnd = nullptr;
    ImageButton* record = nullptr;
    // Not owned: a preview that goes away unbinds itself.
    QPointer<PreviewInterface> preview;
    // Not owned either; it turns null when the widget is destroyed, which connectShuttle and
    // updateControls test for.
    QPointer<QWidget> shuttle;
    // Frames that the next click of a frame button moves. framesBack and framesForward set it
    // ahead of their click, and the click slots put it back to 1.
    int frameSteps = 1;
    QList<ImageButton*> buttons;
    QList<ImageButton*> recordingButtons;

    void buildForm()
    {
        Widgets::initPlayerArtwork();
        if (q->objectName().isEmpty())
            q->setObjectName(QStringLiteral("TransportControls"));
        q->resize(342, 129);
        q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        auto* layout = new QHBoxLayout(q);
        layout->setObjectName(QStringLiteral("hboxLayout"));
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        ImageButton** targets[]
            = {&gotoBegin, &rewind, &frameBackward, &stop, &play, &frameForward, &forward, &gotoEnd, &record};
        for (int i = 0; i < 9; ++i) {
            const TransportButtonSpec& spec = transportButtonSpecs[i];
            auto* button = new ImageButton(q);
            button->setObjectName(QLatin1String(spec.name));
            // The context has to be the one given to QT_TRANSLATE_NOOP in the table, or the
            // translations are not found.
            Widgets::applyControlTexts(button, "TransportControls", spec.texts);
            const QString base = QStringLiteral(":/controls/") + QLatin1String(spec.picture);
            button->setHoverImage(QPixmap(base + QStringLiteral("_hover")));
            button->setPressedImage(QPixmap(base + QStringLiteral("_on")));
            button->setImage(QPixmap(base + QStringLiteral("_off")));
            layout->addWidget(button);
            *targets[i] = button;
        }
        // While held down, these two emit clicked again and again, each time a step of its own.
        // After framesBack(5) the first click moves 5 frames and the following ones 1.
        frameBackward->setAutoRepeat(true);
        frameForward->setAutoRepeat(true);
        record->setDisabledImage(QPixmap(QStringLiteral(":/controls/record_disabled")));
        record->setAnimateImage(recordAnimation(false));
        // Tab goes through the buttons as they read, left to right.
        for (int i = 1; i < 9; ++i)
            QWidget::setTabOrder(*targets[i - 1], *targets[i]);
        // updateControls walks this list; a button left out would keep whatever enabled state it
        // had.
        buttons = {gotoBegin, rewind,  frameBackward, play,          stop,        frameForward,
                   forward,   gotoEnd, record,        frameBackward, frameForward};
        recordingButtons = {stop, record};
    }

    // Does nothing until both sides are known, which is why both setters call it. They cut the old
    // pair first; otherwise one pull could reach the preview twice.
    void connectShuttle()
    {
        if (!shuttle || !preview)
            return;
        // With JogSlider, a curve value of 25 then asks for 25 x 0.08 = 2 frames per tick.
        shuttle->setProperty("scale", 0.08);
        // Connected by name because the shuttle is known only as a QWidget, so the signatures are
        // matched at run time and not by the compiler.
        connect(shuttle, SIGNAL(shuttleChanged(double)), preview, SLOT(shuttle(double)));
    }

    // Presses a button visibly, then it clicks; nothing without a preview.
    void press(ImageButton* button)
    {
        // The click follows about 100 ms later from a timer, after this method has returned. A
        // disabled button ignores the request, so shortcuts obey updateControls just as the mouse
        // does.
        if (preview)
            button->animateClick(100);
    }

public slots:
    // Works only from the preview's present answers, so it may run at any time and repeatedly.
    // Without a preview the state counts as Closed, which disables every button and the shuttle.
    void updateControls()
    {
        const PreviewInterface::State state = preview ? preview->state() : PreviewInterface::Closed;
        const bool transport = preview && preview->hasTransport();
        const bool control = preview ? preview->hasControl() : true;
        const bool canRecord = preview && preview->canRecord();
        const bool closed = state == PreviewInterface::Closed;
        const bool recording = state == PreviewInterface::Recording;

        rewind->setActive(state == PreviewInterface::Rewinding);
        play->setActive(state == PreviewInterface::Playing || recording);
        forward->setActive(state == PreviewInterface::FastForwarding);
        record->setActive(recording);

        // An open preview with transport, canRecord true and hasControl false gets all nine
        // buttons; with hasControl true, record alone. While recording, stop and record are
        // enabled in either case.
        for (ImageButton* button : qAsConst(buttons)) {
            bool enabled;
            if (recording)
                enabled = recordingButtons.contains(button);
            else if (transport)
                enabled = !closed;
            else
                enabled = button == record && !closed;
            // A recording under way keeps the button usable even when canRecord is false, since a
            // press then starts a new chunk.
            if (button == record && !canRecord && !recording)
                enabled = false;
            // Someone else controls the source: only recording stays in our hands.
            if (control && enabled)
                enabled = (button == record && (canRecord || recording)) || (button == stop && recording);
            button->setEnabled(enabled);
        }
        record->setAnimateHoverImage(recordAnimation(!control));
        if (shuttle)
            shuttle->setEnabled(!closed && !recording && transport);
        // Sent on every update, also when the value is the same as before, so receivers must
        // accept repeats.
        emit q->seekEnabled(!closed && transport && !control && !recording);
    }

    void frameForwardClicked()
    {
        if (preview)
            preview->framesForward(frameSteps);
        // The reset stands outside the test, so a click without a preview uses up the count as
        // well.
        frameSteps = 1;
    }

    void frameBackClicked()
    {
        if (preview)
            preview->framesBack(frameSteps);
        frameSteps = 1;
    }

    void recordClicked()
    {
        if (!preview)
            return;
        record->setFocus();
        // One button serves both purposes, so a running recording is looked for first; canRecord
        // matters only for starting.
        if (preview->isRecording())
            preview->chunkNow(Media::Timecode()); // a new chunk at once; the recording goes on
        else if (preview->canRecord())
            preview->startRecord();
        // Sent after the preview has been called, and also when it could neither chunk nor start.
        emit q->recordClicked();
    }
};

TransportControls::TransportControls(QWidget* parent)
    : QFrame(parent)
    , d(std::make_unique<TransportControlsPrivate>(this))
{
    d->buildForm();
    // No preview is bound yet, so this starts the bar with everything disabled.
    d->updateControls();
    // Clicks are passed on as signals of the bar. The preview is connected to those, so it can be
    // exchanged without touching the buttons' connections.
    connect(d->gotoBegin, &QAbstractButton::clicked, this, &TransportControls::toStartClicked);
    connect(d->rewind, &QAbstractButton::clicked, this, &TransportControls::rewindClicked);
    connect(d->frameBackward, &QAbstractButton::clicked, this, &TransportControls::frameBackClicked);
    connect(d->play, &QAbstractButton::clicked, this, &TransportControls::playClicked);
    connect(d->stop, &QAbstractButton::clicked, this, &TransportControls::stopClicked);
    connect(d->frameForward, &QAbstractButton::clicked, this, &TransportControls::frameForwardClicked);
    connect(d->forward, &QAbstractButton::clicked, this, &TransportControls::forwardClicked);
    connect(d->gotoEnd, &QAbstractButton::clicked, this, &TransportControls::toEndClicked);
    // These slots look up the preview at the time of the click, so a change of preview needs no
    // rewiring here.
    connect(d->frameBackward, &QAbstractButton::clicked, d.get(), &TransportControlsPrivate::frameBackClicked);
    connect(d->frameForward, &QAbstractButton::clicked, d.get(), &TransportControlsPrivate::frameForwardClicked);
    connect(d->record, &QAbstractButton::clicked, d.get(), &TransportControlsPrivate::recordClicked);
}

TransportControls::~TransportControls() = default;

// The old connections are cut while d->preview still names the old object; only then is the
// pointer replaced and the new preview connected. updateControls comes last so that it reads the
// new one.
void TransportControls::setPreviewInterface(PreviewInterface* preview)
{
    // Binding the same preview again must not connect it twice, or one click would make each call
    // twice.
    if (preview == d->preview) {
        if (!preview)
            d->record->hide();
        return;
    }
    if (d->preview) {
        // Cuts every connection from the bar to the old preview, including those made by other
        // code.
        disconnect(this, nullptr, d->preview, nullptr);
        disconnect(d->preview, nullptr, d.get(), nullptr);
        if (d->shuttle)
            disconnect(d->shuttle, nullptr, d->preview, nullptr);
    }
    d->preview = preview;
    if (!preview) {
        // Nothing shown: nothing may stay enabled or lit for the source that went.
        d->record->hide();
        d->updateControls();
        return;
    }
    connect(this, &TransportControls::toStartClicked, preview, &PreviewInterface::toStart);
    connect(this, &TransportControls::rewindClicked, preview, &PreviewInterface::rewind);
    connect(this, &TransportControls::playClicked, preview, &PreviewInterface::play);
    connect(this, &TransportControls::stopClicked, preview, &PreviewInterface::stop);
    connect(this, &TransportControls::forwardClicked, preview, &PreviewInterface::forward);
    connect(this, &TransportControls::toEndClicked, preview, &PreviewInterface::toEnd);
    // isLive is read once, at binding; later state changes leave the visibility alone.
    d->record->setVisible(preview->isLive());
    connect(preview, &PreviewInterface::stateChanged, d.get(), &TransportControlsPrivate::updateControls);
    connect(preview, &PreviewInterface::canRecordChanged, d.get(), &TransportControlsPrivate::updateControls);
    connect(preview, &PreviewInterface::controlChanged, d.get(), &TransportControlsPrivate::updateControls);
    d->connectShuttle();
    d->updateControls();
}

PreviewInterface* TransportControls::previewInterface() const
{
    return d->preview;
}

void TransportControls::setShuttleWidget(QWidget* shuttle)
{
    // Also runs when the same widget is passed again, which therefore ends up connected once and
    // not twice.
    if (d->shuttle && d->preview)
        disconnect(d->shuttle, nullptr, d->preview, nullptr);
    d->shuttle = shuttle;
    d->connectShuttle();
    // Gives the new shuttle its enabled state at once instead of at the preview's next change.
    d->updateControls();
}

void TransportControls::toStart()
{
    d->press(d->gotoBegin);
}
void TransportControls::rewind()
{
    d->press(d->rewind);
}
void TransportControls::play()
{
    d->press(d->play);
}
void TransportControls::stop()
{
    d->press(d->stop);
}
void TransportControls::forward()
{
    d->press(d->forward);
}
void TransportControls::toEnd()
{
    d->press(d->gotoEnd);
}
void TransportControls::record()
{
    d->press(d->record);
}

void TransportControls::framesBack(int n)
{
    // Set ahead of the click, which comes later from a timer and reads it. A second call before
    // then replaces the count and does not add to it.
    d->frameSteps = n;
    d->frameBackward->animateClick(100);
}

void TransportControls::framesForward(int n)
{
    d->frameSteps = n;
    d->frameForward->animateClick(100);
}

#include "TransportControls.moc"
