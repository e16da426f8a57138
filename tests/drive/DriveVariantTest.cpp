// Variants of one drive side by side: --car A --car B and --set F=V1,V2
// drive the script once for each combination, each in a process of its
// own, and every variant drives exactly as it would alone; the summary, the
// CSV and the plot name them; one whose process dies is reported while the
// others finish.

#include "tests/drive/DriveProgram.h"
#include "tests/drive/FifoWriter.h"
#include "tools/xharness/ChildProcess.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* script = "up 2; up+left 2; tab; down 1; none 0.5";
// Each stretch between restarts sampled as a drive of its own, its last
// rows off the half-second grid; the restart after a tab gives the keys
// back to the starting car.
constexpr const char* restarted = "up 1.5; tab; up+left 1; restart; up+right 1.25";

/// Where a drive of variants reads its script: the argument, a file, or a
/// FIFO, which gives it once (to the drive that starts the variants).
enum class Source { argument, file, fifo };

/// The options that give a drive its script from the source: for a FIFO,
/// one made in the folder that gives the text once, to the drive run while
/// fifo lives.
std::vector<std::string> scriptFrom(Source source, const DriveProgram& drive,
                                    const std::string& text, std::unique_ptr<FifoWriter>& fifo)
{
    if (source == Source::argument)
        return {text};
    const char* name = source == Source::file ? "script.txt" : "script.fifo";
    if (source == Source::file)
        std::ofstream(drive.path(name), std::ios::binary) << text;
    else
        fifo = std::make_unique<FifoWriter>(drive.path(name), text);
    return {"--script-file", name};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(DriveVariants, EachVariantDrivesAsItWouldAloneAndTheSummaryAndCsvNameIt)
{
    DriveProgram drive;
    std::ofstream(drive.path("a.toml")) << "[car.wheels]\nfriction = 0.8\n";
    std::ofstream(drive.path("b.toml")) << "[car.drive]\ntorque = 300\n";
    const std::vector<std::string> cars = {"--car",  "a.toml", "--car",
                                           "b.toml", "--set",  "car.steering.ackermann=0,1"};
    const std::vector<std::string> names = {
        "a.toml car.steering.ackermann=0", "a.toml car.steering.ackermann=1",
        "b.toml car.steering.ackermann=0", "b.toml car.steering.ackermann=1"};
    const std::vector<std::vector<std::string>> alone = {
        {"--car", "a.toml", "--set", "car.steering.ackermann=0"},
        {"--car", "a.toml", "--set", "car.steering.ackermann=1"},
        {"--car", "b.toml", "--set", "car.steering.ackermann=0"},
        {"--car", "b.toml", "--set", "car.steering.ackermann=1"}};

    struct Case {
        const char* name;
        const char* script;                  ///< as each variant alone is given it
        std::vector<std::string> csvOptions; ///< besides --csv
        /// Where the variants read it from, and the text there: the same
        /// steps, on lines, with comments and a byte-order mark.
        Source source = Source::argument;
        const char* written = "";
    };
    const Case cases[] = {
        {"a drive from start-up", script, {}},
        {"a drive with a restart", restarted, {"--every", "0.5"}},
        // Each variant's process read the script file again and found no
        // steps: the drive that starts them hands them the steps it read.
        {"a drive from a script file",
         script,
         {},
         Source::file,
         "\xef\xbb\xbfup 2\n# into the bend\nup+left 2; tab\n\ndown 1; none 0.5"},
        {"a drive with a restart from a FIFO",
         restarted,
         {"--every", "0.5"},
         Source::fifo,
         "up 1.5; tab\nup+left 1 # then as built again\nrestart\nup+right 1.25\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string variantsScript = c.source == Source::argument ? c.script : c.written;
        // One at a time and all at once write the same bytes.
        std::string csv;
        for (const char* jobs : {"1", "4"}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs);
            std::vector<std::string> arguments = cars;
            arguments.insert(arguments.end(), c.csvOptions.begin(), c.csvOptions.end());
            arguments.insert(arguments.end(), {"--jobs", jobs, "--csv", "all.csv"});
            std::unique_ptr<FifoWriter> fifo;
            const std::vector<std::string> given =
                scriptFrom(c.source, drive, variantsScript, fifo);
            arguments.insert(arguments.end(), given.begin(), given.end());
            const DriveProgram::Result result = drive.run(arguments);
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            if (csv.empty())
                csv = drive.read("all.csv");
            EXPECT_TRUE(drive.read("all.csv") == csv) << "the CSV depends on how many ran at once";
        }
        const std::vector<std::string> rows = linesOf(csv);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], "variant,time,car,x,y,z,heading_deg,speed,steer_deg,throttle,roll_deg,"
                           "pitch_deg,wheels_down,load_fl,load_fr,load_rl,load_rr,friction_fl,"
                           "friction_fr,friction_rl,friction_rr");
        const DriveProgram::Result summary = [&] {
            std::vector<std::string> arguments = cars;
            std::unique_ptr<FifoWriter> fifo;
            const std::vector<std::string> given =
                scriptFrom(c.source, drive, variantsScript, fifo);
            arguments.insert(arguments.end(), given.begin(), given.end());
            return drive.run(arguments);
        }();
        ASSERT_EQ(summary.status, 0) << summary.err;

        // Each variant's rows, and its block of the summary, are those of
        // its drive alone, in the order of the files and then the values.
        size_t row = 1;
        std::string blocks;
        for (size_t v = 0; v < names.size(); ++v) {
            SCOPED_TRACE(names[v]);
            std::vector<std::string> arguments = alone[v];
            arguments.insert(arguments.end(), c.csvOptions.begin(), c.csvOptions.end());
            arguments.insert(arguments.end(), {"--csv", "one.csv", c.script});
            const DriveProgram::Result one = drive.run(arguments);
            ASSERT_EQ(one.status, 0) << one.err;
            const std::vector<std::string> own = linesOf(drive.read("one.csv"));
            ASSERT_GT(own.size(), 1u);
            for (size_t i = 1; i < own.size(); ++i, ++row) {
                ASSERT_LT(row, rows.size()) << "the variants' CSV ends before " << own[i];
                ASSERT_EQ(rows[row], names[v] + "," + own[i]) << "row " << row;
            }
            std::vector<std::string> summarised = alone[v];
            summarised.push_back(c.script);
            const DriveProgram::Result lines = drive.run(summarised);
            blocks += "variant " + names[v] + ":\n" + lines.out;
        }
        EXPECT_EQ(row, rows.size()) << "rows of no variant";
        EXPECT_EQ(summary.out, blocks);
    }
}

