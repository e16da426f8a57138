#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/DriveRecord.h"

/// Keeps the drive as the plot and the summary read it (DriveRecord), in
/// memory that does not grow with the drive.
class RecordOutput : public DriveOutput {
public:
    RecordOutput(int cars, const DriveRecord::Settings& settings) : record(cars, settings) {}

    const DriveRecord& get() const { return record; }

    void step(const DriveScript::Step& step) override;
    bool frame(long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;

private:
    DriveRecord record;
};
