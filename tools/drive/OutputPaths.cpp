#include "tools/drive/OutputPaths.h"

#include "app/base/Excerpt.h"
#include "app/base/OutputFile.h"
#include "tools/drive/FrameFiles.h"

#include <cctype>
#include <filesystem>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

bool OutputPaths::checkFile(const char* option, const std::string& path, std::string& error)
{
    if (OutputFile::check(path, error))
        return true;
    error = std::string(option) + ": " + error;
    return false;
}

bool OutputPaths::checkFramesDir(const std::string& path, std::string& error)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) {
            error = "--frames: " + Excerpt::quoted(path) + " is not a folder";
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            error = "--frames: cannot write into " + Excerpt::quoted(path);
            return false;
        }
        return true;
    }
    return checkFile("--frames", path, error);
}

bool OutputPaths::endsWithPng(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".png";
}

bool OutputPaths::checkDistinct(const std::string& csvPath, const std::string& plotPath,
                                const std::string& framesDir, std::string& error)
{
    // One output written over another would leave only the last, and the
    // run would still end well.
    struct Output {
        const char* option;
        const std::string& path;
    };
    const Output outputs[] = {{"--csv", csvPath}, {"--plot", plotPath}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const Output& a = outputs[i];
        if (a.path.empty())
            continue;
        for (size_t j = i + 1; j < std::size(outputs); ++j) {
            const Output& b = outputs[j];
            if (!b.path.empty() && OutputFile::sameFile(a.path, b.path)) {
                error = std::string(a.option) + " and " + b.option + " name the same file " +
                        Excerpt::quoted(b.path);
                return false;
            }
        }
        // A frame's name in the frames' folder: a frame would replace it,
        // or the clearing of an earlier run's frames remove it.
        const fs::path path(a.path);
        if (!framesDir.empty() && a.path != "-" &&
            FrameFiles::number(path.filename().string()) > 0 &&
            OutputFile::sameFile(path.parent_path().empty() ? "." : path.parent_path().string(),
                                 framesDir)) {
            error = std::string(a.option) + ": " + Excerpt::quoted(a.path) +
                    " is a frame's name in the --frames folder";
            return false;
        }
    }
    return true;
}
