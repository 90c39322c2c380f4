/*
 * Chooses the source that the player widget is driven by and keeps one reusable source object per
 * kind, made on first use. The public setters share one path: detach the player, switch the kind
 * (which empties the other sources), give the new source its input, then attach it. Clips take a
 * longer way, because a proxy opens after the call has returned: the state of that opening is kept
 * aside, and its result either starts playback, falls back to the local file or ends in a message
 * box. Time and level changes reach the preview's signals along two ways, from frame events caught
 * on the player widget and straight from the audio preview.
 */
#include "playback/Preview.h"

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/mount/MountUtils.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "core/settings/Settings.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "media/format/AspectRatio.h"
#include "media/picture/Picture.h"
#include "playback/AudioPreview.h"
#include "playback/HttpFileStreamer.h"
#include "playback/IngestPreviews.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"
#include "playback/PlayerEvents.h"
#include "playback/sequence/SequencePlayer.h"
#include "records/clip/ClipData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

using Playback::lcPreview;
using Kind = Preview::Kind;

namespace {

// Registered by name during static initialisation, so that the type can travel in queued signals
// and calls. The constructor of Preview mentions the variable to keep it in use.
const int previewDescriptionType = qRegisterMetaType<PreviewDescription>("PreviewDescription");

// A reader's reason, a lower-case sentence meant to follow other words, shown as a sentence of its own.
QString standaloneReason(const QString& reason)
{
    // An empty reason stays empty instead of becoming a lone full stop, and showMessage then
    // leaves the informative text out.
    if (reason.isEmpty())
        return reason;
    // For example "no video track" becomes "No video track."
    return reason.left(1).toUpper() + reason.mid(1) + QLatin1Char('.');
}

// The name the user knows the clip by.
QString clipNameOf(const Quarn::ClipPtr& clip)
{
    // Without a display name the file name is used minus its folder and last suffix:
    // "day1/A001.take2.mxf" gives "A001.take2".
    return clip->displayName().isEmpty() ? QFileInfo(clip->fileName()).completeBaseName() : clip->displayName();
}

} // namespace

