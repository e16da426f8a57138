#include "tools/drive/DriveScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

struct KeyName {
    const char* name;
    World::KeyEntry key;
};

/// The keys a step may hold. TAB has its own step; escape is refused.
constexpr KeyName keyNames[] = {
    {"up", World::KeyUp},       {"down", World::KeyDown},     {"left", World::KeyLeft},
    {"right", World::KeyRight}, {"return", World::KeyReturn}, {"space", World::KeySpace},
    {"a", World::KeyA},         {"n", World::KeyN},
};

/// Longest step: an hour of simulated time, far beyond any useful drive,
/// keeps a mistyped duration from running for days.
constexpr double maxStepSeconds = 3600.0;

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
    return "'" + s + "'";
}

/// Plain decimal numbers only: strtod alone would also take "inf", "nan"
/// and hexadecimal.
bool parseSeconds(const std::string& word, double& seconds)
{
    if (word.empty() || word.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(seconds);
}

bool parseKeys(const std::string& word, const std::string& step, std::vector<World::KeyEntry>& keys,
               std::string& error)
{
    if (word == "none")
        return true;
    std::istringstream names(word);
    std::string name;
    while (std::getline(names, name, '+')) {
        if (name == "none" || name == "tab" || name == "upright") {
            error = name + " cannot be joined with other keys in " + inQuotes(step);
            return false;
        }
        if (name == "escape") {
            error = "escape is not a script key (it would end the drive) in " + inQuotes(step);
            return false;
        }
        bool found = false;
        for (const KeyName& k : keyNames) {
            if (name == k.name) {
                keys.push_back(k.key);
                found = true;
            }
        }
        if (!found) {
            error =
                (name.empty() ? std::string("empty key name") : "unknown key " + inQuotes(name)) +
                " in " + inQuotes(step);
            return false;
        }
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

    if (words[0] == "tab") {
        if (words.size() > 1) {
            error = "tab takes no duration (it presses and releases TAB) in " + inQuotes(text);
            return false;
        }
        step.tab = true;
        return true;
    }
    if (words[0] == "upright") {
        if (words.size() > 1) {
            error = "upright takes no duration (it rights the car at once) in " + inQuotes(text);
            return false;
        }
        step.upright = true;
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
    if (!parseSeconds(words[1], step.seconds)) {
        error = "duration " + inQuotes(words[1]) + " is not a number in " + inQuotes(text);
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

bool DriveScript::parse(const std::string& text, DriveScript& script, std::string& error)
{
    script.steps.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, ';')) {
            part = trim(part);
            if (part.empty())
                continue;
            Step step;
            if (!parseStep(part, step, error))
                return false;
            script.steps.push_back(step);
        }
    }
    if (script.steps.empty()) {
        error = "no steps";
        return false;
    }
    return true;
}

long DriveScript::framesOf(const Step& step, double dt)
{
    if (step.upright)
        return 0;
    return step.tab ? 2 : std::lround(step.seconds / dt);
}

long DriveScript::frameCount(double dt) const
{
    long frames = 0;
    for (const Step& step : steps)
        frames += framesOf(step, dt);
    return frames;
}

std::string DriveScript::summary() const
{
    std::string s;
    for (const Step& step : steps)
        s += (s.empty() ? "" : "; ") + step.text;
    return s;
}
