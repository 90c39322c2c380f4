/*
 * Moves the main window between ingest, device and preview mode and keeps its panels in step. A
 * switch out of preview runs in a fixed order: the user's right, a note of what preview showed,
 * the channel bar's consent, then setMode, which stores the mode, announces it and empties the
 * panels through clearMode. Pages and configurations are set up only after that, because clearMode
 * resets them. In ingest mode the followed channel configuration reports its control state, and
 * the log panel is pointed at the capture being recorded. clearMode empties widgets and not the
 * playback object, which therefore still knows its clip or sequence after a switch.
 */
#include "browser/shell/DozorodModes.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodPlayback.h"
#include "browser/shell/MediaDozorod.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/SoundPanel.h"
#include "browser/shell/Tray.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/control/Control.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/schedule/Scheduling.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "media/time/Timecode.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "rpc/session/AdminSession.h"
#include "widgets/containers/DockWidget.h"
#include "widgets/timeline/Timeline.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <utility>

namespace {

// The same ids stand as literals in dozorodScheduleAdvice and applyRights, so a renamed action has
// to change there too. The switch has no default label, which lets a compiler warn when a new mode
// is not handled; a value outside the enum ends up as preview.
const char* dozorodModeActionId(DozorodMode mode)
{
    switch (mode) {
    case DozorodMode::SDIIngestMode:
        return "rizive/switch_to_ingest_mode";
    case DozorodMode::DeviceMode:
        return "rizive/switch_to_device_mode";
    case DozorodMode::PreviewMode:
        break;
    }
    return "rizive/switch_to_preview_mode";
}

// The channel bar's code of a mode.
int dozorodChannelBarCode(DozorodMode mode)
{
    // The codes are spelled out instead of cast from the enum, so reordering the enumerators
    // cannot change what the channel bar is told.
    switch (mode) {
    case DozorodMode::SDIIngestMode:
        return 2;
    case DozorodMode::DeviceMode:
        return 1;
    case DozorodMode::PreviewMode:
        break;
    }
    return 0;
}

// Asks the server on each call and keeps nothing, so a changed right counts from the next switch
// or applyRights on.
bool dozorodUserHas(Quarn::Feature feature)
{
    return Admin::Server::instance().userHasFeature(Quarn::Features(feature));
}

// What the Schedule tab says outside ingest mode: where the scheduled recordings are. Nothing for a user
// who may not see them there either, whose tab stays disabled.
QString dozorodScheduleAdvice()
{
    if (!dozorodUserHas(Quarn::FeatureScheduling) || !dozorodUserHas(Quarn::FeatureIngest))
        return QString();
    QString key;
    // An unregistered action and one without a shortcut both leave the key empty, and the text
    // then tells the user to switch without naming a key. With the shortcut F2 the sentence ends
    // in "press F2 to see them".
    if (const QAction* action = ShortCuts::instance()->action(QStringLiteral("rizive/switch_to_ingest_mode")))
        key = action->shortcut().toString(QKeySequence::NativeText);
    const QString where = key.isEmpty() ? QApplication::translate("Dozorod", "switch to it to see them")
                                        : QApplication::translate("Dozorod", "press %1 to see them").arg(key);
    return QApplication::translate("Dozorod",
                                   "The recordings scheduled on the ingest channels are listed, and new ones "
                                   "scheduled, in Ingest mode: %1.")
        .arg(where);
}

// Null for a null configuration as well as for one of another kind, so callers may pass on
// whatever the channel bar returns.
Ingest::CaptureConfiguration* dozorodCaptureConfiguration(Channel::Configuration* configuration)
{
    return qobject_cast<Ingest::CaptureConfiguration*>(configuration);
}

} // namespace

class DozorodModes::DozorodModesPrivate
{
public:
    DozorodModesPrivate(const DozorodParts& given, DozorodPlayback* shown)
        : parts(given)
        , playback(shown)
    {}

    // What the player showed when the user left preview mode, and where: shown again on the way back
    // when the player still holds it.
    void rememberPreview();
    bool restorePreview();

