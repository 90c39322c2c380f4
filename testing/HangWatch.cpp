#include "testing/HangWatch.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Testing {

namespace {

// What runs after the time is up takes no lock another thread may hold for ever (stdio's, the
// allocator's, Qt's): a hang is often a thread stuck inside one of them.
void say(const char* text)
{
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    Q_UNUSED(ignored)
}

void printStacks(const QByteArray& pid)
{
    // Under Yama's ptrace scope a process may only be traced by its ancestors; gdb is our child.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // No symbol downloads: the machine may have no network, and the stacks are wanted now.
    char* const argv[] = {const_cast<char*>("gdb"),
                          const_cast<char*>("-nx"),
                          const_cast<char*>("-batch"),
                          const_cast<char*>("-iex"),
                          const_cast<char*>("set debuginfod enabled off"),
                          const_cast<char*>("-p"),
                          const_cast<char*>(pid.constData()),
                          const_cast<char*>("-ex"),
                          const_cast<char*>("thread apply all bt"),
                          nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "gdb", nullptr, nullptr, argv, environ) != 0) {
        say("hang watch: gdb is not installed, no stacks\n");
        return;
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

void startHangWatch(int defaultSeconds)
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("RIZIVE_TEST_TIMEOUT", &ok);
    const int seconds = ok ? configured : defaultSeconds;
    // QtTest's own watch of each function (5 min) keeps, in Qt 5, the deadline of an earlier function
    // when the next one starts before its thread wakes: a class longer than that is then ended inside
    // whatever runs, hung or not. This watch is the one limit; QtTest's stands behind it.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds > 0 ? seconds + 60 : 24 * 3600) * 1000));
    if (seconds <= 0)
        return;
    const QByteArray pid = QByteArray::number(static_cast<qint64>(getpid()));
    QByteArray message("hang watch: the test program is still running after ");
    message += QByteArray::number(seconds);
    message += " s; the stacks of its threads:\n";
    std::thread([seconds, pid, message] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        say(message.constData());
        printStacks(pid);
        // No clean exit: the code that hangs would run again in static destructors.
        std::_Exit(124);
    }).detach();
}

} // namespace Testing
