#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/DriveRecord.h"

#include <memory>

/// Keeps each variant's drive as the plot and the summary read it
/// (DriveRecord), in memory that does not grow with the drive.
class RecordOutput : public DriveOutput {
public:
    /// A single drive of cars cars; settings as the plot needs them.
    RecordOutput(int cars, const DriveRecord::Settings& settings);
    /// A drive of variants: each one's record is made at its first frame,
    /// which says how many cars it has.
    RecordOutput(size_t variants, const DriveRecord::Settings& settings);

    const DriveRecord& get(size_t variant) const { return *records[variant]; }

    void step(size_t variant, const DriveScript::Step& step) override;
    /// A variant whose car count changes ends the drive.
    bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    /// A variant that failed before its first frame drove nothing.
    bool finish(const std::vector<std::string>& failures, std::string& error) override;

private:
    DriveRecord::Settings settings;
    std::vector<std::unique_ptr<DriveRecord>> records;
    bool madeAtFirstFrame = false;
};
