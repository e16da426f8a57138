#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/ServoMotor.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"
#include "tests/support/MotorRig.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A car with two steering and two drive motors on real wheel joints, and no
// bodies, so that what each motor receives can be read back.
class CarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoDB::init();
        car.reset(); // the car refers to motors of the old simulator
        sim.reset(physics::createSimulator());
        car = std::make_unique<Car>();
        test_support::addWheelMotors(sim.get(), car.get(), 2);
    }

    void expectSteeringSent(float angle)
    {
        for (physics::ServoMotor* m : car->getSteeringMotors())
            EXPECT_FLOAT_EQ(m->getDesiredAngle(), angle);
    }
    void expectThrottleSent(float throttle)
    {
        for (physics::GearedMotor* m : car->getDriveMotors())
            EXPECT_FLOAT_EQ(m->getThrottle(), throttle);
    }

    std::unique_ptr<physics::Simulator> sim;
    std::unique_ptr<Car> car;
};

using Op = void (Car::*)();

struct SteeringCase {
    const char* name;
    std::vector<Op> setup;     // brings the angle to its start
    std::vector<Op> ops;       // the calls under test
    std::vector<int> expected; // angle after each call under test
};

std::vector<Op> repeat(Op op, int n)
{
    return std::vector<Op>(n, op);
}

TEST_F(CarTest, SteeringMovesClampsAndIsSentOnEveryCall)
{
    const Op L = &Car::steerLeft, R = &Car::steerRight, S = &Car::straightenSteering;
    const SteeringCase cases[] = {
        {"ten lefts reach the limit, an eleventh stays",
         {},
         repeat(L, 11),
         {-2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -20}},
        {"ten rights reach the other limit",
         {},
         repeat(R, 11),
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20}},
        {"from 20: straighten then right clamps 21 to 20", repeat(R, 10), {S, R}, {19, 20}},
        {"straighten from 1 stops at 0", {R, S}, {S, S, S, S}, {0, 0, 0, 0}},
        {"straighten from 3", {R, R, S}, {S, S, S, S}, {2, 1, 0, 0}},
        {"straighten from -3", {L, L, S}, {S, S, S, S}, {-2, -1, 0, 0}},
        {"left then right in one step is no change", repeat(L, 3), {L, R}, {-8, -6}},
        {"left then right at the left limit ends at -18",
         repeat(L, 10),
         {L, R, L, R},
         {-20, -18, -20, -18}},
        {"straighten at zero stays zero", {}, {S}, {0}},
    };
    for (const SteeringCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh car for every row
        for (Op op : c.setup)
            (car.get()->*op)();
        for (size_t i = 0; i < c.ops.size(); ++i) {
            (car.get()->*c.ops[i])();
            EXPECT_EQ(car->getSteerAngle(), c.expected[i]) << "after call " << i;
            expectSteeringSent(static_cast<float>(c.expected[i]));
        }
    }
}

TEST_F(CarTest, DrivingSendsTheThrottleToEveryDriveMotor)
{
    struct Case {
        const char* name;
        float throttle; // car's magnitude; negative means setThrottle is never called
        Op op;
        float sent;
    };
    const Case cases[] = {
        {"forward before setThrottle sends 0", -1, &Car::driveForward, 0.0f},
        {"forward", 1.0f, &Car::driveForward, 1.0f},
        {"backward", 1.0f, &Car::driveBackward, -1.0f},
        {"backward at half", 0.5f, &Car::driveBackward, -0.5f},
        {"release", 1.0f, &Car::releaseThrottle, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (physics::GearedMotor* m : car->getDriveMotors())
            m->setThrottle(0.25f); // something else, to see it overwritten
        if (c.throttle >= 0)
            car->setThrottle(c.throttle);
        (car.get()->*c.op)();
        expectThrottleSent(c.sent);
        EXPECT_FLOAT_EQ(car->getThrottle(), c.throttle >= 0 ? c.throttle : 0.0f);
    }
}

TEST(CarWithoutParts, SteersWithoutMotorsAndUpdatesNothing)
{
    Car car;
    car.steerLeft();
    car.driveForward();
    car.update();
    EXPECT_EQ(car.getSteerAngle(), -2);
    EXPECT_TRUE(car.getBodies().empty());
}

TEST(CarCamera, PointsAreReadFromTheSolidsNotTheSceneNodes)
{
    SoDB::init();
    std::unique_ptr<physics::Simulator> sim(physics::createSimulator());
    SoSeparator* root = new SoSeparator;
    root->ref();
    PhysObject mount(root, sim.get());
    PhysObject target(root, sim.get());
    mount.setPosition(1, 2, 3);
    target.setPosition(-4, 5, -6);
    // Move the solids behind the scene's back: no update is called, as for
    // the camera mount, which is not among the car's bodies.
    mount.getSolid()->setTransform(physics::Matrix44::translation(10, 20, 30));

    Car car;
    car.setCameraMount(&mount);
    car.setCameraTarget(&target);
    EXPECT_EQ(car.getCameraPosition(), SbVec3f(10, 20, 30));
    EXPECT_EQ(car.getCameraTarget(), SbVec3f(-4, 5, -6));
    root->unref();
}

} // namespace
