// tolvane-bench: where the demo's time and memory go. It drives the demo's
// scene headless, as the window builds and steps it, and the same scene
// written directly on ODE; prints Google Benchmark's table, then the
// headline figures one a line with their units and targets. See --help.

#include "app/base/OutputFile.h"
#include "tools/bench/MemoryDrive.h"
#include "tools/bench/output/BenchmarkOutput.h"
#include "tools/bench/output/CaseProgress.h"
#include "tools/bench/output/RunRecorder.h"
#include "tools/bench/output/Summary.h"
#include "tools/bench/output/TableReporter.h"
#include "tools/bench/scenes/SceneComparison.h"
#include "tools/bench/window/WindowCases.h"
#include "tools/support/StandardOutput.h"

#include "app/imageFolders.h"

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

// Handed to standardOutput.finish at each exit that goes through it. The usage text and the
// fprintf messages spell the name out themselves, so a new name has to be changed there as well.
const char program[] = "tolvane-bench";

/// The value of --benchmark_filter among Google Benchmark's flags, the last
/// one given ("all" by default).
std::string filterOf(const std::vector<std::string>& flags)
{
    // The equals sign is part of the prefix, so a longer flag name that merely begins alike does
    // not match, and substr leaves only the value: "--benchmark_filter=Step" gives "Step". The
    // result is only quoted in main's refusal of a filter without cases; it selects nothing
    // itself.
    const std::string flag = "--benchmark_filter=";
    std::string filter = "all";
    for (const std::string& f : flags)
        if (f.compare(0, flag.size(), flag) == 0)
            filter = f.substr(flag.size());
    return filter;
}

// Ends on a heading because main prints the meanings from headlineFigures straight after it, which
// keeps the figures' texts out of this string. The 60 simulated seconds and the two default flags
// are repeated here by hand and must follow memoryTotalSeconds and the defaults in main.
const char usage[] =
    "usage: tolvane-bench [--json] [Google Benchmark flags]\n"
    "       tolvane-bench --list-figures\n"
    "\n"
    "Measures the demo's scene headless: the two-car scene through the physics\n"
    "layer and written directly on ODE, 2 to 64 cars, one frame of the window's\n"
    "work, start-up, and the memory of a 60-simulated-second drive. Prints the\n"
    "benchmark table, then the headline figures, one a line with their units,\n"
    "their targets and whether they were met. On a terminal, standard error\n"
    "shows which case is running.\n"
    "\n"
    "In the table, every case that simulates takes one simulated second per\n"
    "iteration: its Time is the cost of a simulated second, \"x real time\" is\n"
    "simulated seconds per CPU second, and \"ms per car\" is CPU milliseconds\n"
    "per car per simulated second. Figures are CPU-time medians over the\n"
    "repetitions. Cases that simulate time fixed windows of simulated seconds;\n"
    "--benchmark_min_time applies to the others. Timings on a shared machine\n"
    "vary: pin the run to one core (taskset -c N) and compare medians of\n"
    "several runs.\n"
    "\n"
    "  --json          print one JSON document instead: Google Benchmark's, with\n"
    "                  the headline figures added as \"summary\" (name: value)\n"
    "                  and \"figures\" (with unit, target, met and meaning)\n"
    "  --list-figures  print each figure as a Markdown table row (name, unit,\n"
    "                  target, meaning): the start of its row in\n"
    "                  docs/performance.md\n"
    "\n"
    "Useful Google Benchmark flags (these defaults first, yours win):\n"
    "  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true\n"
    "  --benchmark_filter=REGEX  --benchmark_min_time=SECONDS\n"
    "  --benchmark_list_tests    --benchmark_out=FILE  --benchmark_out_format=json\n"
    "(--benchmark_out replaces a regular file only once the run is complete, and\n"
    "writes a device or FIFO in place)\n"
    "A filter that matches no case is refused with status 2 before anything runs.\n"
    "A failed write of standard output exits with status 1; a reader of it that\n"
    "goes away (a pipe into 'head -1') ends the run quietly, --benchmark_out\n"
    "still written.\n"
    "\n"
    "Google Benchmark's warning \"Library was built as DEBUG\" is about Debian's\n"
    "libbenchmark package, not this program's build.\n"
    "\n"
    "The headline figures:\n";

