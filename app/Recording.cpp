#include "app/Recording.h"

#include "app/CarField.h"
#include "app/RecordingReader.h"
#include "app/World.h"
#include "app/WorldSettings.h"
#include "app/base/LineReader.h"
#include "app/keyTable.h"

#include <charconv>
#include <cstdio>

namespace {

const char* const headerComment =
    R"(# A session of the Tolvane window, recorded as it went. Replay it with
#   tolvane-drive --replay FILE [--csv FILE] [--plot FILE.png] [--frames DIR]
# One record a line; numbers read back to exactly the values the program used.
#   car FIELD VALUE   the car and world the session was built with, a field a
#                     line ("tolvane-drive --print-car" says what each is)
#   setting FIELD VALUE
#                     a field changed in the settings window, from the next
#                     step on
#   keys K+K...|none  held from the next step on, as the controls read them
#   step SECONDS      the world advanced by this interval
#   checkpoint TIME car X Y Z RX RY RZ UX UY UZ BX BY BZ car ...
#                     after the step before it, every simulated second and at
#                     the end: the simulated time, and each car's chassis
#                     position and its right, up and back directions
#   upright           the active car was righted
#   pause, resume     the steps stopped, and started again; also around a
#                     gap of over 2 s between two steps, which is not simulated
#   restart           the scene was put back as at start-up, time 0 again; car
#                     records right after it: the cars were built again, from
#                     the settings window's changes, as they describe
#   grab SOLID X Y Z  the solid (counted as made) held at that point of its own
#   hold X Y Z        the held point pulled toward there from the next step on
#   release           the held solid let go
#   end WHY           how the session ended
)";

/// Shortest decimal text that reads back to the same value.
template <class T> std::string shortest(T value)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

} // namespace

std::string Recording::header(const std::string& version)
{
    return std::string(formatName) + " " + std::to_string(formatVersion) + "\nprogram " + version +
           "\n" + headerComment;
}

std::string Recording::number(float value)
{
    return shortest(value);
}

std::string Recording::number(double value)
{
    return shortest(value);
}

std::string Recording::keysLine(std::uint16_t keys)
{
    return "keys " + keyNames(keys) + "\n";
}

std::string Recording::stepLine(float interval)
{
    return "step " + shortest(interval) + "\n";
}

std::string Recording::checkpointLine(const Checkpoint& checkpoint)
{
    std::string line = "checkpoint " + shortest(checkpoint.time);
    for (const physics::Matrix44& pose : checkpoint.chassis) {
        line += " car";
        for (int k : Checkpoint::poseElements)
            line += " " + shortest(pose[k]);
    }
    return line + "\n";
}

std::string Recording::carLines(const CarDescription& description)
{
    std::string lines;
    for (const CarField& field : CarField::all())
        lines += "car " + field.name + " " + field.valueText(description) + "\n";
    return lines;
}

std::string Recording::settingLine(const std::string& name, const CarDescription& description)
{
    const CarField* field = CarField::find(name);
    return "setting " + name + " " + (field ? field->valueText(description) : "") + "\n";
}

const char* Recording::eventName(Kind kind)
{
    switch (kind) {
    case Kind::Upright:
        return "upright";
    case Kind::Pause:
        return "pause";
    case Kind::Resume:
        return "resume";
    case Kind::Restart:
        return "restart";
    case Kind::Release:
        return "release";
    default:
        return "";
    }
}

std::string Recording::eventLine(Kind kind)
{
    return std::string(eventName(kind)) + "\n";
}

std::string Recording::grabLine(int solid, const physics::Vec3& point)
{
    return "grab " + std::to_string(solid) + " " + shortest(point.x) + " " + shortest(point.y) +
           " " + shortest(point.z) + "\n";
}

std::string Recording::holdLine(const physics::Vec3& target)
{
    return "hold " + shortest(target.x) + " " + shortest(target.y) + " " + shortest(target.z) +
           "\n";
}

std::string Recording::endLine(const std::string& reason)
{
    return "end " + reason + "\n";
}

std::uint16_t Recording::keysHeld(const World& world)
{
    std::uint16_t keys = 0;
    for (int k = 0; k < World::KeyCount; ++k)
        if (world.keys[k].held)
            keys = static_cast<std::uint16_t>(keys | 1u << k);
    return keys;
}

std::string Recording::keyNames(std::uint16_t keys)
{
    std::string names;
    for (int k = 0; k < World::KeyCount; ++k)
        if (keys & 1u << k)
            names += (names.empty() ? "" : "+") + std::string(keyTable[k].name);
    return names.empty() ? "none" : names;
}

double Recording::checkpointGap()
{
    return checkpointEvery + World::maxInterval + WorldSettings().stepSize;
}

bool Recording::read(LineReader& lines, const std::string& version, Recording& recording,
                     std::string& error)
{
    recording = Recording();
    recording.version = version;
    RecordingReader reader(lines, version);
    Record record;
    recording.segments = {0};
    // Steps since the last checkpoint, and where they began.
    double sinceCheckpoint = 0.0;
    long checkpointLine = 0;
    double checkpointTime = 0.0;
    auto gapTooLong = [&](long line) {
        if (sinceCheckpoint <= checkpointGap())
            return false;
        char text[240];
        std::snprintf(text, sizeof text,
                      "line %ld: %.3f simulated seconds of steps without a checkpoint since %s: "
                      "the program writes one every %.0f s, so this part cannot be checked",
                      line, sinceCheckpoint,
                      checkpointLine > 0 ? ("the one at line " + std::to_string(checkpointLine) +
                                            " (" + shortest(checkpointTime) + " s)")
                                               .c_str()
                                         : "the start",
                      checkpointEvery);
        error = text;
        return true;
    };
    while (reader.next(record, error)) {
        switch (record.kind) {
        case Kind::Step:
            ++recording.steps;
            ++recording.segments.back();
            recording.seconds += record.interval;
            sinceCheckpoint += record.interval;
            break;
        case Kind::Restart:
            if (static_cast<long>(recording.segments.size()) > maxRestarts) {
                error = "line " + std::to_string(record.line) + ": more than " +
                        std::to_string(maxRestarts) + " restarts";
                return false;
            }
            recording.segments.push_back(0);
            if (record.rebuilt && recording.firstRebuild == 0)
                recording.firstRebuild = record.line;
            break;
        case Kind::Setting:
            if (recording.firstSetting == 0)
                recording.firstSetting = record.line;
            break;
        case Kind::Checkpoint:
            if (gapTooLong(record.line))
                return false;
            ++recording.checkpoints;
            sinceCheckpoint = 0.0;
            checkpointLine = record.line;
            checkpointTime = reader.getCheckpoint().time;
            break;
        case Kind::Upright:
            if (recording.uprightLine == 0)
                recording.uprightLine = record.line;
            break;
        default:
            break;
        }
    }
    if (!error.empty())
        return false;
    if (gapTooLong(reader.getLastLine()))
        return false;
    recording.description = reader.getDescription();
    recording.complete = reader.isComplete();
    recording.endReason = reader.getEndReason();
    recording.lastLine = reader.getLastLine();
    recording.cut = reader.lastLineCut();
    return lines.rewind(error);
}
