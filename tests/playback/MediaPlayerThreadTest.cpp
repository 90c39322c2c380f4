#include "playback/MediaPlayerThread.h"

#include "PlaybackTestSupport.h"
#include "playback/MediaInput.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtTest/QTest>

#include <atomic>

namespace MediaPlayerThreadTests {

using PlaybackTestSupport::RecordingTarget;
using PlaybackTestSupport::TestControl;
using Command = MediaPlayerThread::Command;

// A control whose first step of a run is slow, as a decoder's first picture is; it notes when each
// step of the run was done.
class SlowStartControl : public TestControl
{
public:
    using TestControl::TestControl;
    bool seekFrame(int position, bool relative) override
    {
        if (relative && slowNextStep.exchange(false))
            QThread::msleep(200);
        const bool done = TestControl::seekFrame(position, relative);
        if (relative)
            steps.append(sinceStart.nsecsElapsed());
        return done;
    }

    std::atomic<bool> slowNextStep{false};
    QElapsedTimer sinceStart;
    // Written by the clock's thread only, read once it has stopped.
    QVector<qint64> steps;
};

// A display that notes when each picture is handed to it.
class TimingTarget : public RecordingTarget
{
public:
    void setFrame(const Media::Picture& picture) override
    {
        RecordingTarget::setFrame(picture);
        if (!picture.isNull())
            shown.append(sinceStart.nsecsElapsed());
    }

    QElapsedTimer sinceStart;
    // Written by the clock's thread only, read once it has stopped.
    QVector<qint64> shown;
};

class MediaPlayerThreadTest : public QObject
{
    Q_OBJECT

private:
    template <class Control = TestControl> std::unique_ptr<Control> openControl()
    {
        std::unique_ptr<MediaInput> input = MediaInput::createForFiles(QUrl::fromLocalFile(m_clip), {});
        if (!input->open())
            return nullptr;
        const Media::FrameRate rate = input->frameRate();
        return std::make_unique<Control>(input.release(), rate);
    }
    // Waits until the clock has applied the jump it was given: none is queued or being applied, the control is
    // there, and the state change the jump posts has arrived.
    static bool jumpApplied(MediaPlayerThread& clock, TestControl& control, int position)
    {
        return QTest::qWaitFor(
            [&] {
                return clock.requestedPosition() == -1 && control.position() == position && control.stateEvents() >= 1;
            },
            5000);
    }
    // Waits for the clock to come to a stop (speed 0) or for `ms`.
    static bool waitForStop(MediaPlayerThread& clock, int ms)
    {
        return QTest::qWaitFor([&] { return clock.speed() == 0; }, ms);
    }

    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;
    QString m_clip;

private slots:
    void initTestCase()
    {
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_clip = Testing::MediaFixtures::path(QStringLiteral("play-stereo48k.mov"));
    }
    void cleanupTestCase() { m_audio.reset(); }

    // Commands queued while the control cannot be served: of two jumps only the newer is applied,
    // one command per tick, the older type first.
    void queueRules()
    {
        auto control = openControl();
        QVERIFY(control);
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        control->open = false;
        control->clearLog();
        clock.addCommand({Command::JumpToPosition, 3});
        clock.addCommand({Command::SetSpeed, 1});
        clock.addCommand({Command::JumpToPosition, 7});
        control->open = true;
        QVERIFY(QTest::qWaitFor([&] { return control->log().count(QStringLiteral("read")) >= 3; }, 2000));
        const QStringList log = control->log();
        // The jump to 7 replaced the jump to 3 and stands behind the speed: tick 1 applies the
        // speed, tick 2 the jump.
        QCOMPARE(log.mid(0, 2), QStringList({QStringLiteral("rel 1"), QStringLiteral("read")}));
        QCOMPARE(log.mid(2, 3),
                 QStringList({QStringLiteral("abs 7"), QStringLiteral("rel 1"), QStringLiteral("read")}));
        QVERIFY(!log.contains(QStringLiteral("abs 3")));
        clock.setControlInterface(nullptr);
    }

    // A speed equal to the current one is not queued and posts no state change.
    void sameSpeedIsNotQueued()
    {
        auto control = openControl();
        QVERIFY(control);
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        const int before = control->stateEvents();
        clock.addCommand({Command::SetSpeed, 0});
        QTest::qWait(300);
        QCOMPARE(control->stateEvents(), before);
        clock.addCommand({Command::SetSpeed, 1});
        QVERIFY(QTest::qWaitFor([&] { return control->stateEvents() > before; }, 1000));
        clock.setControlInterface(nullptr);
    }

