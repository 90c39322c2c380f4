#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/MediaDozorod.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/SoundPanel.h"
#include "browser/shell/Tray.h"
#include "browser/shell/UserButton.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/control/Control.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/schedule/Scheduling.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "rpc/session/AdminSession.h"
#include "services/json/ServiceAnswers.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/containers/DockWidget.h"
#include "widgets/general/WaitCursor.h"
#include "widgets/timeline/Timeline.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

namespace DozorodModes {

const char* modeActionId(DozorodMode mode)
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
int channelBarCode(DozorodMode mode)
{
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

bool userHas(Quarn::Feature feature)
{
    return Admin::Server::instance().userHasFeature(Quarn::Features(feature));
}

// What the Schedule tab says outside ingest mode: where the scheduled recordings are. Nothing for a user
// who may not see them there either, whose tab stays disabled.
QString scheduleAdvice()
{
    if (!userHas(Quarn::FeatureScheduling) || !userHas(Quarn::FeatureIngest))
        return QString();
    QString key;
    if (const QAction* action = ShortCuts::instance()->action(QStringLiteral("rizive/switch_to_ingest_mode")))
        key = action->shortcut().toString(QKeySequence::NativeText);
    const QString where = key.isEmpty() ? QApplication::translate("Dozorod", "switch to it to see them")
                                        : QApplication::translate("Dozorod", "press %1 to see them").arg(key);
    return QApplication::translate("Dozorod",
                                   "The recordings scheduled on the ingest channels are listed, and new ones "
                                   "scheduled, in Ingest mode: %1.")
        .arg(where);
}

Ingest::CaptureConfiguration* captureConfigurationOf(Channel::Configuration* configuration)
{
    return qobject_cast<Ingest::CaptureConfiguration*>(configuration);
}

Ingest::FileConfiguration* fileConfigurationOf(Channel::Configuration* configuration)
{
    return qobject_cast<Ingest::FileConfiguration*>(configuration);
}

} // namespace DozorodModes

DozorodMode Dozorod::DozorodPrivate::mode() const
{
    return currentMode;
}

void Dozorod::DozorodPrivate::setMode(DozorodMode m)
{
    const DozorodMode old = currentMode;
    currentMode = m;
    if (QAction* action = ShortCuts::instance()->action(QLatin1String(DozorodModes::modeActionId(m))))
        action->setChecked(true);
    if (m == old)
        return;
    fitToScreenAfterModeChange();
    bool keepClip = false;
    bool keepSequence = false;
    if (old == DozorodMode::PreviewMode && m == DozorodMode::DeviceMode) {
        keepClip = isAllowedDeviceFile(currentClip);
        keepSequence = !keepClip && currentSequence && currentSequence->isValid();
    } else if (old == DozorodMode::DeviceMode && m == DozorodMode::PreviewMode) {
        keepClip = bool(currentClip);
    }
    clearMode(true, keepClip, keepSequence);
}

void Dozorod::DozorodPrivate::clearMode(bool clearConfigurations, bool keepCurrentClipPlayoutState,
                                        bool keepCurrentSequencePlayoutState)
{
    QuarnUndoStack::instance()->clear();
    Timeline* timeline = playout ? playout->timeline() : nullptr;
    Logging::Panel* logPanel = Logging::Panel::current();
    Markers::Panel* markerPanel = Markers::Panel::current();
    if (timeline && !keepCurrentClipPlayoutState)
        timeline->setClip(Quarn::ClipPtr());
    if (keepCurrentSequencePlayoutState) {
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
    const bool keepNothing = !keepCurrentClipPlayoutState && !keepCurrentSequencePlayoutState;
    if (keepNothing && playout && playout->soundPanel())
        playout->soundPanel()->reset();
    if (currentIngestConfiguration) {
        disconnect(currentIngestConfiguration, &Channel::Configuration::configurationChanged, this,
                   &DozorodPrivate::onConfigurationChanged);
        currentIngestConfiguration = nullptr;
    }
    if (keepNothing) {
        if (tray)
            tray->setPreviewClip(Quarn::ClipPtr());
        if (playout)
            playout->clear();
    }
    if (clearConfigurations) {
        if (sidePanel && fileQueue)
            sidePanel->setPageEnabled(fileQueue, false);
        if (fileQueue)
            fileQueue->setConfiguration(nullptr);
        if (sidePanel && scheduling)
            sidePanel->setPageEnabled(scheduling, false, DozorodModes::scheduleAdvice());
        if (scheduling)
            scheduling->setConfiguration(nullptr);
    }
    if (sidePanel) {
        sidePanel->setPageEnabled(loggingContainer, true);
        sidePanel->setPageVisible(markersContainer, false);
    }
}

void Dozorod::DozorodPrivate::clearMode(bool clearConfigurations, bool keepCurrentClipPlayoutState)
{
    clearMode(clearConfigurations, keepCurrentClipPlayoutState, false);
}

void Dozorod::DozorodPrivate::clearMode(bool clearConfigurations)
{
    clearMode(clearConfigurations, false, false);
}

void Dozorod::DozorodPrivate::clearMode()
{
    clearMode(true, false, false);
}

bool Dozorod::DozorodPrivate::switchToSDIIngestMode()
{
    if (!DozorodModes::userHas(Quarn::FeatureIngest))
        return false;
    if (currentMode == DozorodMode::SDIIngestMode)
        return true;
    if (channelBar && !channelBar->switchMode(DozorodModes::channelBarCode(DozorodMode::SDIIngestMode))) {
        setMode(currentMode);
        return false;
    }
    setMode(DozorodMode::SDIIngestMode);
    if (channelBar)
        channelBar->show();
    sidePanel->setPageEnabled(loggingContainer, true);
    sidePanel->setPageVisible(markersContainer, false);
    sidePanel->setPageEnabled(fileQueue, false);
    sidePanel->setPageEnabled(scheduling, DozorodModes::userHas(Quarn::FeatureScheduling));
    if (sidePanel->currentIndex() == 3)
        sidePanel->setCurrentIndex(0);
    setIngestConfiguration(
        DozorodModes::captureConfigurationOf(channelBar ? channelBar->currentConfiguration() : nullptr));
    if (!sidePanel->isVisible())
        showLoggingPane();
    return true;
}

bool Dozorod::DozorodPrivate::switchToDeviceMode()
{
    // Device mode is the user's right "devices" as ingest mode is "ingest": without it a dropped card
    // file or a restored mode would reach what the disabled action keeps from the user.
    if (!DozorodModes::userHas(Quarn::FeatureDevices))
        return false;
    if (currentMode == DozorodMode::DeviceMode)
        return true;
    if (channelBar && !channelBar->switchMode(DozorodModes::channelBarCode(DozorodMode::DeviceMode))) {
        setMode(currentMode);
        return false;
    }
    setMode(DozorodMode::DeviceMode);
    if (channelBar)
        channelBar->show();
    sidePanel->setPageEnabled(fileQueue, true);
    sidePanel->showPage(fileQueue);
    sidePanel->setPageEnabled(loggingContainer, false);
    sidePanel->setPageVisible(markersContainer, false);
    sidePanel->setPageEnabled(scheduling, false, DozorodModes::scheduleAdvice());
    if (sidePanel->currentIndex() != 3)
        sidePanel->setCurrentIndex(3);
    if (currentSequence && currentSequence->isValid()) {
        setDeviceSequence(currentSequence);
    } else {
        mediaDozorod->setCurrentTab(MediaDozorod::DevicesTab);
        setDeviceFile(isAllowedDeviceFile(currentClip) ? currentClip : Quarn::ClipPtr());
    }
    loggingDock->show();
    assetDozorodDock->show();
    return true;
}

bool Dozorod::DozorodPrivate::switchToPreviewMode()
{
    if (currentMode == DozorodMode::PreviewMode)
        return true;
    if (channelBar && !channelBar->switchMode(DozorodModes::channelBarCode(DozorodMode::PreviewMode))) {
        setMode(currentMode);
        return false;
    }
    setMode(DozorodMode::PreviewMode);
    if (channelBar)
        channelBar->hide();
    currentClip.reset();
    const int index = sidePanel->currentIndex();
    if (index != 0 && index != 1)
        sidePanel->setCurrentIndex(0);
    setPreviewClip(mediaDozorod->currentEntry().clip);
    if (!mediaDozorod->isVisible()) {
        assetDozorodDock->show();
        loggingDock->hide();
    }
    return true;
}

void Dozorod::DozorodPrivate::restoreMode(const QString& stored)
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

void Dozorod::DozorodPrivate::onLoggedInChanged()
{
    Admin::Server& admin = Admin::Server::instance();
    // A connection lost is no logout: the user keeps the rights last read, and is told that the service is
    // away, until it is back and logs in again.
    if (!admin.isLoggedIn() && !admin.isConnected() && rightsRead) {
        Services::ServiceAnswers::setAnswering(QStringLiteral("admin"), false);
        return;
    }
    Services::ServiceAnswers::setAnswering(QStringLiteral("admin"), true);
    rightsRead = admin.isLoggedIn();
    // The user's record is read off the window's thread; a read that fails leaves the button as it was.
    auto* reading = new QFutureWatcher<Quarn::UserData>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading] {
        const Quarn::UserData user = reading->result();
        reading->deleteLater();
        if (userButton && !user.username().isEmpty())
            userButton->setUser(user);
    });
    const QString name = Assets::CurrentUser::username();
    reading->setFuture(QtConcurrent::run(Services::ServiceAnswers::pool(), [name] {
        Services::ServiceAnswers::cutPausesAtEnd();
        return QuarnAPI::client()->getUser(name);
    }));
    const bool ingest = DozorodModes::userHas(Quarn::FeatureIngest);
    const bool devices = DozorodModes::userHas(Quarn::FeatureDevices);
    const bool scheduling = DozorodModes::userHas(Quarn::FeatureScheduling);
    ShortCuts* registry = ShortCuts::instance();
    if (QAction* action = registry->action(QStringLiteral("rizive/switch_to_ingest_mode")))
        action->setEnabled(ingest);
    if (QAction* action = registry->action(QStringLiteral("rizive/switch_to_device_mode")))
        action->setEnabled(devices);
    if (sidePanel) {
        const bool shown = currentMode == DozorodMode::SDIIngestMode && scheduling;
        sidePanel->setPageEnabled(this->scheduling, shown, shown ? QString() : DozorodModes::scheduleAdvice());
        sidePanel->setPageEnabled(fileQueue, currentMode == DozorodMode::DeviceMode && devices);
    }
    if (mediaDozorod) {
        mediaDozorod->setTabEnabled(MediaDozorod::DevicesTab, devices);
        mediaDozorod->setTabEnabled(MediaDozorod::VaulkTab, DozorodModes::userHas(Quarn::FeatureVaulkFileRestore));
    }
    const bool readOnly = !DozorodModes::userHas(Quarn::FeatureMetaDataWrites);
    if (Logging::Panel* logPanel = Logging::Panel::current())
        logPanel->setReadOnly(readOnly);
    if (tray)
        tray->setReadOnly(TrayState(TrayPage::Asset), readOnly);
    if (playout && playout->timeline())
        playout->timeline()->setReadOnly(readOnly);
}

