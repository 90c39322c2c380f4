/*
 * Builds and runs the playout panel: time display, picture, audio levels, timeline and transport
 * controls around one Preview, which decides what is played. The public setters hand the preview a
 * clip, sequence, ingest channel, image or file, rearrange the panel for it, and then announce the
 * preview's new interface to the transport controls, the timeline and listeners. User actions on
 * the slider, the time display and the buttons come back through slots of the private class, which
 * seek, stop or play whatever interface is current. An ingest channel is followed through a
 * borrowed configuration pointer that has to be let go before another item takes over.
 */
#include "browser/shell/MediaPlayout.h"

#include "browser/BrowserLogging.h"
#include "browser/shell/PlayoutIngest.h"
#include "browser/shell/SoundPanel.h"
#include "browser/shell/TimelineSettings.h"
#include "core/settings/Settings.h"
#include "ingest/channel/ChannelConfiguration.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/format/AspectRatio.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/Preview.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ButtonActionConnector.h"
#include "widgets/time/TimeDisplayWidget.h"
#include "widgets/timeline/QuarnTimelineEditCommands.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/transport/JogSlider.h"
#include "widgets/transport/TransportControls.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <utility>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function of its own and
// does not work inside a namespace.
static void initShellPanelResources()
{
    // Makes the compiled-in ":/" paths of the "shell" resource available even when this code is
    // linked from a static library, where they are not registered by themselves.
    Q_INIT_RESOURCE(shell);
}

namespace {
// The two "playback/" settings get their defaults in the constructor and are written by the toggle
// slots; the constructor reads them without a fallback, so the defaults have to be registered
// first.
const Key showAudioKey = registerSettingsKey("playback/show-audio");
const Key scaleKey = registerSettingsKey("playback/scale");
// Only read here, once per panel in the constructor, in the comma-separated form parseAudioLevels
// takes.
const Key audioLevelsKey = registerSettingsKey("audio-levels");

// The time display's modes as the panel uses them.
constexpr int timeIngestMode = TimeDisplayWidget::DurationToCurrent;
// Used for clips, sequences and file ingest, and also for a capture whose deck can be controlled
// while it is not recording.
constexpr int timePlaybackMode = TimeDisplayWidget::DurationToOut;

// Creates a button owned by its parent. The tool tip doubles as the accessible name, which a
// caller may replace afterwards, as buildSoundRow does. An empty hover path leaves the button
// without a hover image instead of giving it a null pixmap.
ImageButton* makePlayoutButton(QWidget* parent, const char* name, const QString& toolTip, const QString& image,
                               const QString& hover, const QString& pressed, bool checkable)
{
    auto* button = new ImageButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setText(QStringLiteral("..."));
    button->setImage(QPixmap(image));
    if (!hover.isEmpty())
        button->setHoverImage(QPixmap(hover));
    button->setPressedImage(QPixmap(pressed));
    button->setCheckable(checkable);
    return button;
}

// "a,b,c": each part a number limited to 0..1, a part that is not a number counts as 1.
Media::AudioLevels parseAudioLevels(const QString& text)
{
    // Collected in a list first because the number of channels is only known after the split. For
    // example "0.5,2,x" gives three channels: 0.5, then 2 limited to 1.0, then 1.0 for the text
    // that is no number.
    QList<double> values;
    // Empty parts are dropped, not counted as channels, so later values move up: "0.5,,0.2" gives
    // two channels, 0.5 and 0.2. A part of spaces alone is not empty, so it stays and counts as
    // 1.0.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        values.append(ok ? qBound(0.0, value, 1.0) : 1.0);
    }
    // The result has exactly as many channels as there were parts; empty text gives a count of 0,
    // which the caller has to expect.
    Media::AudioLevels levels(values.size(), 1.0);
    for (int i = 0; i < values.size(); ++i)
        levels.set(i, values.at(i));
    return levels;
}
} // namespace

// Holds the widgets, the controllers and the state of the panel, and receives their signals. It is
// a QObject of its own so that the string-based SLOT connections to the settings and the
// configuration find its slots; being declared in a source file, it needs the moc include at the
// end of the file.
class MediaPlayout::MediaPlayoutPrivate : public QObject
{
    Q_OBJECT

public:
    // The panel is also the QObject parent, so this object and its QObject children go with the
    // panel unless the destructor has deleted them earlier.
    explicit MediaPlayoutPrivate(MediaPlayout* q)
        : QObject(q)
        , q(q)
    {}

    MediaPlayout* const q;

    // The form.
    QFrame* playoutFrame = nullptr;
    // Visible only while an ingest channel is shown; the setters for clips, sequences, images and
    // files hide it.
    Ingest::Channels* ingestChannelFrame = nullptr;
    QFrame* timeFrame = nullptr;
    TimeDisplayWidget* timeDisplayWidget = nullptr;
    QFrame* playerFrame = nullptr;
    QVBoxLayout* playerFrameLayout = nullptr;
    QGridLayout* playerLayout = nullptr;
    MediaPlayerWidget* playoutWidget = nullptr;
    QLabel* clipDescrLabel = nullptr;
    ImageButton* scalingButton = nullptr;
    ImageButton* soundButton = nullptr;
    // Created empty by buildPlayer and filled by buildTimeline. Whether it is hidden also decides
    // where inPoint and outPoint take their values from.
    QFrame* timelineFrame = nullptr;
    QFrame* transportFrame = nullptr;
    ImageButton* browserMode = nullptr;
    ImageButton* ingestMode = nullptr;
    ImageButton* deviceMode = nullptr;
    ImageButton* settings = nullptr;
    TransportControls* transportControls = nullptr;
    JogSlider* jog = nullptr;
    ImageButton* aspectButton = nullptr;

