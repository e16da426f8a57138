// The two engine faults that rough driving found, each in the small scene
// that shows it: upturned cars driven hard on the terrain made the solver
// fail (coincident contact points of a deck on the mesh), and a steering
// servo swung its wheel from one stop past the other.

#include "tests/physics/PhysicsScene.h"
#include "tests/scene/SceneFixture.h"
#include "tools/support/OdeMessages.h"

#include "physics/ServoMotor.h"
#include "vehicle/CarSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

/// Turns a car onto its roof: every body half a turn about the world z axis
/// through the chassis, lifted so that it drops onto the ground.
void upturn(Car* car, float lift)
{
    car->setDown(SbRotation(SbVec3f(0, 0, 1), float(M_PI)),
                 scene_test::positionOf(car->getChassis()) + SbVec3f(0, lift, 0));
}

TEST(UpturnedCars, DrivenHardOnTheTerrainTheSolverNeverFails)
{
    using scene_test::DemoScene;
    DemoScene s;
    s.hold({}, 1.0f);
    upturn(s.car(0), 4.0f);
    upturn(s.car(1), 4.0f);
    OdeMessages engineMessages;
    // Thirty seconds of the arrows in pairs, the other car now and then.
    const World::KeyEntry pairs[4][2] = {{World::KeyUp, World::KeyLeft},
                                         {World::KeyDown, World::KeyRight},
                                         {World::KeyUp, World::KeyRight},
                                         {World::KeyDown, World::KeyLeft}};
    float lowestDeck = 1e9f;
    for (int i = 0; i < 20; ++i) {
        s.hold({pairs[i % 4][0], pairs[i % 4][1]}, 1.5f, [&] {
            for (int c = 0; c < 2; ++c)
                lowestDeck = std::min(lowestDeck, s.clearance(s.car(c)->getDeck()));
        });
        if (i % 5 == 4)
            s.hold({World::KeyTab}, 0.1f);
    }
    std::printf("upturned cars: %ld messages from the engine, lowest deck centre %.3f above the "
                "terrain, chassis up %.2f and %.2f\n",
                engineMessages.count(), lowestDeck,
                scene_test::axisOf(s.car(0)->getChassis(), 1)[1],
                scene_test::axisOf(s.car(1)->getChassis(), 1)[1]);
    EXPECT_EQ(engineMessages.count(), 0) << engineMessages.first();
    // On its roof the deck rests on the ground: 0.075 thick to its centre.
    EXPECT_GT(lowestDeck, -0.05f);
}

TEST(SteeringServo, SwingsItsWheelFromStopToStopWithoutPassingEither)
{
    constexpr float r = Scene::wheelRadius;
    const CarSettings car;
    const float stop = car.steeringLimit; // degrees, the car's front wheels
    PhysicsScene scene;
    // A car's front wheel on its hub, the hub held by a static frame.
    const WheelPair pair = addWheelPair(scene, physics::Vec3{0.0f, 5.0f, 0.0f}, r, -stop, stop);
    physics::Solid* frame = scene.simulator().createSolid();
    frame->setStatic(true);
    addFixedJoint(scene, pair.hub, frame);
    // The car's steering servo.
    physics::ServoMotor* servo =
        addServoMotor(scene, pair.joint, 0, car.steeringTorque * r, car.steeringRestoreSpeed);

    struct Swing {
        const char* name;
        float from, to;
    };
    const Swing swings[] = {{"left to right", -stop, stop}, {"right to left", stop, -stop}};
    for (const Swing& swing : swings) {
        SCOPED_TRACE(swing.name);
        servo->setDesiredAngle(swing.from);
        scene.run(1.0);
        float farthest = 0.0f;
        servo->setDesiredAngle(swing.to);
        scene.run(1.0, 1.0f / 60.0f, [&] {
            farthest = std::max(farthest, std::copysign(1.0f, swing.to) * pair.joint->getAngle(0));
        });
        std::printf("servo swing %s: farthest %.2f degrees (stop at %.0f), ends at %.2f\n",
                    swing.name, farthest, stop, pair.joint->getAngle(0));
        // A degree for the stop's softness; the unbounded servo ran 8.4 past.
        EXPECT_LE(farthest, stop + 1.0f);
        EXPECT_NEAR(pair.joint->getAngle(0), swing.to, 0.5f);
    }
}

} // namespace
