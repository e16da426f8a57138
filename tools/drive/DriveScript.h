#pragma once

#include "app/World.h"

#include <string>
#include <vector>

/// What a drive holds, in order: each step holds a set of keys for a number
/// of frames. Written as text, steps are separated by ';' or new lines:
///
///     up 3; up+left 2; tab; down 1.5; none 2
///
/// A step is a '+'-joined list of key names (up, down, left, right, return,
/// space, a, n) or "none", then a duration in simulated seconds. "tab" stands
/// alone, without a duration: it holds TAB for one frame and nothing for the
/// next, the press and release that switch cars. "upright" stands alone too:
/// it rights the active car, as the window's R does, between two frames.
/// Escape is refused, since it ends the process. '#' starts a comment that runs to the end of the
/// line.
class DriveScript {
public:
    struct Step {
        std::vector<World::KeyEntry> keys; ///< held for the whole step
        double seconds = 0.0;              ///< simulated duration; unused for a tab
        bool tab = false;                  ///< a TAB press and release
        bool upright = false;              ///< the active car righted
        std::string text;                  ///< the step as written, trimmed
    };

    /// Reads a script; on failure returns false and sets error to one line
    /// naming the fault and the step, e.g. "unknown key 'upp' in 'upp 3'".
    static bool parse(const std::string& text, DriveScript& script, std::string& error);

    /// Frames a step lasts at a frame interval of dt seconds: its duration
    /// rounded to whole frames, two for a tab, none for an upright.
    static long framesOf(const Step& step, double dt);
    /// Frames of the whole script.
    long frameCount(double dt) const;

    /// The steps joined by "; ", as a one-line summary.
    std::string summary() const;

    const std::vector<Step>& getSteps() const { return steps; }

private:
    std::vector<Step> steps;
};