    // A copy of the window's struct: the pointers have to be filled in before construction, as one
    // set in the window's own struct later is not seen here.
    DozorodParts parts;
    DozorodPlayback* playback;
    DozorodMode mode = DozorodMode::PreviewMode;
    // Not owned. It is set by setIngestConfiguration and cleared by clearMode, and both disconnect
    // the old object first, so at most one configuration at a time drives onConfigurationChanged.
    Channel::Configuration* ingestConfiguration = nullptr;
    // At most one of the two is set; leftTime is the player's position in it.
    Quarn::ClipPtr leftClip;
    Quarn::SequencePtr leftSequence;
    Media::Timecode leftTime;
};

// Has to run before setMode, which empties the player and with it the position to note. Called
// from a mode other than preview it only forgets: after preview, ingest, device and back to
// preview, nothing is remembered and the browser's current entry is shown instead.
void DozorodModes::DozorodModesPrivate::rememberPreview()
{
    leftClip.reset();
    leftSequence.reset();
    leftTime = Media::Timecode();
    if (mode != DozorodMode::PreviewMode)
        return;
    const Quarn::SequencePtr sequence = playback->sequence();
    // A sequence's entry shown alone is the sequence's business: its tab brings it back.
    if (sequence && sequence->isValid() && sequence->type() == Quarn::Sequence::StoredSequence
        && !playback->sequenceEntry().hasValidClip())
        leftSequence = sequence;
    else if (!sequence && playback->clip() && playback->clip()->isValid())
        leftClip = playback->clip();
    else
        return;
    if (PreviewInterface* preview = parts.playout ? parts.playout->previewInterface() : nullptr)
        leftTime = preview->currentTime();
}

bool DozorodModes::DozorodModesPrivate::restorePreview()
{
    // Taken out before any test, so a remembered item serves for one return at most, even when it
    // turns out to be no longer held.
    const Quarn::ClipPtr clip = std::exchange(leftClip, Quarn::ClipPtr());
    const Quarn::SequencePtr sequence = std::exchange(leftSequence, Quarn::SequencePtr());
    const Media::Timecode time = std::exchange(leftTime, Media::Timecode());
    // In device mode the user may have chosen something else to ingest: that is what goes on.
    const bool clipHeld = clip && clip->isValid() && playback->clip() == clip;
    const bool sequenceHeld = sequence && sequence->isValid() && playback->sequence() == sequence;
    if (!clipHeld && !sequenceHeld)
        return false;
    // setPreviewClip skips loading when it is given the clip already held. The player was emptied
    // or given a device file in between, so the clip is forgotten first to make it count as a new
    // one.
    playback->forgetClip();
    if (clipHeld) {
        playback->setPreviewClip(clip, time);
        return true;
    }
    playback->setPlaybackSequence(sequence);
    PreviewInterface* preview = parts.playout ? parts.playout->previewInterface() : nullptr;
    // Has to follow setPlaybackSequence, which ends by moving the player to the start.
    if (preview && time.isValid())
        preview->seek(time);
    return true;
}

DozorodModes::DozorodModes(const DozorodParts& parts, DozorodPlayback* playback, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<DozorodModesPrivate>(parts, playback))
{}

// Defined here because the private class is incomplete in the header and unique_ptr needs the full
// type to delete it.
DozorodModes::~DozorodModes() = default;

DozorodMode DozorodModes::mode() const
{
    return d->mode;
}

Channel::Configuration* DozorodModes::ingestConfiguration() const
{
    return d->ingestConfiguration;
}

// Called with the current mode after a refusal, it does no more than check that mode's action
// again, so the menu or button the user pressed does not stay on the refused mode.
void DozorodModes::setMode(DozorodMode m)
{
    const DozorodMode old = d->mode;
    d->mode = m;
    if (QAction* action = ShortCuts::instance()->action(QLatin1String(dozorodModeActionId(m))))
        action->setChecked(true);
    if (m == old)
        return;
    // The new mode is already stored and the old contents are still in place when listeners run.
    // The clip and the sequence are read afterwards, so a change made by a directly connected slot
    // is taken into account.
    emit modeChanged(m);
    const Quarn::ClipPtr clip = d->playback->clip();
    const Quarn::SequencePtr sequence = d->playback->sequence();
    Clearings clearings = Clearing::Configurations;
    // Only moves between preview and device mode keep anything. Preview to device with a clip that
    // has video keeps the clip; a clip without video is not kept, and a move to or from ingest
    // mode empties everything.
    if (old == DozorodMode::PreviewMode && m == DozorodMode::DeviceMode) {
        if (isAllowedDeviceFile(clip))
            clearings |= Clearing::KeepClip;
        else if (sequence && sequence->isValid())
            clearings |= Clearing::KeepSequence;
    } else if (old == DozorodMode::DeviceMode && m == DozorodMode::PreviewMode && clip) {
        clearings |= Clearing::KeepClip;
    }
    clearMode(clearings);
}

