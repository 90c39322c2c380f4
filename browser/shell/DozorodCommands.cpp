#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"
#include "assets/custom/QuarnCmdSetTemplate.h"
#include "browser/BrowserLogging.h"
#include "browser/shell/DozorodCommandSupport.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/MediaDozorod.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/SettingsDialog.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/Tray.h"
#include "ingest/schedule/Scheduling.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "widgets/containers/DockWidget.h"
#include "widgets/timeline/Timeline.h"

#include <QtCore/QStringList>
#include <QtGui/QKeySequence>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

namespace {

// The actions the window adds to itself and the private part's slot each one runs, in wiring order.
struct DozorodCommandWiring
{
    const char* id;
    void (Dozorod::DozorodPrivate::*slot)();
};

// The tool tip of a command says what it does and its keys ("… (Ctrl+L, F8)"), as they are now.
void showKeysInToolTip(QAction* action)
{
    const ShortCut entry = ShortCuts::instance()->shortCutForAction(action);
    QStringList keys;
    for (const QKeySequence& sequence : action->shortcuts())
        keys.append(sequence.toString(QKeySequence::NativeText));
    QString tip = entry.description.isEmpty() ? action->text() : entry.description;
    if (!keys.isEmpty())
        tip += QStringLiteral(" (%1)").arg(keys.join(QStringLiteral(", ")));
    // Setting the tool tip tells of a change too.
    if (action->toolTip() != tip)
        action->setToolTip(tip);
}

} // namespace

const char* const Dozorod::DozorodPrivate::panelCommands[]
    = {"rizive/activate_browser_window", "rizive/activate_logging_window", "rizive/activate_side_windows"};

void Dozorod::DozorodPrivate::wireActions()
{
    ShortCuts* registry = ShortCuts::instance();
    auto wire = [this, registry](const char* id, auto slot) {
        if (QAction* action = registry->action(QLatin1String(id)))
            addAction(action, this, slot);
    };
    auto menuEntry = [this, registry](const char* id) {
        if (QAction* action = registry->action(QLatin1String(id)))
            contextMenu->addAction(action);
    };

    const DozorodCommandWiring beforeChannels[] = {
        {"misc/quit", &DozorodPrivate::onQuit},
        {"rizive/activate_browser_window", &DozorodPrivate::showDozorodWindow},
        {"misc/search", &DozorodPrivate::search},
        {"rizive/activate_side_windows", &DozorodPrivate::toggleSidePanels},
        {"rizive/activate_logging_window", &DozorodPrivate::showLoggingPane},
        {"logging/set_in_point", &DozorodPrivate::setInPoint},
        {"logging/create_in_point", &DozorodPrivate::createInPoint},
        {"logging/clear_in_point", &DozorodPrivate::clearInPoint},
        {"logging/set_out_point", &DozorodPrivate::setOutPoint},
        {"logging/clear_out_point", &DozorodPrivate::clearOutPoint},
        {"logging/clear_in_out_points", &DozorodPrivate::clearInOutPoints},
        {"logging/set_poster_frame", &DozorodPrivate::onSetPosterFrame},
        {"markers/set_marker", &DozorodPrivate::addMarker},
        {"markers/clear_marker", &DozorodPrivate::clearMarker},
        {"markers/next_marker", &DozorodPrivate::goToNextMarker},
        {"markers/previous_marker", &DozorodPrivate::goToPreviousMarker},
        {"misc/lock_dockable_windows", &DozorodPrivate::onLockDockableWindows},
        {"misc/reset_layout", &DozorodPrivate::onResetLayout},
        {"marks/mark_in_point", &DozorodPrivate::setTrimInPoint},
        {"marks/clear_mark_in_point", &DozorodPrivate::clearMarkInPoint},
        {"marks/goto_mark_in_point", &DozorodPrivate::gotoMarkInPoint},
        {"marks/mark_out_point", &DozorodPrivate::setTrimOutPoint},
        {"marks/clear_mark_out_point", &DozorodPrivate::clearMarkOutPoint},
        {"marks/goto_mark_out_point", &DozorodPrivate::gotoMarkOutPoint},
    };
    for (const DozorodCommandWiring& entry : beforeChannels)
        wire(entry.id, entry.slot);

    for (int channel = 1; channel <= 8; ++channel)
        if (QAction* action = registry->action(QStringLiteral("channels/%1").arg(channel)))
            addAction(action, this, [this, channel] { switchToChannel(channel); });

    // The modes are made after the commands: the switches reach them when they run.
    wire("rizive/switch_to_ingest_mode", [this] { modes->switchToSDIIngestMode(); });
    wire("rizive/switch_to_device_mode", [this] { modes->switchToDeviceMode(); });
    wire("rizive/switch_to_preview_mode", [this] { modes->switchToPreviewMode(); });
    if (QAction* preview = registry->action(QStringLiteral("rizive/switch_to_preview_mode")))
        preview->setChecked(true);
    if (QAction* lock = registry->action(QStringLiteral("misc/lock_dockable_windows"))) {
        lock->setCheckable(true);
        lock->setChecked(false);
    }
    for (const char* id :
         {"rizive/switch_to_ingest_mode", "rizive/switch_to_device_mode", "rizive/switch_to_preview_mode",
          "rizive/activate_browser_window", "rizive/activate_logging_window", "rizive/activate_side_windows",
          "misc/lock_dockable_windows", "misc/reset_layout", "misc/toggle_full_screen"})
        menuEntry(id);
    // The side panels are found by their buttons and menu entries: their tool tips say their keys.
    for (const char* id : panelCommands) {
        if (QAction* action = registry->action(QLatin1String(id))) {
            showKeysInToolTip(action);
            connect(action, &QAction::changed, this, [action] { showKeysInToolTip(action); });
        }
    }

    QuarnUndoStack* undoStack = QuarnUndoStack::instance();
    if (QAction* undo = registry->action(QStringLiteral("misc/undo"))) {
        addAction(undo, undoStack, &QUndoStack::undo);
        undo->setEnabled(false);
        contextMenu->addAction(undo);
    }
    if (QAction* redo = registry->action(QStringLiteral("misc/redo"))) {
        addAction(redo, undoStack, &QUndoStack::redo);
        redo->setEnabled(false);
        contextMenu->addAction(redo);
    }
    connect(undoStack, &QUndoStack::undoTextChanged, this, &DozorodPrivate::onUndoTextChanged);
    connect(undoStack, &QUndoStack::redoTextChanged, this, &DozorodPrivate::onRedoTextChanged);
    menuEntry("misc/quit");

    wire("misc/toggle_full_screen", &DozorodPrivate::onToggleFullScreen);
    wire("settings", &DozorodPrivate::onShowSettingsDialog);
    wire("misc/cycle_tray", &DozorodPrivate::cycleTray);
    wire("misc/toggle_tray", &DozorodPrivate::toggleTray);
    wire("misc/refresh", &DozorodPrivate::onRefreshView);
    wire("misc/insert_timecode", &DozorodPrivate::onInsertTimecode);
}

