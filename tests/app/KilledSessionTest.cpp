#include "ProgramSession.h"
#include "testing/TestRegistry.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace KilledSessionTesting {

// The parent's id of the process; 0 when it is gone.
qint64 parentOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:"))
            return line.mid(5).trimmed().toLongLong();
    }
    return 0;
}

QStringList runningIds()
{
    return QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
}

// The session folder of the real program that a descendant of the test runs (its working folder), once
// the program has logged in; empty until then.
QString loggedInSessionOf(qint64 test)
{
    for (const QString& pid : runningIds()) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()
            != QFileInfo(QStringLiteral(RIZIVE_PROGRAM)).absoluteFilePath())
            continue;
        qint64 ancestor = pid.toLongLong();
        while (ancestor > 1 && ancestor != test)
            ancestor = parentOf(ancestor);
        if (ancestor != test)
            continue;
        const QString folder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
        QFile log(folder + QStringLiteral("/data/Corvanel/Rizive/rizive.log"));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("StartUp: databases available"))
            return folder;
    }
    return QString();
}

// The processes whose command line, working folder or environment names the folder, each as its id and
// command line: what a session in that folder left running.
QStringList processesOf(const QString& folder)
{
    QStringList found;
    const QByteArray name = QFile::encodeName(folder);
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : runningIds()) {
        if (pid == self)
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = command.readAll();
        const bool names = line.contains(name)
            || QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget().startsWith(folder)
            || (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(name));
        if (names)
            found.append(pid + QLatin1Char(' ') + QString::fromLocal8Bit(QByteArray(line).replace('\0', ' ')));
    }
    return found;
}

} // namespace KilledSessionTesting

using namespace KilledSessionTesting;

// A session test killed midway, as ctest's time-out or the hang watch ends it: the program, the X server,
// the buses and the stand-in cluster it started end with it, and its output (ctest's pipe) closes, so
// that the run goes on. The session test runs as its own test program, its output on a pipe of this test.
class KilledSessionTest : public QObject
{
    Q_OBJECT

private slots:
    // A tool that hangs (a click that never comes back) is killed with what it started once its time is
    // up, and the test fails naming it, instead of holding the run.
    void hungToolIsKilledAndFailsTheTest()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString marker = QStringLiteral("RIZIVE_HUNG_TOOL=%1").arg(QCoreApplication::applicationPid());
        environment.insert(marker.section(QLatin1Char('='), 0, 0), marker.section(QLatin1Char('='), 1));
        QString output;
        QEXPECT_FAIL("", "the tool's time-out fails the test", Continue);
        const int status
            = AppTest::runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 600 & sleep 600")},
                               environment, &output, 1000);
        QCOMPARE(status, -1);
        QVERIFY2(output.contains(QLatin1String("sh -c sleep 600 & sleep 600 did not end within 1 s")),
                 qPrintable(output));
        QStringList left;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         left.clear();
                         for (const QString& pid : runningIds()) {
                             QFile tool(QStringLiteral("/proc/%1/environ").arg(pid));
                             if (tool.open(QIODevice::ReadOnly)
                                 && tool.readAll().split('\0').contains(marker.toLocal8Bit()))
                                 left.append(pid);
                         }
                         return left.isEmpty();
                     },
                     10000),
                 qPrintable(QStringLiteral("left running: ") + left.join(QLatin1Char(' '))));
    }

    void killedSessionLeavesNothingRunning()
    {
        int output[2];
        QVERIFY(pipe2(output, O_CLOEXEC) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        QByteArray victim("LoggingKeysSessionTest");
        char* const argv[] = {program.data(), victim.data(), nullptr};
        pid_t test = 0;
        const int spawned = posix_spawn(&test, program.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        QVERIFY2(spawned == 0, qPrintable(qt_error_string(spawned)));
        fcntl(output[0], F_SETFL, O_NONBLOCK);

        // What the session test writes is read all along: a full pipe would stop it.
        QByteArray said;
        bool closed = false;
        const auto read = [&] {
            char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(output[0], buffer, sizeof buffer);
                if (got > 0)
                    said.append(buffer, int(got));
                if (got == 0)
                    closed = true;
                if (got <= 0)
                    return;
            }
        };
        QString folder;
        const bool loggedIn = AppTest::waitFor(
            [&] {
                read();
                folder = loggedInSessionOf(test);
                return !folder.isEmpty() || waitpid(test, nullptr, WNOHANG) == test;
            },
            420000);
        if (!loggedIn || folder.isEmpty()) {
            ::kill(test, SIGKILL);
            waitpid(test, nullptr, 0);
            ::close(output[0]);
            QFAIL(qPrintable(QStringLiteral("the session test did not log in:\n")
                             + QString::fromLocal8Bit(said.right(4000))));
        }

        // Midway: the program logged in, the session test working it.
        qInfo().noquote() << "killing the session test" << test << "with its program logged in, in" << folder;
        ::kill(test, SIGKILL);
        waitpid(test, nullptr, 0);
        QStringList left;
        const bool ended = AppTest::waitFor(
            [&] {
                read();
                left = processesOf(folder);
                return closed && left.isEmpty();
            },
            120000);
        ::close(output[0]);
        if (!ended) {
            // Not left to the next tests either.
            for (const QString& process : left)
                ::kill(pid_t(process.section(QLatin1Char(' '), 0, 0).toLongLong()), SIGKILL);
            AppTest::runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/stop-cluster"),
                             {folder + QStringLiteral("/cluster")}, QProcessEnvironment::systemEnvironment());
        }
        QFile watch(folder + QStringLiteral("/end-session.log"));
        watch.open(QIODevice::ReadOnly);
        const QString watchSaid = QString::fromLocal8Bit(watch.readAll());
        qInfo().noquote() << "the watch said:" << watchSaid;
        if (ended)
            QDir(folder).removeRecursively();
        QVERIFY2(closed, "the killed session test's output stayed open");
        QVERIFY2(left.isEmpty(),
                 qPrintable(QStringLiteral("left running after the session test was killed:\n")
                            + left.join(QLatin1Char('\n')) + QStringLiteral("\nthe watch said:\n") + watchSaid));
    }
};

RIZIVE_TEST(KilledSessionTest)
#include "KilledSessionTest.moc"
