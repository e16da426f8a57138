#pragma once

#include "tools/window-timing/Stretch.h"
#include "tools/window-timing/Swap.h"
#include "tools/xharness/XSession.h"

#include <chrono>
#include <string>
#include <vector>

class ChildProcess;

/// The measurements on a program running on an X server, from its swap
/// log: frames and CPU standing or with a key held, the wheels' steering
/// rate, and taps of TAB seen in the picture.
class ProgramSession {
public:
    using Seconds = std::chrono::duration<double>;

    ProgramSession(ChildProcess& program, XSession& x, const std::string& log);

    /// Waits, collecting the program's output so that a full pipe never
    /// blocks it; false if the program ended.
    bool wait(Seconds duration);

    /// Frames and CPU over the given time from now.
    Stretch measure(Seconds duration);

    /// Measures with key held, after a lead time.
    Stretch measureHolding(XSession::KeySymbol key, Seconds lead, Seconds duration);

    /// Degrees a second the wheels turn with the left arrow pressed now.
    double measureSteering();

    /// Taps TAB count times, each held for tapMs, and counts the taps after
    /// which the picture shows the other car.
    int countTaps(XSession::WindowId window, int count, int tapMs);

private:
    /// The swaps over the given time from now, with the CPU the program
    /// used meanwhile.
    std::vector<Swap> swapsOver(Seconds duration, double& start, double& end, double& cpu);

    ChildProcess& program;
    XSession& x;
    std::string log;
};
