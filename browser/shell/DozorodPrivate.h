#pragma once

#include "browser/shell/Dozorod.h"
#include "browser/shell/LoggingPanelActionHandler.h"
#include "playback/PlayerActionHandler.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QAction>

class DockWidget;
class DozorodModes;
class DozorodPlayback;
class DozorodRouting;
class MediaDozorod;
class MediaPlayout;
class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QEvent;
class QMenu;
class QuarnToolbar;
class SidePanel;
class Tray;
class UserButton;

namespace Ingest {
class Channels;
class FileQueue;
class Scheduling;
} // namespace Ingest

// The main window's private part: its parts, its layout and the slots of its commands. Construction,
// saved state, layout commands and shutdown live in DozorodPrivate.cpp, the commands in
// DozorodCommands.cpp; the modes (DozorodModes), what the player shows (DozorodPlayback) and the
// routing of chosen, dropped and activated assets (DozorodRouting) are objects of their own, made with
// the parts they drive. A QObject child of the window. GUI thread only.
class Dozorod::DozorodPrivate : public QObject
{
    Q_OBJECT

public:
    explicit DozorodPrivate(Dozorod* window);
    ~DozorodPrivate() override;

    // Window state keys, as the window reads and writes them.
    static QString layoutKey();
    static QString lockedKey();
    static QString windowKey();
    static QString fullScreenKey();
    static QString trayVisibleKey();

    // Stops what the window started, in order; always true.
    bool shutdown();
    // The first show: the default layout captured, then the stored geometry, tray visibility, layout, lock
    // and full screen restored.
    void restoreFirstShow();
    // Brings the window back within its screen once the layout of a new mode has settled: a dock shown
    // at the width it had in another mode widens the window past the screen, though its mode fits.
    void fitToScreenAfterModeChange();
    // Writes the window state at the database level and synchronises the settings stores.
    void saveState();
    // What the closing window could not store, one line each for the user: the kept log entries' edits,
    // the settings the database did not take. Empty when all was stored.
    QStringList unstoredAtClose() const;
    // What the window says of a service ("metadata", "admin") while it does not answer.
    static QString notAnsweringLine(const QString& service);
    // Set once the closing window has shut down and saved: a later close goes at once.
    bool closed = false;
    // Set once the closing window has shut down; the log lists' last writes are waited for from then on,
    // a few seconds at most.
    bool shutDown = false;
    QElapsedTimer closing;
    // Set once the user's rights were read from a logged-in session: a lost connection keeps them.
    bool rightsRead = false;
    // Hands the pages of the process-wide log-entry and marker panels back before the window goes.
    void releaseProcessPanels();

    // Registers the window's entries of the shortcut registry and puts the three mode actions,
    // checkable, into modeActions (DozorodPrivate.cpp). Runs before anything that takes actions.
    void registerActions();
    // Adds the registry's actions to the window and connects them, fills the context menu and wires
    // undo and redo (DozorodCommands.cpp).
    void wireActions();
    // The commands that show the side panels: menu entries, tool tips with their keys, the tool bar's first
    // buttons.
    static const char* const panelCommands[3];

    // Adds the action to the window and runs the receiver's slot, or the functor in the receiver's
    // lifetime, when the action is triggered.
    template <typename Receiver, typename Slot> void addAction(QAction* action, const Receiver* receiver, Slot slot)
    {
        window->addAction(action);
        connect(action, &QAction::triggered, receiver, slot);
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Fields, in the order the window knows them; child widgets are owned by Qt's parent tree.
    DockWidget* assetDozorodDock = nullptr;
    MediaDozorod* mediaDozorod = nullptr;
    Ingest::Channels* channelBar = nullptr;
    MediaPlayout* playout = nullptr;
    DockWidget* assetDetailsDock = nullptr;
    Tray* tray = nullptr;
    DockWidget* loggingDock = nullptr;
    SidePanel* sidePanel = nullptr;
    QWidget* loggingContainer = nullptr;
    QWidget* markersContainer = nullptr;
    Ingest::Scheduling* scheduling = nullptr;
    Ingest::FileQueue* fileQueue = nullptr;
    QMenu* contextMenu = nullptr;
    PlayerActionHandler playerActions;
    LoggingPanelActionHandler loggingActions;
    QComboBox* templateBox = nullptr;
    UserButton* userButton = nullptr;
    Dozorod* window = nullptr;
    int settingsTab = 0;
    QuarnToolbar* toolbar = nullptr;
    QByteArray defaultLayout;
    // The exclusive group of the three mode actions; a child of this part.
    QActionGroup* modeActions = nullptr;
    // What the player shows, the modes and the routing to the player; children of this part, made once
    // the parts they drive are.
    DozorodPlayback* playback = nullptr;
    DozorodModes* modes = nullptr;
    DozorodRouting* routing = nullptr;

public slots:
    // Window: toolbar, layout and full screen (DozorodPrivate.cpp).
    void updateToolbarWithShortcuts(QuarnToolbar* toolbar);
    void onToggleFullScreen();
    void onLockDockableWindows();
    void setDockTitleBarVisible(QDockWidget* dock, bool visible);
    // The widgets Tab goes through, in reading order: the tool bars, then the docks by their area
    // (top, left), the player, the docks right and below; each part in its own reading order.
    QList<QWidget*> tabOrder() const;
    void onResetLayout();

    // The user's name and picture on the tool bar, and what the user's rights allow.
    void onLoggedInChanged();

    // Commands (DozorodCommands.cpp).
    void onQuit();
    void showDozorodWindow();
    void _showLoggingPane();
    void showLoggingPane();
    void hideSidePanels();
    void showSidePanels();
    void toggleSidePanels();
    void search();
    void switchToChannel(int id);
    void switchPlayer();
    void setInPoint();
    void createInPoint();
    void clearInPoint();
    void setOutPoint();
    void clearOutPoint();
    void clearInOutPoints();
    void onSetPosterFrame();
    void addMarker();
    void clearMarker();
    void goToNextMarker();
    void goToPreviousMarker();
    void setTrimInPoint();
    void setTrimOutPoint();
    void clearMarkInPoint();
    void clearMarkOutPoint();
    void gotoMarkInPoint();
    void gotoMarkOutPoint();
    void onInsertTimecode();
    void onZoomIn();
    void onZoomOut();
    void onRefreshView();
    void onTemplateSelected();
    void onTemplatesChanged();
    void refreshTemplatesUI();
    void onTemplateChanged(int id);
    void onUndoTextChanged(QString text);
    void onRedoTextChanged(QString text);
    void onShowSettingsDialog();
    void cycleTray();
    void toggleTray();
};
