/*
 * Checks the physics layer's poses in two ways: a matrix given to a solid must come back the same,
 * and shapes must stand where that matrix puts them. The first test compares all sixteen elements
 * for each pairing of solid kind and pose. The second goes by where spheres come to rest, so it
 * also catches a layout misread the same way on setting and getting, which a round trip lets
 * through.
 */
#include "PhysicsScene.h"

#include "physics/BoxShapeData.h"
#include "physics/SphereShapeData.h"

#include <gtest/gtest.h>

#include <string>

using namespace physics;

TEST(Transform, RotatedPoseRoundTrips)
{
    struct Pose {
        const char* name;
        Vec3 axis;
        float degrees;
        Vec3 at;
    };
    const Pose poses[] = {
        {"identity", {0, 1, 0}, 0.0f, {0, 0, 0}},
        {"37 degrees about (1, 2, 3)", {1, 2, 3}, 37.0f, {4, -5, 6}},
        {"quarter turn about y", {0, 1, 0}, 90.0f, {-1, 2, 30}},
        {"half turn about x", {1, 0, 0}, 180.0f, {0.5f, 0, 0}},
    };
    struct Kind {
        const char* name;
        bool isStatic;
        bool offCentreShape; ///< the centre of mass is not the solid's origin
    };
    const Kind kinds[] = {
        {"dynamic", false, false},
        {"dynamic, shape off centre", false, true},
        {"static", true, true},
    };
    for (const Kind& kind : kinds) {
        for (const Pose& pose : poses) {
            SCOPED_TRACE(std::string(kind.name) + ", " + pose.name);
            PhysicsScene scene;
            Solid* solid = scene.simulator().createSolid();
            solid->setStatic(kind.isStatic);
            BoxShapeData box;
            if (kind.offCentreShape) {
                box.offset = rotationAbout(Vec3{0, 0, 1}, 30.0f);
                box.offset[12] = 2.0f;
                box.offset[14] = -1.0f;
            }
            solid->addShape(box);
            Matrix44 m = rotationAbout(pose.axis, pose.degrees);
            m[12] = pose.at.x;
            m[13] = pose.at.y;
            m[14] = pose.at.z;
            solid->setTransform(m);
            const Matrix44 back = solid->getTransform();
            for (int i = 0; i < 16; ++i) {
                // At z = 30 neighbouring floats lie about 1.9e-6 apart, so the tolerance leaves
                // room for only a few roundings there and back.
                EXPECT_NEAR(back[i], m[i], 1e-5f) << "element " << i;
            }
        }
    }
}

TEST(Transform, EngineLayoutPlacesShapesWhereTheMatrixSays)
{
    // A quarter turn about y maps the solid's +x to world -z (element 2 of
    // the engine layout is row 2, column 0). A sphere offset 3 along the
    // solid's x therefore sits at world z = -3, over a ledge that only
    // covers z < 0.
    const Matrix44 turn = rotationAbout(Vec3{0, 1, 0}, 90.0f);
    ASSERT_NEAR(turn[2], -1.0f, 1e-6f);
    for (bool isStatic : {true, false}) {
        SCOPED_TRACE(isStatic ? "static solid holds a probe" : "dynamic solid lands on the ledge");
        PhysicsScene scene;
        scene.addGroundBox(Vec3{0.0f, -1.0f, -3.0f}, Vec3{4.0f, 2.0f, 4.0f});
        Solid* solid = scene.simulator().createSolid();
        solid->setStatic(isStatic);
        SphereShapeData sphere;
        sphere.offset = Matrix44::translation(3.0f, 0.0f, 0.0f);
        solid->addShape(sphere);
        Matrix44 pose = turn;
        // Static, the sphere's centre is at (0, 5, -3), right under the probe. Dynamic, it starts
        // at y = 3 above the ledge, whose top is y = 0.
        pose[13] = isStatic ? 5.0f : 3.0f;
        solid->setTransform(pose);
        if (isStatic) {
            Solid* probe = scene.addSphere(Vec3{0.0f, 9.0f, -3.0f}, 1.0f);
            scene.run(2.0);
            // Centre height 5 plus two radii of 1 gives 7. With rows and columns swapped the
            // sphere would be at z = 3, and the probe would drop past it.
            EXPECT_NEAR(position(probe).y, 7.0f, 0.05f);
        } else {
            scene.run(2.0);
            const Vec3 origin = position(solid);
            EXPECT_NEAR(origin.y, 1.0f, 0.05f);
            EXPECT_NEAR(origin.x, 0.0f, 0.05f);
            EXPECT_NEAR(origin.z, 0.0f, 0.05f);
        }
    }
}
