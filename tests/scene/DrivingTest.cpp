// The cars on the program's own scene, driven headless at 60 frames a second
// with held keys: they settle, drive, reverse and steer like cars, stay on
// the ground and inside the walls, and the camera rides with them.

#include "SceneFixture.h"

#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/ServoMotor.h"

#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace scene_test;

// Every wheel rests on the ground: its centre between r - 0.2 and r + 0.4
// above the terrain under it.
void expectOnItsWheels(const DemoScene& s, const Car* car)
{
    for (Car::Corner w : Car::corners) {
        const float c = s.clearance(car->getWheel(w));
        EXPECT_GT(c, wheelRadius - 0.2f) << nameOf(w) << " wheel sank";
        EXPECT_LT(c, wheelRadius + 0.4f) << nameOf(w) << " wheel off the ground";
    }
}

float upOf(const Car* car)
{
    return axisOf(car->getChassis(), 1)[1];
}

physics::Joint* jointOf(const Car* car, int motor)
{
    return car->getDriveMotors()[motor]->getData().joint;
}

// Vertical speed of the chassis that rolling along the terrain does not
// explain: a car coasting downhill sinks with the slope, a jittering one hops.
float hopSpeed(const DemoScene& s, const Car* car)
{
    const PhysObject* chassis = car->getChassis();
    const SbVec3f p = positionOf(chassis);
    const physics::Vec3 v = chassis->getSolid()->getLinearVel();
    const float d = 1.5f; // about a wheel: the scale at which the car feels the slope
    const Terrain& t = s.scene->HMap;
    const float slopeX = (t.heightAt(p[0] + d, p[2]) - t.heightAt(p[0] - d, p[2])) / (2 * d);
    const float slopeZ = (t.heightAt(p[0], p[2] + d) - t.heightAt(p[0], p[2] - d)) / (2 * d);
    return v.y - (slopeX * v.x + slopeZ * v.z);
}

