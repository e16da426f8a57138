// The car a drive is driven with: the description tolvane-drive prints
// drives exactly as no description; a description or a setting that does
// not read is refused before anything runs, naming the file, the line and
// the field.

#include "app/CarDescriptionReader.h"
#include "tests/drive/DriveProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

/// Both cars driven over the terrain: the keys, the ramp's slope and the
/// walls' reach all come into it.
constexpr const char* script = "up 2; up+left 1.5; none 0.5; tab; down 1; up+right 1";

TEST(DriveCar, ThePrintedDescriptionDrivesToTheSameBitsAsNone)
{
    DriveProgram drive;
    const DriveProgram::Result printed = drive.run({"--print-car"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    std::ofstream(drive.path("car.toml")) << printed.out;
    // Nothing given keeps every default too.
    std::ofstream(drive.path("empty.toml")) << "# nothing changed\n";

    struct Row {
        const char* name;
        std::vector<std::string> options;
    };
    const Row rows[] = {
        {"no description", {}},
        {"the printed description", {"--car", "car.toml"}},
        {"an empty description", {"--car", "empty.toml"}},
        {"the printed one with a field set to its own value",
         {"--car", "car.toml", "--set", "car.drive.torque=170"}},
    };
    std::string first;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {"--csv", "drive.csv", "--every", "1/60", script};
        arguments.insert(arguments.begin(), row.options.begin(), row.options.end());
        const DriveProgram::Result result = drive.run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string csv = drive.read("drive.csv");
        if (first.empty())
            first = csv;
        EXPECT_TRUE(csv == first) << "the CSV differs from the drive without a description";
    }
    // And a description that changes something drives otherwise.
    const DriveProgram::Result changed = drive.run(
        {"--car", "car.toml", "--set", "car.drive.torque=171", "--csv", "drive.csv", script});
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(drive.read("drive.csv"), first);
}

TEST(DriveCar, BadDescriptionsAndSettingsExitTwoNamingTheLineAndTheFieldAndWriteNothing)
{
    // Each a process of its own, with a record of each in memory.
    std::string manyTorques = "car.drive.torque=100";
    for (int i = 1; i <= 100; ++i)
        manyTorques += "," + std::to_string(100 + i);
    // A key of more dotted parts than the longest text holds: toml++ walks
    // them recursively, and twice as many overflowed the stack.
    std::string deepKey;
    while (deepKey.size() <= CarDescriptionReader::longestText)
        deepKey += "a.";
    deepKey += "b = 1\n";
    const std::string tooLong = "--car car.toml: longer than " +
                                std::to_string(CarDescriptionReader::longestText) + " bytes";
    // toml++ quotes the whole key it stops at.
    const std::string longKey = std::string(2000, 'k');
    const std::string longKeyTwice = longKey + " = 1\n" + longKey + " = 2\n";
    struct Case {
        const char* name;
        const char* file;                   // car.toml's text; null for none
        std::vector<std::string> arguments; // before the outputs and the script
        const char* says;                   // part of the one line
    };
    const Case cases[] = {
        {"a misspelt field",
         "[car.drive]\ntorqe = 340\n",
         {"--car", "car.toml"},
         "--car car.toml, line 2: car.drive.torqe: unknown field (the nearest known name is "
         "car.drive.torque)"},
        {"a misspelt table",
         "\n[car.drve]\ntorque = 340\n",
         {"--car", "car.toml"},
         "--car car.toml, line 2: car.drve: unknown table (the nearest known name is car.drive)"},
        {"a string for a number",
         "[car.drive]\ntorque = \"lots\"\n",
         {"--car", "car.toml"},
         "line 2: car.drive.torque: expected a number, got a string"},
        {"a fraction of a whole number of degrees",
         "car.steering.limit = 20.5\n",
         {"--car", "car.toml"},
         "line 1: car.steering.limit: expected a whole number"},
        {"a NaN torque",
         "[car.drive]\n\ntorque = nan\n",
         {"--car", "car.toml"},
         "line 3: car.drive.torque: not a finite number"},
        {"a negative density",
         "[car.body]\ndensity = -1\n",
         {"--car", "car.toml"},
         "line 2: car.body.density: -1 is out of its range, 0.001 to 100"},
        {"friction below 0",
         "[world.ground]\nfriction = -0.1\n",
         {"--car", "car.toml"},
         "line 2: world.ground.friction: -0.1 is out of its range, 0 to"},
        {"a wheel radius of 0",
         "[car]\nwheel_radius = 0\n",
         {"--car", "car.toml"},
         "line 2: car.wheel_radius: 0 is out of its range, 0.1 to 3"},
        {"a table where a value goes",
         "car = 3\n",
         {"--car", "car.toml"},
         "line 1: car: a table of fields, not a value"},
        {"a field given twice",
         "[car.drive]\ntorque = 1\ntorque = 2\n",
         {"--car", "car.toml"},
         "--car car.toml, line 3: not a TOML description"},
        {"not TOML",
         "[car\nwheel_radius = 1\n",
         {"--car", "car.toml"},
         "--car car.toml, line 1: not a TOML description"},
        {"bytes that are not text",
         "\x89PNG\r\n\x1a\n",
         {"--car", "car.toml"},
         "--car car.toml, line 1: not a TOML description"},
        {"wheels inside the chassis",
         "[car]\nhalf_track = 1.1\n",
         {"--car", "car.toml"},
         "--car car.toml, line 2: car.half_track: 1.1 puts the wheels into the chassis"},
        {"a car too long to start before the wall",
         "[car]\nwheel_radius = 2\n[car.deck]\nlength = 11\n",
         {"--car", "car.toml"},
         "line 4: car.deck.length: the car reaches 11.00 units"},
        {"a key deeper than a description goes",
         deepKey.c_str(),
         {"--car", "car.toml"},
         tooLong.c_str()},
        {"a long key given twice",
         longKeyTwice.c_str(),
         {"--car", "car.toml"},
         "--car car.toml, line 2: not a TOML description"},
        {"a file that is not there",
         nullptr,
         {"--car", "none.toml"},
         "--car none.toml: cannot read it"},
        {"a folder", nullptr, {"--car", "."}, "--car .: a folder, not a car description"},
        {"a setting of an unknown field",
         nullptr,
         {"--set", "car.drive.torqe=340"},
         "--set: car.drive.torqe: unknown field (the nearest known name is car.drive.torque)"},
        {"a setting that is not a number",
         nullptr,
         {"--set", "car.drive.torque=lots"},
         "--set: car.drive.torque: 'lots' is not a value"},
        {"a setting without its value",
         nullptr,
         {"--set", "car.drive.torque="},
         "--set: car.drive.torque: no value given"},
        {"a setting without '='",
         nullptr,
         {"--set", "car.drive.torque"},
         "--set: expected FIELD=VALUE"},
        {"one bad value among several",
         nullptr,
         {"--set", "car.drive.torque=170,-5,340"},
         "--set: car.drive.torque: -5 is out of its range"},
        {"a whole number too large for a long",
         nullptr,
         {"--set", "car.steering.limit=9223372036854775807"},
         "--set: car.steering.limit: 9223372036854775807 is out of its range, 1 to 45"},
        {"a number too large for a float",
         nullptr,
         {"--set", "car.drive.torque=1e300"},
         "--set: car.drive.torque: 1e+300 is out of its range, 0 to 2000"},
        {"a setting that breaks the car beside the other fields' defaults",
         nullptr,
         {"--set", "car.chassis.width=3"},
         "--set: car.chassis.width: 3 puts the wheels into the chassis: car.half_track, 1.5, must "
         "be at least"},
        {"a file's field that breaks the car beside the others' defaults",
         "[car.deck]\n\nthickness = 1\n",
         {"--car", "car.toml"},
         "--car car.toml, line 3: car.deck.thickness: 1 puts the deck into the wheels"},
        {"a setting over a file, out of range",
         "[car.drive]\ntorque = 340\n",
         {"--car", "car.toml", "--set", "car.wheels.friction=3"},
         "--set: car.wheels.friction: 3 is out of its range, 0 to 2"},
        {"a replay with another car",
         "",
         {"--replay", "session.rec", "--car", "car.toml"},
         "--replay takes no --car: the recording holds the car it was driven with"},
        {"frames of several variants",
         nullptr,
         {"--frames", "shots", "--set", "car.drive.torque=170,340"},
         "--frames draws one drive, and --car and --set give 2 variants"},
        {"no jobs",
         nullptr,
         {"--jobs", "0"},
         "--jobs: '0' is out of range (expected a whole number of at least 1)"},
        {"more variants than a drive takes",
         nullptr,
         {"--set", manyTorques},
         "--car and --set make more than 100 variants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        if (c.file != nullptr)
            std::ofstream(drive.path("car.toml"), std::ios::binary) << c.file;
        const std::vector<std::string> before = drive.files();
        std::vector<std::string> arguments = c.arguments;
        for (const char* a : {"--csv", "out.csv", "--plot", "out.png", "up 1"})
            arguments.push_back(a);
        if (std::find(arguments.begin(), arguments.end(), "--replay") != arguments.end())
            arguments.pop_back(); // a replay takes no script
        const DriveProgram::Result result = drive.run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("tolvane-drive: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // Short excerpts only, whatever the input: the reader shows a few
        // hundred characters of a problem at most.
        EXPECT_LT(result.err.size(), 500u) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_TRUE(std::all_of(result.err.begin(), result.err.end(), [](char ch) {
            return ch == '\n' || (ch >= ' ' && ch < 0x7f);
        })) << result.err;
        EXPECT_EQ(drive.files(), before);
    }
}

} // namespace
