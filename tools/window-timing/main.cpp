// tolvane-window-timing: starts the real program on a private X server and
// reports what a person would feel: how long after start its first frame is
// shown, the interval between the frames it shows and the CPU it uses,
// standing and with the up arrow held, and how fast the front wheels steer
// with the left arrow held. Frames are timed from outside the program's own
// code, by a library loaded into it that notes every buffer swap. See --help.

#include "app/base/OutputFile.h"
#include "app/windowTitle.h"
#include "tools/support/StandardOutput.h"
#include "tools/xharness/ChildProcess.h"
#include "tools/xharness/XSession.h"
#include "tools/xharness/XvfbServer.h"

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

const char usage[] = "usage: tolvane-window-timing [options]\n"
                     "\n"
                     "Starts the program on a private X server (Xvfb, Mesa's software OpenGL) in\n"
                     "the folder with its images, and reports, for each run and as medians with\n"
                     "ranges over the runs:\n"
                     "  first frame   milliseconds from starting the program to its first frame\n"
                     "                shown at the window's full size\n"
                     "  standing      the interval between frames shown (median, 10th and 90th\n"
                     "                percentile), frames a second, and the program's CPU use in\n"
                     "                per cent of one core, with no key held\n"
                     "  driving       the same with the up arrow held\n"
                     "  steering      degrees a second the front wheels turn with the left arrow\n"
                     "                held: the active car's front-left wheel against its\n"
                     "                chassis in the frames shown, from a tenth of its swing\n"
                     "                to the stop to nine tenths\n"
                     "Frames are the program's buffer swaps, noted by a library loaded into it,\n"
                     "which reads the wheel's angle from the program's scene at each one.\n"
                     "\n"
                     "  --program PATH     the program (default: the tolvane installed beside\n"
                     "                     this tool, or in its build tree the build's)\n"
                     "  --folder DIR       its working folder (default: the installed images,\n"
                     "                     or in the build tree the source tree's data/)\n"
                     "  --program-cpu N    pin the program to CPU N (as taskset -c N would)\n"
                     "  --xvfb-cpu N       pin the X server to CPU N\n"
                     "  --seconds S        seconds measured standing and driving (default 10)\n"
                     "  --runs N           runs (default 1)\n"
                     "  --taps N           taps of TAB to count (default 0)\n"
                     "  --tap-ms MS        how long each tap holds TAB (default 100)\n";

constexpr std::chrono::seconds startTimeout{30};
/// After the first frame: the cars drop onto the ground and settle.
constexpr Seconds settleTime{2.0};
/// After a key is pressed, before measuring: the car gets going.
constexpr Seconds keyLeadTime{1.0};
/// Measured with the left arrow held: the wheels reach their stop within a
/// second at any frame rate worth having.
constexpr Seconds steeringTime{3.0};
/// The swing timed, as shares of the angle the wheel ends at: its start
/// and end are where frames are slowest to tell the wheel's motion.
constexpr double swingFrom = 0.1;
constexpr double swingTo = 0.9;
/// After a tap, before the picture is compared: the switch is drawn within
/// a few frames even on a busy machine.
constexpr Seconds tapSettleTime{0.6};
/// Share of the picture that changes when the view moves to the other car;
/// a standing car's own view changes by a few per cent from frame to frame.
constexpr double otherCarShare = 0.25;

/// The installed program, its images and the swap log, when this tool is
/// the installed one (its swap log is in ../lib/tolvane); otherwise the
/// build tree's.
struct Installation {
    std::string program = TOLVANE_PROGRAM;
    std::string folder = TOLVANE_DATA_DIRECTORY;
    std::string swapLog = TOLVANE_SWAP_LOG_LIBRARY;

    Installation()
    {
        std::error_code error;
        const std::filesystem::path bin =
            std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        const std::filesystem::path installed = bin.parent_path() / TOLVANE_SWAP_LOG_INSTALLED;
        if (error || !std::filesystem::exists(installed, error))
            return;
        program = (bin / "tolvane").string();
        folder = (bin.parent_path() / TOLVANE_DATA_INSTALLED).string();
        swapLog = installed.string();
    }
};

const Installation& installation()
{
    static const Installation found;
    return found;
}

struct Options {
    std::string program = installation().program;
    std::string folder = installation().folder;
    std::string programCpus; ///< empty: any
    std::string xvfbCpus;
    double seconds = 10.0;
    int runs = 1;
    int taps = 0;
    int tapMs = 100;
};

/// Frames and CPU over one stretch of time.
struct Stretch {
    double intervalMs = 0; ///< median interval between frames
    double p10Ms = 0;
    double p90Ms = 0;
    double framesPerSecond = 0;
    double cpuPercent = 0; ///< of one core
};

