#include "ingest/schedule/SchedulingControls.h"

#include "ScheduleFixture.h"
#include "core/settings/Settings.h"
#include "records/ingest/JobRecord.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInIngestControl.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

namespace SchedulingControlsTesting {

using IngestTesting::ScheduleFixture;

const Key controlsDurationKey = registerSettingsKey("scheduling/duration-time");
const Key controlsTimeoutKey = registerSettingsKey("qrpc-timeout");

// The controls of the fixture's channel, as the scheduling page hands them over: control first.
struct ControlsUnderTest
{
    Ingest::SchedulingControls controls;

    explicit ControlsUnderTest(ScheduleFixture& fixture)
    {
        controls.setControl(fixture.control.get());
        controls.setConfiguration(fixture.channel.get());
    }
    ~ControlsUnderTest() { controls.setConfiguration(nullptr); }
    TimecodeEdit* edit(const char* name) { return controls.findChild<TimecodeEdit*>(QLatin1String(name)); }
    Media::Timecode start() { return edit("startTimeEdit")->timecode(); }
    Media::Timecode stop() { return edit("stopTimeEdit")->timecode(); }
    Media::Timecode duration() { return edit("durationTimeEdit")->duration(); }
    QPushButton* addButton() { return controls.findChild<QPushButton*>(QStringLiteral("applyBtn")); }
};

Media::Timecode controlsNow()
{
    return Media::Timecode::fromFrameCount(QTime::currentTime().msecsSinceStartOfDay() / 40, ScheduleFixture::rate);
}

class SchedulingControlsTest : public QObject
{
    Q_OBJECT

private:
    // The showing box that says why a job was not scheduled; null while none shows.
    static QMessageBox* refusalBox()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->windowTitle() == QLatin1String("Failed To Create Job"))
                return box;
        }
        return nullptr;
    }

