#pragma once

#include <vector>

class DriveOptions;
class FrameRenderer;
class HeadlessDrive;

/// What the drive tool's outputs are made from: the options, the drive
/// they watch, and its frames.
struct DriveSetup {
    const DriveOptions& options;
    HeadlessDrive& drive;
    /// The frame interval, seconds, and the frames after frame 0.
    double dt;
    long totalFrames;
    /// The frames from the start to the first restart, and from each
    /// restart on (DriveScript::segmentFrames).
    std::vector<long> segments;
    /// Draws the frames; null without --frames.
    FrameRenderer* renderer;
};
