#include "app/RecordingReader.h"

#include "app/CarField.h"
#include "app/World.h"
#include "app/base/DecimalNumber.h"
#include "app/base/Excerpt.h"
#include "app/base/LineReader.h"
#include "app/keyTable.h"

#include <sstream>
#include <vector>

namespace {

std::string shown(const std::string& text)
{
    return Excerpt::quoted(text);
}

/// The words from the given one on, joined by single spaces.
std::string joined(const std::vector<std::string>& words, size_t from)
{
    std::string s;
    for (size_t i = from; i < words.size(); ++i)
        s += (i > from ? " " : "") + words[i];
    return s;
}

std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

/// Reads a number; on failure problem says which and what is wrong with it,
/// e.g. "'1e39' is out of range".
template <class T> bool parseNumber(const std::string& word, T& value, std::string& problem)
{
    const DecimalNumber::Fault fault = DecimalNumber::read(word, value);
    if (fault == DecimalNumber::Fault::None)
        return true;
    problem = shown(word) + " is " + DecimalNumber::phrase(fault);
    return false;
}

bool parseKeys(const std::string& names, std::uint16_t& keys, std::string& problem)
{
    keys = 0;
    if (names == "none")
        return true;
    size_t start = 0;
    for (;;) {
        const size_t plus = names.find('+', start);
        const std::string name = names.substr(start, plus - start);
        const int entry = keyEntryNamed(name);
        if (entry < 0) {
            problem = name.empty() ? "an empty key name" : "unknown key " + shown(name);
            return false;
        }
        if (entry == quitEntry) {
            problem = name + " is never held at a step (it ends the program)";
            return false;
        }
        keys = static_cast<std::uint16_t>(keys | 1u << entry);
        if (plus == std::string::npos)
            return true;
        start = plus + 1;
    }
}

/// Reads the three numbers from words[first] on into point.
bool parsePoint(const std::vector<std::string>& words, size_t first, physics::Vec3& point,
                std::string& problem)
{
    float* xyz[3] = {&point.x, &point.y, &point.z};
    for (size_t i = 0; i < 3; ++i)
        if (!parseNumber(words[first + i], *xyz[i], problem))
            return false;
    return true;
}

/// Reads "TIME car X Y Z ... car ..." into a checkpoint.
bool parseCheckpoint(const std::vector<std::string>& words, Checkpoint& checkpoint,
                     std::string& problem)
{
    constexpr size_t perCar = 1 + std::size(Checkpoint::poseElements);
    checkpoint.chassis.clear();
    if (words.size() < 2) {
        problem = "expected a simulated time of 0 or more after 'checkpoint'";
        return false;
    }
    if (!parseNumber(words[1], checkpoint.time, problem)) {
        problem = "the simulated time " + problem;
        return false;
    }
    if (checkpoint.time < 0) {
        problem = "expected a simulated time of 0 or more after 'checkpoint'";
        return false;
    }
    if ((words.size() - 2) % perCar != 0) {
        problem = "expected 'car' and 12 numbers for each car";
        return false;
    }
    for (size_t at = 2; at < words.size(); at += perCar) {
        if (words[at] != "car") {
            problem = "expected 'car', got " + shown(words[at]);
            return false;
        }
        physics::Matrix44 pose;
        for (size_t i = 0; i < std::size(Checkpoint::poseElements); ++i) {
            if (!parseNumber(words[at + 1 + i], pose[Checkpoint::poseElements[i]], problem))
                return false;
        }
        checkpoint.chassis.push_back(pose);
    }
    return true;
}

std::string at(long line, const std::string& problem)
{
    return "line " + std::to_string(line) + ": " + problem;
}

} // namespace

RecordingReader::RecordingReader(LineReader& lines, const std::string& version)
    : lines(lines), version(version)
{
}

bool RecordingReader::nextLine(std::string& line, long& number, std::string& error)
{
    if (haveAhead) {
        haveAhead = false;
        line = std::move(ahead);
        number = aheadLine;
        return true;
    }
    const LineReader::Status status = lines.next(line);
    switch (status) {
    case LineReader::Status::Line:
        if (lines.lastLineCut()) {
            // Cut off where a killed session stopped writing.
            cut = true;
            return false;
        }
        lastLine = number = lines.lineNumber();
        return true;
    case LineReader::Status::End:
        return false;
    case LineReader::Status::TooLong:
        error = at(lines.lineNumber(), "longer than the " + std::to_string(LineReader::lineLimit) +
                                           " bytes a line may have: it begins " + shown(line));
        return false;
    case LineReader::Status::Failed:
        error = at(lines.lineNumber() + 1, lines.failure());
        return false;
    }
    return false;
}

