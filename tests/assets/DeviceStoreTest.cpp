#include "assets/store/DeviceStore.h"

#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "assets/entry/AssetEntry.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/sequence/Sequence.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DriveSource.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "devices/monitor/ScanFile.h"
#include "records/clip/ClipData.h"
#include "search/results/ResultsNotifier.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/StandInCustomMetadata.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace DeviceStoreTestSupport {

constexpr int rowTimeoutMs = 60000;

// The "p2" card: clip 0001AB, a recording in three pieces 0002AB to 0004AB, and 0005AB, two of whose
// four audio files are missing (a clip with the two that are there).
const QStringList p2Clips{"0001AB.MXF", "0002AB.MXF", "0003AB.MXF", "0004AB.MXF", "0005AB.MXF"};

QVariantMap fieldMapping(const QString& criteria, const QString& key, const QString& value)
{
    return {{"match_criteria", criteria}, {"overwrite_behaviour", 1}, {key, value}};
}

// Devices from a fake drive source, clips generated as the program does (card metadata first), and
// a custom-metadata registry over the stand-in metadata service: one template with the asset field
// "Location" (field_7) and a P2 mapping that reads the model into the scene, the global clip id into
// "Location" and the clip name into a field no template has.
struct Fixture
{
    Fixture()
        : custom(assets.standIn)
        , monitor(makeSource())
        , scanner(&monitor)
    {
        custom.setFields({Testing::StandInCustomMetadata::field(7, "field_7", "Location", "QString", 0)});
        custom.setTemplates({Testing::StandInCustomMetadata::summary(10, "Cards", true)}, {{7}});
        custom.setMappings({QVariantMap{
            {"metadata_mapping_id", 31},
            {"name", "P2 cards"},
            {"base_format", "ImportExportP2Device"},
            {"file_format", "xml"},
            {"enabled", true},
            {"allow_manual_import", true},
            {"field_mappings",
             QVariantList{fieldMapping("/P2Main/ClipContent/ClipMetadata/Device/ModelName", "fixed_field", "SCENE"),
                          fieldMapping("/P2Main/ClipContent/GlobalClipID", "custom_field", "Location"),
                          fieldMapping("/P2Main/ClipContent/ClipName", "custom_field", "Nowhere")}}}});
        registry = std::make_unique<CustomUI>(nullptr);
        monitor.setSettleIntervalMs(50);
        monitor.setCheckIntervalMs(600000);
        monitor.start();
        if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
            generator->setMetadataProvider(&scanner);
    }
    ~Fixture()
    {
        if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
            generator->setMetadataProvider(nullptr);
    }

    std::unique_ptr<Devices::DriveSource> makeSource()
    {
        auto owned = std::make_unique<Devices::FakeDriveSource>();
        source = owned.get();
        return owned;
    }

    // Makes the folders the drives; true once the monitor lists a device for each.
    bool mount(const QStringList& roots)
    {
        QList<Devices::Drive> drives;
        for (const QString& root : roots) {
            Devices::Drive drive;
            drive.root = root;
            drive.removable = drive.ready = true;
            drives << drive;
        }
        source->setDrives(drives);
        QElapsedTimer waited;
        waited.start();
        while (monitor.devices().size() != roots.size() && waited.elapsed() < 20000)
            QTest::qWait(20);
        return monitor.devices().size() == roots.size();
    }

    Testing::TemporarySettings settings;
    AssetsTest::Fixture assets;
    Testing::StandInCustomMetadata custom;
    Devices::FakeDriveSource* source = nullptr;
    Devices::LinuxDevicesMonitor monitor;
    Devices::ScanFile scanner;
    std::unique_ptr<CustomUI> registry;
};

// A copy of a card tree of make-cards that the test may change.
QString copyCard(const Testing::TemporaryFolder& folder, const QString& card)
{
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), CardTrees::path(card), folder.path()});
    copy.waitForFinished(60000);
    return copy.exitCode() == 0 ? folder.filePath(card) : QString();
}

QStringList rowFiles(const AssetDataStore& store)
{
    QStringList names;
    for (int i = 0; i < store.count(); ++i)
        names << QFileInfo(store.entryAt(i)->clip->videoFilePath()).fileName();
    return names;
}

AssetEntry* rowOf(const AssetDataStore& store, const QString& file)
{
    for (int i = 0; i < store.count(); ++i) {
        if (QFileInfo(store.entryAt(i)->clip->videoFilePath()).fileName() == file)
            return store.entryAt(i);
    }
    return nullptr;
}

