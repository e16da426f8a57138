#pragma once

#include "app/base/OutputFile.h"
#include "tools/drive/CsvWriter.h"
#include "tools/drive/DriveOutput.h"
#include "tools/drive/HeldRows.h"

#include <memory>

struct DriveSetup;

/// --csv: the cars' rows written as the drive goes (CsvWriter), each
/// stretch between restarts sampled as a drive of its own. On standard
/// output, a reader that went away ends it quietly: the drive goes on for
/// the plot and the frames, if asked for, and otherwise ends there. Several
/// variants' rows are kept aside as they drive, and written one variant
/// after another, with the variant column, once all have ended.
class CsvOutput : public DriveOutput {
public:
    explicit CsvOutput(const DriveSetup& setup);

    bool begin(std::string& error) override;
    void step(size_t variant, const DriveScript::Step& step) override;
    bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    std::string stop() override;
    bool finish(const std::vector<std::string>& failures, std::string& error) override;
    bool readerGone() const override { return gone; }

private:
    /// After a failed write: whether the drive may go on without the CSV
    /// (its reader went away and other outputs are being written).
    bool mayStop();

    const DriveSetup& setup;
    OutputFile file;
    /// One for a single drive, writing into file; one a variant, writing
    /// into its held rows.
    std::vector<std::unique_ptr<CsvWriter>> writers;
    std::vector<std::unique_ptr<HeldRows>> held;
    /// Each writer's stretch between restarts, an index in the setup's
    /// segments: each variant restarts when its own drive does.
    std::vector<size_t> segment;
    bool gone = false;
};
