#pragma once

#include "tools/drive/DriveOutput.h"

class DriveRecord;

/// What a drive without any other output prints at its end: a few lines
/// of what the cars did (DriveSummary).
class SummaryOutput : public DriveOutput {
public:
    /// record must outlive the summary.
    explicit SummaryOutput(const DriveRecord& record) : record(record) {}

    bool finish(const std::string& failure, std::string& error) override;

private:
    const DriveRecord& record;
};
