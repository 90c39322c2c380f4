#include "browser/shell/DozorodPrivate.h"

#include "assets/automation/SimpleAutomationService.h"
#include "assets/custom/CustomUI.h"
#include "assets/entry/UnopenedFiles.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/AssetDozorod.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "browser/logging/UnsentLogEntries.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPlayback.h"
#include "browser/shell/DozorodRouting.h"
#include "browser/shell/MediaDozorod.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/MessagesAwayNotice.h"
#include "browser/shell/NoticeBox.h"
#include "browser/shell/RefusedDocumentNotice.h"
#include "browser/shell/RefusedSaveNotice.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/Tray.h"
#include "browser/shell/UserButton.h"
#include "core/settings/Settings.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/schedule/Scheduling.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/format/AspectRatio.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "services/json/ServiceAnswers.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/containers/DockWidget.h"
#include "widgets/delegates/FullScreen.h"
#include "widgets/general/FocusOrder.h"
#include "widgets/splash/SplashScreen.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QTransform>
#include <QtWidgets/QAction>
#include <QtWidgets/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <algorithm>

namespace DozorodState {

const Key browserGeometryKey = registerSettingsKey("geometry/browser");
const Key dockStateKey = registerSettingsKey("geometry/browser/dock-state");
const Key layoutSuffixKey = registerSettingsKey("/layout");
const Key lockedSuffixKey = registerSettingsKey("/locked");
const Key windowSuffixKey = registerSettingsKey("/window");
const Key fullScreenSuffixKey = registerSettingsKey("/full-screen");
const Key trayVisibleSuffixKey = registerSettingsKey("/tray-visible");
const Key aspectRatioKey = registerSettingsKey("playback/display-aspect-ratio");
const Key modeKey = registerSettingsKey("mode");
const Key unlockSequencesKey = registerSettingsKey("unlock-sequences-on-logout");

Key layoutKey()
{
    return Key::join(dockStateKey, layoutSuffixKey);
}

Key lockedKey()
{
    return Key::join(dockStateKey, lockedSuffixKey);
}

Key windowKey()
{
    return Key::join(browserGeometryKey, windowSuffixKey);
}

// The window's place within the screen's free area: no larger than it, moved into it where it reached out.
// A geometry stored on a larger screen, or by a window that grew past its screen, would otherwise come
// back with its edges off the screen, which a desktop without a window manager never mends.
void fitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QMargins margins(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
                           frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    // A window that cannot be made as small as the screen keeps its minimum and its top left corner on it.
    const QSize minimum = window->minimumSize().grownBy(margins);
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()).expandedTo(minimum));
    fitted.moveLeft(qBound(available.left(), fitted.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(qBound(available.top(), fitted.top(), available.bottom() - fitted.height() + 1));
    if (fitted != frame)
        window->setGeometry(fitted.marginsRemoved(margins));
}

Key fullScreenKey()
{
    return Key::join(browserGeometryKey, fullScreenSuffixKey);
}

Key trayVisibleKey()
{
    return Key::join(browserGeometryKey, trayVisibleSuffixKey);
}

void setSplashMessage(const QString& text)
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(text);
}

void repaintSplash()
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->repaint();
}

QIcon shortCutIcon(const QString& name)
{
    return ShortCuts::createIcon(QStringLiteral(":/icons/%1_on").arg(name), QStringLiteral(":/icons/%1").arg(name));
}

} // namespace DozorodState

QString Dozorod::DozorodPrivate::layoutKey()
{
    return DozorodState::layoutKey().name();
}

QString Dozorod::DozorodPrivate::lockedKey()
{
    return DozorodState::lockedKey().name();
}

QString Dozorod::DozorodPrivate::windowKey()
{
    return DozorodState::windowKey().name();
}

QString Dozorod::DozorodPrivate::fullScreenKey()
{
    return DozorodState::fullScreenKey().name();
}

QString Dozorod::DozorodPrivate::trayVisibleKey()
{
    return DozorodState::trayVisibleKey().name();
}

