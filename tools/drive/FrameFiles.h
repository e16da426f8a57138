#pragma once

#include <string>

/// The names of the follow camera's frames in their folder,
/// frame-00001.png, frame-00002.png ..., and what an earlier run left there.
class FrameFiles {
public:
    /// The path of frame number (from 1) in folder.
    static std::string path(const std::string& folder, long number);
    /// The number of a frame file's name, or 0 if the name is no frame's.
    static long number(const std::string& name);

    /// Removes the frame files of folder numbered after last, which an
    /// earlier, longer run wrote: left beside this run's they would read as
    /// its own. Only regular files and links are removed. On failure error
    /// names the file.
    static bool removeAfter(const std::string& folder, long last, std::string& error);
};
