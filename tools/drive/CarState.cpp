#include "tools/drive/CarState.h"

#include <algorithm>
#include <cmath>

float CarState::tilt() const
{
    // The up axis's height is cos(pitch) cos(roll).
    const double toRadians = M_PI / 180.0;
    const double up = std::cos(pitch * toRadians) * std::cos(roll * toRadians);
    return static_cast<float>(std::acos(std::clamp(up, -1.0, 1.0)) / toRadians);
}
