#include "physics/ServoMotor.h"

#include "physics/Joint.h"
#include "physics/OdeConversions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace physics {

void ServoMotor::init(const ServoMotorData& description)
{
    assert(description.joint != nullptr && description.joint->isWheel());
    assert(description.jointAxisNum == 0 || description.jointAxisNum == 1);
    data = description;
    initialised = true;
    data.joint->wakeSolids();
}

const ServoMotorData& ServoMotor::getData() const
{
    return data;
}

void ServoMotor::setDesiredAngle(float degrees)
{
    data.desiredAngle = degrees;
    if (initialised) {
        // ODE does not wake a sleeping body when a motor changes.
        data.joint->wakeSolids();
    }
}

float ServoMotor::getDesiredAngle() const
{
    return data.desiredAngle;
}

// A rate the motor's torque can still bring to rest within the error,
// braking by brake = torque / inertia * stepSize every step: n steps away it
// may run at n * brake. Without this bound the steering servo, freed from a
// wheel held at one stop, swung the wheel toward the other at 700 degrees
// per second, and the wheel ran 8 degrees past its stop before the stop
// (which acts only once passed) caught it.
double ServoMotor::stoppableRate(double error, double stepSize) const
{
    const double inertia = data.joint->axisInertia(data.jointAxisNum);
    if (!(inertia > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    const double brake = data.maxTorque / inertia * stepSize;
    if (!(brake > 0.0)) {
        return 0.0;
    }
    const double steps = std::sqrt(2.0 * std::fabs(error) / (brake * stepSize) + 0.25) - 0.5;
    return brake * steps;
}

void ServoMotor::update(double stepSize)
{
    if (!initialised) {
        return;
    }
    double velocity = degreesToRadians(data.desiredVel);
    if (data.mode == ServoMode::DesiredAngle) {
        double target = data.desiredAngle;
        const JointAxis& axis = data.joint->getData().axis[data.jointAxisNum];
        if (axis.limitsEnabled && data.jointAxisNum == 0) {
            // Aim inside the stops rather than push against them.
            target = std::min(
                std::max(target, static_cast<double>(std::min(axis.lowLimit, axis.highLimit))),
                static_cast<double>(std::max(axis.lowLimit, axis.highLimit)));
        }
        const double error = degreesToRadians(target) - data.joint->angleRadians(data.jointAxisNum);
        velocity = data.restoreSpeed * error / stepSize;
        const double fastest = stoppableRate(error, stepSize);
        velocity = std::min(std::max(velocity, -fastest), fastest);
    }
    data.joint->setAxisMotor(data.jointAxisNum, velocity, data.maxTorque);
}

} // namespace physics
