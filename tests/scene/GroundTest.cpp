// The static ground of the program's scene: its place in the scene graph, the
// first camera, and how solids meet the terrain mesh, the ramp and the walls.

#include "SceneFixture.h"

#include "physics/BoxShapeData.h"
#include "physics/Simulator.h"
#include "physics/SphereShapeData.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scene_test;

constexpr float rampTilt = 0.22428572f;
constexpr float internalStep = 0.02f;

TEST(GroundScene, RootChildrenAndTheFirstCamera)
{
    DemoScene s;
    SoSeparator* root = s.world->root;
    SoSeparator* terrain = s.scene->modelPlane.getSeparator();
    ASSERT_GE(root->getNumChildren(), 6 + 12);
    EXPECT_EQ(root->getChild(0), s.world->keyCallback);
    EXPECT_EQ(root->getChild(4), terrain);
    EXPECT_EQ(root->findChild(terrain), 4); // once: findChild gives the first
    int terrainCount = 0;
    for (int i = 0; i < root->getNumChildren(); ++i)
        terrainCount += root->getChild(i) == terrain;
    EXPECT_EQ(terrainCount, 1);

    // The ramp's picture follows the terrain; the car bodies come after it.
    SoSeparator* ramp = static_cast<SoSeparator*>(root->getChild(5));
    ASSERT_EQ(ramp->getNumChildren(), 3);
    const SbMatrix& place = static_cast<SoMatrixTransform*>(ramp->getChild(0))->matrix.getValue();
    EXPECT_NEAR(place[3][0], 25.6f, 1e-4f);
    EXPECT_NEAR(place[3][2], 128.0f / 2.3f, 1e-4f);
    EXPECT_NEAR(place[3][1], s.scene->HMap.heightAt(25.6f, 128.0f / 2.3f) - 3.0f, 1e-4f);
    EXPECT_NEAR(place[1][2], std::sin(rampTilt), 1e-6f);
    EXPECT_EQ(root->getChild(6), s.car(0)->getBodies()[FrontLeftWheel]->getSeparator());
    EXPECT_EQ(root->getNumChildren(), 6 + 12);

    // The ground's transform comes last under the terrain and stays identity.
    EXPECT_EQ(terrain->getChild(terrain->getNumChildren() - 1),
              s.scene->modelPlane.getTransformNode());
    EXPECT_TRUE(
        s.scene->modelPlane.getTransformNode()->matrix.getValue().equals(SbMatrix::identity(), 0));
    EXPECT_EQ(s.scene->modelPlane.getSolid()->getShapeCount(), 6);
    EXPECT_TRUE(s.scene->modelPlane.getSolid()->isStatic());

    // High over the x = 64 edge, looking steeply down and slightly toward -z.
    const float top = s.scene->HMap.getMaxHeight();
    SoPerspectiveCamera* camera = s.world->camera;
    const SbVec3f eye = camera->position.getValue();
    EXPECT_NEAR(eye[0], 64, 1e-4f);
    EXPECT_NEAR(eye[1], top + 6, 1e-4f);
    EXPECT_NEAR(eye[2], 32, 1e-4f);
    SbVec3f look;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), look);
    SbVec3f want(0, -6, -1);
    want.normalize();
    EXPECT_GT(look.dot(want), 0.9999f);
}

// A scene with the ground and the ramp only, for dropping test bodies.
class GroundOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoDB::init();
        world = keep(new World);
        world->initScene();
        world->stepSensor->unschedule();
        scene = keep(new Scene(world));
        scene->buildGround();
        scene->buildRamp();
    }
    physics::Solid* drop(const physics::ShapeData& shape, float x, float y, float z)
    {
        physics::Solid* solid = world->simulator->createSolid();
        solid->addShape(shape);
        solid->setTransform(physics::Matrix44::translation(x, y, z));
        return solid;
    }
    World* world = nullptr;
    Scene* scene = nullptr;
};

bool onRamp(float x, float z)
{
    return std::fabs(x - 25.6f) < 7 && std::fabs(z - 128 / 2.3f) < 12;
}