struct Run {
    double firstFrameMs = -1;
    Stretch standing;
    Stretch driving;
    double steeringDegreesPerSecond = 0;
    int tapsSeen = 0;
    std::string error;
};

/// printf to standard output, through std::cout, whose write errors
/// StandardOutput keeps.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::cout << text;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

/// The CPUs of a list such as "12" or "12,13"; false if it names none.
bool parseCpus(const std::string& list, cpu_set_t& cpus)
{
    CPU_ZERO(&cpus);
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        char* end = nullptr;
        const long cpu = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || cpu < 0 || cpu >= CPU_SETSIZE)
            return false;
        CPU_SET(static_cast<int>(cpu), &cpus);
    }
    return CPU_COUNT(&cpus) > 0;
}

/// Runs body with this thread on the listed CPUs (any if the list is
/// empty), so that a process it starts inherits them; then puts it back.
template <typename Body> void pinnedTo(const std::string& list, Body body)
{
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    cpu_set_t only;
    if (!list.empty() && parseCpus(list, only))
        sched_setaffinity(0, sizeof only, &only);
    body();
    sched_setaffinity(0, sizeof before, &before);
}

/// Cars whose steering the swap log notes.
constexpr int loggedCars = 2;

/// The swaps noted so far: monotonic seconds, with the drawable's size.
struct Swap {
    double time;
    unsigned width;
    unsigned height;
    int filled;               ///< 1 if the frame reached the window's far corner
    double steer[loggedCars]; ///< each car's front-left wheel, degrees left
};

std::vector<Swap> readSwaps(const std::string& path)
{
    std::vector<Swap> swaps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Swap s{};
        char steer[loggedCars][32] = {};
        if (std::sscanf(line.c_str(), "%lf %u %u %d %31s %31s", &s.time, &s.width, &s.height,
                        &s.filled, steer[0], steer[1]) != 6)
            continue;
        for (int car = 0; car < loggedCars; ++car)
            s.steer[car] = std::strtod(steer[car], nullptr);
        swaps.push_back(s);
    }
    return swaps;
}

/// Degrees a second the wheels turned over the swaps: for the car whose
/// front-left wheel swung furthest, from swingFrom to swingTo of the angle
/// it reached, between the first frames that showed each; 0 if no wheel
/// turned or it turned within one frame.
double steeringRate(const std::vector<Swap>& swaps)
{
    double best = 0.0;
    for (int car = 0; car < loggedCars; ++car) {
        if (swaps.empty() || std::isnan(swaps.front().steer[car]))
            continue;
        const double start = swaps.front().steer[car];
        double reach = 0.0;
        for (const Swap& s : swaps)
            reach = std::max(reach, std::fabs(s.steer[car] - start));
        const Swap* from = nullptr;
        const Swap* to = nullptr;
        for (const Swap& s : swaps) {
            const double swung = std::fabs(s.steer[car] - start);
            if (from == nullptr && swung >= swingFrom * reach)
                from = &s;
            if (to == nullptr && swung >= swingTo * reach)
                to = &s;
        }
        if (reach < 1.0 || from == nullptr || to == nullptr || to->time <= from->time)
            continue;
        const double degrees = std::fabs(to->steer[car] - from->steer[car]);
        best = std::max(best, degrees / (to->time - from->time));
    }
    return best;
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/// CPU seconds the process has used, all its threads.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name, in parentheses, may hold spaces: fields count after it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) // utime, stime
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// Share of sampled pixels whose colour differs by more than a little.
double changedShare(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 1.0;
    int changed = 0;
    int total = 0;
    for (int y = 0; y < a.height(); y += 8) {
        for (int x = 0; x < a.width(); x += 8) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            changed += d > 40 ? 1 : 0;
            ++total;
        }
    }
    return static_cast<double>(changed) / total;
}

class Session {
public:
    Session(ChildProcess& program, XSession& x, const std::string& log)
        : program(program), x(x), log(log)
    {
    }

    /// Waits, collecting the program's output so that a full pipe never
    /// blocks it; false if the program ended.
    bool wait(Seconds duration)
    {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(duration);
        while (Clock::now() < end) {
            if (program.waitForExit(std::chrono::milliseconds(20)))
                return false;
        }
        return true;
    }

    /// The swaps over the given time from now, with the CPU the program
    /// used meanwhile.
    std::vector<Swap> swapsOver(Seconds duration, double& start, double& end, double& cpu)
    {
        start = monotonicSeconds();
        const double cpuStart = cpuSeconds(program.processId());
        wait(duration);
        cpu = cpuSeconds(program.processId()) - cpuStart;
        end = monotonicSeconds();
        std::vector<Swap> swaps;
        for (const Swap& s : readSwaps(log))
            if (s.time >= start && s.time <= end)
                swaps.push_back(s);
        return swaps;
    }

