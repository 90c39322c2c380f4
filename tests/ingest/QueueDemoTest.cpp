#include "testing/shell/QueueDemo.h"

#include "IngestTestSupport.h"
#include "assets/user/CurrentUser.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/queue/FileQueueJobModel.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInFileFetcher.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <memory>

// The demo road of the queue window (rizive-queue-window), offscreen: a demo clip dragged from the
// window's list onto the queue becomes a job of the demo user, Record runs it, its row reaches
// "Complete" and the copy in the demo media space's folder is the clip, byte for byte.
class QueueDemoTest : public QObject
{
    Q_OBJECT

private slots:
    void demoRoad()
    {
        Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
        Testing::TemporaryFolder folder;
        Testing::QueueDemo demo;
        QString error;
        QVERIFY2(demo.start(folder.path() + QStringLiteral("/media"), &error), qPrintable(error));
        demo.resize(1300, 460);
        demo.show();
        auto* table = demo.queue()->findChild<QTableView*>(QStringLiteral("jobTableView"));
        auto* record = demo.queue()->findChild<QPushButton*>(QStringLiteral("transfer"));
        QVERIFY(table && record);
        // The demo user's complete and failed jobs and another user's, mirrored.
        QTRY_COMPARE_WITH_TIMEOUT(table->model() ? table->model()->rowCount() : 0, 3, 30000);
        auto* proxy = qobject_cast<Ingest::FileQueueProxyModel*>(table->model());
        QVERIFY(proxy);
        const QList<QUuid> before = demo.ingestService()->jobIds();

        QListWidget* clips = demo.clipList();
        QVERIFY(clips->count() > 0);
        const QString clipPath = clips->item(0)->data(Qt::UserRole).toString();
        QVERIFY(QFileInfo(clipPath).isFile());
        // What the list hands a drag is what the queue takes.
        std::unique_ptr<QMimeData> mime(clips->model()->mimeData({clips->model()->index(0, 0)}));
        QVERIFY(mime);
        QVERIFY(proxy->canDropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        QVERIFY(proxy->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        QTRY_COMPARE_WITH_TIMEOUT(demo.ingestService()->jobIds().size(), 4, 60000);
        QUuid id;
        for (const QUuid& made : demo.ingestService()->jobIds())
            if (!before.contains(made))
                id = made;
        QCOMPARE(demo.ingestService()->job(id).value(QStringLiteral("user")).toString(), QStringLiteral("demo"));
        QTRY_COMPARE_WITH_TIMEOUT(proxy->rowCount(), 4, 60000);
        int row = -1;
        for (int r = 0; r < proxy->rowCount(); ++r)
            if (proxy->jobModel()->jobAt(proxy->mapToSource(proxy->index(r, 0)))->id() == id)
                row = r;
        QVERIFY(row >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(proxy->index(row, 0).data().toString(), QStringLiteral("Awaiting transfer"), 60000);

        QTRY_VERIFY(record->isEnabled());
        QTest::mouseClick(record, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(proxy->index(row, 0).data().toString(), QStringLiteral("Complete"), 60000);
        QCOMPARE(demo.ingestService()->job(id).value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
        // Another user's configuring job was not started.
        for (const QUuid& other : before) {
            const QVariantMap job = demo.ingestService()->job(other);
            if (job.value(QStringLiteral("user")).toString() != QLatin1String("demo"))
                QCOMPARE(job.value(QStringLiteral("state")).toString(), QStringLiteral("configuring"));
        }

        const QStringList copies = demo.fetcher()->copies();
        QCOMPARE(copies.size(), 1);
        const QString copy = copies.first();
        QVERIFY2(copy.startsWith(demo.mediaFolder() + QLatin1Char('/')), qPrintable(copy));
        QCOMPARE(QFileInfo(copy).fileName(), QFileInfo(clipPath).fileName());
        QCOMPARE(IngestTesting::sha256File(copy), IngestTesting::sha256File(clipPath));
        QCOMPARE(IngestTesting::probeStreams(copy), IngestTesting::probeStreams(clipPath).replace(clipPath, copy));
    }
};

RIZIVE_TEST(QueueDemoTest)
#include "QueueDemoTest.moc"
