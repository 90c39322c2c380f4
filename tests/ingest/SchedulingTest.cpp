#include "ingest/schedule/Scheduling.h"

#include "ScheduleFixture.h"
#include "core/settings/Settings.h"
#include "ingest/jobs/JobService.h"
#include "ingest/queue/JobModel.h"
#include "ingest/schedule/ImportResultsDialog.h"
#include "ingest/schedule/ScheduleProxyModel.h"
#include "ingest/schedule/SchedulingControls.h"
#include "records/ingest/JobRecord.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "services/ingest/IngestJSONClient.h"
#include "testing/TestRegistry.h"
#include "widgets/style/CorvanelStyle.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>

#include <algorithm>

namespace SchedulingTesting {

using IngestTesting::ModalAnswerer;
using IngestTesting::ScheduleFixture;

const QByteArray scheduleHeading = "Source Name,Codec,Media Space,Start Time,Stop Time,Clip Name,Date,Audio Tracks";

// A schedule line for the fixture's live camera, tomorrow unless a date is given.
QByteArray
scheduleLine(const QString& clip, const QString& source = ScheduleFixture::liveName(),
             const QString& codec = ScheduleFixture::codecName(), const QString& space = QStringLiteral("News"),
             const QString& start = QStringLiteral("10:00:00:00"), const QString& stop = QStringLiteral("10:30:00:00"),
             const QDate& date = QDate::currentDate().addDays(1), const QString& tracks = QStringLiteral("1;2"))
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(source, codec, space, start, stop, clip, date.toString(Qt::ISODate), tracks)
        .toUtf8();
}

// The page of the fixture's channel, as the main window hands it over.
struct PageUnderTest
{
    Ingest::Scheduling page;
    QTemporaryDir folder;

