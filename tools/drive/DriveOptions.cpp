#include "tools/drive/DriveOptions.h"

#include "app/base/Excerpt.h"
#include "tools/drive/FrameLimit.h"
#include "tools/drive/OptionNumbers.h"
#include "tools/drive/OutputPaths.h"
#include "tools/drive/VariantDrives.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Frame intervals from a tenth of a millisecond to a second: the engine
// integrates in 0.02 s steps whatever the interval, and the outputs see
// every frame, so a smaller interval only costs memory and time.
constexpr double minDt = 1e-4;
constexpr double maxDt = 1.0;

std::string inQuotes(const std::string& s)
{
    return Excerpt::quoted(s);
}

} // namespace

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
        if (!takesValue(name)) {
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
            if (!OptionNumbers::numberIn(name, value, minDt, maxDt, false,
                                         "seconds from 0.0001 to 1", dt, error))
                return false;
            haveDt = true;
        } else if (name == "--csv") {
            csvPath = value;
        } else if (name == "--every") {
            if (!OptionNumbers::numberIn(name, value, 0, HUGE_VAL, true,
                                         "a positive number of seconds", csvEvery, error))
                return false;
            haveEvery = true;
        } else if (name == "--plot") {
            plotPath = value;
        } else if (name == "--plot-size") {
            if (!OptionNumbers::size(name, value, plotWidth, plotHeight, error))
                return false;
            havePlotSize = true;
        } else if (name == "--frames") {
            framesDir = value;
        } else if (name == "--every-frames") {
            const DecimalNumber::Fault fault =
                OptionNumbers::count(value, 1, 999999999, everyFrames);
            if (fault != DecimalNumber::Fault::None) {
                error = "--every-frames: " + inQuotes(value) + " is " +
                        DecimalNumber::phrase(fault) + " (expected a whole number of at least 1)";
                return false;
            }
            haveEveryFrames = true;
        } else if (name == "--frame-size") {
            if (!OptionNumbers::size(name, value, frameWidth, frameHeight, error))
                return false;
            const std::string tooLarge = FrameLimit::tooLarge(frameWidth, frameHeight);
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
            if (OptionNumbers::count(value, 0, 999999999, fd) != DecimalNumber::Fault::None) {
                error = "--variant-pipe: expected a descriptor, got " + inQuotes(value);
                return false;
            }
            variantPipe = static_cast<int>(fd);
        } else if (name == "--jobs") {
            const DecimalNumber::Fault fault = OptionNumbers::count(value, 1, 999999999, jobs);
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
                OptionNumbers::number(value.substr(0, first), a) != DecimalNumber::Fault::None ||
                OptionNumbers::number(value.substr(first + 1, second - first - 1), e) !=
                    DecimalNumber::Fault::None ||
                OptionNumbers::number(value.substr(second + 1), d) != DecimalNumber::Fault::None ||
                d <= 0) {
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

    if (!csvPath.empty() && csvPath != "-" && !OutputPaths::checkFile("--csv", csvPath, error))
        return false;
    if (!plotPath.empty()) {
        if (!OutputPaths::endsWithPng(plotPath)) {
            error = "--plot: expected a file name ending in .png, got " + inQuotes(plotPath);
            return false;
        }
        if (!OutputPaths::checkFile("--plot", plotPath, error))
            return false;
    }
    if (!framesDir.empty() && !OutputPaths::checkFramesDir(framesDir, error))
        return false;
    std::error_code ec;
    if (!dataDir.empty() && !fs::is_directory(dataDir, ec)) {
        error = "--data: no folder " + inQuotes(dataDir);
        return false;
    }
    return OutputPaths::checkDistinct(csvPath, plotPath, framesDir, error);
}