void DozorodModes::clearMode(Clearings clearings)
{
    const bool keepClip = clearings.testFlag(Clearing::KeepClip);
    const bool keepSequence = clearings.testFlag(Clearing::KeepSequence);
    MediaPlayout* playout = d->parts.playout;
    SidePanel* sidePanel = d->parts.sidePanel;
    Ingest::FileQueue* fileQueue = d->parts.fileQueue;
    Ingest::Scheduling* scheduling = d->parts.scheduling;
    QuarnUndoStack::instance()->clear();
    Timeline* timeline = playout ? playout->timeline() : nullptr;
    Logging::Panel* logPanel = Logging::Panel::current();
    Markers::Panel* markerPanel = Markers::Panel::current();
    if (timeline && !keepClip)
        timeline->setClip(Quarn::ClipPtr());
    // The sequence stays, but the log list and the player's interface are detached from it; the
    // marker panel is not touched at all in this case.
    if (keepSequence) {
        if (timeline)
            timeline->setLogList(nullptr);
        if (logPanel)
            logPanel->setInterface(nullptr);
    } else {
        if (timeline) {
            timeline->setSequence(Quarn::SequencePtr(), Quarn::SequenceEntry());
            timeline->setLogList(nullptr);
        }
        if (logPanel) {
            logPanel->setSequence(Quarn::SequencePtr());
            logPanel->setInterface(nullptr);
        }
        if (markerPanel)
            markerPanel->setSequence(Quarn::SequencePtr());
    }
    // One kept item is enough to spare the sound panel, the tray and the player, since they still
    // show it.
    const bool keepNothing = !keepClip && !keepSequence;
    if (keepNothing && playout && playout->soundPanel())
        playout->soundPanel()->reset();
    // Done whatever the flags are. Without the disconnect, a channel still recording could go on
    // filling the log panel after ingest mode was left.
    if (d->ingestConfiguration) {
        disconnect(d->ingestConfiguration, &Channel::Configuration::configurationChanged, this,
                   &DozorodModes::onConfigurationChanged);
        d->ingestConfiguration = nullptr;
    }
    if (keepNothing) {
        if (d->parts.tray)
            d->parts.tray->setPreviewClip(Quarn::ClipPtr());
        if (playout)
            playout->clear();
    }
    if (clearings.testFlag(Clearing::Configurations)) {
        if (sidePanel && fileQueue)
            sidePanel->setPageEnabled(fileQueue, false);
        if (fileQueue)
            fileQueue->setConfiguration(nullptr);
        if (sidePanel && scheduling)
            sidePanel->setPageEnabled(scheduling, false, dozorodScheduleAdvice());
        if (scheduling)
            scheduling->setConfiguration(nullptr);
    }
    // This is the ground state that a switch builds on. Device mode disables the log page again
    // afterwards, which is why its page calls have to come after setMode.
    if (sidePanel) {
        sidePanel->setPageEnabled(d->parts.loggingPage, true);
        sidePanel->setPageVisible(d->parts.markersPage, false);
    }
}

