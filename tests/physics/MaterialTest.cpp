#include "PhysicsScene.h"

#include "physics/BoxShapeData.h"
#include "physics/MaterialMixing.h"
#include "physics/SphereShapeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physics;

namespace {

Material withFriction(Material m, float friction)
{
    m.friction = friction;
    return m;
}

Material withBounciness(Material m, float bounciness)
{
    m.bounciness = bounciness;
    return m;
}

} // namespace

TEST(Materials, FrictionDecidesWhetherABoxSlidesDownASlope)
{
    // A 20 degree slope needs friction above tan 20 = 0.36 to hold a box.
    // The geometric mean keeps a frictionless surface frictionless; an
    // arithmetic mean (0.5) would hold the box in the mixed cases.
    struct Case {
        const char* name;
        float boxFriction;
        float slopeFriction;
        bool slides;
    };
    const Case cases[] = {
        {"both gripping", 1.0f, 1.0f, false},
        {"frictionless box", 0.0f, 1.0f, true},
        {"frictionless slope", 1.0f, 0.0f, true},
        {"both frictionless", 0.0f, 0.0f, true},
        {"both at 0.7, as the ramp and car bodies", 0.7f, 0.7f, false},
    };
    const float angle = 20.0f;
    const double radians = angle * 3.14159265358979323846 / 180.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        // The slope's top face descends toward +z.
        scene.addGroundBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{10.0f, 1.0f, 40.0f}, angle,
                           withFriction(materials::base, c.slopeFriction));
        Solid* box = scene.simulator().createSolid();
        BoxShapeData shape;
        shape.material = withFriction(materials::base, c.boxFriction);
        box->addShape(shape);
        // Turned with the slope, resting on the middle of its top face.
        Matrix44 pose = rotationAbout(Vec3{1.0f, 0.0f, 0.0f}, angle);
        const double up = 0.5 + 0.5 + 0.002;
        pose[13] = static_cast<float>(up * std::cos(radians));
        pose[14] = static_cast<float>(up * std::sin(radians));
        box->setTransform(pose);
        const Vec3 start = position(box);
        scene.run(2.0);
        const Vec3 end = position(box);
        const float moved = std::hypot(end.y - start.y, end.z - start.z);
        if (c.slides) {
            // Frictionless: 9.81 sin 20 * 2^2 / 2 = 6.7.
            EXPECT_GT(moved, 5.0f);
            EXPECT_GT(end.z, start.z);
        } else {
            EXPECT_LT(moved, 0.05f);
        }
    }
}

TEST(Materials, ASlidingBoxStopsAsSoonWhicheverWayItSlides)
{
    // Coulomb friction opposes sliding with mu times the load whatever the
    // direction: from 6 units/s a box stops in v^2 / (2 mu g). A friction
    // pyramid on the world's axes holds up to sqrt 2 more diagonally, and
    // the box stopped 30 % sooner sliding at 45 degrees than along an axis.
    struct Case {
        const char* name;
        float slideDegrees; ///< about y from +z
        float turnDegrees;  ///< the box's own turn about y
    };
    const Case cases[] = {
        {"along z", 0.0f, 0.0f},        {"at 20 degrees", 20.0f, 0.0f},
        {"at 45 degrees", 45.0f, 0.0f}, {"at 70 degrees", 70.0f, 0.0f},
        {"along x", 90.0f, 0.0f},       {"turned 30, at 45 degrees", 45.0f, 30.0f},
    };
    const float speed = 6.0f;
    const Material box = materials::base;
    const double mu = mixMaterials(box, materials::ground).friction;
    const double expected = speed * speed / (2 * mu * 9.81);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
        Solid* solid = scene.addBox(Vec3{0.0f, 0.5f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f}, box);
        Matrix44 pose = rotationAbout(Vec3{0.0f, 1.0f, 0.0f}, c.turnDegrees);
        pose[13] = 0.5f;
        solid->setTransform(pose);
        scene.run(0.5); // settled on the plane
        const Vec3 start = position(solid);
        const double a = c.slideDegrees * 3.14159265358979323846 / 180.0;
        solid->setLinearVel(Vec3{static_cast<float>(speed * std::sin(a)), 0.0f,
                                 static_cast<float>(speed * std::cos(a))});
        scene.run(2.0);
        const Vec3 end = position(solid);
        const double slid = std::hypot(end.x - start.x, end.z - start.z);
        // The contacts' softness and the 0.02 s steps: a few per cent.
        EXPECT_NEAR(slid, expected, 0.05 * expected);
        // Straight on: friction acts against the motion only.
        const double across = (end.x - start.x) * std::cos(a) - (end.z - start.z) * std::sin(a);
        EXPECT_NEAR(across, 0.0, 0.01 * expected);
    }
}