bool Dozorod::DozorodPrivate::isAllowedDeviceFile(Quarn::ClipPtr clip)
{
    return clip && clip->hasVideo();
}

void Dozorod::DozorodPrivate::onCurrentConfigurationChanged(Channel::Configuration* configuration)
{
    if (currentMode == DozorodMode::SDIIngestMode) {
        setIngestConfiguration(DozorodModes::captureConfigurationOf(configuration));
    } else if (currentMode == DozorodMode::DeviceMode) {
        if (currentSequence && currentSequence->isValid())
            setDeviceSequence(currentSequence);
        else
            setDeviceFile(isAllowedDeviceFile(currentClip) ? currentClip : Quarn::ClipPtr());
    }
}

void Dozorod::DozorodPrivate::onConfigurationChanged(Channel::Configuration::Field field)
{
    if (field != Channel::Configuration::CONTROL_STATE)
        return;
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

void Dozorod::DozorodPrivate::setIngestConfiguration(Ingest::CaptureConfiguration* cc)
{
    if (currentIngestConfiguration)
        disconnect(currentIngestConfiguration, &Channel::Configuration::configurationChanged, this,
                   &DozorodPrivate::onConfigurationChanged);
    // The window is only ever handed the channel bar's current configuration.
    Channel::Configuration* followed = cc && channelBar ? channelBar->currentConfiguration() : nullptr;
    qCInfo(Browser::lcMainWindow) << "Dozorod::setIngestConfiguration"
                                  << qobject_cast<Ingest::Configuration*>(followed);
    currentIngestConfiguration = followed;
    if (tray)
        tray->setIngestConfiguration(cc);
    if (playout)
        playout->setIngestConfiguration(cc);
    PreviewInterface* preview = playout ? playout->previewInterface() : nullptr;
    if (scheduling) {
        scheduling->setControl(dynamic_cast<Ingest::Control*>(preview));
        scheduling->setConfiguration(cc);
    }
    if (fileQueue)
        fileQueue->setConfiguration(nullptr);
    if (!followed)
        return;
    Logging::Panel* logPanel = Logging::Panel::current();
    if (logPanel)
        logPanel->setInterface(preview);
    if (Timeline* timeline = playout->timeline()) {
        timeline->setLogList(logPanel);
        timeline->setMarkerList(nullptr);
    }
    connect(followed, &Channel::Configuration::configurationChanged, this, &DozorodPrivate::onConfigurationChanged);
    onConfigurationChanged(Channel::Configuration::CONTROL_STATE);
}

void Dozorod::DozorodPrivate::setFileConfiguration(Ingest::FileConfiguration* fc)
{
    if (tray)
        tray->setFileIngestConfiguration(fc);
    if (playout)
        playout->setFileIngestConfiguration(fc);
    if (fileQueue)
        fileQueue->setConfiguration(fc);
    Logging::Panel* logPanel = Logging::Panel::current();
    if (logPanel) {
        logPanel->setSequence(Quarn::SequencePtr());
        logPanel->setInterface(nullptr);
    }
    if (Markers::Panel* markerPanel = Markers::Panel::current())
        markerPanel->setSequence(Quarn::SequencePtr());
    if (Timeline* timeline = playout ? playout->timeline() : nullptr) {
        timeline->setLogList(logPanel);
        timeline->setMarkerList(nullptr);
    }
    if (PreviewInterface* preview = playout ? playout->previewInterface() : nullptr)
        preview->toStart();
}

void Dozorod::DozorodPrivate::setDeviceFile(Quarn::ClipPtr clip)
{
    qCInfo(Browser::lcMainWindow) << "Dozorod::setDeviceFile"
                                  << (clip ? clip->videoFilePath() : QStringLiteral("null"));
    disconnectFromCurrent();
    currentClip = clip;
    Ingest::FileConfiguration* fc
        = DozorodModes::fileConfigurationOf(channelBar ? channelBar->currentConfiguration() : nullptr);
    if (fc)
        fc->setDeviceFile(clip);
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    if (Timeline* timeline = playout ? playout->timeline() : nullptr)
        timeline->setClip(clip);
    setFileConfiguration(fc);
}

void Dozorod::DozorodPrivate::setDeviceSequence(Quarn::SequencePtr sequence)
{
    qCInfo(Browser::lcMainWindow) << "Dozorod::setDeviceSequence";
    disconnectFromCurrent();
    currentSequence = sequence;
    Ingest::FileConfiguration* fc
        = DozorodModes::fileConfigurationOf(channelBar ? channelBar->currentConfiguration() : nullptr);
    if (fc)
        fc->setDeviceSequence(sequence);
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    if (Timeline* timeline = playout ? playout->timeline() : nullptr)
        timeline->setSequence(sequence, Quarn::SequenceEntry());
    setFileConfiguration(fc);
}
