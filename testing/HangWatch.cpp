#include "testing/HangWatch.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Testing {

namespace {

void printStacks()
{
    // Under Yama's ptrace scope a process may only be traced by its ancestors; gdb is our child.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const QByteArray pid = QByteArray::number(static_cast<qint64>(getpid()));
    char* const argv[] = {const_cast<char*>("gdb"), const_cast<char*>("-nx"), const_cast<char*>("-batch"),
                          const_cast<char*>("-p"), const_cast<char*>(pid.constData()),
                          const_cast<char*>("-ex"), const_cast<char*>("thread apply all bt"), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "gdb", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "hang watch: gdb is not installed, no stacks\n");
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
    if (seconds <= 0)
        return;
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::fprintf(stderr, "hang watch: the test program is still running after %d s; the stacks of its threads:\n",
                     seconds);
        std::fflush(stdout);
        std::fflush(stderr);
        printStacks();
        std::fflush(stderr);
        // No clean exit: the code that hangs would run again in static destructors.
        std::_Exit(124);
    }).detach();
}

} // namespace Testing
