#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

#include <signal.h>
#include <sys/types.h>

namespace IdleSessionTesting {

// How long the session stays idle after the login: every poll, retry and keep-alive of the program
// comes round several times in it.
constexpr int idleMs = 60000;
// What the session writes just after the login (the main window's panes filling in) is not idling.
constexpr int settleMs = 10000;
// The lines an idle minute may write at the default level: a few, never one per poll.
constexpr int idleLinesAllowed = 5;

// The processes other than `except` whose environment names the X display: what a program started
// on that display left behind once it and its helpers have ended.
QStringList processesOnDisplay(const QString& display, qint64 except)
{
    QStringList found;
    const QByteArray wanted = "DISPLAY=" + display.toLocal8Bit();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        if (pid.toLongLong() == except)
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

// Runs a helper program to its end; its exit code, or -1 when it could not run or was killed.
int runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            QString* output = nullptr, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The export lines of start-cluster's program.env as name and value.
QMap<QString, QString> readExports(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    static const QRegularExpression line(QStringLiteral("^export ([A-Z_]+)='(.*)'$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            values.insert(match.captured(1), match.captured(2).replace(QStringLiteral("'\\''"), QStringLiteral("'")));
    }
    return values;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(200);
    }
    return true;
}

} // namespace IdleSessionTesting

using namespace IdleSessionTesting;

// The real program against the local stand-in cluster, as scripts/run starts it: an X server of its
// own (Xvfb), the demo user logged in through the login dialog with keystrokes (xdotool), then a
// minute of an idle session. Its log then holds no warning from its start on, and its system-message
// connections reached the cluster's broker.
class IdleSessionTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QString m_cluster;
    QProcess m_display;
    QProcess m_program;
    bool m_clusterStarted = false;
    bool m_failed = false;

    QString logFile() const { return m_folder.filePath(QStringLiteral("data/Corvanel/Rizive/rizive.log")); }
    QStringList logLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int xdotool(const QStringList& arguments, QString* output = nullptr)
    {
        return runTool(QStringLiteral("xdotool"), arguments, m_environment, output, 20000);
    }

    // Starts Xvfb on a display it chooses itself and waits until a client can work on it; false when
    // there is none to be had. Xvfb names its display once its sockets listen, before it serves
    // clients; and without -noreset it starts over whenever its last client leaves (the probe here,
    // or one of the test's xdotool calls), so that the program's own connection could meet the
    // server between two lives.
    bool startDisplay()
    {
        m_display.setProcessChannelMode(QProcess::SeparateChannels);
        m_display.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        if (!m_display.waitForStarted(5000))
            return false;
        QByteArray number;
        if (!waitFor(
                [&] {
                    number += m_display.readAllStandardOutput();
                    return number.contains('\n') || m_display.state() == QProcess::NotRunning;
                },
                10000)
            || !number.contains('\n'))
            return false;
        m_environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
        bool serving = false;
        waitFor(
            [&] {
                if (m_display.state() != QProcess::Running)
                    return true;
                serving = xdotool({QStringLiteral("getdisplaygeometry")}) == 0;
                return serving;
            },
            30000);
        if (!serving)
            qWarning().noquote() << "Xvfb on" << m_environment.value(QStringLiteral("DISPLAY"))
                                 << "serves no client:" << m_display.readAllStandardError().right(2000);
        return serving;
    }

