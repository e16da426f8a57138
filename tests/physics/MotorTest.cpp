#include "PhysicsScene.h"

#include "physics/GearedMotor.h"
#include "physics/ServoMotor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physics;

namespace {

constexpr float kWheelRadius = 1.5f;
// The car's wheel: density 1, so mass 4.5 pi and inertia 2/5 m r^2.
const float kWheelInertia = 0.4f * 4.5f * 3.14159265f * kWheelRadius * kWheelRadius;

/// A car wheel on its hub, the hub fixed to a static frame in the air.
struct HeldWheel {
    PhysicsScene scene;
    WheelPair pair;

    HeldWheel(float steerLow = -20.0f, float steerHigh = 20.0f)
    {
        pair = addWheelPair(scene, Vec3{0.0f, 5.0f, 0.0f}, kWheelRadius, steerLow, steerHigh);
        Solid* frame = scene.simulator().createSolid();
        frame->setStatic(true);
        addFixedJoint(scene, pair.hub, frame);
    }
};

} // namespace

TEST(GearedMotor, DrivesTowardThrottleTimesMaxVelocityAndNoFaster)
{
    struct Case {
        const char* name;
        float throttle;
    };
    const Case cases[] = {
        {"full ahead", 1.0f},
        {"half ahead", 0.5f},
        {"full astern", -1.0f},
        {"beyond full is full", 3.0f},
    };
    const float maxVelocity = 1050.0f; // the car's wheels
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWheel rig;
        GearedMotor* motor = addGearedMotor(rig.scene, rig.pair.joint, 1, 255.0f, maxVelocity);
        motor->setThrottle(c.throttle);
        const float target = std::min(1.0f, std::max(-1.0f, c.throttle)) * maxVelocity;
        float fastest = 0.0f;
        rig.scene.run(3.0, 1.0f / 60.0f, [&] {
            fastest = std::max(fastest, std::abs(rig.pair.joint->getVelocity(1)));
        });
        EXPECT_NEAR(rig.pair.joint->getVelocity(1), target, 0.01f * maxVelocity);
        EXPECT_LE(fastest, std::abs(target) * 1.01f);
        EXPECT_EQ(motor->getThrottle(), std::min(1.0f, std::max(-1.0f, c.throttle)));
    }
}

TEST(GearedMotor, AppliesAtMostItsTorque)
{
    // Spin-up from rest at the torque limit: rate = torque / inertia * t.
    for (float torque : {5.0f, 20.0f}) {
        SCOPED_TRACE(torque);
        HeldWheel rig;
        GearedMotor* motor = addGearedMotor(rig.scene, rig.pair.joint, 1, torque, 100000.0f);
        motor->setThrottle(1.0f);
        const double t = 1.0;
        rig.scene.run(t, 0.02f);
        const double expected = torque / kWheelInertia * t * 180.0 / 3.14159265358979;
        EXPECT_NEAR(rig.pair.joint->getVelocity(1), expected, 0.03 * expected);
    }
}

TEST(GearedMotor, ZeroThrottleLetsTheWheelCoast)
{
    HeldWheel rig;
    GearedMotor* motor = addGearedMotor(rig.scene, rig.pair.joint, 1, 255.0f, 1050.0f);
    motor->setThrottle(0.5f);
    rig.scene.run(2.0);
    motor->setThrottle(0.0f);
    const float before = rig.pair.joint->getVelocity(1);
    rig.scene.run(2.0);
    // Nothing brakes it: the wheel keeps its speed.
    EXPECT_NEAR(before, 525.0f, 5.0f);
    EXPECT_NEAR(rig.pair.joint->getVelocity(1), before, 0.01f * before);
}

