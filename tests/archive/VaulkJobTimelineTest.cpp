#include "archive/restore/VaulkJobTimeline.h"

#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "testing/TestRegistry.h"
#include "testing/records/ClipBuilder.h"
#include "widgets/timeline/Mark.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

#include <memory>

namespace VaulkJobTimelineTesting {

const Media::FrameRate timelineRate(25, 1, false);

Media::Timecode frame(int frames)
{
    return Media::Timecode(10, 0, 0, 0, timelineRate).addFrames(frames);
}

// A clip of `frames` frames from 10:00:00:00 with its media archived.
Quarn::ClipPtr archivedClip(int clipId, int frames)
{
    return Testing::ClipBuilder(clipId)
        .withAsset()
        .named()
        .rate(timelineRate)
        .startingAt(frame(0))
        .frames(frames)
        .archived(QStringLiteral("/archive/clip%1.mxf").arg(clipId))
        .loaded()
        .clip();
}

// The slider in its view, driven by a controller, beside a restore job of two entries.
struct TimelineFixture
{
    TimelineFixture()
    {
        Quarn::AssetRegister::create();
        Quarn::AssetRegister::instance()->shutdown();
        view.setScene(&scene);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        slider = new TimelineSlider(&scene);
        scene.addItem(slider);
        view.resize(1000, 60);
        view.show();
        QCoreApplication::processEvents();
        controller = std::make_unique<Timeline>(slider);
        job = Vaulk::VaulkJobPtr(new Vaulk::VaulkJob);
        adapter = std::make_unique<Vaulk::VaulkJobTimeline>(job);
    }
    ~TimelineFixture()
    {
        controller.reset();
        adapter.reset();
        job.reset();
        delete slider;
        Quarn::AssetRegister::destroy();
    }
    Vaulk::VaulkJobEntry entry(int id) const { return job->entryForId(id); }

    QGraphicsScene scene;
    QGraphicsView view;
    TimelineSlider* slider = nullptr;
    std::unique_ptr<Timeline> controller;
    Vaulk::VaulkJobPtr job;
    std::unique_ptr<Vaulk::VaulkJobTimeline> adapter;
};

} // namespace VaulkJobTimelineTesting

using namespace VaulkJobTimelineTesting;

// The timeline showing one entry of a restore job: the range is the entry's clip, the trim marks are
// the entry's points in the job, and trims go to the job, refused where the job refuses them.
class VaulkJobTimelineTest : public QObject
{
    Q_OBJECT

private slots:
    void entryShowsItsClipAndPoints_data()
    {
        QTest::addColumn<int>("ownIn");
        QTest::addColumn<int>("ownOut");
        QTest::addColumn<int>("trimIn");
        QTest::addColumn<int>("trimOut");
        // -1: no own point, the clip's start or end (its last frame, 249) stands in.
        QTest::addRow("own points") << 25 << 200 << 25 << 200;
        QTest::addRow("whole clip") << -1 << -1 << 0 << 249;
        QTest::addRow("own in only") << 40 << -1 << 40 << 249;
    }

    void entryShowsItsClipAndPoints()
    {
        QFETCH(int, ownIn);
        QFETCH(int, ownOut);
        QFETCH(int, trimIn);
        QFETCH(int, trimOut);
        TimelineFixture fixture;
        const int id = fixture.job->addEntry(archivedClip(1, 250), ownIn < 0 ? Media::Timecode() : frame(ownIn),
                                             ownOut < 0 ? Media::Timecode() : frame(ownOut), -1);
        fixture.controller->setRestoreJobEntry(fixture.adapter.get(), id);
        QCOMPARE(fixture.slider->period(), Media::TimecodePeriod(frame(0), frame(249)));
        QCOMPARE(fixture.slider->trimIn(), frame(trimIn));
        QCOMPARE(fixture.slider->trimOut(), frame(trimOut));
        QVERIFY(!fixture.slider->d_func()->marksVisible);
        QVERIFY(fixture.slider->d_func()->trimInMark->isVisible());
        QVERIFY(fixture.slider->d_func()->rangesVisible);

        // An entry that is not in the job shows nothing.
        fixture.controller->setRestoreJobEntry(fixture.adapter.get(), id + 100);
        QVERIFY(fixture.slider->period().isNull());
        QVERIFY(!fixture.slider->d_func()->trimInMark->isVisible());
    }

