#include "tools/drive/CsvOutput.h"

#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"

CsvOutput::CsvOutput(const DriveSetup& setup) : setup(setup) {}

bool CsvOutput::mayStop()
{
    if (!file.standardOutputGone())
        return false;
    writers.clear();
    gone = true;
    // Alone, it ends the drive: there is nothing left to write.
    return !setup.options.plotPath.empty() || !setup.options.framesDir.empty();
}

bool CsvOutput::begin(std::string& error)
{
    const DriveOptions& options = setup.options;
    if (!file.open(options.csvPath, error))
        return false;
    if (options.variants.size() > 1) {
        for (const DriveVariants::Variant& v : options.variants.all()) {
            held.push_back(std::make_unique<HeldRows>());
            HeldRows* rows = held.back().get();
            writers.push_back(std::make_unique<CsvWriter>(
                [rows](const std::string& text, std::string& e) { return rows->write(text, e); },
                options.csvEvery, setup.dt, setup.segments.front(), v.name));
        }
        segment.assign(writers.size(), 0);
        return true;
    }
    writers.push_back(
        std::make_unique<CsvWriter>(file, options.csvEvery, setup.dt, setup.segments.front()));
    segment.assign(1, 0);
    return writers.front()->begin(error) || mayStop();
}

void CsvOutput::step(size_t variant, const DriveScript::Step& step)
{
    if (!step.restart || variant >= writers.size())
        return;
    size_t& at = segment[variant];
    if (at + 1 < setup.segments.size())
        writers[variant]->restart(setup.segments[++at]);
}

bool CsvOutput::frame(size_t variant, long frame, const std::vector<CarState>& cars, int,
                      std::string& error)
{
    return variant >= writers.size() || writers[variant]->addFrame(frame, cars, error) || mayStop();
}

std::string CsvOutput::stop()
{
    // The temporary goes; a file it would replace stays.
    writers.clear();
    file.discard();
    return "";
}

bool CsvOutput::finish(const std::vector<std::string>&, std::string& error)
{
    if (writers.empty())
        return true;
    if (!held.empty()) {
        if (!file.write(CsvWriter::variantHeader() + "\n", error))
            return false;
        for (const auto& rows : held)
            if (!rows->copyTo(file, error))
                return false;
    }
    return file.commit(error);
}
