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

namespace IdleSessionTesting {

// How long the session stays idle after the login: every poll, retry and keep-alive of the program
// comes round several times in it.
constexpr int idleMs = 60000;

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

    // Starts the program on the cluster's settings folder, logs the demo user in and lets the session idle;
    // the warnings of its log, and the whole log in `text`. The program runs on until stopProgram.
    QStringList idleSession(QString* text)
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")));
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
        QTest::qWait(idleMs);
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
        const QStringList warnings = idleSession(&text);
        const bool stopped = stopProgram();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(reachedBroker(text), qPrintable(text));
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
};

RIZIVE_TEST(IdleSessionTest)
#include "IdleSessionTest.moc"
