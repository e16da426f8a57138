#pragma once

#include <string>

/// The drive tool's output paths, checked before anything is driven: each
/// must be writable as OutputFile writes it, and no two may name one file.
class OutputPaths {
public:
    /// An output file must be writable as OutputFile writes it: not a folder,
    /// in a folder that takes new files, or a device, FIFO or socket open to
    /// us. The error starts with the option.
    static bool checkFile(const char* option, const std::string& path, std::string& error);

    /// The frames' folder may exist already; if not, its parent must, and the
    /// folder is made once the renderer is ready.
    static bool checkFramesDir(const std::string& path, std::string& error);

    /// Whether path ends in ".png", in any case.
    static bool endsWithPng(const std::string& path);

    /// No two outputs may name one file, links included, and no output file
    /// may be named as a frame in the frames' folder (empty paths are no
    /// output).
    static bool checkDistinct(const std::string& csvPath, const std::string& plotPath,
                              const std::string& framesDir, std::string& error);
};