    void stopsAtBothEnds_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("end");
        QTest::newRow("forwards into the last frame") << 44 << 1 << 49;
        QTest::newRow("fast forwards past the end: lands on it") << 30 << 4 << 49;
        QTest::newRow("fast backwards past frame 0: lands on it") << 10 << -4 << 0;
        QTest::newRow("backwards to frame 0") << 5 << -1 << 0;
    }
    void stopsAtBothEnds()
    {
        QFETCH(int, from);
        QFETCH(int, speed);
        QFETCH(int, end);
        auto control = openControl();
        QVERIFY(control);
        QCOMPARE(control->duration(), 50);
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        clock.addCommand({Command::JumpToPosition, from});
        QVERIFY(jumpApplied(clock, *control, from));
        const int before = control->stateEvents();
        clock.addCommand({Command::SetSpeed, speed});
        QVERIFY(QTest::qWaitFor([&] { return clock.speed() == speed; }, 1000));
        QVERIFY(waitForStop(clock, 5000));
        QCOMPARE(control->position(), end);
        QTRY_VERIFY(control->stateEvents() >= before + 2); // the speed applied, then the end
        clock.setControlInterface(nullptr);
    }

    // A run's schedule starts at its first picture: a first step 200 ms slow is not made up by running
    // the next pictures faster than their rate (load can only make them slower), whether the play comes
    // after the jump was applied or is queued right behind it (a play from a clicked place).
    void slowFirstPictureIsNotMadeUp_data()
    {
        QTest::addColumn<bool>("jumpFirst");
        QTest::newRow("play after the jump") << true;
        QTest::newRow("play queued behind the jump") << false;
    }
    void slowFirstPictureIsNotMadeUp()
    {
        QFETCH(bool, jumpFirst);
        auto control = openControl<SlowStartControl>();
        QVERIFY(control);
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        control->sinceStart.start();
        control->slowNextStep = true;
        clock.addCommand({Command::JumpToPosition, 0});
        if (jumpFirst)
            QVERIFY(jumpApplied(clock, *control, 0));
        clock.addCommand({Command::SetSpeed, 1});
        QVERIFY(QTest::qWaitFor([&] { return clock.speed() == 1; }, 1000));
        QVERIFY(waitForStop(clock, 10000));
        clock.setControlInterface(nullptr);
        const QVector<qint64> steps = control->steps;
        QCOMPARE(steps.size(), 49);
        // Step k + 1 comes after the picture of step k has had its interval.
        const qint64 intervalNs = MediaPlayerThread::scheduleOffsetNs(1, control->frameRate());
        const qint64 spanNs = steps.last() - steps.first();
        QVERIFY2(spanNs >= (steps.size() - 2) * intervalNs,
                 qPrintable(QStringLiteral("%1 steps in %2 ms, %3 ms each at the least")
                                .arg(steps.size())
                                .arg(spanNs / 1000000)
                                .arg(intervalNs / 1000000)));
    }

    // Each frame's sound is queued behind the one before, so it is heard one interval after it: a
    // picture handed to the display as soon as it is decoded, before its tick waits, comes an interval
    // ahead of its sound. The k-th picture of a run is shown k intervals after the first at the earliest.
    void picturesGoOutAtTheirDueTime()
    {
        auto control = openControl();
        QVERIFY(control);
        TimingTarget target;
        target.sinceStart.start();
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        clock.addCommand({Command::JumpToPosition, 30});
        QVERIFY(jumpApplied(clock, *control, 30));
        QVERIFY(QTest::qWaitFor([&] { return target.frames() == 1; }, 5000));
        const int before = target.frames();
        clock.addCommand({Command::SetSpeed, 1});
        QVERIFY(QTest::qWaitFor([&] { return clock.speed() == 1; }, 1000));
        QVERIFY(waitForStop(clock, 10000));
        clock.setControlInterface(nullptr);
        const QVector<qint64> run = target.shown.mid(before);
        QCOMPARE(run.size(), 19);
        const qint64 intervalNs = MediaPlayerThread::scheduleOffsetNs(1, control->frameRate());
        for (int k = 1; k < run.size(); ++k) {
            QVERIFY2(run.at(k) - run.first() >= k * intervalNs,
                     qPrintable(QStringLiteral("picture %1 of the run %2 ms after the first, due at %3 ms")
                                    .arg(k)
                                    .arg((run.at(k) - run.first()) / 1000000)
                                    .arg(k * intervalNs / 1000000)));
        }
    }

