#include "testing/OwnNetwork.h"

#include <QtCore/QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

namespace {

// Each holder of a turn is a test class under its hang watch (600 s): three of them before this one
// on a busy machine, and some room.
constexpr int turnWaitSeconds = 2400;

bool writeProcFile(const char* path, const char* text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t length = std::strlen(text);
    const bool written = write(fd, text, length) == ssize_t(length);
    close(fd);
    return written;
}

bool loopbackUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Moves the process into a network namespace of its own with its loopback up; null when it did, else
// the reason it did not. A failure after the namespace was made leaves the process in it.
const char* enterNamespace()
{
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            return std::strerror(errno);
    } else {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return std::strerror(errno);
        // The same ids inside as outside: the files made are the user's, and nothing started sees root.
        char map[64];
        std::snprintf(map, sizeof map, "%u %u 1\n", unsigned(uid), unsigned(uid));
        if (!writeProcFile("/proc/self/uid_map", map))
            return "the user namespace's user map cannot be written";
        std::snprintf(map, sizeof map, "%u %u 1\n", unsigned(gid), unsigned(gid));
        if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/gid_map", map))
            return "the user namespace's group map cannot be written";
    }
    // A new namespace's loopback is down: 127.0.0.1 answers nobody until it is up.
    if (!loopbackUp())
        return "its loopback does not come up";
    return nullptr;
}

// Whether a namespace can be made and used here, tried in a child: a user namespace that the system
// lets be made but gives no rights in (an AppArmor rule) cannot be left again. Null when it can.
const char* namespaceProblem()
{
    static char reason[200];
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return std::strerror(errno);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::strerror(errno);
    }
    if (child == 0) {
        const char* problem = enterNamespace();
        if (problem) {
            const ssize_t ignored = write(channel[1], problem, std::strlen(problem));
            Q_UNUSED(ignored)
        }
        _exit(problem ? 1 : 0);
    }
    close(channel[1]);
    ssize_t length = 0;
    ssize_t part = 0;
    while ((part = read(channel[0], reason + length, sizeof reason - 1 - size_t(length))) > 0)
        length += part;
    close(channel[0]);
    reason[length] = '\0';
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return nullptr;
    return length > 0 ? reason : "the trial in a child process failed";
}

// The turn is a name in the network namespace's abstract socket space: bound by one process at a time,
// and free again when it ends, however it ends.
bool waitForTurn()
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    static const char name[] = "rizive-test-program-ports";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name, sizeof name - 1);
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + sizeof name - 1);
    const std::time_t started = std::time(nullptr);
    bool said = false;
    while (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EADDRINUSE || std::time(nullptr) - started > turnWaitSeconds) {
            std::fprintf(stderr, "own network: no turn at the program's ports after %d s: %s\n",
                         int(std::time(nullptr) - started), std::strerror(errno));
            close(fd);
            return false;
        }
        if (!said) {
            std::fprintf(stderr, "own network: waiting for the turn of another test program at the program's ports\n");
            said = true;
        }
        sleep(1);
    }
    if (said)
        std::fprintf(stderr, "own network: the turn came after %d s\n", int(std::time(nullptr) - started));
    // Held open until the process ends.
    return true;
}

} // namespace

void takeOwnNetwork()
{
    const char* setting = std::getenv("RIZIVE_TEST_OWN_NETWORK");
    const char* reason = setting && std::strcmp(setting, "turns") == 0 ? "RIZIVE_TEST_OWN_NETWORK=turns" : nullptr;
    if (!reason)
        reason = namespaceProblem();
    if (!reason) {
        // As the trial did; a namespace that failed now would reach neither the peers nor the program.
        if (const char* problem = enterNamespace()) {
            std::fprintf(stderr, "own network: the network namespace of this program's own failed: %s\n", problem);
            std::exit(1);
        }
        std::fprintf(stderr, "own network: a network namespace of this program's own\n");
        return;
    }
    std::fprintf(stderr, "own network: none (%s); this program takes turns with the others that ask\n", reason);
    takeNetworkTurn();
}

void takeNetworkTurn()
{
    if (!waitForTurn())
        std::exit(1);
}

} // namespace Testing
