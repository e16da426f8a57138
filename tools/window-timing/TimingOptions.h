#pragma once

#include <string>

/// What the command line asks of a timing: the program and its folder, the
/// CPUs to pin it and the X server to, how long and how often to measure.
struct TimingOptions {
    /// The text of --help, and of a command line that is not understood.
    static const char usage[];

    std::string program;     ///< default: the installation's
    std::string folder;      ///< default: the installation's
    std::string programCpus; ///< empty: any
    std::string xvfbCpus;
    double seconds = 10.0;
    int runs = 1;
    int taps = 0;
    int tapMs = 100;

    TimingOptions();

    /// Reads the arguments after argv[0]; false if one is unknown, lacks its
    /// value or is out of range.
    bool parse(int argc, char** argv);
};
