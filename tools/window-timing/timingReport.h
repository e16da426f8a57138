#pragma once

#include <vector>

struct TimingOptions;
struct TimingRun;

/// What is timed where: the program, its folder and the CPUs.
void printTimingSetting(const TimingOptions& options);

/// One run's figures, numbered from 1.
void printTimingRun(int number, const TimingRun& run, const TimingOptions& options);

/// "median (min - max)" of each figure over the runs.
void printTimingMedians(const std::vector<TimingRun>& runs);
