#include "tools/drive/DriveScript.h"

#include "app/base/DecimalNumber.h"
#include "app/base/Excerpt.h"
#include "app/base/LineReader.h"
#include "app/keyTable.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace {

/// Longest step: an hour of simulated time, far beyond any useful drive,
/// keeps a mistyped duration from running for days.
constexpr double maxStepSeconds = 3600.0;

/// A frame that begins within this share of a frame interval before a
/// step's scripted start counts as at its start: the sums of decimal
/// durations land a rounding error off whole frames (1 s of 1/60 s frames is
/// 60.000000000000007 of them), and that must not cost a frame.
constexpr long double frameTolerance = 1e-6L;

/// TAB's step: TAB pressed and released, never held with other keys.
constexpr std::string_view tabName = keyTable[World::KeyTab].name;

std::string trim(const std::string& s)
{
    const char* space = " \t\r\n";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

std::string inQuotes(const std::string& s)
{
    return Excerpt::quoted(s);
}

/// What an editor may write before a UTF-8 text's first character.
const std::string byteOrderMark = "\xef\xbb\xbf";

/// Whether a line is text: no control characters but tabs and carriage
/// returns, and UTF-8 (in comments, say). Sets error when not.
bool isText(const std::string& line, std::string& error)
{
    char text[96];
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
            std::snprintf(text, sizeof text,
                          "not a text script: byte 0x%02x at column %zu (a binary file?)", c,
                          i + 1);
            error = text;
            return false;
        }
        if (c < 0x80)
            continue;
        // The length of a UTF-8 sequence from its first byte; then the
        // continuation bytes, 10xxxxxx each.
        const size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                              : c >= 0xe0 && c <= 0xef ? 3
                              : c >= 0xf0 && c <= 0xf4 ? 4
                                                       : 0;
        bool valid = length > 0 && i + length <= line.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(line[i + k]) & 0xc0) == 0x80;
        if (!valid) {
            std::snprintf(text, sizeof text,
                          "not a text script: byte 0x%02x at column %zu is not UTF-8 text "
                          "(a binary file?)",
                          c, i + 1);
            error = text;
            return false;
        }
        i += length - 1;
    }
    return true;
}

bool parseKeys(const std::string& word, const std::string& step, std::vector<World::KeyEntry>& keys,
               std::string& error)
{
    if (word == "none")
        return true;
    std::istringstream names(word);
    std::string name;
    while (std::getline(names, name, '+')) {
        if (name == "none" || name == tabName || name == "upright" || name == "restart") {
            error = name + " cannot be joined with other keys in " + inQuotes(step);
            return false;
        }
        // TAB was dealt with above.
        const int entry = keyEntryNamed(name);
        if (entry < 0) {
            error =
                (name.empty() ? std::string("empty key name") : "unknown key " + inQuotes(name)) +
                " in " + inQuotes(step);
            return false;
        }
        if (entry == quitEntry) {
            error = name + " is not a script key (it would end the drive) in " + inQuotes(step);
            return false;
        }
        keys.push_back(static_cast<World::KeyEntry>(entry));
    }
    // "up+" leaves getline nothing after the last '+'.
    if (word.back() == '+') {
        error = "empty key name in " + inQuotes(step);
        return false;
    }
    return true;
}

