#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "core/util/Retry.h"
#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnCmd.h"
#include "logentries/undo/QuarnSignals.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/PreviewInterface.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "records/json/JsonText.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"
#include "widgets/timeline/AbstractTrimInterface.h"
#include "widgets/timeline/Mark.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/timeline/TimelineEditCommands.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

#include <optional>

namespace TimelineControllerTests {

const Media::FrameRate rate25(25, 1, false);

Media::Timecode at(int frames)
{
    return Media::Timecode(10, 0, 0, 0, rate25).addFrames(frames);
}

enum class Availability {
    None,
    Online,
    Archived,
};

// A clip of `frames` frames from 10:00:00:00 whose media is online, archived or neither.
Quarn::ClipData timelineClipRecord(int clipId, int frames, Availability availability = Availability::Online)
{
    Testing::ClipBuilder clip(clipId);
    clip.stored().named().rate(rate25).startingAt(at(0)).frames(frames);
    const QString place = QStringLiteral("/space/clip%1.mxf").arg(clipId);
    if (availability == Availability::Online)
        clip.online(place);
    else if (availability == Availability::Archived)
        clip.archived(place);
    return clip.loaded().record();
}

// The live clips talk to a stand-in metadata service for the lifetime of the fixture.
struct Service
{
    Service()
    {
        previousSleep = Core::setSleepFunction([](int) {});
        placement.emplace(Quarn::Service::Metadata, standIn.address(), standIn.port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QuarnAPI::setTimeout(10);
        Quarn::AssetRegister::create();
        // The tests run the clip updates themselves.
        Quarn::AssetRegister::instance()->shutdown();
    }
    ~Service()
    {
        Quarn::AssetRegister::destroy();
        placement.reset();
        Core::setSleepFunction(previousSleep);
    }
    QString metadataPath(const Quarn::ClipPtr& clip)
    {
        const QString path = QStringLiteral("/metadata/") + clip->metaData().uuid().toString(QUuid::WithoutBraces);
        standIn.answer("PUT", path, QVariant());
        return path;
    }
    QList<QVariantMap> bodies(const QByteArray& method, const QString& path) const
    {
        QList<QVariantMap> found;
        for (const Testing::StandInRequest& request : standIn.requests())
            if (request.method == method && QString::fromLatin1(request.path()) == path)
                found << jsonToVariant(request.body).toMap();
        return found;
    }

    Testing::StandInMetadataService standIn;
    std::function<void(int)> previousSleep;
    std::optional<Testing::ServicePlacement> placement;
};

// A picture source that stands still at one time.
class StillPreview : public PreviewInterface
{
public:
    QImage picture;
    Media::Timecode time;
    Media::Timecode startTime;

    QImage getImage() override { return picture; }
    Media::Timecode currentTime() override { return time; }
    bool canRecord() override { return false; }
    bool hasTransport() override { return true; }
    bool hasControl() override { return true; }
    bool isLive() override { return false; }
    State state() override { return Stopped; }
    bool isPlaying() override { return false; }
    bool isRecording() override { return false; }
    double speed() override { return 0; }
    void setAspectRatio(const Media::AspectRatio&) override {}
    void toStart() override {}
    void toEnd() override {}
    void rewind() override {}
    void forward() override {}
    void framesBack(int) override {}
    void framesForward(int) override {}
    void stop() override {}
    void play() override {}
    void shuttle(double) override {}
    bool startRecord() override { return false; }
    bool stopRecord() override { return false; }
    bool chunkNow(const Media::Timecode&) override { return false; }
    void seek(const Media::Timecode&) override {}
    void setInTime(const Media::Timecode&) override {}
    void setOutTime(const Media::Timecode&) override {}
    void setStartTime(const Media::Timecode& t) override { startTime = t; }
};

struct TrimTarget : AbstractTrimInterface
{
    Media::TimecodePeriod period;
    void setTrimPeriod(const Media::TimecodePeriod& p) override { period = p; }
    Media::TimecodePeriod trimPeriod() const override { return period; }
};

// A marker list holding its markers in order, with one selected at most.
class MarkerRows : public Markers::MarkerList
{
public:
    Markers::MarkerListEntryList rows;
    int selected = -1;