bool RecordingReader::readHeader(std::string& error)
{
    const std::string name = Recording::formatName;
    const std::string format = name + " " + std::to_string(Recording::formatVersion);
    std::string line;
    long number = 0;
    if (!nextLine(line, number, error)) {
        if (!error.empty())
            return false;
        // A header cut short begins as every recording does.
        if (!cut)
            error = at(1, "empty: not a Tolvane recording");
        else if (name.compare(0, line.size(), line.substr(0, name.size())) != 0)
            error = at(1, "not a Tolvane recording: it begins " + shown(line));
        else
            error = at(1, "the recording's header is cut short");
        return false;
    }
    std::vector<std::string> words = wordsOf(line);
    if (words.empty() || words[0] != name) {
        error = at(1, "not a Tolvane recording: it begins " + shown(line) + ", not '" + name + "'");
        return false;
    }
    if (words.size() != 2 || words[1] != std::to_string(Recording::formatVersion)) {
        error = at(1, "format " + shown(line) + ", and this program reads only '" + format + "'");
        return false;
    }
    if (!nextLine(line, number, error)) {
        if (error.empty())
            error = at(2, "the recording's header is cut short");
        return false;
    }
    words = wordsOf(line);
    if (words.size() < 2 || words[0] != "program") {
        error = at(2, "expected the program's version ('program ...'), got " + shown(line));
        return false;
    }
    const std::string recorded = joined(words, 1);
    if (recorded != version) {
        error = at(2, "recorded by " + shown(recorded) + ", and this is '" + version +
                          "': a recording replays only in the program that made it");
        return false;
    }
    headerRead = true;
    return true;
}

bool RecordingReader::readCar(const std::vector<std::string>& words, Recording::Record& record,
                              std::string& problem)
{
    const std::string& word = words[0];
    if (words.size() != 3) {
        problem = "expected '" + word + " FIELD VALUE', got " + shown(joined(words, 0));
        return false;
    }
    if (word == "car" && firstStep > 0) {
        problem = "the car is described before the first step (line " + std::to_string(firstStep) +
                  ") or right after a restart: " + shown(joined(words, 0));
        return false;
    }
    // A setting does not change the car the session began with.
    CarDescriptionReader setting(car.description());
    CarDescriptionReader& reader = word == "car" ? car : setting;
    if (!reader.setField(words[1], words[2], "", record.line)) {
        problem = reader.error().what();
        return false;
    }
    if (word == "car")
        return true;
    const CarField* field = CarField::find(words[1]);
    if (!field->live) {
        problem = field->name + " needs the cars built again: it cannot change while they drive";
        return false;
    }
    record.kind = Recording::Kind::Setting;
    record.field = field->name;
    record.value = field->get(setting.description());
    return true;
}

bool RecordingReader::readRebuild(Recording::Record& restart, std::string& error)
{
    std::string line;
    long number = 0;
    while (nextLine(line, number, error)) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words[0] != "car") {
            haveAhead = true;
            ahead = line;
            aheadLine = number;
            break;
        }
        if (words.size() != 3) {
            error = at(number, "expected 'car FIELD VALUE', got " + shown(line));
            return false;
        }
        if (!restart.rebuilt) {
            restart.rebuilt = true;
            rebuilt = CarDescriptionReader();
        }
        if (!rebuilt.setField(words[1], words[2], "", number)) {
            error = at(number, rebuilt.error().what());
            return false;
        }
    }
    if (!error.empty())
        return false;
    if (restart.rebuilt && !rebuilt.check()) {
        error = at(rebuilt.error().line,
                   rebuilt.error().what() + " (the cars built again at a restart)");
        return false;
    }
    return true;
}

