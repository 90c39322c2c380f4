/*
 * Builds a dock with tabs of asset sources above one shared asset pane and passes what is picked
 * on a page to that pane. The constructor builds, connects and orders the tabs at once; init,
 * posted to the event loop, then loads the stored folder, media space, device, project and start
 * tab. Tabs are addressed by type, never by position, because the user can drag them. Beside this
 * a timer-driven search walks a folder tree, offering each directory to the devices monitor, and
 * the removal of a device repeats the walk that covered it.
 */
#include "browser/shell/MediaDozorod.h"

#include "archive/restore/VaulkPage.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/AssetDozorod.h"
#include "browser/assets/DeviceDozorod.h"
#include "browser/assets/DirDozorod.h"
#include "browser/assets/MediaSpaceDozorod.h"
#include "browser/projects/view/AbstractProjectDozorod.h"
#include "browser/search/SearchPage.h"
#include "core/files/DirWalker.h"
#include "core/settings/Settings.h"
#include "database/mediaspace/MediaSpaceRows.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "rpc/storage/StorageServer.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

using Browser::lcAssetView;

namespace MediaDozorodKeys {

const Key tabOrderKey = registerSettingsKey("mediabrowser/tab-order");
const Key startTabKey = registerSettingsKey("mediabrowser/tab");
const Key currentDirectoryKey = registerSettingsKey("mediabrowser/currentdirectory");
const Key deviceKey = registerSettingsKey("mediabrowser/device");
// Name and uuid are written together by setMediaSpace; init prefers the uuid and falls back on the
// name.
const Key mediaSpaceKey = registerSettingsKey("mediabrowser/mediaspace");
const Key mediaSpaceUuidKey = registerSettingsKey("mediabrowser/mediaspace-uuid");
const Key projectKey = registerSettingsKey("mediabrowser/project");

// By type.
const std::array<const char*, 6> tabNames = {"media spaces", "devices", "local", "projects", "search", "vaulk"};

// One directory per tick, so the event loop keeps running while a tree is searched.
constexpr int folderSearchTickMs = 100;

} // namespace MediaDozorodKeys

class MediaDozorod::MediaDozorodPrivate : public QObject
{
    Q_OBJECT

public:
    // A null devices monitor is replaced here by the process-wide one, so monitor can be used
    // without a test. A null storage server stays null and is resolved by storageServer.
    MediaDozorodPrivate(MediaDozorod* dock, DevicesMonitor* devices, Storage::Server* storage)
        : QObject(dock)
        , q(dock)
        , monitor(devices ? devices : devicesMonitor())
        , server(storage)
    {
        // One timer carries the folder search, so a new search restarts the tick instead of adding
        // a second chain that would walk the same tree twice as fast.
        folderSearchTick.setSingleShot(true);
        folderSearchTick.setInterval(MediaDozorodKeys::folderSearchTickMs);
        folderSearchTick.setObjectName(QStringLiteral("folderSearchTick"));
        connect(&folderSearchTick, &QTimer::timeout, this, &MediaDozorodPrivate::checkNextDirForDevice);
    }

    // The process-wide server is looked up only when a call needs it, so building the dock does
    // not touch it.
    Storage::Server& storageServer() const { return server ? *server : Storage::Server::instance(); }

    void buildForm();
    void connectPages();
    void restoreTabOrder();
    QWidget* pageOf(int type) const;
    int typeOfPage(const QWidget* widget) const;

    MediaDozorod* const q;
    DevicesMonitor* const monitor;
    Storage::Server* const server;

    MediaSpaceDozorod* mediaSpacePage = nullptr;
    DeviceDozorod* devicesPage = nullptr;
    DirDozorod* localPage = nullptr;
    AbstractProjectDozorod* projectsPage = nullptr;
    SearchPage* searchPage = nullptr;
    Vaulk::VaulkPage* vaulkPage = nullptr;
    AssetDozorod* assetPane = nullptr;
    QTabWidget* tabWidget = nullptr;

