#include "physics/ode/ServoRate.h"

#include <algorithm>
#include <cmath>

namespace physics {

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

} // namespace physics
