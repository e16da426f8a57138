// tolvane-bench: where the demo's time and memory go. It drives the demo's
// scene headless, as the window builds and steps it, and the same scene
// written directly on ODE; prints Google Benchmark's table, then the
// headline figures one a line as "name: value". See --help.

#include "tools/bench/MemoryDrive.h"
#include "tools/bench/RunRecorder.h"
#include "tools/bench/SceneComparison.h"
#include "tools/bench/Summary.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char usage[] = "usage: tolvane-bench [--json] [Google Benchmark flags]\n"
                     "\n"
                     "Measures the demo's scene headless: the two-car scene through the physics\n"
                     "layer and written directly on ODE, 2 to 64 cars, one frame of the window's\n"
                     "work, start-up, and the memory of a 60-simulated-second drive. Prints the\n"
                     "benchmark table, then one line per headline figure, \"name: value\".\n"
                     "Figures are CPU-time medians over the repetitions. Cases that simulate\n"
                     "time fixed windows of simulated seconds; --benchmark_min_time applies to\n"
                     "the others. Timings on a shared machine vary: pin the run to one core\n"
                     "(taskset -c N) and compare medians of several runs.\n"
                     "\n"
                     "  --json   print one JSON document instead: Google Benchmark's, with the\n"
                     "           headline figures added as \"summary\"\n"
                     "\n"
                     "Useful Google Benchmark flags (these defaults first, yours win):\n"
                     "  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true\n"
                     "  --benchmark_filter=REGEX  --benchmark_min_time=SECONDS\n"
                     "  --benchmark_list_tests    --benchmark_out=FILE\n";

// The memory drive: resident memory after this many simulated seconds, and
// at the end.
constexpr double memoryEarlySeconds = 10.0;
constexpr double memoryTotalSeconds = 60.0;
// Simulated seconds of the same-work comparison of the layer and raw ODE.
constexpr double compareSeconds = 20.0;

// A case that did not run has no time (not a number): its figures are not
// measured.
double ratio(double a, double b)
{
    return a > 0.0 && b > 0.0 ? a / b : Summary::notMeasured;
}

double perSecond(double seconds)
{
    return seconds > 0.0 ? 1.0 / seconds : Summary::notMeasured;
}

double milliseconds(double seconds)
{
    return seconds > 0.0 ? 1e3 * seconds : Summary::notMeasured;
}

/// Google Benchmark's JSON document with the summary as its last member.
std::string withSummary(const std::string& document, const std::string& summary)
{
    const size_t close = document.rfind('}');
    if (close == std::string::npos)
        return document;
    return document.substr(0, close) + ",\n  \"summary\": " + summary + "\n}\n";
}

} // namespace

int main(int argc, char** argv)
{
    bool json = false;
    bool listOnly = false;
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args = {argv[0], &repetitions[0], &aggregatesOnly[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        } else {
            listOnly = listOnly || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    if (listOnly) {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }

    SoDB::init();
    // The textures load as in the window, from the source tree's images.
    SoInput::addDirectoryFirst(TOLVANE_SOURCE_DATA_DIRECTORY);

    // First, while the process's peak is still the drive's own.
    const MemoryDrive memory = MemoryDrive::run(memoryEarlySeconds, memoryTotalSeconds);
    const SceneComparison same = SceneComparison::run(compareSeconds);

    benchmark::ConsoleReporter table(isatty(STDOUT_FILENO)
                                         ? benchmark::ConsoleReporter::OO_ColorTabular
                                         : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::JSONReporter document;
    std::ostringstream documentText;
    document.SetOutputStream(&documentText);
    RunRecorder recorder(json ? static_cast<benchmark::BenchmarkReporter&>(document) : table);
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    const double scene = recorder.cpuSeconds("DemoScene/driving");
    // The paired case's counters: milliseconds per simulated second.
    const double layer = recorder.counter("LayerAndRawOde/driving", "layer ms") / 1e3;
    const double raw = recorder.counter("LayerAndRawOde/driving", "raw ms") / 1e3;
    const double twoCars = recorder.cpuSeconds("Cars/2");
    const double manyCars = recorder.cpuSeconds("Cars/64");

    Summary summary;
    summary.add("cores", std::thread::hardware_concurrency(), 0);
    summary.add("layer/raw-ode", recorder.counter("LayerAndRawOde/driving", "layer/raw"), 3);
    summary.add("layer/raw-ode-standing", recorder.counter("LayerAndRawOde/standing", "layer/raw"),
                3);
    summary.add("demo-scene/layer", ratio(scene, layer), 3);
    summary.add("realtime-factor-2-cars", perSecond(scene), 1);
    summary.add("realtime-factor-2-cars-standing",
                perSecond(recorder.cpuSeconds("DemoScene/standing")), 1);
    summary.add("realtime-factor-layer", perSecond(layer), 1);
    summary.add("realtime-factor-raw-ode", perSecond(raw), 1);
    summary.add("cost-64-cars/(32*cost-2-cars)", ratio(manyCars, 32 * twoCars), 3);
    summary.add("ms-per-car-second-2-cars", milliseconds(twoCars / 2), 3);
    summary.add("ms-per-car-second-64-cars", milliseconds(manyCars / 64), 3);
    summary.add("frame-ms", milliseconds(recorder.cpuSeconds("Frame")), 3);
    summary.add("startup-ms", milliseconds(recorder.cpuSeconds("Startup")), 2);
    summary.add("peak-rss-mb", memory.peakMb, 1);
    summary.add("rss-growth-mb", memory.endMb - memory.earlyMb, 2);
    summary.add("contacts-layer", same.layerContacts, 0);
    summary.add("contacts-raw-ode", same.rawOdeContacts, 0);
    summary.add("chassis-gap-layer-raw-ode", same.chassisGap, 4);
    summary.add("active-car-travel", same.activeCarTravel, 2);

    if (json) {
        std::cout << withSummary(documentText.str(), summary.toJson()) << std::flush;
    } else {
        std::cout << '\n';
        summary.print(std::cout);
    }
    return 0;
}