    // A live control is never stopped by the end check.
    void liveSourceKeepsGoing()
    {
        auto control = openControl();
        QVERIFY(control);
        control->live = true;
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        clock.addCommand({Command::JumpToPosition, 47});
        clock.addCommand({Command::SetSpeed, 1});
        QTRY_COMPARE_WITH_TIMEOUT(control->position(), 49, 30000);
        // Past the last frame the clock keeps reading the live source instead of stopping.
        const int reads = control->log().count(QStringLiteral("read"));
        QTRY_VERIFY_WITH_TIMEOUT(control->log().count(QStringLiteral("read")) >= reads + 3, 30000);
        QCOMPARE(clock.speed(), 1);
        QCOMPARE(control->position(), 49);
        clock.setControlInterface(nullptr);
    }

    // A source whose position stays while its toggle flips gets every picture shown; without the
    // flips only the first.
    void toggleRule_data()
    {
        QTest::addColumn<bool>("flip");
        QTest::newRow("flipping") << true;
        QTest::newRow("steady") << false;
    }
    void toggleRule()
    {
        QFETCH(bool, flip);
        auto control = openControl();
        QVERIFY(control);
        control->refuseSeeks = true;
        control->flipToggle = flip;
        control->live = true;
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        clock.setControlInterface(control.get());
        clock.addCommand({Command::SetSpeed, 1});
        QTRY_VERIFY_WITH_TIMEOUT(control->log().count(QStringLiteral("read")) >= 8, 30000);
        clock.setControlInterface(nullptr);
        const int reads = control->log().count(QStringLiteral("read"));
        if (flip)
            QVERIFY2(target.frames() >= reads - 1,
                     qPrintable(QStringLiteral("%1 of %2").arg(target.frames()).arg(reads)));
        else
            QCOMPARE(target.frames(), 1);
    }

    // Controls swapped back and forth while the clock plays: each swap returns, the display is reset
    // each time and the clock keeps its thread.
    void swapsWhilePlaying()
    {
        auto first = openControl();
        auto second = openControl();
        QVERIFY(first && second);
        first->live = true;
        second->live = true;
        RecordingTarget target;
        MediaPlayerThread clock(nullptr, &target);
        for (int i = 0; i < 30; ++i) {
            TestControl* control = i % 2 ? second.get() : first.get();
            clock.setControlInterface(control);
            QCOMPARE(clock.control(), control);
            clock.addCommand({Command::SetSpeed, 1});
            QTest::qWait(15 + i % 4 * 10);
        }
        QCOMPARE(target.nullFrames(), 30);
        QVERIFY(target.frames() > 0);
        clock.setControlInterface(nullptr);
        QVERIFY(clock.isRunning());
    }

    // Destroying the clock while it plays stops its loop first.
    void destroyWhilePlaying()
    {
        auto control = openControl();
        QVERIFY(control);
        RecordingTarget target;
        auto clock = std::make_unique<MediaPlayerThread>(nullptr, &target);
        clock->setControlInterface(control.get());
        clock->addCommand({Command::JumpToPosition, 40});
        clock->addCommand({Command::SetSpeed, 1});
        QVERIFY(QTest::qWaitFor([&] { return clock->speed() == 1 && control->position() > 40; }, 5000));
        MediaPlayerThread* raw = clock.get();
        clock.reset();
        Q_UNUSED(raw)
        QVERIFY(control->isOpen());
    }

    void exactSchedule_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<qint64>("expectedNs");
        QTest::newRow("29.97: 33.367 ms a tick, not 33")
            << Media::FrameRate(30000, 1001, true) << qint64(30) << qint64(1001000000);
        QTest::newRow("29.97 over an hour")
            << Media::FrameRate(30000, 1001, true) << qint64(107892) << qint64(3599996400000);
        QTest::newRow("25") << Media::FrameRate(25, 1, false) << qint64(25) << qint64(1000000000);
        QTest::newRow("23.976") << Media::FrameRate(24000, 1001, false) << qint64(24) << qint64(1001000000);
        QTest::newRow("null rate: 40 ms") << Media::FrameRate() << qint64(10) << qint64(400000000);
    }
    // The N-th tick after a restart is due N intervals after it, in exact time.
    void exactSchedule()
    {
        QFETCH(Media::FrameRate, rate);
        QFETCH(qint64, ticks);
        QFETCH(qint64, expectedNs);
        QCOMPARE(MediaPlayerThread::scheduleOffsetNs(ticks, rate), expectedNs);
    }
};

} // namespace MediaPlayerThreadTests

using MediaPlayerThreadTests::MediaPlayerThreadTest;
RIZIVE_TEST(MediaPlayerThreadTest)
#include "MediaPlayerThreadTest.moc"
