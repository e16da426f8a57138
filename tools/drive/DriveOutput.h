#pragma once

#include "tools/drive/CarState.h"
#include "tools/drive/DriveScript.h"

#include <cstddef>
#include <string>
#include <vector>

/// One thing the drive tool writes as a drive goes (the CSV, the plot, the
/// frames, the summary, the progress line, a variant's channel...). The
/// drive calls every output in turn (DriveOutputs): begin before the first
/// frame, step and frame as it drives, finish once it is over. Each call
/// does nothing unless the output needs it. A drive of several variants
/// (--car, --set lists) tells each variant's steps and frames by its index
/// in the options' variants, as each variant's process hands them on; a
/// single drive's variant is 0.
class DriveOutput {
public:
    virtual ~DriveOutput() = default;

    /// Before anything is driven: opens what it writes. False with error
    /// ends the run before the first step.
    virtual bool begin(std::string& error);
    /// A step of the script or the recording begins, before its first frame.
    virtual void step(size_t variant, const DriveScript::Step& step);
    /// Frame 0 (the scene as assembled, and again as restarted) and after
    /// every frame: each car's state and the active car (-1 for none). False
    /// ends the drive, with error set; readerGone then says whether it was
    /// only standard output's reader that went away.
    virtual bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
                       std::string& error);
    /// Right after the last frame, however the drive ended.
    virtual void driveEnds();
    /// Stopped by a signal: gives up what it would write or replace, and
    /// says what stays of it anyway (" but the frames drawn until then"), or
    /// nothing.
    virtual std::string stop();
    /// The drive is over, each variant's ended early by its failure where
    /// that is not empty: writes what was kept. False with error if that
    /// failed.
    virtual bool finish(const std::vector<std::string>& failures, std::string& error);
    /// Whether it stopped writing because standard output's reader went
    /// away: the program then ends as a writer into a closed pipe does.
    virtual bool readerGone() const;
};
