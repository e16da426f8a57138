#pragma once

#include <chrono>

/// The progress of a long drive on standard error, when it is a terminal:
/// one line rewritten in place, "tolvane-drive: 120.0 of 2100.0 simulated
/// s, 96 x real time, 20 s left". It shows only for a drive that will take
/// more than about a second, and is cleared when done.
class DriveProgress {
public:
    /// totalSeconds: the simulated seconds of the whole drive. Off, it
    /// shows nothing.
    DriveProgress(double totalSeconds, bool on);
    ~DriveProgress() { clear(); }
    DriveProgress(const DriveProgress&) = delete;
    DriveProgress& operator=(const DriveProgress&) = delete;

    /// Whether progress can be shown here: standard error is a terminal.
    static bool terminal();

    /// The simulated seconds done so far; cheap enough for every frame.
    void update(double simulatedSeconds);
    /// Clears the line, if shown.
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    double total;
    bool on;
    bool decided = false;
    bool shown = false;
    Clock::time_point start;
    Clock::time_point lastShown;
};
