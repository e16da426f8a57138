#pragma once

#include "tools/drive/DriveRecord.h"

#include <ostream>

/// Writes a drive as comma-separated values: a header line, then one row per
/// car per sampling interval, cars in the order of the World's car list.
///
///     time,car,x,y,z,heading_deg,speed,steer_deg,throttle
///
/// time in simulated seconds; car the index in the car list; x, y, z the
/// chassis centre; heading_deg 0 facing -Z, positive toward -X (turned
/// left); speed the chassis's linear speed in units per second; steer_deg the
/// car's steering angle, negative to its left; throttle the value last sent
/// to its drive motors, -1 to 1.
class CsvWriter {
public:
    static constexpr const char* header = "time,car,x,y,z,heading_deg,speed,steer_deg,throttle";

    /// The rows of the frames nearest to 0, every, 2 every, ... seconds.
    static void write(std::ostream& out, const DriveRecord& record, double every);
};
