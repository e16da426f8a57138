#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

/// A program run as a child process with a chosen working directory and
/// environment; its standard input is empty, its standard output and error
/// are collected separately. It is killed when the process that started it
/// ends, so that a test or a timing run that crashes or times out leaves no
/// program running.
class ChildProcess {
public:
    using Environment = std::map<std::string, std::string>;

    /// This process's own environment, to copy and change.
    static Environment inheritedEnvironment();

    /// Starts program with the arguments (argv[0] is program itself). If it
    /// cannot be started the child ends at once with status 127.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory, const Environment& environment);
    /// Kills the child if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Collects output until the child has ended or the timeout has passed;
    /// returns whether it has ended.
    bool waitForExit(std::chrono::milliseconds timeout);
    bool hasExited() const { return exited; }
    /// Exit status if it ended through exit, -1 if a signal ended it.
    int exitStatus() const;
    /// The signal that ended it, 0 if it ended through exit.
    int exitSignal() const;

    /// Everything written so far (collected while waiting and on each call).
    const std::string& standardOutput();
    const std::string& standardError();

    /// How it stands, for a failure message: "still running", "exit status 1"
    /// or "ended by signal 11 (Segmentation fault)", then whatever it wrote
    /// on standard error.
    std::string report();

    /// Sends a signal (the child is not waited for).
    void signal(int number);
    pid_t processId() const { return pid; }

private:
    void collect(int timeoutMs);
    void reap(bool block);

    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    bool exited = false;
    int status = 0;
    std::string out;
    std::string err;
};
