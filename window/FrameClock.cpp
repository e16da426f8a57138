#include "window/FrameClock.h"

namespace {

/// How far back frames are counted, seconds.
constexpr double window = 1.0;

} // namespace

void FrameClock::frameDrawn(double now, double drawSeconds)
{
    finished.push_back(now);
    // One frame before the window stays: the first interval inside it
    // starts there.
    while (finished.size() > 2 && finished[1] < now - window)
        finished.pop_front();
    lastDrawSeconds = drawSeconds;
}

double FrameClock::framesPerSecond() const
{
    if (finished.size() < 2)
        return 0.0;
    const double span = finished.back() - finished.front();
    return span > 0.0 ? (finished.size() - 1) / span : 0.0;
}
