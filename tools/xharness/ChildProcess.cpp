/*
 * Starts a program with fork and exec, its standard streams on pipes, and gathers what it writes.
 * collect reads the pipes and reap fetches the wait status; waitForExit alternates the two, so
 * that a full pipe does not hold the child up. A descriptor becomes -1 once its stream has ended,
 * and exited, once set, stops further signals and waits for the pid.
 */
#include "tools/xharness/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::Environment ChildProcess::inheritedEnvironment()
{
    Environment result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        // The first equals sign splits the entry, so A=b=c gives A the value b=c.
        size_t equals = text.find('=');
        if (equals != std::string::npos) {
            result[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingDirectory, const Environment& environment)
{
    // Everything exec needs is prepared before fork: the child of a threaded
    // process may only make async-signal-safe calls.
    std::vector<std::string> argStrings;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings themselves, so argStrings must not grow or change from
    // here on; the same holds for envStrings below.
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : environment) {
        envStrings.push_back(key + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    // Standard input is a pipe whose writing end is closed at once: the child
    // reads end of file, and no device is opened for it.
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC closes these descriptors at exec, while the copies made by dup2 stay open. Without
    // it the child would keep the writing end of its own standard input and never read end of
    // file.
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // A test killed by its timeout must not leave the program running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before prctl took effect, and then no signal would come.
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (chdir(workingDirectory.c_str()) != 0) {
            _exit(127);
        }
        // The folder has already changed, so a relative program path counts from workingDirectory.
        // execve returns only if it failed; _exit then skips the exit handlers and stream buffers
        // copied from the parent.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(inPipe[1]);
    // While this process held a writing end, read would never report end of file on that stream.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    if (pid < 0) {
        exited = true;
        // A wait status keeps the exit code in its second byte, so exitStatus gives 127 here, just
        // as for a failed exec.
        status = 127 << 8;
    }
}

ChildProcess::~ChildProcess()
{
    if (pid > 0 && !exited) {
        // SIGKILL cannot be caught or ignored, so the blocking wait ends, and it leaves no zombie
        // behind.
        kill(pid, SIGKILL);
        reap(true);
    }
    if (outFd >= 0) {
        close(outFd);
    }
    if (errFd >= 0) {
        close(errFd);
    }
}

void ChildProcess::collect(int timeoutMs)
{
    // poll skips negative descriptors, so a stream already closed needs no special case.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMs);
    if (ready <= 0) {
        return;
    }
    std::string* sinks[2] = {&out, &err};
    int* owners[2] = {&outFd, &errFd};
    for (int i = 0; i < 2; ++i) {
        // A hang-up sets revents as well, though only POLLIN was asked for; read then returns 0
        // and the stream is closed below.
        if (fds[i].fd < 0 || fds[i].revents == 0) {
            continue;
        }
        // Each call takes at most this much from a stream; the waiting loops call again for more.
        char buffer[4096];
        ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
        if (count > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            close(fds[i].fd);
            *owners[i] = -1;
        }
    }
}

void ChildProcess::reap(bool block)
{
    if (pid <= 0 || exited) {
        return;
    }
    int result = 0;
    do {
        // With WNOHANG the result is 0 while the child runs, and exited stays false.
        result = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid) {
        exited = true;
    }
}

bool ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exited) {
        reap(false);
        if (exited) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (outFd >= 0 || errFd >= 0) {
            collect(10);
        } else {
            // A child may close both streams and run on; the pause keeps this loop from spinning.
            usleep(10000);
        }
    }
    // The pipes still hold what the child wrote just before it ended; a
    // process it left behind could keep them open, hence the bound.
    auto drainDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((outFd >= 0 || errFd >= 0) && std::chrono::steady_clock::now() < drainDeadline) {
        collect(100);
    }
    return true;
}

int ChildProcess::exitStatus() const
{
    // Also -1 while the child has not been reaped; hasExited tells the cases apart.
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildProcess::exitSignal() const
{
    return exited && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

const std::string& ChildProcess::standardOutput()
{
    collect(0);
    return out;
}

const std::string& ChildProcess::standardError()
{
    collect(0);
    return err;
}

std::string ChildProcess::report()
{
    // Without this, a child that ended since the last look would be reported as still running.
    reap(false);
    std::string state = "still running";
    if (exitSignal() != 0) {
        state = "ended by signal " + std::to_string(exitSignal()) + " (" + strsignal(exitSignal()) +
                ")";
    } else if (exited) {
        state = "exit status " + std::to_string(exitStatus());
    }
    const std::string& errors = standardError();
    return state +
           (errors.empty() ? ", nothing on standard error" : ", standard error:\n" + errors);
}

void ChildProcess::signal(int number)
{
    // Once the child is reaped the system may give its number to another process, which must not
    // get the signal.
    if (pid > 0 && !exited) {
        kill(pid, number);
    }
}