bool DozorodModes::switchToSDIIngestMode()
{
    if (!dozorodUserHas(Quarn::FeatureIngest))
        return false;
    if (d->mode == DozorodMode::SDIIngestMode)
        return true;
    d->rememberPreview();
    Ingest::Channels* channelBar = d->parts.channelBar;
    // The bar is asked before the mode changes. On a refusal the window keeps its mode and
    // contents, and setMode only puts the action's check mark back.
    if (channelBar && !channelBar->switchMode(dozorodChannelBarCode(DozorodMode::SDIIngestMode))) {
        setMode(d->mode);
        return false;
    }
    setMode(DozorodMode::SDIIngestMode);
    if (channelBar)
        channelBar->show();
    SidePanel* sidePanel = d->parts.sidePanel;
    sidePanel->setPageEnabled(d->parts.loggingPage, true);
    sidePanel->setPageVisible(d->parts.markersPage, false);
    sidePanel->setPageEnabled(d->parts.fileQueue, false);
    sidePanel->setPageEnabled(d->parts.scheduling, dozorodUserHas(Quarn::FeatureScheduling));
    // Page 3 is the one device mode works on, and the file queue has just been disabled, so a user
    // standing there is moved to the first page.
    if (sidePanel->currentIndex() == 3)
        sidePanel->setCurrentIndex(0);
    // Comes after setMode, whose clearMode would drop the configuration again. Without a bar, or
    // with a current configuration that is not for capture, null is passed and nothing is
    // followed.
    setIngestConfiguration(dozorodCaptureConfiguration(channelBar ? channelBar->currentConfiguration() : nullptr));
    if (!sidePanel->isVisible())
        showLoggingPane();
    return true;
}

bool DozorodModes::switchToDeviceMode()
{
    // Device mode is the user's right "devices" as ingest mode is "ingest": without it a dropped card
    // file or a restored mode would reach what the disabled action keeps from the user.
    if (!dozorodUserHas(Quarn::FeatureDevices))
        return false;
    if (d->mode == DozorodMode::DeviceMode)
        return true;
    d->rememberPreview();
    Ingest::Channels* channelBar = d->parts.channelBar;
    if (channelBar && !channelBar->switchMode(dozorodChannelBarCode(DozorodMode::DeviceMode))) {
        setMode(d->mode);
        return false;
    }
    setMode(DozorodMode::DeviceMode);
    if (channelBar)
        channelBar->show();
    SidePanel* sidePanel = d->parts.sidePanel;
    sidePanel->setPageEnabled(d->parts.fileQueue, true);
    sidePanel->showPage(d->parts.fileQueue);
    sidePanel->setPageEnabled(d->parts.loggingPage, false);
    sidePanel->setPageVisible(d->parts.markersPage, false);
    sidePanel->setPageEnabled(d->parts.scheduling, false, dozorodScheduleAdvice());
    if (sidePanel->currentIndex() != 3)
        sidePanel->setCurrentIndex(3);
    // The playback still holds what preview showed, so a valid sequence goes straight on to device
    // ingest. Otherwise the devices tab is opened for choosing, and a clip counts only if it has
    // video; any other is replaced by null, which empties the device file.
    const Quarn::SequencePtr sequence = d->playback->sequence();
    if (sequence && sequence->isValid()) {
        d->playback->setDeviceSequence(sequence);
    } else {
        d->parts.mediaDozorod->setCurrentTab(MediaDozorod::DevicesTab);
        const Quarn::ClipPtr clip = d->playback->clip();
        d->playback->setDeviceFile(isAllowedDeviceFile(clip) ? clip : Quarn::ClipPtr());
    }
    d->parts.loggingDock->show();
    d->parts.assetDozorodDock->show();
    return true;
}

// Asks for no right, so a user whose ingest or device right was withdrawn can still come back
// here.
bool DozorodModes::switchToPreviewMode()
{
    if (d->mode == DozorodMode::PreviewMode)
        return true;
    Ingest::Channels* channelBar = d->parts.channelBar;
    if (channelBar && !channelBar->switchMode(dozorodChannelBarCode(DozorodMode::PreviewMode))) {
        setMode(d->mode);
        return false;
    }
    setMode(DozorodMode::PreviewMode);
    if (channelBar)
        channelBar->hide();
    SidePanel* sidePanel = d->parts.sidePanel;
    const int index = sidePanel->currentIndex();
    if (index != 0 && index != 1)
        sidePanel->setCurrentIndex(0);
    MediaDozorod* browser = d->parts.mediaDozorod;
    // With nothing to restore, the browser's current entry is shown. The clip is forgotten first
    // here too, or the same clip would be taken as already loaded and the emptied player would
    // stay empty.
    if (!d->restorePreview()) {
        d->playback->forgetClip();
        d->playback->setPreviewClip(browser->currentEntry().clip);
    }
    if (!browser->isVisible()) {
        d->parts.assetDozorodDock->show();
        d->parts.loggingDock->hide();
    }
    return true;
}

