#include "vehicle/buildCar.h"
#include "app/World.h"
#include "app/handSteppedWorld.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/BoxShapeData.h"
#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/ServoMotor.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"
#include "tests/support/CarBody.h"
#include "vehicle/CarSettings.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace test_support;

void expectNear(const SbVec3f& got, const SbVec3f& want, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

/// A box's full side lengths against sides given in wheel radii.
void expectSize(const physics::Vec3& got, const physics::Vec3& sides, float r)
{
    EXPECT_FLOAT_EQ(got.x, sides.x * r);
    EXPECT_FLOAT_EQ(got.y, sides.y * r);
    EXPECT_FLOAT_EQ(got.z, sides.z * r);
}

void expectMaterial(const physics::Material& got, const physics::Material& want)
{
    EXPECT_FLOAT_EQ(got.hardness, want.hardness);
    EXPECT_FLOAT_EQ(got.friction, want.friction);
    EXPECT_FLOAT_EQ(got.bounciness, want.bounciness);
    EXPECT_FLOAT_EQ(got.density, want.density);
}

class BuildCarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoDB::init();
        world = handSteppedWorld(); // lives as long as the process, like the program's
    }
    World* world = nullptr;
};

// The car's layout at its start, for the program's wheel radius and for twice
// that: every body, size, material and motor limit is the description's, and
// every size, offset and limit scales with r.
TEST_F(BuildCarTest, BodiesStandWhereTheDescriptionPutsThem)
{
    const CarSettings car;
    struct Case {
        float r;
    };
    for (const Case c : {Case{1.5f}, Case{3.0f}}) {
        const float r = c.r;
        SCOPED_TRACE("r = " + std::to_string(r));
        const float x = 32, y = -60, z = 10;
        Car* built = buildCar(world, x, z, y, r);

        // The body list: wheel and hub of each corner, then the chassis and
        // the deck; the parts by name are the same bodies.
        std::vector<PhysObject*> named;
        for (Car::Corner corner : Car::corners) {
            named.push_back(built->getWheel(corner));
            named.push_back(built->getHub(corner));
        }
        named.push_back(built->getChassis());
        named.push_back(built->getDeck());
        EXPECT_EQ(built->getBodies(), named);
        for (const PhysObject* body : named)
            ASSERT_NE(body, nullptr);

        const float across = car.halfTrack * r, along = car.halfWheelbase * r;
        const SbVec3f corners[Car::CornerCount] = {{x - across, y, z - along},
                                                   {x + across, y, z - along},
                                                   {x - across, y, z + along},
                                                   {x + across, y, z + along}};
        for (Car::Corner corner : Car::corners) {
            SCOPED_TRACE(nameOf(corner));
            const PhysObject* wheel = built->getWheel(corner);
            const PhysObject* hubBody = built->getHub(corner);
            expectNear(positionOf(wheel), corners[corner], 1e-4f);
            expectNear(positionOf(hubBody), corners[corner], 1e-4f);
            auto* ball = static_cast<physics::SphereShapeData*>(wheel->getShapeData());
            ASSERT_EQ(ball->type, physics::ShapeType::Sphere);
            EXPECT_FLOAT_EQ(ball->radius, r);
            expectMaterial(ball->material, car.wheelMaterial);
            auto* hub = static_cast<physics::BoxShapeData*>(hubBody->getShapeData());
            ASSERT_EQ(hub->type, physics::ShapeType::Box);
            expectSize(hub->dimensions, {car.hubSize, car.hubSize, car.hubSize}, r);
            expectMaterial(hub->material, car.partMaterial);
            EXPECT_EQ(hubBody->getSeparator(), nullptr); // hubs are not drawn
        }
        expectNear(positionOf(built->getChassis()), {x, y, z}, 1e-4f);
        expectNear(positionOf(built->getDeck()), {x, y + car.deckLift * r, z}, 1e-4f);
        expectNear(built->getCameraPosition(),
                   {x, y + world->cameraMountHeight * r, z + car.mountBehind * r}, 1e-4f);
        expectNear(built->getCameraTarget(), corners[Car::FrontLeft], 1e-4f);

        for (const PhysObject* plate : {built->getChassis(), built->getDeck()}) {
            auto* box = static_cast<physics::BoxShapeData*>(plate->getShapeData());
            expectSize(box->dimensions,
                       plate == built->getChassis() ? car.chassisSize : car.deckSize, r);
            expectMaterial(box->material, car.bodyMaterial);
            EXPECT_FLOAT_EQ(plate->getSolid()->getSleepiness(), car.bodySleepiness);
        }

        // The mount is in the group the World keeps apart from everything.
        PhysObject* mount = built->getCameraMountBody();
        const auto* mountBox = static_cast<const physics::BoxShapeData*>(mount->getShapeData());
        expectSize(mountBox->dimensions, {car.mountSize, car.mountSize, car.mountSize}, r);
        expectMaterial(mountBox->material, car.partMaterial);
        EXPECT_EQ(mountBox->contactGroup, World::cameraMountGroup);
        EXPECT_FALSE(world->simulator->areContactsEnabled(0, World::cameraMountGroup));
        EXPECT_EQ(mount->getSeparator(), nullptr);
        for (PhysObject* body : built->getBodies())
            EXPECT_NE(body, mount);

        // Motors: limits scale with r, the order is fixed.
        ASSERT_EQ(built->getDriveMotors().size(), 4u);
        const Car::Corner driven[4] = {Car::FrontLeft, Car::FrontRight, Car::RearRight,
                                       Car::RearLeft};
        for (int i = 0; i < 4; ++i) {
            const physics::GearedMotorData& d = built->getDriveMotors()[i]->getData();
            EXPECT_EQ(d.jointAxisNum, 1);
            EXPECT_FLOAT_EQ(d.maxTorque, car.driveTorque * r);
            EXPECT_FLOAT_EQ(d.maxVelocity, car.driveVelocity * r);
            EXPECT_EQ(d.joint->getData().solid1, built->getWheel(driven[i])->getSolid())
                << "drive " << i;
            EXPECT_EQ(d.joint->getData().solid0, built->getHub(driven[i])->getSolid());
        }
        ASSERT_EQ(built->getSteeringMotors().size(), 2u);
        const Car::Corner steered[2] = {Car::FrontRight, Car::FrontLeft};
        for (int i = 0; i < 2; ++i) {
            const physics::ServoMotorData& d = built->getSteeringMotors()[i]->getData();
            EXPECT_EQ(d.jointAxisNum, 0);
            EXPECT_EQ(d.mode, physics::ServoMode::DesiredAngle);
            EXPECT_FLOAT_EQ(d.maxTorque, car.steeringTorque * r);
            EXPECT_FLOAT_EQ(d.restoreSpeed, car.steeringRestoreSpeed);
            EXPECT_EQ(d.joint->getData().solid1, built->getWheel(steered[i])->getSolid())
                << "servo " << i;
        }
        EXPECT_FLOAT_EQ(built->getThrottle(), 1.0f);
    }
}