TEST(DriveVariants, AFaultInAScriptFileIsReportedOnceAsForOneDrive)
{
    struct Case {
        const char* name;
        Source source;
        const char* written;
        const char* says; ///< in the one line that both drives write
    };
    const Case cases[] = {
        {"a fault on a file's third line", Source::file,
         "none 1\n# then faster\nup 1; upp 3\nnone 1\n",
         "script 'script.txt', line 3: unknown key 'upp' in 'upp 3'"},
        {"a fault in a FIFO", Source::fifo, "\xef\xbb\xbfup 1\nup+left -1\n",
         "script 'script.fifo', line 2: negative duration in 'up+left -1'"},
        // Each variant's process said so of the empty script it was handed.
        {"a file of comments only", Source::file, "# to do\n\n", "script 'script.txt': no steps"},
    };
    const std::vector<std::string> variants[] = {{}, {"--set", "car.drive.torque=170,340"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        std::vector<DriveProgram::Result> results;
        for (const std::vector<std::string>& cars : variants) {
            SCOPED_TRACE(cars.empty() ? "one drive" : "two variants");
            std::vector<std::string> arguments = cars;
            arguments.insert(arguments.end(), {"--csv", "out.csv", "--plot", "out.png"});
            std::unique_ptr<FifoWriter> fifo;
            const std::vector<std::string> given = scriptFrom(c.source, drive, c.written, fifo);
            arguments.insert(arguments.end(), given.begin(), given.end());
            const std::vector<std::string> before = drive.files();
            const DriveProgram::Result result = drive.run(arguments);
            EXPECT_EQ(result.status, 2) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
            EXPECT_EQ(drive.files(), before);
            results.push_back(result);
        }
        EXPECT_EQ(results[1].err, results[0].err);
    }
}

/// Pixels near a colour in part of a picture (x and y as shares of it).
int pixelsNear(const QImage& image, const QColor& colour, double x0, double x1, double y0,
               double y1)
{
    int count = 0;
    for (int y = static_cast<int>(y0 * image.height()); y < y1 * image.height(); ++y)
        for (int x = static_cast<int>(x0 * image.width()); x < x1 * image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     40;
        }
    return count;
}

TEST(DriveVariants, TwoVariantsPlottedShowBothTracksAndBothLegendEntries)
{
    // The plot's first two variant colours, written out here: a change of
    // them should be seen.
    const QColor first(31, 88, 200);
    const QColor second(214, 39, 40);
    DriveProgram drive;
    const DriveProgram::Result result = drive.run(
        {"--set", "car.drive.torque=100,300", "--plot", "both.png", "up 3; up+left 2; none 1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const QImage plot(QString::fromStdString(drive.path("both.png")));
    ASSERT_FALSE(plot.isNull());
    // The map is the left three fifths above the time panel, the legend the
    // right third; each track is thick, each legend entry a short line.
    for (const QColor& colour : {first, second}) {
        SCOPED_TRACE(colour.name().toStdString());
        const int onMap = pixelsNear(plot, colour, 0.08, 0.6, 0.05, 0.7);
        const int inLegend = pixelsNear(plot, colour, 0.65, 1.0, 0.0, 0.3);
        std::printf("%s: %d pixels on the map, %d in the legend\n",
                    colour.name().toStdString().c_str(), onMap, inLegend);
        EXPECT_GT(onMap, 300);
        EXPECT_GT(inLegend, 20);
    }
}

TEST(DriveVariants, ARestartStartsEachTrackAgainWhereTheCarWasBuilt)
{
    // Restarted, the scene drives the same steps to the same bits, so the
    // tracks are drawn again over the same bend from where the cars were
    // built: the map changes only at the tracks' own edges and dashes. A
    // line from where a car was to where it was built would cross the
    // inside of the bend, far from it.
    const char* steps = "up+left 4";
    const std::string scripts[] = {"none 4", steps, std::string(steps) + "; restart; " + steps};
    DriveProgram drive;
    std::vector<QImage> maps;
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        const DriveProgram::Result result =
            drive.run({"--set", "car.drive.torque=170,340", "--plot", "map.png", script});
        ASSERT_EQ(result.status, 0) << result.err;
        const QImage plot(QString::fromStdString(drive.path("map.png")));
        ASSERT_FALSE(plot.isNull());
        // The map and its scale, left of the legend and above the time panel.
        maps.push_back(plot.copy(0, 0, plot.width() * 64 / 100, plot.height() * 72 / 100));
    }
    const QImage& still = maps[0];
    const QImage& alone = maps[1];
    const QImage& restarted = maps[2];
    // Drawing a stroke twice changes only pixels it covers, in part (its
    // edges) or in dashes; one pixel of room for how a painter rounds them.
    constexpr int reach = 1;
    auto nearTrack = [&](int x, int y) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (alone.valid(x + dx, y + dy) &&
                    alone.pixel(x + dx, y + dy) != still.pixel(x + dx, y + dy))
                    return true;
        return false;
    };
    int changed = 0;
    int away = 0;
    QPoint firstAway;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            if (restarted.pixel(x, y) == alone.pixel(x, y))
                continue;
            ++changed;
            if (!nearTrack(x, y) && away++ == 0)
                firstAway = QPoint(x, y);
        }
    std::printf("%d pixels changed by the restart, %d away from the tracks\n", changed, away);
    EXPECT_EQ(away, 0) << "the restart drew on the map away from the tracks, first at pixel "
                       << firstAway.x() << "," << firstAway.y();
}

