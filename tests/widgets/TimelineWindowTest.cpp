#include "testing/timeline/TimelineWindow.h"

#include "core/settings/Settings.h"
#include "logentries/undo/QuarnSignals.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/audio/OpenAlSystem.h"
#include "records/clip/ClipMetaData.h"
#include "records/sequence/SequenceEntryData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/timeline/TimelineDemo.h"
#include "widgets/timeline/Mark.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>

namespace TimelineWindowTests {

// Mouse events on the timeline's view, at frames of the slider.
struct TimelinePointer
{
    explicit TimelinePointer(Testing::TimelineWindow& window)
        : view(window.timelineView())
        , slider(window.slider())
    {}
    QPoint at(double frame, double y) const { return view->mapFromScene(QPointF(slider->sceneXOfFrame(frame), y)); }
    void send(QEvent::Type type, const QPoint& point, Qt::MouseButton button, Qt::MouseButtons buttons) const
    {
        QMouseEvent event(type, point, view->viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Presses at `from`, moves in steps to `to` and releases there.
    void drag(const QPoint& from, const QPoint& to, int steps = 4) const
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= steps; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / steps, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    QGraphicsView* view;
    TimelineSlider* slider;
};

int framesFrom(const Media::Timecode& start, const Media::Timecode& time)
{
    return int(Media::TimecodePeriod::framesBetween(start, time));
}

Media::Timecode timecodeOfRecord(const QVariantMap& body, const QString& key)
{
    return Media::Timecode::fromString(body.value(key).toString(), Media::Timecode::FormatWithRate);
}

} // namespace TimelineWindowTests

using namespace TimelineWindowTests;

// The timeline strip under a playing clip and a playing stored sequence of the demo library, with the
// files and metadata services on stand-ins: the playhead follows playback, and trims and entry edges
// dragged with the mouse are written to the service.
class TimelineWindowTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;
    std::unique_ptr<Testing::TimelineDemo> m_demo;
    QByteArray m_previousAlConfig;

private slots:
    void initTestCase()
    {
        // Sound goes nowhere; the clock still runs on it.
        const QString config = m_folder.filePath(QStringLiteral("alsoft.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[general]\ndrivers = null\n");
        file.close();
        m_previousAlConfig = qgetenv("ALSOFT_CONF");
        qputenv("ALSOFT_CONF", QFile::encodeName(config));
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        m_demo = std::make_unique<Testing::TimelineDemo>();
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_demo.reset();
        m_audio.reset();
        qputenv("ALSOFT_CONF", m_previousAlConfig);
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), QVariant(), Settings::Level::Override);
    }

    void followsAPlayingClip()
    {
        const Quarn::ClipPtr clip = m_demo->clip(QStringLiteral("demo-clip-01"));
        QVERIFY(clip);
        Testing::TimelineWindow window;
        window.resize(960, 540);
        window.show();
        window.showClip(clip);
        QCOMPARE(window.slider()->period(), clip->timecodePeriod());
        PreviewInterface* current = window.currentInterface();
        QVERIFY(current);
        current->play();
        QTRY_VERIFY_WITH_TIMEOUT(window.slider()->playheadFrame() >= 25, 30000);
        // The playhead is where the player is.
        current->stop();
        QTRY_COMPARE_WITH_TIMEOUT(window.slider()->playheadFrame(),
                                  framesFrom(clip->timecodePeriod().start(), current->currentTime()), 10000);
    }

