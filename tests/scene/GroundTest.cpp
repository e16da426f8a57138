// The static ground of the program's scene: its place in the scene graph, the
// first camera, and how solids meet the terrain mesh, the ramp and the walls.

#include "SceneFixture.h"

#include "app/WorldSettings.h"
#include "physics/BoxShapeData.h"
#include "physics/Simulator.h"
#include "physics/SphereShapeData.h"

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scene_test;

constexpr float internalStep = WorldSettings().stepSize;

TEST(GroundScene, RootChildrenAndTheFirstCamera)
{
    DemoScene s;
    SoSeparator* root = s.world->root;
    SoSeparator* terrain = s.scene->modelPlane.getSeparator();
    const Scene::Ramp* ramp = s.scene->getRamp();
    ASSERT_NE(ramp, nullptr);

    // The World's nodes, the terrain, the ramp, then the cars' visible bodies
    // in the order the builder made them, first car first; each once.
    std::vector<SoNode*> expected = {s.world->keyCallback, s.world->camera, s.world->environment,
                                     s.world->light,       terrain,         ramp->picture};
    for (const Car* car : s.world->cars)
        for (const PhysObject* body : car->getBodies())
            if (body->getSeparator() != nullptr)
                expected.push_back(body->getSeparator());
    ASSERT_EQ(expected.size(), 6u + 12u);
    std::vector<SoNode*> children;
    for (int i = 0; i < root->getNumChildren(); ++i)
        children.push_back(root->getChild(i));
    EXPECT_EQ(children, expected);

    // The ramp's picture stands where the scene says the ramp is.
    ASSERT_EQ(ramp->picture->getNumChildren(), 3);
    const SbMatrix& place =
        static_cast<SoMatrixTransform*>(ramp->picture->getChild(0))->matrix.getValue();
    EXPECT_TRUE(place.equals(ramp->place, 0));
    const SoCube* cube = static_cast<SoCube*>(ramp->picture->getChild(2));
    EXPECT_EQ(SbVec3f(cube->width.getValue(), cube->height.getValue(), cube->depth.getValue()),
              ramp->size);
    // Turned about x, centred 3 below the terrain at (64 / 2.5, 128 / 2.3).
    const float c = std::cos(Scene::rampTilt), sn = std::sin(Scene::rampTilt);
    const float rx = 25.6f, rz = 128.0f / 2.3f;
    const SbMatrix expectedPose(1, 0, 0, 0, 0, c, sn, 0, 0, -sn, c, 0, rx,
                                s.scene->HMap.heightAt(rx, rz) - 3.0f, rz, 1);
    EXPECT_TRUE(ramp->place.equals(expectedPose, 1e-4f));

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
        const DemoScene ground = DemoScene::groundOnly();
        world = ground.world;
        scene = ground.scene;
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

// Over the ramp's box or within 2 of its sides.
bool onRamp(const Scene& scene, float x, float z)
{
    const Scene::Ramp& ramp = *scene.getRamp();
    return std::fabs(x - ramp.place[3][0]) < ramp.size[0] / 2 + 2 &&
           std::fabs(z - ramp.place[3][2]) < ramp.size[2] / 2 + 2;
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
            if (onRamp(*scene, x, z))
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
        if (onRamp(*scene, p[0], p[2]))
            continue;
        ++counted;
        EXPECT_LE(p[1] - scene->HMap.heightAt(p[0], p[2]), wheelRadius + 0.3f)
            << "floating at " << p[0] << ", " << p[2];
    }
    EXPECT_GE(counted, 100);
}

// The plane of the terrain's collision triangle under (x, z): a point on it
// and its upward unit normal.
struct TrianglePlane {
    SbVec3f point;
    SbVec3f normal;
};
TrianglePlane triangleUnder(const Terrain& terrain, float x, float z)
{
    SbVec3f corner[3];
    EXPECT_TRUE(terrain.meshTriangleAt(x, z, corner)) << "no triangle at " << x << ", " << z;
    SbVec3f n = (corner[1] - corner[0]).cross(corner[2] - corner[0]);
    if (n[1] < 0)
        n = -n;
    n.normalize();
    return {corner[0], n};
}