    // Owns the choice of what is played. It is null once the destructor has deleted it, which is
    // why some slots test it.
    Preview* preview = nullptr;
    Timeline* timeline = nullptr;
    SoundPanel* soundPanel = nullptr;
    QGraphicsScene* timelineScene = nullptr;
    QGraphicsView* timelineView = nullptr;
    // A graphics item in timelineScene, not a widget; the timeline controller drives it, so it has
    // to outlive the timeline.
    TimelineSlider* timelineSlider = nullptr;
    // The ingest channel being followed, or null for other items. It is borrowed: the panel
    // connects to it and disconnects from it but never deletes it. While it is set, In and Out
    // come from the channel and from trimming, not from the timeline's plain In and Out signals.
    Channel::Configuration* configuration = nullptr;
    QPixmap icon43;
    QPixmap icon43Hover;
    QPixmap icon169;
    QPixmap icon169Hover;
    QPixmap iconNative;
    QPixmap iconNativeHover;
    // The sequence last given to setPlaybackSequence. It can stay set while something else is
    // shown, so onCurrentTimeChanged also asks the preview for its current kind before using it.
    Quarn::SequencePtr sequence;
    QList<ButtonActionConnector*> connectors;
    // Whether playback is to resume when the present slider drag ends; taken at the start of the
    // drag, before the player is stopped.
    bool wasPlaying = false;
    // True from the start to the end of a drag on the slider, so that positions set during the
    // drag can be told from single jumps.
    bool dragging = false;
    // Handles of the connections to the process-wide QuarnSignals object. They are kept because
    // these two links last only as long as a suitable item is shown and have to be cut one by one.
    QMetaObject::Connection selectionConnection;
    QMetaObject::Connection proximityConnection;

    void buildForm();
    void buildTimeDisplay(QVBoxLayout* playoutLayout);
    void buildPlayer(QVBoxLayout* playoutLayout, const QSizePolicy& framePolicy);
    void buildSoundRow();
    void buildTransport(QVBoxLayout* playoutLayout);
    void buildModeButtons(QHBoxLayout* transportLayout);
    void buildJogRow(QHBoxLayout* transportLayout);
    void buildTimeline();

    // A file or an image: no clip controls, no timeline.
    template <typename Show> void showStill(Show show)
    {
        // The old channel and signals are let go first, so that neither can write into the panel
        // while it changes over. The preview's clip is then emptied before show() hands it the new
        // item, and announce() comes last because the preview has its new interface only by then.
        dropConfiguration();
        dropSignals();
        preview->setPlaybackClip(Quarn::ClipPtr());
        show();
        timeline->setTrimInterface(nullptr);
        clearInOut();
        // The levels set in the sound panel are passed on again, so the mix the user chose carries
        // over to the new item.
        preview->setLevels(soundPanel->levels());
        playoutWidget->setAcceptDrops(true);
        timelineSlider->setMarksVisible(false);
        hideChannels();
        hideClipControls();
        announce();
    }

    // May be null, so callers that use the result test it. It is asked for anew each time because
    // another item in the preview can bring another interface.
    PreviewInterface* current() const { return preview->currentInterface(); }
    // Read at the database level, and true when nothing is stored there.
    bool logEntriesShown() const
    {
        return Settings::instance()->value(showLogEntriesKey, true, Settings::Level::Database).toBool();
    }

