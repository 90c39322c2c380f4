#include "browser/shell/MediaDozorod.h"

#include "AssetModelsFixture.h"
#include "MediaSpacesFixture.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/store/SearchStore.h"
#include "browser/assets/AssetDozorod.h"
#include "browser/assets/AssetView.h"
#include "browser/assets/DeviceDozorod.h"
#include "browser/assets/DirDozorod.h"
#include "browser/assets/MediaDirModel.h"
#include "browser/assets/MediaSpaceDozorod.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "database/query/Queries.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DriveSource.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "devices/monitor/ScanFile.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/media/MediaFixtures.h"
#include "tests/devices/CardTrees.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <memory>

namespace MediaDozorodTesting {

const Key tabOrderKey = registerSettingsKey("mediabrowser/tab-order");
const Key startTabKey = registerSettingsKey("mediabrowser/tab");
const Key currentDirectoryKey = registerSettingsKey("mediabrowser/currentdirectory");
const Key deviceKey = registerSettingsKey("mediabrowser/device");
const Key mediaSpaceKey = registerSettingsKey("mediabrowser/mediaspace");
const Key mediaSpaceUuidKey = registerSettingsKey("mediabrowser/mediaspace-uuid");

const QStringList typeOrder{"media spaces", "devices", "local", "projects", "search", "vaulk"};

// The page types from left to right.
QList<int> shownTypes(const MediaDozorod& dock)
{
    QList<int> types;
    for (int i = 0; i < dock.tabWidget()->count(); ++i) {
        int type = -1;
        for (int t = MediaDozorod::MediaSpacesTab; t <= MediaDozorod::VaulkTab; ++t) {
            if (dock.page(t) == dock.tabWidget()->widget(i))
                type = t;
        }
        types << type;
    }
    return types;
}

int currentPageType(const MediaDozorod& dock)
{
    for (int t = MediaDozorod::MediaSpacesTab; t <= MediaDozorod::VaulkTab; ++t) {
        if (dock.page(t) == dock.tabWidget()->currentWidget())
            return t;
    }
    return -1;
}

QStringList storedTabOrder()
{
    return Settings::instance()->value(tabOrderKey).toStringList();
}

// A dock over a devices monitor of its own (no drives) and fresh local settings; init has run.
struct DockFixture
{
    DockFixture()
        : monitor(std::make_unique<Devices::FakeDriveSource>())
    {
        monitor.setCheckIntervalMs(600000);
    }

    MediaDozorod* makeDock(Storage::Server* storage = nullptr)
    {
        dock = std::make_unique<MediaDozorod>(nullptr, &monitor, storage);
        // init runs on the first turn of the event loop.
        QCoreApplication::processEvents();
        return dock.get();
    }

    DirDozorod* localPage() const { return qobject_cast<DirDozorod*>(dock->page(MediaDozorod::LocalTab)); }

    Testing::TemporarySettings settings;
    Testing::TemporaryFolder temporary;
    Devices::LinuxDevicesMonitor monitor;
    std::unique_ptr<MediaDozorod> dock;
};

// Card trees copied under a temporary folder; paths are absolute.
struct CardFolders
{
    QString path(const QString& relative) const { return QDir(temporary.path()).absoluteFilePath(relative); }

    bool mkpath(const QString& relative) { return QDir().mkpath(path(relative)); }

    // A copy of the card of make-cards at the relative place.
    bool copyCard(const QString& card, const QString& relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), CardTrees::path(card), path(relative)});
        return copy.waitForFinished(60000) && copy.exitCode() == 0;
    }

    Testing::TemporaryFolder temporary;
};

QStringList deviceRoots(const DevicesMonitor& monitor)
{
    QStringList roots;
    for (const Device* device : monitor.devices())
        roots << device->rootDir().absolutePath();
    roots.sort();
    return roots;
}

bool waitForSearchEnd(const MediaDozorod& dock)
{
    return QTest::qWaitFor([&] { return !dock.isSearchingForCards(); }, 60000);
}

// The folder the local page has made current.
QString localCurrentFolder(DirDozorod* page)
{
    const QModelIndex index = page->treeView()->currentIndex();
    return index.isValid() ? page->model()->filePath(index) : QString();
}

} // namespace MediaDozorodTesting