// Wheel-sized spheres dropped all over the terrain, on triangles of both
// windings: checked at every internal step, none sinks in; after 3 s none
// floats, though they may roll downhill.
TEST_F(GroundOnly, SpheresNeitherSinkIntoNorFloatAboveTheTerrain)
{
    physics::SphereShapeData ball;
    ball.radius = wheelRadius;
    std::vector<physics::Solid*> balls;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 11; ++j) {
            const float x = 3.0f + i * 6.4f + (j % 2) * 0.5f; // off the grid lines
            const float z = 3.0f + j * 11.7f + (i % 3) * 0.37f;
            if (onRamp(x, z))
                continue; // it would start inside the ramp
            balls.push_back(drop(ball, x, scene->HMap.heightAt(x, z) + 3.0f, z));
        }
    float deepest = 1e9f;
    for (int step = 0; step < 150; ++step) {
        world->simulator->simulate(internalStep);
        for (physics::Solid* b : balls) {
            const SbVec3f p = positionOf(b);
            deepest = std::min(deepest, p[1] - scene->HMap.heightAt(p[0], p[2]));
        }
    }
    std::printf("spheres: lowest centre %.3f above the terrain (radius %.1f)\n", deepest,
                wheelRadius);
    EXPECT_GE(deepest, wheelRadius - 0.1f);
    int counted = 0;
    for (physics::Solid* b : balls) {
        const SbVec3f p = positionOf(b);
        if (onRamp(p[0], p[2]))
            continue;
        ++counted;
        EXPECT_LE(p[1] - scene->HMap.heightAt(p[0], p[2]), wheelRadius + 0.3f)
            << "floating at " << p[0] << ", " << p[2];
    }
    EXPECT_GE(counted, 100);
}

// Distance of a point above the ramp's top face.
float aboveRamp(const Scene& scene, const SbVec3f& p)
{
    const float c = std::cos(rampTilt), s = std::sin(rampTilt);
    const float rx = 64 / 2.5f, rz = 128 / 2.3f;
    const float ry = scene.HMap.heightAt(rx, rz) - 3.0f;
    const SbVec3f normal(0, c, s); // the box's local +y
    const SbVec3f topCentre = SbVec3f(rx, ry, rz) + normal * 4.0f;
    return (p - topCentre).dot(normal);
}

TEST_F(GroundOnly, BodiesDroppedOnTheRampRestOnIt)
{
    const float x = 25.6f, z = 128 / 2.3f;
    struct Case {
        const char* name;
        physics::ShapeData* shape;
        float halfHeight;
        float seconds; // a sphere rolls down the ramp, so it is looked at early
    };
    physics::SphereShapeData ball;
    ball.radius = 1.0f;
    physics::BoxShapeData box;
    box.material = physics::materials::base;
    for (const Case& c : {Case{"sphere", &ball, 1.0f, 0.6f}, Case{"box", &box, 0.5f, 2.0f}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Dropped from just above the ramp's top face, which stands about
        // 1.1 above the terrain at its centre.
        const float terrain = scene->HMap.heightAt(x, z);
        physics::Solid* solid = drop(*c.shape, x, terrain + 1.1f + c.halfHeight + 0.5f, z);
        world->simulator->simulate(c.seconds);
        const SbVec3f p = positionOf(solid);
        EXPECT_NEAR(aboveRamp(*scene, p), c.halfHeight, 0.05f);
        EXPECT_GT(p[1] - scene->HMap.heightAt(p[0], p[2]), c.halfHeight + 0.5f);
    }
}

TEST_F(GroundOnly, WallsStopBoxesThrownAtThem)
{
    struct Case {
        const char* name;
        float x, z;   // start
        float vx, vz; // thrown at
    };
    const Case cases[] = {
        {"z = 0", 32, 8, 0, -40},
        {"x = 0", 8, 30, -40, 0},
        {"x = 64", 56, 30, 40, 0},
        {"z = 128", 32, 120, 0, 40},
    };
    physics::BoxShapeData box;
    box.material = physics::materials::base;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics::Solid* solid = drop(box, c.x, scene->HMap.heightAt(c.x, c.z) + 1.5f, c.z);
        solid->setLinearVel({c.vx, 0, c.vz});
        for (int step = 0; step < 100; ++step) {
            world->simulator->simulate(internalStep);
            const SbVec3f p = positionOf(solid);
            ASSERT_GE(p[0], 0.0f) << "step " << step;
            ASSERT_LE(p[0], 64.0f) << "step " << step;
            ASSERT_GE(p[2], 0.0f) << "step " << step;
            ASSERT_LE(p[2], 128.0f) << "step " << step;
        }
    }
}

} // namespace