bool Dozorod::DozorodPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            wheel->accept();
            // The legacy vertical delta: one notch is 120.
            if (wheel->angleDelta().y() >= 1)
                onZoomIn();
            else
                onZoomOut();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Dozorod::DozorodPrivate::onQuit()
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::onQuit";
    window->close();
}

void Dozorod::DozorodPrivate::showDozorodWindow()
{
    assetDozorodDock->show();
    loggingDock->hide();
}

void Dozorod::DozorodPrivate::_showLoggingPane()
{
    loggingDock->show();
    assetDozorodDock->hide();
}

void Dozorod::DozorodPrivate::showLoggingPane()
{
    modes->showLoggingPane();
}

void Dozorod::DozorodPrivate::hideSidePanels()
{
    assetDozorodDock->hide();
    loggingDock->hide();
}

void Dozorod::DozorodPrivate::showSidePanels()
{
    assetDozorodDock->show();
    loggingDock->show();
}

void Dozorod::DozorodPrivate::toggleSidePanels()
{
    if (assetDozorodDock->isVisible() && loggingDock->isVisible())
        hideSidePanels();
    else
        showSidePanels();
}

void Dozorod::DozorodPrivate::search()
{
    if (!mediaDozorod->isVisible())
        showDozorodWindow();
    mediaDozorod->setCurrentTab(MediaDozorod::SearchTab);
}

void Dozorod::DozorodPrivate::switchToChannel(int id)
{
    if (modes->mode() == DozorodMode::SDIIngestMode && channelBar)
        channelBar->switchToChannel(id);
}

void Dozorod::DozorodPrivate::switchPlayer()
{
    playout->switchPlayer();
}

namespace {

// The timeline of the player panel, when the panel shows something to mark.
Timeline* dozorodMarkingTimeline(MediaPlayout* playout)
{
    return playout && playout->previewInterface() ? playout->timeline() : nullptr;
}

} // namespace

void Dozorod::DozorodPrivate::setInPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->setInPoint();
}

void Dozorod::DozorodPrivate::createInPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->createInPoint();
}

void Dozorod::DozorodPrivate::clearInPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->clearInPoint();
}

void Dozorod::DozorodPrivate::setOutPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->setOutPoint();
}

void Dozorod::DozorodPrivate::clearOutPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->clearOutPoint();
}

void Dozorod::DozorodPrivate::clearInOutPoints()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->clearInOutPoints();
}

void Dozorod::DozorodPrivate::onSetPosterFrame()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->setPosterFrame();
}

void Dozorod::DozorodPrivate::addMarker()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->addMarker();
}

void Dozorod::DozorodPrivate::clearMarker()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->clearMarker();
}

