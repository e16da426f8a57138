#pragma once

#include "app/Scene.h"
#include "tools/drive/DriveVariants.h"
#include "tools/drive/TrackPlot.h"
#include "window/CameraRig.h"

#include <string>
#include <vector>

/// The command line of tolvane-drive, read and checked before anything runs
/// or any output is opened.
class DriveOptions {
public:
    /// Frame interval, seconds (the demo's window draws at about 60 a second).
    double dt = 1.0 / 60.0;
    /// The script given as the argument; empty when it is in a file.
    std::string script;
    /// --script-file: the file the script is read from ('-' for standard
    /// input); empty for a script given as the argument.
    std::string scriptFile;

    /// --replay: a recording of the program's window to step through in
    /// place of a script; empty for none.
    std::string replayPath;

    /// CSV output file, "-" for standard output, empty for none.
    std::string csvPath;
    /// Simulated seconds between CSV samples.
    double csvEvery = 0.1;

    /// PNG track plot, empty for none.
    std::string plotPath;
    int plotWidth = TrackPlot::designWidth;   ///< pixels
    int plotHeight = TrackPlot::designHeight; ///< pixels

    /// Folder for offscreen frames of the follow camera, empty for none.
    std::string framesDir;
    /// A frame is rendered after every this many frame intervals.
    long everyFrames = 1;
    int frameWidth = 640;  ///< pixels
    int frameHeight = 480; ///< pixels
    /// Set by --physics-view and --panel: the frames show the window's
    /// physics view (its F2) and its panel (its F1).
    bool physicsView = false;
    bool panel = false;
    /// --camera: what the frames are seen through, as the window's C sets
    /// it; --orbit: where the orbit camera stands (and the orbit chosen).
    CameraRig::Mode camera = CameraRig::Follow;
    CameraRig::OrbitPlace orbit;

    /// What the cars drive on: the demo's terrain, or a flat plane.
    Scene::Ground ground = Scene::Ground::Terrain;

    /// Folder searched first for the texture images, empty for none.
    std::string dataDir;

    /// --car files and --set FIELD=VALUE[,VALUE...] settings, in order.
    std::vector<std::string> carPaths;
    std::vector<std::string> sets;
    /// The cars they describe, read and checked: one variant without them.
    DriveVariants variants;
    /// --print-car: write the description and stop.
    bool printCar = false;
    /// --jobs: variants driven at once; as many as there are cores if 0.
    long jobs = 0;

    /// The descriptor a variant's process writes its drive to, as the
    /// tolvane-drive that started it asks (VariantDrives); -1 for none.
    int variantPipe = -1;

    /// Set by --quiet: no progress line on a terminal.
    bool quiet = false;

    /// Set by --help: print the usage and stop.
    bool help = false;

    /// Reads argv and checks every value and every output's folder (the
    /// script file and the recording are read later, by their readers). On
    /// failure returns false and sets error to one line, e.g. "--dt:
    /// expected seconds from 0.0001 to 1, got 'x'".
    bool parse(int argc, char** argv, std::string& error);

    /// The text that --help prints.
    static std::string usage();

private:
    /// Whether the option is one that takes a value (--name VALUE or
    /// --name=VALUE).
    static bool takesValue(const std::string& name);
};
