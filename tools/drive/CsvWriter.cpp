#include "tools/drive/CsvWriter.h"

#include <cstdio>
#include <string>

namespace {

/// A number with the given decimals; a value that rounds to zero is written
/// "0.000", never "-0.000".
std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

void CsvWriter::write(std::ostream& out, const DriveRecord& record, double every)
{
    out << header << '\n';
    for (long frame : record.sampleFrames(every)) {
        for (int car = 0; car < record.carCount(); ++car) {
            const DriveRecord::CarState& s = record.state(frame, car);
            // Millimetres and hundredths of a degree are finer than anything
            // a drive shows; time keeps four decimals, enough to tell frames
            // apart at the smallest frame interval, 0.1 ms.
            out << fixed(s.time, 4) << ',' << car << ',' << fixed(s.x, 3) << ',' << fixed(s.y, 3)
                << ',' << fixed(s.z, 3) << ',' << fixed(s.heading, 2) << ',' << fixed(s.speed, 3)
                << ',' << s.steer << ',' << fixed(s.throttle, 3) << '\n';
        }
    }
}
