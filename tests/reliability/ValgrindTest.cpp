// Valgrind's memcheck over ten simulated seconds of the demo's scene driven
// headless (reliability-drive): no invalid read or write, no use of an
// uninitialised value, and no block lost; what stays reachable at the end is
// what the program keeps until it ends (the World, the scene, the engine).

#include "tools/xharness/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

namespace {

/// Valgrind runs the drive at about a fiftieth of its speed: six seconds here.
constexpr std::chrono::seconds valgrindTimeout{300};

/// The number after a label in valgrind's summary ("definitely lost: 1,024
/// bytes"), or -1 if the label is missing.
long long figure(const std::string& report, const std::string& label)
{
    const std::regex pattern(label + " *([0-9,]+)");
    std::smatch match;
    if (!std::regex_search(report, match, pattern))
        return -1;
    std::string digits;
    for (char c : match[1].str())
        if (c != ',')
            digits += c;
    return std::stoll(digits);
}

long occurrences(const std::string& text, const std::string& what)
{
    long n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Valgrind, TenSecondDriveHasNoMemoryErrorsAndLosesNoBlock)
{
    const auto start = std::chrono::steady_clock::now();
    ChildProcess valgrind(TOLVANE_VALGRIND,
                          {"--tool=memcheck", "--leak-check=full",
                           "--show-leak-kinds=definite,indirect,possible",
                           "--errors-for-leak-kinds=definite,indirect", "--num-callers=30",
                           "--suppressions=" TOLVANE_VALGRIND_SUPPRESSIONS, TOLVANE_DRIVE},
                          TOLVANE_DATA_DIRECTORY, ChildProcess::inheritedEnvironment());
    ASSERT_TRUE(valgrind.waitForExit(valgrindTimeout)) << "valgrind did not finish";
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string report = valgrind.standardError();

    const long long errors = figure(report, "ERROR SUMMARY:");
    const long long definitely = figure(report, "definitely lost:");
    const long long indirectly = figure(report, "indirectly lost:");
    const long long possibly = figure(report, "possibly lost:");
    const long long reachable = figure(report, "still reachable:");
    const long invalid = occurrences(report, "Invalid read") +
                         occurrences(report, "Invalid write") + occurrences(report, "Invalid free");
    const long uninitialised = occurrences(report, "uninitialised");
    std::printf("valgrind: %.1f s; %lld errors, %ld invalid accesses, %ld uses of uninitialised "
                "values; lost %lld bytes definitely, %lld indirectly, %lld possibly; %lld bytes "
                "still reachable at the end\n",
                wall, errors, invalid, uninitialised, definitely, indirectly, possibly, reachable);
    std::printf("%s", valgrind.standardOutput().c_str());

    EXPECT_EQ(valgrind.exitStatus(), 0) << report;
    EXPECT_EQ(errors, 0) << report;
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(uninitialised, 0);
    EXPECT_EQ(definitely, 0);
    EXPECT_EQ(indirectly, 0);
    // The drive ran to its end.
    EXPECT_NE(valgrind.standardOutput().find("after 10.0 s"), std::string::npos);
}

} // namespace
