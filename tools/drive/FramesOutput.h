#pragma once

#include "tools/drive/DriveOutput.h"

#include <memory>

class ProgramOverlay;
struct DriveSetup;

/// --frames: the camera's view drawn every few frames into numbered PNG
/// files, with the window's panel and physics view over it when asked for.
class FramesOutput : public DriveOutput {
public:
    /// The setup's renderer must be ready; one drive, not variants.
    explicit FramesOutput(const DriveSetup& setup);
    ~FramesOutput() override;

    bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    std::string stop() override;
    bool finish(const std::vector<std::string>& failures, std::string& error) override;

private:
    const DriveSetup& setup;
    /// The window's panel and physics view over the frames, as F1 and F2
    /// show them; null for neither.
    std::unique_ptr<ProgramOverlay> overlay;
    /// The last frame file written.
    long written = 0;
};
