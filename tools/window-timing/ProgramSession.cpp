#include "tools/window-timing/ProgramSession.h"

#include "tools/window-timing/changedShare.h"
#include "tools/window-timing/processCpu.h"
#include "tools/window-timing/statistics.h"
#include "tools/xharness/ChildProcess.h"

#include <QImage>

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

/// Measured with the left arrow held: the wheels reach their stop within a
/// second at any frame rate worth having.
constexpr ProgramSession::Seconds steeringTime{3.0};
/// After a tap, before the picture is compared: the switch is drawn within
/// a few frames even on a busy machine.
constexpr ProgramSession::Seconds tapSettleTime{0.6};
/// Share of the picture that changes when the view moves to the other car;
/// a standing car's own view changes by a few per cent from frame to frame.
constexpr double otherCarShare = 0.25;

} // namespace

ProgramSession::ProgramSession(ChildProcess& program, XSession& x, const std::string& log)
    : program(program), x(x), log(log)
{
}

bool ProgramSession::wait(Seconds duration)
{
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(duration);
    while (Clock::now() < end) {
        if (program.waitForExit(std::chrono::milliseconds(20)))
            return false;
    }
    return true;
}

std::vector<Swap> ProgramSession::swapsOver(Seconds duration, double& start, double& end,
                                            double& cpu)
{
    start = monotonicSeconds();
    const double cpuStart = processCpuSeconds(program.processId());
    wait(duration);
    cpu = processCpuSeconds(program.processId()) - cpuStart;
    end = monotonicSeconds();
    std::vector<Swap> swaps;
    for (const Swap& s : Swap::read(log))
        if (s.time >= start && s.time <= end)
            swaps.push_back(s);
    return swaps;
}

Stretch ProgramSession::measure(Seconds duration)
{
    double start = 0, end = 0, cpu = 0;
    std::vector<double> times;
    for (const Swap& s : swapsOver(duration, start, end, cpu))
        times.push_back(s.time);
    return Stretch::of(times, end - start, cpu);
}

double ProgramSession::measureSteering()
{
    x.pressKey(XK_Left);
    double start = 0, end = 0, cpu = 0;
    const double rate = steeringRate(swapsOver(steeringTime, start, end, cpu));
    x.releaseKey(XK_Left);
    return rate;
}

Stretch ProgramSession::measureHolding(XSession::KeySymbol key, Seconds lead, Seconds duration)
{
    x.pressKey(key);
    wait(lead);
    const Stretch stretch = measure(duration);
    x.releaseKey(key);
    return stretch;
}

int ProgramSession::countTaps(XSession::WindowId window, int count, int tapMs)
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
