#include "tools/drive/DriveOutputs.h"

#include "app/World.h"
#include "tools/drive/ChannelOutput.h"
#include "tools/drive/CsvOutput.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"
#include "tools/drive/FramesOutput.h"
#include "tools/drive/HeadlessDrive.h"
#include "tools/drive/PlotOutput.h"
#include "tools/drive/ProgressOutput.h"
#include "tools/drive/RecordOutput.h"
#include "tools/drive/SummaryOutput.h"

DriveOutputs::DriveOutputs(const DriveSetup& setup)
{
    const DriveOptions& options = setup.options;
    // A variant's process hands its drive to the one that started it, which
    // writes it.
    if (options.variantPipe >= 0) {
        outputs.push_back(std::make_unique<ChannelOutput>(options.variantPipe));
        return;
    }
    // The plot's size decides how finely the record keeps the tracks.
    std::unique_ptr<PlotOutput> plot;
    DriveRecord::Settings settings;
    settings.dt = setup.dt;
    settings.frames = setup.totalFrames;
    if (!options.plotPath.empty()) {
        plot = std::make_unique<PlotOutput>(setup);
        settings = plot->recordSettings();
    }
    // A single drive's cars are the scene's; each variant's are known at
    // its first frame.
    const size_t variants = options.variants.size();
    auto record = variants > 1
                      ? std::make_unique<RecordOutput>(variants, settings)
                      : std::make_unique<RecordOutput>(
                            static_cast<int>(setup.drive->getWorld()->cars.size()), settings);
    const RecordOutput& kept = *record;
    if (plot)
        plot->setRecords(kept);
    const bool written =
        !options.csvPath.empty() || !options.plotPath.empty() || !options.framesDir.empty();

    // In the order they write, at every frame and at the end.
    outputs.push_back(std::move(record));
    if (!options.csvPath.empty())
        outputs.push_back(std::make_unique<CsvOutput>(setup));
    if (plot)
        outputs.push_back(std::move(plot));
    if (!options.framesDir.empty())
        outputs.push_back(std::make_unique<FramesOutput>(setup));
    outputs.push_back(std::make_unique<ProgressOutput>(setup));
    // Without any output, what happened in a few lines.
    if (!written)
        outputs.push_back(std::make_unique<SummaryOutput>(options.variants, kept));
}

DriveOutputs::~DriveOutputs() = default;

bool DriveOutputs::begin(std::string& error)
{
    for (const auto& output : outputs)
        if (!output->begin(error))
            return false;
    return true;
}

void DriveOutputs::step(size_t variant, const DriveScript::Step& step)
{
    for (const auto& output : outputs)
        output->step(variant, step);
}

bool DriveOutputs::frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
                         std::string& error)
{
    for (const auto& output : outputs)
        if (!output->frame(variant, frame, cars, active, error))
            return false;
    return true;
}

void DriveOutputs::driveEnds()
{
    for (const auto& output : outputs)
        output->driveEnds();
}

std::string DriveOutputs::stop()
{
    std::string stays;
    for (const auto& output : outputs)
        stays += output->stop();
    return stays;
}

bool DriveOutputs::finish(const std::vector<std::string>& failures, std::string& error)
{
    for (const auto& output : outputs)
        if (!output->finish(failures, error))
            return false;
    return true;
}

bool DriveOutputs::readerGone() const
{
    for (const auto& output : outputs)
        if (output->readerGone())
            return true;
    return false;
}
