/*
 * Drives the one generator instance with assets whose generate runs a test's script, and checks
 * what ran, in what order and how many at once. The tests submit ScriptedAssets and wait for the
 * generator through their Fixture, while each run adds its asset's name to a log shared under
 * logLock. Blocking assets park on a semaphore, so a test can fill the four slots, arrange the
 * queue behind them and then hand out permits to let it move. Log, semaphore and counters belong
 * to the test object and outlive a single test, which is why init resets them.
 */
#include "assets/generator/AssetDataGenerator.h"

#include "AssetsFixture.h"
#include "assets/asset/Asset.h"
#include "records/asset/AssetData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QExplicitlySharedDataPointer>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSemaphore>
#include <QtTest/QTest>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace {

// Records every generation in one shared log; a test script decides what each run does.
class ScriptedAsset : public Quarn::Asset
{
    Q_OBJECT

public:
    ScriptedAsset(const QString& name, QStringList* log, QMutex* logLock)
        : m_name(name)
        , m_log(log)
        , m_logLock(logLock)
    {
        setGeneratePending(false);
    }

    // Set it before submitting the asset, because generate reads it on another thread without a
    // lock. The run number starts at 1, and an empty script means a single run that is done.
    std::function<GenerateResult(int run)> script;
    std::atomic<int> runs{0};

    GenerateResult generate() override
    {
        const int run = ++runs;
        {
            // The inner scope gives the lock back before the script runs. A blocker holding it
            // while parked would hang logSize and takeLog in the test.
            QMutexLocker locker(m_logLock);
            m_log->append(m_name);
        }
        return script ? script(run) : GenerateDone;
    }
    void invalidate() override {}
    QString description() const override { return m_name; }
    QString displayName() const override { return m_name; }
    const Quarn::AssetData& assetData() const override { return m_record; }
    Quarn::AssetData& assetData() override { return m_record; }
    int statusFlags() const override { return 0; }
    bool update() override { return true; }

private:
    QString m_name;
    // Borrowed from the test object along with the mutex, so both must outlive the asset.
    QStringList* m_log;
    QMutex* m_logLock;
    Quarn::AssetData m_record;
};

using ScriptedPtr = QExplicitlySharedDataPointer<ScriptedAsset>;

// Lets every blocked generation go when a test returns early, before its fixture's generator waits
// for them.
struct ReleaseOnExit
{
    QSemaphore& semaphore;
    // Sixteen permits exceed the five blockers that the largest test creates; init drains the ones
    // left over.
    ~ReleaseOnExit() { semaphore.release(16); }
};

} // namespace

// The generator's queue and pool: duplicates, the head of the queue, repeated passes, assets
// nobody wants any more, the limit of four, a generate that throws, and stopping.
class AssetDataGeneratorTest : public QObject
{
    Q_OBJECT

private:
    QStringList log;
    QMutex logLock;
    QSemaphore release;
    std::atomic<int> running{0};
    // The peak of running since init, which shows that the limit was reached and not passed.
    std::atomic<int> mostRunning{0};

    ScriptedPtr make(const QString& name) { return ScriptedPtr(new ScriptedAsset(name, &log, &logLock)); }

    // An asset whose generate waits until the test releases it.
    ScriptedPtr blocker(const QString& name)
    {
        ScriptedPtr asset = make(name);
        asset->script = [this](int) {
            const int now = ++running;
            int most = mostRunning;
            // A failed exchange reloads most, so a higher peak from another thread ends the loop.
            // With now 3 and most 2, if another thread stores 4 first, most becomes 4 and the 4
            // stays.
            while (now > most && !mostRunning.compare_exchange_weak(most, now)) {}
            release.acquire();
            --running;
            return Quarn::Asset::GenerateDone;
        };
        return asset;
    }

    int logSize()
    {
        QMutexLocker locker(&logLock);
        return log.size();
    }

    QStringList takeLog()
    {
        QMutexLocker locker(&logLock);
        QStringList taken;
        taken.swap(log);
        return taken;
    }

private slots:
    void init()
    {
        takeLog();
        running = 0;
        mostRunning = 0;
        // Permits left by ReleaseOnExit would let the next test's blockers straight through, so
        // take exactly those that are there.
        release.acquire(release.available());
    }

