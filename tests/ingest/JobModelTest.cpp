#include "ingest/queue/JobModel.h"

#include "IngestTestSupport.h"
#include "records/ingest/IngestJobRecords.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtGui/QColor>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using IngestTesting::IngestFixture;

namespace {

// Goes through JobRecord's own conversion, so the value has the form that a record's "events"
// member takes. One error event is enough to turn "Complete" into "Complete - with warnings" in
// the status rows.
QVariantList errorEvents(const QString& description)
{
    return Ingest::JobRecord::eventsToJSON({Ingest::JobEventRecord(Ingest::SeverityError, description, QString())});
}

// The stand-in holds a job in the given state and with the given record members; a job synced from it.
struct StoredJob
{
    // Kept beside the mirror because the mirror can lose or change its id, as findByIdAfterChanges
    // makes it do; this one still names the job on the service.
    QUuid id;
    // A reference of its own: while a StoredJob lives, the mirror survives its removal from the
    // model. A test that wants to see the model drop the last reference must not hold one.
    Ingest::JobPtr job;
};

// Prepares the record completely and syncs last, so that the returned mirror already carries the
// state and values. The entries of values are written as given under their record keys, such as
// "progress" or "order".
StoredJob storedJob(IngestFixture& fixture, const QString& clipName, const QString& state,
                    const QVariantMap& values = {}, int outputs = 1)
{
    StoredJob stored;
    stored.id = fixture.createJob(2, 1, outputs, clipName);
    // A job just made already counts as configuring, so that state needs no write.
    if (state != QLatin1String("configuring"))
        fixture.service().setJobState(stored.id, state);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        fixture.service().setJobValue(stored.id, it.key(), it.value());
    stored.job = fixture.syncedJob(stored.id);
    return stored;
}

// An invalid QVariant also turns into an empty string here, so an empty result does not tell "no
// value" from "empty text". Tests that need the difference call model.data() and check isValid().
QString cellText(const Ingest::JobModel& model, int row, int column, int role = Qt::DisplayRole)
{
    return model.data(model.index(row, column), role).toString();
}

} // namespace

// The job table against jobs of the stand-in ingest server, always under the model tester.
class JobModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;
    // Declared after the templates and so destroyed before them, even if cleanupTestCase does not
    // run. Jobs pile up on this shared server, which is why tests look them up by id and use a new
    // model each time.
    std::unique_ptr<IngestFixture> m_fixture;

