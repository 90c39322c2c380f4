/*
 * Drives the shared AssetRegister through lookups, releases, server updates, capture changes and
 * heavy use from many threads. The Fixture at the top of each test creates the register and
 * destroys it at the end, so the object counts start afresh. Handles are declared after the
 * fixture and are thus released before the register goes. Counts that depend on a release are
 * mostly polled with QTRY_COMPARE, since another thread may hold the last reference for a short
 * time.
 */
#include "assets/register/AssetRegister.h"

#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

using Quarn::AssetRegister;
using Quarn::Clip;
using Quarn::ClipPtr;

// The register hands out one live object per id, finds assets by their ids, applies the server's
// changes to them, and stays consistent while many threads look up, create and release at once.
class AssetRegisterTest : public QObject
{
    Q_OBJECT

private slots:
    // The created flag tells a new object from one found, and is written on each call: true for
    // the first request of an id and false for the next.
    void lookupOrCreateGivesTheLiveObject()
    {
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        bool created = false;
        const Quarn::FilePtr file = assets->fileForId(42, &created);
        QVERIFY(created);
        QCOMPARE(assets->fileForId(42, &created), file);
        QVERIFY(!created);
        QCOMPARE(assets->fileById(42), file);
        // Lookup by id alone creates nothing, so an id that was never asked for gives null.
        QVERIFY(!assets->fileById(43));

        const ClipPtr clip = assets->clipForData(AssetsTest::clipRecord(7), &created);
        QVERIFY(created);
        QCOMPARE(assets->clipById(7), clip);
        // The record builder derives the other ids from the clip id: clip 7 has asset id 100007
        // and capture id 300007. All of them must lead to the same object.
        QCOMPARE(assets->clipByAssetId(100007), clip);
        QCOMPARE(assets->clipsByCaptureId(300007), Quarn::ClipPtrList{clip});
        QCOMPARE(assets->clipForId(7, &created), clip);
        QVERIFY(!created);
    }

    void releasedAssetsLeaveTheRegister()
    {
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        {
            // The inner block ends the life of this only handle, and the register must not keep
            // the clip alive by itself.
            const ClipPtr clip = assets->clipForId(5);
            QCOMPARE(assets->clipCount(), 1);
        }
        QTRY_COMPARE(assets->clipCount(), 0);
        QVERIFY(!assets->clipById(5));
        // The last release on another thread removes it there.
        ClipPtr clip = assets->clipForId(6);
        // The lambda captures the handle by reference, so reset() drops the test's own reference
        // on the worker thread. The wait below has to finish before the handle is used again or
        // leaves scope.
        std::unique_ptr<QThread> releaser(QThread::create([&clip] { clip.reset(); }));
        releaser->start();
        QVERIFY(releaser->wait(10000));
        QTRY_COMPARE(assets->clipCount(), 0);
    }

    void registrationWarnings()
    {
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        const ClipPtr clip = assets->clipForId(3);
        // Adding a clip that is already registered must warn and leave the count at 1, not replace
        // or double the mapping.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AssetRegister::addImpl: already have a mapping for")));
        assets->addImpl(clip.data());
        QCOMPARE(assets->clipCount(), 1);

        // Built directly rather than asked from the register, and owned by the test, so the
        // register's removal only concerns the mapping and not the object's life.
        auto unregistered = std::make_unique<Quarn::File>(Quarn::FileLocationData());
        assets->removeFile(unregistered.get());
        // Set between the two calls, so the warning it waits for is that of the second removal.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AssetRegister::removeFile: no mapping for")));
        assets->removeFile(unregistered.get());
        assets->shutdown();
        // After shutdown removals are ignored, silently.
        assets->removeFile(unregistered.get());
    }

