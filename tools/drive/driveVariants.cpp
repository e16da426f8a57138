#include "tools/drive/driveVariants.h"

#include "app/base/OutputFile.h"
#include "tools/drive/CsvWriter.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveProgress.h"
#include "tools/drive/DriveRecord.h"
#include "tools/drive/DriveRecorder.h"
#include "tools/drive/DriveScript.h"
#include "tools/drive/DriveSummary.h"
#include "tools/drive/TrackPlot.h"
#include "tools/drive/VariantDrives.h"
#include "tools/drive/savePng.h"
#include "tools/support/StandardOutput.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

constexpr int writeFailed = 1;

int fail(const std::string& message)
{
    std::fprintf(stderr, "tolvane-drive: %s\n", message.c_str());
    return writeFailed;
}

/// A variant's rows of the CSV, kept aside until every variant has ended:
/// the CSV lists the variants one after another.
class HeldRows {
public:
    HeldRows() : file(std::tmpfile()) {}
    ~HeldRows()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;

    bool write(const std::string& text, std::string& error)
    {
        if (file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size())
            return true;
        error = "cannot keep a variant's CSV rows in a temporary file";
        return false;
    }
    /// Hands every row kept to out.
    bool copyTo(OutputFile& out, std::string& error)
    {
        if (file == nullptr || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
            error = "cannot read a variant's CSV rows back";
            return false;
        }
        char chunk[1 << 16];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            if (!out.write(std::string(chunk, n), error))
                return false;
        return true;
    }

private:
    std::FILE* file;
};

/// The options every variant's process shares: how it drives, not what.
std::vector<std::string> sharedOptions(const DriveOptions& options)
{
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.17g", options.dt);
    std::vector<std::string> shared = {"--quiet", "--dt", dt, "--ground",
                                       options.ground == Scene::Ground::Flat ? "flat" : "terrain"};
    if (!options.dataDir.empty())
        shared.insert(shared.end(), {"--data", options.dataDir});
    return shared;
}

} // namespace

int driveVariants(const DriveOptions& options, const DriveScript& script, const char* program)
{
    const std::vector<DriveVariants::Variant>& variants = options.variants.all();
    const double dt = options.dt;
    const long frames = script.frameCount(dt);

    // The plot's map reads the ground and the ramp of a scene built as each
    // variant's is; the CSV is checked before any variant runs.
    const bool plotting = !options.plotPath.empty();
    std::unique_ptr<DriveRecorder> scene;
    std::unique_ptr<TrackPlot> plot;
    DriveRecord::Settings settings;
    settings.dt = dt;
    settings.frames = frames;
    if (plotting) {
        scene = std::make_unique<DriveRecorder>(options.ground, variants.front().description);
        plot = std::make_unique<TrackPlot>(scene->getScene());
        settings = plot->recordSettings(options.plotWidth, options.plotHeight, dt, frames);
    }
    // Made at each variant's first frame, which says how many cars it has.
    std::vector<std::unique_ptr<DriveRecord>> records(variants.size());
    OutputFile csvFile;
    std::string error;
    const bool csv = !options.csvPath.empty();
    if (csv && !csvFile.open(options.csvPath, error))
        return fail(error);
    std::vector<std::unique_ptr<HeldRows>> held;
    std::vector<std::unique_ptr<CsvWriter>> writers;
    for (const DriveVariants::Variant& v : variants) {
        held.push_back(std::make_unique<HeldRows>());
        HeldRows* rows = held.back().get();
        writers.push_back(std::make_unique<CsvWriter>(
            [rows](const std::string& text, std::string& e) { return rows->write(text, e); },
            options.csvEvery, dt, frames, v.name));
    }

    const bool csvOnTerminal = options.csvPath == "-" && isatty(STDOUT_FILENO) == 1;
    DriveProgress progress(static_cast<double>(variants.size()) * frames * dt,
                           !options.quiet && DriveProgress::terminal() && !csvOnTerminal);
    std::vector<double> done(variants.size(), 0.0);
    double doneSum = 0.0;

    std::vector<std::vector<std::string>> own;
    for (const DriveVariants::Variant& v : variants)
        own.push_back(v.arguments);
    VariantDrives drives(program, sharedOptions(options), own, options.script, dt);
    VariantDrives::Listener listener;
    listener.stepStarts = [&](size_t v, const std::string& text) {
        if (records[v])
            records[v]->addStepStart(text);
    };
    listener.frame = [&](size_t v, long frame, const std::vector<CarState>& cars, int active) {
        if (!records[v])
            records[v] = std::make_unique<DriveRecord>(static_cast<int>(cars.size()), settings);
        if (static_cast<int>(cars.size()) != records[v]->carCount())
            return false;
        records[v]->addFrame(cars, active);
        if (csv && !writers[v]->addFrame(frame, cars, error))
            return false;
        doneSum += frame * dt - done[v];
        done[v] = frame * dt;
        progress.update(doneSum);
        return true;
    };
    const bool drove =
        drives.run(options.jobs > 0 ? static_cast<size_t>(options.jobs) : VariantDrives::cores(),
                   listener, error);
    progress.clear();
    if (!drove)
        return fail(error);

    int status = 0;
    std::vector<TrackPlot::Variant> plotted;
    for (size_t v = 0; v < variants.size(); ++v) {
        // A variant that failed before its first frame drove nothing.
        if (!records[v])
            records[v] = std::make_unique<DriveRecord>(0, settings);
        const VariantDrives::Outcome& o = drives.outcomes()[v];
        if (!o.failure.empty()) {
            std::fprintf(stderr, "tolvane-drive: variant %s failed at %.2f simulated s: %s\n",
                         variants[v].name.c_str(), o.failedAt, o.failure.c_str());
            status = 1;
        }
        plotted.push_back({variants[v].name, records[v].get(), o.failure});
    }
    if (csv) {
        if (!csvFile.write(CsvWriter::variantHeader() + "\n", error))
            return fail(error);
        for (const auto& rows : held)
            if (!rows->copyTo(csvFile, error))
                return fail(error);
        if (!csvFile.commit(error))
            return fail(error);
    }
    if (plotting) {
        const QImage image = plot->drawVariants(plotted, options.plotWidth, options.plotHeight);
        if (!savePng(options.plotPath, image, error))
            return fail(error);
    }
    if (!csv && !plotting) {
        for (size_t v = 0; v < variants.size(); ++v) {
            DriveSummary::printVariant(std::cout, variants[v].name, *records[v],
                                       drives.outcomes()[v].failure);
        }
    }
    return status;
}