    // The stored media space on its way to the asset pane. It is emptied once handed over, which
    // also tells onInitialiseMediaSpaceDozorod that nothing is left to do.
    Quarn::MediaSpaceData initialMediaSpace;
    int currentTab = NoTab;
    // True while restoreTabOrder moves tabs, so that onTabMoved does not save a half-restored
    // order.
    bool restoring = false;
    // Exists only while a folder search runs; isSearchingForCards reads its presence as the state
    // of the search.
    std::unique_ptr<DirWalker> walker;
    // Roots of the searches so far, each ending in a slash, sorted and without duplicates.
    // rewalkDeviceDir relies on all three.
    QStringList walkedPaths;
    QTimer folderSearchTick;

public slots:
    void refreshDirDozorod();
    void rewalkDeviceDir(Device* device);
    void init();
    void onInitialiseMediaSpaceDozorod();
    void setDirectory(const QDir& dir, bool isDevice);
    void updateWalkedPaths(const QString& path);
    void walkDeviceDirectory(const QDir& dir);
    void setDevice(const QDir& dir);
    void setDevices(const QList<QDir>& dirs);
    void setMediaSpace(const Quarn::MediaSpaceData& mediaSpace);
    void onProjectChosen(const QString& project);
    void onCurrentVaulkJobChanged(Vaulk::VaulkJobPtr job);
    void onOpenEntryInProject(const AssetEntry& entry);
    void onActivateVaulk();
    void onTabMoved(int from, int to);
    void checkNextDirForDevice();
};