using namespace MediaDozorodTesting;

// The media browser dock over a devices monitor of its own, local settings in a temporary folder, a
// stand-in admin service listing media spaces and the test database holding them.
class MediaDozorodTest : public QObject
{
    Q_OBJECT

private:
    QVariantMap m_demo;
    QString m_runTag;

    // The demo space and a removed space of the same run, in the database; "unknown" names no space.
    QString spaceName(const QString& kind) const
    {
        if (kind == QLatin1String("demo"))
            return QStringLiteral("Demo media ") + m_runTag;
        if (kind == QLatin1String("removed"))
            return QStringLiteral("Old media ") + m_runTag;
        return kind + QLatin1Char(' ') + m_runTag;
    }
    QUuid spaceUuid(const QString& kind) const
    {
        if (kind.isEmpty())
            return QUuid();
        const int serial = kind == QLatin1String("demo") ? 1 : kind == QLatin1String("removed") ? 2 : 3;
        return QUuid(QStringLiteral("{5a17d0c1-0000-4000-8000-%1%2}")
                         .arg(m_runTag.right(10), 10, QLatin1Char('0'))
                         .arg(serial, 2, 10, QLatin1Char('0')));
    }
    bool insertSpace(const QString& kind, bool removed)
    {
        return executeQuery(
            QStringLiteral("INSERT INTO corvanel.media_spaces (uuid, media_space_name, media_space_type, "
                           "media_space_content_type, removed) VALUES (?, ?, 'local', 'unmanaged', ?)"),
            QStringLiteral("corvanel"),
            {spaceUuid(kind).toString(), spaceName(kind),
             removed ? QVariant(QDateTime::currentDateTimeUtc()) : QVariant(QVariant::DateTime)});
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Device*>("Device*");
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
        m_runTag = QString::number(QCoreApplication::applicationPid());
        // The demo space as the admin service lists it: online, with the uuid the database holds.
        m_demo = MediaSpacesTest::spaceMap(1, spaceName(QStringLiteral("demo")), Records::StorageLocal);
        m_demo.insert(QStringLiteral("uuid"), spaceUuid(QStringLiteral("demo")).toString(QUuid::WithoutBraces));
        AssetsTest::Fixture assets;
        if (!assets.useDatabase())
            return;
        // A removed space of the demo's name would be found by name only when no online one has it.
        QVERIFY(insertSpace(QStringLiteral("removed"), true));
        QVERIFY(insertSpace(QStringLiteral("demo"), false));
    }

    void pagesInTypeOrder()
    {
        DockFixture f;
        MediaDozorod* dock = f.makeDock();
        const QStringList texts{"Media Spaces", "Devices", "Local", "Projects", "Search", "Vaulk"};
        const QStringList objectNames{"media_space_page", "devices_page", "rizive_page",
                                      "projects_page",    "search_page",  "vaulk_page"};
        QCOMPARE(dock->tabWidget()->count(), 6);
        for (int type = 0; type < 6; ++type) {
            QCOMPARE(dock->tabWidget()->tabText(type), texts.at(type));
            QCOMPARE(dock->page(type)->objectName(), objectNames.at(type));
            QCOMPARE(MediaDozorod::tabName(type), typeOrder.at(type));
            QCOMPARE(MediaDozorod::tabType(typeOrder.at(type)), type);
        }
        QVERIFY(dock->tabWidget()->tabBar()->isMovable());
        QCOMPARE(MediaDozorod::tabName(MediaDozorod::NoTab), QStringLiteral("unknown"));
        QCOMPARE(MediaDozorod::tabType(QStringLiteral("Search")), int(MediaDozorod::NoTab));
        QCOMPARE(dock->page(MediaDozorod::NoTab), nullptr);
    }

