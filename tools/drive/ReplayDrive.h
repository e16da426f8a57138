#pragma once

#include "app/SessionReplay.h"
#include "tools/drive/HeadlessDrive.h"

#include <string>

class LineReader;
class Recording;

/// A recorded session of the window, driven as a script is: the headless
/// drive's scene, built as the window builds it from the recording's car, is stepped through the
/// recording (SessionReplay) and every car's state handed on as a script's drive hands them, frame
/// 0 as assembled (and again as restarted) and then after every recorded step. Each keys record and
/// event begins a step of the drive, named as the recording names it ("up+left", "upright",
/// "restart").
class ReplayDrive {
public:
    /// All must outlive the drive; the headless drive's world must not have
    /// been stepped; lines are the recording's, at their start.
    ReplayDrive(HeadlessDrive& drive, const Recording& recording, LineReader& lines);

    /// Whether this program can replay every record of the recording.
    static bool canReplay(const Recording& recording, std::string& error);

    /// Replays the whole recording, telling listener as HeadlessDrive::run
    /// does; message as SessionReplay::run says.
    SessionReplay::Result run(const HeadlessDrive::Listener& listener, std::string& message);

    /// The steps' mean interval, seconds: the frame interval by which the
    /// CSV, the plot and the progress count the session's steps (1/60 for
    /// a recording without steps).
    static double meanInterval(const Recording& recording);
    /// The recorded steps from the start to the first restart, from each
    /// restart to the next, and from the last to the end.
    static std::vector<long> segmentFrames(const Recording& recording);
    /// Frames of the whole replay after frame 0: the steps, and the scene
    /// once more after each restart.
    static long frameCount(const Recording& recording);

    const SessionReplay& getReplay() const { return replay; }

private:
    bool report(const HeadlessDrive::Listener& listener);

    HeadlessDrive& drive;
    SessionReplay replay;
    long frame = 0;
    /// The steps' seconds summed up to the last restart.
    double restartedAt = 0.0;
    std::vector<CarState> states;
};
