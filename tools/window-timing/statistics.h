#pragma once

#include "tools/window-timing/Swap.h"

#include <vector>

/// The p-th share (0 to 1) of the values, interpolated between the two
/// nearest; 0 if there are none.
double percentile(std::vector<double> values, double p);

/// Degrees a second the wheels turned over the swaps: for the car whose
/// front-left wheel swung furthest, from a tenth to nine tenths of the
/// angle it reached, between the first frames that showed each; 0 if no
/// wheel turned or it turned within one frame.
double steeringRate(const std::vector<Swap>& swaps);
