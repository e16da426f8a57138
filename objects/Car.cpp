#include "objects/Car.h"

#include "objects/PhysObject.h"
#include "physics/GearedMotor.h"
#include "physics/ServoMotor.h"
#include "physics/Solid.h"

#include <algorithm>

void Car::addBody(PhysObject* body)
{
    bodies.push_back(body);
}

void Car::addSteeringMotor(physics::ServoMotor* motor)
{
    steeringMotors.push_back(motor);
}

void Car::addDriveMotor(physics::GearedMotor* motor)
{
    driveMotors.push_back(motor);
}

void Car::setCameraTarget(PhysObject* body)
{
    cameraTarget = body;
}

void Car::setCameraMount(PhysObject* body)
{
    cameraMount = body;
}

void Car::setThrottle(float value)
{
    throttle = value;
}

void Car::setWheel(Corner corner, PhysObject* body)
{
    wheels[corner] = body;
}

void Car::setHub(Corner corner, PhysObject* body)
{
    hubs[corner] = body;
}

void Car::setChassis(PhysObject* body)
{
    chassis = body;
}

void Car::setDeck(PhysObject* body)
{
    deck = body;
}

void Car::update()
{
    for (PhysObject* body : bodies)
        body->update();
}

static SbVec3f positionOf(const PhysObject* body)
{
    const physics::Matrix44 t = body->getSolid()->getTransform();
    return SbVec3f(t[12], t[13], t[14]);
}

SbVec3f Car::getCameraPosition() const
{
    return positionOf(cameraMount);
}

SbVec3f Car::getCameraTarget() const
{
    return positionOf(cameraTarget);
}

void Car::steerLeft()
{
    steerAngle = std::max(steerAngle - steerStep, -maxSteerAngle);
    sendSteering();
}

void Car::steerRight()
{
    steerAngle = std::min(steerAngle + steerStep, maxSteerAngle);
    sendSteering();
}

void Car::straightenSteering()
{
    if (steerAngle > 0)
        steerAngle = std::max(steerAngle - straightenStep, 0);
    else
        steerAngle = std::min(steerAngle + straightenStep, 0);
    sendSteering();
}

void Car::centreSteering()
{
    steerAngle = 0;
    sendSteering();
}

void Car::driveForward()
{
    sendThrottle(throttle);
}

void Car::driveBackward()
{
    sendThrottle(throttle * -1.0f);
}

void Car::releaseThrottle()
{
    sendThrottle(0.0f);
}

// The motors receive the angle on every call, also when it did not change,
// so a motor always ends a step at the car's current angle.
void Car::sendSteering()
{
    for (physics::ServoMotor* motor : steeringMotors)
        motor->setDesiredAngle(static_cast<float>(steerAngle));
}

void Car::sendThrottle(float value)
{
    for (physics::GearedMotor* motor : driveMotors)
        motor->setThrottle(value);
}
