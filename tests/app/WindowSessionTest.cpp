#include "ProgramSession.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <memory>

namespace WindowSessionTesting {

// The AMQP port the program looks at first.
constexpr quint16 defaultAmqpPort = 5672;

// The port of the broker whose system-message exchange the log says the program reached; 0 when none.
int reachedBrokerPort(const QString& log)
{
    static const QRegularExpression connected(QStringLiteral(
        "connected to \"?amqp://[^ ]*@127\\.0\\.0\\.1:(\\d+)/\"? exchange \"?quarn_system_messages\"? queue"));
    const QRegularExpressionMatch match = connected.match(log);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// How long start-up waited for service discovery, as its log says; -1 when it says nothing.
int discoveryWaitMs(const QString& log)
{
    static const QRegularExpression waited(QStringLiteral("StartUp: waited (\\d+) ms for service discovery"));
    const QRegularExpressionMatch match = waited.match(log);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace WindowSessionTesting

using namespace WindowSessionTesting;

// The program's window and start as a user meets them, on the real program against the local stand-in
// cluster as scripts/run starts it. The default AMQP port is taken by something that is not the cluster's
// broker (another broker, another test), as on a machine that already runs one: the demo still reaches
// its own.
class WindowSessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppTest::ProgramSession> m_session;
    // Holds the default AMQP port from before the cluster starts.
    QTcpServer m_otherBroker;

    QString log() const { return m_session->logLines().join(QLatin1Char('\n')); }

private slots:
    void initTestCase()
    {
        // Taken here unless something already holds it: either way the cluster's broker listens elsewhere.
        m_otherBroker.listen(QHostAddress::LocalHost, defaultAmqpPort);
        m_session = std::make_unique<AppTest::ProgramSession>();
        QVERIFY(m_session->start());
    }

    void cleanupTestCase() { m_session.reset(); }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_session)
            m_session->keepFolder();
    }

    // A cluster that answers at once is not waited for as long as one that is slow to: the login comes
    // as soon as discovery has had its look. The broker the cluster names on another port is the one
    // the program's system messages reach, without a word of a missing one.
    void startFindsTheClusterAndItsBroker()
    {
        QVERIFY(m_session->startAndLogIn());
        QVERIFY2(AppTest::waitFor([&] { return reachedBrokerPort(log()) != 0; }, 30000), qPrintable(log()));
        const QString text = log();
        QVERIFY2(reachedBrokerPort(text) != defaultAmqpPort, qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("no provider of AMQP service")), qPrintable(text));
        const int waited = discoveryWaitMs(text);
        QVERIFY2(waited >= 0 && waited < 4000, qPrintable(text));
        QVERIFY(m_session->stopProgram());
    }
};

RIZIVE_TEST(WindowSessionTest)
RIZIVE_TEST_OWN_NETWORK(WindowSessionTest)
#include "WindowSessionTest.moc"
