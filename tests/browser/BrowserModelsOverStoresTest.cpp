#include "AssetModelsFixture.h"
#include "assets/entry/AssetEntry.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/store/SearchStore.h"
#include "assets/store/StoreFactories.h"
#include "browser/assets/MediaMetaDataAssetModel.h"
#include "browser/assets/MediaMetaDataCaptureModel.h"
#include "browser/assets/MediaMetaDataDirectoryModel.h"
#include "browser/assets/MediaMetaDataSortModel.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "devices/monitor/DevicesMonitor.h"
#include "devices/monitor/ScanFile.h"
#include "services/ServicesSettings.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>

#include <memory>
#include <optional>

namespace ModelsOverStores {

constexpr int rowTimeoutMs = 60000;

const Key monitorTimeoutKey = registerSettingsKey("monitor-timeout");
const Key pagedResultsKey = registerSettingsKey("mediabrowser/paged-search-results");

// A one-second 320 x 240 Motion JPEG clip made once by ffmpeg.
QByteArray clipBytes(QString* error)
{
    // Both statics outlive the call, so the three rows of folderStore share one ffmpeg run. Once
    // either is filled, later calls return the same outcome without trying again: the clip's
    // bytes, or empty bytes with the stored failure text.
    static QByteArray bytes;
    static QString failure;
    if (bytes.isEmpty() && failure.isEmpty()) {
        Testing::TemporaryFolder staging;
        const QString path = staging.filePath(QStringLiteral("clip.mov"));
        if (Testing::FfmpegFixtures::make(
                path, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v", "mjpeg", "-f", "mov"},
                &failure)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
    }
    *error = failure;
    return bytes;
}

// The register with the database, its generator scanning local files as the program does, the search
// stand-in over the same database, and a folder of the test's own.
struct Fixture
{
    Fixture()
    {
        // A test makes its store and models after its Fixture, so they start out under these three
        // overrides.
        Settings::instance()->setValue(monitorTimeoutKey, 200, Settings::Level::Override);
        Settings::instance()->setValue(pagedResultsKey, true, Settings::Level::Override);
        Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), false, Settings::Level::Override);
        // The generator receives the address of a member, so the destructor has to withdraw it
        // before the members are destroyed.
        if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
            generator->setMetadataProvider(&scanner);
        // Without a database the constructor ends here. search stays null, which the tests check
        // before they skip, and searchPlacement stays empty, so resetting it in the destructor
        // does nothing.
        if (!models.useDatabase())
            return;
        database = Testing::Peers::mysql();
        search = std::make_unique<Testing::StandInSearchService>(database);
        searchPlacement.emplace(Quarn::Service::Search, search->address(), search->port());
    }
    ~Fixture()
    {
        searchPlacement.reset();
        if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
            generator->setMetadataProvider(nullptr);
        // Must name the same keys as the constructor. An invalid QVariant replaces each value at
        // the Override level, so this test's values do not carry over to the next one.
        for (const Key& key : {monitorTimeoutKey, pagedResultsKey, Services::SettingsKeys::clientRetryConnect()})
            Settings::instance()->setValue(key, QVariant(), Settings::Level::Override);
    }

    // Declaration order matters, as members are destroyed in reverse: scanner holds a pointer to
    // devices and so comes after it, and searchPlacement comes after search.
    AssetModelsTest::Fixture models;
    DevicesMonitor devices;
    Devices::ScanFile scanner{&devices};
    Testing::TemporaryFolder folder;
    Testing::PeerAddress database;
    std::unique_ptr<Testing::StandInSearchService> search;
    std::optional<Testing::ServicePlacement> searchPlacement;
};

// Column-0 names of the rows without children, in tree order, up to the first line break.
void collectLeafNames(const QAbstractItemModel& model, const QModelIndex& parent, QStringList& names)
{
    // Walks depth first, so a group row adds nothing itself and only its descendants are listed. A
    // model with no groups gives its top-level rows, which lets one expected list serve both flat
    // and grouped models.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.rowCount(index) == 0)
            names.append(index.data().toString().section(QLatin1Char('\n'), 0, 0));
        else
            collectLeafNames(model, index, names);
    }
}

QStringList sortedLeafNames(const QAbstractItemModel& model)
{
    // Sorting makes the result independent of how a model groups or orders its rows: one, two and
    // three always compare as "one", "three", "two".
    QStringList names;
    collectLeafNames(model, QModelIndex(), names);
    names.sort();
    return names;
}

// Returns the proxy and hands the model beneath it back through source. The proxy is given a plain
// pointer, so the caller keeps source alive as long as the proxy; both tests declare source first,
// which destroys the proxy first. Any kind other than "captures" or "folders" gets the asset
// model.
std::unique_ptr<QAbstractItemModel> makeModel(const QString& kind, DevicesMonitor* devices,
                                              std::unique_ptr<MediaMetaDataModel>& source)
{
    if (kind == QLatin1String("captures")) {
        source = std::make_unique<MediaMetaDataCaptureModel>();
        source->setMode(MediaMetaDataModel::CapturesMode);
    } else if (kind == QLatin1String("folders")) {
        source = std::make_unique<MediaMetaDataDirectoryModel>(nullptr, devices);
        source->setMode(MediaMetaDataModel::FoldersMode);
    } else {
        source = std::make_unique<MediaMetaDataAssetModel>();
        source->setMode(MediaMetaDataModel::DetailsMode);
    }
    auto proxy = std::make_unique<MediaMetaDataSortModel>();
    proxy->setSourceModel(source.get());
    proxy->sort(0);
    return proxy;
}