void DozorodModes::restoreMode(const QString& stored)
{
    qCInfo(Browser::lcMainWindow) << "Dozorod mode of the previous session was" << stored;
    // The stored mode is entered only when its switch succeeds: forcing it past a
    // refusal (a user without the right, a channel bar that stays in use) would
    // leave the window in a mode whose bar, panels and configuration were never
    // set up.
    if (stored == QLatin1String("ingest"))
        switchToSDIIngestMode();
    else if (stored == QLatin1String("device"))
        switchToDeviceMode();
}

void DozorodModes::showLoggingPane()
{
    d->parts.loggingDock->show();
    d->parts.assetDozorodDock->hide();
    SidePanel* sidePanel = d->parts.sidePanel;
    if (d->mode == DozorodMode::DeviceMode) {
        sidePanel->setCurrentIndex(3);
    } else {
        // Pages 0 and 1 are kept as the user left them and any other falls back to the first: 1
        // stays 1, while 3 becomes 0.
        const int index = sidePanel->currentIndex();
        sidePanel->setCurrentIndex(index == 0 || index == 1 ? index : 0);
    }
}

// Adjusts actions, pages and tabs to the rights of the moment and leaves the mode as it is. It
// repeats the page rules of the switches, so a change to one has to be made in the other.
void DozorodModes::applyRights()
{
    const bool ingest = dozorodUserHas(Quarn::FeatureIngest);
    const bool devices = dozorodUserHas(Quarn::FeatureDevices);
    const bool scheduling = dozorodUserHas(Quarn::FeatureScheduling);
    ShortCuts* registry = ShortCuts::instance();
    if (QAction* action = registry->action(QStringLiteral("rizive/switch_to_ingest_mode")))
        action->setEnabled(ingest);
    if (QAction* action = registry->action(QStringLiteral("rizive/switch_to_device_mode")))
        action->setEnabled(devices);
    if (SidePanel* sidePanel = d->parts.sidePanel) {
        // The schedule needs both the mode and the right. The advice goes along only when the page
        // is disabled, for example in preview mode, where it tells a user with both rights how to
        // get there.
        const bool shown = d->mode == DozorodMode::SDIIngestMode && scheduling;
        sidePanel->setPageEnabled(d->parts.scheduling, shown, shown ? QString() : dozorodScheduleAdvice());
        sidePanel->setPageEnabled(d->parts.fileQueue, d->mode == DozorodMode::DeviceMode && devices);
    }
    if (MediaDozorod* browser = d->parts.mediaDozorod) {
        browser->setTabEnabled(MediaDozorod::DevicesTab, devices);
        browser->setTabEnabled(MediaDozorod::VaulkTab, dozorodUserHas(Quarn::FeatureVaulkFileRestore));
    }
    const bool readOnly = !dozorodUserHas(Quarn::FeatureMetaDataWrites);
    if (Logging::Panel* logPanel = Logging::Panel::current())
        logPanel->setReadOnly(readOnly);
    if (d->parts.tray)
        d->parts.tray->setReadOnly(TrayState(TrayPage::Asset), readOnly);
    if (d->parts.playout && d->parts.playout->timeline())
        d->parts.playout->timeline()->setReadOnly(readOnly);
}

bool DozorodModes::isAllowedDeviceFile(const Quarn::ClipPtr& clip)
{
    return clip && clip->hasVideo();
}

// Does nothing in preview mode. In device mode the clip or sequence already chosen is set again,
// because the playback looks up the bar's current file configuration on each such call and the new
// one has not been given it yet.
void DozorodModes::onCurrentConfigurationChanged(Channel::Configuration* configuration)
{
    if (d->mode == DozorodMode::SDIIngestMode) {
        setIngestConfiguration(dozorodCaptureConfiguration(configuration));
    } else if (d->mode == DozorodMode::DeviceMode) {
        const Quarn::SequencePtr sequence = d->playback->sequence();
        const Quarn::ClipPtr clip = d->playback->clip();
        if (sequence && sequence->isValid())
            d->playback->setDeviceSequence(sequence);
        else
            d->playback->setDeviceFile(isAllowedDeviceFile(clip) ? clip : Quarn::ClipPtr());
    }
}

