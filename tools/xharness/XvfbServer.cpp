#include "tools/xharness/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// How long Xvfb may take to report its display number. It takes well under a
/// second; only a server that cannot start takes this long.
constexpr int startTimeoutMs = 30000;

} // namespace

XvfbServer::XvfbServer()
{
    // The server's own words go to a file of its own, for the failure
    // message; its standard input is a pipe that is closed at once.
    const std::string logPath = folder / "xvfb.log";
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int input[2];
    int fds[2];
    if (log < 0 || pipe2(input, O_CLOEXEC) != 0) {
        why = "cannot make the server's log file " + logPath;
        if (log >= 0)
            close(log);
        return;
    }
    // -displayfd: the server picks a display number that no other server
    // holds, also among servers started at the same moment, and writes it to
    // this pipe once it accepts connections.
    if (pipe(fds) != 0) {
        why = "cannot make a pipe";
        close(log);
        close(input[0]);
        close(input[1]);
        return;
    }
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // The server must not outlive a process that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        dup2(input[0], STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "+extension", "GLX", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(log);
    close(input[0]);
    close(input[1]);
    close(fds[1]);
    if (child < 0) {
        why = "cannot fork";
        close(fds[0]);
        return;
    }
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
            why = ready == 0 ? "Xvfb reported no display number within " +
                                   std::to_string(startTimeoutMs / 1000) + " s"
                             : "Xvfb ended before it reported a display number";
            break;
        }
        number.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') {
        stop();
        why += "; it said: " + output();
        return;
    }
    number.pop_back();
    name = ":" + number;
}

XvfbServer::~XvfbServer()
{
    stop();
}

std::string XvfbServer::failure() const
{
    return isRunning() ? std::string() : why.empty() ? "Xvfb was stopped" : why;
}

std::string XvfbServer::output() const
{
    std::ifstream in(folder / "xvfb.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
