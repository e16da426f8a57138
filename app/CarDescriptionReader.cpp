// The one file that includes toml++: its headers are heavy to compile.

#include "app/CarDescriptionReader.h"

#include "app/CarField.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

/// A message shows at most this many characters of what it quotes.
constexpr size_t shownLength = 40;

/// And at most this many of its problem: toml++'s own words quote the whole
/// key they stopped at, which may be as long as the file.
constexpr size_t shownProblem = 300;

/// Text as a message may show it: printable characters only, cut short.
std::string printable(const std::string& text, size_t length = std::string::npos)
{
    std::string s;
    for (char c : text.substr(0, length))
        s += (c >= ' ' && c <= '~') ? c : '?';
    return text.size() > length ? s + "..." : s;
}

std::string quoted(const std::string& text)
{
    return "'" + printable(text, shownLength) + "'";
}

std::string typeName(const toml::node& node)
{
    switch (node.type()) {
    case toml::node_type::string:
        return "a string";
    case toml::node_type::boolean:
        return "true or false";
    case toml::node_type::array:
        return "a list";
    case toml::node_type::table:
        return "a table";
    case toml::node_type::floating_point:
        return "a number with a fraction";
    case toml::node_type::integer:
        return "a whole number";
    default:
        return "a date or time";
    }
}

/// A number as the description gives it, not as a field would keep it (a
/// whole number of 20 digits is no long, 1e300 no float): every digit of a
/// whole number, a fraction as the shortest decimal that reads back to it.
std::string asGiven(const toml::node& node)
{
    if (const auto* integer = node.as_integer())
        return std::to_string(integer->get());
    char text[32];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, node.as_floating_point()->get());
    return std::string(text, r.ptr);
}

long lineOf(const toml::source_region& where)
{
    return static_cast<long>(where.begin.line);
}

} // namespace

/// Walks a parsed document into the reader's description.
struct CarDescriptionReading {
    CarDescriptionReader& reader;
    const std::string& source;

    bool table(const toml::table& table, const std::string& prefix)
    {
        for (auto&& [key, node] : table) {
            const std::string name =
                prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
            const long line = lineOf(key.source());
            if (node.is_table()) {
                if (!CarField::isTable(name))
                    return unknown(name, line, "table");
                if (!this->table(*node.as_table(), name))
                    return false;
                continue;
            }
            const CarField* field = CarField::find(name);
            if (field == nullptr) {
                if (CarField::isTable(name))
                    return reader.fail(source, line, name,
                                       "a table of fields, not a value (see --print-car)");
                return unknown(name, line, "field");
            }
            if (!value(*field, node, line))
                return false;
        }
        return true;
    }

    bool unknown(const std::string& name, long line, const char* what)
    {
        return reader.fail(source, line, name,
                           std::string("unknown ") + what + " (the nearest known name is " +
                               CarField::nearest(name) + ")");
    }

    bool value(const CarField& field, const toml::node& node, long line)
    {
        double number = 0;
        if (const auto* integer = node.as_integer()) {
            number = static_cast<double>(integer->get());
        } else if (const auto* real = node.as_floating_point()) {
            if (field.whole)
                return reader.fail(source, line, field.name,
                                   "expected a whole number of " + std::string(field.unit) +
                                       ", got a number with a fraction");
            number = real->get();
        } else {
            return reader.fail(source, line, field.name,
                               std::string("expected ") +
                                   (field.whole ? "a whole number" : "a number") + ", got " +
                                   typeName(node));
        }
        std::string why;
        if (!field.accepts(number, why))
            return reader.fail(source, line, field.name,
                               (std::isfinite(number) ? asGiven(node) + " is " : std::string()) +
                                   why);
        field.set(reader.current, number);
        reader.origins[field.name] = CarDescriptionReader::Origin{source, line};
        return true;
    }
};

std::string CarDescriptionReader::Error::text() const
{
    std::string s = printable(source);
    if (line > 0)
        s += ", line " + std::to_string(line);
    return s + ": " + what();
}

std::string CarDescriptionReader::Error::what() const
{
    return (field.empty() ? std::string() : printable(field, 60) + ": ") +
           printable(problem, shownProblem);
}

bool CarDescriptionReader::fail(const std::string& source, long line, const std::string& field,
                                const std::string& problem)
{
    failure = Error{source, line, field, problem};
    return false;
}

bool CarDescriptionReader::readFile(const std::string& path)
{
    return readFile(path, path);
}

bool CarDescriptionReader::readFile(const std::string& path, const std::string& source)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fail(source, 0, "", "a folder, not a car description");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(source, 0, "", std::string("cannot read it: ") + std::strerror(errno));
    // No more than one byte past the longest: a file without end (a device,
    // a pipe that keeps giving) is refused as too long, not read until
    // memory runs out.
    std::string text(longestText + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return fail(source, 0, "", std::string("cannot read it: ") + std::strerror(errno));
    text.resize(static_cast<size_t>(in.gcount()));
    return readText(text, source);
}