    // A saved order puts the named pages first, skipping unknown names; the others keep type order.
    // Putting them writes nothing.
    void savedTabOrderRestored_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("none saved") << QStringList() << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("search first") << QStringList{"search", "media spaces", "devices", "local", "projects", "vaulk"}
                                      << QList<int>{4, 0, 1, 2, 3, 5};
        QTest::newRow("unknown and missing names")
            << QStringList{"vaulk", "Projects", "bogus", "search"} << QList<int>{5, 4, 0, 1, 2, 3};
    }
    void savedTabOrderRestored()
    {
        QFETCH(QStringList, saved);
        QFETCH(QList<int>, shown);
        DockFixture f;
        if (!saved.isEmpty())
            Settings::instance()->setValue(tabOrderKey, saved);
        MediaDozorod* dock = f.makeDock();
        QCOMPARE(shownTypes(*dock), shown);
        QCOMPARE(storedTabOrder(), saved);
        // Moving tabs keeps the page that was current.
        QCOMPARE(currentPageType(*dock), int(MediaDozorod::MediaSpacesTab));
    }

    // The user's drag is stored and shown at the next start; a reset stores and shows the type order.
    void movedTabsStoredAndReset()
    {
        DockFixture f;
        MediaDozorod* dock = f.makeDock();
        dock->tabWidget()->tabBar()->moveTab(4, 0);
        QCOMPARE(storedTabOrder(), (QStringList{"search", "media spaces", "devices", "local", "projects", "vaulk"}));
        dock->tabWidget()->tabBar()->moveTab(3, 5);
        const QStringList moved{"search", "media spaces", "devices", "projects", "vaulk", "local"};
        QCOMPARE(storedTabOrder(), moved);

        f.settings.reopen();
        dock = f.makeDock();
        QCOMPARE(shownTypes(*dock), (QList<int>{4, 0, 1, 3, 5, 2}));
        QCOMPARE(storedTabOrder(), moved);

        dock->resetTabOrder();
        QCOMPARE(shownTypes(*dock), (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(storedTabOrder(), typeOrder);
    }

    // The start tab is recorded; a name of no page leaves the media spaces shown and records no page.
    void startTab_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("shown");
        QTest::newRow("unset") << QString() << 0 << 0;
        QTest::newRow("search") << "search" << 4 << 4;
        QTest::newRow("devices") << "devices" << 1 << 1;
        QTest::newRow("vaulk") << "vaulk" << 5 << 5;
        QTest::newRow("case differs") << "Local" << 6 << 0;
        QTest::newRow("unknown") << "bogus" << 6 << 0;
    }
    void startTab()
    {
        QFETCH(QString, stored);
        QFETCH(int, recorded);
        QFETCH(int, shown);
        DockFixture f;
        if (!stored.isNull())
            Settings::instance()->setValue(startTabKey, stored);
        f.dock = std::make_unique<MediaDozorod>(nullptr, &f.monitor);
        QCOMPARE(f.dock->currentTabType(), int(MediaDozorod::NoTab));
        QCoreApplication::processEvents();
        QCOMPARE(f.dock->currentTabType(), recorded);
        QCOMPARE(currentPageType(*f.dock), shown);
    }

    // Disabling a page disables its contents only; when it was the recorded tab, the next type is shown.
    void disablingTabs_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("clickedOnly");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("recorded");
        QTest::newRow("devices recorded") << 1 << false << 2 << 2;
        QTest::newRow("devices clicked") << 1 << true << 1 << 0;
        QTest::newRow("vaulk recorded wraps") << 5 << false << 0 << 0;
    }
    void disablingTabs()
    {
        QFETCH(int, type);
        QFETCH(bool, clickedOnly);
        QFETCH(int, shown);
        QFETCH(int, recorded);
        DockFixture f;
        MediaDozorod* dock = f.makeDock();
        if (clickedOnly)
            dock->tabWidget()->setCurrentWidget(dock->page(type));
        else
            dock->setCurrentTab(type);
        dock->setTabEnabled(type, false);
        QVERIFY(!dock->page(type)->isEnabled());
        QVERIFY(dock->tabWidget()->isTabEnabled(dock->tabWidget()->indexOf(dock->page(type))));
        QCOMPARE(currentPageType(*dock), shown);
        QCOMPARE(dock->currentTabType(), recorded);
        dock->setTabEnabled(type, true);
        QVERIFY(dock->page(type)->isEnabled());
    }

    // A type of no page is recorded without changing the page.
    void currentTabOfNoPage()
    {
        DockFixture f;
        MediaDozorod* dock = f.makeDock();
        dock->setCurrentTab(MediaDozorod::LocalTab);
        dock->setCurrentTab(9);
        QCOMPARE(currentPageType(*dock), int(MediaDozorod::LocalTab));
        QCOMPARE(dock->currentTabType(), 9);
        dock->setTabEnabled(9, false);
        QCOMPARE(currentPageType(*dock), int(MediaDozorod::LocalTab));
    }

    // The stored media space is looked up by uuid, then among the online spaces by name, then among
    // all by name; on the media-spaces tab it is shown in the asset pane, on any other tab nothing is.
    void startMediaSpace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("shown");
        QTest::newRow("uuid wins over name") << "removed"
                                             << "demo"
                                             << "media spaces"
                                             << "demo";
        QTest::newRow("online space by name") << "demo"
                                              << ""
                                              << "media spaces"
                                              << "demo";
        QTest::newRow("removed space by name") << "removed"
                                               << "unknown"
                                               << "media spaces"
                                               << "removed";
        QTest::newRow("found by neither") << "nothing"
                                          << "unknown"
                                          << "media spaces"
                                          << "";
        QTest::newRow("start tab devices") << "demo"
                                           << "demo"
                                           << "devices"
                                           << "";
        QTest::newRow("unknown start tab") << "demo"
                                           << "demo"
                                           << "bogus"
                                           << "";
    }
    void startMediaSpace()
    {
        QFETCH(QString, name);
        QFETCH(QString, uuid);
        QFETCH(QString, tab);
        QFETCH(QString, shown);
        AssetsTest::Fixture assets;
        QVERIFY2(assets.useDatabase(), "no database server");
        DockFixture f;
        MediaSpacesTest::Fixture spaces;
        QVERIFY(spaces.isRunning());
        QVERIFY(spaces.serve({m_demo}));
        Settings* settings = Settings::instance();
        settings->setValue(mediaSpaceKey, spaceName(name));
        settings->setValue(mediaSpaceUuidKey, spaceUuid(uuid).toString());
        settings->setValue(startTabKey, tab);
        MediaDozorod* dock = f.makeDock(spaces.server.get());
        auto* store = qobject_cast<SearchStore*>(dock->assetDozorod()->view()->dataStore());
        if (shown.isEmpty()) {
            QVERIFY(!store);
            return;
        }
        QVERIFY(store);
        QCOMPARE(store->searchId(), spaceUuid(shown));
    }

    // While the storage server lists no media space yet, the stored one is shown once the first list
    // arrives, and only then.
    void startMediaSpaceWaitsForList()
    {
        AssetsTest::Fixture assets;
        QVERIFY2(assets.useDatabase(), "no database server");
        DockFixture f;
        MediaSpacesTest::Fixture spaces;
        QVERIFY(spaces.isRunning());
        spaces.admin.setMediaSpaces({m_demo});
        Storage::Server server;
        Settings::instance()->setValue(mediaSpaceUuidKey, spaceUuid(QStringLiteral("demo")).toString());
        // Connected before the dock, this sees the pane as the first list arrives.
        int lists = 0;
        bool initRanBefore = false;
        bool paneEmptyBefore = false;
        connect(&server, &Storage::Server::mediaSpacesChanged, this, [&] {
            if (++lists > 1 || !f.dock)
                return;
            initRanBefore = f.dock->currentTabType() == MediaDozorod::MediaSpacesTab;
            paneEmptyBefore = !f.dock->assetDozorod()->view()->dataStore();
        });
        MediaDozorod* dock = f.makeDock(&server);
        QTRY_COMPARE_WITH_TIMEOUT(lists, 1, 15000);
        QVERIFY(initRanBefore);
        QVERIFY(paneEmptyBefore);
        auto* store = qobject_cast<SearchStore*>(dock->assetDozorod()->view()->dataStore());
        QVERIFY(store);
        QCOMPARE(store->searchId(), spaceUuid(QStringLiteral("demo")));

        // The user goes elsewhere; later lists leave the pane alone.
        emit f.localPage()->dirChosen(QDir(f.temporary.path()), false);
        emit server.mediaSpacesChanged();
        QVERIFY(!qobject_cast<SearchStore*>(dock->assetDozorod()->view()->dataStore()));
    }

    // Choosing a media space on its page stores it and shows it.
    void chosenMediaSpaceStored()
    {
        DockFixture f;
        MediaDozorod* dock = f.makeDock();
        const Quarn::MediaSpaceData space(3, spaceUuid(QStringLiteral("demo")), spaceName(QStringLiteral("demo")),
                                          Records::StorageLocal, 0, QString(), QDateTime(), QDateTime(), false, false,
                                          true, 0, 0, QDateTime(), QString(), QDateTime(), false, {}, {}, false, false,
                                          false);
        emit qobject_cast<MediaSpaceDozorod*>(dock->page(MediaDozorod::MediaSpacesTab))->mediaSpaceChosen(space);
        QCOMPARE(Settings::instance()->value(mediaSpaceKey).toString(), space.name());
        QCOMPARE(QUuid(Settings::instance()->value(mediaSpaceUuidKey).toString()), space.uuid());
        auto* store = qobject_cast<SearchStore*>(dock->assetDozorod()->view()->dataStore());
        QVERIFY(store);
        QCOMPARE(store->searchId(), space.uuid());
    }

    // The folder chosen on the local page is kept in the local store and chosen again at the next start,
    // also while the database store is the current level. A device folder is stored like any folder.
    void lastLocalFolder_data()
    {
        QTest::addColumn<bool>("databaseCurrent");
        QTest::addColumn<bool>("isDevice");
        QTest::newRow("local store current") << false << false;
        QTest::newRow("database store current") << true << false;
        QTest::newRow("a device folder") << true << true;
    }
    void lastLocalFolder()
    {
        QFETCH(bool, databaseCurrent);
        QFETCH(bool, isDevice);
        DockFixture f;
        QTemporaryDir databaseFolder;
        if (databaseCurrent) {
            Settings::instance()->installStore(
                Settings::Level::Database,
                std::make_unique<Core::IniSettingsStore>(databaseFolder.filePath(QStringLiteral("database.ini"))));
            Settings::instance()->setCurrentLevel(Settings::Level::Database);
        }
        const QString chosen = f.temporary.path() + QStringLiteral("/shoot/day1");
        QVERIFY(QDir().mkpath(chosen));
        MediaDozorod* dock = f.makeDock();
        emit f.localPage()->dirChosen(QDir(chosen), isDevice);
        QCOMPARE(Settings::instance()->value(currentDirectoryKey, QVariant(), Settings::Level::Local).toString(),
                 chosen);
        QVERIFY(!Settings::instance()->value(currentDirectoryKey, QVariant(), Settings::Level::Database).isValid());
        QCOMPARE(dock->assetDozorod()->view()->dataStore()->metaObject()->className(),
                 isDevice ? "DeviceStore" : "DirectoryStore");

        dock = f.makeDock();
        QTRY_COMPARE_WITH_TIMEOUT(localCurrentFolder(f.localPage()), chosen, 10000);
        Settings::instance()->installStore(Settings::Level::Database, nullptr);
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
    }

    // A device chosen alone (reached through the meta-object only) is stored, shown, and made current
    // on the devices page at the next start.
    void deviceChosenAloneRestored()
    {
        DockFixture f;
        CardFolders cards;
        QVERIFY(cards.copyCard(QStringLiteral("canon"), QStringLiteral("first")));
        QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("card")));
        const QString root = cards.path(QStringLiteral("card"));
        f.monitor.addDeviceForPath(cards.path(QStringLiteral("first")));
        f.monitor.addDeviceForPath(root);
        MediaDozorod* dock = f.makeDock();
        QObject* privatePart = nullptr;
        for (QObject* child : dock->children()) {
            if (QByteArray(child->metaObject()->className()).endsWith("MediaDozorodPrivate"))
                privatePart = child;
        }
        QVERIFY(privatePart);
        QVERIFY(QMetaObject::invokeMethod(privatePart, "setDevice", Q_ARG(QDir, QDir(root))));
        QCOMPARE(Settings::instance()->value(deviceKey).toString(), root);
        QCOMPARE(dock->assetDozorod()->view()->dataStore()->metaObject()->className(), "DeviceStore");

        dock = f.makeDock();
        auto* devices = qobject_cast<DeviceDozorod*>(dock->page(MediaDozorod::DevicesTab));
        QTRY_VERIFY_WITH_TIMEOUT(devices->itemForDevice(f.monitor.deviceForDir(QDir(root))), 10000);
        QCOMPARE(devices->currentItem(), devices->itemForDevice(f.monitor.deviceForDir(QDir(root))));
    }

    // Only the folders below the chosen one are offered; a card found is not entered, so a card copied
    // inside it is not found; folders inside other folders are.
    void folderSearchForCards()
    {
        DockFixture f;
        CardFolders cards;
        QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("A/card1")));
        QVERIFY(cards.copyCard(QStringLiteral("dcf-generic"), QStringLiteral("A/card1/backup/nested")));
        QVERIFY(cards.copyCard(QStringLiteral("canon"), QStringLiteral("A/B/C/card2")));
        QVERIFY(cards.mkpath(QStringLiteral("A/empty/deeper")));
        MediaDozorod* dock = f.makeDock();
        QSignalSpy added(&f.monitor, &DevicesMonitor::deviceAdded);

        // The chosen folder is a card itself: it is not offered, and nothing inside it is a card.
        emit f.localPage()->dirChosenForWalk(QDir(cards.path(QStringLiteral("A/B/C/card2"))));
        QVERIFY(dock->isSearchingForCards());
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(deviceRoots(f.monitor), QStringList());

        emit f.localPage()->dirChosenForWalk(QDir(cards.path(QStringLiteral("A"))));
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(deviceRoots(f.monitor),
                 (QStringList{cards.path(QStringLiteral("A/B/C/card2")), cards.path(QStringLiteral("A/card1"))}));
        QCOMPARE(added.count(), 2);
        QCOMPARE(dock->walkedPaths(),
                 (QStringList{cards.path(QStringLiteral("A/")), cards.path(QStringLiteral("A/B/C/card2/"))}));
    }

    // Two cards of one spanned recording combine when the second is found: the announcement of the
    // first card's change searches the folder again from the start, and the search ends with both.
    void spannedCardsFoundInOneSearch()
    {
        DockFixture f;
        CardFolders cards;
        QVERIFY(cards.copyCard(QStringLiteral("p2-span-a"), QStringLiteral("shoot/a")));
        QVERIFY(cards.copyCard(QStringLiteral("p2-span-b"), QStringLiteral("shoot/b")));
        MediaDozorod* dock = f.makeDock();
        QSignalSpy removed(&f.monitor, &DevicesMonitor::deviceRemoved);
        emit f.localPage()->dirChosenForWalk(QDir(cards.path(QStringLiteral("shoot"))));
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(deviceRoots(f.monitor),
                 (QStringList{cards.path(QStringLiteral("shoot/a")), cards.path(QStringLiteral("shoot/b"))}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(f.monitor.devices().first()->cardCount(), 2);
    }

    // Starting a search while one runs replaces it: one folder is offered per tick, not one per start.
    void oneFolderSearchAtATime()
    {
        DockFixture f;
        CardFolders cards;
        for (const char* name : {"one", "two", "three"})
            QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("flat/") + QLatin1String(name)));
        MediaDozorod* dock = f.makeDock();
        QSignalSpy added(&f.monitor, &DevicesMonitor::deviceAdded);
        const QDir flat(cards.path(QStringLiteral("flat")));
        emit f.localPage()->dirChosenForWalk(flat);
        emit f.localPage()->dirChosenForWalk(flat);
        emit f.localPage()->dirChosenForWalk(flat);
        // Every tick due by now runs in the one pass below.
        QThread::msleep(250);
        QCoreApplication::processEvents();
        QCOMPARE(added.count(), 1);
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(added.count(), 3);
        QCOMPARE(dock->walkedPaths(), QStringList{flat.absolutePath() + QLatin1Char('/')});
    }

    // A removed device inside searched folders makes the deepest of them be searched again, only it.
    void searchAgainAfterRemoval()
    {
        DockFixture f;
        CardFolders cards;
        QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("A/card1")));
        QVERIFY(cards.copyCard(QStringLiteral("canon"), QStringLiteral("A/B/card2")));
        QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("elsewhere/card")));
        MediaDozorod* dock = f.makeDock();
        emit f.localPage()->dirChosenForWalk(QDir(cards.path(QStringLiteral("A"))));
        QVERIFY(waitForSearchEnd(*dock));
        emit f.localPage()->dirChosenForWalk(QDir(cards.path(QStringLiteral("A/B"))));
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(deviceRoots(f.monitor),
                 (QStringList{cards.path(QStringLiteral("A/B/card2")), cards.path(QStringLiteral("A/card1"))}));

        // New cards arrive in both folders; only the one in A/B is found when card2 goes.
        QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("A/card3")));
        QVERIFY(cards.copyCard(QStringLiteral("gopro"), QStringLiteral("A/B/card4")));
        f.monitor.removeDevice(f.monitor.deviceForDir(QDir(cards.path(QStringLiteral("A/B/card2")))));
        QVERIFY(dock->isSearchingForCards());
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(deviceRoots(f.monitor),
                 (QStringList{cards.path(QStringLiteral("A/B/card2")), cards.path(QStringLiteral("A/B/card4")),
                              cards.path(QStringLiteral("A/card1"))}));

        // card1 lies in A alone: A is searched again and finds card3 too.
        f.monitor.removeDevice(f.monitor.deviceForDir(QDir(cards.path(QStringLiteral("A/card1")))));
        QVERIFY(waitForSearchEnd(*dock));
        QCOMPARE(deviceRoots(f.monitor),
                 (QStringList{cards.path(QStringLiteral("A/B/card2")), cards.path(QStringLiteral("A/B/card4")),
                              cards.path(QStringLiteral("A/card1")), cards.path(QStringLiteral("A/card3"))}));

        // A device outside every searched folder starts no search.
        f.monitor.addDeviceForPath(cards.path(QStringLiteral("elsewhere/card")));
        f.monitor.removeDevice(f.monitor.deviceForDir(QDir(cards.path(QStringLiteral("elsewhere/card")))));
        QVERIFY(!dock->isSearchingForCards());
        QCOMPARE(dock->walkedPaths(),
                 (QStringList{cards.path(QStringLiteral("A/")), cards.path(QStringLiteral("A/B/"))}));
    }

    // A clip of a chosen folder, activated in the asset pane, reaches the main window as entryChosen.
    void entryChosenWhenClipActivated()
    {
        AssetModelsTest::Fixture assets;
        DockFixture f;
        // The clips' media information comes from a scan of the files, as at start-up.
        Devices::ScanFile scanner(&f.monitor);
        Quarn::AssetDataGenerator::instance()->setMetadataProvider(&scanner);
        auto restoreProvider = qScopeGuard([] { Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr); });
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        const QString folder = f.temporary.path() + QStringLiteral("/clips");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(Testing::MediaFixtures::path(QStringLiteral("play-transport.mov")),
                            folder + QStringLiteral("/interview.mov")));
        MediaDozorod* dock = f.makeDock();
        QList<AssetEntry> chosen;
        connect(dock, &MediaDozorod::entryChosen, this, [&chosen](const AssetEntry& entry) { chosen << entry; });
        emit f.localPage()->dirChosen(QDir(folder), false);
        AssetView* view = dock->assetDozorod()->view();
        QTRY_COMPARE_WITH_TIMEOUT(view->sortModel()->rowCount(), 1, 20000);
        auto* table = view->findChild<QTableView*>(QStringLiteral("assetDetails"));
        view->setViewMode(0);
        table->setCurrentIndex(view->sortModel()->index(0, 0));
        QVERIFY(dock->currentEntry().clip);
        emit table->activated(table->currentIndex());
        QCOMPARE(chosen.count(), 1);
        const AssetEntry entry = chosen.first();
        QVERIFY(entry.clip);
        QCOMPARE(QFileInfo(entry.clip->videoFilePath()).fileName(), QStringLiteral("interview.mov"));

        // Under a real display, the dock as a person sees it: the local page over the folder's clip.
        const QString picture = qEnvironmentVariable("RIZIVE_MEDIA_BROWSER_PICTURE");
        if (!picture.isEmpty()) {
            dock->setCurrentTab(MediaDozorod::LocalTab);
            dock->resize(440, 760);
            dock->show();
            QVERIFY(QTest::qWaitForWindowExposed(dock));
            QTest::qWait(500);
            QVERIFY(dock->grab().save(picture));
        }
    }
};

RIZIVE_TEST(MediaDozorodTest)
#include "MediaDozorodTest.moc"