// Creates the widgets and pages that connectPages, restoreTabOrder and pageOf use, so it has to
// run before them. Each widget gets a Qt parent, which deletes it.
void MediaDozorod::MediaDozorodPrivate::buildForm()
{
    q->setObjectName(QStringLiteral("MediaDozorod"));
    q->resize(353, 551);
    // Narrow enough that both docks and the player fit a window 1024 pixels wide.
    q->setMinimumSize(220, 0);
    auto* outer = new QVBoxLayout(q);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(q);
    frame->setObjectName(QStringLiteral("browserFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("quarn-frame", tr("raised"));
    outer->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(2);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitterLayout = new QVBoxLayout;
    frameLayout->addLayout(splitterLayout);
    auto* splitter = new QSplitter(Qt::Vertical, frame);
    splitter->setObjectName(QStringLiteral("browserSplitter"));
    splitterLayout->addWidget(splitter);
    frameLayout->addLayout(new QHBoxLayout);

    tabWidget = new QTabWidget(splitter);
    tabWidget->setObjectName(QStringLiteral("assetTabs"));
    tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    tabWidget->setMinimumSize(0, 300);
    assetPane = new AssetDozorod(splitter);
    assetPane->setObjectName(QStringLiteral("frame_fileView"));
    // Both widgets already have the splitter as parent; adding them in this order settles that the
    // tabs lie above the asset pane.
    splitter->addWidget(tabWidget);
    splitter->addWidget(assetPane);

    mediaSpacePage = new MediaSpaceDozorod(tabWidget);
    mediaSpacePage->setObjectName(QStringLiteral("media_space_page"));
    devicesPage = new DeviceDozorod(tabWidget, monitor);
    devicesPage->setObjectName(QStringLiteral("devices_page"));
    localPage = new DirDozorod(tabWidget, Qt::WindowFlags(), monitor);
    localPage->setObjectName(QStringLiteral("rizive_page"));
    projectsPage = createProjectDozorod(tabWidget);
    projectsPage->setObjectName(QStringLiteral("projects_page"));
    searchPage = new SearchPage(tabWidget);
    searchPage->setObjectName(QStringLiteral("search_page"));
    vaulkPage = new Vaulk::VaulkPage(tabWidget);
    vaulkPage->setObjectName(QStringLiteral("vaulk_page"));

    // The tabs are added in the order of their types, which is the order shown when no other is
    // stored.
    tabWidget->addTab(mediaSpacePage, tr("Media Spaces"));
    tabWidget->addTab(devicesPage, tr("Devices"));
    tabWidget->addTab(localPage, tr("Local"));
    tabWidget->addTab(projectsPage, tr("Projects"));
    tabWidget->addTab(searchPage, tr("Search"));
    tabWidget->addTab(vaulkPage, tr("Vaulk"));
    // What each page holds; a tab's tool tip moves with it when the tabs are reordered.
    const std::pair<QWidget*, const char*> pageToolTips[] = {
        {mediaSpacePage,
         QT_TRANSLATE_NOOP("MediaDozorod",
                           "The cluster's media spaces and their folders: choose a folder to list its assets")},
        {devicesPage,
         QT_TRANSLATE_NOOP("MediaDozorod",
                           "Camera cards and drives attached to this computer: choose one to list its clips")},
        {localPage,
         QT_TRANSLATE_NOOP("MediaDozorod", "The folders of this computer: choose one to list its media files")},
        {projectsPage, QT_TRANSLATE_NOOP("MediaDozorod", "Projects with their folders, clips and stored sequences")},
        {searchPage, QT_TRANSLATE_NOOP("MediaDozorod", "Search the media library by words or by rules on its fields")},
        {vaulkPage, QT_TRANSLATE_NOOP("MediaDozorod", "Restore archived clips from Vaulk into a media space")},
    };
    // The texts were marked for translation in the context MediaDozorod, so they are looked up
    // with that class's tr. The private class's own tr would search another context and leave them
    // untranslated.
    for (const auto& [page, toolTip] : pageToolTips)
        tabWidget->setTabToolTip(tabWidget->indexOf(page), MediaDozorod::tr(toolTip));
    tabWidget->setMovable(true);
    // Tab labels are never shortened; in a dock too narrow for them all the bar shows scroll
    // buttons instead.
    tabWidget->setElideMode(Qt::ElideNone);
    tabWidget->setUsesScrollButtons(true);
    tabWidget->setCurrentIndex(0);
}

// Wires the pages to the asset pane, to each other and to the dock's own signals. Choices that
// have to be remembered pass through a slot of this class, which stores them; the others are
// connected straight to their receiver. Called once, as a second call would double every
// connection.
void MediaDozorod::MediaDozorodPrivate::connectPages()
{
    connect(tabWidget->tabBar(), &QTabBar::tabMoved, this, &MediaDozorodPrivate::onTabMoved);

    connect(monitor, &DevicesMonitor::deviceAdded, this, &MediaDozorodPrivate::refreshDirDozorod);
    connect(monitor, &DevicesMonitor::deviceRemoved, this, &MediaDozorodPrivate::rewalkDeviceDir);
    connect(mediaSpacePage, &MediaSpaceDozorod::mediaSpaceChosen, this, &MediaDozorodPrivate::setMediaSpace);
    connect(localPage, &DirDozorod::dirChosen, this, &MediaDozorodPrivate::setDirectory);
    connect(localPage, &DirDozorod::dirChosenForWalk, this, &MediaDozorodPrivate::walkDeviceDirectory);
    connect(devicesPage, &DeviceDozorod::devicesChosen, this, &MediaDozorodPrivate::setDevices);
    connect(searchPage, &SearchPage::search, assetPane, &AssetDozorod::setSearch);
    connect(assetPane, &AssetDozorod::entryChosen, q, &MediaDozorod::entryChosen);
    connect(projectsPage, &AbstractProjectDozorod::entryChosen, q, &MediaDozorod::entryChosen);
    connect(assetPane, &AssetDozorod::openEntryInProject, this, &MediaDozorodPrivate::onOpenEntryInProject);
    connect(assetPane, &AssetDozorod::openCaptures, q, &MediaDozorod::openCaptures);
    connect(projectsPage, &AbstractProjectDozorod::projectChosen, this, &MediaDozorodPrivate::onProjectChosen);
    connect(vaulkPage, &Vaulk::VaulkPage::currentJobChanged, this, &MediaDozorodPrivate::onCurrentVaulkJobChanged);
    connect(projectsPage, &AbstractProjectDozorod::createRestoreJob, vaulkPage, &Vaulk::VaulkPage::createRestoreJob);
    connect(vaulkPage, &Vaulk::VaulkPage::activate, this, &MediaDozorodPrivate::onActivateVaulk);
}

// The one mapping from type to page. NoTab and unknown numbers give null, which callers test for.
QWidget* MediaDozorod::MediaDozorodPrivate::pageOf(int type) const
{
    switch (type) {
    case MediaSpacesTab:
        return mediaSpacePage;
    case DevicesTab:
        return devicesPage;
    case LocalTab:
        return localPage;
    case ProjectsTab:
        return projectsPage;
    case SearchTab:
        return searchPage;
    case VaulkTab:
        return vaulkPage;
    default:
        return nullptr;
    }
}

// Searches by page and not by tab index, as the index changes when tabs are dragged. The null test
// keeps a null widget from matching a page that has not been created.
int MediaDozorod::MediaDozorodPrivate::typeOfPage(const QWidget* widget) const
{
    for (int type = MediaSpacesTab; type <= VaulkTab; ++type) {
        if (widget && pageOf(type) == widget)
            return type;
    }
    return NoTab;
}

// Moves the stored tabs one after another to the front positions. With the default order and the
// stored names "search, local", search goes from index 4 to 0; local, still at index 3, then goes
// to 1. The tabs not named follow in their former order: media spaces, devices, projects, vaulk.
void MediaDozorod::MediaDozorodPrivate::restoreTabOrder()
{
    restoring = true;
    const QStringList names = Settings::instance()->value(MediaDozorodKeys::tabOrderKey, QStringList()).toStringList();
    if (!names.isEmpty()) {
        qCDebug(lcAssetView) << "restoring:" << names.join(QStringLiteral(", "));
        int position = 0;
        for (const QString& name : names) {
            QWidget* page = pageOf(tabType(name));
            // The index is looked up afresh for each name because every move shifts other tabs. A
            // name without a page is skipped and uses up no position, so no gap arises.
            const int index = page ? tabWidget->indexOf(page) : -1;
            if (index < 0)
                continue;
            tabWidget->tabBar()->moveTab(index, position);
            ++position;
        }
    }
    restoring = false;
}

// Saves the whole order as names read back from the tab widget; from and to serve the log only.
void MediaDozorod::MediaDozorodPrivate::onTabMoved(int from, int to)
{
    qCDebug(lcAssetView) << "onTabMoved" << from << to;
    if (restoring)
        return;
    QStringList names;
    for (int i = 0; i < tabWidget->count(); ++i)
        names << tabName(typeOfPage(tabWidget->widget(i)));
    qCDebug(lcAssetView) << "tabs:" << names;
    Settings::instance()->setValue(MediaDozorodKeys::tabOrderKey, names);
}

// Loads the stored choices into the pages and opens the start tab. All settings are read before
// the first page is touched, so a page that reports a choice while being set cannot change what is
// still to be read.
void MediaDozorod::MediaDozorodPrivate::init()
{
    qCDebug(lcAssetView) << "MediaDozorod::init()";
    Settings* settings = Settings::instance();
    // The folder is written to the local store, so it is read from there: at the current level the
    // database store would answer and the last folder would be lost at every start.
    const QString directory
        = settings->value(MediaDozorodKeys::currentDirectoryKey, QDir::homePath(), Settings::Level::Local).toString();
    const QString mediaSpaceName = settings->value(MediaDozorodKeys::mediaSpaceKey, QString()).toString();
    const QUuid mediaSpaceUuid(settings->value(MediaDozorodKeys::mediaSpaceUuidKey, QString()).toString());
    const QString device = settings->value(MediaDozorodKeys::deviceKey, QString()).toString();
    const QString project = settings->value(MediaDozorodKeys::projectKey, QString()).toString();

    // The uuid is tried first. If it is missing or finds no valid space, the name is looked up
    // among the online spaces and, failing that, among the spaces namedSpace knows. With neither,
    // initialMediaSpace stays invalid and the media spaces page is left as it is.
    if (!mediaSpaceUuid.isNull())
        initialMediaSpace = SQL::MediaSpace::getMediaSpace(mediaSpaceUuid);
    if (!initialMediaSpace.isValid() && !mediaSpaceName.isEmpty())
        initialMediaSpace = Quarn::MediaSpace::onlineNamedSpace(mediaSpaceName);
    if (!initialMediaSpace.isValid() && !mediaSpaceName.isEmpty())
        initialMediaSpace = Quarn::MediaSpace::namedSpace(mediaSpaceName);

    localPage->setDirectory(QDir(directory));
    if (initialMediaSpace.isValid())
        mediaSpacePage->setMediaSpace(initialMediaSpace);
    devicesPage->setCurrentDevice(device);
    projectsPage->setProject(project, true, false);
    searchPage->loadSettings();

    // An unknown stored name becomes NoTab, which leaves the visible page as it is. With nothing
    // stored the media spaces tab opens.
    q->setCurrentTab(
        tabType(settings->value(MediaDozorodKeys::startTabKey, QStringLiteral("media spaces")).toString()));

    // The asset pane is filled here only for the media spaces tab.
    if (currentTab != MediaSpacesTab || !initialMediaSpace.isValid())
        return;
    Storage::Server& storage = storageServer();
    // With no media spaces listed by the server yet, the pane is left alone and the stored space
    // waits in initialMediaSpace for the server's signal.
    if (storage.mediaSpaces().isEmpty()) {
        connect(&storage, &Storage::Server::mediaSpacesChanged, this,
                &MediaDozorodPrivate::onInitialiseMediaSpaceDozorod);
        return;
    }
    assetPane->setMediaSpace(initialMediaSpace);
    initialMediaSpace = Quarn::MediaSpaceData();
}

// Runs at every change of the server's list, but acts once: it waits for a list that is not empty,
// hands over the space and empties initialMediaSpace, so later changes return at the first test.
void MediaDozorod::MediaDozorodPrivate::onInitialiseMediaSpaceDozorod()
{
    if (!initialMediaSpace.isValid() || storageServer().mediaSpaces().isEmpty())
        return;
    assetPane->setMediaSpace(initialMediaSpace);
    initialMediaSpace = Quarn::MediaSpaceData();
}

void MediaDozorod::MediaDozorodPrivate::setMediaSpace(const Quarn::MediaSpaceData& mediaSpace)
{
    Settings* settings = Settings::instance();
    settings->setValue(MediaDozorodKeys::mediaSpaceKey, mediaSpace.name());
    settings->setValue(MediaDozorodKeys::mediaSpaceUuidKey, mediaSpace.uuid().toString());
    assetPane->setMediaSpace(mediaSpace);
}

void MediaDozorod::MediaDozorodPrivate::setDirectory(const QDir& dir, bool isDevice)
{
    // Has to be written at the local level, since init reads the folder from there.
    Settings::instance()->setValue(MediaDozorodKeys::currentDirectoryKey, dir.path(), Settings::Level::Local);
    if (isDevice)
        assetPane->setDevice(dir);
    else
        assetPane->setDirectory(dir);
}

void MediaDozorod::MediaDozorodPrivate::setDevice(const QDir& dir)
{
    Settings::instance()->setValue(MediaDozorodKeys::deviceKey, dir.path());
    assetPane->setDevice(dir);
}

void MediaDozorod::MediaDozorodPrivate::setDevices(const QList<QDir>& dirs)
{
    assetPane->setDevices(dirs);
}

// Only remembers the project for the next start; the asset pane keeps what it shows.
void MediaDozorod::MediaDozorodPrivate::onProjectChosen(const QString& project)
{
    Settings::instance()->setValue(MediaDozorodKeys::projectKey, project);
}

void MediaDozorod::MediaDozorodPrivate::onCurrentVaulkJobChanged(Vaulk::VaulkJobPtr job)
{
    emit q->vaulkJobChanged(job);
}

void MediaDozorod::MediaDozorodPrivate::onOpenEntryInProject(const AssetEntry& entry)
{
    // The page is shown before it is asked to open the entry. currentTab is set by hand because
    // setCurrentWidget does not touch it.
    tabWidget->setCurrentWidget(projectsPage);
    currentTab = ProjectsTab;
    projectsPage->openEntryInProject(entry);
}

void MediaDozorod::MediaDozorodPrivate::onActivateVaulk()
{
    tabWidget->setCurrentWidget(vaulkPage);
    currentTab = VaulkTab;
}

void MediaDozorod::MediaDozorodPrivate::refreshDirDozorod()
{
    qCDebug(lcAssetView) << "refreshDirDozorod()";
    localPage->refresh();
}

// Starts a search below the directory, or replaces the one in progress: the old walker is
// destroyed and starting the running timer begins its interval again. The directory is recorded
// first, so that rewalkDeviceDir can repeat the search later.
void MediaDozorod::MediaDozorodPrivate::walkDeviceDirectory(const QDir& dir)
{
    qCDebug(lcAssetView) << "walkDeviceDirectory" << dir.absolutePath();
    updateWalkedPaths(dir.absolutePath());
    walker = std::make_unique<DirWalker>(dir);
    folderSearchTick.start();
}

void MediaDozorod::MediaDozorodPrivate::updateWalkedPaths(const QString& path)
{
    // The closing slash makes the prefix test in rewalkDeviceDir compare whole directory names:
    // "/media/a/" is no prefix of "/media/ab/", while "/media/a" would be one.
    walkedPaths.append(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
    // std::unique drops only neighbouring duplicates, so the sort must come first. It also puts a
    // parent before the directories below it.
    std::sort(walkedPaths.begin(), walkedPaths.end());
    walkedPaths.erase(std::unique(walkedPaths.begin(), walkedPaths.end()), walkedPaths.end());
    // Roots that have vanished, such as those on an unplugged drive, are dropped whenever a new
    // one is recorded.
    walkedPaths.erase(std::remove_if(walkedPaths.begin(), walkedPaths.end(),
                                     [](const QString& walked) { return !QDir(walked).exists(); }),
                      walkedPaths.end());
}

// One step of the search. The single-shot timer is started again only at the end of a step, so a
// slow directory delays the next step instead of letting steps pile up. A walker that yields 20
// directories takes 21 ticks, about 2.1 seconds at 100 ms plus the work, as the last tick finds
// nothing more and ends the search.
void MediaDozorod::MediaDozorodPrivate::checkNextDirForDevice()
{
    if (!walker)
        return;
    if (!walker->hasNext()) {
        walker.reset();
        return;
    }
    const QString path = walker->next();
    qCDebug(lcAssetView) << "dir:" << path;
    if (monitor->tryAddDrive(QDir(path))) {
        qCDebug(lcAssetView) << "is device";
        walker->skip(path);
    }
    folderSearchTick.start();
}

// Searches again below the root that led to a removed device. A device outside all recorded roots
// starts no search.
void MediaDozorod::MediaDozorodPrivate::rewalkDeviceDir(Device* device)
{
    if (!device)
        return;
    QString path = device->rootDir().absolutePath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    qCDebug(lcAssetView) << "MediaDozorodPrivate::rewalkDeviceDir" << path;
    // Read backwards, the sorted list gives the deepest matching root first. With "/media/" and
    // "/media/cards/" recorded, a device at "/media/cards/A/" repeats only the walk of
    // "/media/cards/".
    for (auto walked = walkedPaths.crbegin(); walked != walkedPaths.crend(); ++walked) {
        if (path.startsWith(*walked)) {
            walkDeviceDirectory(QDir(*walked));
            // The loop must end here: walkDeviceDirectory has changed walkedPaths, so the iterator
            // is no longer valid.
            return;
        }
    }
}

MediaDozorod::MediaDozorod(QWidget* parent, DevicesMonitor* monitor, Storage::Server* storage)
    : QWidget(parent)
    , d(new MediaDozorodPrivate(this, monitor, storage))
{
    d->buildForm();
    d->connectPages();
    // Comes after connectPages, so the moves made here do reach onTabMoved; the restoring flag
    // keeps them from being saved.
    d->restoreTabOrder();
    // Posted, so init runs on the first turn of the event loop and before any answer to what the pages
    // ask for while they start (the media spaces list among them).
    QMetaObject::invokeMethod(d, &MediaDozorodPrivate::init, Qt::QueuedConnection);
}

// The private object is a QObject child of the dock and is deleted with it, so no delete is
// needed. An init still queued for it is then dropped by Qt.
MediaDozorod::~MediaDozorod() = default;

AssetEntry MediaDozorod::currentEntry() const
{
    return d->assetPane->currentEntry();
}

// A type without a page leaves the visible tab alone but is still recorded as the current type, as
// happens with NoTab from init.
void MediaDozorod::setCurrentTab(int type)
{
    if (QWidget* page = d->pageOf(type))
        d->tabWidget->setCurrentWidget(page);
    d->currentTab = type;
    if (type == SearchTab)
        d->searchPage->setQuickSearchFocus(true);
}

void MediaDozorod::setTabEnabled(int type, bool enabled)
{
    QWidget* page = d->pageOf(type);
    if (!page || d->tabWidget->indexOf(page) < 0)
        return;
    page->setEnabled(enabled);
    // Disabling the current tab moves on to the next type, whatever the order on screen, and wraps
    // at the end: with six tabs type 5 gives (5 + 1) % 6 = 0.
    if (!enabled && type == d->currentTab)
        setCurrentTab((type + 1) % d->tabWidget->count());
}

// Stores the default order and lets restoreTabOrder apply it. Every tab is named, so each one is
// put in its place.
void MediaDozorod::resetTabOrder()
{
    QStringList names;
    for (const char* name : MediaDozorodKeys::tabNames)
        names << QString::fromLatin1(name);
    Settings::instance()->setValue(MediaDozorodKeys::tabOrderKey, names);
    d->restoreTabOrder();
}

int MediaDozorod::currentTabType() const
{
    return d->currentTab;
}

QString MediaDozorod::tabName(int type)
{
    // The range test must come before at(), which throws for an index outside the array; a
    // negative type would become a huge one in the cast.
    if (type < MediaSpacesTab || type > VaulkTab)
        return QStringLiteral("unknown");
    return QString::fromLatin1(MediaDozorodKeys::tabNames.at(static_cast<size_t>(type)));
}

// Inverse of tabName for the six stored names. The match is exact, including case; anything else,
// such as "unknown" or an empty string, gives NoTab.
int MediaDozorod::tabType(const QString& name)
{
    for (int type = MediaSpacesTab; type <= VaulkTab; ++type) {
        if (name == QLatin1String(MediaDozorodKeys::tabNames.at(static_cast<size_t>(type))))
            return type;
    }
    return NoTab;
}

QTabWidget* MediaDozorod::tabWidget() const
{
    return d->tabWidget;
}

QWidget* MediaDozorod::page(int type) const
{
    return d->pageOf(type);
}

AssetDozorod* MediaDozorod::assetDozorod() const
{
    return d->assetPane;
}

QStringList MediaDozorod::walkedPaths() const
{
    return d->walkedPaths;
}

// Stays true until the tick after the last directory, when checkNextDirForDevice finds the walker
// exhausted and releases it.
bool MediaDozorod::isSearchingForCards() const
{
    return d->walker != nullptr;
}

#include "MediaDozorod.moc"
