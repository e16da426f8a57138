#pragma once

#include <fstream>
#include <sstream>
#include <string>

/// The whole of a file's bytes; empty if it cannot be read.
inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
