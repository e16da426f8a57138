#pragma once

#include "tools/drive/CsvWriter.h"
#include "tools/drive/DriveOutput.h"
#include "tools/support/OutputFile.h"

#include <memory>

struct DriveSetup;

/// --csv: the cars' rows written as the drive goes (CsvWriter), each
/// stretch between restarts sampled as a drive of its own. On standard
/// output, a reader that went away ends it quietly: the drive goes on for
/// the plot and the frames, if asked for, and otherwise ends there.
class CsvOutput : public DriveOutput {
public:
    explicit CsvOutput(const DriveSetup& setup);

    bool begin(std::string& error) override;
    void step(const DriveScript::Step& step) override;
    bool frame(long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    std::string stop() override;
    bool finish(const std::string& failure, std::string& error) override;
    bool readerGone() const override { return gone; }

private:
    /// After a failed write: whether the drive may go on without the CSV
    /// (its reader went away and other outputs are being written).
    bool mayStop();

    const DriveSetup& setup;
    OutputFile file;
    std::unique_ptr<CsvWriter> writer;
    size_t segment = 0;
    bool gone = false;
};
