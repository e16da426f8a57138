#pragma once

#include <cstddef>
#include <string>

/// A piece of what a user gave, as a message quotes it: in single quotes,
/// printable ASCII only (any other byte shown as '?'), and cut short with
/// "..." past a length: a binary file's bytes never reach the terminal, and
/// a line of megabytes gives a message of one line.
class Excerpt {
public:
    /// Characters of the text a message shows at most.
    static constexpr std::size_t length = 60;

    static std::string quoted(const std::string& text);
    /// The whole text in single quotes, printable as quoted makes it: for a
    /// path, which a message names in full.
    static std::string quotedWhole(const std::string& text);
};
