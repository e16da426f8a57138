#include "objects/Car.h"

#include "objects/PhysObject.h"
#include "physics/GearedMotor.h"
#include "physics/ServoMotor.h"
#include "physics/Solid.h"

#include <algorithm>
#include <vector>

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

void Car::setDown(const SbRotation& turn, const SbVec3f& at)
{
    const physics::Matrix44 c = chassis->getSolid()->getTransform();
    const SbVec3f centre(c[12], c[13], c[14]);
    std::vector<PhysObject*> parts = bodies;
    parts.push_back(cameraMount);
    // Every part's new pose before any is moved: the parts fixed to the
    // chassis move with whichever of them is placed.
    std::vector<physics::Matrix44> poses;
    for (const PhysObject* part : parts) {
        physics::Matrix44 t = part->getSolid()->getTransform();
        for (int column = 0; column < 4; ++column) {
            const SbVec3f v(t[4 * column], t[4 * column + 1], t[4 * column + 2]);
            SbVec3f turned;
            turn.multVec(column < 3 ? v : v - centre, turned);
            if (column == 3)
                turned += at;
            for (int row = 0; row < 3; ++row)
                t[4 * column + row] = turned[row];
        }
        poses.push_back(t);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->getSolid()->setTransform(poses[i]);
    // The angular velocity first: a grouped solid's linear velocity is set
    // for its own origin, which turns about the group's centre.
    for (PhysObject* part : parts) {
        part->getSolid()->setAngularVel({0.0f, 0.0f, 0.0f});
        part->getSolid()->setLinearVel({0.0f, 0.0f, 0.0f});
    }
    update();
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
