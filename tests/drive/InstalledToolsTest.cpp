// The tools as cmake --install puts them beside the demo, started in an
// empty folder: they find the texture images in the installed data folder,
// and only there.

#include "tests/drive/DriveProgram.h"
#include "tests/support/FileText.h"
#include "tools/xharness/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

namespace {

TEST(InstalledTools, RunFromAnEmptyFolderWithTheInstalledImages)
{
    TemporaryFolder prefix("tolvane-install");
    DriveProgram empty;
    const DriveProgram::Result install =
        empty.runProgram(CMAKE_COMMAND, {"--install", BUILD_DIRECTORY, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    // Coin names a texture image it cannot read on standard error.
    const DriveProgram::Result drive = empty.runProgram(prefix / "bin/tolvane-drive", {"up 1"});
    EXPECT_EQ(drive.status, 0) << drive.err;
    EXPECT_EQ(drive.err, "");
    EXPECT_EQ(drive.out.rfind("1.00 simulated seconds, 2 cars\n", 0), 0u) << drive.out;

    const DriveProgram::Result bench = empty.runProgram(
        prefix / "bin/tolvane-bench",
        {"--benchmark_filter=Startup", "--benchmark_repetitions=1", "--benchmark_min_time=0.001"});
    EXPECT_EQ(bench.status, 0) << bench.err;
    EXPECT_EQ(bench.err.find(".jpg"), std::string::npos) << bench.err;
    EXPECT_NE(bench.out.find("\nstartup-ms: "), std::string::npos) << bench.out;
    EXPECT_EQ(empty.files(), std::vector<std::string>{}) << "the tools wrote into the folder";

    // Without the installed image the installed tool has none: it does not
    // reach into the source tree it was built from.
    std::filesystem::remove(prefix / "share/tolvane/TerrainTexture.jpg");
    const DriveProgram::Result without = empty.runProgram(prefix / "bin/tolvane-drive", {"up 1"});
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_NE(without.err.find("TerrainTexture.jpg"), std::string::npos) << without.err;
}

// Each program the README runs from the build folder (build/NAME or
// build/tools/DIR/NAME) is installed, and answers --help there.
TEST(InstalledTools, EveryToolTheReadmeNamesIsInstalled)
{
    const std::string readme = fileText(std::string(TOLVANE_DATA_DIRECTORY) + "/../README.md");
    std::set<std::string> named;
    const std::regex program("build/(?:tools/[a-z-]+/)?([a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), program);
         it != std::sregex_iterator(); ++it)
        named.insert((*it)[1]);
    ASSERT_GE(named.size(), 5u) << "the README names fewer tools than it did";

    TemporaryFolder prefix("tolvane-install");
    DriveProgram empty;
    const DriveProgram::Result install =
        empty.runProgram(CMAKE_COMMAND, {"--install", BUILD_DIRECTORY, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        const std::string path = prefix / ("bin/" + name);
        ASSERT_TRUE(std::filesystem::exists(path)) << "not installed";
        const DriveProgram::Result help = empty.runProgram(path, {"--help"});
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_NE(help.out.find("usage: " + name), std::string::npos) << help.out;
    }
}

} // namespace
