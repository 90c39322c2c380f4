#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QTest>

namespace StalledServicesSessionTesting {

// The files server holds its answers about proxy files longer than the player waits for each of them.
constexpr int proxyHoldMs = 25000;
// The ingest service stalls on the first job created for longer than the program waits for its answer.
constexpr int createHoldMs = 75000;

} // namespace StalledServicesSessionTesting

using namespace StalledServicesSessionTesting;

// The window keeps answering while a service does not, on the real program against the stand-in cluster:
// a clip opened while the files server holds its answers says what it waits for and then plays from its
// local file, saying why, a clip of sound alone too, and the late answer for a clip left is dropped; a card's
// clip dropped on the queue while the ingest service stalls past the program's time-out becomes one job and
// one row, never a failure that the user would queue again.
class StalledServicesSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The rows of the queue's table; 0 while it does not show.
    int queueRows() const
    {
        const Testing::AccessibleObject table = m_program->queueTable();
        return table.isNull() ? 0 : tree().rowCount(table);
    }

    // The longest the window took to answer a question of the screen reader about the object, asked every
    // few hundred milliseconds for the time: a window that waits on a server answers none meanwhile.
    qint64 slowestAnswerMs(const Testing::AccessibleObject& object, int forMs) const
    {
        qint64 slowest = 0;
        QElapsedTimer during;
        during.start();
        while (during.elapsed() < forMs) {
            QElapsedTimer asked;
            asked.start();
            tree().name(object);
            slowest = qMax(slowest, asked.elapsed());
            QTest::qWait(300);
        }
        return slowest;
    }

    // The player's notice about the clip, as it shows within the time; null when none.
    Testing::AccessibleObject playerNotice(const QString& text, int timeoutMs) const
    {
        return m_program->waitForObject(QStringLiteral("label"), AppTest::startingWith(text), timeoutMs);
    }

    // The window answers: the pages chosen come up, each as a keyboard user chooses it.
    bool windowAnswers(const QStringList& pages) const
    {
        for (const QString& page : pages) {
            if (!m_program->choosePage(page))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        qputenv("RIZIVE_STANDIN_PROXY_HOLD_MS", QByteArray::number(proxyHoldMs));
        qputenv("RIZIVE_STANDIN_INGEST_CREATE_HOLD_MS", QByteArray::number(createHoldMs));
        const bool started = startSession();
        qunsetenv("RIZIVE_STANDIN_PROXY_HOLD_MS");
        qunsetenv("RIZIVE_STANDIN_INGEST_CREATE_HOLD_MS");
        QVERIFY(started);
        m_session->setProgramArguments(m_session->demoCardArguments());
        QVERIFY(startBus());
        QVERIFY(m_program->startProgram(QStringLiteral("browser.shell.window.debug=true;ingest.queue.debug=true")));
    }

    // A clip opened while the files server does not answer: the player says it waits for the files server
    // while the window goes on answering, then plays the clip's local file and says that the files server
    // did not answer (not that the proxy cannot be read).
    void clipOpensWhileTheFilesServerStalls()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        const Testing::AccessibleObject waiting = m_program->waitForObject(
            QStringLiteral("label"),
            AppTest::startingWith(QStringLiteral("Waiting for the files server to send the proxy file "
                                                 "of demo-clip-01")),
            5000);
        m_program->screenshot(QStringLiteral("proxy-waiting"));
        QVERIFY2(!waiting.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(windowAnswers({QStringLiteral("Projects"), QStringLiteral("Media Spaces")}));
        // Still within the stall: the notice waits on.
        QVERIFY(!m_program
                     ->waitForObject(QStringLiteral("label"),
                                     AppTest::startingWith(QStringLiteral("Waiting for the files server")), 0)
                     .isNull());

        const Testing::AccessibleObject told = m_program->waitForObject(
            QStringLiteral("label"),
            AppTest::startingWith(
                QStringLiteral("The files server did not answer, so demo-clip-01 plays from its file on this "
                               "machine.")),
            60000);
        m_program->screenshot(QStringLiteral("proxy-unanswered"));
        QVERIFY2(!told.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(!m_program->waitForTimeStrip().isNull());
        QVERIFY(m_program->waitForWindow(QStringLiteral("File Playback"), 0).isNull());
    }

    // The sound clip left for a clip with pictures while its proxy is still awaited: its late answer is
    // dropped, and the player speaks of the clip chosen last only.
    void leftSoundClipsAnswerIsDropped()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Media Spaces")));
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-audio-04")));
        QVERIFY2(
            !playerNotice(QStringLiteral("Waiting for the files server to send the proxy file of demo-audio-04"), 5000)
                 .isNull(),
            qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-03")));
        const Testing::AccessibleObject told = playerNotice(
            QStringLiteral("The files server did not answer, so demo-clip-03 plays from its file on this machine."),
            120000);
        QVERIFY2(!told.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        // Past the sound clip's answer too: the proxy cache asks the files server one file at a time.
        QTest::qWait(3000);
        m_program->screenshot(QStringLiteral("left-sound-dropped"));
        const QString said = m_program->labelTexts(m_program->program());
        QVERIFY2(playerNotice(QStringLiteral("Waiting for the files server"), 0).isNull(), qPrintable(said));
        QVERIFY2(playerNotice(QStringLiteral("The files server did not answer, so demo-audio-04"), 0).isNull(),
                 qPrintable(said));
        QVERIFY2(!playerNotice(QStringLiteral("The files server did not answer, so demo-clip-03"), 0).isNull(),
                 qPrintable(said));
    }

    // A clip of sound alone opened while the files server does not answer: the player says it waits for the
    // files server while the window goes on answering within a second, then plays the clip's local file and
    // says that the files server did not answer.
    void soundClipOpensWhileTheFilesServerStalls()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Media Spaces")));
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-audio-04")));
        const Testing::AccessibleObject waiting = playerNotice(
            QStringLiteral("Waiting for the files server to send the proxy file of demo-audio-04"), 5000);
        m_program->screenshot(QStringLiteral("sound-waiting"));
        QVERIFY2(!waiting.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        const qint64 slowestMs = slowestAnswerMs(waiting, 5000);
        QVERIFY2(slowestMs < 1000, qPrintable(QString::number(slowestMs)));
        QVERIFY(windowAnswers({QStringLiteral("Projects"), QStringLiteral("Media Spaces")}));
        QVERIFY(!playerNotice(QStringLiteral("Waiting for the files server"), 0).isNull());

        const Testing::AccessibleObject told = playerNotice(
            QStringLiteral("The files server did not answer, so demo-audio-04 plays from its file on this machine."),
            120000);
        m_program->screenshot(QStringLiteral("sound-unanswered"));
        QVERIFY2(!told.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(!m_program->waitForTimeStrip().isNull());
        QVERIFY(m_program->waitForWindow(QStringLiteral("File Playback"), 0).isNull());
    }

    // A card's clip dropped on the queue while the ingest service stalls: the window answers, the queue
    // says it waits for the service, and once the service made the job after the program gave up waiting,
    // the stand-in holds one job and the queue shows one row, with no failure told.
    void cardClipQueuesOnceWhileTheIngestServiceStalls()
    {
        const QRect clip = m_program->showCardClip(QStringLiteral("GoPro HERO4 Silver - ")
                                                       + m_session->filePath(QStringLiteral("cluster/cards/demo")),
                                                   QStringLiteral("GOPR0001"));
        QVERIFY(!clip.isEmpty());
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        const QStringList before = m_session->storedIngestJobIds();
        QCOMPARE(queueRows(), 0);
        QVERIFY(m_program->dragOntoQueue(clip));

        // During the stall the window answers.
        QTest::qWait(3000);
        QVERIFY(windowAnswers({QStringLiteral("Devices"), QStringLiteral("Queue")}));
        const Testing::AccessibleObject waiting = m_program->waitForObject(
            QStringLiteral("label"),
            AppTest::startingWith(QStringLiteral("Waiting for the ingest service to confirm the job for GOPR0001")),
            90000);
        m_program->screenshot(QStringLiteral("queue-waiting"));
        QVERIFY2(!waiting.isNull(), qPrintable(m_program->labelTexts(m_program->program())));

        // The service made the job after the program stopped waiting: it shows in the queue as the dropped
        // clip's job, and the notice goes.
        QVERIFY2(AppTest::waitFor([&] { return queueRows() > 0; }, 60000),
                 qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(AppTest::waitFor(
            [&] {
                return m_program
                    ->waitForObject(QStringLiteral("label"),
                                    AppTest::startingWith(QStringLiteral("Waiting for the ingest")), 0)
                    .isNull();
            },
            20000));
        m_program->screenshot(QStringLiteral("queue-job-shown"));
        QCOMPARE(m_session->storedIngestJobIds().size(), before.size() + 1);
        QCOMPARE(queueRows(), 1);
        QVERIFY(m_program
                    ->waitForObject(QStringLiteral("label"),
                                    AppTest::startingWith(QStringLiteral("Failed to create ingest job")), 0)
                    .isNull());
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(StalledServicesSessionTest)
RIZIVE_TEST_OWN_NETWORK(StalledServicesSessionTest)
#include "StalledServicesSessionTest.moc"
