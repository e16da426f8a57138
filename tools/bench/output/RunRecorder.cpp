#include "tools/bench/output/RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::string caseName(const benchmark::BenchmarkReporter::Run& run)
{
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

double secondsOf(const benchmark::BenchmarkReporter::Run& run)
{
    return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

double realSecondsOf(const benchmark::BenchmarkReporter::Run& run)
{
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

/// A counter's spread below this share of its mean is the rounding of
/// Google Benchmark's variance, the difference of two sums of squares, for
/// values that did not vary (151.23 contacts a step in every repetition
/// came out with a spread of 3.3e-6): it is taken as none.
constexpr double roundingSpread = 1e-7;

} // namespace

void RunRecorder::withoutRoundingSpreads(std::vector<Run>& reports)
{
    const Run* mean = nullptr;
    for (const Run& run : reports)
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean")
            mean = &run;
    if (mean == nullptr)
        return;
    for (Run& run : reports) {
        if (run.run_type != Run::RT_Aggregate ||
            (run.aggregate_name != "stddev" && run.aggregate_name != "cv"))
            continue;
        for (auto& [name, counter] : run.counters) {
            const auto average = mean->counters.find(name);
            const double size =
                average == mean->counters.end() ? 0.0 : std::fabs(average->second.value);
            const double spread = run.aggregate_name == "cv" ? counter.value * size : counter.value;
            // A counter that is 0 in every repetition has a spread of 0 and
            // a relative spread of 0 / 0.
            if (std::isnan(counter.value) || std::fabs(spread) <= roundingSpread * size)
                counter.value = 0.0;
        }
    }
}

RunRecorder::RunRecorder(benchmark::BenchmarkReporter& shown, benchmark::BenchmarkReporter* file)
    : shown(&shown), file(file)
{
}

bool RunRecorder::ReportContext(const Context& context)
{
    const bool fileOk = file == nullptr || file->ReportContext(context);
    return (shown == nullptr || shown->ReportContext(context)) && fileOk;
}

void RunRecorder::ReportRuns(const std::vector<Run>& given)
{
    std::vector<Run> reports = given;
    withoutRoundingSpreads(reports);
    runs.insert(runs.end(), reports.begin(), reports.end());
    if (shown != nullptr)
        shown->ReportRuns(reports);
    if (file != nullptr)
        file->ReportRuns(reports);
}

void RunRecorder::Finalize()
{
    if (shown != nullptr)
        shown->Finalize();
    if (file != nullptr)
        file->Finalize();
}

template <typename Value> double RunRecorder::median(const std::string& name, Value value) const
{
    std::vector<double> repetitions;
    for (const Run& run : runs) {
        if (run.error_occurred || caseName(run) != name)
            continue;
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            return value(run);
        if (run.run_type == Run::RT_Iteration)
            repetitions.push_back(value(run));
    }
    if (repetitions.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // Without a median aggregate (one repetition, or every run reported).
    std::sort(repetitions.begin(), repetitions.end());
    const size_t n = repetitions.size();
    return n % 2 == 1 ? repetitions[n / 2] : 0.5 * (repetitions[n / 2 - 1] + repetitions[n / 2]);
}

double RunRecorder::cpuSeconds(const std::string& name) const
{
    return median(name, secondsOf);
}

double RunRecorder::realSeconds(const std::string& name) const
{
    return median(name, realSecondsOf);
}

double RunRecorder::counter(const std::string& name, const std::string& counterName) const
{
    return median(name, [&counterName](const Run& run) {
        const auto found = run.counters.find(counterName);
        return found == run.counters.end() ? std::numeric_limits<double>::quiet_NaN()
                                           : static_cast<double>(found->second);
    });
}