TEST(Materials, DensityTimesVolumeIsTheMass)
{
    const float pi = 3.14159265f;
    struct Case {
        const char* name;
        bool box;
        float size; ///< box: side along x (the others 2 and 3); sphere: radius
        float density;
        float expected;
    };
    const Case cases[] = {
        {"box 1 x 2 x 3, density 1", true, 1.0f, 1.0f, 6.0f},
        {"box 2 x 2 x 3, density 0.25", true, 2.0f, 0.25f, 3.0f},
        {"sphere radius 1, density 1", false, 1.0f, 1.0f, 4.0f / 3.0f * pi},
        {"sphere radius 1.5, density 1 (a car wheel)", false, 1.5f, 1.0f, 4.5f * pi},
        {"sphere radius 2, density 0.2", false, 2.0f, 0.2f, 0.2f * 32.0f / 3.0f * pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        Solid* solid = scene.simulator().createSolid();
        EXPECT_EQ(solid->getMass(), 0.0f);
        if (c.box) {
            BoxShapeData box;
            box.dimensions = Vec3{c.size, 2.0f, 3.0f};
            box.material.density = c.density;
            solid->addShape(box);
        } else {
            SphereShapeData sphere;
            sphere.radius = c.size;
            sphere.material.density = c.density;
            solid->addShape(sphere);
        }
        EXPECT_NEAR(solid->getMass(), c.expected, 1e-4f * c.expected);
    }
}

TEST(Materials, ShapesAddTheirMassesWhereverTheySit)
{
    PhysicsScene scene;
    scene.simulator().setGravity(Vec3{});
    Solid* solid = scene.simulator().createSolid();
    BoxShapeData box;
    box.material.density = 1.0f;
    solid->addShape(box);
    SphereShapeData sphere;
    sphere.material.density = 1.0f;
    sphere.offset = Matrix44::translation(3.0f, 0.0f, 0.0f);
    solid->addShape(sphere);
    EXPECT_EQ(solid->getShapeCount(), 2);
    EXPECT_NEAR(solid->getMass(), 1.0f + 4.0f / 3.0f * 3.14159265f, 1e-4f);
    // Adding a shape off-centre must not move the solid.
    const Matrix44 t = solid->getTransform();
    EXPECT_NEAR(t[12], 0.0f, 1e-6f);
    EXPECT_NEAR(t[13], 0.0f, 1e-6f);
    // Pushed at its origin, the solid turns about its centre of mass, which
    // lies toward the heavier sphere: the origin keeps the velocity given.
    solid->setLinearVel(Vec3{0.0f, 0.0f, 1.0f});
    const Vec3 v = solid->getLinearVel();
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);
    scene.run(1.0);
    EXPECT_NEAR(position(solid).z, 1.0f, 1e-3f);
}

TEST(Materials, BouncinessSetsTheRebound)
{
    // The larger bounciness of the two wins, so a dead ball still bounces
    // off a lively floor.
    struct Case {
        const char* name;
        float ball;
        float floor;
        float minRebound;
        float maxRebound;
    };
    const Case cases[] = {
        // Not quite zero: removing the landing step's penetration lifts it.
        {"both dead", 0.0f, 0.0f, 0.0f, 0.1f},
        {"both elastic", 1.0f, 1.0f, 2.5f, 3.2f},
        {"dead ball, elastic floor", 0.0f, 1.0f, 2.5f, 3.2f},
        {"half", 0.5f, 0.0f, 0.45f, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f, withBounciness(materials::base, c.floor));
        // Released 3 above the floor (centre at 4).
        Solid* ball =
            scene.addSphere(Vec3{0.0f, 4.0f, 0.0f}, 1.0f, withBounciness(materials::base, c.ball));
        bool landed = false;
        float highest = 0.0f;
        scene.run(1.5, 0.02f, [&] {
            const float y = position(ball).y - 1.0f;
            // Touching the floor, within its softness.
            if (y < 0.02f) {
                landed = true;
            }
            if (landed) {
                highest = std::max(highest, y);
            }
        });
        EXPECT_TRUE(landed);
        EXPECT_GE(highest, c.minRebound);
        EXPECT_LE(highest, c.maxRebound);
    }
}

TEST(Materials, SofterContactsSinkDeeper)
{
    float depth[2];
    for (int hard = 0; hard < 2; ++hard) {
        PhysicsScene scene;
        Material floor = materials::base;
        floor.hardness = static_cast<float>(hard);
        scene.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f, floor);
        Material heavy = materials::base;
        heavy.hardness = 1.0f;
        heavy.density = 10.0f;
        heavy.bounciness = 0.0f;
        Solid* ball = scene.addSphere(Vec3{0.0f, 1.0f, 0.0f}, 1.0f, heavy);
        scene.run(2.0);
        depth[hard] = 1.0f - position(ball).y;
    }
    EXPECT_GT(depth[0], 2.0f * depth[1]);
    EXPECT_LT(depth[0], 0.05f);
    EXPECT_GE(depth[1], 0.0f);
}

TEST(Materials, MixingRules)
{
    const ContactSurface wall = mixMaterials(materials::wall, materials::base);
    EXPECT_EQ(wall.friction, 0.0);
    const ContactSurface wheelOnGround =
        mixMaterials(withFriction(materials::base, 1.0f), materials::ground);
    EXPECT_NEAR(wheelOnGround.friction, 1.0, 1e-9);
    EXPECT_NEAR(mixMaterials(withFriction(materials::base, 0.25f), materials::ground).friction, 0.5,
                1e-7);
    EXPECT_NEAR(wheelOnGround.bounciness, 0.15, 1e-7);
    // Order does not matter.
    const ContactSurface swapped = mixMaterials(materials::ground, materials::base);
    const ContactSurface straight = mixMaterials(materials::base, materials::ground);
    EXPECT_EQ(swapped.friction, straight.friction);
    EXPECT_EQ(swapped.erp, straight.erp);
    EXPECT_EQ(swapped.cfm, straight.cfm);
}
