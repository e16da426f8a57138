#pragma once

#include <string>

/// The program's command line, read before anything opens: no option, as
/// the program has always been run, "--record FILE" or "--help".
class ProgramOptions {
public:
    /// --record: where the session's recording goes; empty for none.
    std::string recordPath;
    /// --help: print the usage and stop.
    bool help = false;

    /// Reads argv. On failure returns false and sets error to one line
    /// that ends with the usage, e.g. "unknown option '--fly' (usage: ...)".
    bool parse(int argc, char** argv, std::string& error);

    /// "usage: tolvane [--record FILE] [--help]"
    static std::string usageLine();
    /// What --help prints: the usage, the keys and the options.
    static std::string helpText();
};