// Every model, behind its sort proxy and under QAbstractItemModelTester, over the real stores: a
// directory store on a folder of ffmpeg-made clips that changes while it is watched, and a paged
// search store against the search stand-in that turns its pages.
class BrowserModelsOverStoresTest : public QObject
{
    Q_OBJECT

private slots:
    void folderStore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("asset model") << "assets";
        QTest::newRow("capture model") << "captures";
        QTest::newRow("directory model") << "folders";
    }
    void folderStore()
    {
        QFETCH(QString, kind);
        QString error;
        const QByteArray clip = clipBytes(&error);
        QVERIFY2(!clip.isEmpty(), qPrintable(error));
        Fixture f;
        if (!f.search)
            QSKIP("no database");
        // Each QFile closes at the end of its pass, so all three clips are complete on disk before
        // the store is created.
        for (const char* name : {"one.mov", "two.mov", "three.mov"}) {
            QFile file(f.folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(clip) == clip.size());
        }
        std::unique_ptr<AssetDataStore> store(makeDirectoryStore(QDir(f.folder.path()), nullptr));
        std::unique_ptr<MediaMetaDataModel> source;
        const std::unique_ptr<QAbstractItemModel> model = makeModel(kind, &f.devices, source);
        // The testers are attached while the models are empty, so they also watch the rows being
        // inserted and removed, both in the source and in the proxy.
        QAbstractItemModelTester sourceTester(source.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Local clips belong to no capture: each gets a sequence of its own.
        for (int i = 0; kind == QLatin1String("captures") && i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No capture ID and no spanned clip sequence"));
        // Expected warnings have to be announced before this point, since loading may raise them.
        // QTest also fails a test when an announced message does not arrive, so their number must
        // match the three clips.
        store->init();
        source->setStore(store.get());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 3, rowTimeoutMs);
        QCOMPARE(sortedLeafNames(*model), QStringList({"one", "three", "two"}));

        // A file that goes takes its row, and whatever group it leaves empty.
        QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("two.mov"))));
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 2, rowTimeoutMs);
        QCOMPARE(sortedLeafNames(*model), QStringList({"one", "three"}));
        store->clear();
        QCOMPARE(model->rowCount(), 0);
        // Detaches the model before the locals go out of scope.
        source->setStore(nullptr);
    }

    void pagedSearchStore()
    {
        Fixture f;
        if (!f.search)
            QSKIP("no database");
        // A fresh tape name for each run, "m" and 12 hexadecimal digits, keeps clips left in the
        // database by other runs out of the search result.
        const QString tape = QStringLiteral("m") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QList<Testing::StandInSearchService::Clip> clips;
        for (int i = 0; i < 5; ++i) {
            Testing::StandInSearchService::Clip clip;
            clip.clipName = QStringLiteral("hit %1").arg(i);
            clip.tape = tape;
            clips.append(clip);
        }
        QString error;
        QCOMPARE(Testing::StandInSearchService::addClips(f.database, clips, &error).size(), 5);
        Search::Description description(QStringLiteral("tape"));
        description.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, tape));
        std::unique_ptr<AssetDataStore> store(makeSearchStore(description, nullptr));
        // Five hits in pages of three give "hit 0" to "hit 2" on page 0 and "hit 3" and "hit 4" on
        // page 1. Sorting by clip name fixes which hit falls on which page, and both settings are
        // made before init() starts the search.
        store->setPageSize(3);
        Search::Sort byName;
        byName.fixedField = Search::CLIPNAME;
        store->setSorting(byName);
        std::unique_ptr<MediaMetaDataModel> source;
        const std::unique_ptr<QAbstractItemModel> model = makeModel(QStringLiteral("assets"), &f.devices, source);
        source->setStore(store.get());
        QAbstractItemModelTester sourceTester(source.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        store->init();
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 3, rowTimeoutMs);
        QCOMPARE(sortedLeafNames(*model), QStringList({"hit 0", "hit 1", "hit 2"}));
        QVERIFY(store->setCurrentPage(1));
        // Waits for the names themselves, because the rows of page 0 may still be showing when
        // setCurrentPage returns.
        QTRY_COMPARE_WITH_TIMEOUT(sortedLeafNames(*model), QStringList({"hit 3", "hit 4"}), rowTimeoutMs);
        // The row asked for goes, the first one included.
        QVERIFY(source->removeRows(0, 1));
        // The row was removed from the source model, so counting the proxy's rows also shows that
        // the removal came through: two rows less one.
        QCOMPARE(model->rowCount(), 1);
    }
};

RIZIVE_TEST(BrowserModelsOverStoresTest)

} // namespace ModelsOverStores
#include "BrowserModelsOverStoresTest.moc"
