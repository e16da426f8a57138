#pragma once

#include <benchmark/benchmark.h>

class StandardOutput;

#include <string>
#include <vector>

/// Which case is running, on a terminal: one line on standard error,
/// rewritten in place ("tolvane-bench: case 3 of 14, Cars/8/iterations:8").
/// It passes every report on to the reporter that prints the table and
/// clears its line first, so that the two never mix on one terminal. Off a
/// terminal it only passes the reports on.
class CaseProgress : public benchmark::BenchmarkReporter {
public:
    /// cases: the names of the cases in the order they run.
    CaseProgress(benchmark::BenchmarkReporter& next, std::vector<std::string> cases);

    /// The names of the cases that Google Benchmark would run with these
    /// arguments (its flags, as given to this program), in their order:
    /// what this program lists when run with --benchmark_list_tests. False
    /// if the list could not be made.
    static bool listCases(const std::vector<std::string>& benchmarkFlags,
                          std::vector<std::string>& names);

    /// After each case, ends the process quietly if standard output's
    /// reader has gone away (see StandardOutput): for a run with nothing
    /// else to write.
    void stopWhenReaderGone(StandardOutput& out) { output = &out; }

    /// Shows a line of its own, e.g. for work before the cases.
    void show(const std::string& what);
    /// Clears the line.
    void clear();

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    void showCase(size_t index);

    benchmark::BenchmarkReporter& next;
    std::vector<std::string> cases;
    bool terminal;
    bool shown = false;
    StandardOutput* output = nullptr;
};
