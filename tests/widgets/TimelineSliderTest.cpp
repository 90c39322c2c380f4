#include "widgets/timeline/TimelineSlider.h"

#include "interchange/NleLabelColours.h"
#include "logentries/undo/QuarnSignals.h"
#include "testing/TestRegistry.h"
#include "widgets/colour/ColorGrid.h"
#include "widgets/timeline/Mark.h"
#include "widgets/timeline/MarkerPopup.h"
#include "widgets/timeline/TimecodeLabel.h"
#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>

#include <cmath>

namespace TimelineSliderTests {

const Media::FrameRate pal(25, 1, false);

Media::Timecode tc(int frames, const Media::FrameRate& rate = pal)
{
    return Media::Timecode::fromFrameCount(qint64(10) * 3600 * rate.roundedFps() + frames, rate);
}

Media::TimecodePeriod framesPeriod(int frames)
{
    return Media::TimecodePeriod(tc(0), tc(frames));
}

// The slider in a scene and view set up as the player panel sets them.
struct Host
{
    explicit Host(int width, int frames = 100, int height = 60)
    {
        scene.setBackgroundBrush(Qt::black);
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        slider = new TimelineSlider(&scene);
        scene.addItem(slider);
        view.resize(width, height);
        view.show();
        QCoreApplication::processEvents();
        if (frames >= 0)
            slider->setPeriod(framesPeriod(frames));
    }
    ~Host() { delete slider; }

    TimelineSlider::TimelineSliderPrivate* d() const { return slider->d_func(); }
    QPoint viewPoint(double frame, double y) const
    {
        return view.mapFromScene(QPointF(slider->sceneXOfFrame(frame), y));
    }
    // Sends a mouse event of the given type at a scene point straight to the view's viewport.
    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, button, button, m);
    }
    void move(const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, buttons, m);
    }
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(from, Qt::LeftButton, m);
        move(to, Qt::LeftButton, m);
        release(to);
    }
    void wheel(const QPoint& at, int delta)
    {
        QWheelEvent event(QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    }
    Mark* mark(int kind, int id = -1) const { return d()->markById(id, kind); }
    // The pointer offset that carries a grab at frame `from` to the middle of frame `to`.
    QPoint framesOffset(double from, double to) const
    {
        return QPoint(qRound(slider->sceneXOfFrame(to + 0.5) - slider->sceneXOfFrame(from)), 0);
    }

    QGraphicsScene scene;
    QGraphicsView view;
    TimelineSlider* slider = nullptr;
};

int frameOfTimecode(const Media::Timecode& timecode)
{
    return int(Media::TimecodePeriod::framesBetween(tc(0), timecode));
}

// A slider with every kind of mark the slider paints itself: a log entry, a marker, two sequence
// entries and both ranges.
void fillWithMarks(Host& host)
{
    QList<TimelineEntry> entries;
    for (int i = 0; i < 2; ++i) {
        TimelineEntry entry;
        entry.id = i + 1;
        entry.clipPeriod = Media::TimecodePeriod(tc(0), tc(60));
        entry.entryPeriod = Media::TimecodePeriod(tc(5), tc(44));
        entries << entry;
    }
    // New entries replace the marks: the marks come after.
    host.slider->setEntries(entries, {}, false);
    host.slider->addMark(1, tc(10), tc(20), QImage(), QStringLiteral("a"), Qt::red);
    host.slider->addMark(2, tc(40), Media::Timecode(), QImage(), QStringLiteral("b"), Qt::green);
    host.slider->setRanges({Media::TimecodePeriod(tc(0), tc(50))}, {Media::TimecodePeriod(tc(30), tc(100))});
    host.slider->setRangesVisible(true);
    host.slider->setCurrentTimecode(tc(70));
}

void changeMarks(Host& host, const QString& change)
{
    if (change == "colour")
        host.slider->setMarkComment(1, QStringLiteral("a"), Qt::blue);
    else if (change == "moved")
        host.slider->updateMark(2, tc(60), Media::Timecode(), QImage(), QStringLiteral("b"), Qt::green);
    else if (change == "log entry lengthened")
        host.slider->updateMark(1, tc(10), tc(35), QImage(), QStringLiteral("a"), Qt::red);
    else if (change == "hidden")
        host.slider->setMarksEnabled(false);
    else if (change == "removed")
        host.slider->removeMark(2);
    else if (change == "marker selected")
        host.slider->selectMark(2);
    else if (change == "entry selected")
        host.slider->selectEntries({2});
    else if (change == "ranges hidden")
        host.slider->setRangesVisible(false);
    else if (change == "zoomed")
        host.slider->setZoom(2.0);
    else if (change == "resized")
        host.view.resize(400, 60);
}

QImage rendered(Host& host)
{
    QImage image(host.view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    host.view.render(&painter);
    return image;
}

} // namespace TimelineSliderTests

using namespace TimelineSliderTests;

