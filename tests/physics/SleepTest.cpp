#include "PhysicsScene.h"

#include "physics/GearedMotor.h"
#include "physics/ServoMotor.h"

#include <gtest/gtest.h>

using namespace physics;

TEST(Sleep, RestingSolidsSleepUnlessTheirSleepinessIsZero)
{
    struct Case {
        const char* name;
        bool setSleepiness;
        float sleepiness;
        bool sleeps;
    };
    const Case cases[] = {
        {"a new solid", false, 0.0f, true},
        {"sleepiness 1", true, 1.0f, true},
        {"sleepiness 0", true, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
        Solid* box = scene.addBox(Vec3{0.0f, 0.6f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f});
        if (c.setSleepiness) {
            box->setSleepiness(c.sleepiness);
        }
        bool everSlept = false;
        scene.run(20.0, 0.1f, [&] { everSlept = everSlept || box->isSleeping(); });
        EXPECT_EQ(everSlept, c.sleeps);
        EXPECT_EQ(box->isSleeping(), c.sleeps);
        // Asleep or awake, it rests on the ground.
        EXPECT_NEAR(position(box).y, 0.5f, 0.05f);
    }
}

TEST(Sleep, MotorsWakeTheirSolids)
{
    // Every part of this cart may sleep. After it has stood long enough to
    // fall asleep, a throttle or a steering command must still move it.
    for (bool steer : {false, true}) {
        SCOPED_TRACE(steer ? "steering" : "throttle");
        PhysicsScene scene;
        scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
        Cart cart = addCart(scene, Vec3{0.0f, 1.0f, 0.0f}, 1.0f);
        cart.chassis->setSleepiness(1.0f);
        scene.run(20.0, 0.1f);
        ASSERT_TRUE(cart.chassis->isSleeping());
        const Vec3 start = position(cart.chassis);
        if (steer) {
            cart.setSteering(-15.0f);
            scene.run(0.5);
            EXPECT_NEAR(cart.wheels[0].joint->getAngle(0), -15.0f, 1.0f);
        } else {
            cart.setThrottle(1.0f);
            scene.run(1.0);
            EXPECT_LT(position(cart.chassis).z, start.z - 1.0f);
        }
    }
}

TEST(Sleep, SleepinessZeroKeepsEverySolidJoinedToItAwake)
{
    // The chassis never sleeps; its hubs and wheels keep the default
    // sleepiness but are joined to it, so none of them may doze off, and
    // the standing car drives away at once.
    PhysicsScene scene;
    scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
    Cart cart = addCart(scene, Vec3{0.0f, 1.0f, 0.0f}, 1.0f);
    // A loose box beside it may sleep, and does.
    Solid* loose = scene.addBox(Vec3{6.0f, 0.5f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f});
    int dozing = 0;
    scene.run(30.0, 0.1f, [&] {
        dozing += cart.chassis->isSleeping() ? 1 : 0;
        for (const WheelPair& pair : cart.wheels) {
            dozing += pair.hub->isSleeping() ? 1 : 0;
            dozing += pair.wheel->isSleeping() ? 1 : 0;
        }
    });
    EXPECT_EQ(dozing, 0);
    EXPECT_TRUE(loose->isSleeping());
    const Vec3 start = position(cart.chassis);
    cart.setThrottle(1.0f);
    scene.run(1.0);
    EXPECT_LT(position(cart.chassis).z, start.z - 1.0f);
}
