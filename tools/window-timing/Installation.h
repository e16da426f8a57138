#pragma once

#include <string>

/// The installed program, its images and the swap log, when this tool is
/// the installed one (its swap log is in ../lib/tolvane); otherwise the
/// build tree's.
struct Installation {
    std::string program;
    std::string folder;
    std::string swapLog;

    /// Found once, from where this tool's own executable is.
    static const Installation& found();

private:
    Installation();
};