/// The processes the given one has started, as the kernel lists them.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                     "/children");
    std::vector<pid_t> children;
    for (pid_t pid; in >> pid;)
        children.push_back(pid);
    return children;
}

TEST(DriveVariants, AVariantWhoseProcessIsKilledIsReportedOnItsOwnLineAndTheOtherFinishes)
{
    DriveProgram drive;
    ChildProcess program(TOLVANE_DRIVE,
                         {"--jobs", "2", "--set", "car.drive.speed=500,600", "up+left 900"},
                         drive.folder(), DriveProgram::withoutDisplay());
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::vector<pid_t> children;
    while ((children = childrenOf(program.processId())).size() < 2 && Clock::now() < deadline &&
           !program.hasExited()) {
        program.waitForExit(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(children.size(), 2u) << "the variants' processes: " << program.report();
    kill(children.front(), SIGKILL);
    ASSERT_TRUE(program.waitForExit(std::chrono::seconds(240))) << program.report();
    EXPECT_EQ(program.exitStatus(), 1) << program.report();
    const std::string err = program.standardError();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(" failed at "), std::string::npos) << err;
    EXPECT_NE(err.find("its process was ended by signal SIGKILL"), std::string::npos) << err;
    // Both blocks, the one that finished to its end.
    const std::string out = program.standardOutput();
    EXPECT_NE(out.find("variant car.drive.speed=500:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("variant car.drive.speed=600:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("900.00 simulated seconds"), std::string::npos) << out;
    EXPECT_NE(out.find("failed: its process was ended by signal SIGKILL"), std::string::npos)
        << out;
}

TEST(DriveVariants, OneProgressLineForEveryVariant)
{
    DriveProgram drive;
    const DriveProgram::Result result =
        drive.runOnTerminal({"--set", "car.drive.speed=500,600", "--csv", "v.csv", "up+left 900"});
    ASSERT_EQ(result.status, 0) << result.out;
    // One line rewritten in place over both variants' simulated seconds.
    EXPECT_NE(result.out.find("\r\033[Ktolvane-drive: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" of 1800.0 simulated s"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\n'), std::string::npos) << result.out;
}

} // namespace
