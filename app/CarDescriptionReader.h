#pragma once

#include "app/CarDescription.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

/// Reads car descriptions: TOML files and text (CarDescriptionText writes
/// them) and single "FIELD=VALUE" settings, each over what was read before,
/// so that a field not given keeps its value. Every caller (the program's
/// and the drive tool's --car and --set, a recording's car, the settings
/// window) reads through this, and gets either the description or one
/// error that names where and which field.
class CarDescriptionReader {
public:
    struct Error {
        std::string source; ///< the file, "--set", or a recording's name
        long line = 0;      ///< from 1; 0 where there are no lines
        std::string field;  ///< the field's dotted name, empty if none
        std::string problem;

        /// One line: "car.toml, line 12: car.drive.torque: ..." (printable
        /// characters only, whatever the file held).
        std::string text() const;
        /// Its end without the place, for a reader that names the place
        /// itself: "car.drive.torque: ...", printable and cut short alike.
        std::string what() const;
    };

    /// The longest text read, in bytes, a file's or a value's; a longer one
    /// is refused unread. toml++ walks nested tables recursively, and a key
    /// of 30,000 dotted parts (60 kB) overflowed the 8 MB stack; the deepest
    /// this holds needs under 2.5 MB of it, and --print-car's description,
    /// every field commented, is under a third of it.
    static constexpr std::size_t longestText = 16 * 1024;

    /// Starts from the program's own car and world.
    CarDescriptionReader() = default;
    explicit CarDescriptionReader(const CarDescription& start) : current(start) {}

    /// Reads a whole file over the description; false with error() if it
    /// cannot be read, is not TOML, or names a field that does not exist,
    /// with a wrong type or a value out of its range.
    bool readFile(const std::string& path);
    /// The same, source naming the file in messages.
    bool readFile(const std::string& path, const std::string& source);
    /// The same for text, source naming it in messages.
    bool readText(const std::string& text, const std::string& source);
    /// One field: "car.drive.torque=340", the value as TOML writes it.
    bool set(const std::string& assignment, const std::string& source = "--set");
    /// One field by name and value text, as a recording holds it; line
    /// names its place in source.
    bool setField(const std::string& name, const std::string& value, const std::string& source,
                  long line);

    /// What a command line gives: the --car file (none if empty), then each
    /// --set in order, then check(). Messages name "--car FILE" or "--set".
    bool readOptions(const std::string& carPath, const std::vector<std::string>& sets);

    /// Checks what no single field can: that the car's parts do not start
    /// inside each other, the ground or the wall. Call once all is read.
    bool check();

    const CarDescription& description() const { return current; }
    const Error& error() const { return failure; }

private:
    struct Origin {
        std::string source;
        long line = 0;
    };

    bool fail(const std::string& source, long line, const std::string& field,
              const std::string& problem);
    /// Fails on the field, at the place its value came from.
    bool failOn(const std::string& field, const std::string& problem);
    /// The first of the fields that was given, else the first: what a check
    /// of several fields names, so that a car broken by a field given beside
    /// the others' defaults names that field and where it was given.
    const char* firstGiven(std::initializer_list<const char*> fields) const;

    CarDescription current;
    Error failure;
    /// Where each field given so far was given, for the checks of check().
    std::map<std::string, Origin> origins;

    friend struct CarDescriptionReading;
};
