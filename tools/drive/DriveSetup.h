#pragma once

#include <vector>

class DriveOptions;
class FrameRenderer;
class HeadlessDrive;

/// What the drive tool's outputs are made from: the options, the drive
/// they watch, and its frames.
struct DriveSetup {
    const DriveOptions& options;
    /// The scene driven; for several variants, each driven in a process of
    /// its own, a scene built as theirs are, which the plot maps (null
    /// without --plot).
    HeadlessDrive* drive;
    /// The frame interval, seconds, and the frames after frame 0 (of each
    /// variant).
    double dt;
    long totalFrames;
    /// The frames from the start to the first restart, and from each
    /// restart on (DriveScript::segmentFrames).
    std::vector<long> segments;
    /// Draws the frames; null without --frames.
    FrameRenderer* renderer;
};
