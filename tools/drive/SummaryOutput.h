#pragma once

#include "tools/drive/DriveOutput.h"

class DriveVariants;
class RecordOutput;

/// What a drive without any other output prints at its end: a few lines
/// of what the cars did (DriveSummary), under each variant's name when
/// there are several.
class SummaryOutput : public DriveOutput {
public:
    /// Both must outlive the summary.
    SummaryOutput(const DriveVariants& variants, const RecordOutput& records)
        : variants(variants), records(records)
    {
    }

    bool finish(const std::vector<std::string>& failures, std::string& error) override;

private:
    const DriveVariants& variants;
    const RecordOutput& records;
};