// The terrain's mesh lists the first triangle of each cell facing up and
// the second facing down, and ODE's sphere test meets a triangle only from
// the side it faces. Spheres and boxes dropped over either triangle of a
// cell come to rest on it alike: centre one radius or half-size from the
// triangle's plane, less at most the depth that resting contacts keep.
// The depth a resting contact keeps: the layer's surface layer, 0.001.
constexpr float restingDepth = 0.001f;
TEST_F(GroundOnly, SpheresAndBoxesRestOnBothTrianglesOfACell)
{
    struct Spot {
        const char* name;
        float x, z;
    };
    // Cells clear of the ramp and the cars' places; a quarter of the way
    // into the first triangle, or three quarters into the second.
    const float dz = 128.0f / 95.0f;
    const Spot spots[] = {
        {"cell (10, 20), first", 10.25f, 20.25f * dz},
        {"cell (10, 20), second", 10.75f, 20.75f * dz},
        {"cell (47, 62), first", 47.25f, 62.25f * dz},
        {"cell (47, 62), second", 47.75f, 62.75f * dz},
        {"cell (52, 88), first", 52.25f, 88.25f * dz},
        {"cell (52, 88), second", 52.75f, 88.75f * dz},
        {"cell (14, 80), first", 14.25f, 80.25f * dz},
        {"cell (14, 80), second", 14.75f, 80.75f * dz},
    };
    struct Body {
        const char* name;
        physics::ShapeData* shape;
        float reach; ///< radius or half-size
    };
    physics::SphereShapeData small;
    small.radius = 0.3f;
    small.material = physics::materials::base;
    physics::SphereShapeData wheel;
    wheel.radius = wheelRadius;
    wheel.material = physics::materials::base;
    physics::BoxShapeData box;
    box.dimensions = {0.3f, 0.3f, 0.3f};
    box.material = physics::materials::base;
    const Body bodies[] = {{"sphere of 0.3", &small, 0.3f},
                           {"wheel-sized sphere", &wheel, wheelRadius},
                           {"box of 0.3", &box, 0.15f}};
    for (const Spot& spot : spots) {
        for (const Body& body : bodies) {
            SCOPED_TRACE(std::string(body.name) + " over " + spot.name);
            SetUp();
            const TrianglePlane under = triangleUnder(scene->HMap, spot.x, spot.z);
            const float start = body.reach + 0.3f;
            // Dropped from just above the triangle.
            const float surface = under.point[1] - ((spot.x - under.point[0]) * under.normal[0] +
                                                    (spot.z - under.point[2]) * under.normal[2]) /
                                                       under.normal[1];
            physics::Solid* solid =
                drop(*body.shape, spot.x, surface + start / under.normal[1], spot.z);
            float lowest = 1e9f;
            for (int step = 0; step < 30; ++step) {
                world->simulator->simulate(internalStep);
                const SbVec3f p = positionOf(solid);
                const TrianglePlane now = triangleUnder(scene->HMap, p[0], p[2]);
                lowest = std::min(lowest, (p - now.point).dot(now.normal));
            }
            const SbVec3f p = positionOf(solid);
            const TrianglePlane now = triangleUnder(scene->HMap, p[0], p[2]);
            const float rest = (p - now.point).dot(now.normal);
            std::printf("%s over %s: rests %.5f from the triangle, lowest %.5f\n", body.name,
                        spot.name, rest - body.reach, lowest - body.reach);
            // Resting contacts keep up to the surface layer's depth; the
            // softness under the body's weight adds a little.
            EXPECT_GE(rest, body.reach - restingDepth - 1e-3f) << "sank";
            EXPECT_LE(rest, body.reach + 1e-4f) << "floats";
            EXPECT_GT(lowest, body.reach - 0.05f) << "sank into the triangle on landing";
        }
    }
}

// Distance of a point above the ramp's top face.
float aboveRamp(const Scene& scene, const SbVec3f& p)
{
    const Scene::Ramp& ramp = *scene.getRamp();
    const SbVec3f centre(ramp.place[3][0], ramp.place[3][1], ramp.place[3][2]);
    const SbVec3f normal(ramp.place[1][0], ramp.place[1][1], ramp.place[1][2]); // local +y
    const SbVec3f topCentre = centre + normal * (ramp.size[1] / 2);
    return (p - topCentre).dot(normal);
}

TEST_F(GroundOnly, BodiesDroppedOnTheRampRestOnIt)
{
    const float x = scene->getRamp()->place[3][0], z = scene->getRamp()->place[3][2];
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

// Where two wheels of the soak sank, falling with their upturned cars at
// some 18.7 units/s: both over second triangles, which faced away from
// them, and a first triangle for comparison. Found only once it was inside,
// a wheel that fast met the ground up to a step's travel deep (0.37); it
// now meets what it will reach within the step before it gets there.
TEST_F(GroundOnly, AWheelFallingFastIsStoppedAtTheSurface)
{
    struct Spot {
        const char* name;
        float x, z;
    };
    const Spot spots[] = {{"seed 13's, second triangle", 48.766f, 7.336f},
                          {"seed 32's, second triangle", 32.752f, 108.895f},
                          {"a first triangle", 32.25f, 108.2f}};
    const float fallSpeed = 18.7f;
    physics::SphereShapeData wheel;
    wheel.radius = wheelRadius;
    wheel.material = physics::materials::base;
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        float deepest = 0.0f;
        // Released at ten heights a tenth of a step's travel apart, so that
        // the last step before the landing ends anywhere above the surface.
        for (int k = 0; k < 10; ++k) {
            SetUp();
            const TrianglePlane under = triangleUnder(scene->HMap, spot.x, spot.z);
            const float surface = under.point[1] - ((spot.x - under.point[0]) * under.normal[0] +
                                                    (spot.z - under.point[2]) * under.normal[2]) /
                                                       under.normal[1];
            const float start = wheelRadius + 0.5f + k * 0.1f * fallSpeed * internalStep;
            physics::Solid* solid = drop(wheel, spot.x, surface + start, spot.z);
            solid->setLinearVel({0.0f, -fallSpeed, 0.0f});
            for (int step = 0; step < 20; ++step) {
                world->simulator->simulate(internalStep);
                const SbVec3f p = positionOf(solid);
                const TrianglePlane now = triangleUnder(scene->HMap, p[0], p[2]);
                deepest = std::max(deepest, wheelRadius - (p - now.point).dot(now.normal));
            }
        }
        std::printf("wheel falling at %.1f onto %s: at most %.3f deep\n", fallSpeed, spot.name,
                    deepest);
        // The contacts' softness as they take the landing: a few hundredths.
        EXPECT_LT(deepest, 0.05f);
    }
}

} // namespace