    // A default-constructed timecode stands for "no time" in the display. Setters that have real
    // times call this first and fill them in afterwards; the other way round would wipe them.
    void clearInOut()
    {
        timeDisplayWidget->setInTime(Media::Timecode());
        timeDisplayWidget->setOutTime(Media::Timecode());
    }
    // May be called at any time: disconnecting a handle that was never connected, or has been
    // disconnected already, does nothing.
    void dropSignals()
    {
        QObject::disconnect(selectionConnection);
        QObject::disconnect(proximityConnection);
    }
    // Disconnects before the pointer is forgotten, since afterwards there would be no way to reach
    // the channel, and its changes would still arrive here for an item no longer shown.
    void dropConfiguration()
    {
        if (configuration)
            configuration->disconnectValueChanged(this, nullptr);
        configuration = nullptr;
    }
    // Follows another channel, or none when next is null. The old one is dropped first, so at most
    // one channel reports to this panel.
    void adopt(Channel::Configuration* next)
    {
        dropConfiguration();
        configuration = next;
        if (configuration) {
            configuration->connectConfigurationChanged(this,
                                                       SLOT(onConfigurationChanged(Channel::Configuration::Field)));
            // A connection only tells of later changes, so the slot is called once by hand to show
            // the present state. For a capture this sets the mode and the In; for a file channel
            // CONTROL_STATE changes nothing, and setFileIngestConfiguration fills in the times
            // itself.
            onConfigurationChanged(Channel::Configuration::CONTROL_STATE);
        }
    }
    // Passes the preview's current interface to the parts that act on it and to listeners outside.
    // Call it after the preview has been given its item, otherwise they would all receive the
    // previous interface.
    void announce()
    {
        PreviewInterface* interface = current();
        transportControls->setPreviewInterface(interface);
        timeline->setPreviewInterface(interface);
        emit q->previewInterfaceChanged(interface);
    }
    // Null when no ingest is installed, when no channel is followed, or when the channel is not a
    // capture. A result other than null therefore also means that PlayoutIngest::installed() is
    // not null, which onIngestStateChanged relies on.
    Ingest::CaptureConfiguration* followedCapture() const
    {
        PlayoutIngest* ingest = PlayoutIngest::installed();
        return ingest && configuration ? ingest->asCapture(configuration) : nullptr;
    }
    // Needs an installed ingest, which both callers have checked. With playback true only the mode
    // changes and the In stays as it was; otherwise the In becomes the start of the running job,
    // or no time when there is no job.
    void showIngestTime(Ingest::CaptureConfiguration* capture, bool playback)
    {
        if (playback) {
            timeDisplayWidget->setMode(timePlaybackMode);
            return;
        }
        timeDisplayWidget->setMode(timeIngestMode);
        PlayoutIngest* ingest = PlayoutIngest::installed();
        timeDisplayWidget->setInTime(ingest->hasJob(capture) ? ingest->jobStartTimecode(capture) : Media::Timecode());
    }

public slots:
    // Keeps the mode and the times in step with the followed channel. A capture is refreshed on
    // both kinds of change, a file channel only when its trim changes, and any other channel just
    // loses its In.
    void onConfigurationChanged(Channel::Configuration::Field f)
    {
        if (f != Channel::Configuration::CONTROL_STATE && f != Channel::Configuration::TRIM)
            return;
        PlayoutIngest* ingest = PlayoutIngest::installed();
        if (!ingest || !configuration)
            return;
        if (Ingest::CaptureConfiguration* capture = ingest->asCapture(configuration)) {
            // A capture with deck control and no job gets the playback mode. Once a job exists the
            // second condition fails, so the display changes to the ingest mode and counts from
            // the job's start. Without deck control it is always the ingest mode.
            showIngestTime(capture, ingest->hasDeckControl(capture) && !ingest->hasJob(capture));
        } else if (Ingest::FileConfiguration* file = ingest->asFile(configuration)) {
            if (f == Channel::Configuration::TRIM) {
                const Media::TimecodePeriod period = ingest->source(file).trimPeriod;
                timeDisplayWidget->setInTime(period.start());
                timeDisplayWidget->setOutTime(period.end());
            }
        } else {
            timeDisplayWidget->setInTime(Media::Timecode());
        }
    }
    // Decides as onConfigurationChanged does, but takes recording from the state it is handed
    // instead of asking whether a job exists. A followed item that is no capture is left alone.
    void onIngestStateChanged(PreviewInterface::State newState)
    {
        Ingest::CaptureConfiguration* capture = followedCapture();
        if (!capture)
            return;
        showIngestTime(capture,
                       PlayoutIngest::installed()->hasDeckControl(capture) && newState != PreviewInterface::Recording);
    }
    // Stores the choice as well as applying it, because showClipControls reads the setting again
    // for each item it prepares.
    void onShowAudioToggled(bool b)
    {
        Settings::instance()->setValue(showAudioKey, b);
        soundPanel->setVisible(b);
    }
    void onScaleImageToggled(bool b)
    {
        Settings::instance()->setValue(scaleKey, b);
        playoutWidget->setScaleToFit(Settings::instance()->value(scaleKey).toBool());
    }
    void onCurrentTimeChanged(const Media::Timecode& time)
    {
        // isVisibleTo(q) asks whether the frame would show if the panel did, so the slider keeps
        // up even while the whole panel is hidden. It is false when the frame itself has been
        // hidden, as for images, files and captures.
        if (timelineFrame->isVisibleTo(q) && timelineSlider->isVisible())
            timelineSlider->setCurrentTimecode(time);
        // Outside the condition, because the time display is also used when the timeline is
        // hidden, for instance during a capture.
        timeDisplayWidget->setCurrentTimecode(time);
        // In a sequence the name under the picture is the entry's under the play head, however the head got
        // there (played, stepped, a jump back into an earlier entry); where no entry is, nothing is named.
        if (sequence && sequence->isValid() && preview && preview->currentKind() == Preview::Kind::Sequence) {
            const Quarn::SequenceEntry under = sequence->findTimeInSequence(time, nullptr);
            const QString name = under.hasValidClip() ? under.name() : QString();
            // Times arrive continually during playback, so the label is only touched when the name
            // really differs.
            if (clipDescrLabel->text() != name)
                clipDescrLabel->setText(name);
        }
    }
    void onAudioLevelsChanged(const Media::AudioLevels& levels) { soundPanel->setLevels(levels); }
    // Triggers the same action as the shortcut, so both take one path. The button's picture is not
    // changed here but in onAspectRatioChanged, when the setting changes; without such an action a
    // click does nothing.
    void onAspectButtonClicked()
    {
        if (QAction* action = ShortCuts::instance()->action(QStringLiteral("playback/toggle_aspect_ratio")))
            action->trigger();
    }
    // The setting goes to the slider's second flag: the timeline sets the first one itself for each clip,
    // sequence and entry it shows, which overrode an unticked setting. Marks are not added while it is
    // off, so ticking it again lists them anew.
    void onTimelineSettingsChanged()
    {
        const bool shown = logEntriesShown();
        const bool wasShown = timelineSlider->marksEnabled();
        timelineSlider->setMarksEnabled(shown);
        // Only the step from off to on needs a reload, since marks that arrived in the meantime
        // were not added.
        if (shown && !wasShown)
            timeline->reloadMarks();
    }
    // Brings the button in line with the setting. A stored value that cannot be converted leaves a
    // default-constructed ratio, which is compared like any other; whatever is neither 16:9 nor
    // 4:3 is shown as native.
    void onAspectRatioChanged()
    {
        const QVariant value = Settings::instance()->value(Playback::SettingsKeys::displayAspectRatio());
        Media::AspectRatio ratio;
        if (value.canConvert<Media::AspectRatio>())
            ratio = value.value<Media::AspectRatio>();
        // The picture says the ratio; the tool tip, and so the screen reader, says it too.
        if (ratio == Media::AspectRatio(Media::AspectRatio::Ratio16x9)) {
            aspectButton->setImage(icon169);
            aspectButton->setHoverImage(icon169Hover);
            aspectButton->setToolTip(tr("Aspect ratio: 16:9"));
        } else if (ratio == Media::AspectRatio(Media::AspectRatio::Ratio4x3)) {
            aspectButton->setImage(icon43);
            aspectButton->setHoverImage(icon43Hover);
            aspectButton->setToolTip(tr("Aspect ratio: 4:3"));
        } else {
            aspectButton->setImage(iconNative);
            aspectButton->setHoverImage(iconNativeHover);
            aspectButton->setToolTip(tr("Aspect ratio: native"));
        }
    }
    void onSequenceSelectionChanged(const QList<int>& selected)
    {
        if (!sequence || !sequence->isValid())
            return;
        // Only a single selected entry has a name to show; with none or several selected the label
        // is emptied.
        if (selected.size() != 1) {
            clipDescrLabel->clear();
            return;
        }
        // Entries are matched by key, not by position. If the key is not in the sequence, the loop
        // ends without a match and the label keeps its text.
        for (const Quarn::SequenceEntry& entry : sequence->entries()) {
            if (entry.key() == selected.first()) {
                clipDescrLabel->setText(entry.name());
                return;
            }
        }
    }
    // Only the negative id, meaning no marker, has an effect here: it empties the label. Other ids
    // leave the text as it is.
    void onMarkerInProximity(int markId)
    {
        if (markId < 0)
            clipDescrLabel->clear();
    }
    void showChannels() { ingestChannelFrame->show(); }
    void hideChannels() { ingestChannelFrame->hide(); }
    // Undoes hideClipControls. The sound panel is the exception to plain showing: it comes back
    // only if the user's setting wants it.
    void showClipControls()
    {
        timeDisplayWidget->show();
        timelineFrame->show();
        soundButton->show();
        transportControls->show();
        jog->show();
        soundPanel->setVisible(Settings::instance()->value(showAudioKey).toBool());
    }
    // Hides without touching the stored audio setting, so that showClipControls can restore the
    // user's choice for the next clip.
    void hideClipControls()
    {
        timeDisplayWidget->hide();
        timelineFrame->hide();
        soundButton->hide();
        transportControls->hide();
        jog->hide();
        soundPanel->hide();
    }
    // Handles a time typed into the display. It is refused only if the timeline is in use, its
    // period is valid, the frame rates agree and the time lies outside; for a clip from
    // 10:00:00:00 to 10:05:00:00, typing 11:00:00:00 brings the message and no seek. With another
    // frame rate the two cannot be compared here, so the time goes on to the player.
    void onCurrentTimecodeChanged(const Media::Timecode& tc)
    {
        // A time the item does not have would go nowhere: the user is told where it runs.
        const Media::TimecodePeriod period = timelineSlider->period();
        if (timelineFrame->isVisibleTo(q) && period.isValid() && tc.frameRate() == period.start().frameRate()
            && !period.contains(tc)) {
            const QString item
                = preview && preview->currentKind() == Preview::Kind::Sequence ? tr("the sequence") : tr("the clip");
            timeDisplayWidget->refuseEntry(tr("%1 is outside %2: it runs from %3 to %4.")
                                               .arg(tc.toString(Media::Timecode::FormatDisplay), item,
                                                    period.start().toString(Media::Timecode::FormatDisplay),
                                                    period.end().toString(Media::Timecode::FormatDisplay)));
            return;
        }
        if (PreviewInterface* interface = current())
            interface->seek(tc);
    }
    // Stops before seeking, so the player does not run on from the chosen position. A jump outside
    // a drag also clears wasPlaying, so playback stays stopped.
    void onTimelineSetCurrentTimecode(const Media::Timecode& tc)
    {
        if (PreviewInterface* interface = current()) {
            interface->stop();
            interface->seek(tc);
        }
        // The positions a drag passes through must not forget that playback is to resume at its end.
        if (!dragging)
            wasPlaying = false;
    }
    // Brackets a drag on the slider. If the player is running when it starts, wasPlaying becomes
    // true and the player stops; the positions in between only seek, and the end of the drag plays
    // again. If it was paused, wasPlaying is false and it stays paused.
    void onTimelineInteraction(bool b)
    {
        // Recorded even when there is no interface, so the flag cannot stay set after a drag whose
        // item has gone away.
        dragging = b;
        PreviewInterface* interface = current();
        if (!interface)
            return;
        if (b) {
            wasPlaying = interface->isPlaying();
            if (wasPlaying)
                interface->stop();
        } else if (wasPlaying) {
            interface->play();
        }
    }
    // Ignored while a channel is followed, because the In shown then belongs to the channel: the
    // start of its job or of its trim. The Out slot below keeps the same rule.
    void onTimelineSetInTime(const Media::Timecode& in)
    {
        if (!configuration)
            timeDisplayWidget->setInTime(in);
    }
    void onTimelineSetOutTime(const Media::Timecode& out)
    {
        if (!configuration)
            timeDisplayWidget->setOutTime(out);
    }
    // Unlike plain In and Out, trim times are shown with a followed channel too, since trimming is
    // how the user sets them in file ingest.
    void onTimelineSetTrimInTime(const Media::Timecode& in) { timeDisplayWidget->setInTime(in); }
    void onTimelineSetTrimOutTime(const Media::Timecode& out) { timeDisplayWidget->setOutTime(out); }
    void onTimelineSetCurrentTime(const Media::Timecode&) {}
};

