#include "tools/drive/DriveOptions.h"

#include "app/base/OutputFile.h"
#include "tools/drive/CsvWriter.h"
#include "tools/drive/FrameFiles.h"
#include "tools/drive/VariantDrives.h"
#include "tools/support/MemoryUsage.h"

#include "app/base/DecimalNumber.h"
#include "app/base/Excerpt.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Frame intervals from a tenth of a millisecond to a second: the engine
// integrates in 0.02 s steps whatever the interval, and the recorder keeps
// every frame, so a smaller interval only costs memory and time.
constexpr double minDt = 1e-4;
constexpr double maxDt = 1.0;
// Pictures from 200 pixels a side (the plot's legend still fits) to 8000.
constexpr int minImageSide = 200;
constexpr int maxImageSide = 8000;
// Drawing and saving a frame takes about this many bytes a pixel at its
// peak: the frame buffer's colour and depth, the image read back, the PNG
// encoder's rows, and Mesa's own copies (8000 x 8000 took 2.6 GB).
constexpr double frameBytesPerPixel = 40.0;
// Pixels of a frame at most, as many as a square of this side: about 700 MB.
constexpr long maxFrameSquare = 4096;
constexpr long maxFramePixels = maxFrameSquare * maxFrameSquare;
// A frame may take at most this share of the memory available.
constexpr double frameShareOfMemory = 0.5;

/// Why a frame of this size cannot be drawn here, or empty if it can.
std::string frameTooLarge(int width, int height)
{
    const double pixels = static_cast<double>(width) * height;
    const double needMb = pixels * frameBytesPerPixel / (1 << 20);
    char text[320];
    if (pixels > maxFramePixels) {
        std::snprintf(text, sizeof text,
                      "%dx%d is %.1f million pixels, more than the %.1f million (%ldx%ld) a "
                      "frame may have: drawing and saving a frame takes about %.0f bytes a pixel, "
                      "%.0f MB at this size",
                      width, height, pixels / 1e6, maxFramePixels / 1e6, maxFrameSquare,
                      maxFrameSquare, frameBytesPerPixel, needMb);
        return text;
    }
    const double availableMb = MemoryUsage::availableMb();
    if (availableMb >= 0 && needMb > frameShareOfMemory * availableMb) {
        std::snprintf(text, sizeof text,
                      "a %dx%d frame takes about %.0f MB while it is drawn and saved (%.0f bytes "
                      "a pixel), more than half of the %.0f MB of memory available now",
                      width, height, needMb, frameBytesPerPixel, availableMb);
        return text;
    }
    return "";
}

const char* const usageText =
    R"(usage: tolvane-drive [options] SCRIPT
       tolvane-drive [options] --script-file FILE
       tolvane-drive [options] --replay RECORDING

Drives the Tolvane demo's scene headless: holds the script's keys for
simulated seconds, stepping the world at a fixed frame interval, and writes
what the cars did.

SCRIPT is a list of steps separated by ';' or new lines, each a '+'-joined
list of keys and a duration in simulated seconds:
    up 3; up+left 2; tab; down 1.5; none 2
Keys: up, down, left, right, return, space, a, n; "none" holds nothing.
return, space, a and n are keys the demo watches but gives no command: they
change nothing. "tab" stands alone: TAB is held one frame and released the
next, which switches to the other car; it lasts two frames. "upright"
stands alone too: it sets the active car back on its wheels where it is, as
R does in the window, and lasts no time. "restart" stands alone as well: it
puts the scene back as at start-up, as F5 does in the window; the time, the
CSV's sampling and the script's timing start again from 0 there. Escape is
refused (it would end the drive). '#' starts a comment to the end of the
line.

Timing: a step's scripted start is the sum of the durations before it
(since the start or the last restart), and the step begins at the first
frame at or after it; the drive ends at the
first frame at or after the sum of all. So no time is lost or gained over a
script, whatever the frame interval. A step of at least one frame interval
holds its keys for at least one frame; a shorter one holds them for one
frame if a frame begins during it, and otherwise not at all.

