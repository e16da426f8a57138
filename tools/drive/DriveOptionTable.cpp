// The options the drive tool takes and the text --help prints.

#include "tools/drive/DriveOptions.h"

#include "tools/drive/CsvWriter.h"
#include "tools/drive/FrameLimit.h"
#include "tools/drive/VariantDrives.h"

#include <cstdio>

namespace {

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

} // namespace

bool DriveOptions::takesValue(const std::string& name)
{
    const char* const valued[] = {
        "--script-file", "--dt",        "--csv",    "--every",
        "--plot",        "--plot-size", "--frames", "--every-frames",
        "--frame-size",  "--data",      "--ground", "--replay",
        "--car",         "--set",       "--jobs",   VariantDrives::pipeOption,
        "--camera",      "--orbit"};
    for (const char* v : valued)
        if (name == v)
            return true;
    return false;
}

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
    std::snprintf(pixels, sizeof pixels, "%.1f million pixels (%ldx%ld)",
                  FrameLimit::maxPixels / 1e6, FrameLimit::maxSquare, FrameLimit::maxSquare);
    put("@FRAME_PIXELS@", pixels);
    put("@FRAME_BYTES@", std::to_string(static_cast<int>(FrameLimit::bytesPerPixel)));
    const CameraRig::OrbitPlace orbit;
    char orbitText[64];
    std::snprintf(orbitText, sizeof orbitText, "%g,%g,%g", orbit.azimuth, orbit.elevation,
                  orbit.distance);
    put("@ORBIT@", orbitText);
    return text;
}