// Only the control state matters here, as it tells whether a recording runs.
// setIngestConfiguration also calls this directly to apply the state found on arrival.
void DozorodModes::onConfigurationChanged(Channel::Configuration::Field field)
{
    if (field != Channel::Configuration::CONTROL_STATE)
        return;
    Ingest::Channels* channelBar = d->parts.channelBar;
    Logging::Panel* logPanel = Logging::Panel::current();
    Markers::Panel* markerPanel = Markers::Panel::current();
    auto* configuration
        = qobject_cast<Ingest::Configuration*>(channelBar ? channelBar->currentConfiguration() : nullptr);
    // A recording job of the channel is the one in progress; its capture id names
    // the capture.
    if (configuration && configuration->isRecording()) {
        const int captureId = configuration->currentCaptureId();
        qCDebug(Browser::lcMainWindow) << "Dozorod::onConfigurationChanged: following the capture" << captureId;
        const Quarn::SequencePtr shown = logPanel ? logPanel->sequence() : Quarn::SequencePtr();
        // The same capture is refreshed in place and a new sequence is made only for another one.
        // With capture 42 shown, a further change during 42 regenerates it, while the start of 43
        // replaces it.
        if (shown && shown->type() == 1 && shown->logID() == captureId) {
            shown->requestGenerate(false);
        } else if (logPanel) {
            logPanel->setSequence(Quarn::SequencePtr(new Quarn::Sequence(1, captureId)));
        }
        if (markerPanel)
            markerPanel->setSequence(Quarn::SequencePtr());
        return;
    }
    if (logPanel)
        logPanel->setSequence(Quarn::SequencePtr());
    if (markerPanel)
        markerPanel->setSequence(Quarn::SequencePtr());
}

// Passing null is the way to detach: the tray, player and schedule are all told null, and the
// method returns before anything is connected.
void DozorodModes::setIngestConfiguration(Ingest::CaptureConfiguration* cc)
{
    MediaPlayout* playout = d->parts.playout;
    Ingest::Channels* channelBar = d->parts.channelBar;
    Ingest::Scheduling* scheduling = d->parts.scheduling;
    if (d->ingestConfiguration)
        disconnect(d->ingestConfiguration, &Channel::Configuration::configurationChanged, this,
                   &DozorodModes::onConfigurationChanged);
    // The window is only ever handed the channel bar's current configuration.
    Channel::Configuration* followed = cc && channelBar ? channelBar->currentConfiguration() : nullptr;
    qCInfo(Browser::lcMainWindow) << "Dozorod::setIngestConfiguration"
                                  << qobject_cast<Ingest::Configuration*>(followed);
    d->ingestConfiguration = followed;
    if (d->parts.tray)
        d->parts.tray->setIngestConfiguration(cc);
    if (playout)
        playout->setIngestConfiguration(cc);
    PreviewInterface* preview = playout ? playout->previewInterface() : nullptr;
    if (scheduling) {
        // Null when the player's interface does not offer ingest control, and the schedule then
        // gets no control.
        scheduling->setControl(dynamic_cast<Ingest::Control*>(preview));
        scheduling->setConfiguration(cc);
    }
    if (d->parts.fileQueue)
        d->parts.fileQueue->setConfiguration(nullptr);
    if (!followed)
        return;
    Logging::Panel* logPanel = Logging::Panel::current();
    if (logPanel)
        logPanel->setInterface(preview);
    if (Timeline* timeline = playout->timeline()) {
        timeline->setLogList(logPanel);
        timeline->setMarkerList(nullptr);
    }
    connect(followed, &Channel::Configuration::configurationChanged, this, &DozorodModes::onConfigurationChanged);
    // A recording may already be running when the configuration is taken up, and no change would
    // be signalled for it. This call shows its log at once, or empties the panels when nothing is
    // recording.
    onConfigurationChanged(Channel::Configuration::CONTROL_STATE);
}
