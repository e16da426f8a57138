#include "tests/drive/DriveProgram.h"

#include <QSet>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

/// A drive of a few simulated seconds takes well under a second here; the
/// margin is for a loaded two-core CI machine.
constexpr std::chrono::seconds runTimeout{60};

} // namespace

ChildProcess::Environment DriveProgram::withoutDisplay()
{
    ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
    environment.erase("DISPLAY");
    return environment;
}

DriveProgram::Result DriveProgram::run(const std::vector<std::string>& arguments,
                                       const ChildProcess::Environment& environment) const
{
    return runProgram(TOLVANE_DRIVE, arguments, environment);
}

DriveProgram::Result DriveProgram::runProgram(const std::string& name,
                                              const std::vector<std::string>& arguments,
                                              const ChildProcess::Environment& environment) const
{
    ChildProcess program(name, arguments, dir.path(), environment);
    Result result;
    if (program.waitForExit(runTimeout))
        result.status = program.exitStatus();
    result.out = program.standardOutput();
    result.err = program.standardError();
    return result;
}

std::vector<std::string> DriveProgram::files() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        names.push_back(entry.path().lexically_relative(dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string DriveProgram::read(const std::string& name) const
{
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<DriveProgram::Row> DriveProgram::parseCsv(const std::string& text, std::string& header)
{
    std::istringstream lines(text);
    std::getline(lines, header);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(lines, line)) {
        Row r;
        char c[8];
        std::istringstream in(line);
        in >> r.time >> c[0] >> r.car >> c[1] >> r.x >> c[2] >> r.y >> c[3] >> r.z >> c[4] >>
            r.heading >> c[5] >> r.speed >> c[6] >> r.steer >> c[7] >> r.throttle;
        if (!in || !std::all_of(c, c + 8, [](char s) { return s == ','; }))
            r.car = -1; // a malformed row, which no test expects
        rows.push_back(r);
    }
    return rows;
}

int DriveProgram::distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}