// Creates the rows from top to bottom: channels, time display, player, transport. Only widgets and
// layouts are made here; the timeline, the preview and the connections follow in the constructor
// and need these pointers to be set.
void MediaPlayout::MediaPlayoutPrivate::buildForm()
{
    q->setObjectName(QStringLiteral("Playout"));
    q->resize(853, 725);
    q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The frames may come down to their rows' minimums across: at MinimumExpanding the time display's
    // preferred width, its arrows at full size, was the player's least, and the window outgrew a
    // 1280-pixel screen in file ingest.
    QSizePolicy framePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    // The same policy is handed on to the player frame, which so takes the spare height, while the
    // rows above and below it get no vertical stretch here.
    framePolicy.setVerticalStretch(1);

    auto* outerLayout = new QVBoxLayout(q);
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    playoutFrame = new QFrame(q);
    playoutFrame->setObjectName(QStringLiteral("playoutFrame"));
    playoutFrame->setFrameShape(QFrame::StyledPanel);
    playoutFrame->setFrameShadow(QFrame::Raised);
    playoutFrame->setSizePolicy(framePolicy);
    playoutFrame->setProperty("quarn-frame", QStringLiteral("raised"));
    outerLayout->addWidget(playoutFrame);
    auto* playoutLayout = new QVBoxLayout(playoutFrame);
    playoutLayout->setSpacing(0);
    playoutLayout->setContentsMargins(0, 0, 0, 0);

    ingestChannelFrame = new Ingest::Channels(playoutFrame);
    ingestChannelFrame->setObjectName(QStringLiteral("ingestChannelFrame"));
    playoutLayout->addWidget(ingestChannelFrame);
    buildTimeDisplay(playoutLayout);
    buildPlayer(playoutLayout, framePolicy);
    buildTransport(playoutLayout);
}

void MediaPlayout::MediaPlayoutPrivate::buildTimeDisplay(QVBoxLayout* playoutLayout)
{
    timeFrame = new QFrame(playoutFrame);
    timeFrame->setObjectName(QStringLiteral("timeFrame"));
    timeFrame->setFrameShape(QFrame::NoFrame);
    timeFrame->setMinimumSize(16, 32);
    auto* timeLayout = new QVBoxLayout(timeFrame);
    timeLayout->setSpacing(0);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeDisplayWidget = new TimeDisplayWidget(timeFrame, timePlaybackMode);
    timeDisplayWidget->setObjectName(QStringLiteral("timeDisplayWidget"));
    timeLayout->addWidget(timeDisplayWidget);
    playoutLayout->addWidget(timeFrame);
}

