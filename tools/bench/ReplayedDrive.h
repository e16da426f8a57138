#pragma once

#include "tools/bench/scenes/DemoDrive.h"

#include "app/CarTuning.h"
#include "app/ReplayPlayer.h"

#include <benchmark/benchmark.h>

class RecordedDrive;

/// A recorded drive played again as the window's replay plays it: the
/// start-up scene built as the window builds it for a replay (DemoDrive,
/// never advanced by itself), the tuning that the recording's setting
/// changes act on, and the player on them.
class ReplayedDrive {
public:
    /// recorded must outlive the replay.
    explicit ReplayedDrive(RecordedDrive& recorded);
    ReplayedDrive(const ReplayedDrive&) = delete;
    ReplayedDrive& operator=(const ReplayedDrive&) = delete;

    /// Readies the player at the recording's start; false, with the case
    /// skipped and why, when the recording cannot be replayed.
    bool begin(benchmark::State& state);

    DemoDrive drive{false, true};
    CarTuning tuning{*drive.getWorld(), drive.getScene()};
    ReplayPlayer player;
};
