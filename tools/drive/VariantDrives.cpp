#include "tools/drive/VariantDrives.h"

#include "tools/drive/VariantChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

extern char** environ;

namespace {

/// Where a variant's process finds its pipe and its script.
constexpr int pipeDescriptor = 3;
constexpr int scriptDescriptor = 4;

struct Running {
    size_t variant = 0;
    pid_t pid = -1;
    int fd = -1;
    VariantChannel channel;
    /// What it said: its last frame, and whether it said how it ended.
    long lastFrame = 0;
    bool said = false;
};

std::string endedHow(int status)
{
    if (WIFSIGNALED(status))
        return std::string("its process was ended by signal SIG") + sigabbrev_np(WTERMSIG(status));
    return "its process ended with status " + std::to_string(WEXITSTATUS(status)) +
           " before the drive's end";
}

} // namespace

VariantDrives::VariantDrives(std::string program, std::vector<std::string> shared,
                             std::vector<std::vector<std::string>> variants,
                             const std::string& script, double dt)
    : program(std::move(program)), shared(std::move(shared)), variants(std::move(variants)),
      script(script), dt(dt), results(this->variants.size())
{
}

size_t VariantDrives::cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<size_t>(std::max(1, CPU_COUNT(&set)));
}

bool VariantDrives::run(size_t jobs, const Listener& listener, std::string& error)
{
    // The script once, in memory, for every process to read: a file would
    // be left behind by a drive that is killed.
    const int scriptFd = memfd_create("tolvane-drive script", MFD_CLOEXEC);
    if (scriptFd < 0 ||
        ::write(scriptFd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
        error = std::string("cannot hand the script to the variants: ") + std::strerror(errno);
        if (scriptFd >= 0)
            close(scriptFd);
        return false;
    }
    std::vector<std::unique_ptr<Running>> running;
    size_t next = 0;
    bool stopped = false;

    auto start = [&](size_t variant) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            error = std::string("cannot make a pipe for a variant: ") + std::strerror(errno);
            return false;
        }
        std::vector<std::string> arguments = {program};
        arguments.insert(arguments.end(), shared.begin(), shared.end());
        arguments.insert(arguments.end(), variants[variant].begin(), variants[variant].end());
        arguments.insert(arguments.end(),
                         {"--script-file", "/proc/self/fd/" + std::to_string(scriptDescriptor),
                          pipeOption, std::to_string(pipeDescriptor)});
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Each on its own numbers; dup2 clears close-on-exec of the copy.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], pipeDescriptor);
        posix_spawn_file_actions_adddup2(&actions, scriptFd, scriptDescriptor);
        pid_t pid = -1;
        const int failed =
            posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed != 0) {
            close(ends[0]);
            error = std::string("cannot start a variant's process: ") + std::strerror(failed);
            return false;
        }
        auto r = std::make_unique<Running>();
        r->variant = variant;
        r->pid = pid;
        r->fd = ends[0];
        running.push_back(std::move(r));
        return true;
    };

    auto finish = [&](Running& r) {
        close(r.fd);
        int status = 0;
        while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
        }
        Outcome& o = results[r.variant];
        o.done = true;
        if (!r.said && o.failure.empty()) {
            o.failure = endedHow(status);
            o.failedAt = r.lastFrame * dt;
        }
    };

    bool ok = true;
    std::vector<VariantChannel::Message> messages;
    std::vector<char> bytes(1 << 16);
    while (ok && (next < variants.size() || !running.empty())) {
        while (ok && !stopped && next < variants.size() &&
               running.size() < std::max<size_t>(jobs, 1))
            ok = start(next++);
        if (!ok)
            break;
        std::vector<pollfd> polled;
        for (const auto& r : running)
            polled.push_back({r->fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            error = std::string("cannot wait for the variants: ") + std::strerror(errno);
            ok = false;
            break;
        }
        for (size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0)
                continue;
            Running& r = *running[i];
            const ssize_t n = read(r.fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            messages.clear();
            Outcome& o = results[r.variant];
            auto notADrive = [&] {
                o.failure = "its process wrote what is not a drive";
                r.said = true;
            };
            if (n > 0 && !r.channel.take(bytes.data(), static_cast<size_t>(n), messages))
                notADrive();
            // Nothing after a step the script does not have is handed on.
            bool stepKnown = true;
            for (size_t k = 0; k < messages.size() && stepKnown; ++k) {
                const VariantChannel::Message& m = messages[k];
                switch (m.kind) {
                case VariantChannel::Kind::StepStarts:
                    stepKnown = !listener.stepStarts || listener.stepStarts(r.variant, m.step);
                    if (!stepKnown)
                        notADrive();
                    break;
                case VariantChannel::Kind::Frame:
                    r.lastFrame = m.frame;
                    if (!stopped && listener.frame &&
                        !listener.frame(r.variant, m.frame, m.cars, m.active))
                        stopped = true;
                    break;
                case VariantChannel::Kind::Failed:
                    o.failure = m.text;
                    o.failedAt = r.lastFrame * dt;
                    r.said = true;
                    break;
                case VariantChannel::Kind::Ended:
                    r.said = true;
                    break;
                }
            }
            if (n <= 0 || r.said) {
                finish(r);
                running.erase(running.begin() + static_cast<long>(i));
            }
        }
        if (stopped) {
            for (const auto& r : running) {
                kill(r->pid, SIGTERM);
                r->said = true;
                finish(*r);
            }
            running.clear();
            error = "the drive was ended";
            ok = false;
        }
    }
    // What is left after a failure to start is ended.
    for (const auto& r : running) {
        kill(r->pid, SIGTERM);
        finish(*r);
    }
    close(scriptFd);
    return ok;
}