TEST(ServoMotor, DrivesTheAxisToTheDesiredAngle)
{
    struct Case {
        const char* name;
        float desired;
        float expected; ///< the limits of +-20 still bound it
        float restoreSpeed;
    };
    const Case cases[] = {
        {"steer left, as the car does", -20.0f, -20.0f, 0.9f},
        {"steer right part way", 12.5f, 12.5f, 0.9f},
        {"back to straight", 0.0f, 0.0f, 0.9f},
        {"beyond the limit", 35.0f, 20.0f, 0.9f},
        {"slower restore", -15.0f, -15.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWheel rig;
        ServoMotor* servo = addServoMotor(rig.scene, rig.pair.joint, 0, 2250.0f, c.restoreSpeed);
        // Start from the other side so that every case has to travel.
        servo->setDesiredAngle(c.expected > 0.0f ? -10.0f : 10.0f);
        rig.scene.run(0.5);
        servo->setDesiredAngle(c.desired);
        EXPECT_EQ(servo->getDesiredAngle(), c.desired);
        rig.scene.run(0.5);
        EXPECT_NEAR(rig.pair.joint->getAngle(0), c.expected, 1.0f);
        // And it stays there.
        rig.scene.run(1.0);
        EXPECT_NEAR(rig.pair.joint->getAngle(0), c.expected, 1.0f);
    }
}

TEST(ServoMotor, AppliesAtMostItsTorque)
{
    // A weak servo turns the heavy wheel slowly: at most torque / inertia.
    HeldWheel rig(-90.0f, 90.0f);
    const float torque = 2.0f;
    const float steeringInertia = kWheelInertia; // a sphere's is the same about any axis
    ServoMotor* servo = addServoMotor(rig.scene, rig.pair.joint, 0, torque, 0.9f);
    servo->setDesiredAngle(80.0f);
    const double t = 0.5;
    const double h = rig.scene.simulator().getStepSize();
    rig.scene.run(t, 0.02f);
    // Semi-implicit Euler turns a constant acceleration's t^2 / 2 into
    // t (t + h) / 2: 4 % more here, which the bound of 5 % over t^2 / 2 had
    // left 1 % above. The room is for the last step's rounding.
    const double mostDegrees =
        torque / steeringInertia * t * (t + h) / 2.0 * 180.0 / 3.14159265358979;
    EXPECT_LE(rig.pair.joint->getAngle(0), mostDegrees * 1.01);
    EXPECT_GE(rig.pair.joint->getAngle(0), mostDegrees * 0.9);
}

TEST(GearedMotor, KeepsItsOwnCopyOfTheDescription)
{
    // As the car builder does: one record, its joint changed between motors
    // and the record gone afterwards.
    PhysicsScene scene;
    WheelPair first = addWheelPair(scene, Vec3{0.0f, 5.0f, 0.0f}, 1.0f, 0.0f, 0.0f);
    WheelPair second = addWheelPair(scene, Vec3{5.0f, 5.0f, 0.0f}, 1.0f, 0.0f, 0.0f);
    for (const WheelPair& pair : {first, second}) {
        Solid* frame = scene.simulator().createSolid();
        frame->setStatic(true);
        addFixedJoint(scene, pair.hub, frame);
    }
    GearedMotor* motors[2];
    {
        GearedMotorData data;
        data.jointAxisNum = 1;
        data.maxTorque = 100.0f;
        data.maxVelocity = 90.0f;
        data.joint = first.joint;
        motors[0] = scene.simulator().createGearedMotor();
        motors[0]->init(data);
        data.joint = second.joint;
        data.maxVelocity = 45.0f;
        motors[1] = scene.simulator().createGearedMotor();
        motors[1]->init(data);
    }
    EXPECT_EQ(motors[0]->getData().joint, first.joint);
    motors[0]->setThrottle(1.0f);
    motors[1]->setThrottle(-1.0f);
    scene.run(1.0);
    EXPECT_NEAR(first.joint->getVelocity(1), 90.0f, 0.5f);
    EXPECT_NEAR(second.joint->getVelocity(1), -45.0f, 0.5f);
}