// The demo's car as its design gives it, in world units for the program's
// wheel radius: the one place its figures are written out rather than read
// from the description, so that a change to the description shows here.
TEST_F(BuildCarTest, TheDemosCarHasItsDesignedSizesAndMotors)
{
    const float y = -60;
    Car* car = buildCar(world, 32, 10, y, 1.5f);
    const SbVec3f wheels[Car::CornerCount] = {
        {29.75f, y, 7.45f}, {34.25f, y, 7.45f}, {29.75f, y, 12.55f}, {34.25f, y, 12.55f}};
    for (Car::Corner corner : Car::corners) {
        SCOPED_TRACE(nameOf(corner));
        expectNear(positionOf(car->getWheel(corner)), wheels[corner], 1e-4f);
        const auto* ball =
            static_cast<const physics::SphereShapeData*>(car->getWheel(corner)->getShapeData());
        EXPECT_FLOAT_EQ(ball->radius, 1.5f);
        expectMaterial(ball->material, {1.0f, 1.0f, 0.05f, 1.0f});
        const auto* hub =
            static_cast<const physics::BoxShapeData*>(car->getHub(corner)->getShapeData());
        expectSize(hub->dimensions, {0.75f, 0.75f, 0.75f}, 1.0f);
    }
    const auto* chassis =
        static_cast<const physics::BoxShapeData*>(car->getChassis()->getShapeData());
    expectNear(positionOf(car->getChassis()), {32, y, 10}, 1e-4f);
    expectSize(chassis->dimensions, {1.2f, 1.8f, 7.2f}, 1.0f);
    expectMaterial(chassis->material, {1.0f, 0.7f, 0.05f, 1.0f});
    const auto* deck = static_cast<const physics::BoxShapeData*>(car->getDeck()->getShapeData());
    expectNear(positionOf(car->getDeck()), {32, y + 1.65f, 10}, 1e-4f);
    expectSize(deck->dimensions, {4.5f, 0.15f, 8.25f}, 1.0f);
    expectNear(car->getCameraPosition(), {32, y + 9, 25}, 1e-4f);

    for (const physics::GearedMotor* drive : car->getDriveMotors()) {
        EXPECT_FLOAT_EQ(drive->getData().maxTorque, 255.0f);
        EXPECT_FLOAT_EQ(drive->getData().maxVelocity, 1050.0f);
    }
    for (const physics::ServoMotor* servo : car->getSteeringMotors()) {
        EXPECT_FLOAT_EQ(servo->getData().maxTorque, 2250.0f);
        EXPECT_FLOAT_EQ(servo->getData().restoreSpeed, 0.9f);
        EXPECT_FLOAT_EQ(servo->getData().joint->getData().axis[0].highLimit, 20.0f);
    }
}

