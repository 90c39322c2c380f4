#include "testing/ChildProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace Testing {

ChildProcess::ChildProcess(QObject* parent)
    : QProcess(parent)
    , m_parent(getpid())
{}

void ChildProcess::setupChildProcess()
{
    // In the child between fork and exec: only calls that are safe there. The death signal outlives the
    // exec; a test that ended before it was set is no longer the parent.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != pid_t(m_parent))
        _exit(127);
}

void ChildProcess::killGroup()
{
    if (state() != QProcess::NotRunning && processId() > 0)
        ::kill(-pid_t(processId()), SIGKILL);
}

} // namespace Testing