TEST(Driving, BothCarsSettleOnTheirWheelsWithoutJitter)
{
    DemoScene s;
    s.hold({}, 4.0f);
    // Over the last second the chassis keeps its height above the ground and
    // mostly does not hop: a wheel settling over a mesh edge now and then
    // gives it a kick of some 0.5 for a few frames, so one moment tells little.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    std::vector<float> hops[2];
    s.hold({}, 1.0f, [&] {
        for (int i = 0; i < 2; ++i) {
            const float c = s.clearance(s.car(i)->getChassis());
            low[i] = std::min(low[i], c);
            high[i] = std::max(high[i], c);
            hops[i].push_back(std::fabs(hopSpeed(s, s.car(i))));
        }
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const Car* car = s.car(i);
        expectOnItsWheels(s, car);
        EXPECT_GE(upOf(car), 0.95f);
        const physics::Vec3 v = car->getChassis()->getSolid()->getLinearVel();
        std::sort(hops[i].begin(), hops[i].end());
        const float typicalHop = hops[i][hops[i].size() / 2];
        std::printf("car %d after 5 s: rolling at %.2f, vertical %.2f, of which hopping %.2f; "
                    "hopping over the last second: median %.2f, most %.2f\n",
                    i, std::hypot(v.x, v.z), v.y, hopSpeed(s, car), typicalHop, hops[i].back());
        EXPECT_LT(typicalHop, 0.3f);
        std::printf("car %d: chassis height over the ground varied by %.3f\n", i, high[i] - low[i]);
        EXPECT_LT(high[i] - low[i], 0.1f);
    }
}

TEST(Driving, ForwardMovesTowardMinusZUprightAndOnTheGround)
{
    DemoScene s;
    s.hold({}, 2.0f);
    const float z0 = positionOf(s.active()->getChassis())[2];
    float minUp = 1;
    s.hold({World::KeyUp}, 4.0f, [&] { minUp = std::min(minUp, upOf(s.active())); });

    const PhysObject* chassis = s.active()->getChassis();
    const float travelled = z0 - positionOf(chassis)[2];
    std::printf("forward: %.1f units in 4 s, speed %.1f toward -Z, lowest up %.3f\n", travelled,
                -chassis->getSolid()->getLinearVel().z, minUp);
    EXPECT_GE(travelled, 15.0f);
    EXPECT_GT(-chassis->getSolid()->getLinearVel().z, 8.0f);
    EXPECT_GE(minUp, 0.9f);
    expectOnItsWheels(s, s.active());
}

TEST(Driving, BackwardMovesTowardPlusZ)
{
    DemoScene s;
    s.hold({}, 2.0f);
    const float z0 = positionOf(s.active()->getChassis())[2];
    s.hold({World::KeyDown}, 3.0f);
    const float travelled = positionOf(s.active()->getChassis())[2] - z0;
    std::printf("backward: %.1f units in 3 s\n", travelled);
    EXPECT_GE(travelled, 8.0f);
}

TEST(Driving, SteeringTurnsTheHeadingBothWays)
{
    struct Case {
        const char* name;
        World::KeyEntry key;
        float sign; // +1: toward -X
    };
    for (const Case c : {Case{"left", World::KeyLeft, +1}, Case{"right", World::KeyRight, -1}}) {
        SCOPED_TRACE(c.name);
        DemoScene s;
        s.hold({}, 2.0f);
        const float h0 = headingOf(s.active());
        float minUp = 1;
        float path = 0;
        SbVec3f last = positionOf(s.active()->getChassis());
        s.hold({World::KeyUp, c.key}, 3.0f, [&] {
            minUp = std::min(minUp, upOf(s.active()));
            const SbVec3f p = positionOf(s.active()->getChassis());
            path += std::hypot(p[0] - last[0], p[2] - last[2]);
            last = p;
        });
        const float change = turned(h0, headingOf(s.active()));
        // At full lock the wheels' 20 degrees on the 5.1 wheelbase turn the
        // car on a circle of 5.1 / tan 20 = 14 units; sliding wide at speed
        // widens it (by 1.4 at up to 18 units/s on the flat plane), so over
        // the path driven the heading turns at least as a 28-unit circle.
        const float lockRadius = 5.1f / std::tan(20.0f * float(M_PI) / 180.0f);
        const float least = path / (2.0f * lockRadius) * 180.0f / float(M_PI);
        std::printf("steer %s: heading changed %.1f degrees over %.1f units (at least %.1f), "
                    "lowest up %.3f\n",
                    c.name, change, path, least, minUp);
        EXPECT_GE(path, 5.0f) << "the car hardly moved";
        EXPECT_GE(change * c.sign, least);
        EXPECT_GE(minUp, 0.9f);
    }
}

// Whatever the keys, the rear wheels point straight and the front wheels stay
// within their steering range; driving straight, no wheel wobbles.
TEST(Driving, WheelsKeepTheirSteeringRange)
{
    DemoScene s;
    float rear = 0, front = 0;
    auto track = [&] {
        for (int m = 0; m < 4; ++m) {
            const float a = std::fabs(jointOf(s.active(), m)->getAngle(0));
            float& worst = m < 2 ? front : rear; // motors: FL, FR, RR, RL
            worst = std::max(worst, a);
        }
    };
    s.hold({}, 2.0f, track);
    s.hold({World::KeyUp, World::KeyLeft}, 2.0f, track);
    s.hold({World::KeyUp, World::KeyRight}, 2.0f, track);
    s.hold({World::KeyDown, World::KeyLeft}, 2.0f, track);
    s.hold({World::KeyLeft, World::KeyRight, World::KeyUp, World::KeyDown}, 1.0f, track);
    std::printf("steering: front at most %.2f, rear at most %.2f degrees\n", front, rear);
    EXPECT_LE(front, 21.0f);
    EXPECT_LE(rear, 1.0f);

    DemoScene straight;
    straight.hold({}, 2.0f);
    float wobble = 0;
    straight.hold({World::KeyUp}, 4.0f, [&] {
        for (int m = 0; m < 4; ++m)
            wobble = std::max(wobble, std::fabs(jointOf(straight.active(), m)->getAngle(0)));
    });
    std::printf("driving straight: steering axes within %.2f degrees\n", wobble);
    EXPECT_LE(wobble, 2.0f);
}

TEST(Driving, CameraRidesOnTheMountAndLooksAtTheFrontLeftWheel)
{
    DemoScene s;
    const Car* car = s.active();
    const float rest =
        (positionOf(car->getCameraMountBody()) - positionOf(car->getChassis())).length();
    float worst = 0;
    auto check = [&] {
        const SbVec3f mount = positionOf(car->getCameraMountBody());
        const float d = (mount - positionOf(car->getChassis())).length();
        worst = std::max(worst, std::fabs(d - rest) / rest);

        SoPerspectiveCamera* camera = s.world->camera;
        EXPECT_LT((camera->position.getValue() - mount).length(), 1e-4f);
        SbVec3f look;
        camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), look);
        SbVec3f toTarget = positionOf(car->getCameraTargetBody()) - mount;
        toTarget.normalize();
        EXPECT_GT(look.dot(toTarget), 0.9999f);
    };
    s.hold({}, 1.0f, check);
    s.hold({World::KeyUp}, 3.0f, check);
    s.hold({World::KeyUp, World::KeyLeft}, 3.0f, check);
    std::printf("camera mount distance varied by %.3f %%\n", worst * 100);
    EXPECT_LE(worst, 0.01f);
}