A RECORDING, made by "tolvane --record RECORDING", is a session of the
program's window: the replay steps the same scene with the recorded
intervals and keys, checks every recorded checkpoint (the simulated time
and each car's chassis pose) to the last bit, and writes the same outputs
as a script's drive. Its steps are the frames: --every and the plot count
them at their mean interval, and the CSV's time is the session's own. A
checkpoint that differs ends the replay with status 1 (the outputs then
cover the replay up to it); a recording by another build of the program,
or a line that is not a record, is refused with status 2; a recording cut
short (a killed session) is replayed up to its last whole record.

options:
  --script-file FILE  read the script from FILE ('-' for standard input)
  --replay RECORDING  replay a recorded session of the window instead
  --dt SECONDS        frame interval (default 1/60)
  --csv FILE|-        write a CSV of both cars as the drive goes ('-' for
                      standard output), one row per car per interval and
                      the last at the end of the drive:
@CSV_HEADER@
                      heading_deg is 0 facing -Z, positive toward -X (left);
                      steer_deg is negative to the left; roll_deg is positive
                      with the right side down, past 90 either way upside
                      down; pitch_deg is the nose above the horizontal;
                      wheels_down counts wheels on the terrain or the ramp;
                      load_ is each wheel's normal force, its contacts'
                      summed, friction_ the size of its friction force, in
                      the world's force unit (mass unit x units/s^2)
  --every SECONDS     CSV interval (default 0.1)
  --plot FILE.png     draw the tracks over the terrain's height map, where a
                      car tipped past 90 degrees and came back, and speed,
                      steering and throttle over time
  --plot-size WxH     plot size in pixels (default @PLOT_SIZE@)
  --frames DIR        render the follow camera's view offscreen into
                      DIR/frame-00001.png ... (needs an X display with OpenGL);
                      at the end, frame files of an earlier run numbered past
                      this run's last are removed, and nothing else
  --every-frames N    render after every N frames (default 1)
  --frame-size WxH    frame size in pixels (default 640x480), at most
                      @FRAME_PIXELS@:
                      a frame takes about @FRAME_BYTES@ bytes a pixel while it is
                      drawn and saved
  --physics-view      draw the window's physics view (its F2) into the
                      frames: collision shapes, the last step's contact
                      points and normals, joints, centres of mass
  --panel             draw the window's panel (its F1) into the frames
  --camera follow|chase|orbit
                      the frames' camera, as C turns it in the window:
                      follow (default), the program's camera behind the
                      active car; chase, behind and above it at the same
                      distance, turning with its heading but never rolling
                      or pitching with it; orbit, around it (--orbit)
  --orbit AZIMUTH,ELEVATION,DISTANCE
                      where the orbit camera stands around the car's centre:
                      degrees from the car's +z side toward +x, degrees
                      above it, units from it (default @ORBIT@); implies
                      --camera orbit. Chase and orbit keep above the ground
                      under them, orbit outside the car
  --ground terrain|flat
                      what the cars drive on: the demo's terrain with its
                      walls and ramp (default), or an unbounded flat plane
                      at height 0 with nothing else on it, the cars placed
                      as at start-up, to measure a car without the terrain
                      in the way
  --data DIR          folder searched first for the texture images
                      (TerrainTexture.jpg, WheelTexture.jpg); then the
                      working directory, the installed data folder, and for a
                      program in its build tree the source tree's data/
  --car FILE          drive the car described in FILE (TOML; see --print-car):
                      a field it leaves out keeps the program's value. Given
                      more than once, the script is driven once per file
  --set FIELD=VALUE   change one field of the car or the world, after --car
                      (--set car.drive.torque=340); FIELD=V1,V2,... drives
                      once per value, with every --car
  --print-car         write the description of the car and world driven (the
                      program's own without --car and --set), every field
                      with its unit and range, and stop
  --jobs N            variants driven at once, each in a process of its own
                      (default: as many as there are cores)
  --quiet             no progress line (shown on a terminal for drives of
                      more than about a second)
  --help              print this text

Without --csv, --plot or --frames a line per car is printed: where it
started and ended, how far and how fast it went, whether it ended upright.

A regular output file is written under a temporary name and renamed over
the old one when complete; a device, FIFO or socket is written in place; a
folder is refused, and so are two outputs that name one file (links
included). A bad script or option writes nothing and exits with status 2; a
failed write, of standard output too, exits with status 1. A reader of
standard output that goes away (a pipe into 'head -1') only stops that
output: the plot and frames are still written, and the program then ends
as one killed by SIGPIPE, without a message.
)";

std::string inQuotes(const std::string& s)
{
    return Excerpt::quoted(s);
}

/// A decimal number, or a fraction of two ("1/60", the way the frame
/// interval is thought of).
DecimalNumber::Fault parseNumber(const std::string& text, double& value)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return DecimalNumber::read(text, value);
    double numerator = 0;
    double denominator = 0;
    DecimalNumber::Fault fault = DecimalNumber::read(text.substr(0, slash), numerator);
    if (fault == DecimalNumber::Fault::None)
        fault = DecimalNumber::read(text.substr(slash + 1), denominator);
    if (fault != DecimalNumber::Fault::None)
        return fault;
    if (denominator == 0 || !std::isfinite(numerator / denominator))
        return DecimalNumber::Fault::OutOfRange;
    value = numerator / denominator;
    return DecimalNumber::Fault::None;
}