void MediaPlayout::MediaPlayoutPrivate::buildPlayer(QVBoxLayout* playoutLayout, const QSizePolicy& framePolicy)
{
    playerFrame = new QFrame(playoutFrame);
    playerFrame->setObjectName(QStringLiteral("playerFrame"));
    playerFrame->setFrameShape(QFrame::StyledPanel);
    playerFrame->setFrameShadow(QFrame::Plain);
    playerFrame->setSizePolicy(framePolicy);
    playerFrameLayout = new QVBoxLayout(playerFrame);
    playerFrameLayout->setSpacing(0);
    // The bottom margin is the one the style gives and is read back so that only the other three
    // sides are replaced; buildTransport does the same with its left margin.
    const int bottom = playerFrameLayout->contentsMargins().bottom();
    playerFrameLayout->setContentsMargins(8, 7, 8, bottom);
    playerLayout = new QGridLayout;
    playerLayout->setSpacing(0);
    playerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    playoutWidget = new MediaPlayerWidget(playerFrame);
    playoutWidget->setObjectName(QStringLiteral("playoutWidget"));
    QSizePolicy picturePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    picturePolicy.setHorizontalStretch(1);
    picturePolicy.setVerticalStretch(10);
    playoutWidget->setSizePolicy(picturePolicy);
    playoutWidget->setMinimumSize(100, 120);
    playerLayout->addWidget(playoutWidget, 0, 1);
    playerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    clipDescrLabel = new QLabel(playerFrame);
    clipDescrLabel->setObjectName(QStringLiteral("clipDescrLabel"));
    clipDescrLabel->setAlignment(Qt::AlignCenter);
    // Ignored across, so a long clip name cannot widen the panel; it gets the width the picture's
    // column has.
    clipDescrLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    playerLayout->addWidget(clipDescrLabel, 1, 1);
    playerFrameLayout->addLayout(playerLayout);
    // Has to come after playerFrameLayout is set and before the timeline frame is added, because
    // the sound row appends itself to that layout and belongs between picture and timeline.
    buildSoundRow();
    playerFrameLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    timelineFrame = new QFrame(playerFrame);
    timelineFrame->setObjectName(QStringLiteral("timelineFrame"));
    timelineFrame->setFrameShape(QFrame::StyledPanel);
    timelineFrame->setFrameShadow(QFrame::Raised);
    timelineFrame->setFixedHeight(55);
    playerFrameLayout->addWidget(timelineFrame);
    playoutLayout->addWidget(playerFrame);
}

