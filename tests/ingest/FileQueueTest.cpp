#include "ingest/queue/FileQueue.h"

#include "IngestTestSupport.h"
#include "assets/user/CurrentUser.h"
#include "ingest/queue/FileJobCreator.h"
#include "ingest/queue/FileQueueJobModel.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMimeData>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

using IngestTesting::IngestFixture;

namespace FileQueueTesting {

// A configuration of channel 1 bound to the stand-in's proxy and active, as a file channel is once
// its mode is shown; it answers the queue's job-making questions with what the test sets.
class QueueConfiguration : public IngestTesting::TestConfiguration, public Ingest::FileJobCreator
{
public:
    explicit QueueConfiguration(Ingest::Server* server)
        : TestConfiguration(1, {})
    {
        part()->setServer(server);
        part()->active = true;
    }

    bool canCreateJobFromFile(const Quarn::AssetPtr&) override { return acceptsCodec; }
    bool createJobFromFile(const Quarn::ClipPtr&, QString*) override { return false; }
    bool createJobFromSequence(const Quarn::SequencePtr&, QString*) override { return false; }

    bool acceptsCodec = true;
};

QList<QUuid> makeJobs(IngestFixture& fixture, int count, const QString& user, const QString& state = QString())
{
    QList<QUuid> ids;
    for (int i = 0; i < count; ++i) {
        const QUuid id = fixture.createJob(1, 1, 1, QStringLiteral("%1 %2").arg(user).arg(i));
        fixture.service().setJobValue(id, QStringLiteral("job_type"), QStringLiteral("file ingest"));
        fixture.service().setJobValue(id, QStringLiteral("user"), user);
        if (!state.isEmpty())
            fixture.service().setJobState(id, state);
        ids.append(id);
    }
    return ids;
}

QString storedState(IngestFixture& fixture, const QUuid& id)
{
    return fixture.service().job(id).value(QStringLiteral("state")).toString();
}

} // namespace FileQueueTesting

using namespace FileQueueTesting;

