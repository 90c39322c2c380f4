/*
 * Checks how a playback control numbers frames and holds its in and out points, using an input of
 * 100 empty frames at 25 frames a second. The first test replays short lists of calls and compares
 * the resulting points; the second follows position and time through seeks and a reset. Frame
 * numbers start at 90000, one hour at this rate, so a zero-based index is easily told from a frame
 * number.
 */
#include "PlaybackTestSupport.h"
#include "playback/FrameInput.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPair>
#include <QtTest/QTest>

namespace ControlInterfaceTests {

// An input of `count` empty frames.
class EmptyFramesInput : public FrameInput
{
public:
    explicit EmptyFramesInput(int count)
        : m_count(count)
    {}
    int frameCount() override { return m_count; }
    int position() override { return m_position; }
    // A refused index leaves the position as it was.
    bool seek(int index) override
    {
        if (index < 0 || index >= m_count)
            return false;
        m_position = index;
        return true;
    }
    Media::Frame frame() override { return {}; }
    void refresh() override {}

private:
    int m_count;
    int m_position = 0;
};

const Media::FrameRate controlTestRate(25, 1, false);

// Calls of setInTime ("in") and setOutTime ("out") with frame numbers, in order.
using PointCalls = QList<QPair<QString, qint64>>;

Media::Timecode frameTime(qint64 frame)
{
    return Media::Timecode::fromFrameCount(frame, controlTestRate);
}

class ControlInterfaceTest : public QObject
{
    Q_OBJECT

private slots:
    // Frames 90000 to 90099; "in"/"out" is a call, "=" what the points are after the calls.
    void inAndOutPoints_data()
    {
        QTest::addColumn<PointCalls>("calls");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<qint64>("out");
        const QString in = QStringLiteral("in");
        const QString out = QStringLiteral("out");
        // The out point is never set in this row, and its expected 99 counts from 0, unlike the
        // 90099 of the rows that set it.
        QTest::newRow("in with the out point unset goes to the start")
            << PointCalls{{in, 90050}} << qint64(90000) << qint64(99);
        QTest::newRow("out first, then an earlier in")
            << PointCalls{{out, 90080}, {in, 90020}} << qint64(90020) << qint64(90080);
        // 90060 lies past the out point, so the in point stops at 90040 and both are the same
        // frame.
        QTest::newRow("in after the out point is held to it")
            << PointCalls{{out, 90040}, {in, 90060}} << qint64(90040) << qint64(90040);
        // The last frame is 90000 + 100 - 1 = 90099. The in point reads 0 in the rows that never
        // set it.
        QTest::newRow("out at the start becomes the last frame")
            << PointCalls{{out, 90000}} << qint64(0) << qint64(90099);
        QTest::newRow("out before the start becomes the last frame")
            << PointCalls{{out, 10}} << qint64(0) << qint64(90099);
        QTest::newRow("out beyond the last frame becomes it") << PointCalls{{out, 95000}} << qint64(0) << qint64(90099);
        QTest::newRow("in at the last frame becomes the start")
            << PointCalls{{in, 90099}} << qint64(90000) << qint64(99);
        QTest::newRow("in before the start becomes the start") << PointCalls{{in, 5}} << qint64(90000) << qint64(99);
        // The first two calls give 90050 to 90090. The last asks for 90030, before the in point,
        // so the out point stops at 90050.
        QTest::newRow("out before the in point is held to it")
            << PointCalls{{out, 90090}, {in, 90050}, {out, 90030}} << qint64(90050) << qint64(90050);
    }
    void inAndOutPoints()
    {
        QFETCH(PointCalls, calls);
        QFETCH(qint64, in);
        QFETCH(qint64, out);
        PlaybackTestSupport::TestControl control(new EmptyFramesInput(100), controlTestRate);
        // Comes before the calls, whose frame numbers are judged against this start.
        control.setStartFrame(90000);
        for (const auto& call : calls) {
            if (call.first == QLatin1String("in"))
                control.setInTime(frameTime(call.second));
            else
                control.setOutTime(frameTime(call.second));
        }
        QCOMPARE(control.inFrame(), in);
        QCOMPARE(control.outFrame(), out);
    }

    void framesAndTimes()
    {
        PlaybackTestSupport::TestControl control(new EmptyFramesInput(100), controlTestRate);
        control.setStartTime(frameTime(90000));
        // Setting the start as a timecode moves the in point too; after setStartFrame the rows
        // above still find 0.
        QCOMPARE(control.inFrame(), qint64(90000));
        QCOMPARE(control.lastFrameNumber(), qint64(90099));
        QVERIFY(control.seekFrame(10, false));
        // With true the seek is relative: 10 + 5 gives position 15, which is frame 90015.
        QVERIFY(control.seekFrame(5, true));
        QCOMPARE(control.position(), 15);
        QCOMPARE(control.currentFrameNumber(), qint64(90015));
        QCOMPARE(control.currentTime(), frameTime(90015));
        QCOMPARE(control.startTimecode(), frameTime(90000));
        control.reset();
        QVERIFY(!control.isOpen());
        // After a reset each getter has its own empty value: -1 for positions and frame numbers,
        // null for times and pictures, 0 for the duration.
        QCOMPARE(control.position(), -1);
        QVERIFY(control.currentTime().isNull());
        QVERIFY(control.startTimecode().isNull());
        QCOMPARE(control.currentFrameNumber(), qint64(-1));
        QCOMPARE(control.duration(), qint64(0));
        QVERIFY(control.currentFrame().picture().isNull());
    }
};

} // namespace ControlInterfaceTests

using ControlInterfaceTests::ControlInterfaceTest;
RIZIVE_TEST(ControlInterfaceTest)
#include "ControlInterfaceTest.moc"
