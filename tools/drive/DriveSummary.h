#pragma once

#include <ostream>

class DriveRecord;

/// What a drive without any output option prints: a line per car, where it
/// started and ended, how far and how fast it went, and whether it ended
/// upright.
class DriveSummary {
public:
    /// Up to this many degrees of tilt a car stands upright.
    static constexpr float uprightTilt = 45.0f;

    static void print(std::ostream& out, const DriveRecord& record);
};
