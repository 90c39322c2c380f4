#include "ProgramSession.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QTest>

#include <memory>

namespace IdleSessionTesting {

// How long the session stays idle after the login: every poll, retry and keep-alive of the program
// comes round several times in it.
constexpr int idleMs = 60000;

} // namespace IdleSessionTesting

// The real program against the local stand-in cluster, as scripts/run starts it: an X server of its
// own (Xvfb), the demo user logged in through the login dialog with keystrokes (xdotool), then a
// minute of an idle session. Its log then holds no warning from its start on, and its system-message
// connections reached the cluster's broker.
class IdleSessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramSessionTesting::ProgramSession> m_session;
    bool m_failed = false;

    // Starts the program on the cluster's settings folder, logs the demo user in and lets the session idle;
    // the warnings of its log, and the whole log in `text`. The program runs on until stopProgram.
    QStringList idleSession(QString* text)
    {
        if (!m_session->startAndLogIn())
            return {};
        QTest::qWait(IdleSessionTesting::idleMs);
        if (m_session->program().state() != QProcess::Running) {
            QTest::qFail("the program ended during the idle session", __FILE__, __LINE__);
            return {};
        }
        const QStringList lines = m_session->logLines();
        QStringList warnings;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("(W)")) || line.startsWith(QLatin1String("(C)")))
                warnings.append(line);
        }
        *text = lines.join(QLatin1Char('\n'));
        return warnings;
    }

    // The system messages reached the cluster's broker: both connections are open.
    static bool reachedBroker(const QString& text)
    {
        return text.contains(QRegularExpression(QStringLiteral("connected to \"?amqp://[^ ]*@127\\.0\\.0\\.1:\\d+/\"? "
                                                               "exchange \"?quarn_system_messages\"? queue")));
    }

    // A minute of the logged-in program: no warning in its log, both system-message connections made,
    // and the program stopped afterwards.
    void expectQuietSession()
    {
        QString text;
        const QStringList warnings = idleSession(&text);
        const bool stopped = m_session->stopProgram();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(reachedBroker(text), qPrintable(text));
        QVERIFY(stopped);
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<ProgramSessionTesting::ProgramSession>();
        // A missing tool skips the class outside CI and fails it under CI; so does a cluster that fails.
        m_session->start();
    }

    void cleanupTestCase()
    {
        if (m_failed && m_session)
            m_session->keep();
        m_session.reset();
    }

    void cleanup() { m_failed = m_failed || QTest::currentTestFailed(); }

    void idleAfterLoginWritesNoWarning()
    {
        // The user of the last run is remembered; the password is typed.
        {
            QSettings settings(m_session->settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("username"), QStringLiteral("demo"));
        }
        // A desktop session's keyring, on a bus of this test's own, takes the remembered login.
        if (!Testing::KeyringDaemon::shared())
            return;
        expectQuietSession();
    }

    // scripts/run keeps the settings folder: the next start reads what the first login stored (the
    // connection choice among it) and must be as quiet as the first.
    void secondStartWritesNoWarning()
    {
        if (!Testing::KeyringDaemon::shared())
            return;
        QVERIFY2(m_session->program().state() == QProcess::NotRunning, "the first session still runs");
        {
            QSettings settings(m_session->settingsFile(), QSettings::IniFormat);
            QVERIFY2(settings.contains(QStringLiteral("server-group")), "the first session stored no server group");
        }
        expectQuietSession();
    }
};

RIZIVE_TEST(IdleSessionTest)
#include "IdleSessionTest.moc"