    explicit PageUnderTest(ScheduleFixture& fixture)
    {
        page.resize(900, 500);
        page.setControl(fixture.control.get());
        page.setConfiguration(fixture.channel.get());
    }
    ~PageUnderTest()
    {
        page.setConfiguration(nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Ingest::ImportResultsDialog*>(widget))
                delete widget;
    }
    QTableView* table() { return page.findChild<QTableView*>(QStringLiteral("jobTableView")); }
    Ingest::JobModel* model()
    {
        auto* proxy = qobject_cast<Ingest::ScheduleProxyModel*>(table()->model());
        return proxy ? proxy->jobModel() : nullptr;
    }
    QSet<QUuid> listedIds()
    {
        QSet<QUuid> ids;
        if (model())
            for (const Ingest::JobPtr& job : model()->jobs())
                ids.insert(job->id());
        return ids;
    }
    QPushButton* button(const char* name) { return page.findChild<QPushButton*>(QLatin1String(name)); }
    // Drops a schedule file holding the lines on the page.
    void drop(const QList<QByteArray>& lines, const QString& name = QStringLiteral("schedule.csv"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(scheduleHeading + '\n');
        for (const QByteArray& line : lines)
            file.write(line + '\n');
        file.close();
        dropUrls({QUrl::fromLocalFile(path)});
    }
    void dropUrls(const QList<QUrl>& urls)
    {
        // Dropped on the table, as a user drops files on the list of jobs.
        QMimeData data;
        data.setUrls(urls);
        QVERIFY(table()->model());
        QVERIFY(!table()->model()->dropMimeData(&data, Qt::CopyAction, -1, -1, QModelIndex()));
    }
    // The modeless dialog listing creation failures, once made.
    Ingest::ImportResultsDialog* errorsDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Ingest::ImportResultsDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    QString errorsText()
    {
        Ingest::ImportResultsDialog* dialog = errorsDialog();
        return dialog ? dialog->resultsText() : QString();
    }
    // Selects the rows of these jobs.
    void select(const QList<QUuid>& ids)
    {
        table()->clearSelection();
        auto* proxy = qobject_cast<Ingest::ScheduleProxyModel*>(table()->model());
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const Ingest::JobPtr job = model()->jobAt(proxy->mapToSource(proxy->index(row, 0)));
            if (job && ids.contains(job->id()))
                table()->selectionModel()->select(proxy->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

// A scheduled job of channel 1 made on the service as another client makes it: the user's own when
// `user` is empty.
QUuid postScheduledJob(ScheduleFixture& fixture, const QString& clip, const QString& user, const QString& state)
{
    Ingest::JobRecord record = fixture.channel->captureJobRecord();
    record.channels().first().sources().first().outputs().first().clipName = clip;
    record.setUser(user);
    record.setRequestedStartTimecode(Media::Timecode(10, 0, 0, 0, ScheduleFixture::rate));
    record.setRequestedEndTimecode(Media::Timecode(11, 0, 0, 0, ScheduleFixture::rate));
    record.setSchedule(Ingest::ScheduleRecord(QDate::currentDate().addDays(1)));
    QString error;
    const QUuid id = fixture.channel->createJob(record, &error);
    if (!id.isNull() && state != QLatin1String("configuring"))
        fixture.service().setJobState(id, state);
    return id;
}

class SchedulingTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Settings::instance()->remove(registerSettingsKey("scheduling/duration-time")); }

    // Each refused job is listed with its reason while the jobs around it are created, one every
    // 100 ms; a time that is not a time of the source's rate is refused, not moved to midnight.
    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("reason");
        const QDate yesterday = QDate::currentDate().addDays(-1);
        QTest::newRow("unknown source") << scheduleLine(QStringLiteral("B"), QStringLiteral("Nobody"))
                                        << QStringLiteral("No source called: 'Nobody'");
        QTest::newRow("source not connected") << scheduleLine(QStringLiteral("B"), QStringLiteral("Cam Off"))
                                              << QStringLiteral("Source 'Cam Off' is not connected.");
        QTest::newRow("unknown output") << scheduleLine(QStringLiteral("B"), ScheduleFixture::liveName(),
                                                        QStringLiteral("ProRes"))
                                        << QStringLiteral("No output called: 'ProRes'");
        QTest::newRow("unknown media space")
            << scheduleLine(QStringLiteral("B"), ScheduleFixture::liveName(), ScheduleFixture::codecName(),
                            QStringLiteral("<i>Sports</i>"))
            << QStringLiteral("No MediaSpace called: '<i>Sports</i>'");
        QTest::newRow("audio track beyond the source")
            << scheduleLine(QStringLiteral("B"), ScheduleFixture::liveName(), ScheduleFixture::codecName(),
                            QStringLiteral("News"), QStringLiteral("10:00:00:00"), QStringLiteral("10:30:00:00"),
                            QDate::currentDate().addDays(1), QStringLiteral("1;9"))
            << QStringLiteral("Can't enable audio channel '9': there are only '8' channels of audio");
        QTest::newRow("start frames beyond the rate")
            << scheduleLine(QStringLiteral("B"), ScheduleFixture::liveName(), ScheduleFixture::codecName(),
                            QStringLiteral("News"), QStringLiteral("10:00:00:29"))
            << QStringLiteral("Start time was invalid: 10:00:00:29, 25 fps");
        QTest::newRow("end frames beyond the rate")
            << scheduleLine(QStringLiteral("B"), ScheduleFixture::liveName(), ScheduleFixture::codecName(),
                            QStringLiteral("News"), QStringLiteral("10:00:00:00"), QStringLiteral("10:30:00:27"))
            << QStringLiteral("End time was invalid: 10:30:00:27, 25 fps");
        QTest::newRow("date passed") << scheduleLine(
            QStringLiteral("B"), ScheduleFixture::liveName(), ScheduleFixture::codecName(), QStringLiteral("News"),
            QStringLiteral("10:00:00:00"), QStringLiteral("10:30:00:00"), yesterday)
                                     << QStringLiteral("Start date has already passed: %1").arg(yesterday.toString());
    }
    void importRefusals()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, reason);
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        PageUnderTest under(fixture);
        ModalAnswerer answerer;
        QElapsedTimer clock;
        QList<qint64> createdAtMs;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            while (createdAtMs.size() < fixture.service().jobIds().size())
                createdAtMs.append(clock.elapsed());
        });
        clock.start();
        watch.start(5);
        under.drop({scheduleLine(QStringLiteral("A")), line, scheduleLine(QStringLiteral("C"))});
        QTRY_COMPARE_WITH_TIMEOUT(fixture.storedClipNames(), (QStringList{"A", "C"}), ScheduleFixture::waitMs);
        QCOMPARE(under.errorsText(), QStringLiteral("Failed to create Job 2:\n") + reason);
        QCOMPARE(under.errorsDialog()->filePath(), QStringLiteral("schedule.csv"));
        // The refused job's turn passes too: job 3 is made two 100 ms steps after job 1, so no sooner
        // than 200 ms after the drop (seen later, never sooner, on a busy machine).
        QTRY_COMPARE(createdAtMs.size(), 2);
        QVERIFY2(createdAtMs.at(1) >= 200, qPrintable(QString::number(createdAtMs.at(1))));
        // The server announced both; the table lists them.
        const QList<QUuid> stored = fixture.service().jobIds();
        QTRY_COMPARE_WITH_TIMEOUT(under.listedIds(), QSet<QUuid>(stored.begin(), stored.end()),
                                  ScheduleFixture::waitMs);
    }

    // Lines the import refuses (an impossible time, a cell count unlike the heading's, a quote never
    // closed) are listed to the user before anything is created, each with its line; the good lines,
    // the one after the open quote among them, become jobs and no refused line comes back as a job that
    // fails later.
    void importRefusedLines()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        PageUnderTest under(fixture);
        ModalAnswerer answerer;
        QByteArray open = scheduleLine(QStringLiteral("Open"));
        open.replace("Open", "\"Open");
        under.drop({scheduleLine(QStringLiteral("A")),
                    scheduleLine(QStringLiteral("Hour 25"), ScheduleFixture::liveName(), ScheduleFixture::codecName(),
                                 QStringLiteral("News"), QStringLiteral("25:00")),
                    scheduleLine(QStringLiteral("Extra")) + ",x", scheduleLine(QStringLiteral("C")), open,
                    scheduleLine(QStringLiteral("After"))});
        QTRY_COMPARE_WITH_TIMEOUT(fixture.storedClipNames(), (QStringList{"A", "After", "C"}), ScheduleFixture::waitMs);
        QCOMPARE(answerer.seen.size(), 1);
        const QStringList shown = answerer.seen.first().split(QLatin1Char('|'));
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.at(0), QStringLiteral("Schedule Import Results"));
        QCOMPARE(shown.at(1), under.folder.filePath(QStringLiteral("schedule.csv")));
        QCOMPARE(shown.at(2), QStringLiteral("The following warnings were reported:"));
        QCOMPARE(shown.at(3),
                 QStringLiteral("Line: 3. Start Time not correctly formed: 25:00. Format should be "
                                "HH:MM:SS:FF (e.g. 10:30:00:00).\n"
                                "Line: 4. Fields count mismatch\n"
                                "Line: 6. Quote not closed"));
        QCOMPARE(under.errorsDialog(), nullptr);
    }

    // Dropping no CSV file, or with the server offline, is refused with the fixed boxes; the server's
    // own refusal is listed as the text it is.
    void importBoxes()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        PageUnderTest under(fixture);
        {
            ModalAnswerer answerer;
            under.dropUrls({QUrl(QStringLiteral("https://example.org/schedule.csv")),
                            QUrl::fromLocalFile(under.folder.filePath(QStringLiteral("missing.csv")))});
            QTRY_COMPARE(answerer.seen,
                         QStringList{"Schedule Import|Failed to import schedule.  Not a valid template file.|rich"});
        }
        fixture.service().failNext(1, 400, "<b>refused</b>");
        under.drop({scheduleLine(QStringLiteral("Upper"))}, QStringLiteral("upper.CSV"));
        QTRY_VERIFY_WITH_TIMEOUT(under.errorsText().startsWith(QStringLiteral("Failed to create Job 1:\n")),
                                 ScheduleFixture::waitMs);
        QVERIFY2(under.errorsText().contains(QStringLiteral("<b>refused</b>")), qPrintable(under.errorsText()));
        QVERIFY(fixture.service().jobIds().isEmpty());
    }

    // A job deleted by another client leaves the table; only the user's own jobs are removed, stopped
    // and started, and a selection holding another user's job allows nothing.
    void ownJobsOnly()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        const QUuid ownConfiguring
            = postScheduledJob(fixture, QStringLiteral("own"), QString(), QStringLiteral("configuring"));
        const QUuid ownRecording
            = postScheduledJob(fixture, QStringLiteral("own rec"), QString(), QStringLiteral("in progress"));
        const QUuid otherConfiguring = postScheduledJob(fixture, QStringLiteral("other"), QStringLiteral("someone"),
                                                        QStringLiteral("configuring"));
        const QUuid otherRecording = postScheduledJob(fixture, QStringLiteral("other rec"), QStringLiteral("someone"),
                                                      QStringLiteral("in progress"));
        const QUuid ownToStart
            = postScheduledJob(fixture, QStringLiteral("own start"), QString(), QStringLiteral("configuring"));
        PageUnderTest under(fixture);
        QTRY_COMPARE_WITH_TIMEOUT(under.listedIds().size(), 5, ScheduleFixture::waitMs);

        under.select({ownConfiguring});
        QVERIFY(under.button("remove")->isEnabled());
        QCOMPARE(under.button("remove")->text(), QStringLiteral("Remove"));
        under.select({ownConfiguring, ownRecording});
        QVERIFY(!under.button("remove")->isEnabled());
        under.select({ownConfiguring, otherConfiguring});
        QVERIFY(!under.button("remove")->isEnabled());
        under.select({otherRecording});
        QVERIFY(!under.button("remove")->isEnabled());
        under.select({ownRecording});
        QCOMPARE(under.button("remove")->text(), QStringLiteral("Stop"));

        under.select({ownConfiguring});
        under.button("remove")->click();
        QTRY_VERIFY(!fixture.service().jobIds().contains(ownConfiguring));
        QTRY_VERIFY(!under.listedIds().contains(ownConfiguring));

        // "Record" starts the user's configuring jobs only.
        QVERIFY(under.button("transfer")->isEnabled());
        under.button("transfer")->click();
        QTRY_COMPARE(fixture.service().job(ownToStart).value(QStringLiteral("state")).toString(),
                     QStringLiteral("pending"));
        QCOMPARE(fixture.service().job(otherConfiguring).value(QStringLiteral("state")).toString(),
                 QStringLiteral("configuring"));

        // Another client deletes a job: its row goes.
        const auto client = Ingest::jobServiceClient(fixture.channel->server()->address());
        QVERIFY(client->deleteJob(otherConfiguring));
        QTRY_VERIFY_WITH_TIMEOUT(!under.listedIds().contains(otherConfiguring), ScheduleFixture::waitMs);
        QCOMPARE(under.listedIds(), (QSet<QUuid>{ownRecording, otherRecording, ownToStart}));
    }

    // A recording scheduled 2 s ahead, 1 s long, repeated twice every 2 s runs three times on the
    // server, and its row follows the states the server reports.
    void repeatedRecordingRuns()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        QTemporaryDir recordings;
        fixture.ingest().setRecordingFolder(recordings.path());
        Settings::instance()->setValue(registerSettingsKey("scheduling/repeats/every 2 s"),
                                       QStringLiteral("00-00-00T00:00:02"));
        PageUnderTest under(fixture);
        auto* combo = under.page.findChild<QComboBox*>(QStringLiteral("repeatComboBox"));
        QCOMPARE(combo->itemText(4), QStringLiteral("every 2 s"));
        combo->setCurrentIndex(4);
        under.page.findChild<QCheckBox*>(QStringLiteral("repeatCheckBox"))->setChecked(true);
        under.page.findChild<QSpinBox*>(QStringLiteral("repeatCountSpinBox"))->setValue(2);
        const Media::Timecode now
            = Media::Timecode::fromFrameCount(QTime::currentTime().msecsSinceStartOfDay() / 40, ScheduleFixture::rate);
        under.page.setTrimIn(now.addFrames(2 * 25));
        under.page.setTrimOut(now.addFrames(3 * 25));
        under.page.findChild<QPushButton*>(QStringLiteral("applyBtn"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(under.listedIds().size(), 1, ScheduleFixture::waitMs);
        const Ingest::JobPtr job = under.model()->jobs().first();

        // Each state the row reports, with the status text it shows then.
        QList<int> states;
        QStringList texts;
        const auto note = [&] {
            const int state = int(job->state());
            if (states.isEmpty() || states.last() != state) {
                states.append(state);
                texts.append(under.model()->index(0, Ingest::JobModel::StatusColumn).data().toString());
            }
        };
        note();
        connect(job.data(), &Ingest::Job::changed, this, note);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.service().job(job->id()).value(QStringLiteral("state")).toString(),
                                  QStringLiteral("complete"), ScheduleFixture::waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last() == int(JobComplete), ScheduleFixture::waitMs);
        disconnect(job.data(), &Ingest::Job::changed, this, nullptr);
        while (!states.isEmpty() && states.first() != int(JobPending)) {
            states.removeFirst();
            texts.removeFirst();
        }
        // The row follows the server: pending, then in progress and back for each run, complete at the
        // end. A busy client reads the record again after each notice and may find the server a step
        // further, so a run it saw only late can be missing; the store below shows all three ran.
        QStringList seen;
        for (int state : qAsConst(states))
            seen.append(QString::number(state));
        QVERIFY2(states.size() >= 3 && states.first() == int(JobPending) && states.contains(int(JobInProgress))
                     && states.last() == int(JobComplete),
                 qPrintable(seen.join(QLatin1Char(' '))));
        for (int i = 1; i < states.size(); ++i) {
            // Never back to pending after the end, never complete twice.
            const bool step = states.at(i - 1) != int(JobComplete)
                && (states.at(i) == int(JobInProgress) || states.at(i - 1) == int(JobInProgress)
                    || states.at(i) == int(JobComplete));
            QVERIFY2(step, qPrintable(seen.join(QLatin1Char(' '))));
        }
        QVERIFY2(texts.at(0) != texts.at(1) && texts.at(1) != texts.last(),
                 qPrintable(texts.join(QLatin1String(" > "))));
        QCOMPARE(fixture.service()
                     .job(job->id())
                     .value(QStringLiteral("schedule"))
                     .toMap()
                     .value(QStringLiteral("repeat_current"))
                     .toInt(),
                 2);
        QCOMPARE(QDir(recordings.path()).entryList({QStringLiteral("*.mov")}, QDir::Files).size(), 3);
        QCOMPARE(fixture.ingest().cutFailures(), QStringList());
    }

    // A recording scheduled on the source's timecode (running here from 10:00:00:00, far from the time of
    // day) is recorded when the source reaches it, through the End shown: a duration shown as three seconds
    // is a file of 75 frames from the start.
    void scheduledRecordingTakesTheSourcesTime()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        QTemporaryDir recordings;
        fixture.ingest().setRecordingFolder(recordings.path());
        fixture.ingest().runClockFrom(Media::Timecode(10, 0, 0, 0, ScheduleFixture::rate));
        PageUnderTest under(fixture);
        const Media::Timecode start = fixture.ingest().currentTime().addFrames(2 * 25);
        const Media::Timecode end = start.addFrames(3 * 25 - 1);
        under.page.setTrimIn(start);
        under.page.setTrimOut(end);
        QCOMPARE(under.page.findChild<TimecodeEdit*>(QStringLiteral("durationTimeEdit"))->text(),
                 QStringLiteral("00:00:03:00"));
        under.page.findChild<QPushButton*>(QStringLiteral("applyBtn"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(under.listedIds().size(), 1, ScheduleFixture::waitMs);
        const QUuid job = under.model()->jobs().first()->id();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.service().job(job).value(QStringLiteral("state")).toString(),
                                  QStringLiteral("complete"), ScheduleFixture::waitMs);
        QCOMPARE(fixture.ingest().cutFailures(), QStringList());
        // Over once the source passed the End, not at once by the time of day.
        QVERIFY2(fixture.ingest().currentTime() > end, qPrintable(fixture.ingest().currentTime().toString()));
        const QStringList files = QDir(recordings.path()).entryList({QStringLiteral("*.mov")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                     QStringLiteral("v:0"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
                     QStringLiteral("stream=nb_read_packets:stream_tags=timecode"), QStringLiteral("-of"),
                     QStringLiteral("default=nw=1:nk=1"), QDir(recordings.path()).filePath(files.first())});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("75"), start.toString()}));
    }

    // A recording scheduled for tomorrow's 07:00 on a source whose timecode runs from 10:00:00:00
    // waits for the source to reach it: midnight passing on the wall clock leaves it pending, where the
    // source's moment moved a day on and the recording ran at once (the cluster's idle log at midnight).
    void dayTurnLeavesTomorrowsRecordingWaiting()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        QTemporaryDir recordings;
        fixture.ingest().setRecordingFolder(recordings.path());
        const QDate firstDay = QDate::currentDate();
        QAtomicInt dayTurned;
        fixture.ingest().setToday([&] { return dayTurned.loadAcquire() ? firstDay.addDays(1) : firstDay; });
        fixture.ingest().runClockFrom(Media::Timecode(10, 0, 0, 0, ScheduleFixture::rate));
        Ingest::JobRecord record = fixture.channel->captureJobRecord();
        record.channels().first().sources().first().outputs().first().clipName = QStringLiteral("Morning news");
        record.setRequestedStartTimecode(Media::Timecode(7, 0, 0, 0, ScheduleFixture::rate));
        record.setRequestedEndTimecode(Media::Timecode(7, 0, 2, 0, ScheduleFixture::rate));
        record.setSchedule(Ingest::ScheduleRecord(firstDay.addDays(1)));
        QString error;
        const QUuid id = fixture.channel->createJob(record, &error);
        QVERIFY2(!id.isNull(), qPrintable(error));
        record.setJobId(id);
        QVERIFY(fixture.channel->startJob(record));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.service().job(id).value(QStringLiteral("state")).toString(),
                                  QStringLiteral("pending"), ScheduleFixture::waitMs);
        dayTurned.storeRelease(1);
        // The schedule's clock looks every 20 ms.
        QTest::qWait(500);
        QCOMPARE(fixture.service().job(id).value(QStringLiteral("state")).toString(), QStringLiteral("pending"));
        QCOMPARE(QDir(recordings.path()).entryList({QStringLiteral("*.mov")}, QDir::Files), QStringList());
    }

    // The page's face: Thumbnail and Device hidden, rows sorted by date and start whatever order the
    // server listed them in, "Modify" never shown. With RIZIVE_SHOT_DIR set, the page is saved there
    // as a picture, in the style sheet RIZIVE_SHOT_STYLE names.
    void pageFace()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        postScheduledJob(fixture, QStringLiteral("late"), QString(), QStringLiteral("configuring"));
        const QUuid early = postScheduledJob(fixture, QStringLiteral("early"), QStringLiteral("someone"),
                                             QStringLiteral("in progress"));
        Ingest::JobRecord record;
        record.fromJSON(fixture.service().job(early));
        record.setRequestedStartTimecode(Media::Timecode(9, 0, 0, 0, ScheduleFixture::rate));
        fixture.service().setJobValue(early, QStringLiteral("requested_start_timecode"),
                                      record.toJSON().value(QStringLiteral("requested_start_timecode")));
        const QByteArray folder = qgetenv("RIZIVE_SHOT_DIR");
        // The picture shows the page as the program does, in its style (app/style/style.qss).
        if (!folder.isEmpty())
            QVERIFY(CorvanelStyle::installOnApplication(QString::fromLocal8Bit(qgetenv("RIZIVE_SHOT_STYLE"))));
        PageUnderTest under(fixture);
        under.page.show();
        QTRY_COMPARE_WITH_TIMEOUT(under.listedIds().size(), 2, ScheduleFixture::waitMs);
        QAbstractItemModel* proxy = under.table()->model();
        QCOMPARE(proxy->columnCount(), 11);
        QCOMPARE(proxy->headerData(2, Qt::Horizontal).toString(),
                 under.model()->headerData(Ingest::JobModel::ClipNameColumn, Qt::Horizontal).toString());
        QCOMPARE(proxy->index(0, 2).data().toString(), QStringLiteral("early"));
        QCOMPARE(proxy->index(1, 2).data().toString(), QStringLiteral("late"));
        QVERIFY(!under.button("modify")->isVisible());
        QCOMPARE(under.button("transfer")->property("quarn-button").toString(), QStringLiteral("queue"));
        if (!folder.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(under.page.grab().save(
                QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("w65b-scheduling.png"))));
        }
    }

    // Start and End show a whole timecode in the font the table draws with, whatever style sheet or
    // zoom sets it after the page was made.
    void timesFit_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("zoomSteps");

        QTest::newRow("the page's font") << QString() << 0;
        QTest::newRow("a larger table font from the window's style sheet") << "QTableView { font-size: 20px; }" << 0;
        QTest::newRow("a larger font given in points") << "QTableView { font: 16pt; }" << 0;
        QTest::newRow("zoomed to the largest") << "QTableView { font-size: 14px; }" << 3;
    }
    void timesFit()
    {
        QFETCH(QString, sheet);
        QFETCH(int, zoomSteps);

        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        postScheduledJob(fixture, QStringLiteral("fits"), QString(), QStringLiteral("configuring"));
        PageUnderTest under(fixture);
        under.page.setStyleSheet(sheet);
        under.page.show();
        for (int i = 0; i < zoomSteps; ++i)
            QVERIFY(under.page.increaseTextSize());
        QTRY_COMPARE_WITH_TIMEOUT(under.table()->model()->rowCount(), 1, ScheduleFixture::waitMs);
        QTableView* table = under.table();
        const QFontMetrics metrics(table->font());
        // The text margins every cell's text keeps on both sides.
        const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        for (int column : {5, 6}) {
            const QString text = table->model()->index(0, column).data().toString();
            QCOMPARE(text.size(), 11);
            QVERIFY2(metrics.horizontalAdvance(text) + margins <= table->columnWidth(column),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(text)
                                    .arg(metrics.horizontalAdvance(text) + margins)
                                    .arg(table->columnWidth(column))));
        }
    }

    // The ingest server goes away during a 50-job import: the jobs created before stay, the others are
    // listed as failed, and once it is back the table shows exactly what the server keeps.
    void serverKilledDuringImport()
    {
        ScheduleFixture fixture;
        QVERIFY(fixture.start());
        PageUnderTest under(fixture);
        QList<QByteArray> lines;
        for (int i = 1; i <= 50; ++i)
            lines.append(scheduleLine(QStringLiteral("job %1").arg(i)));
        under.drop(lines);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.service().jobIds().size() >= 10, ScheduleFixture::waitMs);
        fixture.ingest().kill();
        const int before = fixture.service().jobIds().size();
        QTRY_VERIFY_WITH_TIMEOUT(under.errorsText().contains(QStringLiteral("Failed to create Job 50:")),
                                 ScheduleFixture::waitMs);
        // The page creates jobs on its own thread: none was on its way when the server went.
        const int failed = under.errorsText().count(QStringLiteral("Failed to create Job "));
        const int stored = fixture.service().jobIds().size();
        QCOMPARE(stored, before);
        QCOMPARE(stored + failed, 50);
        QStringList created;
        for (int i = 1; i <= stored; ++i)
            created.append(QStringLiteral("job %1").arg(i));
        std::sort(created.begin(), created.end());
        QCOMPARE(fixture.storedClipNames(), created);
        QVERIFY(!under.errorsText().contains(QStringLiteral("Failed to create Job %1:").arg(stored)));
        QVERIFY(under.errorsText().contains(QStringLiteral("Failed to create Job %1:").arg(stored + 1)));
        QVERIFY(fixture.ingest().restart());
        const QList<QUuid> kept = fixture.service().jobIds();
        QTRY_COMPARE_WITH_TIMEOUT(under.listedIds(), QSet<QUuid>(kept.begin(), kept.end()), ScheduleFixture::waitMs);
    }
};

} // namespace SchedulingTesting

using SchedulingTesting::SchedulingTest;
RIZIVE_TEST(SchedulingTest)

#include "SchedulingTest.moc"