Dozorod::DozorodPrivate::DozorodPrivate(Dozorod* owner)
    : QObject(owner)
    , window(owner)
{
    using namespace DozorodState;
    qCInfo(Browser::lcMainWindow) << "Dozorod::CTOR >>>";
    contextMenu = new QMenu(window);
    window->installEventFilter(this);
    // Edits the server refuses for good are told over the window.
    new RefusedSaveNotice(window);
    // So are the interchange documents a drag could not be given.
    new RefusedDocumentNotice(window);
    // And the files "Open..." could not hand to the desktop.
    auto* unopened = new NoticeBox(window, tr("Not opened"),
                                   tr("Nothing was opened for what is named above; the program goes on as before."));
    connect(Assets::UnopenedFiles::instance(), &Assets::UnopenedFiles::unopened, unopened,
            [unopened](const QString& text) { unopened->add(text); });
    // And a broker that is away, while it is.
    new MessagesAwayNotice(window);
    // And, while it lasts, a service that does not answer.
    auto* unanswered = new NoticeBox(window, tr("Not answering"),
                                     tr("You can go on working; this message closes by itself when the service "
                                        "answers again."));
    connect(Services::ServiceAnswers::instance(), &Services::ServiceAnswers::answeringChanged, unanswered,
            [unanswered](const QString& service, bool answering) {
                const QString line = notAnsweringLine(service);
                if (answering)
                    unanswered->remove(line);
                else
                    unanswered->add(line);
            });

    registerActions();
    wireActions();
    repaintSplash();

    toolbar = new QuarnToolbar(window, 0);
    toolbar->setObjectName(tr("Shortcuts"));
    toolbar->setWindowTitle(tr("Shortcuts"));
    toolbar->setOrientation(Qt::Horizontal);
    toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    window->addToolBar(Qt::TopToolBarArea, toolbar);

    playerActions.setWidget(window);
    loggingActions.setWidget(window);

    playout = new MediaPlayout(window);
    // Across, the player may come down to its rows' least width rather than stop at its preferred one,
    // so that the window and its docks fit a 1280-pixel screen in every mode.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    playout->setSizePolicy(policy);
    if (QLayout* layout = playout->layout()) {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    window->setCentralWidget(playout);
    window->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    window->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    window->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    repaintSplash();

    const auto makeDock = [this](const QString& title, Qt::DockWidgetArea area, QWidget* content) {
        auto* dock = new DockWidget(title, window);
        dock->setObjectName(title);
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        dock->installEventFilter(this);
        content->setParent(dock);
        dock->setContent(content);
        window->addDockWidget(area, dock);
        return dock;
    };
    mediaDozorod = new MediaDozorod(window);
    // The icon size commands step the browser's thumbnail size.
    if (QAction* larger = ShortCuts::instance()->action(QStringLiteral("misc/increase_icon_size")))
        addAction(larger, mediaDozorod->assetDozorod(), &AssetDozorod::increaseThumbnailSize);
    if (QAction* smaller = ShortCuts::instance()->action(QStringLiteral("misc/decrease_icon_size")))
        addAction(smaller, mediaDozorod->assetDozorod(), &AssetDozorod::decreaseThumbnailSize);
    assetDozorodDock = makeDock(tr("Asset Dozorod"), Qt::LeftDockWidgetArea, mediaDozorod);
    sidePanel = new SidePanel(window);
    loggingDock = makeDock(tr("Logging"), Qt::RightDockWidgetArea, sidePanel);
    tray = new Tray(window);
    assetDetailsDock = makeDock(tr("Asset Details"), Qt::BottomDockWidgetArea, tray);
    repaintSplash();

    channelBar = playout->channels();
    if (channelBar)
        channelBar->hide();

    // The log-entry and marker panels are made once for the process and are never freed; each owns the
    // page it builds its table into, which therefore outlives any one window: a closing window hands it
    // back and the next window adopts it, so a panel never works on a deleted table.
    Logging::Panel* logPanel = Logging::Panel::current();
    if (!logPanel)
        logPanel = new Logging::Panel;
    loggingContainer = logPanel->page();
    for (int column : {1, 7, 11})
        logPanel->setColumnVisible(column, false);
    logPanel->setColumnVisible(3, true);
    logPanel->setLogDataProvider(new Logging::QuarnLogDataProvider(logPanel));
    logPanel->restoreHeaderState();
    sidePanel->addPage(loggingContainer, tr("Markers"), tr("The log entries of the clip in the player"));

    if (!Markers::Panel::current())
        new Markers::Panel;
    markersContainer = Markers::Panel::current()->page();
    sidePanel->addPage(markersContainer, tr("Markers "), tr("The markers of the clip in the player"));

    scheduling = new Ingest::Scheduling(window);
    sidePanel->addPage(scheduling, tr("Schedule"), tr("The recordings scheduled on the ingest channels"));
    fileQueue = new Ingest::FileQueue(window);
    sidePanel->addPage(fileQueue, tr("Queue"), tr("The file ingest jobs of the file channel"));
    sidePanel->setPageEnabled(fileQueue, false);
    sidePanel->setPageVisible(markersContainer, false);
    repaintSplash();

    updateToolbarWithShortcuts(toolbar);
    auto* templateLabel = new QLabel(tr("Template:"), toolbar);
    templateLabel->setMargin(4);
    toolbar->addWidget(templateLabel);
    templateBox = new QComboBox(toolbar);
    templateBox->setObjectName(QStringLiteral("templateBox"));
    templateBox->setToolTip(tr("The custom metadata template"));
    templateLabel->setBuddy(templateBox);
    toolbar->addWidget(templateBox);
    auto* gap = new QWidget(toolbar);
    gap->setFixedSize(5, 5);
    toolbar->addWidget(gap);
    userButton = new UserButton(toolbar);
    toolbar->addWidget(userButton);
    const QPixmap logo(QStringLiteral(":/rizive/logo/rizive"));
    toolbar->setLogo(logo, Qt::Horizontal);
    toolbar->setLogo(logo.transformed(QTransform().rotate(90)), Qt::Vertical);
    if (CustomUI* custom = CustomUI::instance())
        connect(custom, SIGNAL(templatesChanged()), this, SLOT(onTemplatesChanged()));
    connect(QuarnSignals::instance(), SIGNAL(signalTemplateChanged(int)), this, SLOT(onTemplateChanged(int)));
    refreshTemplatesUI();

    DozorodParts parts;
    parts.window = window;
    parts.playout = playout;
    parts.channelBar = channelBar;
    parts.mediaDozorod = mediaDozorod;
    parts.tray = tray;
    parts.sidePanel = sidePanel;
    parts.loggingPage = loggingContainer;
    parts.markersPage = markersContainer;
    parts.scheduling = scheduling;
    parts.fileQueue = fileQueue;
    parts.assetDozorodDock = assetDozorodDock;
    parts.loggingDock = loggingDock;
    playback = new DozorodPlayback(parts, this);
    modes = new DozorodModes(parts, playback, this);
    routing = new DozorodRouting(parts, modes, playback, this);
    connect(modes, &DozorodModes::modeChanged, this, &DozorodPrivate::fitToScreenAfterModeChange);

    connect(mediaDozorod, &MediaDozorod::entryChosen, routing, &DozorodRouting::onEntryChosen);
    connect(mediaDozorod, &MediaDozorod::openCaptures, routing, &DozorodRouting::onOpenCaptures);
    connect(mediaDozorod, &MediaDozorod::vaulkJobChanged, routing, &DozorodRouting::onVaulkJobChanged);
    connect(playout, &MediaPlayout::fileDropped, routing, &DozorodRouting::onFileDropped);
    connect(playout, &MediaPlayout::clipDropped, routing, &DozorodRouting::onClipDropped);
    connect(playout, &MediaPlayout::logEntryDropped, routing, &DozorodRouting::onLogEntryDropped);
    connect(playout, &MediaPlayout::dragStarted, routing, &DozorodRouting::onDragStarted);
    connect(playout, &MediaPlayout::previewInterfaceChanged, &playerActions, &PlayerActionHandler::setInterface);
    connect(playout->timeline(), &Timeline::sequenceEditRefused, tray, &Tray::explainReadOnly);
    if (channelBar)
        connect(channelBar, &Ingest::Channels::currentConfigurationChanged, modes,
                &DozorodModes::onCurrentConfigurationChanged);
    connect(logPanel, &Logging::LogList::entryActivated, routing, &DozorodRouting::onLogEntryActivated);
    if (Markers::Panel* markerPanel = Markers::Panel::current())
        connect(markerPanel, &Markers::MarkerList::markerActivated, routing, &DozorodRouting::onMarkerEntryActivated);
    connect(tray, &Tray::clipActivated, routing, &DozorodRouting::onTrayFileActivated);
    connect(tray, &Tray::assetActivated, routing, &DozorodRouting::onEntryChosen);
    connect(tray, &Tray::assetClosed, routing, &DozorodRouting::onTrayAssetClosed);
    connect(tray, &Tray::sequenceActivated, routing, &DozorodRouting::onTraySequenceActivated);
    connect(tray, &Tray::sequenceClosed, routing, &DozorodRouting::onTraySequenceClosed);
    connect(tray, &Tray::sequenceEntryActivated, routing, &DozorodRouting::onTraySequenceEntryActivated);
    connect(tray, &Tray::vaulkJobClosed, routing, &DozorodRouting::onTrayVaulkJobClosed);
    connect(tray, &Tray::vaulkJobEntryActivated, routing, &DozorodRouting::onTrayVaulkJobEntryActivated);
    Admin::Server& session = Admin::Server::instance();
    connect(&session, &Admin::Server::loggedInChanged, this, &DozorodPrivate::onLoggedInChanged);
    connect(&session, &Admin::Server::featuresChanged, this, &DozorodPrivate::onLoggedInChanged);
    onLoggedInChanged();

    Ingest::Servers::instance().refresh();
    playout->clear();
    tray->setPreviewClip(Quarn::ClipPtr());

    const QVariant storedRatio = Settings::instance()->value(aspectRatioKey, QVariant());
    if (storedRatio.isValid() && !storedRatio.isNull()) {
        const Media::AspectRatio ratio = storedRatio.userType() == qMetaTypeId<Media::AspectRatio>()
            ? storedRatio.value<Media::AspectRatio>()
            : Media::AspectRatio::fromString(storedRatio.toString());
        if (PreviewInterface* preview = playout->previewInterface())
            preview->setAspectRatio(ratio);
    }

    assetDozorodDock->show();
    loggingDock->hide();

    modes->restoreMode(Settings::instance()->value(modeKey, QString()).toString());

    setSplashMessage(tr("Integrating with Automation..."));
    SimpleAutomationService::instance()->start();
    setSplashMessage(QRandomGenerator::global()->bounded(100) == 42 ? QStringLiteral("Attaching Moon to Stick...")
                                                                    : tr("Dozorod window created..."));
}

Dozorod::DozorodPrivate::~DozorodPrivate()
{
    // The mode actions belong to the registry and outlive this group.
    if (modeActions)
        for (QAction* action : modeActions->actions())
            modeActions->removeAction(action);
}

void Dozorod::DozorodPrivate::releaseProcessPanels()
{
    // The panels' pages go back to nobody; the panels keep working on them for
    // the next window.
    for (QWidget* page : {loggingContainer, markersContainer})
        if (page) {
            page->hide();
            page->setParent(nullptr);
        }
}

void Dozorod::DozorodPrivate::registerActions()
{
    using DozorodState::shortCutIcon;
    ShortCuts* registry = ShortCuts::instance();
    const auto ctrl = [](int key) { return QKeySequence(int(ShortCuts::commandModifier()) | key); };
    registry->addShortCut(QStringLiteral("misc/lock_dockable_windows"), tr("Lock dockable windows"), QString(),
                          shortCutIcon(QStringLiteral("icon_lockwindow")), QList<QKeySequence>{QKeySequence()});
    registry->addShortCut(QStringLiteral("misc/reset_layout"), tr("Reset layout"), QString(),
                          shortCutIcon(QStringLiteral("icon_resetlayout")), QList<QKeySequence>{QKeySequence()});
    registry->addShortCut(QStringLiteral("misc/cycle_tray"), tr("Cycle Trays"), tr("Cycle between tabs in the Tray"),
                          shortCutIcon(QStringLiteral("icon_cycletrays")), ctrl(Qt::Key_Tab));
    registry->addShortCut(QStringLiteral("misc/toggle_tray"), tr("Toggle Tray Visibility"),
                          tr("Show/hide the Ingest tray"), shortCutIcon(QStringLiteral("icon_showtray")),
                          ctrl(Qt::Key_T));
    registry->addShortCut(QStringLiteral("misc/insert_timecode"), tr("Insert Timecode"), tr("Insert Timecode"), QIcon(),
                          QKeySequence(int(ShortCuts::commandModifier()) | Qt::ShiftModifier | Qt::Key_T));
    registry->addShortCut(QStringLiteral("misc/start_record"), tr("Start Record"), QString(),
                          shortCutIcon(QStringLiteral("icon_record")),
                          QList<QKeySequence>{ctrl(Qt::Key_G), QKeySequence(Qt::Key_G)});
    registry->addShortCut(QStringLiteral("misc/stop_record"), tr("Stop Record"), QString(),
                          shortCutIcon(QStringLiteral("icon_recstop")), QKeySequence(Qt::Key_Escape));
    registry->addShortCut(QStringLiteral("rizive/activate_browser_window"), tr("Activate Dozorod Window"),
                          tr("Display the side panel containing the media space browser and file "
                             "browser"),
                          shortCutIcon(QStringLiteral("icon_actbrowse")),
                          QList<QKeySequence>{ctrl(Qt::Key_B), QKeySequence(Qt::Key_F6)});
    registry->addShortCut(QStringLiteral("rizive/activate_side_windows"), tr("Activate Side Panels"),
                          tr("Display the browser and logging side panels"),
                          shortCutIcon(QStringLiteral("icon_actside")), QKeySequence(Qt::Key_F7));
    registry->addShortCut(QStringLiteral("rizive/activate_logging_window"), tr("Activate Logging Window"),
                          tr("Display the side panel containing the log and marker lists"),
                          shortCutIcon(QStringLiteral("icon_actlog")),
                          QList<QKeySequence>{ctrl(Qt::Key_L), QKeySequence(Qt::Key_F8)});
    for (int channel = 1; channel <= 8; ++channel)
        registry->addShortCut(QStringLiteral("channels/%1").arg(channel), tr("Switch to Channel %1").arg(channel),
                              QString(), shortCutIcon(QStringLiteral("icon_ch%1").arg(channel)),
                              ctrl(Qt::Key_0 + channel));
    registry->addShortCut(QStringLiteral("rizive/switch_to_ingest_mode"), tr("Switch to Ingest"), QString(),
                          shortCutIcon(QStringLiteral("icon_ingest")), QKeySequence(Qt::AltModifier | Qt::Key_I));
    registry->addShortCut(QStringLiteral("rizive/switch_to_device_mode"), tr("Switch to File Ingest"), QString(),
                          shortCutIcon(QStringLiteral("icon_device")), QKeySequence(Qt::AltModifier | Qt::Key_F));
    registry->addShortCut(
        QStringLiteral("rizive/switch_to_preview_mode"), tr("Switch to Dozorod"), QString(),
        shortCutIcon(QStringLiteral("icon_browser")),
        QList<QKeySequence>{QKeySequence(Qt::AltModifier | Qt::Key_B), QKeySequence(Qt::AltModifier | Qt::Key_P)});

    modeActions = new QActionGroup(this);
    modeActions->setExclusive(true);
    for (const char* id :
         {"rizive/switch_to_ingest_mode", "rizive/switch_to_device_mode", "rizive/switch_to_preview_mode"}) {
        if (QAction* action = registry->action(QLatin1String(id))) {
            action->setCheckable(true);
            modeActions->addAction(action);
        }
    }
    if (QAction* preview = registry->action(QStringLiteral("rizive/switch_to_preview_mode")))
        preview->setChecked(true);
    // The saved lock state is applied to the action at the first show: it toggles from the start.
    if (QAction* lock = registry->action(QStringLiteral("misc/lock_dockable_windows")))
        lock->setCheckable(true);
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
    modes->applyRights();
}

void Dozorod::DozorodPrivate::updateToolbarWithShortcuts(QuarnToolbar* bar)
{
    if (!bar)
        return;
    ShortCuts* registry = ShortCuts::instance();
    const QList<ShortCut> stored = registry->toolbarShortCuts(bar->index());
    for (const ShortCut& entry : stored)
        if (QAction* action = registry->action(entry.id))
            bar->addShortCutAction(action);
    // Until the user arranges the bar, it holds the ways to the side panels, the logging panel among
    // them, which nothing else on the screen shows.
    if (stored.isEmpty() && bar->index() == 0) {
        for (const char* id : panelCommands)
            if (QAction* action = registry->action(QLatin1String(id)))
                bar->addShortCutAction(action);
    }
}

void Dozorod::DozorodPrivate::onToggleFullScreen()
{
    toggleFullScreen(window);
}

void Dozorod::DozorodPrivate::onLockDockableWindows()
{
    QAction* lock = ShortCuts::instance()->action(QStringLiteral("misc/lock_dockable_windows"));
    const bool locked = lock && lock->isChecked();
    for (DockWidget* dock : {assetDozorodDock, loggingDock, assetDetailsDock}) {
        if (!dock)
            continue;
        if (locked) {
            if (dock->isFloating())
                dock->setAllowedAreas(Qt::NoDockWidgetArea);
            else
                setDockTitleBarVisible(dock, false);
        } else {
            dock->setAllowedAreas(Qt::AllDockWidgetAreas);
            setDockTitleBarVisible(dock, true);
        }
    }
    if (toolbar)
        toolbar->setMovable(!locked);
}

QList<QWidget*> Dozorod::DozorodPrivate::tabOrder() const
{
    // The parts before the player (tool bars, top and left docks) and after it (right, then bottom
    // docks), each group top to bottom, then left to right.
    const auto areaOf = [this](QWidget* part) {
        auto* dock = qobject_cast<QDockWidget*>(part);
        return dock ? window->dockWidgetArea(dock) : Qt::TopDockWidgetArea;
    };
    QList<QWidget*> before;
    QList<QWidget*> after;
    for (QObject* child : window->children()) {
        auto* part = qobject_cast<QWidget*>(child);
        if (!part || part->isWindow() || !part->isVisible()
            || (!qobject_cast<QToolBar*>(part) && !qobject_cast<QDockWidget*>(part)))
            continue;
        const Qt::DockWidgetArea area = areaOf(part);
        (area == Qt::TopDockWidgetArea || area == Qt::LeftDockWidgetArea ? before : after).append(part);
    }
    const auto reading = [&areaOf](QWidget* a, QWidget* b) {
        const bool aRight = areaOf(a) == Qt::RightDockWidgetArea;
        const bool bRight = areaOf(b) == Qt::RightDockWidgetArea;
        if (aRight != bRight)
            return aRight;
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    };
    std::stable_sort(before.begin(), before.end(), reading);
    std::stable_sort(after.begin(), after.end(), reading);
    QList<QWidget*> order;
    for (QWidget* part : before + QList<QWidget*>{window->centralWidget()} + after)
        order += Widgets::readingOrder(part);
    return order;
}

void Dozorod::DozorodPrivate::setDockTitleBarVisible(QDockWidget* dock, bool visible)
{
    if (!dock)
        return;
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    QWidget* previous = dock->titleBarWidget();
    dock->setTitleBarWidget(visible ? nullptr : new QWidget(dock));
    delete previous;
}

void Dozorod::DozorodPrivate::onResetLayout()
{
    if (mediaDozorod)
        mediaDozorod->resetTabOrder();
    window->restoreState(defaultLayout, 0);
    // The layout as built keeps the logging panel hidden until it is asked for: reset, both side panels
    // show, so that a panel lost from sight comes back.
    showSidePanels();
    onLockDockableWindows();
}

void Dozorod::DozorodPrivate::fitToScreenAfterModeChange()
{
    // Queued behind the layout requests of the docks the mode showed, which grow the window first.
    QTimer::singleShot(0, this, [this] {
        // A part whose controls the mode hid (the transport's REC, a side panel's pages) leaves the parts
        // around it, and the window, at the least width they had before: every layout is asked again,
        // innermost first, so that the window's minimum is the new mode's.
        const QList<QLayout*> layouts = window->findChildren<QLayout*>();
        for (auto it = layouts.crbegin(); it != layouts.crend(); ++it)
            (*it)->invalidate();
        for (auto it = layouts.crbegin(); it != layouts.crend(); ++it)
            (*it)->activate();
        if (QLayout* layout = window->layout())
            layout->activate();
        qCDebug(Browser::lcMainWindow) << "Dozorod::fitToScreenAfterModeChange" << window->geometry() << "least"
                                       << window->minimumSize();
        DozorodState::fitToScreen(window);
    });
}

void Dozorod::DozorodPrivate::restoreFirstShow()
{
    using namespace DozorodState;
    Settings* settings = Settings::instance();
    defaultLayout = window->saveState(0);
    const QByteArray layout = settings->value(DozorodState::layoutKey(), QByteArray()).toByteArray();
    // Without a stored geometry the window as built is a few hundred pixels wide: it takes its screen's
    // free area instead, which is what it returns to on leaving full screen and what a desktop that
    // ignores the full-screen request (an X server without window manager) shows.
    if (!window->restoreGeometry(settings->value(DozorodState::windowKey(), QByteArray()).toByteArray())) {
        if (const QScreen* screen = window->screen())
            window->setGeometry(screen->availableGeometry());
    } else {
        DozorodState::fitToScreen(window);
    }
    // The layout goes into the window at its own size and with the tray as it is to show: restored into
    // the window as built, a few hundred pixels wide, each dock shrank to its least size, and the details
    // dock around a tray still hidden could be no taller than its title. Once, before full screen: a
    // window that grows later gives what it gains to the player.
    const bool trayVisible = settings->value(DozorodState::trayVisibleKey(), true).toBool();
    if (tray && trayVisible != tray->isVisible())
        tray->setVisible(trayVisible);
    window->restoreState(layout.isEmpty() ? defaultLayout : layout, 0);
    if (QAction* lock = ShortCuts::instance()->action(QStringLiteral("misc/lock_dockable_windows")))
        lock->setChecked(settings->value(DozorodState::lockedKey(), true).toBool());
    const bool fullScreen = settings->value(DozorodState::fullScreenKey(), false).toBool();
    const bool isFullScreen = window->windowState().testFlag(Qt::WindowFullScreen);
    // A first start with nothing stored ends in full screen.
    if ((!isFullScreen && fullScreen) || (isFullScreen && !fullScreen) || (layout.isEmpty() && !fullScreen))
        toggleFullScreen(window);
    onLockDockableWindows();
    refreshTemplatesUI();
}

void Dozorod::DozorodPrivate::saveState()
{
    Settings* settings = Settings::instance();
    const Settings::Level level = Settings::Level::Database;
    settings->setValue(DozorodState::windowKey(), window->saveGeometry(), level);
    settings->setValue(DozorodState::fullScreenKey(), window->windowState().testFlag(Qt::WindowFullScreen), level);
    settings->setValue(DozorodState::layoutKey(), window->saveState(0), level);
    QAction* lock = ShortCuts::instance()->action(QStringLiteral("misc/lock_dockable_windows"));
    settings->setValue(DozorodState::lockedKey(), lock && lock->isChecked(), level);
    settings->setValue(DozorodState::trayVisibleKey(), tray && tray->isVisible(), level);
    // The window closes after this: it waits seconds, not the retries of a database that is away.
    settings->syncBounded();
}

QString Dozorod::DozorodPrivate::notAnsweringLine(const QString& service)
{
    if (service == QLatin1String("admin"))
        return tr("The admin service is not answering; you keep your rights, and what needs the service waits "
                  "until it is back.");
    if (service == QLatin1String("ingest"))
        return tr("The ingest server is not answering; what you asked of it goes on when it answers, and "
                  "what it refuses is said.");
    return tr("The %1 service is not answering; your changes are kept and will be sent.").arg(service);
}

QStringList Dozorod::DozorodPrivate::unstoredAtClose() const
{
    QStringList lines;
    const int kept = Logging::UnsentLogEntries::count();
    if (kept == 1)
        lines.append(tr("1 change of log entries could not be stored on the metadata service. It is kept on this "
                        "computer and sent when Rizive next starts."));
    else if (kept > 1)
        lines.append(tr("%1 changes of log entries could not be stored on the metadata service. They are kept on "
                        "this computer and sent when Rizive next starts.")
                         .arg(kept));
    const int settings = Settings::instance()->unsavedKeys(Settings::Level::Database).size();
    if (settings == 1)
        lines.append(tr("1 setting could not be stored in the settings database; the next start finds it as it "
                        "was before."));
    else if (settings > 1)
        lines.append(tr("%1 settings, the window's layout among them, could not be stored in the settings "
                        "database; the next start finds them as they were before.")
                         .arg(settings));
    return lines;
}

bool Dozorod::DozorodPrivate::shutdown()
{
    qCInfo(Browser::lcMainWindow) << "Dozorod::shutdown >>>";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    modes->clearMode(DozorodModes::Clearing::Configurations);
    if (channelBar)
        channelBar->shutdown();
    if (Settings::instance()->value(DozorodState::unlockSequencesKey, false).toBool())
        QuarnAPI::client()->releaseAllUserSequences(Assets::CurrentUser::username());
    SystemMessageHandler::systemMessages()->shutdown();
    if (Quarn::AssetRegister* assets = Quarn::AssetRegister::instance())
        assets->shutdown();
    if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
        generator->requestStop();
    Ingest::Servers::instance().shutdown();
    Admin::Server::instance().shutdown();
    QApplication::restoreOverrideCursor();
    qCInfo(Browser::lcMainWindow) << "Dozorod::shutdown <<<\n\n";
    return true;
}
