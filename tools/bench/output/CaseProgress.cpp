#include "tools/bench/output/CaseProgress.h"

#include "tools/support/StandardOutput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

extern char** environ;

CaseProgress::CaseProgress(benchmark::BenchmarkReporter& next, std::vector<std::string> cases)
    : next(next), cases(std::move(cases)), terminal(isatty(STDERR_FILENO) == 1)
{
}

bool CaseProgress::listCases(const std::vector<std::string>& benchmarkFlags,
                             std::vector<std::string>& names)
{
    std::vector<std::string> arguments = {"tolvane-bench", "--benchmark_list_tests=true"};
    arguments.insert(arguments.end(), benchmarkFlags.begin(), benchmarkFlags.end());
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    names.clear();
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    posix_spawn_file_actions_addclose(&actions, channel[1]);
    // Google Benchmark's "Failed to match any benchmarks" is for the
    // caller to say in its own words.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const bool started =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    int status = -1;
    if (started) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
        waitpid(child, &status, 0);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            if (end > start)
                names.push_back(text.substr(start, end - start));
        }
    }
    close(channel[0]);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CaseProgress::show(const std::string& what)
{
    if (!terminal)
        return;
    std::cout << std::flush;
    std::fprintf(stderr, "\r\033[Ktolvane-bench: %s", what.c_str());
    std::fflush(stderr);
    shown = true;
}

void CaseProgress::clear()
{
    if (!terminal || !shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown = false;
}

void CaseProgress::showCase(size_t index)
{
    if (index < cases.size())
        show("case " + std::to_string(index + 1) + " of " + std::to_string(cases.size()) + ", " +
             cases[index]);
}

bool CaseProgress::ReportContext(const Context& context)
{
    clear();
    const bool ok = next.ReportContext(context);
    std::cout << std::flush;
    showCase(0);
    return ok;
}

void CaseProgress::ReportRuns(const std::vector<Run>& reports)
{
    clear();
    next.ReportRuns(reports);
    std::cout << std::flush;
    if (output != nullptr && output->readerGone())
        StandardOutput::endAsBrokenPipe();
    if (reports.empty())
        return;
    // The case after the one just reported runs next.
    const auto done = std::find(cases.begin(), cases.end(), reports.back().run_name.str());
    if (done != cases.end())
        showCase(static_cast<size_t>(done - cases.begin()) + 1);
}

void CaseProgress::Finalize()
{
    clear();
    next.Finalize();
}
