#include "tools/drive/DriveOutput.h"

bool DriveOutput::begin(std::string&)
{
    return true;
}

void DriveOutput::step(size_t, const DriveScript::Step&) {}

bool DriveOutput::frame(size_t, long, const std::vector<CarState>&, int, std::string&)
{
    return true;
}

void DriveOutput::driveEnds() {}

std::string DriveOutput::stop()
{
    return "";
}

bool DriveOutput::finish(const std::vector<std::string>&, std::string&)
{
    return true;
}

bool DriveOutput::readerGone() const
{
    return false;
}