bool parseStep(const std::string& text, DriveScript::Step& step, std::string& error)
{
    step.text = text;
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);

    if (words[0] == tabName) {
        if (words.size() > 1) {
            error = "tab takes no duration (it presses and releases TAB) in " + inQuotes(text);
            return false;
        }
        step.tab = true;
        return true;
    }
    if (words[0] == "upright" || words[0] == "restart") {
        if (words.size() > 1) {
            error =
                words[0] +
                (words[0] == "upright" ? " takes no duration (it rights the car at once) in "
                                       : " takes no duration (it restarts the scene at once) in ") +
                inQuotes(text);
            return false;
        }
        (words[0] == "upright" ? step.upright : step.restart) = true;
        return true;
    }
    if (!parseKeys(words[0], text, step.keys, error))
        return false;
    if (words.size() == 1) {
        error = "missing duration in " + inQuotes(text);
        return false;
    }
    if (words.size() > 2) {
        error = "expected KEYS SECONDS, got " + inQuotes(text);
        return false;
    }
    const DecimalNumber::Fault fault = DecimalNumber::read(words[1], step.seconds);
    if (fault != DecimalNumber::Fault::None) {
        error = "duration " + inQuotes(words[1]) + " is " + DecimalNumber::phrase(fault) + " in " +
                inQuotes(text);
        return false;
    }
    if (step.seconds < 0) {
        error = "negative duration in " + inQuotes(text);
        return false;
    }
    if (step.seconds > maxStepSeconds) {
        error = "duration over 3600 s in " + inQuotes(text);
        return false;
    }
    return true;
}

} // namespace

bool DriveScript::parse(LineReader& lines, DriveScript& script, std::string& error, long& line)
{
    script.steps.clear();
    line = 0;
    std::string content;
    for (;;) {
        const LineReader::Status status = lines.next(content);
        line = lines.lineNumber();
        if (status == LineReader::Status::End)
            break;
        if (status == LineReader::Status::Failed) {
            error = lines.failure();
            return false;
        }
        if (status == LineReader::Status::TooLong) {
            error = "longer than the " + std::to_string(LineReader::lineLimit) +
                    " bytes a line may have (a binary file?)";
            return false;
        }
        if (line == 1 && content.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
            content.erase(0, byteOrderMark.size());
        // A binary file read as a script would have its bytes echoed in
        // the message that quotes its first step.
        if (!isText(content, error))
            return false;
        content = content.substr(0, content.find('#'));
        std::istringstream parts(content);
        std::string part;
        while (std::getline(parts, part, ';')) {
            part = trim(part);
            if (part.empty())
                continue;
            if (static_cast<long>(script.steps.size()) >= maxSteps) {
                error = "more than the " + std::to_string(maxSteps) + " steps a script may have";
                return false;
            }
            Step step;
            if (!parseStep(part, step, error))
                return false;
            script.steps.push_back(step);
        }
    }
    line = 0;
    if (script.steps.empty()) {
        error = "no steps";
        return false;
    }
    return true;
}

bool DriveScript::parse(const std::string& text, DriveScript& script, std::string& error,
                        long& line)
{
    LineReader lines;
    lines.openText(text);
    return parse(lines, script, error, line);
}

std::vector<long> DriveScript::firstFrames(double dt) const
{
    // Counted in frames, in long double, so that an hour of 1/60 s frames
    // stays exact to far less than the tolerance.
    std::vector<long> first;
    first.reserve(steps.size() + 1);
    long double at = 0.0L;
    auto frameAtOrAfter = [](long double frames) {
        return static_cast<long>(std::ceil(frames - frameTolerance));
    };
    for (const Step& step : steps) {
        first.push_back(frameAtOrAfter(at));
        if (step.restart)
            at = 0.0L;
        else
            at += step.tab ? 2.0L : static_cast<long double>(step.seconds) / dt;
    }
    first.push_back(frameAtOrAfter(at));
    return first;
}

std::vector<long> DriveScript::segmentFrames(double dt) const
{
    const std::vector<long> first = firstFrames(dt);
    std::vector<long> segments;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].restart)
            segments.push_back(first[i]);
    segments.push_back(first.back());
    return segments;
}

long DriveScript::frameCount(double dt) const
{
    const std::vector<long> segments = segmentFrames(dt);
    long frames = static_cast<long>(segments.size()) - 1;
    for (long f : segments)
        frames += f;
    return frames;
}

std::string DriveScript::summary() const
{
    std::string s;
    for (const Step& step : steps)
        s += (s.empty() ? "" : "; ") + step.text;
    return s;
}

std::string DriveScript::lines() const
{
    std::string s;
    for (const Step& step : steps)
        s += step.text + '\n';
    return s;
}
