/*
 * Drives the file-ingest queue widget through its visible controls and checks the result on both
 * the widget and the test server. A test builds a fresh Queue, puts jobs on the server with
 * makeJobs, attaches the configuration, waits until the rows are mirrored, then clicks or drops
 * and compares. Mirroring and job steps are asynchronous, so the QTRY macros wait for a result and
 * plain QCOMPARE is kept for what must already hold. The templates, the user name and the project
 * chooser factory outlive a single test, so a test that changes the template or the factory has to
 * set or restore it itself.
 */
#include "ingest/queue/FileQueue.h"

#include "FileSourceFixtures.h"
#include "IngestTestSupport.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "ingest/queue/FileJobCreator.h"
#include "ingest/queue/FileQueueJobModel.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "ingest/queue/ProjectChooser.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <algorithm>

using IngestTesting::IngestFixture;

namespace FileQueueTesting {

// A configuration of channel 1 bound to the stand-in's proxy and active, as a file channel is once
// its mode is shown; it answers the queue's job-making questions with what the test sets.
class QueueConfiguration : public IngestTesting::TestConfiguration, public Ingest::FileJobCreator
{
public:
    // The server pointer is only borrowed, so the server must be running already and must outlive
    // this configuration. The part has its server before it is marked active.
    explicit QueueConfiguration(Ingest::Server* server)
        : TestConfiguration(1, {})
    {
        part()->setServer(server);
        part()->active = true;
    }

    // The answer ignores the asset, so one flag decides for whatever is dropped on the queue.
    bool canCreateJobFromFile(const Quarn::AssetPtr&) override { return acceptsCodec; }
    // Both job makers fail, so rows in these tests come from jobs made directly on the server and
    // not from the queue's own job making.
    Core::Result<void> createJobFromFile(const Quarn::ClipPtr&) override
    {
        return Core::failure(QStringLiteral("this channel makes no jobs"));
    }
    Core::Result<void> createJobFromSequence(const Quarn::SequencePtr&) override
    {
        return Core::failure(QStringLiteral("this channel makes no jobs"));
    }

    // Read at the moment the queue asks, so a test sets it before it drops anything.
    bool acceptsCodec = true;
};

// Makes count jobs on channel 1 and returns their ids in creation order. The clips are named after
// the user and a counter from 0, so three jobs for "demo" are "demo 0", "demo 1" and "demo 2". The
// job type is what makes the queue take them. With an empty state a job keeps the one it was
// created with, which the tests expect to be "configuring".
QList<QUuid> makeJobs(IngestFixture& fixture, int count, const QString& user, const QString& state = QString())
{
    QList<QUuid> ids;
    for (int i = 0; i < count; ++i) {
        const QUuid id = fixture.createJob(1, 1, 1, QStringLiteral("%1 %2").arg(user).arg(i));
        fixture.service().setJobValue(id, QStringLiteral("job_type"), QStringLiteral("file ingest"));
        fixture.service().setJobValue(id, QStringLiteral("user"), user);
        // The state goes in after type and user, so a job already has its kind and owner when it
        // changes state.
        if (!state.isEmpty())
            fixture.service().setJobState(id, state);
        ids.append(id);
    }
    return ids;
}

// Reads the server's record and not the widget's mirror, so a test sees what was really carried
// out. A deleted job has no "state" value and gives an empty string, which removeOrStop uses as
// its sign of deletion.
QString storedState(IngestFixture& fixture, const QUuid& id)
{
    return fixture.service().job(id).value(QStringLiteral("state")).toString();
}

// Stands in for the browser's project chooser: accepts or not, with the entries the test gives.
class AnsweringChooser : public Ingest::ProjectChooser
{
public:
    AnsweringChooser(bool accept, QList<AssetEntry> entries)
        : m_accept(accept)
        , m_entries(std::move(entries))
    {}
    // Returns at once and opens no window, so the caller carries on as if the user had already
    // answered.
    bool exec() override { return m_accept; }
    // A refused chooser offers nothing, even when it was built with entries.
    QList<AssetEntry> selectedEntries() const override { return m_accept ? m_entries : QList<AssetEntry>(); }

private:
    bool m_accept;
    QList<AssetEntry> m_entries;
};

// Answers the next modal box once it shows, keeping its title and text.
void closeNextQueueBox(QString* title, QString* text)
{
    // Must be called before the action that opens the box: a modal box blocks its caller, and the
    // timer then fires inside the box's own event loop. Both strings have to stay alive until the
    // box is answered.
    QTimer::singleShot(20, [title, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up after 20 ms, or another kind of widget may be modal, so it tries
        // again with a new timer.
        if (!box) {
            closeNextQueueBox(title, text);
            return;
        }
        *title = box->windowTitle();
        *text = box->text();
        // Title and text are copied first, because closing the box lets the blocked caller go on
        // and the box may then be gone.
        box->done(QMessageBox::Ok);
    });
}

// The queue's context menu, when one opened.
QMenu* openQueueMenu(Ingest::FileQueue& widget)
{
    // Emitting the signal directly needs no real right click. The lookup runs once the emit has
    // returned, so it relies on the menu being shown without blocking. The result is null when no
    // menu was made.
    emit widget.customContextMenuRequested(QPoint(20, 20));
    return widget.findChild<QMenu*>(QStringLiteral("fileQueueMenu"));
}

} // namespace FileQueueTesting

