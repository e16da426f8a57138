// tolvane-window-timing: starts the real program on a private X server and
// reports what a person would feel: how long after start its first frame is
// shown, the interval between the frames it shows and the CPU it uses,
// standing and with the up arrow held, and how fast the front wheels steer
// with the left arrow held. Frames are timed from outside the program's own
// code, by a library loaded into it that notes every buffer swap. See --help.

#include "app/base/OutputFile.h"
#include "tools/support/StandardOutput.h"
#include "tools/window-timing/TimingOptions.h"
#include "tools/window-timing/TimingRun.h"
#include "tools/window-timing/timingReport.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    // Write errors on standard output are reported; a reader that went
    // away ends the runs quietly, the X server and the program stopped.
    OutputFile::ignoreBrokenPipes();
    StandardOutput standardOutput;
    const char* const program = "tolvane-window-timing";
    TimingOptions options;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << TimingOptions::usage;
        return standardOutput.finish(program, 0);
    }
    if (!options.parse(argc, argv)) {
        std::fputs(TimingOptions::usage, stderr);
        return 2;
    }
    printTimingSetting(options);
    std::vector<TimingRun> runs;
    for (int i = 0; i < options.runs; ++i) {
        const TimingRun run = TimingRun::measure(options);
        if (!run.error.empty()) {
            std::fprintf(stderr, "run %d: %s\n", i + 1, run.error.c_str());
            return 1;
        }
        printTimingRun(i + 1, run, options);
        runs.push_back(run);
        if (!standardOutput.flush())
            return standardOutput.finish(program, 1);
    }
    printTimingMedians(runs);
    return standardOutput.finish(program, 0);
}