bool RecordingReader::next(Recording::Record& record, std::string& error)
{
    error.clear();
    if (!headerRead && !readHeader(error))
        return false;
    std::string line;
    long lineNumber = 0;
    while (nextLine(line, lineNumber, error)) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        auto fail = [&error, lineNumber](const std::string& problem) {
            error = at(lineNumber, problem);
            return false;
        };
        if (endLine > 0)
            return fail("a record after the end (line " + std::to_string(endLine) +
                        "): " + shown(line));

        record = Recording::Record();
        record.line = lineNumber;
        const std::string& word = words[0];
        std::string problem;
        if (word == "car" || word == "setting") {
            if (!readCar(words, record, problem))
                return fail(problem);
            if (word == "car")
                continue;
            return true;
        }
        // The car is whole once its records are over.
        if (!carChecked) {
            carChecked = true;
            if (!car.check()) {
                error = at(car.error().line, car.error().what());
                return false;
            }
        }
        if (word == "step") {
            record.kind = Recording::Kind::Step;
            if (words.size() != 2)
                return fail("expected 'step SECONDS', got " + shown(line));
            if (!parseNumber(words[1], record.interval, problem))
                return fail("the interval " + problem);
            if (record.interval < 0)
                return fail("negative interval " + shown(words[1]));
            if (record.interval > World::maxInterval)
                return fail("the interval " + shown(words[1]) + " is longer than the " +
                            Recording::number(World::maxInterval) +
                            " s a step may take (the window does not simulate a longer gap)");
            if (firstStep == 0)
                firstStep = lineNumber;
        } else if (word == "keys") {
            record.kind = Recording::Kind::Keys;
            if (words.size() != 2)
                return fail("expected 'keys K+K...' or 'keys none', got " + shown(line));
            if (!parseKeys(words[1], record.keys, problem))
                return fail(problem + " in " + shown(line));
        } else if (word == "checkpoint") {
            record.kind = Recording::Kind::Checkpoint;
            if (!parseCheckpoint(words, checkpoint, problem))
                return fail(problem + " in the checkpoint");
        } else if (word == Recording::eventName(Recording::Kind::Upright) ||
                   word == Recording::eventName(Recording::Kind::Pause) ||
                   word == Recording::eventName(Recording::Kind::Resume) ||
                   word == Recording::eventName(Recording::Kind::Restart) ||
                   word == Recording::eventName(Recording::Kind::Release)) {
            using Kind = Recording::Kind;
            record.kind = Kind::Upright;
            for (Kind kind : {Kind::Pause, Kind::Resume, Kind::Restart, Kind::Release})
                if (word == Recording::eventName(kind))
                    record.kind = kind;
            if (words.size() != 1)
                return fail(shown(word) + " takes nothing after it, got " + shown(line));
            // A restart lets go of what was held.
            if (record.kind == Kind::Restart || record.kind == Kind::Release)
                held = false;
            if (record.kind == Kind::Restart && !readRebuild(record, error))
                return false;
        } else if (word == "grab" || word == "hold") {
            const bool grab = word == "grab";
            record.kind = grab ? Recording::Kind::Grab : Recording::Kind::Hold;
            if (words.size() != (grab ? 5u : 4u))
                return fail(
                    std::string(grab ? "expected 'grab SOLID X Y Z'" : "expected 'hold X Y Z'") +
                    ", got " + shown(line));
            double solid = 0;
            if (grab && (DecimalNumber::read(words[1], solid) != DecimalNumber::Fault::None ||
                         solid < 0 || solid > INT32_MAX || solid != static_cast<int>(solid)))
                return fail("the solid " + shown(words[1]) + " is not a number of 0 or more in " +
                            shown(line));
            if (!grab && !held)
                return fail("a hold with nothing held (no grab before it since the last release "
                            "or restart)");
            record.solid = static_cast<int>(solid);
            if (!parsePoint(words, grab ? 2 : 1, record.at, problem))
                return fail(problem + " in " + shown(line));
            held = true;
        } else if (word == "end") {
            endLine = lineNumber;
            // Printed by a replay: no control characters reach a terminal,
            // and no more of it than a message shows.
            const std::string reason = joined(words, 1);
            endReason = shown(reason);
            endReason = endReason.substr(1, endReason.size() - 2);
            continue;
        } else {
            return fail("unknown record " + shown(word) +
                        (words.size() > 1 ? " in " + shown(line) : ""));
        }
        return true;
    }
    if (error.empty() && !carChecked) {
        carChecked = true;
        if (!car.check())
            error = at(car.error().line, car.error().what());
    }
    return false;
}