using namespace FileQueueTesting;

// The file-ingest queue against the stand-in ingest server, offscreen.
class FileQueueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

    // One test's whole setup. Members are destroyed in reverse order, so the widget goes first,
    // then the configuration it may still be attached to, and the fixture with the server last.
    // Keep that order when adding members.
    struct Queue
    {
        IngestFixture fixture;
        std::unique_ptr<QueueConfiguration> configuration;
        Ingest::FileQueue widget;
        // These point at children owned by the widget and are found by object name in start(), so
        // renaming one in the widget makes start() fail.
        QTableView* table = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* transfer = nullptr;
        QPushButton* cancel = nullptr;
        QProgressBar* progress = nullptr;
        QLabel* message = nullptr;

        // Returns false when the server does not start or a control is missing. The tests check
        // this first, since they use the pointers afterwards without testing them.
        bool start()
        {
            if (!fixture.start())
                return false;
            // Made only now because the proxy it is bound to is handed over after the fixture has
            // started.
            configuration = std::make_unique<QueueConfiguration>(fixture.proxy.get());
            table = widget.findChild<QTableView*>(QStringLiteral("jobTableView"));
            remove = widget.findChild<QPushButton*>(QStringLiteral("remove"));
            transfer = widget.findChild<QPushButton*>(QStringLiteral("transfer"));
            cancel = widget.findChild<QPushButton*>(QStringLiteral("cancel"));
            progress = widget.findChild<QProgressBar*>(QStringLiteral("queueProgress"));
            message = widget.findChild<QLabel*>(QStringLiteral("message"));
            widget.resize(900, 400);
            // A child of a window that is not shown never counts as visible, so the isVisible()
            // checks on the message, the progress bar and Cancel need this.
            widget.show();
            return table && remove && transfer && cancel && progress && message;
        }
        // Without a model the count is 0, so a test that expects no rows waits for the model
        // first.
        int rows() const { return table->model() ? table->model()->rowCount() : 0; }
        // Selects the rows that show the given jobs, wherever the proxy has sorted them, and drops
        // the earlier selection. An empty list leaves nothing selected, and an id without a row is
        // passed over. The table must already have its model.
        void selectRowsOf(const QList<QUuid>& ids)
        {
            auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(table->model());
            table->clearSelection();
            for (int row = 0; row < proxy->rowCount(); ++row) {
                // Jobs are known to the source model, so the proxy's row has to be mapped back
                // before the lookup.
                const Ingest::JobPtr job = proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(row, 0)));
                if (job && ids.contains(job->id()))
                    table->selectionModel()->select(proxy->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    };

private slots:
    // Runs once before the tests. The user name set here decides which jobs count as one's own:
    // those made for "demo" are, those for "other" are not.
    void initTestCase()
    {
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        Assets::CurrentUser::setUsername(QStringLiteral("demo"));
        // Captured clips are found by id among the live ones.
        Quarn::AssetRegister::create();
    }
    void cleanupTestCase()
    {
        // The factory stays registered after the test that set it, so it is cleared before the
        // things its entries rely on are torn down. The register then goes before the templates,
        // the reverse of how they were made.
        Ingest::setProjectChooserFactory({});
        Quarn::AssetRegister::destroy();
        m_templates.reset();
    }

    // The channel's file jobs of every user are mirrored; Record starts only this user's configuring
    // jobs, announced, so that their rows leave "Awaiting transfer".
    void mirrorAndRecord()
    {
        Queue queue;
        QVERIFY(queue.start());
        const QList<QUuid> own = makeJobs(queue.fixture, 3, QStringLiteral("demo"));
        const QList<QUuid> others = makeJobs(queue.fixture, 2, QStringLiteral("other"));
        // Another channel's job is not this queue's.
        queue.fixture.createJob(5, 1, 1, QStringLiteral("elsewhere"));
        // Five jobs for channel 1 exist on the server by now, but with no configuration the widget
        // has nothing to record.
        QVERIFY(!queue.transfer->isEnabled());

        queue.widget.setConfiguration(queue.configuration.get());
        // Three own jobs and two of the other user make five; the job on channel 5 must not add a
        // sixth.
        QTRY_COMPARE(queue.rows(), 5);
        QTRY_VERIFY(queue.transfer->isEnabled());
        // The last row ends up current once the mirror is complete, shown but not chosen: the form stays
        // with the next clip to be queued.
        QTRY_COMPARE(queue.table->currentIndex().row(), 4);
        // Being current is not being selected, and only a selection would count as the user's
        // choice.
        QVERIFY(queue.table->selectionModel()->selectedRows().isEmpty());

        QTest::mouseClick(queue.transfer, Qt::LeftButton);
        // The stand-in runs a started job at once.
        for (const QUuid& id : own)
            QTRY_COMPARE(storedState(queue.fixture, id), QStringLiteral("in progress"));
        // Checked without waiting, after the own jobs have all started, so the other user's jobs
        // had their chance to be started wrongly.
        for (const QUuid& id : others)
            QCOMPARE(storedState(queue.fixture, id), QStringLiteral("configuring"));
        auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(queue.table->model());
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const Ingest::JobPtr job = proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(row, 0)));
            // Good enough for the other user's rows, which must not change. An own row may still
            // be waiting for its update, so its check reads the cell anew on each try.
            const QString status = proxy->index(row, 0).data().toString();
            if (others.contains(job->id()))
                QCOMPARE(status, QStringLiteral("Awaiting transfer"));
            else
                QTRY_VERIFY(proxy->index(row, 0).data().toString() != QStringLiteral("Awaiting transfer"));
        }
        QTRY_VERIFY(queue.progress->isHidden());

        // A null configuration empties the table; the jobs stay on the server.
        queue.widget.setConfiguration(nullptr);
        // No retry here: the table has to be empty as soon as the call returns.
        QCOMPARE(queue.rows(), 0);
        // Three own, two of the other user and one on channel 5: detaching deleted none of them.
        QCOMPARE(queue.fixture.service().jobIds().size(), 6);
    }

    // Record leaves the jobs whose required fields are empty and says which clip waits for which
    // field; the others start.
    void recordNamesJobsWaitingForFields()
    {
        // Both fields become required before the queue is built. The template is shared by the
        // tests, so it is put back at the end.
        m_templates->useTemplate(
            {{QStringLiteral("required_fields"), QStringList{QStringLiteral("PROJECT"), QStringLiteral("SCENE")}}});
        Queue queue;
        QVERIFY(queue.start());
        const QList<QUuid> own = makeJobs(queue.fixture, 3, QStringLiteral("demo"));
        // Fills in the two fields for the first job only. Values taken from a variant are copies,
        // so the innermost map is edited and then each level is put back into the one around it:
        // output, source, channel and finally the job. Leaving one level out would lose the
        // change.
        QVariantMap channel
            = queue.fixture.service().job(own.first()).value(QStringLiteral("channels")).toList().value(0).toMap();
        QVariantList sources = channel.value(QStringLiteral("sources")).toList();
        QVariantMap source = sources.value(0).toMap();
        QVariantList outputs = source.value(QStringLiteral("outputs")).toList();
        QVariantMap output = outputs.value(0).toMap();
        output.insert(QStringLiteral("project"), QStringLiteral("Harbour"));
        output.insert(QStringLiteral("scene"), QStringLiteral("S1"));
        outputs.replace(0, output);
        source.insert(QStringLiteral("outputs"), outputs);
        sources.replace(0, source);
        channel.insert(QStringLiteral("sources"), sources);
        queue.fixture.service().setJobValue(own.first(), QStringLiteral("channels"), QVariantList{channel});

        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), 3);
        QTRY_VERIFY(queue.transfer->isEnabled());
        // Empty fields are not reported while the jobs are merely listed; the message appears only
        // after Record.
        QVERIFY(queue.message->isHidden());
        QTest::mouseClick(queue.transfer, Qt::LeftButton);
        // Waiting for the one complete job to start shows that Record has done its work, so the
        // job checked next was passed over and not just late.
        QTRY_COMPARE(storedState(queue.fixture, own.first()), QStringLiteral("in progress"));
        QCOMPARE(storedState(queue.fixture, own.at(1)), QStringLiteral("configuring"));
        QVERIFY(queue.message->isVisible());
        // The jobs come in the server's order.
        const QRegularExpression waiting(QStringLiteral("^demo [12] is not recorded until its required fields are "
                                                        "filled in: Project, Scene\\. 1 more clip\\(s\\) wait "
                                                        "for their required fields\\.$"));
        // Of three jobs one started, leaving two. The message names one of them and counts the
        // other, hence "1 more"; the pattern lets either "demo 1" or "demo 2" be the one named.
        QVERIFY2(waiting.match(queue.message->text()).hasMatch(), qPrintable(queue.message->text()));
        m_templates->useTemplate({});
    }

    // Jobs the server announces after the first listing are mirrored from their own records, in the
    // order announced, without listing the channel's jobs again; an announced job of another channel
    // or of another kind is not this queue's.
    void announcedJobs()
    {
        Queue queue;
        QVERIFY(queue.start());
        queue.widget.setConfiguration(queue.configuration.get());
        // The model appears once the configuration is taken up, so jobs made from here on arrive
        // as announcements.
        QTRY_VERIFY(queue.table->model());
        // The baseline is taken after the first listing, and the same number at the end proves
        // that the announcements caused no further one.
        const int listings = queue.fixture.ingest.callCount(Testing::StandInIngestServer::MethodCaptureJobs);
        QVERIFY(listings > 0);

        // Each stray job fails one condition only: this one has the right type on the wrong
        // channel, the next has the right channel without the file type.
        const QUuid otherChannel = queue.fixture.createJob(5, 1, 1, QStringLiteral("elsewhere"));
        queue.fixture.service().setJobValue(otherChannel, QStringLiteral("job_type"), QStringLiteral("file ingest"));
        queue.fixture.createJob(1, 1, 1, QStringLiteral("not a file job"));
        const QList<QUuid> own = makeJobs(queue.fixture, 3, QStringLiteral("demo"));
        // The strays were announced before the own jobs, so by the time three rows stand they
        // could have shown up too. The ids are checked as well, since a count of three alone would
        // not tell which jobs they are.
        QTRY_COMPARE(queue.rows(), 3);
        auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(queue.table->model());
        for (const QUuid& id : own)
            QVERIFY(proxy->jobModel()->hasJob(id));
        QCOMPARE(queue.fixture.ingest.callCount(Testing::StandInIngestServer::MethodCaptureJobs), listings);
        queue.widget.setConfiguration(nullptr);
    }

    // Jobs announced while the first listing is still being mirrored each start a step of their own, so
    // several steps are in flight at once: every job still becomes one row, read once, the listed ones
    // first and the announced ones after them in the order announced; and steps still in flight when
    // the channel goes away and comes back leave one row per job.
    void announcedDuringListing()
    {
        Queue queue;
        QVERIFY(queue.start());
        const QList<QUuid> listed = makeJobs(queue.fixture, 6, QStringLiteral("demo"));
        queue.widget.setConfiguration(queue.configuration.get());
        // Waits for the model but not for the six rows, so that the next four jobs are announced
        // while the listed ones are still being read.
        QTRY_VERIFY(queue.table->model());
        const QList<QUuid> announced = makeJobs(queue.fixture, 4, QStringLiteral("other"));
        QTRY_COMPARE(queue.rows(), 10);
        QTRY_VERIFY(queue.progress->isHidden());
        // The queue makes its models again after a reset.
        const auto shownIds = [&] {
            auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(queue.table->model());
            QList<QUuid> ids;
            for (int row = 0; row < proxy->rowCount(); ++row)
                ids.append(proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(row, 0)))->id());
            return ids;
        };
        const QList<QUuid> shown = shownIds();
        // The listed jobs are compared as a set, so their order among themselves is left open. The
        // announced four must follow in exactly the order they were made.
        QCOMPARE(QSet<QUuid>(shown.cbegin(), shown.cbegin() + 6), QSet<QUuid>(listed.cbegin(), listed.cend()));
        QCOMPARE(shown.mid(6), announced);
        for (const QUuid& id : listed + announced) {
            const QString path = QStringLiteral("/ingest/jobs/") + id.toString(QUuid::WithoutBraces);
            const QList<Testing::StandInIngestService::Request> requests = queue.fixture.service().requests();
            // Counts the single-job reads of this id. Fewer than one would mean a row without its
            // record, more than one that listing and announcement both fetched it. Case is ignored
            // because the hex digits of an id may be written either way.
            const auto reads = std::count_if(requests.cbegin(), requests.cend(), [&](const auto& request) {
                return request.method == "GET" && request.path.compare(path, Qt::CaseInsensitive) == 0;
            });
            QVERIFY2(reads == 1, qPrintable(QStringLiteral("%1 read %2 times").arg(path).arg(reads)));
        }

        // No wait stands between these calls, so the three new jobs are still being worked on when
        // the channel is detached and attached again.
        makeJobs(queue.fixture, 3, QStringLiteral("demo"));
        queue.widget.setConfiguration(nullptr);
        queue.widget.setConfiguration(queue.configuration.get());
        // The ten earlier jobs and the three new ones.
        QTRY_COMPARE(queue.rows(), 13);
        QTRY_VERIFY(queue.progress->isHidden());
        // The count can reach 13 while a late reply from before the detach is still on its way.
        // The pause gives such a reply time to add a duplicate row, which the size and the set
        // below would then reveal.
        QTest::qWait(100);
        const QList<QUuid> again = shownIds();
        QCOMPARE(again.size(), 13);
        QCOMPARE(QSet<QUuid>(again.cbegin(), again.cend()).size(), 13);
        queue.widget.setConfiguration(nullptr);
    }

    // What Remove does by selection: the button's text and state, deletion on the server, Stop for a
    // job in progress, and nothing for another user's job.
    void removeOrStop_data()
    {
        // The three lists run in parallel, one entry per job. In "after" an empty string means the
        // job has been deleted; otherwise it is the state the server must hold.
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("configuring and failed") << QStringList{"configuring", "failed"} << QStringList{"demo", "demo"}
                                                << true << "Remove" << QStringList{"", ""};
        QTest::newRow("complete") << QStringList{"complete"} << QStringList{"demo"} << true << "Remove"
                                  << QStringList{""};
        QTest::newRow("in progress") << QStringList{"in progress"} << QStringList{"demo"} << true << "Stop"
                                     << QStringList{"complete"};
        // Each job alone could be handled, but one would be removed and the other stopped, so the
        // single button is disabled.
        QTest::newRow("removable and stoppable")
            << QStringList{"configuring", "in progress"} << QStringList{"demo", "demo"} << false << "Remove"
            << QStringList{"configuring", "in progress"};
        QTest::newRow("another user's") << QStringList{"configuring"} << QStringList{"other"} << false << "Remove"
                                        << QStringList{"configuring"};
        QTest::newRow("pending") << QStringList{"pending"} << QStringList{"demo"} << false << "Remove"
                                 << QStringList{"pending"};
    }
    void removeOrStop()
    {
        QFETCH(QStringList, states);
        QFETCH(QStringList, users);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(QStringList, after);

        Queue queue;
        QVERIFY(queue.start());
        QList<QUuid> ids;
        // "configuring" is passed on as no state at all, so such a job keeps the state it was
        // created with.
        for (int i = 0; i < states.size(); ++i)
            ids += makeJobs(queue.fixture, 1, users.at(i), states.at(i) == "configuring" ? QString() : states.at(i));
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), ids.size());
        // The rows can be there while the queue is still finishing its steps, so it gets a moment
        // to settle before the selection is made.
        QTest::qWait(50);
        queue.selectRowsOf(ids);
        QCOMPARE(queue.remove->isEnabled(), enabled);
        QCOMPARE(queue.remove->text(), text);
        // With the button disabled nothing is clicked, and "after" repeats the starting states.
        if (enabled)
            QTest::mouseClick(queue.remove, Qt::LeftButton);
        for (int i = 0; i < ids.size(); ++i)
            QTRY_COMPARE(storedState(queue.fixture, ids.at(i)), after.at(i));
        // The cases remove either all jobs or none, so the count is 0 or unchanged. For
        // "configuring and failed" two of two entries are empty, giving 0 rows; for "in progress"
        // none of one is, so the stopped job keeps its row.
        QTRY_COMPARE(queue.rows(), int(after.count(QString()) == after.size() ? 0 : ids.size()));
    }

    // Cancel empties the queued work; the step in flight completes, the rest stays on the server.
    void cancelMidBatch()
    {
        Queue queue;
        QVERIFY(queue.start());
        // Enough jobs that a good part of the batch is still queued when Cancel is clicked.
        const QList<QUuid> ids = makeJobs(queue.fixture, 30, QStringLiteral("demo"));
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), 30);
        QTest::qWait(50);
        queue.selectRowsOf(ids);
        QTest::mouseClick(queue.remove, Qt::LeftButton);
        // Checked straight after the click, so progress and Cancel must be up before the batch
        // goes on.
        QVERIFY(queue.progress->isVisible());
        // The format is returned with its placeholders; the bar puts in value and maximum only
        // when it draws the text.
        QCOMPARE(queue.progress->format(), QStringLiteral("Removing %v of %m"));
        QVERIFY(queue.cancel->isVisible());
        // At least one deletion has to reach the server first, so that Cancel falls in the middle
        // of the batch and not before it.
        QTRY_VERIFY(queue.fixture.service().jobIds().size() < 30);
        QTest::mouseClick(queue.cancel, Qt::LeftButton);
        const int left = queue.fixture.service().jobIds().size();
        QVERIFY(left > 0);
        // A deletion that was still queued would lower the count during this pause. The rows must
        // agree with what the server kept.
        QTest::qWait(200);
        QCOMPARE(queue.fixture.service().jobIds().size(), left);
        QCOMPARE(queue.rows(), left);
        QVERIFY(queue.progress->isHidden());
    }

    // Items the channel's codec cannot take, a sequence without entries among them, are named in the
    // message as plain text and not retried.
    void codecMessage_data()
    {
        QTest::addColumn<bool>("acceptsCodec");

        // The codec says yes here, so only the lack of entries can cause the refusal; in the other
        // row both reasons apply.
        QTest::newRow("empty sequence, codec accepts") << true;
        QTest::newRow("codec refuses") << false;
    }
    void codecMessage()
    {
        QFETCH(bool, acceptsCodec);

        Queue queue;
        QVERIFY(queue.start());
        queue.configuration->acceptsCodec = acceptsCodec;
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_VERIFY(queue.table->model());
        auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(queue.table->model());
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The outer list holds one sequence and its list of paths is empty, so something was
        // dropped but there is nothing in it to ingest.
        out << QList<QStringList>{{}};
        QMimeData mime;
        mime.setData(QStringLiteral("application/sequence.local.path.lists"), bytes);
        // Row and column -1 with an invalid parent is how Qt reports a drop on the view itself.
        // The drop is accepted even though no job comes of it; the refusal follows in the message.
        QVERIFY(proxy->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()));
        QTRY_VERIFY(queue.message->isVisible());
        // Only the end is compared, since the text begins with the names of the refused items.
        QVERIFY(
            queue.message->text().endsWith(QStringLiteral("cannot be ingested to the currently-selected codec because "
                                                          "its frame rate or dimensions are incompatible.")));
        // Plain text keeps a name that contains markup characters from being rendered as rich
        // text.
        QCOMPARE(queue.message->textFormat(), Qt::PlainText);
        QCOMPARE(queue.rows(), 0);
        QTRY_VERIFY(queue.progress->isHidden());
    }

    // The menu opens only over a selection of complete jobs; without a registered project chooser
    // its one entry is there but disabled, and running it anyway asks nothing and shows nothing.
    void contextMenu_data()
    {
        QTest::addColumn<QStringList>("states"); // of the selected jobs
        QTest::addColumn<bool>("chooser");
        QTest::addColumn<bool>("menu");

        QTest::newRow("complete jobs") << QStringList{"complete", "complete"} << true << true;
        QTest::newRow("no chooser registered") << QStringList{"complete"} << false << true;
        QTest::newRow("one still in progress") << QStringList{"complete", "in progress"} << true << false;
        QTest::newRow("one failed") << QStringList{"failed", "complete"} << true << false;
        QTest::newRow("nothing selected") << QStringList{} << true << false;
    }
    void contextMenu()
    {
        QFETCH(QStringList, states);
        QFETCH(bool, chooser);
        QFETCH(bool, menu);

        // Counts how often a chooser is asked for. The factory refers to this local, so the next
        // run has to register its own before a chooser is needed again.
        int made = 0;
        if (chooser) {
            Ingest::setProjectChooserFactory([&made](QWidget*) {
                ++made;
                // This chooser declines, so triggering the entry must end there without a box or a
                // metadata request.
                return std::make_unique<AnsweringChooser>(false, QList<AssetEntry>());
            });
        } else {
            Ingest::setProjectChooserFactory({});
        }
        Queue queue;
        QVERIFY(queue.start());
        QList<QUuid> ids;
        for (const QString& state : states)
            ids += makeJobs(queue.fixture, 1, QStringLiteral("demo"), state);
        // One more job that is not complete and stays unselected. It shows that the menu depends
        // on the selection and not on all rows, and it gives "nothing selected" a row to leave
        // alone.
        makeJobs(queue.fixture, 1, QStringLiteral("demo"));
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), ids.size() + 1);
        QTest::qWait(50);
        queue.selectRowsOf(ids);

        QMenu* opened = openQueueMenu(queue.widget);
        QCOMPARE(opened != nullptr, menu);
        if (!opened)
            return;
        QCOMPARE(opened->actions().size(), 1);
        QAction* create = opened->actions().first();
        QCOMPARE(create->text(), QStringLiteral("Create Sequence..."));
        QCOMPARE(create->isEnabled(), chooser);
        // Taken just before the trigger, so requests made earlier do not count.
        const int requests = m_templates->metadata.requestCount();
        create->trigger();
        // With a chooser registered it is asked exactly once; without one the trigger must not
        // reach the factory.
        QCOMPARE(made, chooser ? 1 : 0);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_templates->metadata.requestCount(), requests);
        opened->close();
    }

    // "Create Sequence..." appends the clips of the selected jobs' captures, in order, each from its
    // start to its end; the chooser's answer decides first.
    void createSequence_data()
    {
        // An empty "box" means that no message may appear. "appended" tells whether the sequence
        // grows.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("chosen"); // "sequence", "clip", "two sequences" or "nothing"
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("appended");

        // A valid sequence is offered here, so it is the refusal alone that stops the work.
        QTest::newRow("cancelled") << false << "sequence"
                                   << "" << false;
        QTest::newRow("nothing chosen") << true << "nothing"
                                        << "You must select one sequence." << false;
        QTest::newRow("two chosen") << true << "two sequences"
                                    << "You must select one sequence." << false;
        QTest::newRow("a clip chosen") << true << "clip"
                                       << "You must select a sequence." << false;
        QTest::newRow("a sequence") << true << "sequence"
                                    << "Complete!" << true;
    }
    void createSequence()
    {
        QFETCH(bool, accept);
        QFETCH(QString, chosen);
        QFETCH(QString, box);
        QFETCH(bool, appended);

        using namespace FileSourceFixtures;
        // Clip 500 is in the sequence from the start. Clips 501 to 503 get start times of their
        // own, from rate25(10, 1, 0, 0) to rate25(10, 3, 0, 0), so the in and out times checked
        // below cannot match the wrong clip.
        const Quarn::ClipPtr head = makeClip(onlineSpec(500, 10, rate25(9, 0, 0, 0)));
        QList<Quarn::ClipPtr> captured;
        for (int id : {501, 502, 503})
            captured.append(makeClip(onlineSpec(id, 20 + id - 500, rate25(10, id - 500, 0, 0))));
        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>{head}, Quarn::Sequence::CaptureSequence));
        QVERIFY(AssetEntry(sequence, 1).hasValidSequence());
        // Stays empty for "nothing". The entries carry the same sequence the test holds, which is
        // how the appended clips can be seen afterwards.
        QList<AssetEntry> answer;
        if (chosen == QLatin1String("sequence"))
            answer = {AssetEntry(sequence, 1)};
        else if (chosen == QLatin1String("two sequences"))
            answer = {AssetEntry(sequence, 1), AssetEntry(sequence, 1)};
        else if (chosen == QLatin1String("clip"))
            answer = {AssetEntry(head)};
        Ingest::setProjectChooserFactory(
            [accept, answer](QWidget*) { return std::make_unique<AnsweringChooser>(accept, answer); });

        // Captures 7 (two clips), 8 (one) and 9 (no clip records at all).
        auto& metadata = m_templates->metadata;
        // The lookup takes two stages: a capture gives clip ids, and each id gives the clip's
        // record.
        metadata.answer("GET", QStringLiteral("/captures/7/clips"), QVariantList{501, 502});
        metadata.answer("GET", QStringLiteral("/captures/8/clips"), QVariantList{503});
        metadata.answer("GET", QStringLiteral("/captures/9/clips"), QVariantList{});
        for (const Quarn::ClipPtr& clip : captured)
            metadata.answer("GET", QStringLiteral("/clips/%1").arg(clip->clipId()), clip->data().toJSON(0),
                            Testing::StandInMetadataService::Body::QVariant);
        Queue queue;
        QVERIFY(queue.start());
        const QList<QUuid> ids = makeJobs(queue.fixture, 3, QStringLiteral("demo"), QStringLiteral("complete"));
        // The three jobs get captures 7, 8 and 9 in turn, so the last one contributes no clip and
        // must not stop the others.
        for (int i = 0; i < ids.size(); ++i)
            queue.fixture.service().setJobValue(ids.at(i), QStringLiteral("capture_id"), 7 + i);
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), 3);
        QTest::qWait(50);
        queue.selectRowsOf(ids);

        QMenu* menu = openQueueMenu(queue.widget);
        QVERIFY(menu);
        QString title, text;
        // Has to be scheduled before the trigger, which does not return while the box is open.
        // When no box is expected both strings stay empty and are compared as such.
        if (!box.isEmpty())
            closeNextQueueBox(&title, &text);
        menu->actions().first()->trigger();
        QCOMPARE(text, box);
        if (!box.isEmpty())
            QCOMPARE(title, QStringLiteral("Quarn Rizive"));
        // The captures' clips in the order of the selected rows, each capture's in its own order.
        QList<Quarn::ClipPtr> expected{head};
        // The expected order is read from the rows as shown, so the test does not depend on how
        // the proxy sorts the jobs.
        if (appended) {
            auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(queue.table->model());
            for (int row = 0; row < proxy->rowCount(); ++row) {
                const int capture = proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(row, 0)))->captureId();
                if (capture == 7)
                    expected << captured.at(0) << captured.at(1);
                else if (capture == 8)
                    expected << captured.at(2);
            }
            // The first clip, two from capture 7 and one from capture 8; this also proves that the
            // rows carried the capture ids.
            QCOMPARE(expected.size(), 4);
        }
        // In the cases that append nothing this is 1: the sequence still holds just the clip it
        // began with.
        QCOMPARE(sequence->entryCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const Quarn::SequenceEntry entry = sequence->entryAt(i);
            QCOMPARE(entry.clip(), expected.at(i));
            // The first entry was there before, so only the appended ones must run from their
            // clip's start to its end.
            if (i > 0) {
                QCOMPARE(entry.inTime(), expected.at(i)->data().timecodeStart());
                QCOMPARE(entry.outTime(), expected.at(i)->data().timecodeEnd());
            }
        }
        // A busy cursor set during the work must be taken back on each way out, including the
        // refused ones.
        QVERIFY(!QApplication::overrideCursor());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file; without it the test class has no meta-object code and does not link.
RIZIVE_TEST(FileQueueTest)
#include "FileQueueTest.moc"
