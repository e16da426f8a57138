#include "tools/bench/ReplayedDrive.h"

#include "tools/bench/scenes/RecordedDrive.h"

#include <string>

ReplayedDrive::ReplayedDrive(RecordedDrive& recorded)
    : player(*drive.getWorld(), drive.getScene(), tuning, recorded.recording, recorded.lines)
{
}

bool ReplayedDrive::begin(benchmark::State& state)
{
    std::string error;
    if (player.begin(error))
        return true;
    state.SkipWithError(error.c_str());
    return false;
}
