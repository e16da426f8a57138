#include "tools/drive/ChannelOutput.h"

#include <cstdlib>

namespace {

// The drive that asked for this one has gone: nobody reads its end.
constexpr int readerGoneStatus = 1;

} // namespace

void ChannelOutput::step(size_t, const DriveScript::Step&)
{
    if (!channel.stepStarts(steps++))
        std::exit(readerGoneStatus);
}

bool ChannelOutput::frame(size_t, long frame, const std::vector<CarState>& cars, int active,
                          std::string&)
{
    if (!channel.frame(frame, cars, active))
        std::exit(readerGoneStatus);
    return true;
}

bool ChannelOutput::finish(const std::vector<std::string>& failures, std::string&)
{
    return failures.front().empty() ? channel.ended() : channel.failed(failures.front());
}