private slots:
    // The templates come first because ingest channels and jobs read the current template from
    // that registry. If the server does not start, the QVERIFY fails here and Qt Test runs none of
    // the test functions.
    void initTestCase()
    {
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        m_fixture = std::make_unique<IngestFixture>();
        QVERIFY(m_fixture->start());
    }
    // Takes down in the reverse order of initTestCase: the ingest side goes while the registry it
    // reads from still exists.
    void cleanupTestCase()
    {
        m_fixture.reset();
        m_templates.reset();
    }

    // Status text, its colour and the progress the delegate draws, by server state.
    void status_data()
    {
        // Names and types must match the QFETCH lines of status(), and the rows below must stream
        // their values in this same order; a mismatch shows only at run time.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("clipName");
        QTest::addColumn<bool>("requireClipName");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("progress");

        // White is also what the other columns give, so a white status means that the state has no
        // colour of its own.
        const QColor white(Qt::white);
        const QColor orange(255, 160, 20);
        QTest::newRow("configuring, nothing required")
            << "configuring"
            << "" << false << QVariantMap() << "Awaiting transfer" << white << -1;
        QTest::newRow("configuring, fields set")
            << "configuring"
            << "Take" << true << QVariantMap() << "Awaiting transfer" << white << -1;
        // Differs from the first row only in requireClipName: the same empty name is accepted when
        // nothing is required and makes the job incomplete when the clip name is.
        QTest::newRow("configuring, clip name missing")
            << "configuring"
            << "" << true << QVariantMap() << "Configuration Incomplete" << orange << -1;
        QTest::newRow("configured") << "configured"
                                    << "Take" << false << QVariantMap() << "Pending" << white << -1;
        QTest::newRow("pending without VTR") << "pending"
                                             << "Take" << false << QVariantMap() << "About to start" << white << -1;
        // Dates count from the day of the run, so 0 is today and 1 is tomorrow whenever the test
        // runs. The state stays "pending" in both rows; the start date alone decides between
        // "About to start" and "Scheduled".
        const auto scheduledFor = [](int days) {
            return QVariantMap{
                {"job_type", 4},
                {"schedule", QVariantMap{{"start_date", QDate::currentDate().addDays(days).toString(Qt::ISODate)}}}};
        };
        QTest::newRow("pending, scheduled for today")
            << "pending"
            << "Take" << false << scheduledFor(0) << "About to start" << white << -1;
        QTest::newRow("pending, scheduled for tomorrow")
            << "pending"
            << "Take" << false << scheduledFor(1) << "Scheduled" << white << -1;
        QTest::newRow("in progress") << "in progress"
                                     << "Take" << false << QVariantMap{{"progress", 42}} << "In Progress (42%)"
                                     << QColor(234, 0, 0) << 42;
        // Zero is a real progress and gets its percentage; the value for "nothing to draw" is -1,
        // as in the rows of other states.
        QTest::newRow("in progress at 0")
            << "in progress"
            << "Take" << false << QVariantMap{{"progress", 0}} << "In Progress (0%)" << QColor(234, 0, 0) << 0;
        // Outside the percent range the text drops the number, but the delegate's role still hands
        // on the raw value: 101 here and -3 in the next row, not a clamped 100 or 0.
        QTest::newRow("in progress above 100")
            << "in progress"
            << "Take" << false << QVariantMap{{"progress", 101}} << "In progress" << QColor(234, 0, 0) << 101;
        QTest::newRow("in progress below 0")
            << "in progress"
            << "Take" << false << QVariantMap{{"progress", -3}} << "In progress" << QColor(234, 0, 0) << -3;
        QTest::newRow("complete") << "complete"
                                  << "Take" << false << QVariantMap() << "Complete" << QColor(34, 177, 76) << -1;
        QTest::newRow("complete with warnings") << "complete"
                                                << "Take" << false << QVariantMap{{"events", errorEvents("late")}}
                                                << "Complete - with warnings" << orange << -1;
        // This colour is close to the orange of the warnings but not the same (green 128 against
        // 160), so the two must not be merged into one constant.
        QTest::newRow("failed") << "failed"
                                << "Take" << false << QVariantMap{{"events", errorEvents("404 on fetch")}} << "Failed"
                                << QColor(255, 128, 20) << -1;
        // A state for which the model has no text of its own falls back to "Unknown" in white
        // instead of an empty cell.
        QTest::newRow("paused") << "paused"
                                << "Take" << false << QVariantMap() << "Unknown" << white << -1;
    }
    void status()
    {
        QFETCH(QString, state);
        QFETCH(QString, clipName);
        QFETCH(bool, requireClipName);
        QFETCH(QVariantMap, values);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(int, progress);

        Ingest::JobModel model;
        // Attached while the model is empty, so it checks the row insertions that follow too. In
        // QtTest mode a broken model rule becomes a failure of the running test. Being declared
        // after the model, it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Set before the job is added. The second member is the key of the output's field in the
        // record, the same "clipname" that clipNameEditing reads back from the service.
        if (requireClipName)
            model.setRequiredFields({Ingest::RequiredField{QStringLiteral("Clip Name"), QStringLiteral("clipname")}});
        const StoredJob stored = storedJob(*m_fixture, clipName, state, values);
        // Proves that the sync worked, so that a later mismatch points to the model and not to an
        // empty mirror.
        QVERIFY(stored.job->hasId());
        model.addJob(stored.job);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(cellText(model, 0, Ingest::JobModel::StatusColumn), text);
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), colour);
        QCOMPARE(model.data(model.index(0, 0), Qt::UserRole).toInt(), progress);
        // Only the status column is coloured.
        QCOMPARE(model.data(model.index(0, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        // The expected tool tip comes from the job itself: what is checked is that the model
        // passes the messages on unchanged, not how they are worded.
        const QString errors = stored.job->errorMessages();
        QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), errors);
    }

    // Rows by order: equal orders keep their arrival, jobs without an order go to the end.
    void ordering()
    {
        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Chosen so that a job without an order arrives before higher orders do. That "none" row
        // is last only when it arrives; later jobs can still be placed behind it.
        const QList<QPair<QString, int>> arrivals{{"three", 3}, {"none", -1},      {"seven", 7}, {"five", 5},
                                                  {"late", -1}, {"five again", 5}, {"one", 1}};
        for (const auto& arrival : arrivals) {
            QVariantMap values;
            // For -1 the key is left out of the record altogether, and the comparison below shows
            // that the mirror then reports -1 itself.
            if (arrival.second != -1)
                values.insert(QStringLiteral("order"), arrival.second);
            const StoredJob stored = storedJob(*m_fixture, arrival.first, QStringLiteral("configuring"), values);
            QCOMPARE(stored.job->order(), arrival.second);
            model.addJob(stored.job);
        }
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(cellText(model, row, Ingest::JobModel::ClipNameColumn));
        // The result fits placing a job before the first row of a greater order, or last if there
        // is none. "seven" finds nothing greater and lands behind "none"; "five" and "five again"
        // then both go before "seven", in arrival order; "one" goes before "three". So "none"
        // stays between 3 and 5.
        QCOMPARE(rows, (QStringList{"one", "three", "none", "five", "five again", "seven", "late"}));
    }

    // Adding twice, by pointer or by id, lists once; removing emits jobChanged twice and drops the
    // model's reference.
    void addAndRemove()
    {
        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &Ingest::JobModel::jobChanged);
        const QUuid id = m_fixture->createJob(2, 1, 1, QStringLiteral("Once"));
        // The record is fetched off the window's thread: the row comes with its answer.
        model.addJob(m_fixture->proxy.get(), id);
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.hasJob(id));
        model.addJob(m_fixture->proxy.get(), id);
        model.addJob(m_fixture->syncedJob(id));
        // A null pointer is accepted and ignored, like the duplicates before it: neither the row
        // count nor the signal count moves.
        model.addJob(Ingest::JobPtr());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(changed.count(), 1);
        // An id the server does not know is not listed, once the server said so.
        const int asked = m_fixture->service().requestCount();
        model.addJob(m_fixture->proxy.get(), QUuid::createUuid());
        // A row that must not appear gives nothing to wait for. So the test first waits until the
        // request has reached the service, then leaves a short time for the answer to be handled.
        QTRY_VERIFY(m_fixture->service().requestCount() > asked);
        QTest::qWait(100);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.jobAt(QModelIndex()));
        QCOMPARE(model.jobAt(model.index(0, 5))->id(), id);

        // A QPointer watches without owning, and the temporary pointer from job() is gone at the
        // end of this statement. The model then holds the last reference, so the null check after
        // the removal shows that it let go.
        QPointer<Ingest::Job> watched = model.job(id).data();
        model.removeJob(nullptr, QUuid::createUuid());
        QCOMPARE(changed.count(), 1);
        model.removeJob(nullptr, id);
        QCOMPARE(model.rowCount(), 0);
        // One signal from the add plus two from the removal. The removal of an unknown id before
        // it emitted nothing.
        QCOMPARE(changed.count(), 3);
        QVERIFY(watched.isNull());
        QVERIFY(!model.hasConfiguringJob());
    }

    // Jobs are found by the id they hold now, and rows stay right, after one job of the middle of the
    // list loses or changes its id without a change notice, or leaves the list.
    void findByIdAfterChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<bool>("takesOtherId");

        // The row counts show that a job which loses its id keeps its row: five jobs stay five,
        // and only the removal leaves four.
        QTest::newRow("a failed sync resets it") << "failed sync" << 5 << false;
        QTest::newRow("reset") << "reset" << 5 << false;
        QTest::newRow("synced to another job") << "other job" << 5 << true;
        QTest::newRow("removed") << "removal" << 4 << false;
    }
    void findByIdAfterChanges()
    {
        QFETCH(QString, change);
        QFETCH(int, rowsAfter);
        QFETCH(bool, takesOtherId);

        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Arriving out of order, so that rows are inserted in the middle and move.
        QList<StoredJob> listed;
        for (int order : {3, 1, 5, 2, 4}) {
            listed.append(storedJob(*m_fixture, QStringLiteral("Order %1").arg(order), QStringLiteral("configuring"),
                                    {{QStringLiteral("order"), order}}));
            model.addJob(listed.last().job);
        }
        // The first to arrive has order 3 and sits in the middle, at row 2 of 0 to 4, so a stale
        // row number would show in the rows behind it. The list keeps orders 1, 5, 2 and 4.
        const StoredJob target = listed.takeFirst();
        const QUuid otherId = m_fixture->createJob(2, 1, 1, QStringLiteral("Other"));
        QVERIFY(model.hasJob(target.id));
        QVERIFY(!model.hasJob(otherId));

        // The first three cases act on the mirror directly, behind the model's back; only the last
        // goes through the model. A sync to an id the server does not know fails and also clears
        // the id held before.
        if (change == QLatin1String("failed sync"))
            QVERIFY(!target.job->sync(QUuid::createUuid()));
        else if (change == QLatin1String("reset"))
            target.job->reset();
        else if (change == QLatin1String("other job"))
            QVERIFY(target.job->sync(otherId));
        else
            model.removeJob(nullptr, target.id);

        QCOMPARE(model.rowCount(), rowsAfter);
        QVERIFY(!model.hasJob(target.id));
        QVERIFY(!model.job(target.id));
        QCOMPARE(model.hasJob(otherId), takesOtherId);
        QCOMPARE(model.job(otherId).data(), takesOtherId ? target.job.data() : nullptr);
        // Every other job is found by its id, and its notices repaint its own row.
        QSignalSpy repaint(&model, &QAbstractItemModel::dataChanged);
        for (const StoredJob& stored : qAsConst(listed)) {
            // Compares pointers, not ids, so a lookup that returned another mirror of the same job
            // would fail.
            QCOMPARE(model.job(stored.id).data(), stored.job.data());
            emit stored.job->progressChanged(1);
            // Takes the row from the repaint and asks the model which job is there. After the
            // removal the rows behind it have moved up by one, and a row number remembered from
            // before would name the neighbour.
            const int row = repaint.takeLast().at(0).toModelIndex().row();
            QCOMPARE(model.jobAt(model.index(row, 0)).data(), stored.job.data());
        }
        // The id that left can be listed again, by another mirror of that job.
        model.addJob(m_fixture->proxy.get(), target.id);
        // The emptied or re-synced row still counts: after a reset there are 5 + 1 = 6 rows, after
        // the removal 4 + 1 = 5.
        QTRY_COMPARE(model.rowCount(), rowsAfter + 1);
        QVERIFY(model.job(target.id));
        QVERIFY(model.job(target.id).data() != target.job.data());
    }

    // Renaming is for configuring jobs only and reaches the server.
    void clipNameEditing_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("configuring") << "configuring" << 4 << int(Qt::EditRole) << true << true;
        QTest::newRow("complete") << "complete" << 4 << int(Qt::EditRole) << false << false;
        QTest::newRow("in progress") << "in progress" << 4 << int(Qt::EditRole) << false << false;
        QTest::newRow("other column") << "configuring" << 3 << int(Qt::EditRole) << false << false;
        // The cell may be edited, yet a write under the display role is refused: the flag depends
        // on state and column, and setData checks the role as well.
        QTest::newRow("display role") << "configuring" << 4 << int(Qt::DisplayRole) << true << false;
    }
    void clipNameEditing()
    {
        QFETCH(QString, state);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(bool, editable);
        QFETCH(bool, accepted);

        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const StoredJob stored = storedJob(*m_fixture, QStringLiteral("Before"), state);
        model.addJob(stored.job);
        QSignalSpy renamed(&model, &Ingest::JobModel::clipNameChanged);
        const QModelIndex cell = model.index(0, column);
        QCOMPARE(model.flags(cell).testFlag(Qt::ItemIsEditable), editable);
        QCOMPARE(model.setData(cell, QStringLiteral("After"), role), accepted);
        QCOMPARE(renamed.count(), accepted ? 1 : 0);
        // Read from the service's record rather than from the mirror, and without waiting: an
        // accepted rename has to be at the server by the time setData returns.
        const QString stored0 = m_fixture->storedOutput(stored.id, 0, 0).value(QStringLiteral("clipname")).toString();
        QCOMPARE(stored0, QLatin1String(accepted ? "After" : "Before"));
        QCOMPARE(cellText(model, 0, 4), QLatin1String(accepted ? "After" : "Before"));
        // Depends on the job's state alone, so it also holds for the configuring rows whose edit
        // was refused.
        QCOMPARE(model.hasConfiguringJob(), state == QLatin1String("configuring"));
    }

    // Cells beside the status: outputs, owner, router, the not-applicable columns and the tool tips.
    void cells()
    {
        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Markup in the name, but no folder separator: the server names its files by the clip name.
        const StoredJob twoOutputs
            = storedJob(*m_fixture, QStringLiteral("<b>Bold & <i>co"), QStringLiteral("configuring"), {}, 2);
        const StoredJob noOutputs = storedJob(*m_fixture, QStringLiteral("Bare"), QStringLiteral("configuring"), {}, 0);
        model.addJob(twoOutputs.job);
        model.addJob(noOutputs.job);

        // One line per output, even when the lines are equal; the job without outputs further down
        // gives an empty text instead.
        QCOMPARE(cellText(model, 0, 9), QStringLiteral("XDCAM HD 50\nXDCAM HD 50"));
        QCOMPARE(cellText(model, 0, 10), QStringLiteral("Local media\nLocal media"));
        QCOMPARE(cellText(model, 0, 10, Qt::ToolTipRole),
                 QStringLiteral("<qt><p style='white-space:pre'>Capture to: Local media/ingest/<br/>Local "
                                "media/ingest/</p></qt>"));
        QCOMPARE(cellText(model, 0, 11), QStringLiteral("demo"));
        QCOMPARE(cellText(model, 0, 12), QStringLiteral("1"));
        QCOMPARE(cellText(model, 0, 5), QStringLiteral("SDI 1"));
        QCOMPARE(cellText(model, 0, 2), QStringLiteral("N/A"));
        QCOMPARE(cellText(model, 0, 3), QStringLiteral("N/A"));
        // Without a schedule the repeat column has no value at all, unlike the date columns, which
        // say "N/A".
        QVERIFY(!model.data(model.index(0, 6)).isValid());
        // A name with markup is shown as the text it is, also in the tool tip.
        QCOMPARE(cellText(model, 0, 4), QStringLiteral("<b>Bold & <i>co"));
        // The tool tip is rich text, so the name must be escaped there, while the display role
        // returns it raw. Escaping in both places would show the entities in the table.
        QCOMPARE(cellText(model, 0, 4, Qt::ToolTipRole),
                 QStringLiteral("<qt><p style='white-space:pre'>&lt;b&gt;Bold &amp; &lt;i&gt;co</p></qt>"));
        QCOMPARE(model.data(model.index(0, 4), Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), 132);
        // The user role gives a real date even where the text is "N/A": today for a job without a
        // schedule, and the schedule's start date in repeats().
        QCOMPARE(model.data(model.index(0, 2), Qt::UserRole).toDate(), QDate::currentDate());

        QCOMPARE(cellText(model, 1, 9), QString());
        QCOMPARE(cellText(model, 1, 10), QString());
        QCOMPARE(cellText(model, 1, 10, Qt::ToolTipRole),
                 QStringLiteral("<qt><p style='white-space:pre'>Capture to: </p></qt>"));

        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral(" Clip Name "));
        QCOMPARE(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("Media Space"));
        QVERIFY(!model.headerData(4, Qt::Vertical).isValid());
        // Column 12 was read above, so 13 is the first section past the end and must give an
        // invalid value.
        QVERIFY(!model.headerData(13, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // Repeat texts and the next-run tool tip of scheduled jobs.
    void repeats_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");

        const QDate start(2026, 3, 1);
        // Formatted with the system locale, as the model does, so that the expected text holds on
        // a machine of any language.
        const QString nextDay = QLocale::system().toString(start.addDays(1), QLocale::LongFormat);
        QTest::newRow("no repeats") << 0 << 0 << "00-00-01T00:00:00"
                                    << "No repeats"
                                    << "";
        QTest::newRow("forever") << -1 << 0 << "00-00-01T00:00:00"
                                 << "1, forever"
                                 << "";
        // The texts count the first run as well: a count of 2 means 3 runs, and a current of 2 is
        // the third of them. With no run left, the tool tip says so instead of naming a time.
        QTest::newRow("last run") << 2 << 2 << "00-00-01T00:00:00"
                                  << "3 of 3"
                                  << "Last run";
        QTest::newRow("next day") << 2 << 0 << "00-00-01T00:00:00"
                                  << "1 of 3" << QStringLiteral("Next run starts at 10:00:00:00 on %1").arg(nextDay);
        // One interval is added to the recorded start, however many runs are done: 10:00 plus two
        // hours is 12:00 although current is 1. The date is left out because the next run falls on
        // the same day.
        QTest::newRow("same day") << 3 << 1 << "00-00-00T02:00:00"
                                  << "2 of 4"
                                  << "Next run starts at 12:00:00:00";
    }
    void repeats()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(QString, interval);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);

        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDate start(2026, 3, 1);
        const QVariantMap schedule{{"start_date", start.toString(Qt::ISODate)},
                                   {"repeat_interval", interval},
                                   {"repeat_count", count},
                                   {"repeat_current", current}};
        const QUuid id = m_fixture->createJob(2, 1, 1, QStringLiteral("Nightly"));
        m_fixture->service().setJobValue(id, QStringLiteral("schedule"), schedule);
        // The schedule carries the date and this separate member the time of day. The tool tip
        // shows 10:00:00:00 without the trailing ":25/1".
        m_fixture->service().setJobValue(id, QStringLiteral("requested_start_timecode"),
                                         QStringLiteral("10:00:00:00:25/1"));
        model.addJob(m_fixture->syncedJob(id));
        QCOMPARE(cellText(model, 0, 6), text);
        QCOMPARE(cellText(model, 0, 6, Qt::ToolTipRole), toolTip);
        QCOMPARE(cellText(model, 0, 2), QLocale::system().toString(start, QLocale::LongFormat));
        QCOMPARE(model.data(model.index(0, 2), Qt::UserRole).toDate(), start);
        QCOMPARE(cellText(model, 0, 3), QStringLiteral("N/A"));
    }

    // Jobs the server records are linked to its live job, the others unlinked; a change of the
    // server's recording jobs runs the pass again.
    void liveLinking()
    {
        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const StoredJob idle = storedJob(*m_fixture, QStringLiteral("Idle"), QStringLiteral("configuring"));
        const StoredJob running = storedJob(*m_fixture, QStringLiteral("Running"), QStringLiteral("in progress"));
        model.addJob(idle.job);
        model.addJob(running.job);
        // Checked right after the adds: the model links a job in progress while adding it, with no
        // announcement from the server needed.
        QVERIFY(running.job->isLinked());
        QVERIFY(!idle.job->isLinked());

        // The progress of a listed job repaints its row only, status to media space.
        QSignalSpy repaint(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy changed(&model, &Ingest::JobModel::jobChanged);
        // Progress repaints without jobChanged, which keeps frequent notices from reaching its
        // listeners; the job's changed() signal further down does both.
        emit running.job->progressChanged(12);
        QCOMPARE(repaint.count(), 1);
        QCOMPARE(repaint.first().at(0).toModelIndex(), model.index(1, 0));
        QCOMPARE(repaint.first().at(1).toModelIndex(), model.index(1, 10));
        QCOMPARE(changed.count(), 0);
        emit idle.job->changed();
        QCOMPARE(repaint.count(), 2);
        QCOMPARE(repaint.last().at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changed.count(), 1);
    }

    // Jobs that ended at the service before any link to them came (a small file fetched at once, a fetch
    // refused at once) tell nothing of it themselves: the server's next announcement of its recording jobs
    // has their records read again, the rows show the end, and each new failure is told once with its
    // reason. A failure from before the listing is no news.
    void endsSeenWithoutLink()
    {
        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const StoredJob done = storedJob(*m_fixture, QStringLiteral("Done"), QStringLiteral("configured"));
        const StoredJob broken = storedJob(*m_fixture, QStringLiteral("Broken"), QStringLiteral("configured"));
        const StoredJob earlier = storedJob(*m_fixture, QStringLiteral("Earlier"), QStringLiteral("failed"),
                                            {{QStringLiteral("events"), errorEvents(QStringLiteral("old"))}});
        // Attached before the jobs are listed, so a jobFailed sent for the already failed
        // "Earlier" would be counted and break the count of 1 below.
        QSignalSpy failed(&model, &Ingest::JobModel::jobFailed);
        model.addJob(done.job);
        model.addJob(broken.job);
        model.addJob(earlier.job);
        QCOMPARE(cellText(model, 0, Ingest::JobModel::StatusColumn), QStringLiteral("Pending"));
        QCOMPARE(cellText(model, 1, Ingest::JobModel::StatusColumn), QStringLiteral("Pending"));
        QVERIFY(!done.job->isLinked());

        m_fixture->service().setJobState(done.id, QStringLiteral("complete"));
        // The reason is stored before the state turns to failed, so a record read as failed
        // already has its message.
        m_fixture->service().setJobValue(broken.id, QStringLiteral("events"),
                                         errorEvents(QStringLiteral("could not fetch the clip: status 404")));
        m_fixture->service().setJobState(broken.id, QStringLiteral("failed"));
        QVERIFY(done.job->server());
        // Until this signal the mirrors still hold the old "configured" records, since changes
        // made on the service do not reach an unlinked job by themselves.
        emit done.job->server()->recordingJobsChanged();
        // The records are read again off the window's thread: the rows change with the answers.
        QTRY_COMPARE(cellText(model, 0, Ingest::JobModel::StatusColumn), QStringLiteral("Complete"));
        QTRY_COMPARE(cellText(model, 1, Ingest::JobModel::StatusColumn), QStringLiteral("Failed"));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first(),
                 (QList<QVariant>{QStringLiteral("Broken"), QStringLiteral("could not fetch the clip: status 404")}));
        // A second announcement finds the same failed state, and a failure already told is not
        // told again.
        emit done.job->server()->recordingJobsChanged();
        QCOMPARE(failed.count(), 1);
    }

    // Dragged rows leave as text naming the clips.
    void dragAsText()
    {
        Ingest::JobModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.addJob(storedJob(*m_fixture, QStringLiteral("Dragged"), QStringLiteral("complete")).job);
        // The caller owns the object that mimeData() returns, so it is held in a smart pointer.
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(0, 0), model.index(0, 4)}));
        QVERIFY(mime);
        QVERIFY(mime->text().contains(QStringLiteral("Dragged")));
        QVERIFY(mime->text().contains(QStringLiteral("Complete")));
        // The owner's name, which cells() finds in column 11, stays out: the text does not spill
        // the whole row.
        QVERIFY(!mime->text().contains(QStringLiteral("demo")));
    }
};

// The generated moc source is included after this because the Q_OBJECT class is defined in a
// source file, not in a header; without it the class's meta-object code would be missing at link
// time.
RIZIVE_TEST(JobModelTest)
#include "JobModelTest.moc"