// Holds the sources, the current kind and the opening in flight. As a QObject child of the preview
// it is deleted with it, and the sources, which are its own children, go with it.
class Preview::PreviewPrivate : public QObject
{
public:
    PreviewPrivate(Preview* owner, MediaPlayerWidget* player)
        : QObject(owner)
        , owner(owner)
        , player(player)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is compared before the cast because other events of the widget pass through
        // here too.
        if (event->type() == Playback::eventType(Playback::EventType::ShowFrame)) {
            const auto* shown = static_cast<ShowFrameEvent*>(event);
            emit owner->currentTimeChanged(shown->time());
            emit owner->audioLevelsChanged(shown->levels());
            // True ends the event here, so the widget's own handlers do not see it; what the panel
            // needs has gone out as the two signals.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    // The source object that the player widget drives in the current kind; null for kinds 0, 6, 8, 9.
    ControlInterface* currentSource() const;
    ControlInterface* sourceOf(Kind kind) const;
    void makeSource(Kind kind);
    // Empties the sources of the other kinds but keeps the objects for reuse.
    void releaseSources(Kind except);
    void switchTo(Kind kind);
    void attach() { player->setControlInterface(currentSource()); }
    void clearLocalPlayer()
    {
        if (localPlayer)
            localPlayer->setClip(Quarn::ClipPtr(), QString(), QStringList());
    }
    void clearProxyStreamer()
    {
        if (proxyStreamer)
            proxyStreamer->setClip(Quarn::ClipPtr());
    }
    AudioPreview* ensureAudioPreview();
    bool ctrlHeld() const
    {
        // Without a replacement source the window system is asked for the keys held right now,
        // which can differ from the state at the last event Qt handled.
        const Qt::KeyboardModifiers modifiers
            = modifiersSource ? modifiersSource() : QGuiApplication::queryKeyboardModifiers();
        return modifiers.testFlag(Qt::ControlModifier);
    }

    // How far a clip's opening got while its proxy is asked for off the window's thread.
    struct Opening
    {
        Quarn::ClipPtr clip;
        // Read once when the opening starts. A fallback that runs later uses this value, even if
        // the key has been released in the meantime.
        bool ctrl = false;
        // Decides the order of the two attempts and also stops them from going round in circles:
        // playLocal turns to the proxy when this is false, onProxyOpened turns to the local file
        // when it is true.
        bool proxyFirst = true;
        bool localExists = false;
        bool localFailed = false;
        // Filled by playLocal and kept through a later proxy attempt, so that tellFailure can
        // still quote it.
        QString localReason;
        QString path;
    };

    void playClip(const Quarn::ClipPtr& clip);
    // The local file, then (proxy not first) the proxy, then the reason nothing opened.
    void playLocal(Opening opening, bool proxyFailed);
    void tellFailure(const Opening& opening, bool proxyFailed);
    // Starts opening the clip's proxy; onProxyOpened goes on from there.
    void openProxy(const Opening& opening);
    // Whether the last opening of the clip's proxy met a files server that did not answer.
    bool proxyUnanswered(const Quarn::ClipPtr& clip) const;
    void onProxyOpened(bool opened);
    // Shown over the player, never taking the keyboard; an empty text hides it.
    void showNotice(const QString& text);
    bool tryLocal(const Quarn::ClipPtr& clip, const QString& path, const QStringList& audioPaths);
    void showMessage(const QString& text, const QString& informative);
    void tellMissingTracks(const Quarn::ClipPtr& clip, const FilePlayer& source);
    void setClipLike(const Quarn::ClipPtr& clip, bool deviceFile, const Media::Timecode& at = Media::Timecode());
    // The opened clip's source to the time it is to open at, else to its start.
    void toOpeningTime(PreviewInterface* source) const
    {
        if (openingAt.isValid())
            source->seek(openingAt);
        else
            source->toStart();
    }

    Preview* owner;
    // The widget may go first when it is not this preview's parent.
    QPointer<MediaPlayerWidget> player;
    // The source pointers stay null until makeSource creates the object for their kind, so code
    // that touches a source outside its own kind has to check for null.
    LocalFilePlayer* localPlayer = nullptr;
    HttpFileStreamer* proxyStreamer = nullptr;
    // Where the clip being opened is shown once open; the proxy opens after the call that asked for it.
    Media::Timecode openingAt;
    // Left out of sourceOf because the player widget does not drive it; currentInterface returns
    // it separately.
    AudioPreview* audioPreview = nullptr;
    SequencePlayer* sequencePlayer = nullptr;
    ControlInterface* ingestControl = nullptr;
    ControlInterface* quarnPreview = nullptr;
    ControlInterface* tobrinPreview = nullptr;
    Kind kind = Kind::Nothing;
    Quarn::ClipPtr currentClip;
    // The box deletes itself when closed, and the guarded pointer then turns null by itself.
    QPointer<QMessageBox> box;
    // The opening whose proxy is being asked for.
    Opening pending;
    // True from openProxy until the result is handled, or until playClip or a change of kind drops
    // the opening. onProxyOpened ignores results that arrive while it is false.
    bool proxyPending = false;
    QLabel* notice = nullptr;
    std::function<Qt::KeyboardModifiers()> modifiersSource;
};

ControlInterface* Preview::PreviewPrivate::sourceOf(Kind of) const
{
    switch (of) {
    case Kind::IngestChannel:
        return ingestControl;
    case Kind::QuarnIngestSource:
        return quarnPreview;
    case Kind::TobrinIngestSource:
        return tobrinPreview;
    case Kind::LocalFile:
        return localPlayer;
    case Kind::ProxyStream:
        return proxyStreamer;
    case Kind::Sequence:
        return sequencePlayer;
    default:
        return nullptr;
    }
}

ControlInterface* Preview::PreviewPrivate::currentSource() const
{
    return sourceOf(kind);
}

// Also called from setLevels, so the audio preview can exist before any clip with sound alone was
// chosen.
AudioPreview* Preview::PreviewPrivate::ensureAudioPreview()
{
    if (!audioPreview) {
        audioPreview = new AudioPreview(this);
        // Same slot as the proxy streamer uses: onProxyOpened tells the two apart by the current
        // kind and the clip of the pending opening.
        connect(audioPreview, &AudioPreview::clipOpened, this, &PreviewPrivate::onProxyOpened);
        // The audio preview reports time and levels with signals of its own, so they are passed on
        // directly rather than through the event filter.
        connect(audioPreview, &AudioPreview::currentTimeChanged, owner, &Preview::currentTimeChanged);
        connect(audioPreview, &AudioPreview::levelsChanged, owner, &Preview::audioLevelsChanged);
    }
    return audioPreview;
}

// Creates the source of a kind once. The ingest kinds depend on an installed IngestPreviews;
// without one their pointer stays null and the kind is current with no source to attach.
void Preview::PreviewPrivate::makeSource(Kind of)
{
    IngestPreviews* ingest = IngestPreviews::installed();
    switch (of) {
    case Kind::IngestChannel:
        if (!ingestControl && ingest) {
            ingestControl = ingest->createControl(player, this);
            // The player panel follows the channel's state.
            QObject* panel = owner->parent();
            // The slot is looked up by its normalised signature and indexOfSlot gives -1 when it
            // is absent, so a parent that lacks the slot is left unconnected without a runtime
            // warning. Being inside the creation branch, the connection is made once.
            if (ingestControl && panel
                && panel->metaObject()->indexOfSlot("onIngestStateChanged(PreviewInterface::State)") >= 0)
                connect(ingestControl, SIGNAL(stateChanged(PreviewInterface::State)), panel,
                        SLOT(onIngestStateChanged(PreviewInterface::State)));
        }
        break;
    case Kind::QuarnIngestSource:
        if (!quarnPreview && ingest)
            quarnPreview = ingest->createQuarnPreview(player, this);
        break;
    case Kind::TobrinIngestSource:
        if (!tobrinPreview && ingest)
            tobrinPreview = ingest->createTobrinPreview(player, this);
        break;
    case Kind::LocalFile:
        if (!localPlayer)
            localPlayer = new LocalFilePlayer(player, this);
        break;
    case Kind::ProxyStream:
        if (!proxyStreamer) {
            proxyStreamer = new HttpFileStreamer(player, this);
            // Connected where the streamer is created: it is reused for later clips, and a
            // connection per clip would deliver one result several times.
            connect(proxyStreamer, &HttpFileStreamer::clipOpened, this, &PreviewPrivate::onProxyOpened);
        }
        break;
    case Kind::AudioOnlyProxy:
        ensureAudioPreview();
        break;
    case Kind::Sequence:
        if (!sequencePlayer)
            sequencePlayer = new SequencePlayer(player, this);
        break;
    default:
        break;
    }
}

// Called by switchTo before the kind changes. The argument names the kind about to start, whose
// source keeps its input; the others receive an empty one.
void Preview::PreviewPrivate::releaseSources(Kind except)
{
    IngestPreviews* ingest = IngestPreviews::installed();
    if (ingestControl && except != Kind::IngestChannel && ingest)
        ingest->setConfiguration(ingestControl, nullptr);
    if (quarnPreview && except != Kind::QuarnIngestSource && ingest)
        ingest->setInputModule(quarnPreview, nullptr, QUuid());
    if (tobrinPreview && except != Kind::TobrinIngestSource && ingest)
        ingest->setPreviewDescription(tobrinPreview, PreviewDescription());
    // An opening in flight belongs to the kind that goes.
    proxyPending = false;
    if (except != Kind::ProxyStream)
        clearProxyStreamer();
    if (audioPreview && except != Kind::AudioOnlyProxy)
        audioPreview->setClip(Quarn::ClipPtr());
    if (sequencePlayer && except != Kind::Sequence)
        sequencePlayer->setSequence(Quarn::SequencePtr());
    if (except != Kind::LocalFile)
        clearLocalPlayer();
}

// Releases, creates and resets sources when the kind really changes. With the same kind the source
// is kept as it is, and the aspect ratio alone is applied again.
void Preview::PreviewPrivate::switchTo(Kind to)
{
    if (kind != to) {
        // Has to run before an opening is noted as pending, since it clears proxyPending.
        releaseSources(to);
        ControlInterface* noted = currentSource();
        kind = to;
        makeSource(to);
        ControlInterface* source = currentSource();
        // Going from LocalFile to Sequence resets the sequence player, which may still hold state
        // from earlier use. Going to StillImage resets nothing, as that kind has no source.
        if (source && source != noted)
            source->reset();
    }
    Media::AspectRatio ratio;
    // A still image gets the default-constructed ratio whatever the setting says.
    if (kind != Kind::StillImage) {
        const QVariant value = Settings::instance()->value(Playback::SettingsKeys::displayAspectRatio());
        // A setting that was never stored gives an invalid QVariant, whose value is a
        // default-constructed ratio. It is tested first because canConvert is false for it, which
        // would select 16:9; that is meant for a stored value of another type.
        ratio = !value.isValid() || value.canConvert<Media::AspectRatio>()
            ? value.value<Media::AspectRatio>()
            : Media::AspectRatio(Media::AspectRatio::Ratio16x9);
    }
    player->setAspectRatio(ratio);
}

// Returns whether the source opened. It switches the kind even on failure, and it does not attach
// the source: the callers do that once the choice is settled.
bool Preview::PreviewPrivate::tryLocal(const Quarn::ClipPtr& clip, const QString& path, const QStringList& audioPaths)
{
    // Sound alone has no pictures to drive the frame clock: the audio preview plays the file itself.
    if (!clip->hasVideo() && clip->hasAudio()) {
        // The switch also creates the audio preview, so it must come before the pointer is used in
        // the next line.
        switchTo(Kind::AudioOnlyProxy);
        audioPreview->setClip(clip, path);
        return audioPreview->state() != PreviewInterface::Closed;
    }
    switchTo(Kind::LocalFile);
    localPlayer->setClip(clip, path, audioPaths);
    // The state is how a failed opening shows: a player that is still closed after setClip has not
    // opened the file.
    if (localPlayer->state() == PreviewInterface::Closed)
        return false;
    toOpeningTime(localPlayer);
    tellMissingTracks(clip, *localPlayer);
    return true;
}

void Preview::PreviewPrivate::showMessage(const QString& text, const QString& informative)
{
    // One box at a time: a newer message replaces the one still open.
    if (box)
        box->close();
    box = new QMessageBox(QMessageBox::Information, Preview::tr("File Playback"), text, QMessageBox::Ok, player);
    // Clip and file names are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    if (!informative.isEmpty()) {
        box->setInformativeText(informative);
        // The label exists only after setInformativeText has run, and it is found by Qt's internal
        // object name; if no label has that name, the text format is left alone.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal without a nested event loop: the caller returns while the box is up.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

// A clip that plays without a track its file describes says so: sound left out without a word
// would pass for a silent recording.
void Preview::PreviewPrivate::tellMissingTracks(const Quarn::ClipPtr& clip, const FilePlayer& source)
{
    // One line of text per missing track, shown below the sentence that names the clip.
    const QStringList missing = source.missingTracks();
    if (missing.isEmpty())
        return;
    showMessage(Preview::tr("%1 plays without some of its sound.").arg(clipNameOf(clip)),
                missing.join(QLatin1Char('\n')));
}

void Preview::PreviewPrivate::showNotice(const QString& text)
{
    if (!notice) {
        // An empty text has nothing to hide before the first notice, so no label is created for
        // it.
        if (text.isEmpty() || !player)
            return;
        // A line above the picture: the display may be a window of its own, which nothing draws over.
        notice = new QLabel(player);
        notice->setObjectName(QStringLiteral("playerNotice"));
        notice->setToolTip(Preview::tr("What the player is waiting for, or why it plays what it plays"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setMargin(4);
        // As tall as its words: the picture keeps the rest.
        notice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        // Position 0 puts the label above what the layout already holds. With another kind of
        // layout it stays a plain child of the player.
        if (auto* layout = qobject_cast<QBoxLayout*>(player->layout()))
            layout->insertWidget(0, notice);
    }
    notice->setText(text);
    // Read as its words, as a label's text is.
    notice->setAccessibleName(text);
    notice->setVisible(!text.isEmpty());
}

void Preview::PreviewPrivate::playClip(const Quarn::ClipPtr& clip)
{
    // A new choice of clip overrides an opening still under way, whose result is then ignored.
    proxyPending = false;
    showNotice(QString());
    if (clip && clip->isValid()) {
        Opening opening;
        opening.clip = clip;
        opening.ctrl = ctrlHeld();
        // The proxy comes first unless the setting turns it off or Ctrl is held; a setting never
        // stored counts as on. With the setting on and Ctrl held the result is false, so the local
        // media is tried first.
        opening.proxyFirst
            = Settings::instance()->value(Playback::SettingsKeys::playProxyFile(), true).toBool() && !opening.ctrl;
        const QString proxyName = clip->proxyFilename();
        qCDebug(lcPreview).noquote() << "Preview::setPlaybackClip" << clip->displayName()
                                     << " - quarn proxy: " << proxyName << " - local proxy:" << clip->localProxyPath();
        bool proxyFailed = false;
        if (opening.proxyFirst && !proxyName.isEmpty()) {
            // Returns with the proxy still opening; onProxyOpened carries on from there.
            openProxy(opening);
            return;
        }
        playLocal(opening, proxyFailed);
        return;
    }
    clearLocalPlayer();
    clearProxyStreamer();
}

// Used both for a first attempt and as the fallback of playLocal, so the opening may already carry
// the local failure.
void Preview::PreviewPrivate::openProxy(const Opening& opening)
{
    // Sound alone has no pictures to drive the frame clock: the audio preview streams it itself.
    const bool soundAlone = !opening.clip->hasVideo() && opening.clip->hasAudio();
    switchTo(soundAlone ? Kind::AudioOnlyProxy : Kind::ProxyStream);
    // Stored after switchTo, because a change of kind clears proxyPending, and before openClip, so
    // that even a result reported during that call is accepted.
    pending = opening;
    proxyPending = true;
    showNotice(
        Preview::tr("Waiting for the files server to send the proxy file of %1...").arg(clipNameOf(opening.clip)));
    if (soundAlone)
        audioPreview->openClip(opening.clip);
    else
        proxyStreamer->openClip(opening.clip);
}

bool Preview::PreviewPrivate::proxyUnanswered(const Quarn::ClipPtr& clip) const
{
    // The same test as in openProxy, so the question goes to the object that tried to open this
    // clip.
    if (!clip->hasVideo() && clip->hasAudio())
        return audioPreview && audioPreview->filesServerUnanswered();
    return proxyStreamer && proxyStreamer->filesServerUnanswered();
}

// Ends an opening begun by openProxy. On failure the order decides: proxy first means the local
// file is still to be tried, otherwise both have failed and the user is told.
void Preview::PreviewPrivate::onProxyOpened(bool opened)
{
    if (!proxyPending)
        return;
    proxyPending = false;
    // Copied out before the member is cleared, which also drops its reference to the clip.
    const Opening opening = pending;
    pending = Opening();
    // Asked before the fallback, since playLocal can switch the kind and clear the streamer that
    // knows the answer.
    const bool unanswered = proxyUnanswered(opening.clip);
    if (opened) {
        showNotice(QString());
        player->setControlInterface(nullptr);
        attach();
        if (kind == Kind::ProxyStream) {
            toOpeningTime(proxyStreamer);
            tellMissingTracks(opening.clip, *proxyStreamer);
        }
        return;
    }
    if (opening.proxyFirst) {
        qCDebug(lcPreview) << " - proxy failed.  falling back to local";
        showNotice(QString());
        // True here records that the proxy has failed, so that a local failure is reported as a
        // missing proxy.
        playLocal(opening, true);
        // The window attached the proxy streamer when the opening began.
        player->setControlInterface(nullptr);
        attach();
    } else {
        showNotice(QString());
        tellFailure(opening, true);
        clearLocalPlayer();
        clearProxyStreamer();
    }
    PreviewInterface* playing = owner->currentInterface();
    // The audio-only kind counts as local here because tryLocal plays a sound-only file through
    // the audio preview.
    const bool local = kind == Kind::LocalFile || kind == Kind::AudioOnlyProxy;
    // The state is checked because the fallback may have failed too; the message box then says so,
    // and no notice claims that something plays.
    if (unanswered && local && playing && playing->state() != PreviewInterface::Closed)
        showNotice(Preview::tr("The files server did not answer, so %1 plays from its file on this machine.")
                       .arg(clipNameOf(opening.clip)));
}

// Takes the opening by value, as it fills in path and failure details that either go on to
// openProxy or end in tellFailure.
void Preview::PreviewPrivate::playLocal(Opening opening, bool proxyFailed)
{
    const Quarn::ClipPtr& clip = opening.clip;
    const QString proxyName = clip->proxyFilename();
    const QString videoFile = clip->videoFilePath();
    if (!videoFile.isEmpty()) {
        if (DevicesMonitor* monitor = DevicesMonitor::existingInstance()) {
            if (Device* device = monitor->deviceForFile(videoFile)) {
                // A proxy found on the device that holds the file is stored on the clip, which is
                // why localProxyPath is read after this block.
                const QString cardProxy = device->proxyFile(videoFile);
                if (!cardProxy.isEmpty())
                    clip->setLocalProxyPath(cardProxy);
            }
        }
    }
    QStringList audioPaths;
    const QString localProxy = clip->localProxyPath();
    // Ctrl skips the local proxy and goes to the mounted media itself.
    if (!localProxy.isEmpty() && !opening.ctrl) {
        opening.path = localProxy;
        audioPaths = MountUtils::mountedFilePaths(clip).audioPaths;
        // The number of audio paths is kept while each is replaced by the proxy: three separate
        // sound files become three times the proxy's path, so the sound is read from there as
        // well.
        for (QString& audio : audioPaths)
            audio = localProxy;
    } else {
        const MountUtils::MountedFilePaths mounted = MountUtils::mountedFilePaths(clip);
        opening.path = mounted.path;
        audioPaths = mounted.audioPaths;
    }
    qCDebug(lcPreview).noquote() << " - local:" << opening.path;
    opening.localExists = MountUtils::fileExists(opening.path);
    if (opening.localExists) {
        if (tryLocal(clip, opening.path, audioPaths))
            return;
        opening.localFailed = true;
        // Why the local file did not open, as its reader says.
        opening.localReason = localPlayer->errorString();
    } else {
        qCDebug(lcPreview) << " - local doesn't exist";
    }
    // With the proxy first this is skipped, because it has already failed or the clip has no proxy
    // name; trying it here would loop.
    if (!opening.proxyFirst && !proxyName.isEmpty()) {
        qCDebug(lcPreview) << " - falling back to proxy";
        openProxy(opening);
        return;
    }
    tellFailure(opening, proxyFailed);
    clearLocalPlayer();
    clearProxyStreamer();
}

// Picks the words from how far the opening got. A failed proxy comes first. Local first without a
// failed proxy means that the clip has no proxy name, or playLocal would have turned to it. The
// remaining cases are proxy first with no proxy name, split by clip id and by whether the local
// file existed.
void Preview::PreviewPrivate::tellFailure(const Opening& opening, bool proxyFailed)
{
    const Quarn::ClipPtr& clip = opening.clip;
    QString text;
    QString informative;
    const QString clipName = clipNameOf(clip);
    if (proxyFailed) {
        text = Preview::tr("The proxy file for %1 is not available.").arg(clipName);
        // Separates a server that stayed silent from a proxy that could not be opened for another
        // reason.
        if (proxyUnanswered(clip))
            informative = Preview::tr("The proxy file %1 could not be opened: the files server did not answer.")
                              .arg(HttpFileStreamer::proxyUrl(clip));
        else
            informative = Preview::tr("The proxy file %1 could not be opened.").arg(HttpFileStreamer::proxyUrl(clip));
    } else if (!opening.proxyFirst) {
        text = Preview::tr("The file %1 could not be opened.").arg(clipName);
        informative = standaloneReason(opening.localReason);
    } else if (clip->clipId() > 0) {
        if (opening.localFailed && !opening.localReason.isEmpty())
            informative = Preview::tr("There is no proxy file for this file and '%1' could not be played: %2")
                              .arg(opening.path, opening.localReason);
        else if (opening.localFailed)
            informative
                = Preview::tr("There is no proxy file for this file and '%1' could not be played").arg(opening.path);
        else if (clip->primaryFileLocation().locations().isEmpty())
            informative
                = Preview::tr("There is no proxy file for this file and its Media Space is not currently mounted");
        else
            informative = Preview::tr(
                "There is no proxy file for this file and it could not be located in a mounted Media Space");
    } else if (opening.localExists) {
        text = Preview::tr("The file at %1 could not be opened.").arg(opening.path);
        informative = standaloneReason(opening.localReason);
    } else {
        text = Preview::tr("The file %1 could not be opened.").arg(clipName);
    }
    showMessage(text, informative);
}

// Common path of the three clip slots. The device flag chooses the mounted file directly where
// possible; the time is kept for whichever source opens in the end.
void Preview::PreviewPrivate::setClipLike(const Quarn::ClipPtr& clip, bool deviceFile, const Media::Timecode& at)
{
    // Setting the current clip again leaves playback untouched, and a time given with it is not
    // applied.
    if (clip == currentClip)
        return;
    // Stored before anything opens, since tryLocal and the later onProxyOpened both read it.
    openingAt = at;
    // Detached first, so the player does not drive a source while it is being emptied, reset or
    // given another file.
    player->setControlInterface(nullptr);
    if (clip && clip->isValid()) {
        // Such a clip plays from its mounted path without weighing it against the proxy; the other
        // device files go through playClip.
        if (deviceFile && !clip->videoFilePath().isEmpty() && clip->clipId() != -1) {
            const MountUtils::MountedFilePaths mounted = MountUtils::mountedFilePaths(clip);
            tryLocal(clip, mounted.path, mounted.audioPaths);
        } else if (deviceFile) {
            switchTo(Kind::ProxyStream);
            playClip(clip);
        } else {
            if (!clip->hasVideo() && clip->hasAudio()) {
                switchTo(Kind::AudioOnlyProxy);
                // Sound alone brings no frames, so the thumbnail, if there is one, fills the
                // picture area.
                const QImage thumbnail = clip->thumbnail();
                if (!thumbnail.isNull())
                    player->setImage(thumbnail);
            } else {
                switchTo(Kind::ProxyStream);
            }
            playClip(clip);
        }
        // With a proxy still opening this attaches the streamer early; onProxyOpened detaches and
        // attaches it again when the result is in.
        attach();
        if (ControlInterface* source = currentSource())
            toOpeningTime(source);
        currentClip = clip;
        return;
    }
    switchTo(Kind::Nothing);
    clearLocalPlayer();
    attach();
}

Preview::Preview(QObject* player, QObject* parent)
    : QObject(parent)
{
    (void)previewDescriptionType;
    auto* widget = qobject_cast<MediaPlayerWidget*>(player);
    Q_ASSERT(widget);
    d = new PreviewPrivate(this, widget);
    // The filter is the private object, which lives as long as this preview; Qt drops a filter by
    // itself when that object is destroyed.
    widget->installEventFilter(d);
}

Preview::~Preview()
{
    // The player's clock thread reads the current source until it is parked: detach the source
    // before it is deleted with this preview.
    if (d->player)
        d->player->setControlInterface(nullptr);
    if (ControlInterface* source = d->currentSource())
        source->reset();
    d->currentClip.reset();
}

PreviewInterface* Preview::currentInterface() const
{
    // Needed as a case of its own because currentSource is null for this kind.
    if (d->kind == Kind::AudioOnlyProxy)
        return d->audioPreview;
    return d->currentSource();
}

Preview::Kind Preview::currentKind() const
{
    return d->kind;
}

Quarn::ClipPtr Preview::currentClip() const
{
    return d->currentClip;
}

bool Preview::isOpening() const
{
    return d->proxyPending;
}

QMessageBox* Preview::messageBox() const
{
    return d->box;
}

void Preview::setModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    d->modifiersSource = std::move(source);
}

// Unlike the setters it attaches nothing afterwards: the player stays detached and is given an
// empty picture.
void Preview::clearPreview()
{
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::Nothing);
    d->clearLocalPlayer();
    d->player->setFrame(Media::Picture());
    // The clip shown last must show again when it is chosen once more.
    d->currentClip.reset();
}

void Preview::setLevels(const Media::AudioLevels& levels)
{
    d->player->setLevels(levels);
    // Creates the audio preview if need be, so gains set before the first sound-only clip apply to
    // it as well.
    d->ensureAudioPreview()->setLevels(levels);
}

void Preview::setDeviceFile(Quarn::ClipPtr clip)
{
    d->setClipLike(clip, true);
}

void Preview::setPlaybackClip(Quarn::ClipPtr clip)
{
    d->setClipLike(clip, false);
}

void Preview::setPlaybackClipAt(Quarn::ClipPtr clip, const Media::Timecode& at)
{
    d->setClipLike(clip, false, at);
}

void Preview::setPlaybackSequence(Quarn::SequencePtr sequence)
{
    // A sequence of one clip without pictures plays as that clip, through the audio preview. With
    // two or more entries, even if they are all sound, it goes to the sequence player.
    if (sequence && sequence->entryCount() == 1) {
        const Quarn::ClipPtr clip = sequence->entries().first().clip();
        if (clip && clip->isValid() && !clip->hasVideo()) {
            qCDebug(lcPreview) << "Unable to set sequence with audio only clip - just setting clip";
            setPlaybackClip(clip);
            return;
        }
    }
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::Sequence);
    if (d->sequencePlayer)
        d->sequencePlayer->setSequence(sequence);
    d->attach();
    d->currentClip.reset();
}

void Preview::setQuarnIngestSource(Ingest::Server* server, QUuid source_id)
{
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::QuarnIngestSource);
    if (d->quarnPreview)
        IngestPreviews::installed()->setInputModule(d->quarnPreview, server, source_id);
    d->attach();
    d->currentClip.reset();
    // Playback starts when both a server and a source are named; clearing either leaves the source
    // attached but not started from here.
    if (server && !source_id.isNull())
        d->player->setSpeed(1);
}

