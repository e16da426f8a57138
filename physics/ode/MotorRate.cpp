#include "physics/ode/MotorRate.h"

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

// Softness that sets one motor's row apart from the next: far above the
// solver's rounding, so that no two rows tie (without it, rough drives with
// wheels in the air failed steps), and far below anything a wheel shows, so
// that mirror-image drives stay mirror images (to a millionth of a degree;
// a hundred times more parted them by a ten-thousandth). It does not scale
// with the world's softness, which may be 0.
constexpr double kCfmSpacing = 1e-9;
// Motors numbered this far apart share a softness again; their wheels are
// not one another's mirror image.
constexpr long kDistinctRows = 8;

// How far inside its stops a servo aims, degrees.
constexpr double kStopMargin = 0.01;

} // namespace

double servoTarget(double desired, double low, double high)
{
    if (high - low <= 2.0 * kStopMargin) {
        return 0.5 * (low + high);
    }
    return std::min(std::max(desired, low + kStopMargin), high - kStopMargin);
}

double axisMoment(const dMass& mass, const dReal* rotation, const dReal direction[3])
{
    // The direction in the body's frame: the transposed rotation applied.
    dReal local[3];
    for (int column = 0; column < 3; ++column) {
        local[column] = rotation[column] * direction[0] + rotation[4 + column] * direction[1] +
                        rotation[8 + column] * direction[2];
    }
    double moment = 0.0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            moment += local[row] * mass.I[4 * row + column] * local[column];
        }
    }
    return moment;
}

double servoRate(double error, double restoreSpeed, double maxTorque, double inertia,
                 double stepSize)
{
    const double rate = restoreSpeed * error / stepSize;
    if (!(inertia > 0.0)) {
        return rate;
    }
    // Braking by brake = torque / inertia * stepSize every step, an axis n
    // steps from the target may run at n * brake.
    const double brake = maxTorque / inertia * stepSize;
    if (!(brake > 0.0)) {
        return 0.0;
    }
    const double steps = std::sqrt(2.0 * std::fabs(error) / (brake * stepSize) + 0.25) - 0.5;
    const double fastest = brake * steps;
    return std::min(std::max(rate, -fastest), fastest);
}

double motorRowCfm(double worldCfm, long motorNumber)
{
    return worldCfm + kCfmSpacing * static_cast<double>(motorNumber % kDistinctRows);
}

} // namespace physics