class TimelineSliderTest : public QObject
{
    Q_OBJECT

private slots:
    void geometryAndTickGrid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("frameStep");
        QTest::addColumn<int>("secondStep");
        QTest::addColumn<int>("minuteStep");
        QTest::addRow("100 frames in 500") << 500 << 100 << 2 << 0 << 0;
        QTest::addRow("100 frames in 1000") << 1000 << 100 << 1 << 0 << 0;
        QTest::addRow("300 frames in 500") << 500 << 300 << 5 << 0 << 0;
        QTest::addRow("20 s in 500") << 500 << 500 << 0 << 1 << 0;
        QTest::addRow("2 min in 500") << 500 << 3000 << 0 << 2 << 0;
        QTest::addRow("10 min in 500") << 500 << 15000 << 0 << 10 << 0;
        QTest::addRow("1 h in 500") << 500 << 90000 << 0 << 0 << 1;
        QTest::addRow("10 h in 500") << 500 << 900000 << 0 << 0 << 0;
    }

    void geometryAndTickGrid()
    {
        QFETCH(int, width);
        QFETCH(int, frames);
        QFETCH(int, frameStep);
        QFETCH(int, secondStep);
        QFETCH(int, minuteStep);
        Host host(width, frames);
        QCOMPARE(host.slider->sceneXOfFrame(0), 9.0);
        QVERIFY(qAbs(host.slider->sceneXOfFrame(frames) - (width - 9)) < 1e-6);
        QCOMPARE(host.slider->frameStep(), frameStep);
        QCOMPARE(host.slider->secondStep(), secondStep);
        QCOMPARE(host.slider->minuteStep(), minuteStep);
        // The track paints with whatever grid it has.
        QImage image(width, 60, QImage::Format_ARGB32);
        QPainter painter(&image);
        host.scene.render(&painter);
    }

    // A period of no frames still lays out, zooms and scrolls with finite numbers.
    void emptyPeriodStaysFinite()
    {
        Host host(500, 0);
        QVERIFY(std::isfinite(host.slider->sceneXOfFrame(1)));
        QVERIFY(std::isfinite(host.slider->transform().m11()));
        host.slider->setZoom(4.0);
        QVERIFY(std::isfinite(host.slider->zoom()));
        host.slider->zoomAround(0, 3.0);
        QVERIFY(std::isfinite(host.slider->x()));
        QImage image(500, 60, QImage::Format_ARGB32);
        QPainter painter(&image);
        host.scene.render(&painter);
    }

    void currentTimecode_data()
    {
        QTest::addColumn<bool>("autoExtend");
        QTest::addColumn<Media::Timecode>("timecode");
        QTest::addColumn<int>("playhead");
        QTest::addColumn<int>("periodFrames");
        QTest::addRow("inside") << false << tc(40) << 40 << 100;
        QTest::addRow("null unplaces") << false << Media::Timecode() << -1 << 100;
        QTest::addRow("after the end without auto extend") << false << tc(101) << 101 << 100;
        QTest::addRow("auto extend") << true << tc(101) << 10 << 101 + 30 * 25;
        QTest::addRow("rate mismatch") << false << tc(40, Media::FrameRate(30000, 1001, true)) << 10 << 100;
    }

    void currentTimecode()
    {
        QFETCH(bool, autoExtend);
        QFETCH(Media::Timecode, timecode);
        QFETCH(int, playhead);
        QFETCH(int, periodFrames);
        Host host(500);
        host.slider->setAutoExtend(autoExtend);
        host.slider->setCurrentTimecode(tc(10));
        QCOMPARE(host.slider->playheadFrame(), 10);
        host.slider->setCurrentTimecode(timecode);
        QCOMPARE(host.slider->playheadFrame(), playhead);
        QCOMPARE(host.slider->period().frameCount(), qint64(periodFrames));
        QCOMPARE(host.slider->period().start(), tc(0));
    }

    void periodDefaultsAndFirstTimecode()
    {
        Host host(500, -1);
        host.slider->setPeriod(Media::TimecodePeriod(tc(0), Media::Timecode()));
        QCOMPARE(host.slider->period().frameCount(), qint64(30 * 25));

        Host fresh(500, -1);
        fresh.slider->setCurrentTimecode(tc(5));
        QCOMPARE(fresh.slider->period().start(), Media::Timecode(0, 0, 0, 0, pal));
        QCOMPARE(fresh.slider->period().end(), Media::Timecode(0, 1, 10, 0, pal));
    }

    void zoomLimits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("expected");
        // 482 pixels for 100 frames: 4.82 per frame, so at most 20 / 4.82 times.
        QTest::addRow("within") << 500 << 2.0 << 2.0;
        QTest::addRow("capped at 20 pixels a frame") << 500 << 100.0 << 20.0 / 4.82;
        QTest::addRow("never below 1") << 500 << 0.25 << 1.0;
        QTest::addRow("unbounded") << 500 << std::numeric_limits<double>::infinity() << 20.0 / 4.82;
        QTest::addRow("not a number") << 500 << std::nan("") << 1.0;
    }

    void zoomLimits()
    {
        QFETCH(int, width);
        QFETCH(double, requested);
        QFETCH(double, expected);
        Host host(width);
        host.slider->setZoom(requested);
        QVERIFY2(qAbs(host.slider->zoom() - expected) < 1e-6, qPrintable(QString::number(host.slider->zoom())));
        const double frameWidth = host.slider->sceneXOfFrame(1) - host.slider->sceneXOfFrame(0);
        QVERIFY2(frameWidth <= 20.0 + 1e-4, qPrintable(QString::number(frameWidth)));
        QCOMPARE(host.slider->x(), 0.0);
        QCOMPARE(host.slider->isScrollBarVisible(), expected > 1.0);
    }

    void resizeThatFitsResetsZoom()
    {
        Host host(500);
        host.slider->setZoom(3.0);
        QVERIFY(host.slider->isScrollBarVisible());
        host.view.resize(1600, 60);
        QCoreApplication::processEvents();
        QCOMPARE(host.slider->zoom(), 1.0);
        QCOMPARE(host.slider->x(), 0.0);
        QVERIFY(!host.slider->isScrollBarVisible());
    }

    void zoomAroundKeepsTheAnchor()
    {
        Host host(500);
        const double before = host.slider->sceneXOfFrame(60);
        host.slider->zoomAround(60, 2.0);
        QVERIFY(qAbs(host.slider->sceneXOfFrame(60) - before) < 1e-6);
        QVERIFY(host.slider->isScrollBarVisible());
        host.slider->zoomAround(60, 1.0);
        QCOMPARE(host.slider->x(), 0.0);
    }

    void snapping_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("trimOut");
        QTest::addColumn<int>("snapped");
        QTest::addRow("frame step 2") << 100 << 38 << false << 37;
        QTest::addRow("second step 1") << 500 << 137 << false << 125;
        QTest::addRow("second step 1, trim out") << 500 << 137 << true << 124;
        QTest::addRow("second step 1, trim out before start") << 500 << 10 << true << 0;
        QTest::addRow("second step 2") << 3000 << 137 << false << 100;
    }

    void snapping()
    {
        QFETCH(int, frames);
        QFETCH(int, frame);
        QFETCH(bool, trimOut);
        QFETCH(int, snapped);
        Host host(500, frames);
        QCOMPARE(host.d()->snap(frame, trimOut ? host.d()->trimOutMark : nullptr), snapped);
    }

    // The mark nearest ahead of the playhead within half a second (12 frames at 25) is in proximity.
    void proximity_data()
    {
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("playhead");
        QTest::addColumn<int>("expected");
        QTest::addRow("none") << QList<int>{} << 50 << -1;
        QTest::addRow("ahead within") << QList<int>{60} << 50 << 1;
        QTest::addRow("ahead too far") << QList<int>{62} << 50 << -1;
        QTest::addRow("behind within") << QList<int>{45} << 50 << 1;
        QTest::addRow("behind too far") << QList<int>{20} << 50 << -1;
        QTest::addRow("ahead wins over nearer behind") << QList<int>{49, 55} << 50 << 2;
        QTest::addRow("on it") << QList<int>{30, 50} << 50 << 2;
    }

    void proximity()
    {
        QFETCH(QList<int>, marks);
        QFETCH(int, playhead);
        QFETCH(int, expected);
        Host host(500);
        for (int i = 0; i < marks.size(); ++i)
            host.slider->addMark(i + 1, tc(marks.at(i)), Media::Timecode(), QImage(), QString(), Qt::red);
        QSignalSpy near(QuarnSignals::instance(), &QuarnSignals::signalMarkerInProximity);
        host.slider->setCurrentTimecode(tc(playhead));
        QCOMPARE(host.slider->proximityMarkId(), expected);
        QCOMPARE(near.count(), expected == -1 ? 0 : 1);
        // The id holds while the mark stays within a second, then goes.
        if (expected != -1) {
            const int at = marks.at(expected - 1);
            host.slider->setCurrentTimecode(tc(at + 20));
            QCOMPARE(host.slider->proximityMarkId(), expected);
            host.slider->setCurrentTimecode(tc(at + 26));
            QCOMPARE(host.slider->proximityMarkId(), -1);
        }
    }

    // Trim handles stop one frame apart; every report carries the frame where the handle stopped.
    void trimHandleDrags_data()
    {
        QTest::addColumn<bool>("dragIn");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("expected");
        QTest::addRow("in within") << true << 20 << 20;
        QTest::addRow("in past out") << true << 90 << 69;
        QTest::addRow("in before start") << true << -20 << 0;
        QTest::addRow("out within") << false << 80 << 80;
        QTest::addRow("out past in") << false << 5 << 31;
        QTest::addRow("out past end") << false << 150 << 100;
    }

    void trimHandleDrags()
    {
        QFETCH(bool, dragIn);
        QFETCH(int, target);
        QFETCH(int, expected);
        Host host(1000);
        host.slider->setTrimInOut(tc(30), tc(70));
        host.slider->setTrimMarksVisible(true);
        QSignalSpy trimIn(host.slider, &AbstractTimelineInterface::trimInChanged);
        QSignalSpy trimOut(host.slider, &AbstractTimelineInterface::trimOutChanged);
        QSignalSpy current(host.slider, &AbstractTimelineInterface::currentChanged);
        // The in handle lies left of its frame, the out handle right of it.
        const int from = dragIn ? 30 : 70;
        const QPoint grab = host.viewPoint(from, 22) + QPoint(dragIn ? -3 : 3, 0);
        host.press(grab);
        host.move(grab + host.framesOffset(from, target));
        QCOMPARE(trimIn.count() + trimOut.count(), 0); // reported after a pause or on release
        host.release(grab);
        QSignalSpy& reported = dragIn ? trimIn : trimOut;
        QCOMPARE(reported.count(), 1);
        QCOMPARE(frameOfTimecode(reported.at(0).at(0).value<Media::Timecode>()), expected);
        QCOMPARE(frameOfTimecode(current.last().at(0).value<Media::Timecode>()), expected);
        QCOMPARE(frameOfTimecode(dragIn ? host.slider->trimIn() : host.slider->trimOut()), expected);
    }

    void dragReportsAfterAPause()
    {
        Host host(1000);
        host.slider->setTrimInOut(tc(30), tc(70));
        host.slider->setTrimMarksVisible(true);
        QSignalSpy trimIn(host.slider, &AbstractTimelineInterface::trimInChanged);
        const QPoint grab = host.viewPoint(30, 22) + QPoint(-3, 0);
        host.press(grab);
        host.move(grab + QPoint(50, 0));
        host.move(grab + QPoint(100, 0));
        QCOMPARE(trimIn.count(), 0);
        QVERIFY(trimIn.wait(1000));
        QCOMPARE(trimIn.count(), 1);
        QCOMPARE(frameOfTimecode(trimIn.at(0).at(0).value<Media::Timecode>()), 40);
        host.release(grab + QPoint(100, 0));
        QCOMPARE(trimIn.count(), 1); // nothing left to report
    }

    void logEntryEdges_data()
    {
        QTest::addColumn<bool>("outEdge");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::addRow("in point inside") << false << 25 << 25 << 60;
        QTest::addRow("in point past out") << false << 80 << 59 << 60;
        QTest::addRow("out point inside") << true << 75 << 40 << 75;
        QTest::addRow("out point before in") << true << 10 << 40 << 41;
    }

    void logEntryEdges()
    {
        QFETCH(bool, outEdge);
        QFETCH(int, target);
        QFETCH(int, in);
        QFETCH(int, out);
        Host host(1000);
        host.slider->addMark(7, tc(40), tc(60), QImage(), QStringLiteral("take"), Qt::green);
        host.slider->selectMark(7);
        Mark* mark = host.mark(Mark::Marker, 7);
        QVERIFY(mark && mark->isLogEntry());
        QSignalSpy inSpy(host.slider, &AbstractTimelineInterface::inChanged);
        QSignalSpy outSpy(host.slider, &AbstractTimelineInterface::outChanged);
        QSignalSpy logs(host.slider, &AbstractTimelineInterface::logSelected);
        const int from = outEdge ? 60 : 40;
        const QPoint grab = host.viewPoint(from, 20) + QPoint(outEdge ? 2 : -2, 0);
        host.drag(grab, grab + host.framesOffset(from, target));
        QCOMPARE(logs.count(), 1);
        QCOMPARE(logs.at(0).at(0).toInt(), 7);
        QCOMPARE(mark->frame(), in);
        QCOMPARE(mark->end(), out);
        if (outEdge) {
            QCOMPARE(outSpy.count(), 1);
            QCOMPARE(frameOfTimecode(outSpy.at(0).at(0).value<Media::Timecode>()), out);
            QCOMPARE(inSpy.count(), 0);
        } else {
            // The in point is reported once the position has followed it.
            QCOMPARE(inSpy.count(), 0);
            host.slider->setCurrentTimecode(tc(in));
            QCOMPARE(inSpy.count(), 1);
            QCOMPARE(inSpy.at(0).at(1).toInt(), 7);
            QCOMPARE(frameOfTimecode(inSpy.at(0).at(0).value<Media::Timecode>()), in);
        }
    }

    void pressesOnTheTrack_data()
    {
        QTest::addColumn<double>("sceneX");
        QTest::addColumn<int>("frame");
        QTest::addRow("inside") << 9.0 + 4.82 * 30 + 1 << 30;
        QTest::addRow("left margin") << 3.0 << 0;
        QTest::addRow("right of a marker's handle") << 9.0 + 4.82 * 50 + 14 << 52;
    }

    void pressesOnTheTrack()
    {
        QFETCH(double, sceneX);
        QFETCH(int, frame);
        Host host(500);
        host.slider->addMark(3, tc(50), Media::Timecode(), QImage(), QString(), Qt::red);
        QSignalSpy current(host.slider, &AbstractTimelineInterface::currentChanged);
        QSignalSpy markers(host.slider, &AbstractTimelineInterface::markerSelected);
        host.press(host.view.mapFromScene(QPointF(sceneX, 33)));
        QCOMPARE(current.count(), 1);
        QCOMPARE(frameOfTimecode(current.at(0).at(0).value<Media::Timecode>()), frame);
        QCOMPARE(markers.last().at(0).toInt(), -1);
        QCOMPARE(host.slider->playheadFrame(), -1); // the controller moves it
    }

    // A press that holds the position reports true, its release false: the player panel pauses playback
    // for the drag and resumes it after. A zoom band does not touch the position.
    void interactionBracketsPresses_data()
    {
        QTest::addColumn<double>("frame");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("reported");
        QTest::addRow("click on the track") << 30.5 << 33.0 << 0 << true;
        QTest::addRow("drag along the track") << 30.5 << 33.0 << 120 << true;
        QTest::addRow("drag of the playhead") << 50.2 << 30.0 << 100 << true;
        QTest::addRow("drag of the trim-in handle") << 20.0 << 22.0 << 60 << true;
        QTest::addRow("drag of a log entry") << 60.0 << 20.0 << 40 << true;
        QTest::addRow("zoom band above the track") << 30.5 << 5.0 << 120 << false;
    }

    void interactionBracketsPresses()
    {
        QFETCH(double, frame);
        QFETCH(double, y);
        QFETCH(int, dx);
        QFETCH(bool, reported);
        Host host(1000);
        host.slider->setTrimInOut(tc(20), tc(80));
        host.slider->setTrimMarksVisible(true);
        host.slider->setCurrentTimecode(tc(50));
        host.slider->addMark(7, tc(60), tc(70), QImage(), QString(), Qt::green);
        QSignalSpy busy(host.slider, &AbstractTimelineInterface::userInteractionInProgress);
        QPoint grab = host.viewPoint(frame, y);
        if (frame == 20.0)
            grab += QPoint(-3, 0); // the in handle lies left of its frame
        if (frame == 60.0)
            grab += QPoint(-2, 0);
        host.press(grab);
        QCOMPARE(busy.count(), reported ? 1 : 0);
        host.move(grab + QPoint(dx / 2, 0));
        host.move(grab + QPoint(dx, 0));
        QCOMPARE(busy.count(), reported ? 1 : 0);
        host.release(grab + QPoint(dx, 0));
        QList<bool> states;
        for (const QList<QVariant>& arguments : busy)
            states << arguments.at(0).toBool();
        QCOMPARE(states, reported ? (QList<bool>{true, false}) : QList<bool>());
    }

    // A mark taken away under a drag ends the interaction: no release will come for it.
    void interactionEndsWithTheDraggedMark()
    {
        Host host(1000);
        host.slider->addMark(7, tc(60), tc(70), QImage(), QString(), Qt::green);
        QSignalSpy busy(host.slider, &AbstractTimelineInterface::userInteractionInProgress);
        const QPoint grab = host.viewPoint(60, 20) + QPoint(-2, 0);
        host.press(grab);
        host.move(grab + QPoint(30, 0));
        QCOMPARE(busy.count(), 1);
        host.slider->removeMark(7);
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        host.release(grab + QPoint(30, 0));
        QCOMPARE(busy.count(), 2);
    }

    void lockedSliderMovesOnlyThePlayhead()
    {
        Host host(1000);
        host.slider->setTrimInOut(tc(30), tc(70));
        host.slider->setTrimMarksVisible(true);
        host.slider->setCurrentTimecode(tc(50));
        host.slider->setLocked(true);
        host.slider->setTrimIn(tc(10));
        QCOMPARE(frameOfTimecode(host.slider->trimIn()), 30);
        QSignalSpy trimIn(host.slider, &AbstractTimelineInterface::trimInChanged);
        const QPoint grab = host.viewPoint(30, 22) + QPoint(-3, 0);
        host.drag(grab, grab + QPoint(100, 0));
        QCOMPARE(trimIn.count(), 0);
        QCOMPARE(frameOfTimecode(host.slider->trimIn()), 30);

        QSignalSpy current(host.slider, &AbstractTimelineInterface::currentChanged);
        const QPoint head = host.viewPoint(50.2, 30);
        host.drag(head, head + QPoint(100, 0));
        QCOMPARE(host.slider->playheadFrame(), 60);
        QCOMPARE(frameOfTimecode(current.last().at(0).value<Media::Timecode>()), 60);
    }

    void keysMoveTheSelectedMark()
    {
        Host host(1000);
        host.slider->addMark(4, tc(40), Media::Timecode(), QImage(), QString(), Qt::red);
        host.slider->selectMark(4);
        host.slider->setFocus();
        QSignalSpy current(host.slider, &AbstractTimelineInterface::currentChanged);
        QSignalSpy in(host.slider, &AbstractTimelineInterface::inChanged);
        const QList<QKeySequence> forward = QKeySequence::listFromString(QStringLiteral("Right"));
        QTest::keyClick(&host.view, Qt::Key_Right);
        QTest::keyClick(&host.view, Qt::Key_Right);
        Mark* mark = host.mark(Mark::Marker, 4);
        QCOMPARE(mark->frame(), 42);
        QCOMPARE(frameOfTimecode(current.last().at(0).value<Media::Timecode>()), 42);
        host.slider->setCurrentTimecode(tc(42));
        QCOMPARE(in.count(), 1);
        QCOMPARE(in.at(0).at(1).toInt(), 4);
        host.slider->setLocked(true);
        QTest::keyClick(&host.view, Qt::Key_Left);
        QCOMPARE(mark->frame(), 42);
    }

    void wheelStepsThePosition()
    {
        Host host(500);
        host.slider->setCurrentTimecode(tc(20));
        QSignalSpy current(host.slider, &AbstractTimelineInterface::currentChanged);
        host.wheel(host.viewPoint(50, 35), 120);
        host.wheel(host.viewPoint(50, 35), -120);
        QCOMPARE(current.count(), 2);
        QCOMPARE(frameOfTimecode(current.at(0).at(0).value<Media::Timecode>()), 21);
        QCOMPARE(frameOfTimecode(current.at(1).at(0).value<Media::Timecode>()), 19);
    }

    // Dragging a break between entries reports the share of each entry.
    void entryBreaks_data()
    {
        QTest::addColumn<bool>("endEdge");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("neighbourSelected");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("second");
        // entries: A (id 1, head 10, tail 3) frames 0..40, B (id 2, head 10, tail 2) 41..81
        QTest::addRow("end 5 right, tail 3") << true << 5 << false << QVariantList{0, -3, 1, true} << QVariantList{};
        QTest::addRow("end 2 left") << true << -2 << false << QVariantList{0, 2, 1, true} << QVariantList{};
        QTest::addRow("start 4 left, previous selected")
            << false << -4 << true << QVariantList{-4, 0, 2, true} << QVariantList{0, 4, 1, false};
        QTest::addRow("start 12 left, head 10")
            << false << -12 << false << QVariantList{-10, 0, 2, true} << QVariantList{};
    }

    void entryBreaks()
    {
        QFETCH(bool, endEdge);
        QFETCH(int, frames);
        QFETCH(bool, neighbourSelected);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, second);
        Host host(1000, 81);
        TimelineEntry a{1, Media::TimecodePeriod(tc(-10), tc(43)), Media::TimecodePeriod(tc(0), tc(40))};
        TimelineEntry b{2, Media::TimecodePeriod(tc(-10), tc(42)), Media::TimecodePeriod(tc(0), tc(40))};
        host.slider->setEntries({a, b}, {}, false);
        QCOMPARE(host.mark(Mark::Entry, 2)->frame(), 41);
        QCOMPARE(host.mark(Mark::Entry, 1)->tailTrim(), 3);
        // The entries the position selected (Ctrl+clicks) take part in a start drag.
        host.d()->selectedEntries = neighbourSelected ? QList<int>{1, 2} : QList<int>{endEdge ? 1 : 2};
        host.slider->selectEntries(host.d()->selectedEntries);
        QSignalSpy breaks(host.slider, &AbstractTimelineInterface::breakChanged);
        const double edge = endEdge ? 41 : 41;
        const QPoint grab = host.view.mapFromScene(QPointF(host.slider->sceneXOfFrame(edge) + (endEdge ? 0 : 2), 30));
        const double perFrame = host.slider->sceneXOfFrame(1) - host.slider->sceneXOfFrame(0);
        host.press(grab);
        host.move(grab + QPoint(int(std::lround(frames * perFrame + (frames > 0 ? 1 : -1))), 0));
        host.release(grab);
        QCOMPARE(breaks.count(), second.isEmpty() ? 1 : 2);
        auto asList = [](const QList<QVariant>& args) {
            return QVariantList{args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toBool()};
        };
        QCOMPARE(asList(breaks.at(0)), first);
        if (!second.isEmpty())
            QCOMPARE(asList(breaks.at(1)), second);
    }

    void positionSelectsEntries()
    {
        Host host(1000, 81);
        TimelineEntry a{1, framesPeriod(40), framesPeriod(40)};
        TimelineEntry b{2, framesPeriod(40), framesPeriod(40)};
        host.slider->setEntries({a, b}, {}, false);
        QSignalSpy selection(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged);
        host.slider->setCurrentTimecode(tc(50));
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.last().at(0).value<QList<int>>(), QList<int>{2});
        host.slider->setCurrentTimecode(tc(55));
        QCOMPARE(selection.count(), 1); // still the only selected entry
        // Ctrl+click toggles the entry under the new position into the selection.
        host.press(host.viewPoint(10.5, 33), Qt::LeftButton, Qt::ControlModifier);
        host.release(host.viewPoint(10.5, 33));
        host.slider->setCurrentTimecode(tc(10));
        QCOMPARE(selection.last().at(0).value<QList<int>>(), (QList<int>{2, 1}));
    }

    void marksFollowOperations()
    {
        Host host(500);
        host.slider->addMark(1, tc(10), tc(20), QImage(), QStringLiteral("a"), Qt::red);
        host.slider->addMark(2, tc(30), Media::Timecode(), QImage(), QStringLiteral("b"), Qt::green);
        host.slider->updateMark(2, tc(35), Media::Timecode(), QImage(), QStringLiteral("c"), Qt::blue);
        QCOMPARE(host.mark(Mark::Marker, 2)->frame(), 35);
        QCOMPARE(host.slider->selectedMarkId(), 2);
        host.slider->setMarkComment(2, QStringLiteral("d"), QColor());
        QCOMPARE(host.mark(Mark::Marker, 2)->colour(), QColor(Qt::blue));
        QCOMPARE(host.mark(Mark::Marker, 2)->comment(), QStringLiteral("d"));
        host.slider->selectMark(1);
        QCOMPARE(host.slider->selectedMarkId(), 1);
        QVERIFY(host.mark(Mark::Marker, 1)->zValue() > host.mark(Mark::Marker, 2)->zValue());
        host.slider->setMarksEnabled(false);
        QVERIFY(!host.mark(Mark::Marker, 1)->isVisible());
        host.slider->setMarksEnabled(true);
        QVERIFY(host.mark(Mark::Marker, 1)->isVisible());
        host.slider->removeMark(1);
        QVERIFY(!host.mark(Mark::Marker, 1));
        QCOMPARE(host.slider->selectedMarkId(), -1);
        host.slider->removeMark(99);
        host.slider->clearMarks();
        QVERIFY(!host.mark(Mark::Marker, 2));
        QVERIFY(host.mark(Mark::Playhead));
    }

    // The marks are painted from a layer kept between repaints: after any change it shows what a slider
    // set up in the changed state from the start shows.
    void markChangesRepaint_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"colour", "moved", "log entry lengthened", "hidden", "removed", "marker selected",
                                   "entry selected", "ranges hidden", "zoomed", "resized"})
            QTest::addRow("%s", change) << QString::fromLatin1(change);
    }

    void markChangesRepaint()
    {
        QFETCH(QString, change);
        Host unchanged(500);
        fillWithMarks(unchanged);
        const QImage before = rendered(unchanged);

        Host changed(500);
        fillWithMarks(changed);
        rendered(changed);
        changeMarks(changed, change);

        Host fresh(500);
        fillWithMarks(fresh);
        changeMarks(fresh, change);

        const QImage after = rendered(changed);
        QVERIFY2(after != before, "the change shows");
        QCOMPARE(after, rendered(fresh));
    }

    void markerColourCycles_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        const QList<QColor> palette = nleLabelColours();
        QTest::addRow("first") << palette.first() << palette.at(1);
        QTest::addRow("last wraps") << palette.last() << palette.first();
        QTest::addRow("outside the palette") << QColor(1, 2, 3) << QColor(1, 2, 3);
    }

    void markerColourCycles()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        Host host(500);
        host.slider->addMark(5, tc(10), Media::Timecode(), QImage(), QString(), colour);
        QSignalSpy colours(host.slider, &AbstractTimelineInterface::markerColorChanged);
        QVERIFY(QMetaObject::invokeMethod(host.d(), "cycleMarkerColour", Q_ARG(Mark*, host.mark(Mark::Marker, 5))));
        QCOMPARE(host.mark(Mark::Marker, 5)->colour(), expected);
        QCOMPARE(colours.count(), colour == expected ? 0 : 1);
    }

    // Every way out of the marker editor hands back the comment, and the colour when one is chosen.
    void markerPopupClosePaths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("colourReported");
        const QList<QColor> palette = nleLabelColours();
        QTest::addRow("escape") << "escape" << palette.at(1) << true;
        QTest::addRow("return in the comment") << "return" << palette.at(1) << true;
        QTest::addRow("colour outside the palette") << "escape" << QColor(1, 2, 3) << false;
        QTest::addRow("double click on a cell") << "double" << palette.at(1) << true;
    }

    void markerPopupClosePaths()
    {
        QFETCH(QString, how);
        QFETCH(QColor, colour);
        QFETCH(bool, colourReported);
        Host host(500);
        host.slider->addMark(9, tc(10), Media::Timecode(), QImage(), QStringLiteral("old"), colour);
        host.slider->selectMark(9);
        QSignalSpy comments(host.slider, &AbstractTimelineInterface::markerCommentChanged);
        QSignalSpy colours(host.slider, &AbstractTimelineInterface::markerColorChanged);
        host.slider->setFocus();
        QTest::keyClick(&host.view, Qt::Key_Return);
        QCoreApplication::processEvents();
        MarkerPopup* popup = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<MarkerPopup*>(widget); found && found->isVisible())
                popup = found;
        }
        QVERIFY(popup);
        QPointer<MarkerPopup> guard(popup);
        popup->lineEdit()->setText(QStringLiteral("new"));
        if (how == "escape") {
            QTest::keyClick(popup, Qt::Key_Escape);
        } else if (how == "return") {
            QTest::keyClick(popup->lineEdit(), Qt::Key_Return);
        } else {
            const QPoint cell(2 * 28 + 14, 12);
            QTest::mouseClick(popup->grid(), Qt::LeftButton, Qt::NoModifier, cell);
            QTest::mouseDClick(popup->grid(), Qt::LeftButton, Qt::NoModifier, cell);
        }
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(comments.count(), 1);
        QCOMPARE(comments.at(0).at(0).toString(), QStringLiteral("new"));
        QCOMPARE(comments.at(0).at(1).toInt(), 9);
        QCOMPARE(colours.count(), colourReported ? 1 : 0);
        const QColor expected = how == "double" ? nleLabelColours().at(2) : colour;
        if (colourReported)
            QCOMPARE(colours.at(0).at(0).value<QColor>(), expected);
        QCOMPARE(host.mark(Mark::Marker, 9)->comment(), QStringLiteral("new"));
        QCOMPARE(host.mark(Mark::Marker, 9)->colour(), expected);
    }

    void rangesAndEntriesLayOut()
    {
        Host host(500);
        host.slider->setRanges({Media::TimecodePeriod(tc(10), tc(30))}, {Media::TimecodePeriod(tc(50), tc(90))});
        host.slider->setRangesVisible(true);
        Mark* online = host.mark(Mark::OnlineRange);
        Mark* archived = host.mark(Mark::ArchivedRange);
        QVERIFY(online && archived);
        QCOMPARE(online->frame(), 10);
        QCOMPARE(online->end(), 30);
        QCOMPARE(archived->frame(), 50);
        QVERIFY(!online->boundingRect().isEmpty());
        host.slider->setRangesVisible(false);
        QVERIFY(online->boundingRect().isEmpty());
        host.slider->setRanges({}, {});
        QVERIFY(!host.mark(Mark::OnlineRange));
    }

    void scrollBarPagesAndDrags()
    {
        Host host(500);
        host.slider->setZoom(4.0);
        QVERIFY(host.slider->isScrollBarVisible());
        const double width = host.slider->visibleEnd() - host.slider->visibleStart();
        QVERIFY(width > 20 && width < 30);
        // The bar spans the view: frame f of the bar lies at view x f * 5.
        const auto barPoint = [&](double frame) { return QPoint(int(frame * 5), 56); };
        const double start = host.slider->visibleStart();
        const double centre = (start + host.slider->visibleEnd()) / 2;
        host.press(barPoint(80));
        host.release(barPoint(80));
        const double paged = (80 - centre) / 3;
        QVERIFY2(qAbs(host.slider->visibleStart() - (start + paged)) < 0.6,
                 qPrintable(QString::number(host.slider->visibleStart())));
        QVERIFY(host.slider->x() < 0);
        // A drag on the thumb scrolls by what the pointer moved, keeping the width.
        const double thumb = (host.slider->visibleStart() + host.slider->visibleEnd()) / 2;
        host.press(barPoint(thumb));
        host.move(barPoint(thumb + 10));
        host.release(barPoint(thumb + 10));
        QVERIFY(qAbs(host.slider->visibleEnd() - host.slider->visibleStart() - width) < 1e-6);
        QVERIFY(qAbs(host.slider->frameAtSceneX(0) - host.slider->visibleStart()) < 0.5);
        // Past the end the thumb stops at n + 1.
        host.press(barPoint(host.slider->visibleStart() + 1));
        host.move(barPoint(host.slider->visibleStart() + 200));
        host.release(barPoint(host.slider->visibleStart() + 200));
        QCOMPARE(host.slider->visibleEnd(), 102.0);
        // The right button pages nothing and zooms back out.
        const double before = host.slider->visibleStart();
        host.press(barPoint(10), Qt::RightButton);
        host.release(barPoint(10), Qt::RightButton);
        QCOMPARE(host.slider->visibleStart(), before);
        QTRY_COMPARE(host.slider->zoom(), 1.0);
        QTRY_VERIFY(!host.slider->isScrollBarVisible());
    }

    void scrollBarWheelZooms()
    {
        Host host(500);
        host.slider->setZoom(2.0);
        const QPoint at(250, 56);
        host.wheel(at, 120);
        QVERIFY(qAbs(host.slider->zoom() - 2.4) < 1e-6);
        host.wheel(at, -120);
        QVERIFY(qAbs(host.slider->zoom() - 2.0) < 1e-6);
        for (int step = 0; step < 5; ++step)
            host.wheel(at, -120);
        QCOMPARE(host.slider->zoom(), 1.0);
        QCOMPARE(host.slider->x(), 0.0);
    }

    void rubberBandZooms_data()
    {
        QTest::addColumn<int>("fromFrame");
        QTest::addColumn<int>("toFrame");
        QTest::addRow("a range") << 20 << 45;
        QTest::addRow("no width") << 30 << 30;
    }

    void rubberBandZooms()
    {
        QFETCH(int, fromFrame);
        QFETCH(int, toFrame);
        Host host(500);
        host.press(host.viewPoint(fromFrame, 5));
        host.move(host.viewPoint(toFrame, 40));
        host.release(host.viewPoint(toFrame, 40));
        QTRY_VERIFY(host.slider->zoom() > 1.0);
        QTest::qWait(400);
        QVERIFY(std::isfinite(host.slider->zoom()));
        QVERIFY(std::isfinite(host.slider->x()));
        QVERIFY(host.slider->sceneXOfFrame(1) - host.slider->sceneXOfFrame(0) <= 20.0 + 1e-4);
        if (toFrame > fromFrame) {
            QVERIFY2(qAbs(host.slider->frameAtSceneX(0) - fromFrame) < 2.5,
                     qPrintable(QString::number(host.slider->frameAtSceneX(0))));
            QVERIFY(qAbs(host.slider->frameAtSceneX(500) - toFrame) < 2.5);
        }
    }

    // A shorter clip after a longer one shown at its end: the playhead goes to the new clip's last frame,
    // with no warning of a frame past it.
    void shorterPeriodKeepsThePlayheadInside()
    {
        Host host(500, 200);
        host.slider->setCurrentTimecode(tc(199));
        QCOMPARE(host.d()->playhead->frame(), 199);
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
                  if (type == QtWarningMsg)
                      warnings.append(message);
              });
        host.slider->setPeriod(framesPeriod(100));
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(host.d()->playhead->frame(), 100);
    }

    // The host's scene may go with the slider still in it, whichever of its items it deletes first.
    void sceneDeletesTheSlider()
    {
        auto scene = std::make_unique<QGraphicsScene>();
        QGraphicsView view(scene.get());
        auto* slider = new TimelineSlider(scene.get());
        scene->addItem(slider);
        view.resize(400, 60);
        slider->setPeriod(framesPeriod(100));
        slider->setZoom(3.0);
        scene.reset();
        QVERIFY(view.scene() == nullptr);
    }

    void labelsSitAtTheEnds()
    {
        Host host(500);
        auto* d = host.d();
        QCOMPARE(d->startLabel->pos(), QPointF(-d->margin, -4));
        QCOMPARE(d->endLabel->pos(), QPointF(100 + d->margin, -4));
        QVERIFY(qAbs(d->endLabel->boundingRect().right()) <= 2);
        QVERIFY(qAbs(d->startLabel->boundingRect().left()) <= 2);
        QCOMPARE(d->endLabel->text(), tc(100).toString(Media::Timecode::FormatDisplay));
    }
};

RIZIVE_TEST(TimelineSliderTest)
#include "TimelineSliderTest.moc"