    /// Frames and CPU over the given time from now.
    Stretch measure(Seconds duration)
    {
        double start = 0, end = 0, cpu = 0;
        std::vector<double> times;
        for (const Swap& s : swapsOver(duration, start, end, cpu))
            times.push_back(s.time);
        std::vector<double> intervals;
        for (size_t i = 1; i < times.size(); ++i)
            intervals.push_back(1e3 * (times[i] - times[i - 1]));
        Stretch stretch;
        stretch.intervalMs = percentile(intervals, 0.5);
        stretch.p10Ms = percentile(intervals, 0.1);
        stretch.p90Ms = percentile(intervals, 0.9);
        stretch.framesPerSecond = static_cast<double>(times.size()) / (end - start);
        stretch.cpuPercent = 100.0 * cpu / (end - start);
        return stretch;
    }

    /// Degrees a second the wheels turn with the left arrow pressed now.
    double measureSteering()
    {
        x.pressKey(XK_Left);
        double start = 0, end = 0, cpu = 0;
        const double rate = steeringRate(swapsOver(steeringTime, start, end, cpu));
        x.releaseKey(XK_Left);
        return rate;
    }

    /// Measures with key held, after a lead time.
    Stretch measureHolding(XSession::KeySymbol key, Seconds lead, Seconds duration)
    {
        x.pressKey(key);
        wait(lead);
        const Stretch stretch = measure(duration);
        x.releaseKey(key);
        return stretch;
    }

    /// Taps TAB count times, each held for tapMs, and counts the taps after
    /// which the picture shows the other car.
    int countTaps(XSession::WindowId window, int count, int tapMs)
    {
        int seen = 0;
        QImage before = x.screenshot(window);
        for (int i = 0; i < count; ++i) {
            x.holdKey(XK_Tab, std::chrono::milliseconds(tapMs),
                      [this] { program.waitForExit(std::chrono::milliseconds(0)); });
            wait(tapSettleTime);
            QImage after = x.screenshot(window);
            seen += changedShare(before, after) > otherCarShare ? 1 : 0;
            before = after;
        }
        return seen;
    }

private:
    ChildProcess& program;
    XSession& x;
    std::string log;
};

Run runOnce(const Options& options)
{
    Run run;
    std::unique_ptr<XvfbServer> server;
    pinnedTo(options.xvfbCpus, [&] { server = std::make_unique<XvfbServer>(); });
    if (!server->isRunning()) {
        run.error = "Xvfb did not start";
        return run;
    }
    char folderPattern[] = "/tmp/tolvane-window-timing-XXXXXX";
    if (mkdtemp(folderPattern) == nullptr) {
        run.error = "cannot make a temporary folder";
        return run;
    }
    const std::string folder = folderPattern;
    const std::string log = folder + "/swaps";

    ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
    environment["DISPLAY"] = server->displayName();
    environment["TOLVANE_SWAP_LOG"] = log;
    const auto preload = environment.find("LD_PRELOAD");
    environment["LD_PRELOAD"] =
        installation().swapLog + (preload != environment.end() ? ":" + preload->second : "");

    std::unique_ptr<ChildProcess> program;
    double started = 0.0;
    pinnedTo(options.programCpus, [&] {
        started = monotonicSeconds();
        program = std::make_unique<ChildProcess>(options.program, std::vector<std::string>{},
                                                 options.folder, environment);
    });
    XSession x(server->displayName());
    const XSession::WindowId window = x.findWindow(
        windowTitle, startTimeout, [&] { program->waitForExit(std::chrono::milliseconds(0)); });
    Session session(*program, x, log);

    // The first frame at the window's full size.
    const XSession::Geometry size = window != 0 ? x.geometry(window) : XSession::Geometry();
    const auto deadline = Clock::now() + startTimeout;
    while (window != 0 && run.firstFrameMs < 0 && Clock::now() < deadline &&
           session.wait(Seconds(0.02))) {
        for (const Swap& s : readSwaps(log)) {
            if (s.filled != 0 && static_cast<int>(s.width) == size.width &&
                static_cast<int>(s.height) == size.height) {
                run.firstFrameMs = 1e3 * (s.time - started);
                break;
            }
        }
    }
    if (run.firstFrameMs < 0) {
        run.error = window == 0 ? "no window titled '" + std::string(windowTitle) + "'"
                                : "no frame at the window's full size";
        run.error += "; standard error:\n" + program->standardError();
    } else {
        x.focus(window);
        session.wait(settleTime);
        // Taps first, while both cars stand where they started and their
        // views differ: after the drive the two views could be alike, and
        // taps the program had seen were counted as lost (3 of 20 in runs
        // where the program, probed, had seen all 20).
        run.tapsSeen = session.countTaps(window, options.taps, options.tapMs);
        run.standing = session.measure(Seconds(options.seconds));
        run.driving = session.measureHolding(XK_Up, keyLeadTime, Seconds(options.seconds));
        run.steeringDegreesPerSecond = session.measureSteering();
        // Escape held until the program ends, as a person would.
        x.pressKey(XK_Escape);
        program->waitForExit(std::chrono::seconds(20));
        x.releaseKey(XK_Escape);
    }
    program.reset();
    std::remove(log.c_str());
    rmdir(folder.c_str());
    return run;
}