    void trimsAreWrittenToTheEntry()
    {
        TimelineFixture fixture;
        const int other = fixture.job->addEntry(archivedClip(2, 250), Media::Timecode(), Media::Timecode(), -1);
        const int id = fixture.job->addEntry(archivedClip(3, 250), frame(50), frame(150), -1);
        fixture.controller->setRestoreJobEntry(fixture.adapter.get(), id);
        QSignalSpy changed(fixture.job.data(), &Vaulk::VaulkJob::entryChanged);
        QSignalSpy trimIn(fixture.controller.get(), &Timeline::trimInChanged);

        fixture.controller->setTrimInPoint(frame(60));
        QCOMPARE(fixture.entry(id).inPoint(), frame(60));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!trimIn.isEmpty());
        QCOMPARE(trimIn.last().at(0).value<Media::Timecode>(), frame(60));

        // A drag on the slider goes the same way.
        emit fixture.slider->trimOutChanged(frame(120));
        QCOMPARE(fixture.entry(id).outPoint(), frame(120));

        // Set past the out point, the out point moves on by the trimmed length (60 frames) first.
        fixture.controller->setTrimInPoint(frame(130));
        QCOMPARE(fixture.entry(id).inPoint(), frame(130));
        QCOMPARE(fixture.entry(id).outPoint(), frame(190));

        // Dragged marks go to the job as they are; it refuses a start past the end and an end outside
        // the clip, and the entry keeps its points.
        const int before = changed.count();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("setEntryStart: timecode is before entry end")));
        emit fixture.slider->trimInChanged(frame(200));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("setEntryEnd: timecode is outside bounds of file")));
        emit fixture.slider->trimOutChanged(frame(400));
        QCOMPARE(fixture.entry(id).inPoint(), frame(130));
        QCOMPARE(fixture.entry(id).outPoint(), frame(190));
        QCOMPARE(changed.count(), before);
        // Only the entry shown is touched.
        QVERIFY(fixture.entry(other).ownInPoint().isNull());
        QVERIFY(fixture.entry(other).ownOutPoint().isNull());
    }

    // Edits of the entry made elsewhere (the job's entry table) move the slider's trim marks; edits
    // of another entry leave them alone.
    void jobEditsMoveTheTrimMarks()
    {
        TimelineFixture fixture;
        const int id = fixture.job->addEntry(archivedClip(4, 250), frame(10), frame(200), -1);
        const int other = fixture.job->addEntry(archivedClip(5, 250), frame(10), frame(200), -1);
        fixture.controller->setRestoreJobEntry(fixture.adapter.get(), id);
        QSignalSpy trimOut(fixture.controller.get(), &Timeline::trimOutChanged);

        fixture.job->setEntryEnd(fixture.entry(other), frame(100));
        QCOMPARE(fixture.slider->trimOut(), frame(200));
        QCOMPARE(trimOut.count(), 0);

        fixture.job->setEntryEnd(fixture.entry(id), frame(180));
        fixture.job->setEntryStart(fixture.entry(id), frame(30));
        QCOMPARE(fixture.slider->trimOut(), frame(180));
        QCOMPARE(fixture.slider->trimIn(), frame(30));
        QVERIFY(!trimOut.isEmpty());
        QCOMPARE(trimOut.last().at(0).value<Media::Timecode>(), frame(180));

        // Once another item is shown the job's edits no longer reach the slider.
        fixture.controller->clear();
        fixture.job->setEntryEnd(fixture.entry(id), frame(170));
        QVERIFY(fixture.slider->period().isNull());
    }
};

RIZIVE_TEST(VaulkJobTimelineTest)
#include "VaulkJobTimelineTest.moc"
