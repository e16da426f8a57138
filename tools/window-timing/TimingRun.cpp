#include "tools/window-timing/TimingRun.h"

#include "app/windowTitle.h"
#include "tools/window-timing/Installation.h"
#include "tools/window-timing/ProgramSession.h"
#include "tools/window-timing/Swap.h"
#include "tools/window-timing/TimingOptions.h"
#include "tools/window-timing/cpuPinning.h"
#include "tools/xharness/ChildProcess.h"
#include "tools/xharness/XSession.h"
#include "tools/xharness/XvfbServer.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = ProgramSession::Seconds;

constexpr std::chrono::seconds startTimeout{30};
/// After the first frame: the cars drop onto the ground and settle.
constexpr Seconds settleTime{2.0};
/// After a key is pressed, before measuring: the car gets going.
constexpr Seconds keyLeadTime{1.0};

} // namespace

TimingRun TimingRun::measure(const TimingOptions& options)
{
    TimingRun run;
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
        Installation::found().swapLog + (preload != environment.end() ? ":" + preload->second : "");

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
    ProgramSession session(*program, x, log);

    // The first frame at the window's full size.
    const XSession::Geometry size = window != 0 ? x.geometry(window) : XSession::Geometry();
    const auto deadline = Clock::now() + startTimeout;
    while (window != 0 && run.firstFrameMs < 0 && Clock::now() < deadline &&
           session.wait(Seconds(0.02))) {
        for (const Swap& s : Swap::read(log)) {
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