void Dozorod::DozorodPrivate::goToNextMarker()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->goToNextMarker();
}

void Dozorod::DozorodPrivate::goToPreviousMarker()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->goToPreviousMarker();
}

void Dozorod::DozorodPrivate::setTrimInPoint()
{
    Timeline* timeline = dozorodMarkingTimeline(playout);
    if (!timeline)
        return;
    timeline->setTrimInPoint();
    if (modes->mode() == DozorodMode::SDIIngestMode && scheduling)
        scheduling->setTrimIn(playout->previewInterface()->currentTime());
}

void Dozorod::DozorodPrivate::setTrimOutPoint()
{
    Timeline* timeline = dozorodMarkingTimeline(playout);
    if (!timeline)
        return;
    timeline->setTrimOutPoint();
    if (modes->mode() == DozorodMode::SDIIngestMode && scheduling)
        scheduling->setTrimOut(playout->previewInterface()->currentTime());
}

void Dozorod::DozorodPrivate::clearMarkInPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->clearTrimInPoint();
}

void Dozorod::DozorodPrivate::clearMarkOutPoint()
{
    if (Timeline* timeline = dozorodMarkingTimeline(playout))
        timeline->clearTrimOutPoint();
}

void Dozorod::DozorodPrivate::gotoMarkInPoint()
{
    PreviewInterface* preview = playout->previewInterface();
    if (!preview)
        return;
    const Media::Timecode in = playout->inPoint();
    if (!in.isNull())
        preview->seek(in);
}

void Dozorod::DozorodPrivate::gotoMarkOutPoint()
{
    PreviewInterface* preview = playout->previewInterface();
    if (!preview)
        return;
    const Media::Timecode out = playout->outPoint();
    if (!out.isNull())
        preview->seek(out);
}

void Dozorod::DozorodPrivate::onInsertTimecode()
{
    PreviewInterface* preview = playout->previewInterface();
    const QString text = Shell::insertedTimecodeText(preview ? preview->currentTime() : Media::Timecode());
    if (text.isEmpty())
        return;
    Shell::pasteIntoTextWidget(QApplication::focusWidget(), text);
}

void Dozorod::DozorodPrivate::onZoomIn()
{
    Shell::zoomTextAround(QApplication::focusWidget(), Shell::TextZoom::In);
}

void Dozorod::DozorodPrivate::onZoomOut()
{
    Shell::zoomTextAround(QApplication::focusWidget(), Shell::TextZoom::Out);
}

void Dozorod::DozorodPrivate::onRefreshView()
{
    qCDebug(Browser::lcMainWindow) << "onRefreshView";
    Shell::refreshAround(QApplication::focusWidget());
}

void Dozorod::DozorodPrivate::onTemplateSelected()
{
    const int id = Shell::templateIdInBox(templateBox);
    QuarnUndoStack* undoStack = QuarnUndoStack::instance();
    undoStack->clear();
    undoStack->push(new QuarnCmdSetTemplate(id));
}

void Dozorod::DozorodPrivate::onTemplatesChanged()
{
    refreshTemplatesUI();
}

void Dozorod::DozorodPrivate::refreshTemplatesUI()
{
    disconnect(templateBox, qOverload<int>(&QComboBox::activated), this, &DozorodPrivate::onTemplateSelected);
    CustomUI* registry = CustomUI::instance();
    Shell::fillTemplateBox(templateBox, registry->templates(), registry->currentConfiguration().id());
    connect(templateBox, qOverload<int>(&QComboBox::activated), this, &DozorodPrivate::onTemplateSelected);
}

void Dozorod::DozorodPrivate::onTemplateChanged(int id)
{
    Shell::selectTemplateInBox(templateBox, id);
}

void Dozorod::DozorodPrivate::onUndoTextChanged(QString text)
{
    if (QAction* undo = ShortCuts::instance()->action(QStringLiteral("misc/undo"))) {
        undo->setText(Shell::undoActionText(QT_TRANSLATE_NOOP("Dozorod", "Undo"), text));
        undo->setEnabled(!text.isEmpty());
    }
}

void Dozorod::DozorodPrivate::onRedoTextChanged(QString text)
{
    if (QAction* redo = ShortCuts::instance()->action(QStringLiteral("misc/redo"))) {
        redo->setText(Shell::undoActionText(QT_TRANSLATE_NOOP("Dozorod", "Redo"), text));
        redo->setEnabled(!text.isEmpty());
    }
}

void Dozorod::DozorodPrivate::onShowSettingsDialog()
{
    SettingsDialog dialog(window, toolbar);
    dialog.setCurrentTab(settingsTab);
    dialog.exec();
    settingsTab = dialog.currentTab();
}

void Dozorod::DozorodPrivate::cycleTray()
{
    tray->cycleTray();
}

void Dozorod::DozorodPrivate::toggleTray()
{
    tray->toggleTray();
}