void Preview::setTobrinIngestSource(PreviewDescription pd)
{
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::TobrinIngestSource);
    if (d->tobrinPreview)
        IngestPreviews::installed()->setPreviewDescription(d->tobrinPreview, pd);
    d->attach();
    d->currentClip.reset();
    // Both ports are required as well as the address: with the second port 0 the description is
    // set, but playback is not started.
    if (!pd.address.isNull() && pd.ports[0] != 0 && pd.ports[1] != 0)
        d->player->setSpeed(1);
}

void Preview::setIngestConfiguration(Ingest::CaptureConfiguration* configuration)
{
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::IngestChannel);
    if (d->ingestControl)
        IngestPreviews::installed()->setConfiguration(d->ingestControl, configuration);
    d->attach();
    d->currentClip.reset();
    // Started after attach, so that the speed reaches the channel's control and not a detached
    // player.
    d->player->setSpeed(1);
}

void Preview::setPreviewImage(Quarn::ImagePtr image)
{
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::StillImage);
    QImage picture;
    if (image) {
        // Ctrl asks for the image file itself. If its path is empty or it cannot be read, the
        // picture stays null and the two smaller versions are tried in turn.
        if (d->ctrlHeld()) {
            const QString path = MountUtils::mountedFilePath(image->location());
            if (!path.isEmpty())
                picture = QImage(path);
        }
        if (picture.isNull())
            picture = image->essenceThumbnail();
        if (picture.isNull())
            picture = image->thumbnail();
    }
    d->player->setImage(picture);
    // This kind has no source, so the player stays detached and keeps the image it was just given.
    d->attach();
    d->currentClip.reset();
}

void Preview::setPreviewFile(Quarn::FilePtr)
{
    d->player->setControlInterface(nullptr);
    d->switchTo(Kind::PlainFile);
    d->attach();
    d->currentClip.reset();
}