TEST_F(BuildCarTest, WheelJointsSteerInFrontOnlyAndSpinAboutX)
{
    const float limit = CarSettings().steeringLimit;
    Car* car = buildCar(world, 32, 10, -60, 1.5f);
    // Drive motors sit on the joints front-left, front-right, rear-right, rear-left.
    const bool front[4] = {true, true, false, false};
    const Car::Corner driven[4] = {Car::FrontLeft, Car::FrontRight, Car::RearRight, Car::RearLeft};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("drive motor " + std::to_string(i));
        const physics::JointData& j = car->getDriveMotors()[i]->getData().joint->getData();
        EXPECT_EQ(j.type, physics::JointType::Wheel);
        EXPECT_FLOAT_EQ(j.axis[0].direction.y, 1.0f);
        EXPECT_FLOAT_EQ(j.axis[1].direction.x, 1.0f);
        EXPECT_TRUE(j.axis[0].limitsEnabled);
        EXPECT_FLOAT_EQ(j.axis[0].lowLimit, front[i] ? -limit : 0.0f);
        EXPECT_FLOAT_EQ(j.axis[0].highLimit, front[i] ? limit : 0.0f);
        const SbVec3f wheel = positionOf(car->getWheel(driven[i]));
        expectNear(SbVec3f(j.anchor.x, j.anchor.y, j.anchor.z), wheel, 1e-4f);
    }
}