    // Starts the program on the cluster's settings folder, logs the demo user in and lets the session idle
    // (settling first); the warnings of its log, the whole log in `text` and the lines of the idle time in
    // `idleLines`. Without a session bus the program's environment names none, as a plain X session's.
    // The program runs on until stopProgram.
    QStringList idleSession(QString* text, QStringList* idleLines, bool sessionBus = true, int idleForMs = idleMs)
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (sessionBus) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")));
        } else {
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        }
        // A test machine has no sound card: sound goes to the audio library's silent output.
        environment.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(RIZIVE_PROGRAM), {});
        if (!m_program.waitForStarted(10000)) {
            QTest::qFail("the program did not start", __FILE__, __LINE__);
            return {};
        }

        QString window;
        if (!waitFor(
                [&] {
                    window.clear();
                    return xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                    QStringLiteral("^Login - QUARN Rizive$")},
                                   &window)
                        == 0
                        && !window.trimmed().isEmpty();
                },
                60000)) {
            QTest::qFail("no login dialog", __FILE__, __LINE__);
            return {};
        }
        window = window.trimmed().split(QLatin1Char('\n')).constFirst();
        // The dialog opens with the focus in the user name: its text is replaced, Tab moves on to the
        // password, and Return logs in.
        bool typed = xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}) == 0;
        QTest::qWait(1000);
        for (int field = 0; field < 2 && typed; ++field) {
            typed = xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a"),
                             QStringLiteral("BackSpace")})
                    == 0
                && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                            QStringLiteral("demo")})
                    == 0;
            if (field == 0 && typed)
                typed = xdotool({QStringLiteral("key"), QStringLiteral("Tab")}) == 0;
        }
        if (!typed || xdotool({QStringLiteral("key"), QStringLiteral("Return")}) != 0) {
            QTest::qFail("xdotool could not type the login", __FILE__, __LINE__);
            return {};
        }

        // Logged in once the window that names the user is up.
        if (!waitFor(
                [&] {
                    return logLines().join(QLatin1Char('\n')).contains(QLatin1String("StartUp: databases available"));
                },
                60000)) {
            QTest::qFail(qPrintable(logLines().mid(qMax(0, logLines().size() - 40)).join(QLatin1Char('\n'))), __FILE__,
                         __LINE__);
            return {};
        }
        QTest::qWait(settleMs);
        const int settled = logLines().size();
        QTest::qWait(idleForMs);
        if (m_program.state() != QProcess::Running) {
            QTest::qFail("the program ended during the idle session", __FILE__, __LINE__);
            return {};
        }

        const QStringList lines = logLines();
        QStringList warnings;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("(W)")) || line.startsWith(QLatin1String("(C)")))
                warnings.append(line);
        }
        *text = lines.join(QLatin1Char('\n'));
        *idleLines = lines.mid(settled);
        return warnings;
    }

    // Ends the program as a desktop session's logout does (SIGTERM): it closes its windows and settings.
    bool stopProgram()
    {
        if (m_program.state() == QProcess::NotRunning)
            return true;
        m_program.terminate();
        if (m_program.waitForFinished(30000))
            return m_program.exitStatus() == QProcess::NormalExit;
        m_program.kill();
        m_program.waitForFinished();
        return false;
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
        const bool stopped = stopProgram();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(reachedBroker(text), qPrintable(text));
        QVERIFY2(idleLines.size() <= idleLinesAllowed, qPrintable(idleLines.join(QLatin1Char('\n'))));
        QVERIFY(stopped);
    }

private slots:
    void initTestCase()
    {
        const bool underCi = qEnvironmentVariable("CI") == QLatin1String("true");
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                if (underCi)
                    QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/setup installs it)").arg(tool)));
                QSKIP("Xvfb or xdotool is missing (scripts/setup installs them)");
            }
        }
        QVERIFY(m_folder.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_cluster = m_folder.filePath(QStringLiteral("cluster"));
        QProcessEnvironment clusterEnvironment = m_environment;
        clusterEnvironment.insert(QStringLiteral("RIZIVE_BUILD_DIR"), QStringLiteral(RIZIVE_BUILD_DIR));
        QString output;
        const int started = runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/start-cluster"),
                                    {QStringLiteral("--background"), m_cluster}, clusterEnvironment, &output);
        QVERIFY2(started == 0, qPrintable(output));
        m_clusterStarted = true;
        const QMap<QString, QString> exports = readExports(m_cluster + QStringLiteral("/program.env"));
        QVERIFY2(exports.contains(QStringLiteral("CONSUL_HTTP_ADDR")), qPrintable(output));
        for (auto it = exports.cbegin(); it != exports.cend(); ++it)
            m_environment.insert(it.key(), it.value());
        QVERIFY(startDisplay());
    }

    void cleanupTestCase()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
        if (m_display.state() != QProcess::NotRunning) {
            m_display.terminate();
            m_display.waitForFinished(5000);
        }
        if (m_clusterStarted)
            runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/stop-cluster"), {m_cluster},
                    QProcessEnvironment::systemEnvironment());
        if (m_failed) {
            m_folder.setAutoRemove(false);
            qInfo() << "kept" << m_folder.path();
        }
    }

    void cleanup() { m_failed = m_failed || QTest::currentTestFailed(); }

    void idleAfterLoginWritesNoWarning()
    {
        // The user of the last run is remembered; the password is typed.
        {
            QSettings settings(m_environment.value(QStringLiteral("XDG_CONFIG_HOME"))
                                   + QStringLiteral("/Corvanel/Rizive.ini"),
                               QSettings::IniFormat);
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
        QVERIFY2(m_program.state() == QProcess::NotRunning, "the first session still runs");
        {
            QSettings settings(m_environment.value(QStringLiteral("XDG_CONFIG_HOME"))
                                   + QStringLiteral("/Corvanel/Rizive.ini"),
                               QSettings::IniFormat);
            QVERIFY2(settings.contains(QStringLiteral("server-group")), "the first session stored no server group");
        }
        expectQuietSession();
    }

    // With no session bus in its environment the program starts none that outlives it: once it has
    // quit, nothing runs on its display but the display itself.
    void noSessionBusLeavesNothingRunning()
    {
        QVERIFY2(m_program.state() == QProcess::NotRunning, "the last session still runs");
        QString text;
        QStringList idleLines;
        idleSession(&text, &idleLines, false, 0);
        const bool stopped = stopProgram();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(stopped);
        const QString display = m_environment.value(QStringLiteral("DISPLAY"));
        QStringList left;
        // A helper ends a moment after the program.
        waitFor(
            [&] {
                left = processesOnDisplay(display, m_display.processId());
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
#include "IdleSessionTest.moc"
