/*
 * Prints the setting, the figures of each run and the medians as aligned text. All of it passes
 * through one printf-like helper into std::cout. The medians come from a table whose rows each
 * hold a function that picks one number out of a run, so a single loop gathers and formats them
 * all.
 */
#include "tools/window-timing/timingReport.h"

#include "tools/window-timing/TimingOptions.h"
#include "tools/window-timing/TimingRun.h"
#include "tools/window-timing/statistics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iostream>

namespace {

/// printf to standard output, through std::cout, whose write errors
/// StandardOutput keeps.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print(const char* format, ...)
{
    // One call prints at most 511 characters; vsnprintf cuts off the rest and still ends the text
    // with a null.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::cout << text;
}

void printStretch(const char* name, const Stretch& s)
{
    print("  %-9s %6.1f ms between frames (10-90 %%: %.1f-%.1f), %5.1f frames/s, CPU %4.0f "
          "%% of a core\n",
          name, s.intervalMs, s.p10Ms, s.p90Ms, s.framesPerSecond, s.cpuPercent);
}

/// A figure of every run, summed up over the runs.
struct Figure {
    const char* name;
    // A lambda without captures converts to this plain pointer, so a figure can depend on nothing
    // but the run it is given.
    double (*of)(const TimingRun& run);
    const char* unit;
};

// A new row here is all a further median needs. Rows print in this order, and names of up to 34
// characters keep the columns aligned.
const Figure figures[] = {
    {"first frame", [](const TimingRun& r) { return r.firstFrameMs; }, "ms"},
    {"standing, between frames", [](const TimingRun& r) { return r.standing.intervalMs; }, "ms"},
    {"standing, CPU", [](const TimingRun& r) { return r.standing.cpuPercent; }, "% of a core"},
    {"driving, between frames", [](const TimingRun& r) { return r.driving.intervalMs; }, "ms"},
    {"driving, CPU", [](const TimingRun& r) { return r.driving.cpuPercent; }, "% of a core"},
    {"steering, left held", [](const TimingRun& r) { return r.steeringDegreesPerSecond; },
     "degrees/s"},
};

} // namespace

void printTimingSetting(const TimingOptions& options)
{
    print("%s in %s; program on CPU %s, Xvfb on CPU %s\n", options.program.c_str(),
          options.folder.c_str(), options.programCpus.empty() ? "any" : options.programCpus.c_str(),
          options.xvfbCpus.empty() ? "any" : options.xvfbCpus.c_str());
}

void printTimingRun(int number, const TimingRun& run, const TimingOptions& options)
{
    print("run %d: first frame %.0f ms after start\n", number, run.firstFrameMs);
    printStretch("standing", run.standing);
    printStretch("driving", run.driving);
    print("  steering  %5.1f degrees/s with the left arrow held\n", run.steeringDegreesPerSecond);
    // Without taps asked for, the line is left out rather than showing 0 of 0.
    if (options.taps > 0)
        print("  taps      %d of %d taps of %d ms moved the view to the other car\n", run.tapsSeen,
              options.taps, options.tapMs);
}

void printTimingMedians(const std::vector<TimingRun>& runs)
{
    // There must be at least one run: for an empty list min_element returns the end, which must
    // not be read.
    const int count = static_cast<int>(runs.size());
    print("medians over %d run%s (min - max):\n", count, count > 1 ? "s" : "");
    for (const Figure& figure : figures) {
        std::vector<double> values;
        for (const TimingRun& run : runs)
            values.push_back(figure.of(run));
        // The 0.5 percentile is the median. Two runs of 10 and 14 ms show 12.0 ms (10.0 - 14.0),
        // as an even count takes the middle of the two central values.
        print("  %-34s %8.1f %s (%.1f - %.1f)\n", figure.name, percentile(values, 0.5), figure.unit,
              *std::min_element(values.begin(), values.end()),
              *std::max_element(values.begin(), values.end()));
    }
}