// The memory drive: resident memory after this many simulated seconds, and
// at the end.
constexpr double memoryEarlySeconds = 10.0;
// The texts of peak-rss-mb and rss-growth-mb state 60 and 10 in words, so these constants and
// those texts change together. The progress line casts this one to int, so a fraction would not
// show in it.
constexpr double memoryTotalSeconds = 60.0;
// Simulated seconds of the same-work comparison of the layer and raw ODE.
constexpr double compareSeconds = 20.0;

// A case that did not run has no time (not a number): its figures are not
// measured.
double ratio(double a, double b)
{
    // Comparisons with not-a-number are false, so a missing a or b falls through to notMeasured,
    // and a zero b is never divided by. For example 0.9 and 0.6 give 1.5, while 0.9 and a missing
    // time give n/a.
    return a > 0.0 && b > 0.0 ? a / b : Summary::notMeasured;
}

// Turns CPU seconds per simulated second into a real-time factor: 0.004 gives 250. It only means
// that when the case's time covers exactly one simulated second.
double perSecond(double seconds)
{
    return seconds > 0.0 ? 1.0 / seconds : Summary::notMeasured;
}

// Expects seconds, so counters kept in milliseconds are divided by 1e3 before they come here:
// 0.0004 gives 0.4. A time of zero counts as not measured.
double milliseconds(double seconds)
{
    return seconds > 0.0 ? 1e3 * seconds : Summary::notMeasured;
}

