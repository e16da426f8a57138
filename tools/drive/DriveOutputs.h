#pragma once

#include "tools/drive/DriveOutput.h"

#include <memory>
#include <vector>

struct DriveSetup;

/// Every output the options ask for, called in the order they write: a new
/// output is a class of its own and one line in the constructor.
class DriveOutputs {
public:
    explicit DriveOutputs(const DriveSetup& setup);
    ~DriveOutputs();
    DriveOutputs(const DriveOutputs&) = delete;
    DriveOutputs& operator=(const DriveOutputs&) = delete;

    /// As DriveOutput's, for each output in turn; the first that fails ends
    /// the call.
    bool begin(std::string& error);
    void step(size_t variant, const DriveScript::Step& step);
    bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
               std::string& error);
    void driveEnds();
    std::string stop();
    bool finish(const std::vector<std::string>& failures, std::string& error);
    /// Whether any output's reader on standard output went away.
    bool readerGone() const;

private:
    std::vector<std::unique_ptr<DriveOutput>> outputs;
};
