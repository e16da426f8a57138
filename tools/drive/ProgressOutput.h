#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/DriveProgress.h"

struct DriveSetup;

/// The progress line on a terminal (DriveProgress), but not with --quiet
/// nor between rows of a CSV shown on it.
class ProgressOutput : public DriveOutput {
public:
    explicit ProgressOutput(const DriveSetup& setup);

    bool frame(long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    void driveEnds() override;

private:
    DriveProgress progress;
    double dt;
    /// Frames seen, restarts' frames 0 included.
    long frames = 0;
};
