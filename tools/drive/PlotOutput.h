#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/DriveRecord.h"
#include "tools/drive/TrackPlot.h"

class RecordOutput;
struct DriveSetup;

/// --plot: the tracks over the terrain and the time panels, drawn from the
/// drive's record once it is over; several variants' tracks on one map.
class PlotOutput : public DriveOutput {
public:
    explicit PlotOutput(const DriveSetup& setup);

    /// How finely the record must keep the drive for this plot.
    DriveRecord::Settings recordSettings() const { return settings; }
    /// The records drawn at the end; they must outlive the plot.
    void setRecords(const RecordOutput& records) { this->records = &records; }

    bool finish(const std::vector<std::string>& failures, std::string& error) override;

private:
    const DriveSetup& setup;
    TrackPlot plot;
    DriveRecord::Settings settings;
    const RecordOutput* records = nullptr;
};