/// A number option's value, within [low, high] (or above low when
/// lowExcluded); otherwise false, with error saying what is wrong with it
/// and what the option takes, e.g. "--dt: 'x' is not a number (expected
/// seconds from 0.0001 to 1)".
bool parseNumberIn(const std::string& name, const std::string& text, double low, double high,
                   bool lowExcluded, const std::string& expected, double& value, std::string& error)
{
    double read = 0;
    DecimalNumber::Fault fault = parseNumber(text, read);
    if (fault == DecimalNumber::Fault::None &&
        (read < low || read > high || (lowExcluded && read == low)))
        fault = DecimalNumber::Fault::OutOfRange;
    if (fault != DecimalNumber::Fault::None) {
        error = name + ": " + inQuotes(text) + " is " + DecimalNumber::phrase(fault) +
                " (expected " + expected + ")";
        return false;
    }
    value = read;
    return true;
}

/// A whole number of at least low, at most nine digits.
DecimalNumber::Fault parseCount(const std::string& text, long low, long high, long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return DecimalNumber::Fault::NotANumber;
    if (text.size() > 9)
        return DecimalNumber::Fault::OutOfRange;
    const long read = std::strtol(text.c_str(), nullptr, 10);
    if (read < low || read > high)
        return DecimalNumber::Fault::OutOfRange;
    value = read;
    return DecimalNumber::Fault::None;
}

/// "WxH", each side within the pictures' limits; otherwise false with error
/// saying what is wrong.
bool parseSize(const std::string& name, const std::string& text, int& width, int& height,
               std::string& error)
{
    const size_t x = text.find('x');
    long w = 0;
    long h = 0;
    DecimalNumber::Fault fault = DecimalNumber::Fault::NotANumber;
    if (x != std::string::npos) {
        fault = parseCount(text.substr(0, x), minImageSide, maxImageSide, w);
        if (fault == DecimalNumber::Fault::None)
            fault = parseCount(text.substr(x + 1), minImageSide, maxImageSide, h);
    }
    if (fault != DecimalNumber::Fault::None) {
        error = name + ": " + inQuotes(text) + " is " +
                (fault == DecimalNumber::Fault::OutOfRange ? "out of range" : "not WxH") +
                " (expected WxH, 200 to 8000 pixels a side)";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

/// An output file must be writable as OutputFile writes it: not a folder,
/// in a folder that takes new files, or a device, FIFO or socket open to us.
bool checkOutputFile(const char* option, const std::string& path, std::string& error)
{
    if (OutputFile::check(path, error))
        return true;
    error = std::string(option) + ": " + error;
    return false;
}

/// The frames' folder may exist already; if not, its parent must, and the
/// folder is made once the renderer is ready.
bool checkFramesDir(const std::string& path, std::string& error)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) {
            error = "--frames: " + inQuotes(path) + " is not a folder";
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            error = "--frames: cannot write into " + inQuotes(path);
            return false;
        }
        return true;
    }
    return checkOutputFile("--frames", path, error);
}

bool endsWithPng(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".png";
}

} // namespace

