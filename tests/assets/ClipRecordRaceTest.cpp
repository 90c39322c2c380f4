#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QSemaphore>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <atomic>
#include <thread>
#include <vector>

using Quarn::Clip;
using Quarn::ClipPtr;

// A clip's record is read and rewritten by several threads at once: the generator, the update
// thread pushing edits, the main thread reading names and copies. Every writer holds the clip's lock.
class ClipRecordRaceTest : public QObject
{
    Q_OBJECT

private slots:
    // An edit whose request fails is marked again for the next update: on the record the clip holds
    // when the request has failed, never on a copy someone took meanwhile, nor on a record that a
    // server answer replaced (and freed) meanwhile.
    void failedPushMarksTheHeldRecord_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a copy taken while the request runs") << false;
        QTest::newRow("a server record replacing it while the request runs") << true;
    }
    void failedPushMarksTheHeldRecord()
    {
        QFETCH(bool, replaced);
        AssetsTest::Fixture f;
        // The test runs the updates itself.
        Quarn::AssetRegister::instance()->shutdown();
        const Quarn::ClipData record = AssetsTest::clipRecord(31);
        const ClipPtr clip = Clip::clipForRecord(record);
        const QString path = QStringLiteral("/metadata/") + record.metadata().uuid().toString(QUuid::WithoutBraces);
        // The service holds the first request until the test has done its part, then refuses it and
        // the client's retries.
        QSemaphore arrived;
        QSemaphore release;
        std::atomic<bool> held{false};
        f.standIn.service().route("PUT", path).handle([&](const Testing::StandInRequest&) {
            if (!held.exchange(true)) {
                arrived.release();
                release.tryAcquire(1, 60000);
            }
            return Testing::StandInReply(500);
        });
        clip->setScene(QStringLiteral("12A"), Quarn::SourceLocal);

        std::thread updater([&] { clip->lockedUpdate(); });
        QVERIFY(arrived.tryAcquire(1, 30000));
        Quarn::ClipData copy;
        if (replaced) {
            Quarn::ClipData fromServer = record;
            fromServer.metadata().setScene(QStringLiteral("12B"));
            fromServer.clearSetFields();
            clip->setData(fromServer);
        } else {
            copy = clip->data();
        }
        release.release();
        updater.join();

        QVERIFY(!copy.metadata().hasSetFields());
        QVERIFY(clip->data().metadata().hasSetFields());
        // The next update sends the field again.
        const int refused = f.count("PUT", path);
        f.standIn.answer("PUT", path, QVariant());
        clip->lockedUpdate();
        QCOMPARE(f.count("PUT", path), refused + 1);
        QVERIFY(!clip->data().metadata().hasSetFields());
    }

    // Names and copies read on many threads while the record is rewritten, edited and read in place
    // on others: every name read is one of the names the record had.
    void namesWhileRecordRewritten()
    {
        AssetsTest::Fixture f;
        const Quarn::ClipData first = AssetsTest::clipRecord(32, 250, QStringLiteral("first name"));
        Quarn::ClipData second = first;
        second.metadata().setClipName(QStringLiteral("second name"));
        second.clearSetFields();
        const ClipPtr clip = Clip::clipForRecord(first);
        // The register's update pass sends the scenes edited below meanwhile.
        f.standIn.answer("PUT", QStringLiteral("/metadata/") + first.metadata().uuid().toString(QUuid::WithoutBraces),
                         QVariant());

        const int rounds = 4000;
        std::atomic<bool> done{false};
        std::atomic<int> wrongNames{0};
        std::vector<std::thread> threads;
        for (int reader = 0; reader < 3; ++reader)
            threads.emplace_back([&] {
                while (!done) {
                    const QString name = clip->name();
                    if (name != QLatin1String("first name") && name != QLatin1String("second name"))
                        ++wrongNames;
                    const Quarn::ClipData copy = clip->data();
                    if (copy.clipID() != 32)
                        ++wrongNames;
                }
            });
        threads.emplace_back([&] {
            while (!done) {
                if (clip->videoEssenceData().frameRate() != AssetsTest::rate25())
                    ++wrongNames;
                clip->setScene(QStringLiteral("scene"), Quarn::SourceLocal);
            }
        });
        for (int round = 0; round < rounds; ++round)
            clip->setData(round % 2 ? second : first);
        done = true;
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrongNames.load(), 0);
    }
};

RIZIVE_TEST(ClipRecordRaceTest)

#include "ClipRecordRaceTest.moc"
