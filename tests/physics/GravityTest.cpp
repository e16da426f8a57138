#include "PhysicsScene.h"

#include "physics/BoxShapeData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics;

TEST(Gravity, DynamicSolidFallsAsHalfGTSquared)
{
    struct Case {
        const char* name;
        Vec3 gravity;
    };
    const Case cases[] = {
        {"the program's gravity", {0.0f, -9.81f, 0.0f}},
        {"sideways and weaker", {3.0f, 0.0f, -4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.simulator().setGravity(c.gravity);
        Solid* ball = scene.addSphere(Vec3{1.0f, 50.0f, 2.0f}, 0.5f);
        const double t = 2.0;
        scene.run(t);
        const Vec3 p = position(ball);
        const Vec3 v = ball->getLinearVel();
        // Semi-implicit Euler drops g h t / 2 further than the exact curve.
        const double h = scene.simulator().getStepSize();
        const double along[3] = {c.gravity.x, c.gravity.y, c.gravity.z};
        const double start[3] = {1.0, 50.0, 2.0};
        const double moved[3] = {p.x, p.y, p.z};
        const double speed[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i) {
            const double exact = start[i] + along[i] * t * t / 2.0;
            EXPECT_NEAR(moved[i], exact, std::abs(along[i]) * h * t / 2.0 + 1e-4);
            EXPECT_NEAR(speed[i], along[i] * t, 1e-3);
        }
    }
}

TEST(Gravity, StaticSolidNeverMoves)
{
    // The order matters to the layer: a solid made static after it got its
    // shape must leave the dynamic world completely.
    for (bool staticFirst : {true, false}) {
        SCOPED_TRACE(staticFirst ? "made static before its shape" : "made static after its shape");
        PhysicsScene scene;
        Solid* block = scene.simulator().createSolid();
        const Matrix44 pose = Matrix44::translation(0.0f, 5.0f, 0.0f);
        BoxShapeData box;
        box.dimensions = Vec3{4.0f, 1.0f, 4.0f};
        if (staticFirst) {
            block->setStatic(true);
            block->setTransform(pose);
            block->addShape(box);
        } else {
            block->addShape(box);
            block->setTransform(pose);
            block->setStatic(true);
        }
        Solid* ball = scene.addSphere(Vec3{0.5f, 8.0f, 0.0f}, 1.0f);
        scene.run(3.0);
        const Matrix44 now = block->getTransform();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(now[i], pose[i]) << "element " << i;
        }
        EXPECT_FALSE(block->isSleeping());
        EXPECT_EQ(block->getLinearVel().y, 0.0f);
        // The ball lands on the block and stays there.
        EXPECT_NEAR(position(ball).y, 5.5f + 1.0f, 0.05f);
    }
}