    // Each update names a record by its own id, and the register has to find the asset that holds
    // this record, set the field and raise one change signal.
    void serverChangesReachTheAssets()
    {
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        const ClipPtr clip = assets->clipForData(AssetsTest::clipRecord(9));
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        // 200009 is the metadata id of clip 9, not the clip id.
        assets->updateClipMetaData(200009, Quarn::FieldClipName, QStringLiteral("from server"));
        QCOMPARE(clip->name(), QStringLiteral("from server"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().value<Quarn::Field>(), Quarn::FieldClipName);
        // A field the register doesn't handle is logged and dropped: the signal count stays at 1
        // and the clip is unchanged by it.
        QTest::ignoreMessage(QtWarningMsg, "AssetRegister::setValue: un handled field: 29");
        assets->updateClipMetaData(200009, Quarn::FieldProjectId, 12);
        QCOMPARE(changes.count(), 1);
        assets->updateClipCaptureMetaData(300009, Quarn::FieldTape, QStringLiteral("T1"));
        QCOMPARE(clip->captureData().tape(), QStringLiteral("T1"));

        Quarn::ImageEssenceData imageRecord;
        imageRecord.setEssenceID(4);
        // Set by hand, so that the update further down can find the image by its asset id, which
        // is unrelated to its essence id 4.
        imageRecord.assetData().setAssetID(777);
        const Quarn::ImagePtr image = assets->imageForData(imageRecord);
        assets->updateAssetMetaData(777, Quarn::FieldComment, QStringLiteral("nice"));
        QCOMPARE(image->assetData().comment(), QStringLiteral("nice"));
        // Server changes are never sent back.
        assets->runUpdatePass();
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/777")), 0);
        QCOMPARE(f.count("PUT", QStringLiteral("/metadata/") + clip->metaData().uuid().toString(QUuid::WithoutBraces)),
                 0);
    }

    // Setting the list of files in capture must signal only real differences and update the clips
    // that enter or leave it.
    void capturingFiles()
    {
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        QSignalSpy filesChanged(assets, &AssetRegister::filesChanged);
        assets->setCapturingFiles({11, 12});
        QCOMPARE(filesChanged.count(), 1);
        const ClipPtr capturing = assets->clipForData(AssetsTest::clipRecord(11));
        QVERIFY(capturing->isCapturing());
        QVERIFY(capturing->statusFlags() & Clip::StatusRecording);
        // The same set again is no change, so the signal count stays at 1.
        assets->setCapturingFiles({11, 12});
        QCOMPARE(filesChanged.count(), 1);
        QSignalSpy clipChanges(capturing.data(), &Quarn::Asset::valueChanged);
        // The answer must be in place before clip 11 leaves the set, because leaving triggers a
        // read of its record from the service.
        f.serveClip(AssetsTest::clipRecord(11));
        assets->setCapturingFiles({12});
        QCOMPARE(filesChanged.count(), 2);
        QVERIFY(!capturing->isCapturing());
        // The order matters here: the capture state is announced first and the status flags that
        // depend on it second.
        QCOMPARE(clipChanges.at(0).first().value<Quarn::Field>(), Quarn::FieldCapturing);
        QCOMPARE(clipChanges.at(1).first().value<Quarn::Field>(), Quarn::FieldStatusFlags);
        // The stopped clip was asked to generate again: its record is read from the service.
        QVERIFY(f.waitForGenerator());
        QCOMPARE(f.count("GET", QStringLiteral("/clips/11")), 1);
    }

    void oneLiveObjectPerIdUnderConcurrency()
    {
        // Eight threads ask for the same new ids at once and drop them again: every caller of one
        // id at one moment holds the same object, and the register ends empty.
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        constexpr int threads = 8;
        constexpr int ids = 200;
        // Sized in full before the threads start. Each worker writes only its own row, at index id
        // - 1, so no lock is needed.
        std::vector<std::vector<Clip*>> seen(threads, std::vector<Clip*>(ids));
        // Keeps every clip alive until the comparison. Without it a freed address could be used
        // again for a new object, and equal pointers would prove nothing.
        std::vector<Quarn::ClipPtrList> held(threads);
        std::atomic<int> ready{0};
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < threads; ++t) {
            // The thread number is captured by value because the loop changes it; everything else
            // is shared by reference and has to outlive the workers.
            workers.emplace_back(QThread::create([&, t] {
                ++ready;
                // Holds each thread until all eight have arrived, so that they really compete for
                // the same new ids.
                while (ready < threads) {}
                for (int id = 1; id <= ids; ++id) {
                    const ClipPtr clip = assets->clipForId(id);
                    held[t].append(clip);
                    seen[t][id - 1] = clip.data();
                    // Unlike the clips, each file handle lives for one round only, so files are
                    // created and released while other threads ask for the same id.
                    const Quarn::FilePtr file = assets->fileForId(id);
                    Q_UNUSED(file)
                }
            }));
            workers.back()->start();
        }
        for (auto& worker : workers)
            QVERIFY(worker->wait(60000));
        // Comparing each thread with thread 0 is enough to show that all of them saw the same
        // object.
        for (int id = 0; id < ids; ++id)
            for (int t = 1; t < threads; ++t)
                QCOMPARE(seen[t][id], seen[0][id]);
        QCOMPARE(assets->clipCount(), ids);
        // The update pass may still hold a released file for a moment.
        QTRY_COMPARE(assets->fileCount(), 0);
        held.clear();
        QTRY_COMPARE(assets->clipCount(), 0);
    }

    void churnWhileUpdating()
    {
        // Creation, lookup, release and update passes at once on many threads: no asset is used after
        // it is gone and no id maps to a dead object.
        AssetsTest::Fixture f;
        AssetRegister* assets = AssetRegister::instance();
        std::atomic<bool> stop{false};
        std::atomic<int> mismatches{0};
        std::unique_ptr<QThread> updater(QThread::create([&] {
            // Passes run back to back with no pause, to meet as many creations and releases as
            // possible.
            while (!stop)
                assets->runUpdatePass();
        }));
        updater->start();
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < 6; ++t) {
            workers.emplace_back(QThread::create([&, t] {
                for (int round = 0; round < 300; ++round) {
                    // Ids stay within 1 to 50, so that threads keep meeting on the same ones:
                    // round 10 on thread 3 gives 73 % 50 = 23, hence id 24. As 7 and 50 share no
                    // factor, each thread visits every id six times in 300 rounds.
                    const int id = 1 + (round * 7 + t) % 50;
                    ClipPtr clip = assets->clipForId(id);
                    const ClipPtr again = assets->clipById(id);
                    // The clip is held here, so a lookup that finds another object means two live
                    // ones for one id. It is counted rather than compared on the spot, and the
                    // test thread checks the total after the workers end.
                    if (again && again.data() != clip.data())
                        ++mismatches;
                    clip->setTake(QString::number(round), Quarn::SourceServer);
                    const Quarn::ImagePtr image = assets->imageForId(id);
                    Q_UNUSED(image)
                }
            }));
            workers.back()->start();
        }
        for (auto& worker : workers)
            QVERIFY(worker->wait(60000));
        // Stopped only after the workers are done, so passes overlap their whole run. The updater
        // must then be joined before the flag it reads leaves scope.
        stop = true;
        QVERIFY(updater->wait(10000));
        QCOMPARE(mismatches.load(), 0);
        // The register's own update pass may still hold a reference for a moment.
        QTRY_COMPARE(assets->clipCount(), 0);
        QTRY_COMPARE(assets->imageCount(), 0);
    }
};

RIZIVE_TEST(AssetRegisterTest)
#include "AssetRegisterTest.moc"