bool CarDescriptionReader::readOptions(const std::string& carPath,
                                       const std::vector<std::string>& sets)
{
    if (!carPath.empty() && !readFile(carPath, "--car " + carPath))
        return false;
    for (const std::string& assignment : sets)
        if (!set(assignment))
            return false;
    return check();
}

bool CarDescriptionReader::readText(const std::string& text, const std::string& source)
{
    if (text.size() > longestText)
        return fail(source, 0, "",
                    "longer than " + std::to_string(longestText) +
                        " bytes: more than a car description holds with every field commented");
    toml::table document;
    try {
        document = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        return fail(source, lineOf(e.source()), "",
                    "not a TOML description: " + std::string(e.description()));
    }
    return CarDescriptionReading{*this, source}.table(document, "");
}

bool CarDescriptionReader::set(const std::string& assignment, const std::string& source)
{
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        return fail(source, 0, "",
                    "expected FIELD=VALUE (e.g. car.drive.torque=340), got " + quoted(assignment));
    const std::string name = assignment.substr(0, equals);
    return setField(name, assignment.substr(equals + 1), source, 0);
}

bool CarDescriptionReader::setField(const std::string& name, const std::string& value,
                                    const std::string& source, long line)
{
    // The name is looked up here, so that a TOML key that names a table
    // or holds a dot in quotes is not taken for a field.
    const CarField* field = CarField::find(name);
    if (field == nullptr && CarField::isTable(name))
        return fail(source, line, name, "a table of fields, not a field (see --print-car)");
    if (field == nullptr)
        return fail(source, line, name,
                    "unknown field (the nearest known name is " + CarField::nearest(name) + ")");
    if (value.empty())
        return fail(source, line, name, "no value given");
    if (value.size() > longestText)
        return fail(source, line, name,
                    "a value longer than " + std::to_string(longestText) + " bytes: no number is");
    toml::table document;
    try {
        document = toml::parse("value = " + value, source);
    } catch (const toml::parse_error& e) {
        return fail(source, line, name,
                    quoted(value) + " is not a value: " + std::string(e.description()));
    }
    const toml::node* node = document.get("value");
    if (node == nullptr || document.size() != 1)
        return fail(source, line, name, quoted(value) + " is not one value");
    return CarDescriptionReading{*this, source}.value(*field, *node, line);
}

bool CarDescriptionReader::failOn(const std::string& field, const std::string& problem)
{
    const auto origin = origins.find(field);
    if (origin == origins.end())
        return fail("the car described", 0, field, problem);
    return fail(origin->second.source, origin->second.line, field, problem);
}

const char* CarDescriptionReader::firstGiven(std::initializer_list<const char*> fields) const
{
    for (const char* field : fields)
        if (origins.count(field) != 0)
            return field;
    return *fields.begin();
}

bool CarDescriptionReader::check()
{
    const CarSettings& car = current.car;
    char text[320];
    // What a check's message begins with: the value of the field it names.
    auto valueOf = [this](const char* field) { return CarField::find(field)->valueText(current); };
    // The wheels spin against the chassis's sides if they reach them.
    if (car.halfTrack - 1.0f < car.chassisSize.x / 2) {
        const char* field = firstGiven({"car.half_track", "car.chassis.width"});
        std::snprintf(text, sizeof text,
                      "%s puts the wheels into the chassis: car.half_track, %g, must be at least "
                      "car.chassis.width / 2 + 1 (the wheel's radius), %g",
                      valueOf(field).c_str(), car.halfTrack, car.chassisSize.x / 2 + 1.0);
        return failOn(field, text);
    }
    // Over the wheels, or between them.
    const bool deckOver = car.deckLift - car.deckSize.y / 2 > 1.0f;
    const bool deckBetween = car.deckSize.x / 2 < car.halfTrack - 1.0f;
    if (!deckOver && !deckBetween) {
        const char* field =
            firstGiven({"car.deck_lift", "car.deck.thickness", "car.deck.width", "car.half_track"});
        std::snprintf(text, sizeof text,
                      "%s puts the deck into the wheels: its underside must be above them, "
                      "car.deck_lift - car.deck.thickness / 2 more than 1, or it must be narrower "
                      "than the track",
                      valueOf(field).c_str());
        return failOn(field, text);
    }
    // The first car starts 10 units from the terrain's wall, facing it.
    constexpr float roomAhead = 10.0f;
    const float ahead[3] = {car.chassisSize.z / 2, car.deckSize.z / 2, car.halfWheelbase + 1.0f};
    const char* names[3] = {"car.chassis.length", "car.deck.length", "car.half_wheelbase"};
    const int longest = static_cast<int>(std::max_element(ahead, ahead + 3) - ahead);
    const float reach = ahead[longest] * car.wheelRadius;
    if (reach >= roomAhead) {
        std::snprintf(text, sizeof text,
                      "the car reaches %.2f units ahead of its centre (at car.wheel_radius %g), "
                      "and the first car starts %g units from the wall ahead of it",
                      reach, car.wheelRadius, roomAhead);
        return failOn(firstGiven({names[longest], "car.wheel_radius"}), text);
    }
    return true;
}
