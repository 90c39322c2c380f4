#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <csignal>
#include <sys/types.h>

namespace MessagesAwaySessionTesting {

// How long the broker stays away: the reconnect's pauses grow to their longest in it.
constexpr int awayMs = 60000;
// The warnings those tries may write: the lost connection, said once for each connection, and little more.
constexpr int awayWarningsAllowed = 4;

// The program's connection to the system messages' exchange with its queue, as its log says it opened.
const QRegularExpression queueOpened(
    QStringLiteral("connected to \"?amqp://[^ ]*\"? exchange \"?quarn_system_messages\"? queue \"?amq\\.gen-"));

} // namespace MessagesAwaySessionTesting

using namespace MessagesAwaySessionTesting;

// The real program's system messages while the session's broker is away: the window says so without
// taking the keyboard, the log has a few lines for the whole time rather than one a try, and once the
// broker is back the program reconnects by itself with one connection and one queue.
class MessagesAwaySessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    QString peers() const { return m_session->filePath(QStringLiteral("cluster/peers")); }

    bool broker(const QString& step) const
    {
        QString output;
        const int status = AppTest::runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/peers/rabbitmq-node"),
                                            {step, peers()}, m_session->environment(), &output);
        if (status != 0)
            qWarning().noquote() << "rabbitmq-node" << step << "failed:" << output;
        return status == 0;
    }

    // Kills the broker as a crash does (its process group, by the pid its file names), then lets the script
    // clear what it leaves (its port mapper); false when the file names none.
    bool killBroker() const
    {
        QFile file(peers() + QStringLiteral("/rabbitmq/server.pid"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 pid = QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toLongLong();
        return pid > 1 && ::kill(pid_t(-pid), SIGKILL) == 0 && broker(QStringLiteral("stop"));
    }

    static int matching(const QStringList& lines, const QRegularExpression& pattern)
    {
        return int(lines.filter(pattern).size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
        QVERIFY(AppTest::waitFor([&] { return matching(m_session->logLines(), queueOpened) == 1; }, 60000));
    }

    void brokerAwayIsSaidAndLeftQuietly()
    {
        const int before = m_session->logLines().size();
        QVERIFY(killBroker());

        QTest::qWait(awayMs);
        const QStringList awayLines = m_session->logLines().mid(before);
        const QStringList warnings = AppTest::ProgramSession::warningLines(awayLines);
        QVERIFY2(warnings.size() <= awayWarningsAllowed, qPrintable(warnings.join(QLatin1Char('\n'))));

        const Testing::AccessibleObject notice = m_program->waitForWindow(QStringLiteral("System messages away"), 5000);
        m_program->screenshot(QStringLiteral("messages-away"));
        QVERIFY2(!notice.isNull(), "the window does not say that the system messages are away");
        const QString said = m_program->labelTexts(notice);
        QVERIFY2(said.contains(QLatin1String("The system message server is not answering.")), qPrintable(said));
        // The notice leaves the keyboard where it was: the main window keeps it.
        QVERIFY(!m_program->states(notice).contains(QLatin1String("active")));

        const int resumedAt = m_session->logLines().size();
        QVERIFY(broker(QStringLiteral("resume")));
        // Back within the longest pause, by itself.
        QVERIFY2(
            AppTest::waitFor([&] { return matching(m_session->logLines().mid(resumedAt), queueOpened) >= 1; }, 60000),
            qPrintable(m_session->logLines().mid(before).join(QLatin1Char('\n'))));
        QVERIFY(m_program->waitForWindowGone(QString(), QStringLiteral("System messages away"), 20000));
        // Past a few more connection checks: still the one connection with its one queue.
        QTest::qWait(15000);
        const QStringList backLines = m_session->logLines().mid(resumedAt);
        QVERIFY2(matching(backLines, queueOpened) == 1, qPrintable(backLines.join(QLatin1Char('\n'))));
        QVERIFY(m_session->isProgramRunning());
    }
};

RIZIVE_TEST(MessagesAwaySessionTest)
RIZIVE_TEST_OWN_NETWORK(MessagesAwaySessionTest)
#include "MessagesAwaySessionTest.moc"