    int addEntry(const Markers::MarkerListEntry& marker, int) override
    {
        rows << marker;
        return marker.id;
    }
    bool removeEntry(int id) override
    {
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).id == id) {
                rows.removeAt(row);
                return true;
            }
        }
        return false;
    }
    int removeSelectedEntry() override { return -1; }
    Markers::MarkerListEntryList selectedEntries() const override
    {
        return selected < 0 ? Markers::MarkerListEntryList{} : Markers::MarkerListEntryList{entry(selected)};
    }
    void selectEntry(int id) override { selected = id; }
    void selectEntryByDatabaseId(int) override {}
    void selectPreviousEntry() override {}
    void selectNextEntry() override {}
    int entryCount() const override { return rows.size(); }
    Markers::MarkerListEntry entryAt(int row) const override { return rows.value(row); }
    Markers::MarkerListEntry entry(int id) const override
    {
        for (const Markers::MarkerListEntry& marker : rows)
            if (marker.id == id)
                return marker;
        return Markers::MarkerListEntry();
    }
    void setTime(const Media::Timecode&, int) override {}
    void setComment(const QString&, int) override {}
    void setColour(const QColor&, int) override {}
    void templateChanged(int) override {}
    void editSelectedComment() override {}
    bool isShown() const override { return true; }
};

// Commands that only say what they were made for; the tests read them back from the undo stack.
class TextCommands : public TimelineEditCommands
{
public:
    static QUndoCommand* made(const QString& text) { return new QuarnCmd(text); }
    static QString time(const Media::Timecode& t) { return t.isNull() ? QStringLiteral("-") : t.toString(); }

    QUndoCommand* addLog(const Media::Timecode& at) override { return made(QStringLiteral("add log ") + time(at)); }
    QUndoCommand* addLog(const Logging::LogListEntry& entry) override
    {
        return made(QStringLiteral("add log entry %1").arg(entry.id()));
    }
    QUndoCommand* removeLog(int id) override { return made(QStringLiteral("remove log %1").arg(id)); }
    QUndoCommand* updateLog(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage&) override
    {
        return made(QStringLiteral("log %1 times %2 %3").arg(id).arg(time(in), time(out)));
    }
    QUndoCommand* updateLog(int id, const QString& comment) override
    {
        return made(QStringLiteral("log %1 comment %2").arg(id).arg(comment));
    }
    QUndoCommand* updateLog(int id, int rating, const QColor& colour) override
    {
        return made(QStringLiteral("log %1 rating %2 colour %3").arg(id).arg(rating).arg(colour.name()));
    }
    QUndoCommand* addSequenceMarker(const Markers::MarkerListEntry& marker) override
    {
        return made(QStringLiteral("add marker %1 %2").arg(time(marker.time)).arg(marker.colour.isValid()));
    }
    QUndoCommand* updateSequenceMarker(int id, const Media::Timecode& t, const QColor& colour,
                                       const QString& comment) override
    {
        return made(QStringLiteral("marker %1 %2 %3 %4").arg(id).arg(time(t), colour.name(), comment));
    }
};

QStringList pushedTexts(int from)
{
    QStringList texts;
    QUndoStack* stack = QuarnUndoStack::instance();
    for (int i = from; i < stack->count(); ++i)
        texts << stack->command(i)->text();
    return texts;
}

// The slider in its view, driven by a controller.
struct Panel
{
    Panel()
    {
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        slider = new TimelineSlider(&scene);
        scene.addItem(slider);
        view.resize(1000, 60);
        view.show();
        QCoreApplication::processEvents();
        controller = std::make_unique<Timeline>(slider);
    }
    ~Panel()
    {
        controller.reset();
        delete slider;
    }
    QList<Mark*> marks(int kind) const
    {
        QList<Mark*> found;
        for (Mark* mark : slider->d_func()->marks)
            if (mark->kind() == kind)
                found << mark;
        return found;
    }

    QGraphicsScene scene;
    QGraphicsView view;
    TimelineSlider* slider = nullptr;
    std::unique_ptr<Timeline> controller;
};

} // namespace TimelineControllerTests

using namespace TimelineControllerTests;

class TimelineControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void clipShowsPeriodTrimsAndRanges_data()
    {
        QTest::addColumn<int>("availability");
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("archived");
        QTest::addRow("online") << int(Availability::Online) << 1 << 0;
        QTest::addRow("archived") << int(Availability::Archived) << 0 << 1;
        QTest::addRow("neither") << int(Availability::None) << 0 << 0;
    }

    void clipShowsPeriodTrimsAndRanges()
    {
        QFETCH(int, availability);
        QFETCH(int, online);
        QFETCH(int, archived);
        Service service;
        Quarn::ClipData record = timelineClipRecord(11, 250, Availability(availability));
        record.metadata().setTimecodeIn(at(50));
        record.metadata().setTimecodeOut(at(150));
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);
        Panel panel;
        QSignalSpy in(panel.controller.get(), &Timeline::inChanged);
        panel.controller->setClip(clip);
        QCOMPARE(panel.slider->period(), Media::TimecodePeriod(at(0), at(249)));
        QCOMPARE(panel.slider->trimIn(), at(50));
        QCOMPARE(panel.slider->trimOut(), at(150));
        QCOMPARE(in.count(), 1);
        QCOMPARE(panel.marks(Mark::OnlineRange).size(), online);
        QCOMPARE(panel.marks(Mark::ArchivedRange).size(), archived);
        // The same clip again changes nothing; none clears with null times.
        panel.controller->setClip(clip);
        QCOMPARE(in.count(), 1);
        panel.controller->setClip(Quarn::ClipPtr());
        QCOMPARE(in.count(), 2);
        QVERIFY(in.last().at(0).value<Media::Timecode>().isNull());
        QVERIFY(panel.slider->period().isNull());
    }

    // Trims set on the controller reach the service at once; the trimmed length is kept when the
    // in point passes the out point.
    void trimsAreWrittenToTheClip()
    {
        Service service;
        Quarn::ClipData record = timelineClipRecord(12, 250);
        record.metadata().setTimecodeIn(at(50));
        record.metadata().setTimecodeOut(at(150));
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);
        const QString path = service.metadataPath(clip);
        Panel panel;
        panel.controller->setClip(clip);
        QSignalSpy trimIn(panel.controller.get(), &Timeline::trimInChanged);
        panel.controller->setTrimInPoint(at(60));
        QCOMPARE(clip->metaData().timecodeIn(), at(60));
        QCOMPARE(service.bodies("PUT", path).size(), 1);
        // The clip's own notice and the controller's both report the new in point.
        QVERIFY(!trimIn.isEmpty());
        QCOMPARE(trimIn.last().at(0).value<Media::Timecode>(), at(60));
        const int reported = trimIn.count();
        // The out point's timecode is refused.
        panel.controller->setTrimInPoint(at(150));
        QCOMPARE(clip->metaData().timecodeIn(), at(60));
        QCOMPARE(trimIn.count(), reported);
        QCOMPARE(service.bodies("PUT", path).size(), 1);
        // Past the out point: the out point moves on by the trimmed length, up to the end.
        panel.controller->setTrimInPoint(at(200));
        QCOMPARE(clip->metaData().timecodeIn(), at(200));
        QCOMPARE(clip->metaData().timecodeOut(), at(249));
        QCOMPARE(panel.slider->trimOut(), at(249));
        QVERIFY(service.bodies("PUT", path).size() >= 3);
    }

    // A drag stores every step in the clip and sends one write a second after the first step.
    void draggedTrimsWriteOncePerSecond()
    {
        Service service;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(timelineClipRecord(13, 250));
        const QString path = service.metadataPath(clip);
        Panel panel;
        panel.controller->setClip(clip);
        for (int step = 1; step <= 10; ++step)
            emit panel.slider->trimInChanged(at(step * 3));
        QCOMPARE(clip->metaData().timecodeIn(), at(30));
        QCOMPARE(service.bodies("PUT", path).size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(service.bodies("PUT", path).size(), 1, 3000);
        QTest::qWait(1200);
        QCOMPARE(service.bodies("PUT", path).size(), 1);
        const QVariantMap body = service.bodies("PUT", path).first();
        QVERIFY2(body.value(QStringLiteral("timecode_in")).toString().contains(QStringLiteral("10:00:01:05")),
                 qPrintable(body.value(QStringLiteral("timecode_in")).toString()));
    }

    // A clip with no out point keeps its out handle at its end when the in point is dragged, and the
    // reverse.
    void unsetPointKeepsItsHandle_data()
    {
        QTest::addColumn<bool>("dragIn");
        QTest::addRow("in dragged, no out point") << true;
        QTest::addRow("out dragged, no in point") << false;
    }

    void unsetPointKeepsItsHandle()
    {
        QFETCH(bool, dragIn);
        Service service;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(timelineClipRecord(18, 250));
        service.metadataPath(clip);
        Panel panel;
        panel.controller->setClip(clip);
        QSignalSpy trimIn(panel.controller.get(), &Timeline::trimInChanged);
        QSignalSpy trimOut(panel.controller.get(), &Timeline::trimOutChanged);
        if (dragIn)
            emit panel.slider->trimInChanged(at(40));
        else
            emit panel.slider->trimOutChanged(at(200));
        QCOMPARE(panel.slider->trimIn(), dragIn ? at(40) : at(0));
        QCOMPARE(panel.slider->trimOut(), dragIn ? at(249) : at(200));
        QSignalSpy& other = dragIn ? trimOut : trimIn;
        for (const QList<QVariant>& arguments : other)
            QVERIFY(!arguments.at(0).value<Media::Timecode>().isNull());
    }

    // A drag waiting for its write is sent to its own clip when the panel shows another item.
    void pendingTrimGoesToItsOwnClip()
    {
        Service service;
        const Quarn::ClipPtr first = Quarn::Clip::clipForRecord(timelineClipRecord(14, 250));
        const Quarn::ClipPtr second = Quarn::Clip::clipForRecord(timelineClipRecord(15, 250));
        const QString firstPath = service.metadataPath(first);
        const QString secondPath = service.metadataPath(second);
        Panel panel;
        panel.controller->setClip(first);
        emit panel.slider->trimOutChanged(at(100));
        panel.controller->setClip(second);
        QCOMPARE(service.bodies("PUT", firstPath).size(), 1);
        QTest::qWait(1200);
        QCOMPARE(service.bodies("PUT", secondPath).size(), 0);
        // And when the controller goes.
        emit panel.slider->trimOutChanged(at(90));
        panel.controller.reset();
        QCOMPARE(service.bodies("PUT", secondPath).size(), 1);
    }

    void trimTargetTakesEveryTrim()
    {
        Service service;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(timelineClipRecord(16, 250));
        const QString path = service.metadataPath(clip);
        Panel panel;
        TrimTarget target;
        target.period = Media::TimecodePeriod(at(0), at(250));
        panel.controller->setClip(clip);
        panel.controller->setTrimInterface(&target);
        QSignalSpy trimIn(panel.controller.get(), &Timeline::trimInChanged);
        emit panel.slider->trimInChanged(at(20));
        QCOMPARE(target.period, Media::TimecodePeriod(at(20), at(250)));
        QCOMPARE(trimIn.count(), 0);
        panel.controller->setTrimOutPoint(at(100));
        QCOMPARE(target.period, Media::TimecodePeriod(at(20), at(100)));
        QTest::qWait(1100);
        QCOMPARE(service.bodies("PUT", path).size(), 0);
    }

    void posterFrameNeedsAPicture()
    {
        Service service;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(timelineClipRecord(17, 250));
        Panel panel;
        StillPreview preview;
        panel.controller->setPreviewInterface(&preview);
        panel.controller->setClip(clip);
        QCOMPARE(preview.startTime, at(0));
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        panel.controller->setPosterFrame();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(service.standIn.requestCount(), 0);
    }

    // Sequence modes: what the slider shows for a whole sequence by kind, and an entry of it.
    void sequenceModes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("oneEntry");
        QTest::addColumn<bool>("trimMarks");
        QTest::addColumn<int>("entries");
        QTest::addRow("stored sequence") << 2 << false << false << 3;
        QTest::addRow("capture sequence") << 1 << false << true << 3;
        QTest::addRow("one entry") << 2 << true << true << 0;
    }

    void sequenceModes()
    {
        QFETCH(int, kind);
        QFETCH(bool, oneEntry);
        QFETCH(bool, trimMarks);
        QFETCH(int, entries);
        Service service;
        QList<Quarn::ClipPtr> clips;
        for (int i = 0; i < 3; ++i)
            clips << Quarn::Clip::clipForRecord(timelineClipRecord(20 + i, 100));
        const Quarn::SequencePtr sequence(new Quarn::Sequence(clips, kind));
        QVERIFY(sequence->isValid());
        Panel panel;
        panel.controller->setSequence(sequence, oneEntry ? sequence->entryAt(1) : Quarn::SequenceEntry());
        QCOMPARE(panel.marks(Mark::Entry).size(), entries);
        QCOMPARE(panel.slider->d_func()->trimInMark->isVisible(), trimMarks);
        if (oneEntry)
            QCOMPARE(panel.slider->period(), Media::TimecodePeriod(at(0), at(99)));
        else
            QCOMPARE(panel.slider->period(), Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode()));
    }

    // Ranges of a sequence lie where their entries play, also after an entry that adds none.
    void sequenceRangesFollowTheEntries()
    {
        Service service;
        const QList<Quarn::ClipPtr> clips{
            Quarn::Clip::clipForRecord(timelineClipRecord(30, 100, Availability::None)),
            Quarn::Clip::clipForRecord(timelineClipRecord(31, 50, Availability::Archived)),
            Quarn::Clip::clipForRecord(timelineClipRecord(32, 80, Availability::Online))};
        const Quarn::SequencePtr sequence(new Quarn::Sequence(clips, 2));
        Panel panel;
        panel.controller->setSequence(sequence);
        const QList<Mark*> archived = panel.marks(Mark::ArchivedRange);
        const QList<Mark*> online = panel.marks(Mark::OnlineRange);
        QCOMPARE(archived.size(), 1);
        QCOMPARE(online.size(), 1);
        const int first
            = int(Media::TimecodePeriod::framesBetween(sequence->entryAt(0).inTime(), sequence->entryAt(0).outTime()))
            + 1;
        const int second
            = int(Media::TimecodePeriod::framesBetween(sequence->entryAt(1).inTime(), sequence->entryAt(1).outTime()));
        QCOMPARE(archived.first()->frame(), first);
        QCOMPARE(archived.first()->end(), first + second);
        QCOMPARE(online.first()->frame(), first + second + 1);
    }

    // Markers of the bound list become marks; edits of marks and the panel's commands are pushed as
    // commands; the hub's notices keep the marks current until the list is unbound.
    void markersBecomeMarksAndCommands()
    {
        Service service;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(timelineClipRecord(50, 250));
        Panel panel;
        StillPreview preview;
        preview.time = at(40);
        TextCommands commands;
        panel.controller->setEditCommands(&commands);
        panel.controller->setPreviewInterface(&preview);
        panel.controller->setClip(clip);
        MarkerRows markers;
        Markers::MarkerListEntry first(at(10), QStringLiteral("one"), Qt::red);
        Markers::MarkerListEntry second(at(90), QStringLiteral("two"), Qt::green);
        markers.rows << first << second;
        panel.controller->setMarkerList(&markers);
        QCOMPARE(panel.marks(Mark::Marker).size(), 2);
        QCOMPARE(panel.marks(Mark::Marker).at(1)->frame(), 90);

        const int before = QuarnUndoStack::instance()->count();
        emit panel.slider->markerColorChanged(Qt::blue, second.id);
        emit panel.slider->inChanged(at(95), second.id);
        emit panel.slider->markerCommentChanged(QStringLiteral("moved"), second.id);
        panel.controller->addMarker();
        const QString marker = QStringLiteral("marker %1 ").arg(second.id);
        QCOMPARE(pushedTexts(before),
                 (QStringList{marker + at(90).toString() + QStringLiteral(" #0000ff two"),
                              marker + at(95).toString() + QStringLiteral(" #00ff00 two"),
                              marker + at(90).toString() + QStringLiteral(" #00ff00 moved"),
                              QStringLiteral("add marker ") + at(40).toString() + QStringLiteral(" 0")}));

        // A notice for a marker the list now holds adds its mark; after unbinding notices do nothing.
        Markers::MarkerListEntry third(at(120), QString(), Qt::yellow);
        markers.rows << third;
        emit QuarnSignals::instance()->signalMarkerAdded(third.id);
        QCOMPARE(panel.marks(Mark::Marker).size(), 3);
        panel.controller->setMarkerList(nullptr);
        QCOMPARE(panel.marks(Mark::Marker).size(), 0);
        emit QuarnSignals::instance()->signalMarkerAdded(third.id);
        QCOMPARE(panel.marks(Mark::Marker).size(), 0);
        // The slider's selection reaches the list.
        panel.controller->setMarkerList(&markers);
        emit panel.slider->logSelected(second.id);
        QCOMPARE(markers.selected, second.id);
    }

    void entryBreakMovesBothEnds()
    {
        Service service;
        QList<Quarn::ClipPtr> clips;
        for (int i = 0; i < 2; ++i)
            clips << Quarn::Clip::clipForRecord(timelineClipRecord(40 + i, 100));
        const Quarn::SequencePtr sequence(new Quarn::Sequence(clips, 2));
        const int key = sequence->entryAt(0).key();
        sequence->setEntryIn(sequence->entryAt(0), at(10), false);
        sequence->setEntryOut(sequence->entryAt(0), at(80), false);
        Panel panel;
        panel.controller->setSequence(sequence);
        emit panel.slider->breakChanged(5, 5, key, true);
        QCOMPARE(sequence->entryForKey(key).inTime(), at(15));
        QCOMPARE(sequence->entryForKey(key).outTime(), at(75));
        // The slider follows with the new lengths.
        QCOMPARE(panel.marks(Mark::Entry).first()->end(), 60);
    }
};

RIZIVE_TEST(TimelineControllerTest)
#include "TimelineControllerTest.moc"