/// Every headline figure: its name, value, decimals, unit, target and
/// meaning, each said once here. Without runs (for --help) every value is
/// not measured.
Summary headlineFigures(const RunRecorder& recorder, const MemoryDrive& memory,
                        const SceneComparison& same)
{
    // CPU seconds of one iteration, which for this case is one simulated second; that is why
    // perSecond can turn it into the real-time factor without any scaling.
    const double scene = recorder.cpuSeconds("DemoScene/driving");
    // The paired case's counters: milliseconds per simulated second.
    const std::string paired = "LayerAndRawOde/driving";
    // Brought to seconds so that it has the same unit as scene, with which it is divided below,
    // and suits perSecond: 4 ms becomes 0.004, a factor of 250. A missing counter that is not a
    // number stays so through the division.
    const double layer = recorder.counter(paired, "layer ms") / 1e3;
    // The case says "jointed" and "one-body" where the figures say raw-fixed and raw-merged. The
    // strings are lookup keys and have to match the counter names that the case sets, letter for
    // letter.
    const double fixed = recorder.counter(paired, "jointed ms") / 1e3;
    const double merged = recorder.counter(paired, "one-body ms") / 1e3;
    // The interleaved fleets' counters: milliseconds per car per simulated second.
    const double twoCars = recorder.counter("CarScaling", "ms per car, 2") / 1e3;
    const double manyCars = recorder.counter("CarScaling", "ms per car, 64") / 1e3;
    const std::string realTime = "x real time";

    // The order of the calls is the order of the output. Many meanings begin with "The same" and
    // lean on the figure just before, so a figure put in between or moved changes what those texts
    // say. Each call is made whether or not its case ran, so that the help lists every figure.
    Summary s;
    // Asked of the machine and not of the recorder, so it does not depend on which cases ran. The
    // standard library may answer 0 when it cannot tell.
    s.add("cores", std::thread::hardware_concurrency(), 0, "cores", Summary::noTarget(),
          "Logical cores of the machine; the cases run on one, the others may be busy.");
    // Read as the ratio the case itself reports, not worked out here as layer / fixed. The target
    // of 0.5 asks the layer to cost at most half of the jointed scene.
    s.add("layer/raw-fixed", recorder.counter(paired, "layer/jointed"), 3, "", Summary::atMost(0.5),
          "CPU time of the two cars driving through the physics layer over the same scene "
          "written directly on ODE with each car's parts on fixed joints, as the demo was "
          "first built, timed in turn.");
    s.add("layer/raw-merged", recorder.counter(paired, "layer/one-body"), 3, "",
          Summary::atMost(1.05),
          "The same over the scene written on ODE with each car's fixed parts as one body, as "
          "the layer builds it: the layer's own overhead.");
    s.add("layer/raw-merged-standing",
          recorder.counter("LayerAndRawOde/standing", "layer/one-body"), 3, "", Summary::noTarget(),
          "The same with both cars standing.");
    // Unlike the paired ratios, this divides the times of two separate cases, so a change in the
    // machine's load between them shows in the result. A filter that leaves out either case makes
    // it n/a.
    s.add("demo-scene/layer", ratio(scene, layer), 3, "", Summary::noTarget(),
          "The window's whole step without drawing (physics, the bodies' pictures, the camera) "
          "over the layer's physics alone.");
    // The one figure where more is better, hence atLeast: a factor of 100 means at most 0.01 CPU
    // seconds per simulated second.
    s.add("realtime-factor-2-cars", perSecond(scene), 1, realTime, Summary::atLeast(100),
          "Simulated seconds per CPU second of the window's step without drawing, the active "
          "car driving.");
    s.add("realtime-factor-2-cars-standing", perSecond(recorder.cpuSeconds("DemoScene/standing")),
          1, realTime, Summary::noTarget(), "The same with both cars standing.");
    s.add("realtime-factor-layer", perSecond(layer), 1, realTime, Summary::noTarget(),
          "Simulated seconds per CPU second of the layer's physics alone, the active car "
          "driving.");
    s.add("realtime-factor-raw-fixed", perSecond(fixed), 1, realTime, Summary::noTarget(),
          "The same for the scene written directly on ODE, parts on fixed joints.");
    s.add("realtime-factor-raw-merged", perSecond(merged), 1, realTime, Summary::noTarget(),
          "The same for the scene written directly on ODE, each car one body.");
    // Both times are already per car, so the 32 in the name cancels out: 64 * manyCars / (32 * 2 *
    // twoCars) is manyCars / twoCars. With 2.2 ms and 2.0 ms per car the figure is 1.1, within the
    // target.
    s.add("cost-64-cars/(32*cost-2-cars)", ratio(manyCars, twoCars), 3, "", Summary::atMost(1.15),
          "How the cost per car grows from 2 to 64 driving cars, both timed in turn in one case: "
          "1 is linear in the number of cars.");
    s.add("ms-per-car-second-2-cars", milliseconds(twoCars), 3, "ms", Summary::noTarget(),
          "CPU milliseconds per car per simulated second, 2 cars driving.");
    s.add("ms-per-car-second-64-cars", milliseconds(manyCars), 3, "ms", Summary::noTarget(),
          "The same with 64 cars.");
    // Taken straight from the counter, because zero is the wanted result here; the helpers above
    // would turn a zero into not measured.
    s.add("solver-failures-64-cars", recorder.counter("CarScaling", "engine messages"), 0,
          "messages", Summary::atMost(0),
          "Messages from the engine (a failed solver step is one) while 64 cars drop onto the "
          "terrain, land and drive, over every window of that case.");
    s.add("held-grab/free", recorder.counter("HeldGrab", "held/free"), 3, "", Summary::atMost(1.02),
          "CPU time of the layer's physics with car 0 held as the window's grab holds it, its "
          "force limit at 0 so that the steps are the same to the last bit, over the same "
          "without the hold, both cars standing, timed in turn: the hold's own work.");
    // The target of 0.5 ms is about 3 percent of the 16.7 ms that a frame lasts at 60 a second.
    s.add("frame-ms", milliseconds(recorder.cpuSeconds("Frame")), 3, "ms", Summary::atMost(0.5),
          "CPU time of one 1/60 s frame of the window's work without drawing (controls, "
          "physics, pictures, camera), the active car driving.");
    // The counter is in milliseconds already; sending it through milliseconds() would make it a
    // thousand times too large. The same holds for the other counters whose names end in "ms" and
    // that are passed on directly.
    s.add("startup-ms", recorder.counter("Startup", "startup ms"), 2, "ms", Summary::noTarget(),
          "CPU time of start-up's scene assembly: terrain, ground, walls, ramp, two cars with "
          "their textures, first camera.");
    s.add("startup-floor-ms", recorder.counter("Startup", "floor ms"), 2, "ms", Summary::noTarget(),
          "CPU time of what the libraries must do for that scene, timed in turn with it: Coin "
          "reading its three texture images, ODE building its collision tree over the "
          "terrain's mesh.");
    s.add("startup/floor", recorder.counter("Startup", "startup/floor"), 3, "",
          Summary::atMost(1.5),
          "Start-up over that floor: at most 1.5 when the program's own part (the terrain, its "
          "surface, the cars, the mesh's triangle fronts) costs at most half what the "
          "libraries' does.");
    s.add("car-description-ms", recorder.counter("CarDescriptionRead", "read ms"), 3, "ms",
          Summary::atMost(5),
          "CPU time to read and check a car description file, the program's own written out "
          "with every field: what tolvane --car FILE adds to start-up.");
    // The LongScript case sets this counter as the CPU seconds of the many steps divided by those
    // of the single step. The 1666.7 seconds in the text are 100,000 frames of 1/60 s, so the text
    // has to follow the case's step count and frame.
    s.add("long-script/one-step", recorder.counter("LongScript", "steps/one"), 3, "",
          Summary::atMost(1.5),
          "CPU time of a tolvane-drive drive of 100,000 one-frame steps over the same drive "
          "as one step (1666.7 simulated seconds, the same keys), timed in turn: the steps' "
          "own cost.");
    s.add("long-input-peak-mb", recorder.counter("LongInput", "line-limited MB"), 2, "MB",
          Summary::atMost(8),
          "Peak resident memory of tolvane-drive refusing a 200 MB file (zero bytes, or one "
          "line, as a recording or a script; records with a bad last line) over its peak "
          "refusing a file of one line, the largest of the five: a reader holds one line of at "
          "most 64 KiB, so a few copies of it and no more.");
    s.add("long-script-steps-mb", recorder.counter("LongInput", "steps MB"), 1, "MB",
          Summary::atMost(160),
          "The same for a 200 MB script of one-step lines, refused at its 1,000,001st step: "
          "the million steps it keeps, about 100 bytes each.");
    // Wall-clock time, unlike the figures above that use cpuSeconds: waiting in glFinish is part
    // of what a frame takes but need not use this process's CPU. The target of 16.7 ms is one
    // frame at 60 a second. Without a usable display the window cases are not registered and have
    // no time to report.
    s.add("drawn-frame-ms", milliseconds(recorder.realSeconds("DrawnFrame/standing")), 2, "ms",
          Summary::atMost(16.7),
          "Wall-clock time to draw one frame of the start-up view in the program's window at "
          "1024 x 768 (the follow camera behind the standing car, finished with glFinish); "
          "pin the run to one core for the figure of one core.");
    s.add("overlay-hidden/plain", recorder.counter("DrawnFrame/standing", "hidden/plain"), 3, "",
          Summary::atMost(1.02),
          "Wall-clock time of that frame with the window layer's overlay attached, its panel "
          "(F1) and physics view (F2) hidden, over the frame without any overlay, the two timed "
          "in turn in that case.");
    s.add("overlay-shown/plain", recorder.counter("DrawnFrame/standing", "shown/plain"), 3, "",
          Summary::atMost(1.15), "The same with the panel and the physics view shown.");
    s.add("own-camera/follow", recorder.counter("DrawnFrame/cameras", "own/follow"), 3, "",
          Summary::atMost(1.05),
          "Wall-clock time of that frame seen through the window's own camera and view (what "
          "chase and orbit draw through) put where the follow camera stands, the same picture, "
          "over the frame through the follow camera, the overlay attached and hidden, timed in "
          "turn: what the window's cameras cost beyond what they show.");
    s.add("chase/follow", recorder.counter("DrawnFrame/cameras", "chase/follow"), 3, "",
          Summary::noTarget(),
          "The same through the chase camera, which shows another picture: level over the car "
          "the slope tips, more terrain and less sky.");
    s.add("orbit/follow", recorder.counter("DrawnFrame/cameras", "orbit/follow"), 3, "",
          Summary::noTarget(), "The same through the orbit camera at its default place.");
    s.add("drawn-frame-ms-driving", milliseconds(recorder.realSeconds("DrawnFrame/driving")), 2,
          "ms", Summary::atMost(16.7), "The same with the up arrow held, a step between frames.");
    s.add("replay/live-frame", recorder.counter("DrawnFrame/replay", "replay/live"), 3, "",
          Summary::atMost(1.05),
          "Wall-clock time of a frame of the window's replay (its next recorded step as the "
          "replay plays it, and the drawing) over a frame of the live window (the same drive's "
          "next step, and the drawing of the same picture), the panel hidden in both, timed in "
          "turn.");
    s.add("replay/live-frame-panel", recorder.counter("DrawnFrame/replay", "replay/live, panel"), 3,
          "", Summary::noTarget(),
          "The same with the panel shown in both, the replay's with its timeline.");
    s.add("window-first-frame-ms", milliseconds(recorder.realSeconds("WindowFirstFrame")), 1, "ms",
          Summary::noTarget(),
          "Wall-clock time from making the render area on the built start-up scene to its "
          "first frame drawn at the window's full size, the window shown anew.");
    // One case supplies all five seek and cover figures, so a filter keeps or drops them together.
    const std::string seeks = "ReplaySeek";
    s.add("replay-seek-start-ms", recorder.counter(seeks, "start ms"), 2, "ms", Summary::noTarget(),
          "Wall-clock time of a seek of the window's replay to about 5 s into a ten-minute "
          "session (the bench's drive, recorded as the window records one) once the replay has "
          "run ahead over all of it: the median of 12 seeks a little further on each time, "
          "through the 2 s between the states it keeps, each from another place.");
    s.add("replay-seek-middle-ms", recorder.counter(seeks, "middle ms"), 2, "ms",
          Summary::noTarget(), "The same to about 300 s in.");
    s.add("replay-seek-end-ms", recorder.counter(seeks, "end ms"), 2, "ms", Summary::noTarget(),
          "The same to about 590 s in.");
    // The 36 are the 12 seeks at each of the three places. Only this one has a target: medians
    // could look good while a single seek keeps the user waiting.
    s.add("replay-seek-worst-ms", recorder.counter(seeks, "worst ms"), 2, "ms",
          Summary::atMost(100), "The longest of those 36 seeks.");
    // In seconds, unlike the four figures before it, which are in milliseconds.
    s.add("replay-cover-s", recorder.counter(seeks, "cover s"), 2, "s", Summary::noTarget(),
          "Wall-clock time of the replay's run ahead over that whole session from its start, "
          "with nothing else to do: until it has come past a place, a seek there fast-forwards "
          "to it.");
    // Comes from the memory drive and not from a benchmark case, so the filter has no influence on
    // it.
    s.add("peak-rss-mb", memory.peakMb, 1, "MB", Summary::atMost(80),
          "Peak resident memory of the process over a 60-simulated-second drive, measured "
          "before any other case.");
    // A difference and not a ratio: 61.3 MB at the end and 61.0 MB early give 0.3. It is negative
    // when the process gave memory back, which also meets the target.
    s.add("rss-growth-mb", memory.endMb - memory.earlyMb, 2, "MB", Summary::atMost(1),
          "Resident memory gained from simulated second 10 to 60 of that drive: flat when "
          "nothing leaks.");
    s.add("contacts-layer", same.layerContacts, 0, "contacts", Summary::noTarget(),
          "Contact points summed over every internal step of a 20-simulated-second drive "
          "through the layer.");
    s.add("contacts-raw-merged", same.oneBodyContacts, 0, "contacts", Summary::noTarget(),
          "The same drive in the scene written on ODE with each car one body: equal when both "
          "do the same work.");
    // Has to be read together with the two contact counts before it: equal counts alone would not
    // show that the cars ended in the same place. At four decimals a gap below 0.00005 shows as
    // zero.
    s.add("chassis-gap-layer-raw-merged", same.oneBodyGap, 4, "units", Summary::noTarget(),
          "Largest distance between a car's chassis in the two scenes at the end of that "
          "drive: 0 when both end in the same poses.");
    s.add("contacts-raw-fixed", same.jointedContacts, 0, "contacts", Summary::noTarget(),
          "The same drive in the scene written on ODE with parts on fixed joints, which moves "
          "alike but not to the last bit.");
    s.add("chassis-gap-layer-raw-fixed", same.jointedGap, 4, "units", Summary::noTarget(),
          "Largest distance between a car's chassis through the layer and in that scene.");
    s.add("active-car-travel", same.activeCarTravel, 2, "units", Summary::noTarget(),
          "How far the active car's chassis ended from its start in that drive, to set the "
          "gap against.");
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // Write errors on standard output are reported; a reader that went
    // away only ends the run quietly.
    OutputFile::ignoreBrokenPipes();
    // The exits that have printed an answer return through its finish, so that a failed write of
    // standard output can still change the status. The refusals below write only to standard error
    // and return their status directly.
    StandardOutput standardOutput;
    bool json = false;
    bool listOnly = false;
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    // Google Benchmark takes writable char pointers, so these point into the two strings above,
    // which must stay alive and unchanged as long as args is used. The defaults come before the
    // user's flags because the last one given wins.
    std::vector<char*> args = {argv[0], &repetitions[0], &aggregatesOnly[0]};
    BenchmarkOutput outFile;
    for (int i = 1; i < argc; ++i) {
        // Asked first, so that an argument it takes never reaches args and Google Benchmark does
        // not handle the same output flag a second time.
        if (outFile.take(argv[i])) {
            continue;
        } else if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // Answered at once, inside the loop: arguments after it are not looked at, and unknown
            // ones before it are not reported, since that check comes later. The default-made
            // objects are enough, as only the meanings are printed.
            std::cout << usage;
            headlineFigures(RunRecorder(), MemoryDrive(), SceneComparison())
                .printMeanings(std::cout);
            return standardOutput.finish(program, 0);
        } else if (std::strcmp(argv[i], "--list-figures") == 0) {
            headlineFigures(RunRecorder(), MemoryDrive(), SceneComparison())
                .printMarkdownRows(std::cout);
            return standardOutput.finish(program, 0);
        } else {
            // 22 is the length of the flag's name, so forms with a value behind it match as well.
            // The flag is still passed on below, because Google Benchmark does the listing itself.
            listOnly = listOnly || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
            args.push_back(argv[i]);
        }
    }
    // Copied before Initialize, which removes the flags it recognises from args;
    // CaseProgress::listCases and filterOf need them all, the two defaults included. It must also
    // come before the null is added, since a string cannot be made from a null pointer.
    const std::vector<std::string> benchmarkFlags(args.begin() + 1, args.end());
    int count = static_cast<int>(args.size());
    // Added after the count is taken, so that the array ends as main's own argv does: count
    // arguments and then a null that is not counted.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize has left only the program's name and what it did not recognise, so a mistyped
    // flag ends the run here, before any drive has started.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    std::string noWindow;
    if (listOnly) {
        // The window cases have to be registered before the listing or they would not appear in
        // it. On this path the reason for missing ones is not printed, and the return comes before
        // the scene graph is set up or anything is simulated.
        WindowCases::registerCases(noWindow);
        benchmark::RunSpecifiedBenchmarks();
        return standardOutput.finish(program, 0);
    }
    std::string error;
    // Checked before the drives and cases, so that an output file that cannot be used is reported
    // at once and not after the whole run.
    if (!outFile.check(error)) {
        std::fprintf(stderr, "tolvane-bench: %s\n", error.c_str());
        return 2;
    }
    // A filter that matches no case would run the drives before the cases
    // and then report figures of nothing.
    std::vector<std::string> cases;
    // Uses the copied flags, as Initialize has emptied args of them. Failing to list is status 1,
    // a failure of the run; a filter that matches nothing is status 2, like the other wrong
    // arguments.
    if (!CaseProgress::listCases(benchmarkFlags, cases)) {
        std::fprintf(stderr, "tolvane-bench: cannot list the cases\n");
        return 1;
    }
    if (cases.empty()) {
        std::fprintf(stderr,
                     "tolvane-bench: --benchmark_filter: no case matches '%s' (the cases: "
                     "tolvane-bench --benchmark_list_tests)\n",
                     filterOf(benchmarkFlags).c_str());
        return 2;
    }

    // Colours are escape sequences, so they are used only when standard output is a terminal; a
    // file or a pipe gets the same table without them.
    TableReporter table(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                              : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::JSONReporter document;
    std::ostringstream documentText;
    // The JSON is collected in memory because the summary has to be put into the finished document
    // before it is printed. Without --json this text is not used.
    document.SetOutputStream(&documentText);
    // The cast gives both branches one type, so that the choice binds to the reporter itself. The
    // two reporters and the text stream are declared earlier and so outlive the recorder and the
    // progress reporter built on it.
    RunRecorder recorder(json ? static_cast<benchmark::BenchmarkReporter&>(document) : table,
                         outFile.reporter());
    // The cases' names only for the progress line, which only a terminal shows.
    CaseProgress progress(recorder, isatty(STDERR_FILENO) ? cases : std::vector<std::string>());
    // With no file to finish, a reader of the table that went away ends the
    // run at the next case.
    if (!outFile.wanted())
        progress.stopWhenReaderGone(standardOutput);

    // Has to come before the two drives, which build scene graph nodes. It stands after the
    // argument checks so that help, listings and refusals do without it.
    SoDB::init();
    // The textures load as in the window: from the working directory, the
    // installed data folder or, from the build tree, the source tree's.
    addImageFolders();

    // First, while the process's peak is still the drive's own.
    progress.show("memory of a " + std::to_string(static_cast<int>(memoryTotalSeconds)) +
                  "-simulated-second drive");
    const MemoryDrive memory = MemoryDrive::run(memoryEarlySeconds, memoryTotalSeconds);
    progress.show("the layer and raw ODE over the same " +
                  std::to_string(static_cast<int>(compareSeconds)) + " simulated seconds");
    // Like the memory drive, this runs whatever the filter selects, so its figures are there even
    // when a single case was asked for.
    const SceneComparison same = SceneComparison::run(compareSeconds);
    // Takes the progress line off the terminal before the warning below or the table is written,
    // which would otherwise share its line.
    progress.clear();
    // After the memory drive, whose peak is the scene's own. The window
    // cases need an X display with OpenGL; without one the rest runs as
    // before.
    if (!WindowCases::registerCases(noWindow))
        std::cerr << "tolvane-bench: the window cases are skipped: " << noWindow << '\n';

    // Results pass from progress to the recorder, which keeps them for the figures, and on to the
    // table or the JSON document and the output file's reporter.
    benchmark::RunSpecifiedBenchmarks(&progress);
    benchmark::Shutdown();

    // Only now does the recorder hold the cases' results; built earlier, the same call would give
    // figures that are not measured.
    const Summary summary = headlineFigures(recorder, memory, same);
    if (json) {
        // The benchmark's document and the figures leave in one piece, so a reader of standard
        // output gets a single JSON document.
        std::cout << summary.addedTo(documentText.str()) << std::flush;
    } else {
        std::cout << "\nHeadline figures (what each one means: tolvane-bench --help)\n";
        summary.print(std::cout);
    }
    // The file is written only after the figures have been printed, so a failure here costs the
    // file and sets status 1 but not the results on standard output. Without a wanted file, write
    // is not called.
    if (outFile.wanted() && !outFile.write(summary, error)) {
        std::fprintf(stderr, "tolvane-bench: %s\n", error.c_str());
        return 1;
    }
    // The status passed on is 0 even when targets were missed: a script that wants to act on them
    // has to read the figures.
    return standardOutput.finish(program, 0);
}