// The file-ingest queue against the stand-in ingest server, offscreen.
class FileQueueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

    struct Queue
    {
        IngestFixture fixture;
        std::unique_ptr<QueueConfiguration> configuration;
        Ingest::FileQueue widget;
        QTableView* table = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* transfer = nullptr;
        QPushButton* cancel = nullptr;
        QProgressBar* progress = nullptr;
        QLabel* message = nullptr;

        bool start()
        {
            if (!fixture.start())
                return false;
            configuration = std::make_unique<QueueConfiguration>(fixture.proxy.get());
            table = widget.findChild<QTableView*>(QStringLiteral("jobTableView"));
            remove = widget.findChild<QPushButton*>(QStringLiteral("remove"));
            transfer = widget.findChild<QPushButton*>(QStringLiteral("transfer"));
            cancel = widget.findChild<QPushButton*>(QStringLiteral("cancel"));
            progress = widget.findChild<QProgressBar*>(QStringLiteral("progressBar"));
            message = widget.findChild<QLabel*>(QStringLiteral("message"));
            widget.resize(900, 400);
            widget.show();
            return table && remove && transfer && cancel && progress && message;
        }
        int rows() const { return table->model() ? table->model()->rowCount() : 0; }
        void selectRowsOf(const QList<QUuid>& ids)
        {
            auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(table->model());
            table->clearSelection();
            for (int row = 0; row < proxy->rowCount(); ++row) {
                const Ingest::JobPtr job = proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(row, 0)));
                if (job && ids.contains(job->id()))
                    table->selectionModel()->select(proxy->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    };

private slots:
    void initTestCase()
    {
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        Assets::CurrentUser::setUsername(QStringLiteral("demo"));
    }
    void cleanupTestCase() { m_templates.reset(); }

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
        QVERIFY(!queue.transfer->isEnabled());

        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), 5);
        QTRY_VERIFY(queue.transfer->isEnabled());
        // The last row ends up current once the mirror is complete.
        QTRY_COMPARE(queue.table->selectionModel()->selectedRows().size(), 1);

        QTest::mouseClick(queue.transfer, Qt::LeftButton);
        // The stand-in runs a started job at once.
        for (const QUuid& id : own)
            QTRY_COMPARE(storedState(queue.fixture, id), QStringLiteral("in progress"));
        for (const QUuid& id : others)
            QCOMPARE(storedState(queue.fixture, id), QStringLiteral("configuring"));
        auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(queue.table->model());
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const Ingest::JobPtr job = proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(row, 0)));
            const QString status = proxy->index(row, 0).data().toString();
            if (others.contains(job->id()))
                QCOMPARE(status, QStringLiteral("Awaiting transfer"));
            else
                QTRY_VERIFY(proxy->index(row, 0).data().toString() != QStringLiteral("Awaiting transfer"));
        }
        QTRY_VERIFY(queue.progress->isHidden());

        // A null configuration empties the table; the jobs stay on the server.
        queue.widget.setConfiguration(nullptr);
        QCOMPARE(queue.rows(), 0);
        QCOMPARE(queue.fixture.service().jobIds().size(), 6);
    }

    // What Remove does by selection: the button's text and state, deletion on the server, Stop for a
    // job in progress, and nothing for another user's job.
    void removeOrStop_data()
    {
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
        for (int i = 0; i < states.size(); ++i)
            ids += makeJobs(queue.fixture, 1, users.at(i), states.at(i) == "configuring" ? QString() : states.at(i));
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), ids.size());
        QTest::qWait(50);
        queue.selectRowsOf(ids);
        QCOMPARE(queue.remove->isEnabled(), enabled);
        QCOMPARE(queue.remove->text(), text);
        if (enabled)
            QTest::mouseClick(queue.remove, Qt::LeftButton);
        for (int i = 0; i < ids.size(); ++i)
            QTRY_COMPARE(storedState(queue.fixture, ids.at(i)), after.at(i));
        QTRY_COMPARE(queue.rows(), int(after.count(QString()) == after.size() ? 0 : ids.size()));
    }

    // Cancel empties the queued work; the step in flight completes, the rest stays on the server.
    void cancelMidBatch()
    {
        Queue queue;
        QVERIFY(queue.start());
        const QList<QUuid> ids = makeJobs(queue.fixture, 30, QStringLiteral("demo"));
        queue.widget.setConfiguration(queue.configuration.get());
        QTRY_COMPARE(queue.rows(), 30);
        QTest::qWait(50);
        queue.selectRowsOf(ids);
        QTest::mouseClick(queue.remove, Qt::LeftButton);
        QVERIFY(queue.progress->isVisible());
        QCOMPARE(queue.progress->format(), QStringLiteral("Removing %v of %m"));
        QVERIFY(queue.cancel->isVisible());
        QTRY_VERIFY(queue.fixture.service().jobIds().size() < 30);
        QTest::mouseClick(queue.cancel, Qt::LeftButton);
        const int left = queue.fixture.service().jobIds().size();
        QVERIFY(left > 0);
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
        out << QList<QStringList>{{}};
        QMimeData mime;
        mime.setData(QStringLiteral("application/sequence.local.path.lists"), bytes);
        QVERIFY(proxy->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()));
        QTRY_VERIFY(queue.message->isVisible());
        QVERIFY(
            queue.message->text().endsWith(QStringLiteral("cannot be ingested to the currently-selected codec because "
                                                          "its frame rate or dimensions are incompatible.")));
        QCOMPARE(queue.message->textFormat(), Qt::PlainText);
        QCOMPARE(queue.rows(), 0);
        QTRY_VERIFY(queue.progress->isHidden());
    }
};

RIZIVE_TEST(FileQueueTest)
#include "FileQueueTest.moc"