std::string DriveOptions::usage()
{
    std::string text = usageText;
    auto put = [&text](const std::string& name, const std::string& value) {
        text.replace(text.find(name), name.size(), value);
    };
    put("@PLOT_SIZE@",
        std::to_string(TrackPlot::designWidth) + "x" + std::to_string(TrackPlot::designHeight));
    // The header in lines before its ninth column, the loads and the friction.
    const std::string header = CsvWriter::header;
    std::string lines;
    size_t from = 0;
    for (const char* next : {"roll_deg", "load_fl", "friction_fl"}) {
        const size_t cut = header.find(next);
        lines += std::string(22, ' ') + header.substr(from, cut - from) + "\n";
        from = cut;
    }
    put("@CSV_HEADER@", lines + std::string(22, ' ') + header.substr(from));
    char pixels[64];
    std::snprintf(pixels, sizeof pixels, "%.1f million pixels (%ldx%ld)", maxFramePixels / 1e6,
                  maxFrameSquare, maxFrameSquare);
    put("@FRAME_PIXELS@", pixels);
    put("@FRAME_BYTES@", std::to_string(static_cast<int>(frameBytesPerPixel)));
    const CameraRig::OrbitPlace orbit;
    char orbitText[64];
    std::snprintf(orbitText, sizeof orbitText, "%g,%g,%g", orbit.azimuth, orbit.elevation,
                  orbit.distance);
    put("@ORBIT@", orbitText);
    return text;
}

