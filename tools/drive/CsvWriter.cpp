#include "tools/drive/CsvWriter.h"

#include "app/base/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

/// Slack for a duration that is a whole number of intervals but lands a
/// rounding error short of it (0.1 s intervals over 6 s at 1/60 s frames).
constexpr double intervalSlack = 1e-6;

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

CsvWriter::CsvWriter(OutputFile& file, double every, double dt, long frames)
    : CsvWriter(
          [&file](const std::string& text, std::string& error) { return file.write(text, error); },
          every, dt, frames, "")
{
    prefix.clear();
}

CsvWriter::CsvWriter(Sink sink, double every, double dt, long frames, const std::string& variant)
    : out(std::move(sink)), prefix(field(variant) + ','), every(every), dt(dt), frames(frames),
      samples(sampleCount(every, dt, frames))
{
}

std::string CsvWriter::variantHeader()
{
    return std::string("variant,") + header;
}

std::string CsvWriter::field(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

long CsvWriter::sampleCount(double every, double dt, long frames)
{
    return static_cast<long>(std::floor(frames * dt / every + intervalSlack)) + 1;
}

long CsvWriter::sampleFrame(long sample, double every, double dt, long frames)
{
    return std::min(std::lround(sample * every / dt), frames);
}

void CsvWriter::restart(long segmentFrames)
{
    frames = segmentFrames;
    samples = sampleCount(every, dt, frames);
    nextSample = 0;
}

bool CsvWriter::begin(std::string& error)
{
    return out(std::string(header) + '\n', error);
}

bool CsvWriter::addFrame(long frame, const std::vector<CarState>& cars, std::string& error)
{
    bool sampled = false;
    for (; nextSample < samples && sampleFrame(nextSample, every, dt, frames) == frame;
         ++nextSample)
        sampled = true;
    // The last rows are the state at the end, whether or not the interval
    // lands on it: a reader takes the last row as where the drive ended.
    if (!sampled && frame != frames)
        return true;
    std::string rows;
    for (size_t car = 0; car < cars.size(); ++car) {
        const CarState& s = cars[car];
        // Millimetres and hundredths of a degree are finer than anything
        // a drive shows; time keeps four decimals, enough to tell frames
        // apart at the smallest frame interval, 0.1 ms.
        rows += prefix + fixed(s.time, 4) + ',' + std::to_string(car) + ',' + fixed(s.x, 3) + ',' +
                fixed(s.y, 3) + ',' + fixed(s.z, 3) + ',' + fixed(s.heading, 2) + ',' +
                fixed(s.speed, 3) + ',' + std::to_string(s.steer) + ',' + fixed(s.throttle, 3) +
                ',' + fixed(s.roll, 2) + ',' + fixed(s.pitch, 2) + ',' +
                std::to_string(s.wheelsDown);
        // Hundredths of the force unit: a wheel bears some 190.
        for (const float* forces : {s.load, s.friction})
            for (Car::Corner corner : Car::corners)
                rows += ',' + fixed(forces[corner], 2);
        rows += '\n';
    }
    return rows.empty() || out(rows, error);
}