TEST_F(BuildCarTest, PicturesShareOneTexturePerCar)
{
    const int before = world->root->getNumChildren();
    Car* first = buildCar(world, 32, 10, -60, 1.5f);
    Car* second = buildCar(world, 32, 100, -60, 1.5f);
    // Six visible bodies per car hang under the root, first car first.
    EXPECT_EQ(world->root->getNumChildren(), before + 12);
    EXPECT_EQ(world->root->getChild(before), first->getWheel(Car::FrontLeft)->getSeparator());

    SoNode* textures[2] = {};
    int carIndex = 0;
    for (Car* car : {first, second}) {
        for (Car::Corner corner : Car::corners) {
            const PhysObject* wheel = car->getWheel(corner);
            SoSeparator* sep = wheel->getSeparator();
            ASSERT_EQ(sep->getNumChildren(), 4);
            EXPECT_EQ(sep->getChild(0), wheel->getTransformNode());
            ASSERT_TRUE(sep->getChild(1)->isOfType(SoTexture2::getClassTypeId()));
            EXPECT_TRUE(sep->getChild(2)->isOfType(SoMaterial::getClassTypeId()));
            EXPECT_TRUE(sep->getChild(3)->isOfType(SoSphere::getClassTypeId()));
            if (!textures[carIndex])
                textures[carIndex] = sep->getChild(1);
            EXPECT_EQ(sep->getChild(1), textures[carIndex]);
        }
        for (const PhysObject* plate : {car->getChassis(), car->getDeck()}) {
            SoSeparator* sep = plate->getSeparator();
            ASSERT_EQ(sep->getNumChildren(), 3);
            EXPECT_TRUE(sep->getChild(1)->isOfType(SoMaterial::getClassTypeId()));
            EXPECT_TRUE(sep->getChild(2)->isOfType(SoCube::getClassTypeId()));
        }
        ++carIndex;
    }
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_EQ(static_cast<SoTexture2*>(textures[0])->filename.getValue(),
              SbString("WheelTexture.jpg"));
    ASSERT_EQ(world->cars.size(), 2u);
    EXPECT_EQ(world->cars[0], first);
    EXPECT_EQ(world->cars[1], second);
}

// What each visible body draws is its collision shape: a wheel's sphere has
// the ball's radius, the chassis's and the deck's cube the box's sides, at the
// program's wheel radius and at another. A picture that drifted from the
// physics would show a car floating above or sunk into what it touches.
TEST_F(BuildCarTest, EachPictureIsTheSizeOfItsCollisionShape)
{
    for (const float r : {1.5f, 2.25f}) {
        SCOPED_TRACE("r = " + std::to_string(r));
        Car* built = buildCar(world, 32, 10, -60, r);
        for (Car::Corner corner : Car::corners) {
            SCOPED_TRACE(nameOf(corner));
            const PhysObject* wheel = built->getWheel(corner);
            ASSERT_NE(wheel->getShape(), nullptr);
            ASSERT_TRUE(wheel->getShape()->isOfType(SoSphere::getClassTypeId()));
            const auto* ball = static_cast<physics::SphereShapeData*>(wheel->getShapeData());
            EXPECT_FLOAT_EQ(static_cast<SoSphere*>(wheel->getShape())->radius.getValue(),
                            ball->radius);
        }
        for (const PhysObject* plate : {built->getChassis(), built->getDeck()}) {
            SCOPED_TRACE(plate == built->getChassis() ? "chassis" : "deck");
            ASSERT_NE(plate->getShape(), nullptr);
            ASSERT_TRUE(plate->getShape()->isOfType(SoCube::getClassTypeId()));
            const auto* cube = static_cast<SoCube*>(plate->getShape());
            const auto* box = static_cast<physics::BoxShapeData*>(plate->getShapeData());
            EXPECT_FLOAT_EQ(cube->width.getValue(), box->dimensions.x);
            EXPECT_FLOAT_EQ(cube->height.getValue(), box->dimensions.y);
            EXPECT_FLOAT_EQ(cube->depth.getValue(), box->dimensions.z);
        }
        // The bodies that are not drawn have no picture to match.
        for (Car::Corner corner : Car::corners)
            EXPECT_EQ(built->getHub(corner)->getShape(), nullptr);
        EXPECT_EQ(built->getCameraMountBody()->getShape(), nullptr);
    }
}

} // namespace
