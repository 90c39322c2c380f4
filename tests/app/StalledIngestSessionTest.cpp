#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QTest>

namespace StalledIngestSessionTesting {

constexpr int recordWaitMs = 30000;
// Long enough for any request held by the stall to have been answered by the window's thread, were it there.
constexpr int stallMs = 4000;

} // namespace StalledIngestSessionTesting

using namespace StalledIngestSessionTesting;

// The window keeps answering while the ingest server's job service stalls, on the real program against the
// stand-in cluster: REC pressed (twice) during the stall records once when the server is back; a queued
// job removed during the stall goes once it answers; "Add to Queue" pressed (twice) makes one job. Each time the window
// says that the ingest server is not answering, without taking the keyboard, and the notice goes once it answers.
class StalledIngestSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // While this file is in the cluster's folder, the stand-in ingest server's job service answers nothing.
    QString holdFile() const { return m_session->filePath(QStringLiteral("cluster/hold-ingest")); }
    bool hold() const
    {
        QFile file(holdFile());
        return file.open(QIODevice::WriteOnly);
    }
    bool release() const { return QFile::remove(holdFile()); }
    // Releases the service when a case ends, also one that failed while it was held.
    struct Released
    {
        const StalledIngestSessionTest* test;
        ~Released() { QFile::remove(test->holdFile()); }
    };

    // The page tabs of these names, found while the window answers.
    QList<Testing::AccessibleObject> pageTabs(const QStringList& names) const
    {
        QList<Testing::AccessibleObject> found;
        for (const QString& name : names) {
            const QList<Testing::AccessibleObject> tabs
                = tree().findAll(m_program->program(), QStringLiteral("page tab"), name);
            if (!tabs.isEmpty())
                found.append(tabs.constFirst());
        }
        return found;
    }

    // Each tab is chosen as a user chooses it and shows chosen (the tab bar's focused one) within a second.
    bool windowAnswers(const QList<Testing::AccessibleObject>& tabs) const
    {
        for (const Testing::AccessibleObject& tab : tabs) {
            QElapsedTimer answered;
            answered.start();
            if (!tree().doAction(tab, QStringLiteral("Press"))
                || !m_program->waitForState(tab, QStringLiteral("focused"), true, 1000) || answered.elapsed() > 1000)
                return false;
        }
        return true;
    }

    Testing::AccessibleObject notAnswering(int timeoutMs) const
    {
        return m_program->waitForObject(QStringLiteral("label"),
                                        AppTest::startingWith(QStringLiteral("The ingest server is not answering")),
                                        timeoutMs);
    }

    bool noticeGone() const
    {
        return AppTest::waitFor([&] { return notAnswering(0).isNull(); }, 20000);
    }

    int queueRows() const
    {
        const Testing::AccessibleObject table = m_program->queueTable();
        return table.isNull() ? 0 : tree().rowCount(table);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        m_session->setProgramArguments(m_session->demoCardArguments());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus(
            QStringLiteral("ingest.job.debug=true;ingest.config.debug=true;browser.shell.window.debug=true")));
    }

    // REC pressed while the ingest server stalls, and pressed again: the window answers and says the server
    // is not answering; once it answers, the channel records, from one job.
    void recordsOnceWhileTheIngestServerStalls()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Stall")));
        QVERIFY(m_program->replaceField(QStringLiteral("Location:"), QStringLiteral("Pier 4")));
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(!record.isNull());
        const QList<Testing::AccessibleObject> tabs
            = pageTabs({QStringLiteral("Schedule"), QStringLiteral("Metadata")});
        QCOMPARE(tabs.size(), 2);
        const QStringList before = m_session->storedIngestJobIds();

        const Released released{this};
        QVERIFY(hold());
        QVERIFY(m_program->click(record));
        QTest::qWait(stallMs);
        QVERIFY(windowAnswers(tabs));
        // A second press while the first waits makes no second job.
        QVERIFY(m_program->click(record));
        const Testing::AccessibleObject waiting = notAnswering(10000);
        m_program->screenshot(QStringLiteral("record-waiting"));
        QVERIFY2(!waiting.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(windowAnswers(tabs));
        QVERIFY(!m_program->isRecording());

        QVERIFY(release());
        QVERIFY2(AppTest::waitFor([&] { return m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));
        QVERIFY(noticeGone());
        m_program->screenshot(QStringLiteral("record-after-stall"));
        QCOMPARE(m_session->storedIngestJobIds().size(), before.size() + 1);
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));
        QCOMPARE(m_session->storedIngestJobIds().size(), before.size() + 1);
    }

    // A queued card clip's job removed while the ingest server stalls: the window answers and says the
    // server is not answering, the row stays until the server answers, then the row and the job go.
    void queuedJobIsRemovedWhileTheIngestServerStalls()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        const QString card = m_session->filePath(QStringLiteral("cluster/cards/demo"));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("GoPro HERO4 Silver - ") + card), 2));
        QVERIFY(!m_program->waitForRow(QStringLiteral("GOPR0001")).isEmpty());
        // The card's pictures come in after its rows, and the rows settle where they show.
        QTest::qWait(3000);
        const QRect clip = m_program->waitForRow(QStringLiteral("GOPR0001"));
        QVERIFY(!clip.isEmpty());
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        const QStringList before = m_session->storedIngestJobIds();
        const int rowsBefore = queueRows();
        QVERIFY(m_program->dragOntoQueue(clip));
        QVERIFY(AppTest::waitFor([&] { return queueRows() == rowsBefore + 1; }, 30000));
        QCOMPARE(m_session->storedIngestJobIds().size(), before.size() + 1);

        const Testing::AccessibleObject table = m_program->queueTable();
        QVERIFY(!table.isNull());
        QVERIFY(m_program->clickCell(table, tree().rowCount(table) - 1, 0));
        const Testing::AccessibleObject remove
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Remove"));
        QVERIFY(!remove.isNull());
        QVERIFY(m_program->waitForState(remove, QStringLiteral("enabled")));
        const QList<Testing::AccessibleObject> tabs = pageTabs({QStringLiteral("Devices"), QStringLiteral("Queue")});
        QCOMPARE(tabs.size(), 2);

        const Released released{this};
        QVERIFY(hold());
        QVERIFY(m_program->click(tree().extents(remove)));
        QTest::qWait(stallMs);
        QVERIFY(windowAnswers(tabs));
        const Testing::AccessibleObject waiting = notAnswering(10000);
        m_program->screenshot(QStringLiteral("remove-waiting"));
        QVERIFY2(!waiting.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(windowAnswers(tabs));
        QCOMPARE(queueRows(), rowsBefore + 1);

        QVERIFY(release());
        QVERIFY(AppTest::waitFor([&] { return queueRows() == rowsBefore; }, 30000));
        QVERIFY(noticeGone());
        m_program->screenshot(QStringLiteral("remove-after-stall"));
        QCOMPARE(m_session->storedIngestJobIds().size(), before.size());
    }

    // A card clip opened for ingest and queued with "Add to Queue" while the ingest server stalls, the
    // button pressed again: the window answers and says the server is not answering; once it answers, the
    // stand-in holds one job more.
    void addToQueueMakesOneJobWhileTheIngestServerStalls()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        const QString card = m_session->filePath(QStringLiteral("cluster/cards/demo"));
        if (m_program->waitForRow(QStringLiteral("GOPR0002"), 3000).isEmpty())
            QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("GoPro HERO4 Silver - ") + card), 2));
        QVERIFY(!m_program->waitForRow(QStringLiteral("GOPR0002")).isEmpty());
        QTest::qWait(3000);
        const int from = m_session->logLines().size();
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("GOPR0002")), 2));
        const QString opened = QStringLiteral("Dozorod::setDeviceFile \"%1/DCIM/100GOPRO/GOPR0002.MP4\"").arg(card);
        QVERIFY(AppTest::waitFor(
            [&] { return m_session->logLines().mid(from).join(QLatin1Char('\n')).contains(opened); }, 20000));
        // The clip's fields, under the player, hold the button.
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        const Testing::AccessibleObject queue
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Add to Queue"));
        QVERIFY2(!queue.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(m_program->waitForState(queue, QStringLiteral("enabled")));
        const QList<Testing::AccessibleObject> tabs = pageTabs({QStringLiteral("Devices"), QStringLiteral("Queue")});
        QCOMPARE(tabs.size(), 2);
        const QStringList before = m_session->storedIngestJobIds();

        const Released released{this};
        QVERIFY(hold());
        QVERIFY(m_program->click(tree().extents(queue)));
        QTest::qWait(stallMs);
        QVERIFY(windowAnswers(tabs));
        const Testing::AccessibleObject waiting = notAnswering(10000);
        m_program->screenshot(QStringLiteral("add-to-queue-waiting"));
        QVERIFY2(!waiting.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        // Pressed again while the first waits: no second job.
        m_program->click(tree().extents(queue));
        QVERIFY(windowAnswers(tabs));

        QVERIFY(release());
        QVERIFY(AppTest::waitFor([&] { return m_session->storedIngestJobIds().size() > before.size(); }, 30000));
        QVERIFY(noticeGone());
        QTest::qWait(3000);
        m_program->screenshot(QStringLiteral("add-to-queue-after-stall"));
        QCOMPARE(m_session->storedIngestJobIds().size(), before.size() + 1);
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(StalledIngestSessionTest)
RIZIVE_TEST_OWN_NETWORK(StalledIngestSessionTest)
#include "StalledIngestSessionTest.moc"
