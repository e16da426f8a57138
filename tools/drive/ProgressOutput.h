#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/DriveProgress.h"

struct DriveSetup;

/// The progress line on a terminal (DriveProgress), but not with --quiet
/// nor between rows of a CSV shown on it; several variants count as one
/// drive of all their seconds.
class ProgressOutput : public DriveOutput {
public:
    explicit ProgressOutput(const DriveSetup& setup);

    bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    void driveEnds() override;

private:
    DriveProgress progress;
    double dt;
    /// Each variant's frames seen (one for a single drive), restarts'
    /// frames 0 included: a restart numbers its frames from 0 again, but
    /// the drive goes on.
    std::vector<long> seen;
    /// Frame intervals done, over every variant.
    long done = 0;
};
