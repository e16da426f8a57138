#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

/// A reporter that hands every report to another one (the table or the JSON
/// document), and to the --benchmark_out file's if there is one, and keeps
/// the runs, so that the headline figures can be worked out from them
/// afterwards. The spreads of counters that did not vary are passed on as
/// 0, where Google Benchmark gives a rounding error or not a number.
class RunRecorder : public benchmark::BenchmarkReporter {
public:
    explicit RunRecorder(benchmark::BenchmarkReporter& shown,
                         benchmark::BenchmarkReporter* file = nullptr);
    /// One that has recorded nothing and shows nothing: every case is
    /// not run.
    RunRecorder() = default;

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

    /// CPU seconds per iteration of the named case ("Cars/64"): the median
    /// of its repetitions when there were several, else its one run's time.
    /// Not a number when the case did not run.
    double cpuSeconds(const std::string& name) const;
    /// Wall-clock seconds per iteration, the median like cpuSeconds.
    double realSeconds(const std::string& name) const;
    /// A counter of the named case, the median of its repetitions like
    /// cpuSeconds; not a number when the case did not run.
    double counter(const std::string& name, const std::string& counterName) const;

private:
    /// Sets the stddev and cv of every counter that did not vary to 0.
    static void withoutRoundingSpreads(std::vector<Run>& reports);

    /// The value of the named case's median run, or the median of its runs.
    template <typename Value> double median(const std::string& name, Value value) const;

    benchmark::BenchmarkReporter* shown = nullptr;
    benchmark::BenchmarkReporter* file = nullptr;
    std::vector<Run> runs;
};