// The audio levels with, at their right, the buttons that scale the picture and show the levels.
void MediaPlayout::MediaPlayoutPrivate::buildSoundRow()
{
    auto* soundRowLayout = new QHBoxLayout;
    soundRowLayout->setSpacing(0);
    soundRowLayout->setSizeConstraint(QLayout::SetFixedSize);
    soundRowLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    soundPanel = new SoundPanel(playerFrame);
    soundPanel->setObjectName(QStringLiteral("soundWidgetContainer"));
    soundRowLayout->addWidget(soundPanel);
    auto* soundButtonsColumn = new QVBoxLayout;
    soundButtonsColumn->setSpacing(0);
    soundButtonsColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    soundButtonsColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* soundButtonsLayout = new QHBoxLayout;
    soundButtonsLayout->setSpacing(0);
    soundButtonsLayout->addItem(new QSpacerItem(40, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    scalingButton
        = makePlayoutButton(playerFrame, "scalingButton", tr("Scale Image"), QStringLiteral(":/icons/scale-image"),
                            QString(), QStringLiteral(":/icons/scale-image-on"), true);
    // Replaces the name makePlayoutButton took from the tool tip, so a screen reader hears what
    // the button does.
    scalingButton->setAccessibleName(tr("Scale image to fit"));
    soundButton
        = makePlayoutButton(playerFrame, "soundButton", tr("Audio Levels"), QStringLiteral(":/icons/audio-levels"),
                            QString(), QStringLiteral(":/icons/audio-levels-on"), true);
    soundButton->setAccessibleName(tr("Show audio levels"));
    soundButtonsLayout->addWidget(scalingButton);
    soundButtonsLayout->addWidget(soundButton);
    soundButtonsColumn->addLayout(soundButtonsLayout);
    soundRowLayout->addLayout(soundButtonsColumn);
    playerFrameLayout->addLayout(soundRowLayout);
}

void MediaPlayout::MediaPlayoutPrivate::buildTransport(QVBoxLayout* playoutLayout)
{
    transportFrame = new QFrame(playoutFrame);
    transportFrame->setObjectName(QStringLiteral("transportFrame"));
    transportFrame->setFrameShape(QFrame::NoFrame);
    transportFrame->setMinimumHeight(50);
    auto* transportLayout = new QHBoxLayout(transportFrame);
    transportLayout->setSpacing(0);
    const int left = transportLayout->contentsMargins().left();
    transportLayout->setContentsMargins(left, 0, 0, 0);
    buildModeButtons(transportLayout);
    transportControls = new TransportControls(transportFrame);
    transportControls->setObjectName(QStringLiteral("transportControls"));
    transportLayout->addWidget(transportControls);
    buildJogRow(transportLayout);
    playoutLayout->addWidget(transportFrame);
}

// The buttons that switch the window between browsing, ingest and file ingest, and open the settings.
void MediaPlayout::MediaPlayoutPrivate::buildModeButtons(QHBoxLayout* transportLayout)
{
    auto* settingsOuterLayout = new QHBoxLayout;
    settingsOuterLayout->setSpacing(0);
    settingsOuterLayout->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* modeButtonsLayout = new QHBoxLayout;
    modeButtonsLayout->setSpacing(0);
    modeButtonsLayout->addItem(new QSpacerItem(13, 29, QSizePolicy::Fixed, QSizePolicy::Minimum));
    browserMode
        = makePlayoutButton(transportFrame, "browserMode", tr("Dozorod"), QStringLiteral(":/buttons/browser_off"),
                            QStringLiteral(":/buttons/browser_hover"), QStringLiteral(":/buttons/browser_on"), true);
    ingestMode
        = makePlayoutButton(transportFrame, "ingestMode", tr("Ingest"), QStringLiteral(":/buttons/ingest_off"),
                            QStringLiteral(":/buttons/ingest_hover"), QStringLiteral(":/buttons/ingest_on"), true);
    deviceMode
        = makePlayoutButton(transportFrame, "deviceMode", tr("File Ingest"), QStringLiteral(":/buttons/devices_off"),
                            QStringLiteral(":/buttons/devices_hover"), QStringLiteral(":/buttons/devices_on"), true);
    settings = makePlayoutButton(transportFrame, "settings", tr("Settings"), QStringLiteral(":/buttons/shortcuts_off"),
                                 QStringLiteral(":/buttons/shortcuts_hover"), QStringLiteral(":/buttons/shortcuts_on"),
                                 false);
    for (ImageButton* button : {browserMode, ingestMode, deviceMode, settings})
        modeButtonsLayout->addWidget(button);
    modeButtonsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    settingsOuterLayout->addLayout(modeButtonsLayout);
    transportLayout->addLayout(settingsOuterLayout);
}

// The shuttle and, beside it, the aspect ratio's button.
void MediaPlayout::MediaPlayoutPrivate::buildJogRow(QHBoxLayout* transportLayout)
{
    auto* jogOuterLayout = new QHBoxLayout;
    jogOuterLayout->setSpacing(0);
    jogOuterLayout->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* jogLayout = new QHBoxLayout;
    jogLayout->setSpacing(0);
    jogLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    jog = new JogSlider(transportFrame);
    jog->setObjectName(QStringLiteral("jog"));
    jog->setAccessibleName(tr("Shuttle"));
    jog->setToolTip(tr("Drag to play forward or back; the further, the faster"));
    jog->setOrientation(Qt::Horizontal);
    // Symmetrical around 0, the middle position, so both directions have the same reach.
    jog->setRange(-100, 100);
    // Short enough that the player fits between both docks in a window 1024 pixels wide.
    jog->setMinimumSize(60, 30);
    jog->setMaximumWidth(200);
    QSizePolicy jogPolicy = jog->sizePolicy();
    jogPolicy.setHorizontalStretch(2);
    jog->setSizePolicy(jogPolicy);
    jogLayout->addWidget(jog);
    jogLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    aspectButton = new ImageButton(transportFrame);
    aspectButton->setObjectName(QStringLiteral("aspectButton"));
    // The name is the text of the action the button triggers; the tool tip is left to
    // onAspectRatioChanged, which puts the present ratio there.
    if (QAction* action = ShortCuts::instance()->action(QStringLiteral("playback/toggle_aspect_ratio")))
        aspectButton->setAccessibleName(action->text());
    aspectButton->setIconSize(QSize(16, 16));
    jogLayout->addWidget(aspectButton);
    jogLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    jogOuterLayout->addLayout(jogLayout);
    transportLayout->addLayout(jogOuterLayout);
}

// Fills the frame left empty by buildPlayer with a graphics view, and puts the slider and its
// controller into it. It must run after buildForm, which creates that frame.
void MediaPlayout::MediaPlayoutPrivate::buildTimeline()
{
    timelineScene = new QGraphicsScene(this);
    timelineScene->setBackgroundBrush(Qt::black);
    auto* layout = new QHBoxLayout(timelineFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    timelineView = new QGraphicsView(timelineScene, timelineFrame);
    timelineView->setFrameShape(QFrame::NoFrame);
    timelineView->setAccessibleName(tr("Timeline"));
    // The view is a plain strip without scroll bars; together with the ignored size policy below
    // it takes whatever room the fixed-height frame gives and asks for none itself.
    timelineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timelineView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timelineView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    timelineView->setSizePolicy(policy);
    layout->addWidget(timelineView);
    timelineSlider = new TimelineSlider(timelineScene);
    timelineScene->addItem(timelineSlider);
    timeline = new Timeline(timelineSlider, this);
    // The marks, keys and drags of the timeline become the undoable log and marker edits.
    timeline->setEditCommands(QuarnTimelineEditCommands::instance());
}

MediaPlayout::MediaPlayout(QWidget* parent)
    : QWidget(parent)
    , d(new MediaPlayoutPrivate(this))
{
    // Comes before buildForm, because the buttons load their pictures from resource paths while
    // they are created, and an unregistered path would give a null pixmap.
    initShellPanelResources();
    Settings* settings = Settings::instance();
    // Once per process: the settings warn about a second registration.
    static const bool registered = [settings] {
        settings->registerDefault(showAudioKey, true);
        settings->registerDefault(scaleKey, false);
        return true;
    }();
    Q_UNUSED(registered)
    d->buildForm();
    // The jog is only a slider until this point; the transport controls make it the shuttle, so
    // both have to exist already.
    d->transportControls->setShuttleWidget(d->jog);
    // setStretchFactor finds a layout only among those already added, so this has to follow
    // buildForm.
    d->playerFrameLayout->setStretchFactor(d->playerLayout, 10);

    d->buildTimeline();
    d->preview = new Preview(d->playoutWidget, d);

    const QString storedLevels = settings->value(audioLevelsKey).toString();
    const Media::AudioLevels levels = parseAudioLevels(storedLevels);
    qCDebug(Browser::lcShellPanels) << "levels:" << levels.levels() << "source setting:" << storedLevels;
    if (levels.count() > 0)
        d->preview->setLevels(levels);
    d->preview->setLevels(Media::AudioLevels(8, 1.0));

    connect(d->preview, &Preview::currentTimeChanged, d, &MediaPlayoutPrivate::onCurrentTimeChanged);
    connect(d->preview, &Preview::audioLevelsChanged, d, &MediaPlayoutPrivate::onAudioLevelsChanged);
    // Reports later changes only; the value in force now is applied by the direct call to the slot
    // below.
    settings->connectToChange(Playback::SettingsKeys::displayAspectRatio(), d, SLOT(onAspectRatioChanged()));

    // Loaded once and kept, so that a change of ratio only swaps pictures. All six have to be
    // loaded before onAspectRatioChanged is called for the first time.
    d->icon43 = QPixmap(QStringLiteral(":/aspectratios/icon_43"));
    d->icon43Hover = QPixmap(QStringLiteral(":/aspectratios/icon_43_hover"));
    d->icon169 = QPixmap(QStringLiteral(":/aspectratios/icon_169"));
    d->icon169Hover = QPixmap(QStringLiteral(":/aspectratios/icon_169_hover"));
    d->iconNative = QPixmap(QStringLiteral(":/aspectratios/icon_native"));
    d->iconNativeHover = QPixmap(QStringLiteral(":/aspectratios/icon_native_hover"));
    connect(d->aspectButton, &QAbstractButton::clicked, d, &MediaPlayoutPrivate::onAspectButtonClicked);
    d->onAspectRatioChanged();

    settings->connectToChange(showLogEntriesKey, d, SLOT(onTimelineSettingsChanged()));
    settings->connectToChange(showMarkersKey, d, SLOT(onTimelineSettingsChanged()));
    // Sets the starting state, since the connections above only tell of later changes.
    d->timelineSlider->setMarksEnabled(d->logEntriesShown());

    d->soundPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d->soundPanel->setFixedSize(d->soundPanel->sizeHint());
    d->soundPanel->show();
    const bool showAudio = settings->value(showAudioKey).toBool();
    // The stored states are put on the buttons before their toggled signals are connected, so
    // starting up does not write the settings back. For the same reason the panel's visibility and
    // the scaling are set by hand here.
    d->soundButton->setChecked(showAudio);
    d->soundPanel->setVisible(showAudio);
    const bool scale = settings->value(scaleKey).toBool();
    d->scalingButton->setChecked(scale);
    d->playoutWidget->setScaleToFit(scale);

    const std::pair<ImageButton*, const char*> tied[] = {{d->browserMode, "rizive/switch_to_preview_mode"},
                                                         {d->deviceMode, "rizive/switch_to_device_mode"},
                                                         {d->ingestMode, "rizive/switch_to_ingest_mode"},
                                                         {d->settings, "settings"}};
    // Ties each button to the application action of the same purpose. When no action has that id,
    // the button gets no connector and stays without effect; the connectors belong to d.
    for (const auto& [button, id] : tied)
        if (QAction* action = ShortCuts::instance()->action(QLatin1String(id)))
            d->connectors.append(new ButtonActionConnector(action, button, d));

    // Drops and drags on the picture are passed on as the panel's own signals, so whoever owns the
    // panel decides what to load.
    connect(d->playoutWidget, &MediaPlayerWidget::fileDropped, this, &MediaPlayout::fileDropped);
    connect(d->playoutWidget, &MediaPlayerWidget::clipDropped, this, &MediaPlayout::clipDropped);
    connect(d->playoutWidget, &MediaPlayerWidget::sequenceDropped, this, &MediaPlayout::sequenceDropped);
    connect(d->playoutWidget, &MediaPlayerWidget::logEntryDropped, this, &MediaPlayout::logEntryDropped);
    connect(d->playoutWidget, &MediaPlayerWidget::markerDropped, this, &MediaPlayout::markerDropped);
    connect(d->playoutWidget, &MediaPlayerWidget::dragStarted, this, &MediaPlayout::dragStarted);
    // The slider's own signals drive the player. The timeline's currentChanged goes to an empty
    // slot instead, so the position is not sought a second time.
    connect(d->timelineSlider, &AbstractTimelineInterface::currentChanged, d,
            &MediaPlayoutPrivate::onTimelineSetCurrentTimecode);
    connect(d->timelineSlider, &AbstractTimelineInterface::userInteractionInProgress, d,
            &MediaPlayoutPrivate::onTimelineInteraction);
    connect(d->timeline, &Timeline::inChanged, d, &MediaPlayoutPrivate::onTimelineSetInTime);
    connect(d->timeline, &Timeline::outChanged, d, &MediaPlayoutPrivate::onTimelineSetOutTime);
    connect(d->timeline, &Timeline::currentChanged, d, &MediaPlayoutPrivate::onTimelineSetCurrentTime);
    connect(d->timeline, &Timeline::trimInChanged, d, &MediaPlayoutPrivate::onTimelineSetTrimInTime);
    connect(d->timeline, &Timeline::trimOutChanged, d, &MediaPlayoutPrivate::onTimelineSetTrimOutTime);
    // Levels travel both ways: changes in the sound panel go straight to the preview, and the
    // preview's audioLevelsChanged returns through onAudioLevelsChanged.
    connect(d->soundPanel, &SoundPanel::levelsChanged, d->preview, &Preview::setLevels);
    connect(d->soundButton, &QAbstractButton::toggled, d, &MediaPlayoutPrivate::onShowAudioToggled);
    connect(d->scalingButton, &QAbstractButton::toggled, d, &MediaPlayoutPrivate::onScaleImageToggled);
    connect(d->timeDisplayWidget, &TimeDisplayWidget::currentTimecodeEdited, d,
            &MediaPlayoutPrivate::onCurrentTimecodeChanged);
    // The transport controls say whether seeking is possible, and the current time can be typed in
    // only then.
    connect(d->transportControls, &TransportControls::seekEnabled, d->timeDisplayWidget,
            &TimeDisplayWidget::setCurrentTimecodeEditorEnabled);
    // A time entered with Return hands the keys back to the player.
    connect(d->timeDisplayWidget, &TimeDisplayWidget::entryEnded, d->playoutWidget,
            [this] { d->playoutWidget->setFocus(Qt::OtherFocusReason); });
}

// Takes the parts down by hand, since the order in which Qt would delete the children does not
// follow who uses whom.
MediaPlayout::~MediaPlayout()
{
    // Done first, while d still exists whole, so the channel no longer calls into a panel being
    // taken apart.
    d->dropConfiguration();
    // The clock must let go of the source before the preview deletes it; the controllers go before
    // the widgets they drive.
    d->preview->clearPreview();
    delete d->preview;
    // Slots such as onCurrentTimeChanged can still be reached while the remaining parts go, and
    // they test this pointer.
    d->preview = nullptr;
    delete d->timeline;
    d->timeline = nullptr;
    // Follows the timeline, which drives it. Deleting a graphics item removes it from its scene,
    // so the scene does not delete it again later.
    delete d->timelineSlider;
    d->timelineSlider = nullptr;
}

Ingest::Channels* MediaPlayout::channels() const
{
    return d->ingestChannelFrame;
}

// Changes with the item shown; callers should take a new one on previewInterfaceChanged instead of
// keeping it.
PreviewInterface* MediaPlayout::previewInterface() const
{
    return d->current();
}

SoundPanel* MediaPlayout::soundPanel() const
{
    return d->soundPanel;
}

Timeline* MediaPlayout::timeline() const
{
    return d->timeline;
}

// With the timeline hidden, as for a capture, the time display holds the only In there is.
// isHidden() is true only if the frame was hidden explicitly, so a panel that is merely not on
// screen still answers from the timeline. outPoint decides alike.
Media::Timecode MediaPlayout::inPoint() const
{
    return d->timelineFrame->isHidden() ? d->timeDisplayWidget->inTime() : d->timeline->trimInPoint();
}

Media::Timecode MediaPlayout::outPoint() const
{
    return d->timelineFrame->isHidden() ? d->timeDisplayWidget->outTime() : d->timeline->trimOutPoint();
}

// Empties the panel but does not hide any controls. The interface is passed on after clearPreview,
// so that the controls and listeners let go of the old item's interface.
void MediaPlayout::clear()
{
    d->dropConfiguration();
    d->preview->clearPreview();
    d->timeline->setTrimInterface(nullptr);
    d->clearInOut();
    // Zeroes the meters for eight channels; the setters that load an item do not do this.
    d->soundPanel->setLevels(Media::AudioLevels(8, 0.0));
    d->clipDescrLabel->clear();
    d->transportControls->setPreviewInterface(d->current());
    d->timeline->setPreviewInterface(d->current());
    d->dropSignals();
    emit previewInterfaceChanged(d->current());
}

void MediaPlayout::setPlaybackClip(Quarn::ClipPtr clip)
{
    setPlaybackClipAt(clip, Media::Timecode());
}

// Shows a clip at the given time; setPlaybackClip passes an empty timecode for no particular
// position.
void MediaPlayout::setPlaybackClipAt(Quarn::ClipPtr clip, const Media::Timecode& at)
{
    d->dropConfiguration();
    d->preview->setPlaybackClipAt(clip, at);
    d->timeline->setTrimInterface(nullptr);
    // Cut before the new connection is made. Without it, each clip would add another link to the
    // marker signal, and one left from a sequence would still react to selections.
    d->dropSignals();
    d->proximityConnection = connect(QuarnSignals::instance(), &QuarnSignals::signalMarkerInProximity, d,
                                     &MediaPlayoutPrivate::onMarkerInProximity);
    d->clipDescrLabel->clear();
    d->clearInOut();
    d->preview->setLevels(d->soundPanel->levels());
    d->playoutWidget->setAcceptDrops(true);
    d->timeDisplayWidget->setMode(timePlaybackMode);
    d->timelineSlider->setMarksVisible(true);
    // Set again from the setting for each clip, so the marks follow the user's choice whatever was
    // shown before.
    d->timelineSlider->setMarksEnabled(d->logEntriesShown());
    d->hideChannels();
    d->showClipControls();
    d->announce();
}

// A null sequence is accepted: the preview receives it, no selection signal is connected, and In
// and Out stay empty.
void MediaPlayout::setPlaybackSequence(Quarn::SequencePtr sequence)
{
    d->dropConfiguration();
    d->dropSignals();
    d->preview->setPlaybackSequence(sequence);
    d->sequence = sequence;
    d->timeline->setTrimInterface(nullptr);
    if (sequence) {
        d->selectionConnection = connect(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged, d,
                                         &MediaPlayoutPrivate::onSequenceSelectionChanged);
        d->clipDescrLabel->clear();
        d->clipDescrLabel->show();
    }
    // Has to stand before the sequence's start and end are filled in, as it would wipe them
    // otherwise.
    d->clearInOut();
    if (sequence) {
        d->timeDisplayWidget->setInTime(sequence->startTimecode());
        d->timeDisplayWidget->setOutTime(sequence->endTimecode());
    }
    // Sequences and file ingest start with eight channels at full level, whereas a clip takes over
    // the levels set in the sound panel.
    d->preview->setLevels(Media::AudioLevels(8, 1.0));
    d->playoutWidget->setAcceptDrops(true);
    d->timeDisplayWidget->setMode(timePlaybackMode);
    d->hideChannels();
    d->showClipControls();
    d->announce();
}

// Shows the file or sequence behind a file channel with its trim. Without a configuration or an
// installed ingest the source stays default-constructed, the times stay empty and trimming is
// switched off.
void MediaPlayout::setFileIngestConfiguration(Ingest::FileConfiguration* configuration)
{
    d->dropSignals();
    d->clipDescrLabel->clear();
    d->clipDescrLabel->show();
    PlayoutIngest* ingest = PlayoutIngest::installed();
    d->adopt(ingest ? ingest->channelOf(configuration) : nullptr);
    PlayoutIngest::FileSource source;
    if (configuration && ingest)
        source = ingest->source(configuration);
    if (source.isDeviceFile)
        d->preview->setDeviceFile(source.clip);
    else if (source.isSequence)
        d->preview->setPlaybackSequence(source.sequence);
    else
        d->preview->setDeviceFile(Quarn::ClipPtr());
    d->clearInOut();
    d->preview->setLevels(Media::AudioLevels(8, 1.0));
    d->playoutWidget->setAcceptDrops(true);
    d->timeDisplayWidget->setMode(timePlaybackMode);
    // In file ingest the timeline is for trimming: its marks are hidden, while the trim marks are
    // shown.
    d->timelineSlider->setMarksVisible(false);
    d->timelineSlider->setTrimMarksVisible(true);
    d->showChannels();
    d->showClipControls();
    if (configuration && ingest) {
        // The trim goes to the display and the slider alike, after clearInOut; later changes reach
        // the display through the configuration's TRIM change and the timeline's trim signals.
        d->timeDisplayWidget->setInTime(source.trimPeriod.start());
        d->timeDisplayWidget->setOutTime(source.trimPeriod.end());
        d->timeline->setTrimInterface(ingest->trimInterface(configuration));
        d->timelineSlider->setTrimInOut(source.trimPeriod.start(), source.trimPeriod.end());
    } else {
        d->timeline->setTrimInterface(nullptr);
    }
    d->announce();
}

// Shows the live picture of a capture channel. Drops are refused here, unlike in the other
// setters, so nothing can be dropped on the picture in place of the capture.
void MediaPlayout::setIngestConfiguration(Ingest::CaptureConfiguration* configuration)
{
    PlayoutIngest* ingest = PlayoutIngest::installed();
    d->preview->setIngestConfiguration(configuration);
    d->timeline->setTrimInterface(nullptr);
    d->clearInOut();
    d->playoutWidget->setAcceptDrops(false);
    d->timeDisplayWidget->setMode(timeIngestMode);
    // Followed once the times are cleared: a channel that kept recording while the user was elsewhere
    // shows its take's In (and so its Duration) at once, not at its next change.
    d->adopt(ingest ? ingest->channelOf(configuration) : nullptr);
    d->showChannels();
    d->showClipControls();
    // Must follow showClipControls, which shows the timeline frame along with the rest. Hiding it
    // also makes inPoint and outPoint read the time display.
    d->timelineFrame->hide();
    d->announce();
}

void MediaPlayout::setPreviewImage(Quarn::ImagePtr image)
{
    // The image is captured by reference, which holds because showStill calls the function before
    // it returns and does not keep it.
    d->showStill([this, &image] { d->preview->setPreviewImage(image); });
}

void MediaPlayout::setPreviewFile(Quarn::FilePtr file)
{
    d->showStill([this, &file] { d->preview->setPreviewFile(file); });
}

void MediaPlayout::switchPlayer()
{
    d->playoutWidget->toggleDisplay();
}

#include "MediaPlayout.moc"
