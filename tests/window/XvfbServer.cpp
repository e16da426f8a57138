#include "tests/window/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// How long Xvfb may take to report its display number. It took well under a
/// second here; the margin is for a loaded two-core CI machine.
constexpr int startTimeoutMs = 15000;

} // namespace

XvfbServer::XvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (child == 0) {
        // The server must not outlive a test process that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "+extension", "GLX", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    pid = child;

    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    while (number.empty() || number.back() != '\n') {
        int ready = poll(&reader, 1, startTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[32];
        ssize_t count = ready > 0 ? read(fds[0], buffer, sizeof buffer) : 0;
        if (count <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') {
        stop();
        return;
    }
    number.pop_back();
    name = ":" + number;
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}
