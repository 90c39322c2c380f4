#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"
#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"
#include "assets/entry/AssetEntry.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/shell/Dozorod.h"
#include "browser/shell/DozorodMode.h"
#include "browser/shell/LoggingPanelActionHandler.h"
#include "ingest/channel/ChannelConfiguration.h"
#include "logentries/list/LogListEntry.h"
#include "logentries/markers/MarkerListEntry.h"
#include "playback/PlayerActionHandler.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QSet>
#include <QtCore/QString>

class DockWidget;
class MediaDozorod;
class MediaPlayout;
class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QEvent;
class QMenu;
class QSignalMapper;
class QuarnToolbar;
class SidePanel;
class Tray;
class UserButton;

namespace Ingest {
class CaptureConfiguration;
class Channels;
class FileConfiguration;
class FileQueue;
class Scheduling;
} // namespace Ingest

// The main window's private part: its fields and every slot of the window. Construction, saved state,
// layout commands and shutdown live in DozorodPrivate.cpp, the modes in DozorodModes.cpp, the
// commands in DozorodCommands.cpp and the routing of chosen, dropped and activated assets in
// DozorodRouting.cpp. A QObject child of the window. GUI thread only.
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
    // Enters the mode of the previous run ("ingest", "device"; anything else stays in preview) when
    // its switch succeeds (DozorodModes.cpp).
    void restoreMode(const QString& stored);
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

    // Adds the action to the window and connects the action's signal to the receiver's slot.
    void addAction(QAction* action, const char* signal, QObject* rcv, const char* slot);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Fields, in the order the window knows them; child widgets are owned by Qt's parent tree.
    // The mode (the window's "mode"; mode() reads it).
    DozorodMode currentMode = DozorodMode::PreviewMode;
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
    Quarn::ClipPtr currentClip;
    Quarn::SequencePtr currentSequence;
    Quarn::SequencePtrList openSequences;
    Quarn::SequenceEntry currentSequenceEntry;
    Vaulk::VaulkJobPtr currentVaulkJob;
    Channel::Configuration* currentIngestConfiguration = nullptr;
    QComboBox* templateBox = nullptr;
    UserButton* userButton = nullptr;
    Dozorod* window = nullptr;
    int settingsTab = 0;
    QuarnToolbar* toolbar = nullptr;
    QByteArray defaultLayout;
    // The exclusive group of the three mode actions and the mapper of the channel actions; children
    // of this part.
    QActionGroup* modeActions = nullptr;
    QSignalMapper* channelMapper = nullptr;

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

    // Modes (DozorodModes.cpp).
    DozorodMode mode() const;
    void setMode(DozorodMode m);
    void clearMode(bool clearConfigurations, bool keepCurrentClipPlayoutState, bool keepCurrentSequencePlayoutState);
    void clearMode(bool clearConfigurations, bool keepCurrentClipPlayoutState);
    void clearMode(bool clearConfigurations);
    void clearMode();
    bool switchToSDIIngestMode();
    bool switchToDeviceMode();
    bool switchToPreviewMode();
    void onLoggedInChanged();
    bool isAllowedDeviceFile(Quarn::ClipPtr clip);
    void onCurrentConfigurationChanged(Channel::Configuration* configuration);
    void onConfigurationChanged(Channel::Configuration::Field field);
    void setIngestConfiguration(Ingest::CaptureConfiguration* cc);
    void setFileConfiguration(Ingest::FileConfiguration* fc);
    void setDeviceFile(Quarn::ClipPtr clip);
    void setDeviceSequence(Quarn::SequencePtr sequence);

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

    // Routing (DozorodRouting.cpp).
    void onEntryChosen(AssetEntry entry);
    void onClipChosen(Quarn::ClipPtr clip);
    void onSequenceChosen(Quarn::SequencePtr sequence);
    void onSequenceaChosen(Quarn::SequencePtrList list);
    void onFileChosen(Quarn::FilePtr file);
    void onImageChosen(Quarn::ImagePtr image);
    void onOpenCaptures(QSet<int> ids);
    void onVaulkJobChanged(Vaulk::VaulkJobPtr job);
    void onFileDropped(QString path);
    void onClipDropped(int clip_id);
    void onLogEntryDropped(int clip_id, int log_entry_db_id);
    void onDragStarted(QPointF relPos);
    void onLogEntryActivated(Logging::LogListEntry entry);
    void onMarkerEntryActivated(Markers::MarkerListEntry entry);
    void onTrayFileActivated(Quarn::ClipPtr clip);
    void onTrayAssetClosed(AssetEntry entry);
    void onTraySequenceActivated(Quarn::SequencePtr sequence);
    void onTraySequenceClosed(Quarn::SequencePtr sequence);
    void onTraySequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void onTrayVaulkJobClosed(Vaulk::VaulkJobPtr job);
    void onTrayVaulkJobEntryActivated(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry);
    void onClipChanged(Quarn::Field field);
    void onSequenceValidChanged(bool valid);
    void setPreviewClip(Quarn::ClipPtr clip);
    void setPreviewFile(Quarn::FilePtr file);
    void setPreviewImage(Quarn::ImagePtr image);
    void setPlaybackSequence(Quarn::SequencePtr sequence);
    void setPlaybackSequences(Quarn::SequencePtrList list);
    void setPlaybackSequenceEntry(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void setPlaybackVaulkJobEntry(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry);
    void setVaulkJob(Vaulk::VaulkJobPtr job);
    void disconnectFromCurrent();
    void clearAllPreview();
};