// The device store over camera-card trees made by a script and mounted through a fake drive source:
// each device once, the pieces of a recording sharing one sequence, refreshes that keep what is still
// there, removed devices, and the sidecar metadata of each clip imported when its row is shown.
class DeviceStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    // The card reached through two folders is listed once; the recording's pieces are three rows in
    // piece order over one sequence of the three clips; the notifier counts up from 0 by one a row.
    void cardListedOnceWithItsRecording()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        QVERIFY(f.mount({CardTrees::path("p2")}));
        QSignalSpy completed(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted);
        DeviceStore store({QDir(CardTrees::path("p2")), QDir(CardTrees::path("p2") + "/CONTENTS/.."),
                           QDir(CardTrees::path("not-a-card"))},
                          nullptr, &f.monitor, f.registry.get());
        QVERIFY(!store.kindFlag());
        store.init();
        QCOMPARE(store.devices().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), p2Clips.size(), rowTimeoutMs);
        QStringList files = rowFiles(store);
        files.sort();
        QCOMPARE(files, p2Clips);

        QList<int> counts;
        for (const QList<QVariant>& call : qAsConst(completed))
            counts << call.at(1).toInt();
        QCOMPARE(counts, (QList<int>{0, 1, 2, 3, 4, 5}));

        const Quarn::SequencePtr span = rowOf(store, "0002AB.MXF")->spanSequence;
        QVERIFY(span);
        QVERIFY(!rowOf(store, "0001AB.MXF")->spanSequence);
        QCOMPARE(rowOf(store, "0003AB.MXF")->spanSequence, span);
        QCOMPARE(rowOf(store, "0004AB.MXF")->spanSequence, span);
        const QList<Quarn::SequenceEntry> entries = span->entries();
        QCOMPARE(entries.size(), 3);
        // From the first piece to the last; the rows appear as their clips become valid.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(entries.at(i).clip(), rowOf(store, p2Clips.at(i + 1))->clip);
    }

    // Every clip of a card the card cannot fully tell of is a row; what the card could not tell of each
    // is the row's notice and one line of the store's notices, by the clip's file name.
    void cardNoticesOfItsRows()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        const QString card = CardTrees::path("p2-notices");
        QVERIFY(f.mount({card}));
        DeviceStore store({QDir(card)}, nullptr, &f.monitor, f.registry.get());
        QSignalSpy noticed(&store, &AssetDataStore::noticesChanged);
        store.init();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), 4, rowTimeoutMs);
        QCOMPARE(noticed.count(), 1);
        const QStringList notices = store.notices();
        QCOMPARE(notices.size(), 3);
        QVERIFY2(notices.at(0).startsWith("0002NT: 2 of the 4 sound files its card metadata names are not on the card "
                                          "(0002NT02.MXF, 0002NT03.MXF)"),
                 qPrintable(notices.at(0)));
        QVERIFY2(notices.at(1).startsWith("0003NT: Its card metadata, CONTENTS/CLIP/0003NT.XML, was not read: it is "
                                          "larger than 4 MB."),
                 qPrintable(notices.at(1)));
        QVERIFY(notices.at(2).startsWith("0004NT: Its card metadata, CONTENTS/CLIP/0004NT.XML, was not read: it is "
                                         "missing."));
        QVERIFY(rowOf(store, "0001NT.MXF")->notice.isEmpty());
        QCOMPARE("0003NT: " + rowOf(store, "0003NT.MXF")->notice, notices.at(1));
        QCOMPARE(rowOf(store, "0002NT.MXF")->clip->fileSet().audio().size(), 2);
        // Looked at again, the notices stand and are not announced again.
        store.refresh();
        QCOMPARE(store.notices(), notices);
        QCOMPARE(noticed.count(), 1);
    }

    // Each clip's sidecar is read through the registry's P2 mapping when its row is shown: the values
    // arrive through the clip, the row is told, and a field no template has is not written. Also when
    // another store (one without the mapping) already shows the clips, so that they are valid as soon
    // as this store asks for them.
    void sidecarMetadataImported_data()
    {
        QTest::addColumn<bool>("alreadyShown");
        QTest::newRow("clips made for the store") << false;
        QTest::newRow("clips another store shows") << true;
    }
    void sidecarMetadataImported()
    {
        QFETCH(bool, alreadyShown);
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        QVERIFY(f.mount({CardTrees::path("p2")}));
        f.custom.setMappings({});
        CustomUI withoutMappings(nullptr);
        std::unique_ptr<DeviceStore> other;
        if (alreadyShown) {
            other = std::make_unique<DeviceStore>(QList<QDir>{QDir(CardTrees::path("p2"))}, nullptr, &f.monitor,
                                                  &withoutMappings);
            other->init();
            QTRY_COMPARE_WITH_TIMEOUT(other->count(), p2Clips.size(), rowTimeoutMs);
            QVERIFY(rowOf(*other, p2Clips.first())->scene().isEmpty());
        }
        DeviceStore store({QDir(CardTrees::path("p2"))}, nullptr, &f.monitor, f.registry.get());
        QCOMPARE(store.templateFields().size(), 1);
        QSignalSpy changed(&store, &AssetDataStore::dataChanged);
        store.init();
        if (alreadyShown)
            QCOMPARE(store.count(), p2Clips.size());
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), p2Clips.size(), rowTimeoutMs);
        for (const QString& file : p2Clips) {
            AssetEntry* row = rowOf(store, file);
            QVERIFY(row);
            const QString name = QFileInfo(file).completeBaseName();
            QCOMPARE(row->scene(), QStringLiteral("AJ-PX270"));
            const Quarn::ClipData record = row->clip->data();
            QCOMPARE(record.metadata().scene(), QStringLiteral("AJ-PX270"));
            QCOMPARE(record.assetData().customValue("field_7").toString(), "G-" + name);
            QCOMPARE(record.assetData().custom().keys(), QStringList{"field_7"});
        }
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 10000);
    }

    // The demo's two P2 cards with the demo template and mappings: the first card lists the whole
    // recording spread over both, and every piece gets its own clip file's values.
    void demoCardsImportTheirSidecars()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        f.custom.installDemo();
        CustomUI demo(nullptr);
        QVERIFY(f.mount({CardTrees::path("demo-p2a"), CardTrees::path("demo-p2b")}));
        DeviceStore store({QDir(CardTrees::path("demo-p2a"))}, nullptr, &f.monitor, &demo);
        store.init();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), 3, rowTimeoutMs);
        for (const QString& piece : QStringList{"0001DM", "0002DM", "0003DM"}) {
            AssetEntry* row = rowOf(store, piece + QStringLiteral(".MXF"));
            QVERIFY2(row, qPrintable(piece));
            QCOMPARE(row->scene(), QStringLiteral("AJ-PX270"));
            QCOMPARE(row->clip->data().assetData().customValue("field_4").toString(), "G-" + piece);
        }
    }

    // A refresh with the card in place keeps the rows of clips still on it, with their entries, and
    // drops the rows of clips taken off it.
    void refreshKeepsWhatIsStillThere()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        Testing::TemporaryFolder folder;
        const QString card = copyCard(folder, "p2");
        QVERIFY(!card.isEmpty());
        QVERIFY(f.mount({card}));
        DeviceStore store({QDir(card)}, nullptr, &f.monitor, f.registry.get());
        store.init();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), p2Clips.size(), rowTimeoutMs);
        QList<AssetEntry*> before;
        for (int i = 0; i < store.count(); ++i)
            before << store.entryAt(i);
        QList<AssetEntry*> removed;
        connect(&store, &AssetDataStore::entryRemoved, this, [&removed](AssetEntry* entry) { removed << entry; });

        store.refresh();
        QCOMPARE(store.count(), p2Clips.size());
        for (int i = 0; i < store.count(); ++i)
            QCOMPARE(store.entryAt(i), before.at(i));
        QVERIFY(removed.isEmpty());

        AssetEntry* gone = rowOf(store, "0001AB.MXF");
        QDir contents(card + "/CONTENTS");
        for (const QString& file : contents.entryList({"*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir sub(contents.filePath(file));
            for (const QString& name : sub.entryList({"0001AB*"}, QDir::Files))
                QVERIFY(sub.remove(name));
        }
        store.refresh();
        QCOMPARE(removed, QList<AssetEntry*>{gone});
        QStringList files = rowFiles(store);
        files.sort();
        QCOMPARE(files, p2Clips.mid(1));
    }

    // Taking a drive away removes the rows of its device; a device the store does not list changes
    // nothing.
    void removedDevices_data()
    {
        QTest::addColumn<QString>("unmounted");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("the store's card") << "p2" << 0;
        QTest::newRow("a card the store does not list") << "dcf-generic" << p2Clips.size();
    }
    void removedDevices()
    {
        QFETCH(QString, unmounted);
        QFETCH(int, rowsLeft);
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        QVERIFY(f.mount({CardTrees::path("p2"), CardTrees::path("dcf-generic")}));
        DeviceStore store({QDir(CardTrees::path("p2"))}, nullptr, &f.monitor, f.registry.get());
        store.init();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), p2Clips.size(), rowTimeoutMs);
        QSignalSpy removed(&store, &AssetDataStore::entryRemoved);
        const QString kept = unmounted == "p2" ? CardTrees::path("dcf-generic") : CardTrees::path("p2");
        QVERIFY(f.mount({kept}));
        QCOMPARE(store.count(), rowsLeft);
        QCOMPARE(removed.count(), p2Clips.size() - rowsLeft);
        QCOMPARE(store.devices().size(), rowsLeft ? 1 : 0);
    }
};

RIZIVE_TEST(DeviceStoreTest)

} // namespace DeviceStoreTestSupport

#include "DeviceStoreTest.moc"
