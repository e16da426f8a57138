#pragma once

// tolvane-drive run as a user runs it: the real program, in a temporary
// folder of its own, with its status, its output and the files it left.

#include "tools/xharness/ChildProcess.h"
#include "tools/xharness/TemporaryFolder.h"

#include <QImage>

#include <string>
#include <vector>

class DriveProgram {
public:
    struct Result {
        int status = -1; ///< exit status, -1 if a signal ended it or it hung
        int signal = 0;  ///< the signal that ended it, 0 if none did
        std::string out;
        std::string err;
    };

    /// One CSV row.
    struct Row {
        double time = 0;
        int car = 0;
        double x = 0, y = 0, z = 0;
        double heading = 0;
        double speed = 0;
        int steer = 0;
        double throttle = 0;
        double roll = 0;
        double pitch = 0;
        int wheelsDown = 0;
        /// Front-left, front-right, rear-left, rear-right.
        double load[4] = {};
        double friction[4] = {};
    };

    /// Makes the folder; it ends with the object.
    DriveProgram() = default;

    /// The environment of this process without DISPLAY.
    static ChildProcess::Environment withoutDisplay();

    /// Runs the program in the folder and waits for it to end.
    Result run(const std::vector<std::string>& arguments,
               const ChildProcess::Environment& environment = withoutDisplay()) const;
    /// Runs another program (tolvane-bench, make-textures, a shell) the same way.
    Result runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildProcess::Environment& environment = withoutDisplay()) const;
    /// Runs the program with a pseudo-terminal as its standard input, output
    /// and error, as in a terminal window; out holds all it showed there.
    Result runOnTerminal(const std::vector<std::string>& arguments) const;
    /// Runs a program with the given descriptor as its standard output
    /// (a pipe whose reader has gone, a file of the folder) and, when
    /// fileSizeLimit is not negative, files limited to that many bytes, as
    /// a full disk would leave them; standard error is collected in err.
    Result runWriting(const std::string& program, const std::vector<std::string>& arguments,
                      int standardOutput, long fileSizeLimit = -1) const;

    const std::string& folder() const { return dir.path(); }
    std::string path(const std::string& name) const { return dir / name; }
    /// Names of everything in the folder and its subfolders, sorted.
    std::vector<std::string> files() const;
    std::string read(const std::string& name) const;

    /// The rows of a CSV after its header; the header goes to header.
    static std::vector<Row> parseCsv(const std::string& text, std::string& header);

    /// How many different colours a picture has: a blank or uniform one has few.
    static int distinctColours(const QImage& image);

private:
    TemporaryFolder dir{"tolvane-drive"};
};
