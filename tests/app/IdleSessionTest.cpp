#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QTest>

#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace IdleSessionTesting {

// How long the session stays idle after the login: every poll, retry and keep-alive of the program
// comes round several times in it.
constexpr int idleMs = 60000;
// What the session writes just after the login (the main window's panes filling in) is not idling.
constexpr int settleMs = 10000;

// The network namespace of the process (the inode its /proc link leads to); 0 when it cannot be read.
ino_t networkOf(const QString& pid)
{
    struct stat link;
    return ::stat(QStringLiteral("/proc/%1/ns/net").arg(pid).toLocal8Bit().constData(), &link) == 0 ? link.st_ino : 0;
}

// The processes other than `except` in this test's network whose environment names the X display: what a
// program started on that display left behind once it and its helpers have ended. A display of that
// number in another network (another test's, in a network namespace of its own) is not this one.
QStringList processesOnDisplay(const QString& display, qint64 except)
{
    QStringList found;
    const QByteArray wanted = "DISPLAY=" + display.toLocal8Bit();
    const ino_t network = networkOf(QStringLiteral("self"));
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        if (pid.toLongLong() == except || networkOf(pid) != network)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(wanted))
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        command.open(QIODevice::ReadOnly);
        found.append(pid + QLatin1Char(' ') + QString::fromLocal8Bit(command.readAll().replace('\0', ' ')));
    }
    return found;
}

} // namespace IdleSessionTesting

using namespace IdleSessionTesting;

// The real program against the local stand-in cluster, as scripts/run starts it, the demo user logged
// in, then a minute of an idle session. Its log then holds no warning from its start on, and its
// system-message connections reached the cluster's broker.
class IdleSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // What the stand-in cluster logged in the last idle time.
    QStringList m_clusterIdleLines;

    QStringList clusterLogLines() const
    {
        QFile log(m_session->filePath(QStringLiteral("cluster/cluster.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Logs the demo user in and lets the session idle (settling first); the warnings of its log, the whole
    // log in `text` and the lines of the idle time in `idleLines`. The program runs on until stopProgram.
    QStringList idleSession(QString* text, QStringList* idleLines,
                            AppTest::ProgramSession::SessionBus bus = AppTest::ProgramSession::SessionBus::Inherited,
                            int idleForMs = idleMs)
    {
        if (!m_session->startAndLogIn(QProcessEnvironment(), bus))
            return {};
        QTest::qWait(settleMs);
        const int settled = m_session->logLines().size();
        const int clusterSettled = clusterLogLines().size();
        QTest::qWait(idleForMs);
        m_clusterIdleLines = clusterLogLines().mid(clusterSettled);
        if (!m_session->isProgramRunning()) {
            QTest::qFail("the program ended during the idle session", __FILE__, __LINE__);
            return {};
        }
        const QStringList lines = m_session->logLines();
        const QStringList warnings = AppTest::ProgramSession::warningLines(lines);
        *text = lines.join(QLatin1Char('\n'));
        *idleLines = lines.mid(settled);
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
        QStringList idleLines;
        const QStringList warnings = idleSession(&text, &idleLines);
        const bool stopped = m_session->stopProgram();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(reachedBroker(text), qPrintable(text));
        QVERIFY2(idleLines.size() <= AppTest::idleLinesAllowed, qPrintable(idleLines.join(QLatin1Char('\n'))));
        // The stand-ins the program talks to are as quiet while it idles.
        QVERIFY2(m_clusterIdleLines.size() <= AppTest::idleLinesAllowed,
                 qPrintable(m_clusterIdleLines.join(QLatin1Char('\n'))));
        QVERIFY(stopped);
    }

    QString settingsFile() const
    {
        return m_session->environment().value(QStringLiteral("XDG_CONFIG_HOME"))
            + QStringLiteral("/Corvanel/Rizive.ini");
    }

private slots:
    void initTestCase() { QVERIFY(startSession()); }

    void idleAfterLoginWritesNoWarning()
    {
        // The user of the last run is remembered; the password is typed.
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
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
        QVERIFY2(!m_session->isProgramRunning(), "the first session still runs");
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            QVERIFY2(settings.contains(QStringLiteral("server-group")), "the first session stored no server group");
        }
        expectQuietSession();
    }

    // With no session bus in its environment the program starts none that outlives it: once it has
    // quit, nothing runs on its display but the display itself.
    void noSessionBusLeavesNothingRunning()
    {
        QVERIFY2(!m_session->isProgramRunning(), "the last session still runs");
        QString text;
        QStringList idleLines;
        idleSession(&text, &idleLines, AppTest::ProgramSession::SessionBus::None, 0);
        const bool stopped = m_session->stopProgram();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(stopped);
        const QString display = m_session->environment().value(QStringLiteral("DISPLAY"));
        QStringList left;
        // A helper ends a moment after the program.
        AppTest::waitFor(
            [&] {
                left = processesOnDisplay(display, m_session->displayId());
                return left.isEmpty();
            },
            5000);
        // What the program left is ended here, so that it does not outlive the test either.
        for (const QString& each : qAsConst(left))
            ::kill(pid_t(each.section(QLatin1Char(' '), 0, 0).toLongLong()), SIGTERM);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }
};

RIZIVE_TEST(IdleSessionTest)
RIZIVE_TEST_OWN_NETWORK(IdleSessionTest)
#include "IdleSessionTest.moc"
