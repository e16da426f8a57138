// tolvane-drive refuses bad scripts and options before it runs: exit status
// 2, one line on standard error that names the problem, and no file written.

#include "tests/drive/DriveProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DriveInput, BadScriptsAndOptionsExitTwoWithOneLineAndWriteNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments; // after --csv out.csv --plot out.png
        const char* says;                   // part of the message
    };
    const Case cases[] = {
        {"a misspelt key", {"upp 3"}, "script: unknown key 'upp' in 'upp 3'"},
        {"a key among good ones", {"up 1; up+lft 2"}, "unknown key 'lft' in 'up+lft 2'"},
        {"a negative duration", {"up -1"}, "negative duration in 'up -1'"},
        {"a duration that is not a number", {"up fast"}, "'fast' is not a number"},
        {"infinity is not a duration", {"up inf"}, "'inf' is not a number"},
        {"a step without a duration", {"up"}, "missing duration in 'up'"},
        {"escape would end the drive", {"escape 1"}, "escape"},
        {"tab takes no duration", {"tab 2"}, "tab takes no duration"},
        {"upright takes no duration", {"up 1; upright 2"}, "upright takes no duration"},
        {"a script of separators only", {" ; ;"}, "no steps"},
        {"no script", {}, "no script given"},
        {"a missing script file", {"--script-file", "absent.txt"}, "cannot read 'absent.txt'"},
        {"an unquoted script", {"up", "3"}, "another argument '3'"},
        {"an unknown option", {"--fast", "up 1"}, "unknown option '--fast'"},
        {"an option without its value", {"up 1", "--dt"}, "--dt: missing value"},
        {"a frame interval that is not a number", {"--dt", "abc", "up 1"}, "--dt"},
        {"a frame interval of zero", {"--dt", "0", "up 1"}, "--dt"},
        {"a CSV interval shorter than a frame", {"--every", "0.001", "up 1"}, "--every"},
        {"a plot size that is not WxH", {"--plot-size", "wide", "up 1"}, "--plot-size"},
        {"a plot that is not a PNG", {"--plot", "out.jpg", "up 1"}, ".png"},
        {"a ground the tool does not have",
         {"--ground", "ice", "up 1"},
         "--ground: expected terrain or flat, got 'ice'"},
        {"an output folder that does not exist",
         {"--csv", "no/such.csv", "up 1"},
         "no folder 'no'"},
        {"frame options without --frames", {"--every-frames", "2", "up 1"}, "needs --frames"},
        {"the physics view without frames", {"--physics-view", "up 1"}, "needs --frames"},
        // 2.6 GB for three frames before it was bounded.
        {"a frame larger than memory allows",
         {"--frames", "shots", "--frame-size", "8000x8000", "up 1"},
         "--frame-size: 8000x8000 is 64.0 million pixels, more than the 16.8 million"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        std::vector<std::string> arguments = {"--csv", "out.csv", "--plot", "out.png"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const DriveProgram::Result result = drive.run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("tolvane-drive: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.err.back(), '\n');
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(drive.files(), std::vector<std::string>{});
    }
}

TEST(DriveInput, HelpNamesEveryOptionAndRunsNothing)
{
    DriveProgram drive;
    const DriveProgram::Result result = drive.run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const char* option : {"--script-file", "--dt", "--csv", "--every", "--plot", "--plot-size",
                               "--frames", "--every-frames", "--frame-size", "--physics-view",
                               "--panel", "--ground", "--data", "--quiet"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(drive.files(), std::vector<std::string>{});
}

} // namespace
