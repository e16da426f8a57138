/*
 * Drives one joint axis at a set velocity or towards a set angle. Settings stay in degrees; each
 * update turns them into radians and hands the joint a velocity and a torque limit. Nothing
 * reaches the joint before init.
 */
#include "physics/ServoMotor.h"

#include "physics/Joint.h"
#include "physics/ode/MotorRate.h"
#include "physics/src/OdeConversions.h"

#include <algorithm>
#include <cassert>

namespace physics {

void ServoMotor::init(const ServoMotorData& description)
{
    assert(description.joint != nullptr && description.joint->isWheel());
    assert(description.jointAxisNum == 0 || description.jointAxisNum == 1);
    // Replaces every setting, so an angle set before init does not survive it.
    data = description;
    initialised = true;
    data.joint->makeMotorRow(data.jointAxisNum, number);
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

void ServoMotor::update(double stepSize)
{
    if (!initialised) {
        return;
    }
    double velocity = degreesToRadians(data.desiredVel);
    if (data.mode == ServoMode::DesiredAngle) {
        double target = data.desiredAngle;
        const JointAxis& axis = data.joint->getData().axis[data.jointAxisNum];
        // The limits may come in either order: 30 and -30 are passed on as -30 and 30. Axis 1
        // keeps its target as given.
        if (axis.limitsEnabled && data.jointAxisNum == 0) {
            target = servoTarget(target, std::min(axis.lowLimit, axis.highLimit),
                                 std::max(axis.lowLimit, axis.highLimit));
        }
        // Positive while the target is above the joint's angle: 10 degrees against 0 gives about
        // 0.175 radians.
        const double error = degreesToRadians(target) - data.joint->angleRadians(data.jointAxisNum);
        velocity = servoRate(error, data.restoreSpeed, data.maxTorque,
                             data.joint->axisInertia(data.jointAxisNum), stepSize);
    }
    data.joint->setAxisMotor(data.jointAxisNum, velocity, data.maxTorque);
}

} // namespace physics