// Full throttle for 20 s from each car's start: the walls hold every body.
TEST(Driving, WallsHoldEveryBodyAtFullThrottle)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE("car " + std::to_string(which));
        DemoScene s;
        if (which == 0) {
            s.hold({World::KeyTab}, frame); // pressed at one step,
            s.hold({}, frame);              // released at the next: switched
        }
        ASSERT_EQ(s.active(), s.car(which));
        float closest = 1e9f; // body centre to the nearest wall, negative beyond it
        s.hold({World::KeyUp}, 20.0f, [&] {
            for (const Car* car : s.world->cars)
                for (const PhysObject* body : car->getBodies()) {
                    const SbVec3f p = positionOf(body);
                    closest = std::min({closest, p[0], 64 - p[0], p[2], 128 - p[2]});
                }
        });
        std::printf("walls: closest body centre %.2f from a wall\n", closest);
        EXPECT_GE(closest, 0.0f);
    }
}

TEST(Driving, TabSwitchesOnceAndLeavesTheOldCarItsCommands)
{
    DemoScene s;
    Car* first = s.car(0);
    Car* second = s.car(1);
    ASSERT_EQ(s.world->followedCar, second);
    ASSERT_EQ(s.active(), second);

    s.hold({World::KeyUp, World::KeyLeft}, 0.5f);                // the second car drives and steers
    s.hold({World::KeyTab, World::KeyUp, World::KeyLeft}, 0.5f); // held for many steps
    EXPECT_EQ(s.active(), second);
    s.hold({}, frame); // released: one switch, and the new car is commanded at once
    EXPECT_EQ(s.active(), first);
    EXPECT_EQ(s.world->followedCar, first);
    EXPECT_FLOAT_EQ(first->getDriveMotors()[0]->getThrottle(), 0.0f);
    // The car left behind keeps its last throttle and steering angle.
    for (physics::GearedMotor* m : second->getDriveMotors())
        EXPECT_FLOAT_EQ(m->getThrottle(), 1.0f);
    for (physics::ServoMotor* m : second->getSteeringMotors())
        EXPECT_FLOAT_EQ(m->getDesiredAngle(), -20.0f);

    s.hold({World::KeyUp}, 0.5f);
    for (physics::GearedMotor* m : first->getDriveMotors())
        EXPECT_FLOAT_EQ(m->getThrottle(), 1.0f);
    EXPECT_EQ(s.active(), first);
}

} // namespace
