#include "tools/drive/CsvOutput.h"

#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"

CsvOutput::CsvOutput(const DriveSetup& setup) : setup(setup) {}

bool CsvOutput::mayStop()
{
    if (!file.standardOutputGone())
        return false;
    writer.reset();
    gone = true;
    // Alone, it ends the drive: there is nothing left to write.
    return !setup.options.plotPath.empty() || !setup.options.framesDir.empty();
}

bool CsvOutput::begin(std::string& error)
{
    if (!file.open(setup.options.csvPath, error))
        return false;
    writer =
        std::make_unique<CsvWriter>(file, setup.options.csvEvery, setup.dt, setup.segments.front());
    return writer->begin(error) || mayStop();
}

void CsvOutput::step(const DriveScript::Step& step)
{
    if (step.restart && writer && segment + 1 < setup.segments.size())
        writer->restart(setup.segments[++segment]);
}

bool CsvOutput::frame(long frame, const std::vector<CarState>& cars, int, std::string& error)
{
    return !writer || writer->addFrame(frame, cars, error) || mayStop();
}

std::string CsvOutput::stop()
{
    // The temporary goes; a file it would replace stays.
    writer.reset();
    file.discard();
    return "";
}

bool CsvOutput::finish(const std::string&, std::string& error)
{
    return !writer || file.commit(error);
}
