#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/DriveRecord.h"
#include "tools/drive/TrackPlot.h"

struct DriveSetup;

/// --plot: the tracks over the terrain and the time panels, drawn from the
/// drive's record once it is over.
class PlotOutput : public DriveOutput {
public:
    explicit PlotOutput(const DriveSetup& setup);

    /// How finely the record must keep the drive for this plot.
    DriveRecord::Settings recordSettings() const { return settings; }
    /// The record drawn at the end; it must outlive the plot.
    void setRecord(const DriveRecord& record) { this->record = &record; }

    bool finish(const std::string& failure, std::string& error) override;

private:
    const DriveSetup& setup;
    TrackPlot plot;
    DriveRecord::Settings settings;
    const DriveRecord* record = nullptr;
};
