#include "PhysicsScene.h"

#include "physics/GearedMotor.h"
#include "physics/ServoMotor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physics;

namespace {

/// Forward on the ground for a wheel whose spin axis is given: up x axis.
Vec3 rollingDirection(const Vec3& spinAxis)
{
    return Vec3{spinAxis.z, 0.0f, -spinAxis.x};
}

/// A wheel pair held in the air: the hub is fixed to a static frame.
WheelPair heldWheel(PhysicsScene& scene, float steerLow, float steerHigh)
{
    WheelPair pair = addWheelPair(scene, Vec3{0.0f, 5.0f, 0.0f}, 1.5f, steerLow, steerHigh);
    Solid* frame = scene.simulator().createSolid();
    frame->setStatic(true);
    addFixedJoint(scene, pair.hub, frame);
    return pair;
}

} // namespace

TEST(FixedJoint, HoldsTheRelativePoseWhileTumbling)
{
    PhysicsScene scene;
    scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
    Solid* a = scene.addBox(Vec3{0.0f, 3.0f, 0.0f}, Vec3{2.0f, 0.5f, 0.5f});
    Solid* b = scene.addSphere(Vec3{1.5f, 3.8f, 0.3f}, 0.6f);
    addFixedJoint(scene, a, b);
    const Matrix44 initial = relativePose(a, b);
    // Thrown sideways so that the pair lands on its sphere and tips over.
    a->setLinearVel(Vec3{4.0f, 0.0f, 0.0f});
    float worst = 0.0f;
    scene.run(3.0, 1.0f / 60.0f, [&] {
        const Matrix44 now = relativePose(a, b);
        for (int i = 0; i < 16; ++i) {
            worst = std::max(worst, std::abs(now[i] - initial[i]));
        }
    });
    EXPECT_LT(worst, 0.01f);
    // It did tumble: the box is no longer level.
    EXPECT_LT(std::abs(a->getTransform().at(1, 1)), 0.99f);
}

TEST(FixedJoint, HoldsASolidToAStaticOne)
{
    PhysicsScene scene;
    Solid* frame = scene.simulator().createSolid();
    frame->setStatic(true);
    Solid* hanging = scene.addBox(Vec3{2.0f, 4.0f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f});
    addFixedJoint(scene, hanging, frame);
    scene.run(3.0);
    const Vec3 p = position(hanging);
    EXPECT_NEAR(p.x, 2.0f, 0.01f);
    EXPECT_NEAR(p.y, 4.0f, 0.01f);
}

