#include "tools/window-timing/TimingOptions.h"

#include "tools/window-timing/Installation.h"
#include "tools/window-timing/cpuPinning.h"

#include <cstdlib>

const char TimingOptions::usage[] =
    "usage: tolvane-window-timing [options]\n"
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

TimingOptions::TimingOptions()
    : program(Installation::found().program), folder(Installation::found().folder)
{
}

bool TimingOptions::parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--program" && hasValue)
            program = argv[++i];
        else if (arg == "--folder" && hasValue)
            folder = argv[++i];
        else if (arg == "--program-cpu" && hasValue)
            programCpus = argv[++i];
        else if (arg == "--xvfb-cpu" && hasValue)
            xvfbCpus = argv[++i];
        else if (arg == "--seconds" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (arg == "--runs" && hasValue)
            runs = std::atoi(argv[++i]);
        else if (arg == "--taps" && hasValue)
            taps = std::atoi(argv[++i]);
        else if (arg == "--tap-ms" && hasValue)
            tapMs = std::atoi(argv[++i]);
        else
            return false;
    }
    cpu_set_t cpus;
    if ((!programCpus.empty() && !parseCpus(programCpus, cpus)) ||
        (!xvfbCpus.empty() && !parseCpus(xvfbCpus, cpus)))
        return false;
    return seconds > 0.0 && runs > 0 && taps >= 0 && tapMs > 0;
}