private slots:
    // A live feed proposes the first frame of the next second, a minute on; a deck its tape position.
    void proposedStart_data()
    {
        QTest::addColumn<bool>("deck");
        QTest::newRow("live") << false;
        QTest::newRow("deck") << true;
    }
    void proposedStart()
    {
        QFETCH(bool, deck);
        ScheduleFixture fixture;
        QVERIFY(fixture.start(deck));
        const Media::Timecode before = controlsNow();
        ControlsUnderTest under(fixture);
        const Media::Timecode after = controlsNow();
        QVERIFY(under.controls.isEnabled());
        const Media::Timecode start = under.start();
        QCOMPARE(start.frameRate(), ScheduleFixture::rate);
        if (deck) {
            QCOMPARE(start, fixture.ingest().control().position(fixture.channel->sourceId(), ScheduleFixture::rate));
        } else {
            QCOMPARE(start.frames(), 0);
            QVERIFY2(before.framesTo(start) > 60 * 25 && after.framesTo(start) <= 61 * 25,
                     qPrintable(start.toString()));
        }
        QVERIFY(!under.controls.isPolling());
    }

    // Without a stored duration the first start shows one hour at the source's rate, and so does a
    // stored text that does not read (the old default had six fields); a stored duration is kept. The
    // field counts both ends: one hour shown runs to the hour's last frame.
    void defaultDuration_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing stored") << QVariant() << QStringLiteral("01:00:00:00");
        QTest::newRow("six fields") << QVariant(QStringLiteral("01::00:00::00")) << QStringLiteral("01:00:00:00");
        QTest::newRow("stored") << QVariant(QStringLiteral("00:30:00:01")) << QStringLiteral("00:30:00:01");
    }
    void defaultDuration()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        const Media::Timecode duration
            = Media::Timecode::fromSimpleString(shown, ScheduleFixture::rate).subtractFrames(1);
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        if (stored.isValid())
            Settings::instance()->setValue(controlsDurationKey, stored);
        else
            Settings::instance()->remove(controlsDurationKey);
        ControlsUnderTest under(fixture);
        QCOMPARE(under.edit("durationTimeEdit")->timecode().toString(), shown);
        QCOMPARE(under.duration(), duration);
        QVERIFY(under.addButton()->isEnabled());
        Media::Timecode stop = under.start();
        stop += duration;
        QCOMPARE(under.stop(), stop);
    }

    // A stop before the start is on the next day; a stop at the start leaves no duration to add.
    void trimsAcrossMidnight()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        ControlsUnderTest under(fixture);
        under.controls.setTrimIn(Media::Timecode(23, 30, 0, 0, ScheduleFixture::rate));
        under.controls.setTrimOut(Media::Timecode(0, 30, 0, 0, ScheduleFixture::rate));
        QCOMPARE(under.duration(), Media::Timecode(1, 0, 0, 0, ScheduleFixture::rate));
        QVERIFY(under.addButton()->isEnabled());
        under.controls.setTrimOut(Media::Timecode(23, 30, 0, 0, ScheduleFixture::rate));
        QVERIFY(under.duration().isNull());
        QVERIFY(!under.addButton()->isEnabled());
    }

    // "Add to Schedule" creates a scheduled job with the times and repeat shown; a live source's job is
    // started at once and waits on the server, a deck's stays configuring for "Record".
    void addToSchedule_data()
    {
        QTest::addColumn<bool>("deck");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("untilStopped");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("count");
        QTest::newRow("live, once") << false << false << false << QStringLiteral("pending") << 0;
        QTest::newRow("live, three times") << false << true << false << QStringLiteral("pending") << 3;
        QTest::newRow("deck, until stopped") << true << true << true << QStringLiteral("configuring") << -1;
    }
    void addToSchedule()
    {
        QFETCH(bool, deck);
        QFETCH(bool, repeat);
        QFETCH(bool, untilStopped);
        QFETCH(QString, state);
        QFETCH(int, count);
        ScheduleFixture fixture;
        QVERIFY(fixture.start(deck));
        ControlsUnderTest under(fixture);
        under.controls.findChild<QCheckBox*>(QStringLiteral("repeatCheckBox"))->setChecked(repeat);
        under.controls.findChild<QComboBox*>(QStringLiteral("repeatComboBox"))->setCurrentIndex(1);
        under.controls.findChild<QSpinBox*>(QStringLiteral("repeatCountSpinBox"))->setValue(3);
        under.controls.findChild<QCheckBox*>(QStringLiteral("repreatForeverCheckBox"))->setChecked(untilStopped);
        QCOMPARE(under.controls.findChild<QSpinBox*>(QStringLiteral("repeatCountSpinBox"))->isEnabled(), !untilStopped);
        const Media::Timecode start = under.start();
        const Media::Timecode stop = under.stop();
        QVERIFY(under.addButton()->isEnabled());
        under.addButton()->click();

        // Posted, and started, off the window's thread.
        QTRY_COMPARE(fixture.service().jobIds().size(), 1);
        QTRY_COMPARE(
            fixture.service().job(fixture.service().jobIds().first()).value(QStringLiteral("state")).toString(), state);
        const QVariantMap stored = fixture.service().job(fixture.service().jobIds().first());
        Ingest::JobRecord record;
        record.fromJSON(stored);
        QCOMPARE(stored.value(QStringLiteral("job_type")).toString(), QStringLiteral("scheduled"));
        QCOMPARE(record.requestedStartTimecode(), start);
        QCOMPARE(record.requestedEndTimecode(), stop);
        QCOMPARE(record.schedule().startDate(), QDate::currentDate());
        QCOMPARE(record.schedule().repeatCount(), count);
        QCOMPARE(record.schedule().repeatInterval().isValid(), repeat);
        if (repeat)
            QCOMPARE(record.schedule().repeatInterval(), TimeInterval(0, 0, 1, 0, 0, 0));
    }

    // The server's refusal is shown in the box as the text it is, never as markup.
    void refusalShownAsText()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        ControlsUnderTest under(fixture);
        fixture.service().failNext(1, 400, "<b>no</b> room &amp; no time");
        under.addButton()->click();
        // Told in a box that leaves the keyboard to the window.
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = refusalBox()) != nullptr);
        QVERIFY(!box->isModal());
        QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY2(box->text().contains(QStringLiteral("<b>no</b> room &amp; no time")), qPrintable(box->text()));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QVERIFY(fixture.service().jobIds().isEmpty());
        box->close();
    }

    // A poll that ran out of time doubles the wait before the next, up to 30 s; the first timecode
    // that arrives brings it back to a second and stops the poll.
    void pollBacksOff()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        // A control takes its time-out when it links to the source: one linked anew takes this one, and
        // each of the six polls that run out of time waits this long instead of the default ten seconds.
        // The fixture's other clients keep the default.
        Settings::instance()->setValue(controlsTimeoutKey, 800, Settings::Level::Override);
        const auto restore = qScopeGuard(
            [] { Settings::instance()->setValue(controlsTimeoutKey, QVariant(), Settings::Level::Override); });
        fixture.control = std::make_unique<Ingest::Control>(nullptr, nullptr);
        fixture.control->setConfiguration(fixture.channel.get());
        fixture.ingest().control().setFrameTimeSilent(true);
        ControlsUnderTest under(fixture);
        QVERIFY(under.controls.isPolling());
        QCOMPARE(under.controls.pollIntervalMs(), 2000);
        QObject* poll = nullptr;
        for (QObject* child : under.controls.children())
            if (QByteArray(child->metaObject()->className()).endsWith("SchedulingControlsPrivate"))
                poll = child;
        QVERIFY(poll);
        QList<int> intervals;
        for (int i = 0; i < 5; ++i) {
            QVERIFY(QMetaObject::invokeMethod(poll, "onCheckTimecode"));
            intervals.append(under.controls.pollIntervalMs());
        }
        QCOMPARE(intervals, (QList<int>{4000, 8000, 16000, 30000, 30000}));
        QVERIFY(under.controls.isPolling());
        fixture.ingest().control().setFrameTimeSilent(false);
        QVERIFY(QMetaObject::invokeMethod(poll, "onCheckTimecode"));
        QCOMPARE(under.controls.pollIntervalMs(), 1000);
        QVERIFY(!under.controls.isPolling());
        QCOMPARE(under.start().frameRate(), ScheduleFixture::rate);
    }
};

} // namespace SchedulingControlsTesting

using SchedulingControlsTesting::SchedulingControlsTest;
RIZIVE_TEST(SchedulingControlsTest)

#include "SchedulingControlsTest.moc"