    // The sequence plays its entries as one piece; the playhead walks into the second entry, which the
    // position selects.
    void followsAPlayingSequence()
    {
        const Quarn::SequencePtr sequence = m_demo->sequence();
        QVERIFY(sequence && sequence->entryCount() == 4);
        Testing::TimelineWindow window;
        window.resize(960, 540);
        window.show();
        QSignalSpy selection(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged);
        window.showSequence(sequence);
        const TimelineSlider::TimelineSliderPrivate* d = window.slider()->d_func();
        int entries = 0;
        for (const Mark* mark : d->marks)
            entries += mark->kind() == Mark::Entry ? 1 : 0;
        QCOMPARE(entries, 4);
        PreviewInterface* current = window.currentInterface();
        QVERIFY(current);
        // Ten frames before the first entry ends (it is 100 frames long).
        current->seek(sequence->startTimecode().addFrames(90));
        QTRY_COMPARE_WITH_TIMEOUT(window.slider()->playheadFrame(), 90, 20000);
        current->play();
        QTRY_VERIFY_WITH_TIMEOUT(window.slider()->playheadFrame() > 105, 60000);
        current->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!selection.isEmpty()
                                     && selection.last().at(0).value<QList<int>>()
                                         == QList<int>{sequence->entryAt(1).key()},
                                 10000);
    }

    // A trim handle dragged on the clip's timeline is stored in the clip and written to the service
    // once, about a second later.
    void draggedClipTrimsReachTheService()
    {
        const Quarn::ClipPtr clip = m_demo->clip(QStringLiteral("demo-clip-02"));
        QVERIFY(clip);
        Testing::TimelineWindow window;
        window.resize(960, 540);
        window.show();
        window.showClip(clip);
        const Media::Timecode start = clip->timecodePeriod().start();
        const int firstIn = framesFrom(start, window.slider()->trimIn());
        const int firstOut = framesFrom(start, window.slider()->trimOut());
        QCOMPARE(firstIn, 0);
        QVERIFY(firstOut >= 140);
        const int before = m_demo->clipWrites(clip).size();
        const TimelinePointer pointer(window);
        // The in handle lies left of its frame, the out handle right of it.
        const QPoint in = pointer.at(firstIn, 22) + QPoint(-3, 0);
        pointer.drag(in, pointer.at(30.5, 22) + QPoint(-3, 0));
        QCOMPARE(framesFrom(start, window.slider()->trimIn()), 30);
        QCOMPARE(framesFrom(start, clip->metaData().timecodeIn()), 30);
        const QPoint out = pointer.at(firstOut, 22) + QPoint(3, 0);
        pointer.drag(out, pointer.at(120.5, 22) + QPoint(3, 0));
        QCOMPARE(framesFrom(start, window.slider()->trimOut()), 120);
        QCOMPARE(framesFrom(start, clip->metaData().timecodeOut()), 120);
        // What the service received since, field by field, the later write winning.
        const auto written = [this, &clip, before] {
            QVariantMap fields;
            for (const QVariantMap& body : m_demo->clipWrites(clip).mid(before))
                fields.insert(body);
            return fields;
        };
        QTRY_VERIFY_WITH_TIMEOUT(written().contains(QStringLiteral("timecode_out")), 10000);
        QCOMPARE(framesFrom(start, timecodeOfRecord(written(), QStringLiteral("timecode_in"))), 30);
        QCOMPARE(framesFrom(start, timecodeOfRecord(written(), QStringLiteral("timecode_out"))), 120);
    }

    // The edge between two entries of the sequence, dragged, moves the entry's end in the stored
    // sequence; its update writes the entry to the service.
    void draggedEntryEdgesReachTheService()
    {
        const Quarn::SequencePtr sequence = m_demo->sequence();
        QVERIFY(sequence);
        Testing::TimelineWindow window;
        window.resize(960, 540);
        window.show();
        window.showSequence(sequence);
        const Quarn::SequenceEntry first = sequence->entryAt(0);
        const int entryId = first.record().entryID();
        const Media::Timecode out = first.outTime();
        const int length = framesFrom(first.inTime(), out) + 1;
        // The position selects the first entry; its end can then be dragged.
        window.slider()->setCurrentTimecode(sequence->startTimecode().addFrames(length / 2));
        window.slider()->selectEntries({first.key()});
        const int before = m_demo->entryWrites(entryId).size();
        const TimelinePointer pointer(window);
        const QPoint edge = pointer.at(length, 30);
        const double frameWidth = window.slider()->sceneXOfFrame(1) - window.slider()->sceneXOfFrame(0);
        // One move: a break drag counts whole frames per move.
        pointer.drag(edge, edge - QPoint(qRound(10.4 * frameWidth), 0), 1);
        QCOMPARE(framesFrom(first.inTime(), sequence->entryForKey(first.key()).outTime()), length - 1 - 10);
        QTRY_VERIFY_WITH_TIMEOUT(m_demo->entryWrites(entryId).size() > before, 15000);
        const QVariantMap body = m_demo->entryWrites(entryId).last();
        QCOMPARE(timecodeOfRecord(body, QStringLiteral("end")), out.subtractFrames(10));
    }
};

RIZIVE_TEST(TimelineWindowTest)
#include "TimelineWindowTest.moc"
