// The keyboard controls: what applyControls commands, in which order, and how
// TAB moves the camera and the keys from car to car.

#include "app/World.h"
#include "app/handSteppedWorld.h"
#include "objects/Car.h"
#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/ServoMotor.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"
#include "tests/support/MotorRig.h"

#include <Inventor/SoDB.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

/// A world with cars that have one drive and one steering motor each on a
/// real wheel joint, and no bodies, so that what they are sent can be read.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoDB::init();
        // Worlds live as long as the process; the list keeps them reachable.
        static auto* worlds = new std::vector<World*>;
        world = handSteppedWorld();
        worlds->push_back(world);
    }

    Car* addCar()
    {
        Car* car = new Car;
        test_support::addWheelMotors(world->simulator, car, 1);
        car->setThrottle(1.0f);
        world->addCar(car);
        return car;
    }

    void follow(Car* car)
    {
        world->followedCar = car;
        world->activeCar = car;
    }

    /// One control pass with exactly these keys held.
    void controls(std::initializer_list<World::KeyEntry> held)
    {
        for (KeyState& k : world->keys)
            k.held = false;
        for (World::KeyEntry k : held)
            world->keys[k].held = true;
        world->applyControls();
    }

    /// TAB seen held at one pass and released at the next.
    void tab()
    {
        controls({World::KeyTab});
        controls({});
    }

    static float throttleOf(const Car* car) { return car->getDriveMotors()[0]->getThrottle(); }
    static float angleOf(const Car* car) { return car->getSteeringMotors()[0]->getDesiredAngle(); }

    World* world = nullptr;
};

TEST_F(Controls, DrivingLinesInTheirOrder)
{
    using K = World::KeyEntry;
    struct Case {
        const char* name;
        std::vector<K> held;
        int passes;
        float throttle; // what the drive motor ends the pass with
        float angle;    // what the steering motor ends it with
    };
    const Case cases[] = {
        {"up drives forward", {World::KeyUp}, 1, 1.0f, 0.0f},
        {"down drives backward", {World::KeyDown}, 1, -1.0f, 0.0f},
        {"up and down: backward wins, it comes last",
         {World::KeyUp, World::KeyDown},
         1,
         -1.0f,
         0.0f},
        {"no key releases the throttle", {}, 1, 0.0f, 0.0f},
        {"left steers 2 a pass", {World::KeyLeft}, 3, 0.0f, -6.0f},
        {"right steers 2 a pass", {World::KeyRight}, 4, 0.0f, 8.0f},
        {"left and right together cancel", {World::KeyLeft, World::KeyRight}, 5, 0.0f, 0.0f},
        {"the other keys command nothing",
         {World::KeyReturn, World::KeySpace, World::KeyA, World::KeyN},
         1,
         0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Car* car = addCar();
        follow(car);
        car->getDriveMotors()[0]->setThrottle(0.5f); // to see it overwritten
        for (int i = 0; i < c.passes; ++i) {
            for (KeyState& k : world->keys)
                k.held = false;
            for (K k : c.held)
                world->keys[k].held = true;
            world->applyControls();
        }
        EXPECT_FLOAT_EQ(throttleOf(car), c.throttle);
        EXPECT_FLOAT_EQ(angleOf(car), c.angle);
    }
}

TEST_F(Controls, SteeringReturnsTowardStraightAndHoldsAtTheLeftLimitWithBothKeys)
{
    Car* car = addCar();
    follow(car);
    for (int i = 0; i < 12; ++i)
        controls({World::KeyLeft});
    EXPECT_EQ(car->getSteerAngle(), -20);
    // Both held: steerLeft (clamped at -20), then steerRight: -18, every pass.
    for (int i = 0; i < 3; ++i) {
        controls({World::KeyLeft, World::KeyRight});
        EXPECT_EQ(car->getSteerAngle(), -18);
    }
    controls({}); // neither: one step back toward 0
    EXPECT_EQ(car->getSteerAngle(), -17);
    EXPECT_FLOAT_EQ(angleOf(car), -17.0f);
}

TEST_F(Controls, TabMovesToTheNextCarOnRelease)
{
    Car* first = addCar();
    Car* second = addCar();
    follow(second); // as start-up leaves it

    controls({World::KeyTab});
    controls({World::KeyTab}); // held for several passes
    EXPECT_EQ(world->followedCar, second) << "switched before the release";
    controls({});
    EXPECT_EQ(world->followedCar, first); // from the last car to the first
    EXPECT_EQ(world->activeCar, first);
    controls({});
    EXPECT_EQ(world->followedCar, first) << "switched twice for one press";
    tab();
    EXPECT_EQ(world->followedCar, second);
    EXPECT_EQ(world->activeCar, second);
}

TEST_F(Controls, TabCommandsTheNewCarAtOnceAndLeavesTheOldOne)
{
    Car* first = addCar();
    Car* second = addCar();
    follow(second);
    controls({World::KeyUp, World::KeyTab});
    controls({World::KeyUp}); // the switch, then the new car drives in the same pass
    EXPECT_EQ(world->activeCar, first);
    EXPECT_FLOAT_EQ(throttleOf(first), 1.0f);
    controls({});
    EXPECT_FLOAT_EQ(throttleOf(first), 0.0f);
    EXPECT_FLOAT_EQ(throttleOf(second), 1.0f) << "the car left keeps its last command";
}

TEST_F(Controls, TabEdgeCases)
{
    {
        SCOPED_TRACE("one car stays followed and active");
        Car* only = addCar();
        follow(only);
        tab();
        EXPECT_EQ(world->followedCar, only);
        EXPECT_EQ(world->activeCar, only);
    }
    {
        SCOPED_TRACE("an empty list only clears the latch");
        SetUp();
        tab();
        EXPECT_EQ(world->followedCar, nullptr);
        Car* car = addCar(); // a later release must not switch again
        follow(car);
        controls({});
        EXPECT_EQ(world->followedCar, car);
    }
    {
        SCOPED_TRACE("a followed car not in the list stays, and becomes the active one");
        SetUp();
        addCar();
        addCar();
        Car stranger;
        world->followedCar = &stranger;
        world->activeCar = nullptr;
        tab();
        EXPECT_EQ(world->followedCar, &stranger);
        EXPECT_EQ(world->activeCar, &stranger);
    }
    {
        SCOPED_TRACE("no followed car: nothing matches, both stay null");
        SetUp();
        addCar();
        addCar();
        tab();
        EXPECT_EQ(world->followedCar, nullptr);
        EXPECT_EQ(world->activeCar, nullptr);
        controls({World::KeyUp, World::KeyLeft}); // and the arrows command nobody
        EXPECT_FLOAT_EQ(throttleOf(world->cars[0]), 0.0f);
        EXPECT_FLOAT_EQ(throttleOf(world->cars[1]), 0.0f);
    }
}

TEST_F(Controls, EscapeEndsTheProcessBeforeAnyCarCommand)
{
    Car* car = addCar();
    follow(car);
    EXPECT_EXIT(
        {
            world->keys[World::KeyEscape].held = true;
            world->keys[World::KeyUp].held = true;
            world->applyControls();
            // Reached only if escape did not end the process.
            std::exit(throttleOf(car) == 1.0f ? 3 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
