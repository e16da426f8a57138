#pragma once

#include "app/World.h"

#include <string>
#include <vector>

class LineReader;

/// What a drive holds, in order: each step holds a set of keys for a number
/// of frames. Written as text, steps are separated by ';' or new lines:
///
///     up 3; up+left 2; tab; down 1.5; none 2
///
/// A step is a '+'-joined list of key names (up, down, left, right, return,
/// space, a, n) or "none", then a duration in simulated seconds. "tab" stands
/// alone, without a duration: it holds TAB for one frame and nothing for the
/// next, the press and release that switch cars, and lasts two frame
/// intervals. "upright" stands alone too: it rights the active car, as the
/// window's R does, and lasts no time. "restart" stands alone as well: it
/// puts the scene back as at start-up, as the window's F5 does, and the
/// script's clock starts again from 0 there. Escape is refused, since it
/// ends the process. '#' starts a comment that runs to the end of the line.
/// A UTF-8 byte-order mark before the first line is passed over, as editors
/// on some systems write one.
///
/// A script is read a line at a time: its lines are at most
/// LineReader::lineLimit bytes long, and it has at most maxSteps steps, so
/// a file of any size is read in bounded memory.
///
/// A step's scripted start is the sum of the durations before it since the
/// start or the last restart, and it begins at the first frame at or after
/// that time; so a step holds its keys
/// for the frames that begin while it is under way. The drive ends at the
/// first frame at or after the sum of all durations: rounding to frames never
/// adds up over a script. A step of at least one frame interval holds at
/// least one frame; a shorter one holds one if a frame begins during it, and
/// none otherwise.
class DriveScript {
public:
    struct Step {
        std::vector<World::KeyEntry> keys; ///< held for the whole step
        double seconds = 0.0;              ///< simulated duration; unused for a tab
        bool tab = false;                  ///< a TAB press and release
        bool upright = false;              ///< the active car righted
        bool restart = false;              ///< the scene back as at start-up
        std::string text;                  ///< the step as written, trimmed
    };

    /// Most steps a script may have: a drive of 100,000 one-frame steps is
    /// well within it, and the steps then take about 100 MB.
    static constexpr long maxSteps = 1000000;

    /// Reads a script; on failure returns false and sets error to one line
    /// naming the fault and the step, e.g. "unknown key 'upp' in 'upp 3'",
    /// and line to the line of the text it is on (1 for the first; 0 for a
    /// fault of the whole text, such as "no steps").
    static bool parse(LineReader& lines, DriveScript& script, std::string& error, long& line);
    /// The same, of a text in memory.
    static bool parse(const std::string& text, DriveScript& script, std::string& error, long& line);

    /// At a frame interval of dt seconds, the frame each step begins at,
    /// counted from the start of the drive or from the last restart before
    /// it (frame 0 is the scene as built, or as restarted), then the frame
    /// after the last: one more number than there are steps. A step holds
    /// the frames from its own number up to the next one's, possibly none;
    /// a restart comes at the frame where the steps before it end.
    std::vector<long> firstFrames(double dt) const;
    /// The frame intervals from the start to the first restart, from each
    /// restart to the next, and from the last to the end: one more number
    /// than there are restarts.
    std::vector<long> segmentFrames(double dt) const;
    /// Frames of the whole script after frame 0: its frame intervals, and
    /// the scene once more after each restart.
    long frameCount(double dt) const;

    /// The steps joined by "; ", as a one-line summary.
    std::string summary() const;
    /// The steps one to a line: a text that reads as these same steps in
    /// this order, whatever the script was read from. A FIFO gives its text
    /// only once, and a long script on one line would pass the line limit.
    std::string lines() const;

    const std::vector<Step>& getSteps() const { return steps; }

private:
    std::vector<Step> steps;
};
