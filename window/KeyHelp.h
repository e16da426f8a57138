#pragma once

#include <string>

/// One row of a list of keys for a reader: the keys as pressed, and what
/// they do, its further lines after '\n' (tolvane --help's list).
struct KeyHelp {
    std::string keys;
    std::string effect;
};
