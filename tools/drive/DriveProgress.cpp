/*
 * Draws a one-line progress display on standard error for work that runs long enough to need one.
 * Updates do nothing until the pace can be judged; then one decision, kept from there on, settles
 * whether to show anything, and redraws are limited in rate. Clearing erases the line so that
 * later output starts on an empty one.
 */
#include "tools/drive/DriveProgress.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

/// After this long a drive's pace tells how long it will take.
constexpr double judgeAfterSeconds = 0.25;
/// A drive expected to take longer than this in all shows its progress.
constexpr double showBeyondSeconds = 1.0;
/// The line is rewritten at most this often.
constexpr double redrawSeconds = 0.1;

std::string timeLeft(double seconds)
{
    char text[64];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%.0f s left", seconds);
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%d min %02d s left", static_cast<int>(seconds) / 60,
                      static_cast<int>(seconds) % 60);
    else
        std::snprintf(text, sizeof text, "%d h %02d min left", static_cast<int>(seconds) / 3600,
                      static_cast<int>(seconds) % 3600 / 60);
    return text;
}

} // namespace

DriveProgress::DriveProgress(double totalSeconds, bool on)
    : total(totalSeconds), on(on && totalSeconds > 0), start(Clock::now())
{
}

bool DriveProgress::terminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void DriveProgress::update(double done)
{
    if (!on)
        return;
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (!decided) {
        if (elapsed < judgeAfterSeconds || done <= 0)
            return;
        decided = true;
        // The expected total at the pace so far: 30 of 2100 simulated seconds after 0.3 s gives 21
        // s, so the line shows. A short drive turns itself off for good here.
        on = elapsed * total / done > showBeyondSeconds;
        if (!on)
            return;
    }
    // lastShown holds no real time until the first draw, so shown is tested first.
    if (shown && std::chrono::duration<double>(now - lastShown).count() < redrawSeconds)
        return;
    lastShown = now;
    const double pace = done / std::max(elapsed, 1e-9); // simulated seconds per second
    std::fprintf(stderr, "\r\033[Ktolvane-drive: %.1f of %.1f simulated s, %.0f x real time, %s",
                 done, total, pace, timeLeft((total - done) / std::max(pace, 1e-9)).c_str());
    std::fflush(stderr);
    shown = true;
}

void DriveProgress::clear()
{
    if (!shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    // Makes a second call, such as the destructor's, write nothing.
    shown = false;
}
