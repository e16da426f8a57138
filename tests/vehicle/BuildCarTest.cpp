#include "vehicle/buildCar.h"
#include "app/World.h"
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

class BuildCarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoDB::init();
        world = new World; // lives as long as the process, like the program's
        world->initScene();
    }
    World* world = nullptr;
};

// The car's layout at its start, for the program's wheel radius and for twice
// that: every size and every offset from the origin scales with r.
TEST_F(BuildCarTest, BodiesStandWhereTheRadiusPutsThem)
{
    struct Case {
        float r;
    };
    for (const Case c : {Case{1.5f}, Case{3.0f}}) {
        const float r = c.r;
        SCOPED_TRACE("r = " + std::to_string(r));
        const float x = 32, y = -60, z = 10;
        Car* car = buildCar(world, x, z, y, r);

        // The body list: wheel and hub of each corner, then the chassis and
        // the deck; the parts by name are the same bodies.
        std::vector<PhysObject*> named;
        for (Car::Corner corner : Car::corners) {
            named.push_back(car->getWheel(corner));
            named.push_back(car->getHub(corner));
        }
        named.push_back(car->getChassis());
        named.push_back(car->getDeck());
        EXPECT_EQ(car->getBodies(), named);
        for (const PhysObject* body : named)
            ASSERT_NE(body, nullptr);

        const SbVec3f corners[Car::CornerCount] = {{x - 1.5f * r, y, z - 1.7f * r},
                                                   {x + 1.5f * r, y, z - 1.7f * r},
                                                   {x - 1.5f * r, y, z + 1.7f * r},
                                                   {x + 1.5f * r, y, z + 1.7f * r}};
        for (Car::Corner corner : Car::corners) {
            SCOPED_TRACE(nameOf(corner));
            const PhysObject* wheel = car->getWheel(corner);
            const PhysObject* hubBody = car->getHub(corner);
            expectNear(positionOf(wheel), corners[corner], 1e-4f);
            expectNear(positionOf(hubBody), corners[corner], 1e-4f);
            auto* ball = static_cast<physics::SphereShapeData*>(wheel->getShapeData());
            ASSERT_EQ(ball->type, physics::ShapeType::Sphere);
            EXPECT_FLOAT_EQ(ball->radius, r);
            EXPECT_FLOAT_EQ(ball->material.friction, 1.0f);
            auto* hub = static_cast<physics::BoxShapeData*>(hubBody->getShapeData());
            ASSERT_EQ(hub->type, physics::ShapeType::Box);
            EXPECT_FLOAT_EQ(hub->dimensions.x, r / 2);
            EXPECT_EQ(hubBody->getSeparator(), nullptr); // hubs are not drawn
        }
        expectNear(positionOf(car->getChassis()), {x, y, z}, 1e-4f);
        expectNear(positionOf(car->getDeck()), {x, y + 1.1f * r, z}, 1e-4f);
        expectNear(car->getCameraPosition(), {x, y + world->cameraHeight * r, z + 10 * r}, 1e-4f);
        expectNear(car->getCameraTarget(), corners[Car::FrontLeft], 1e-4f);

        auto* chassis = static_cast<physics::BoxShapeData*>(car->getChassis()->getShapeData());
        EXPECT_FLOAT_EQ(chassis->dimensions.x, 0.8f * r);
        EXPECT_FLOAT_EQ(chassis->dimensions.y, 1.2f * r);
        EXPECT_FLOAT_EQ(chassis->dimensions.z, 4.8f * r);
        EXPECT_FLOAT_EQ(chassis->material.friction, 0.7f);
        auto* deck = static_cast<physics::BoxShapeData*>(car->getDeck()->getShapeData());
        EXPECT_FLOAT_EQ(deck->dimensions.x, 3.0f * r);
        EXPECT_FLOAT_EQ(deck->dimensions.y, 0.1f * r);
        EXPECT_FLOAT_EQ(deck->dimensions.z, 5.5f * r);
        EXPECT_FLOAT_EQ(car->getChassis()->getSolid()->getSleepiness(), 0.0f);
        EXPECT_FLOAT_EQ(car->getDeck()->getSolid()->getSleepiness(), 0.0f);

        // The mount is in the group the World keeps apart from everything.
        PhysObject* mount = car->getCameraMountBody();
        EXPECT_EQ(mount->getShapeData()->contactGroup, World::cameraMountGroup);
        EXPECT_FALSE(world->simulator->areContactsEnabled(0, World::cameraMountGroup));
        EXPECT_EQ(mount->getSeparator(), nullptr);
        for (PhysObject* body : car->getBodies())
            EXPECT_NE(body, mount);

        // Motors: limits scale with r, the order is fixed.
        ASSERT_EQ(car->getDriveMotors().size(), 4u);
        const Car::Corner driven[4] = {Car::FrontLeft, Car::FrontRight, Car::RearRight,
                                       Car::RearLeft};
        for (int i = 0; i < 4; ++i) {
            const physics::GearedMotorData& d = car->getDriveMotors()[i]->getData();
            EXPECT_EQ(d.jointAxisNum, 1);
            EXPECT_FLOAT_EQ(d.maxTorque, 170 * r);
            EXPECT_FLOAT_EQ(d.maxVelocity, 700 * r);
            EXPECT_EQ(d.joint->getData().solid1, car->getWheel(driven[i])->getSolid())
                << "drive " << i;
            EXPECT_EQ(d.joint->getData().solid0, car->getHub(driven[i])->getSolid());
        }
        ASSERT_EQ(car->getSteeringMotors().size(), 2u);
        const Car::Corner steered[2] = {Car::FrontRight, Car::FrontLeft};
        for (int i = 0; i < 2; ++i) {
            const physics::ServoMotorData& d = car->getSteeringMotors()[i]->getData();
            EXPECT_EQ(d.jointAxisNum, 0);
            EXPECT_EQ(d.mode, physics::ServoMode::DesiredAngle);
            EXPECT_FLOAT_EQ(d.maxTorque, 1500 * r);
            EXPECT_FLOAT_EQ(d.restoreSpeed, 0.9f);
            EXPECT_EQ(d.joint->getData().solid1, car->getWheel(steered[i])->getSolid())
                << "servo " << i;
        }
        EXPECT_FLOAT_EQ(car->getThrottle(), 1.0f);
    }
}

TEST_F(BuildCarTest, WheelJointsSteerInFrontOnlyAndSpinAboutX)
{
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
        EXPECT_FLOAT_EQ(j.axis[0].lowLimit, front[i] ? -20.0f : 0.0f);
        EXPECT_FLOAT_EQ(j.axis[0].highLimit, front[i] ? 20.0f : 0.0f);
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

} // namespace