TEST(WheelJoint, SteeringAxisStaysWithinItsLimitsUnderLoad)
{
    // The stops have hardness 0, as the car sets them. ODE's stops act once
    // the axis has passed them, so an axis driven into one overshoots for a
    // step or two by what it turned in a step; then it is held.
    struct Case {
        const char* name;
        float low, high;
        bool servo;     ///< the car's steering servo, else a geared push
        float command;  ///< servo: desired angle; push: throttle
        float pushRate; ///< geared push: degrees per second
        float expected;
        float overshoot; ///< allowed beyond the stop while arriving
    };
    const Case cases[] = {
        {"servo steering past the high stop", -20.0f, 20.0f, true, 35.0f, 0.0f, 20.0f, 3.0f},
        {"servo steering past the low stop", -20.0f, 20.0f, true, -35.0f, 0.0f, -20.0f, 3.0f},
        {"pushed into the high stop", -20.0f, 20.0f, false, 1.0f, 90.0f, 20.0f, 3.0f},
        {"pushed into the low stop", -20.0f, 20.0f, false, -1.0f, 90.0f, -20.0f, 3.0f},
        // The rear wheels start at their stops and must never leave them.
        {"held straight, pushed one way", 0.0f, 0.0f, false, 1.0f, 3600.0f, 0.0f, 1.0f},
        {"held straight, pushed the other", 0.0f, 0.0f, false, -1.0f, 3600.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        WheelPair pair = heldWheel(scene, c.low, c.high);
        // As hard as the car's servos can (2250).
        if (c.servo) {
            addServoMotor(scene, pair.joint, 0, 2250.0f, 0.9f)->setDesiredAngle(c.command);
        } else {
            addGearedMotor(scene, pair.joint, 0, 2250.0f, c.pushRate)->setThrottle(c.command);
        }
        float lowest = 1e9f, highest = -1e9f, worstSettled = 0.0f;
        scene.run(3.0, 1.0f / 60.0f, [&] {
            const float angle = pair.joint->getAngle(0);
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
            if (scene.simulator().getSimulatedTime() > 1.0) {
                worstSettled = std::max(worstSettled, std::abs(angle - c.expected));
            }
        });
        EXPECT_LT(worstSettled, 1.0f);
        EXPECT_GE(lowest, c.low - c.overshoot);
        EXPECT_LE(highest, c.high + c.overshoot);
    }
}

TEST(WheelJoint, SpinAxisHasNoStopsWhateverItsLimitsSay)
{
    PhysicsScene scene;
    WheelPair pair = heldWheel(scene, 0.0f, 0.0f);
    // The pair's spin axis has its limits flag on, with limits 0 to 0.
    ASSERT_TRUE(pair.joint->getData().axis[1].limitsEnabled);
    GearedMotor* drive = addGearedMotor(scene, pair.joint, 1, 500.0f, 360.0f);
    drive->setThrottle(1.0f);
    double turned = 0.0;
    scene.run(3.0, 0.02f, [&] { turned += pair.joint->getVelocity(1) * 0.02; });
    EXPECT_NEAR(pair.joint->getVelocity(1), 360.0f, 3.6f);
    EXPECT_GT(turned, 900.0);
}

TEST(WheelJoint, AnglesAreMeasuredAsTheFirstSolidRelativeToTheSecond)
{
    // Turn only the wheel (the second solid) by a known amount about each
    // axis: the angle reads minus that amount.
    PhysicsScene scene;
    scene.simulator().setGravity(Vec3{});
    WheelPair pair = addWheelPair(scene, Vec3{0.0f, 5.0f, 0.0f}, 1.0f, -90.0f, 90.0f);
    EXPECT_NEAR(pair.joint->getAngle(0), 0.0f, 1e-4f);
    EXPECT_NEAR(pair.joint->getAngle(1), 0.0f, 1e-4f);
    // Frame of the joint: hub fixed in place, wheel turned 10 degrees
    // about the steering axis (y) and then 30 about its own spin axis.
    Solid* frame = scene.simulator().createSolid();
    frame->setStatic(true);
    addFixedJoint(scene, pair.hub, frame);
    ServoMotor* steer = addServoMotor(scene, pair.joint, 0, 1000.0f, 0.5f);
    ServoMotor* spin = addServoMotor(scene, pair.joint, 1, 1000.0f, 0.5f);
    steer->setDesiredAngle(-10.0f);
    spin->setDesiredAngle(-30.0f);
    scene.run(1.0);
    EXPECT_NEAR(pair.joint->getAngle(0), -10.0f, 0.2f);
    EXPECT_NEAR(pair.joint->getAngle(1), -30.0f, 0.2f);
    // The wheel's own x axis has turned +10 about world y: toward -z.
    const Matrix44 wheel = pair.wheel->getTransform();
    EXPECT_NEAR(wheel.at(2, 0), -std::sin(10.0f * 3.14159265f / 180.0f), 1e-3f);
    // Its y axis has turned +30 about the steered spin axis, so it leans
    // along that axis's right-hand normal (sin 10, 0, cos 10).
    const float s10 = std::sin(10.0f * 3.14159265f / 180.0f);
    const float c10 = std::cos(10.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(wheel.at(0, 1), 0.5f * s10, 1e-2f);
    EXPECT_NEAR(wheel.at(1, 1), std::cos(30.0f * 3.14159265f / 180.0f), 1e-2f);
    EXPECT_NEAR(wheel.at(2, 1), 0.5f * c10, 1e-2f);
}

TEST(WheelJoint, CarConventions)
{
    // A car faces -Z: positive throttle rolls it that way; a negative
    // steering angle turns the front wheels, and the car, toward -X.
    struct Case {
        const char* name;
        float throttle;
        float steering;
    };
    const Case cases[] = {
        {"forward, straight", 1.0f, 0.0f},
        {"backward, straight", -1.0f, 0.0f},
        {"forward, left", 1.0f, -20.0f},
        {"forward, right", 1.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
        Cart cart = addCart(scene, Vec3{0.0f, 1.0f, 0.0f}, 1.0f);
        scene.run(1.0);
        cart.setSteering(c.steering);
        scene.run(0.5);
        for (int front = 0; front < 2; ++front) {
            const Vec3 rolling = rollingDirection(cart.wheels[front].joint->getAxisDirection(1));
            EXPECT_LT(rolling.z, 0.0f);
            if (c.steering < 0.0f) {
                EXPECT_LT(rolling.x, -0.3f);
            } else if (c.steering > 0.0f) {
                EXPECT_GT(rolling.x, 0.3f);
            } else {
                EXPECT_NEAR(rolling.x, 0.0f, 0.02f);
            }
        }
        const Vec3 start = position(cart.chassis);
        cart.setThrottle(c.throttle);
        float worstRear = 0.0f;
        scene.run(2.0, 1.0f / 60.0f, [&] {
            for (int rear = 2; rear < 4; ++rear) {
                worstRear = std::max(worstRear, std::abs(cart.wheels[rear].joint->getAngle(0)));
            }
        });
        const Vec3 end = position(cart.chassis);
        EXPECT_LT((end.z - start.z) * c.throttle, -3.0f);
        if (c.steering < 0.0f) {
            EXPECT_LT(end.x - start.x, -0.5f);
        } else if (c.steering > 0.0f) {
            EXPECT_GT(end.x - start.x, 0.5f);
        } else {
            EXPECT_NEAR(end.x, start.x, 0.2f);
        }
        // Upright, and the rear wheels held straight under the load.
        EXPECT_GT(cart.chassis->getTransform().at(1, 1), 0.95f);
        EXPECT_LT(worstRear, 1.0f);
    }
}