void printStretch(const char* name, const Stretch& s)
{
    print("  %-9s %6.1f ms between frames (10-90 %%: %.1f-%.1f), %5.1f frames/s, CPU %4.0f "
          "%% of a core\n",
          name, s.intervalMs, s.p10Ms, s.p90Ms, s.framesPerSecond, s.cpuPercent);
}

/// "median (min - max)" of a figure over the runs.
template <typename Figure>
void printSpread(const char* name, const std::vector<Run>& runs, Figure figure, const char* unit)
{
    std::vector<double> values;
    for (const Run& r : runs)
        values.push_back(figure(r));
    print("  %-34s %8.1f %s (%.1f - %.1f)\n", name, percentile(values, 0.5), unit,
          *std::min_element(values.begin(), values.end()),
          *std::max_element(values.begin(), values.end()));
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--program" && hasValue)
            options.program = argv[++i];
        else if (arg == "--folder" && hasValue)
            options.folder = argv[++i];
        else if (arg == "--program-cpu" && hasValue)
            options.programCpus = argv[++i];
        else if (arg == "--xvfb-cpu" && hasValue)
            options.xvfbCpus = argv[++i];
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--runs" && hasValue)
            options.runs = std::atoi(argv[++i]);
        else if (arg == "--taps" && hasValue)
            options.taps = std::atoi(argv[++i]);
        else if (arg == "--tap-ms" && hasValue)
            options.tapMs = std::atoi(argv[++i]);
        else
            return false;
    }
    cpu_set_t cpus;
    if ((!options.programCpus.empty() && !parseCpus(options.programCpus, cpus)) ||
        (!options.xvfbCpus.empty() && !parseCpus(options.xvfbCpus, cpus)))
        return false;
    return options.seconds > 0.0 && options.runs > 0 && options.taps >= 0 && options.tapMs > 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Write errors on standard output are reported; a reader that went
    // away ends the runs quietly, the X server and the program stopped.
    OutputFile::ignoreBrokenPipes();
    StandardOutput standardOutput;
    const char* const program = "tolvane-window-timing";
    Options options;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << usage;
        return standardOutput.finish(program, 0);
    }
    if (!parse(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    print("%s in %s; program on CPU %s, Xvfb on CPU %s\n", options.program.c_str(),
          options.folder.c_str(), options.programCpus.empty() ? "any" : options.programCpus.c_str(),
          options.xvfbCpus.empty() ? "any" : options.xvfbCpus.c_str());
    std::vector<Run> runs;
    for (int i = 0; i < options.runs; ++i) {
        const Run run = runOnce(options);
        if (!run.error.empty()) {
            std::fprintf(stderr, "run %d: %s\n", i + 1, run.error.c_str());
            return 1;
        }
        print("run %d: first frame %.0f ms after start\n", i + 1, run.firstFrameMs);
        printStretch("standing", run.standing);
        printStretch("driving", run.driving);
        print("  steering  %5.1f degrees/s with the left arrow held\n",
              run.steeringDegreesPerSecond);
        if (options.taps > 0)
            print("  taps      %d of %d taps of %d ms moved the view to the other car\n",
                  run.tapsSeen, options.taps, options.tapMs);
        runs.push_back(run);
        if (!standardOutput.flush())
            return standardOutput.finish(program, 1);
    }
    print("medians over %d run%s (min - max):\n", options.runs, options.runs > 1 ? "s" : "");
    printSpread(
        "first frame", runs, [](const Run& r) { return r.firstFrameMs; }, "ms");
    printSpread(
        "standing, between frames", runs, [](const Run& r) { return r.standing.intervalMs; }, "ms");
    printSpread(
        "standing, CPU", runs, [](const Run& r) { return r.standing.cpuPercent; }, "% of a core");
    printSpread(
        "driving, between frames", runs, [](const Run& r) { return r.driving.intervalMs; }, "ms");
    printSpread(
        "driving, CPU", runs, [](const Run& r) { return r.driving.cpuPercent; }, "% of a core");
    printSpread(
        "steering, left held", runs, [](const Run& r) { return r.steeringDegreesPerSecond; },
        "degrees/s");
    return standardOutput.finish(program, 0);
}