bool DriveOptions::parse(int argc, char** argv, std::string& error)
{
    std::string positional;
    bool haveScript = false;
    bool haveScriptFile = false;
    bool haveDt = false;
    bool haveEvery = false;
    bool havePlotSize = false;
    bool haveEveryFrames = false;
    bool haveFrameSize = false;
    bool haveCamera = false;
    bool haveOrbit = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        if (arg == "--quiet" || arg == "-q") {
            quiet = true;
            continue;
        }
        if (arg == "--physics-view" || arg == "--panel") {
            (arg == "--panel" ? panel : physicsView) = true;
            continue;
        }
        if (arg == "--print-car") {
            printCar = true;
            continue;
        }
        // No key name starts with "--", so anything else is the script.
        if (arg.compare(0, 2, "--") != 0) {
            if (haveScript) {
                error = "one script expected, got another argument " + inQuotes(arg) +
                        " (quote the script: tolvane-drive 'up 3; none 1')";
                return false;
            }
            positional = arg;
            haveScript = true;
            continue;
        }

        // --name VALUE or --name=VALUE
        std::string name = arg;
        std::string value;
        bool haveValue = false;
        const size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            haveValue = true;
        }
        const char* const valued[] = {
            "--script-file", "--dt",        "--csv",    "--every",
            "--plot",        "--plot-size", "--frames", "--every-frames",
            "--frame-size",  "--data",      "--ground", "--replay",
            "--car",         "--set",       "--jobs",   VariantDrives::pipeOption,
            "--camera",      "--orbit"};
        bool known = false;
        for (const char* v : valued)
            known = known || name == v;
        if (!known) {
            error = "unknown option " + inQuotes(name) + " (see --help)";
            return false;
        }
        if (!haveValue) {
            if (i + 1 >= argc) {
                error = name + ": missing value";
                return false;
            }
            value = argv[++i];
        }
        if (value.empty()) {
            error = name + ": empty value";
            return false;
        }

        if (name == "--script-file") {
            scriptFile = value;
            haveScriptFile = true;
        } else if (name == "--dt") {
            if (!parseNumberIn(name, value, minDt, maxDt, false, "seconds from 0.0001 to 1", dt,
                               error))
                return false;
            haveDt = true;
        } else if (name == "--csv") {
            csvPath = value;
        } else if (name == "--every") {
            if (!parseNumberIn(name, value, 0, HUGE_VAL, true, "a positive number of seconds",
                               csvEvery, error))
                return false;
            haveEvery = true;
        } else if (name == "--plot") {
            plotPath = value;
        } else if (name == "--plot-size") {
            if (!parseSize(name, value, plotWidth, plotHeight, error))
                return false;
            havePlotSize = true;
        } else if (name == "--frames") {
            framesDir = value;
        } else if (name == "--every-frames") {
            const DecimalNumber::Fault fault = parseCount(value, 1, 999999999, everyFrames);
            if (fault != DecimalNumber::Fault::None) {
                error = "--every-frames: " + inQuotes(value) + " is " +
                        DecimalNumber::phrase(fault) + " (expected a whole number of at least 1)";
                return false;
            }
            haveEveryFrames = true;
        } else if (name == "--frame-size") {
            if (!parseSize(name, value, frameWidth, frameHeight, error))
                return false;
            const std::string tooLarge = frameTooLarge(frameWidth, frameHeight);
            if (!tooLarge.empty()) {
                error = "--frame-size: " + tooLarge;
                return false;
            }
            haveFrameSize = true;
        } else if (name == "--data") {
            dataDir = value;
        } else if (name == "--ground") {
            if (value == "terrain") {
                ground = Scene::Ground::Terrain;
            } else if (value == "flat") {
                ground = Scene::Ground::Flat;
            } else {
                error = "--ground: expected terrain or flat, got " + inQuotes(value);
                return false;
            }
        } else if (name == "--replay") {
            replayPath = value;
        } else if (name == "--car") {
            carPaths.push_back(value);
        } else if (name == "--set") {
            sets.push_back(value);
        } else if (name == VariantDrives::pipeOption) {
            long fd = -1;
            if (parseCount(value, 0, 999999999, fd) != DecimalNumber::Fault::None) {
                error = "--variant-pipe: expected a descriptor, got " + inQuotes(value);
                return false;
            }
            variantPipe = static_cast<int>(fd);
        } else if (name == "--jobs") {
            const DecimalNumber::Fault fault = parseCount(value, 1, 999999999, jobs);
            if (fault != DecimalNumber::Fault::None) {
                error = "--jobs: " + inQuotes(value) + " is " + DecimalNumber::phrase(fault) +
                        " (expected a whole number of at least 1)";
                return false;
            }
        } else if (name == "--camera") {
            bool known = false;
            for (int m = 0; m < CameraRig::ModeCount; ++m) {
                if (value == CameraRig::nameOf(static_cast<CameraRig::Mode>(m))) {
                    camera = static_cast<CameraRig::Mode>(m);
                    known = true;
                }
            }
            if (!known) {
                error = "--camera: expected follow, chase or orbit, got " + inQuotes(value);
                return false;
            }
            haveCamera = true;
        } else if (name == "--orbit") {
            const size_t first = value.find(','), second = value.find(',', first + 1);
            double a = 0, e = 0, d = 0;
            if (first == std::string::npos || second == std::string::npos ||
                parseNumber(value.substr(0, first), a) != DecimalNumber::Fault::None ||
                parseNumber(value.substr(first + 1, second - first - 1), e) !=
                    DecimalNumber::Fault::None ||
                parseNumber(value.substr(second + 1), d) != DecimalNumber::Fault::None || d <= 0) {
                error = "--orbit: expected AZIMUTH,ELEVATION,DISTANCE (degrees, degrees, "
                        "units over 0), got " +
                        inQuotes(value);
                return false;
            }
            orbit.azimuth = static_cast<float>(a);
            orbit.elevation = static_cast<float>(e);
            orbit.distance = static_cast<float>(d);
            haveOrbit = true;
        }
    }

    // The car first: a description that does not read is the fault to name,
    // whatever else is given.
    if (!replayPath.empty() && (!carPaths.empty() || !sets.empty())) {
        error = std::string("--replay takes no ") + (carPaths.empty() ? "--set" : "--car") +
                ": the recording holds the car it was driven with";
        return false;
    }
    if (!variants.build(carPaths, sets, error))
        return false;
    if (printCar) {
        if (variants.size() > 1) {
            error = "--print-car writes one car, and --car and --set give " +
                    std::to_string(variants.size());
            return false;
        }
        if (haveScript || haveScriptFile || !replayPath.empty() || !csvPath.empty() ||
            !plotPath.empty() || !framesDir.empty()) {
            error = "--print-car only writes the car: it takes no script, --replay or output";
            return false;
        }
        return true;
    }
    if (variants.size() > 1 && !framesDir.empty()) {
        error = "--frames draws one drive, and --car and --set give " +
                std::to_string(variants.size()) + " variants";
        return false;
    }

    // Options that only shape an output need that output.
    if (haveEvery && csvPath.empty()) {
        error = "--every needs --csv";
        return false;
    }
    if (havePlotSize && plotPath.empty()) {
        error = "--plot-size needs --plot";
        return false;
    }
    if ((haveEveryFrames || haveFrameSize) && framesDir.empty()) {
        error =
            std::string(haveEveryFrames ? "--every-frames" : "--frame-size") + " needs --frames";
        return false;
    }
    if ((physicsView || panel) && framesDir.empty()) {
        error = std::string(physicsView ? "--physics-view" : "--panel") + " needs --frames";
        return false;
    }
    if ((haveCamera || haveOrbit) && framesDir.empty()) {
        error = std::string(haveCamera ? "--camera" : "--orbit") + " needs --frames";
        return false;
    }
    if (haveOrbit) {
        if (haveCamera && camera != CameraRig::Orbit) {
            error = std::string("--orbit places the orbit camera, and --camera is ") +
                    CameraRig::nameOf(camera);
            return false;
        }
        camera = CameraRig::Orbit;
    }
    // The CSV samples frames; a shorter interval would repeat them. A
    // replay's frames are known once its recording is read.
    if (replayPath.empty() && csvEvery < dt * (1 - 1e-9)) {
        error = "--every: the interval is shorter than the frame interval (--dt)";
        return false;
    }

    if (!replayPath.empty()) {
        // The recording holds the keys and the intervals.
        if (haveScript || haveScriptFile) {
            error = "--replay takes no script: the recording holds the keys";
            return false;
        }
        if (haveDt) {
            error = "--replay takes no --dt: the recording holds every step's interval";
            return false;
        }
        // Replayed anywhere else, the session's poses could not be met.
        if (ground != Scene::Ground::Terrain) {
            error =
                "--replay takes no --ground flat: a session is replayed on the window's terrain";
            return false;
        }
    } else if (haveScript && haveScriptFile) {
        error = "both a script argument and --script-file given";
        return false;
    } else if (!haveScript && !haveScriptFile) {
        error = "no script given (see --help)";
        return false;
    } else if (!haveScriptFile) {
        script = positional;
    }

    if (!csvPath.empty() && csvPath != "-" && !checkOutputFile("--csv", csvPath, error))
        return false;
    if (!plotPath.empty()) {
        if (!endsWithPng(plotPath)) {
            error = "--plot: expected a file name ending in .png, got " + inQuotes(plotPath);
            return false;
        }
        if (!checkOutputFile("--plot", plotPath, error))
            return false;
    }
    if (!framesDir.empty() && !checkFramesDir(framesDir, error))
        return false;
    std::error_code ec;
    if (!dataDir.empty() && !fs::is_directory(dataDir, ec)) {
        error = "--data: no folder " + inQuotes(dataDir);
        return false;
    }
    return checkDistinctOutputs(error);
}

bool DriveOptions::checkDistinctOutputs(std::string& error) const
{
    // One output written over another would leave only the last, and the
    // run would still end well.
    struct Output {
        const char* option;
        const std::string& path;
    };
    const Output outputs[] = {{"--csv", csvPath}, {"--plot", plotPath}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const Output& a = outputs[i];
        if (a.path.empty())
            continue;
        for (size_t j = i + 1; j < std::size(outputs); ++j) {
            const Output& b = outputs[j];
            if (!b.path.empty() && OutputFile::sameFile(a.path, b.path)) {
                error = std::string(a.option) + " and " + b.option + " name the same file " +
                        inQuotes(b.path);
                return false;
            }
        }
        // A frame's name in the frames' folder: a frame would replace it,
        // or the clearing of an earlier run's frames remove it.
        const fs::path path(a.path);
        if (!framesDir.empty() && a.path != "-" &&
            FrameFiles::number(path.filename().string()) > 0 &&
            OutputFile::sameFile(path.parent_path().empty() ? "." : path.parent_path().string(),
                                 framesDir)) {
            error = std::string(a.option) + ": " + inQuotes(a.path) +
                    " is a frame's name in the --frames folder";
            return false;
        }
    }
    return true;
}