    void queueOrderAndDuplicates()
    {
        AssetsTest::Fixture f;
        // Declared after the fixture so that it is destroyed first and the blockers are free by
        // the time the fixture goes.
        ReleaseOnExit releaseOnExit{release};
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        QList<ScriptedPtr> blockers;
        for (int i = 0; i < 4; ++i) {
            blockers.append(blocker(QStringLiteral("b%1").arg(i)));
            QVERIFY(generator->submitAsset(blockers.last(), false));
        }
        // Only when all four slots are taken is it certain that a and b stay in the queue.
        QTRY_COMPARE(running.load(), 4);
        const ScriptedPtr a = make(QStringLiteral("a"));
        const ScriptedPtr b = make(QStringLiteral("b"));
        QVERIFY(generator->submitAsset(a, false));
        QVERIFY(generator->submitAsset(b, false));
        QVERIFY(!generator->submitAsset(a, false));
        QCOMPARE(generator->pendingCount(), 2);
        // Submitting a queued asset for the head is accepted, unlike the plain duplicate above,
        // but moves it: the count stays 2.
        QVERIFY(generator->submitAsset(b, true));
        QCOMPARE(generator->pendingCount(), 2);
        takeLog();
        // One free slot at a time, so that the order of starting shows.
        release.release(1);
        // The asset after b may already have started as well, so only the first name is compared.
        QTRY_VERIFY(logSize() >= 1);
        QCOMPARE(takeLog().value(0), QStringLiteral("b"));
        release.release(3);
        QVERIFY(f.waitForGenerator());
        QCOMPARE(mostRunning.load(), 4);
    }

    void fiveAssetsRunFourAtATime()
    {
        AssetsTest::Fixture f;
        ReleaseOnExit releaseOnExit{release};
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        QList<ScriptedPtr> assets;
        for (int i = 0; i < 5; ++i) {
            assets.append(blocker(QStringLiteral("x%1").arg(i)));
            generator->submitAsset(assets.last(), false);
        }
        QTRY_COMPARE(running.load(), 4);
        // Gives a fifth run time to start by mistake. The name is logged before the script blocks,
        // so the log size counts starts, not finished runs.
        QTest::qWait(50);
        QCOMPARE(logSize(), 4);
        release.release(1);
        QTRY_COMPARE(logSize(), 5);
        release.release(4);
        QVERIFY(f.waitForGenerator());
        QCOMPARE(mostRunning.load(), 4);
        for (const ScriptedPtr& asset : qAsConst(assets))
            QCOMPARE(asset->runs.load(), 1);
    }

    void generateAgainRequeues()
    {
        AssetsTest::Fixture f;
        const ScriptedPtr asset = make(QStringLiteral("again"));
        // Runs 1 and 2 ask for another pass and run 3 is done, hence three runs from one submit.
        asset->script = [](int run) { return run < 3 ? Quarn::Asset::GenerateAgain : Quarn::Asset::GenerateDone; };
        Quarn::AssetDataGenerator::instance()->submitAsset(asset, false);
        QVERIFY(f.waitForGenerator());
        QCOMPARE(asset->runs.load(), 3);
    }

    void unwantedAssetsAreDropped()
    {
        AssetsTest::Fixture f;
        ReleaseOnExit releaseOnExit{release};
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        QList<ScriptedPtr> blockers;
        for (int i = 0; i < 4; ++i) {
            blockers.append(blocker(QStringLiteral("b%1").arg(i)));
            generator->submitAsset(blockers.last(), false);
        }
        QTRY_COMPARE(running.load(), 4);
        ScriptedPtr dropped = make(QStringLiteral("dropped"));
        generator->submitAsset(dropped, false);
        // Gives up the test's only reference while the asset still waits behind the blockers,
        // which the list keeps referenced.
        dropped.reset();
        takeLog();
        release.release(4);
        QVERIFY(f.waitForGenerator());
        // The log was emptied after the blockers had started, so any name here would mean that the
        // dropped asset ran.
        QVERIFY(takeLog().isEmpty());
    }

    void throwingGenerateDoesNotEndTheGenerator()
    {
        AssetsTest::Fixture f;
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        const ScriptedPtr thrower = make(QStringLiteral("thrower"));
        // The return type is spelled out because a body that only throws would deduce void and not
        // fit the script's type.
        thrower->script = [](int) -> Quarn::Asset::GenerateResult { throw std::runtime_error("unreadable"); };
        // QtTest fails the test if this warning never comes, so the failure must be reported as
        // well as survived.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("generate of .*thrower.* failed")));
        generator->submitAsset(thrower, false);
        QVERIFY(f.waitForGenerator());
        const ScriptedPtr later = make(QStringLiteral("later"));
        generator->submitAsset(later, false);
        QVERIFY(f.waitForGenerator());
        QCOMPARE(later->runs.load(), 1);
        QVERIFY(generator->isRunning());
    }

    void stopEndsTheThread()
    {
        AssetsTest::Fixture f;
        Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
        const ScriptedPtr first = make(QStringLiteral("first"));
        generator->submitAsset(first, false);
        QVERIFY(f.waitForGenerator());
        generator->requestStop();
        QVERIFY(generator->wait(5000));
        const ScriptedPtr late = make(QStringLiteral("late"));
        // After the stop a submit is still accepted, but the asset is never generated.
        QVERIFY(generator->submitAsset(late, false));
        QVERIFY(generator->wait(5000));
        QCOMPARE(late->runs.load(), 0);
    }
};

RIZIVE_TEST(AssetDataGeneratorTest)
#include "AssetDataGeneratorTest.moc"
