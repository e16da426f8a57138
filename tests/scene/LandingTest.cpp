// Fast bodies striking the static shapes of the program's ground: the flat
// plane, a wall, a side of the ramp and the terrain's mesh at its highest
// point, at 10, 20 and 40 units/s, each released at five places a fifth of
// a step's travel apart, so that the last step before the blow ends anywhere
// short of the surface. A wheel-sized sphere meets each at its surface and
// rebounds as its materials bounce; a box, which has no look-ahead, may go a
// step deep but is pushed out no faster than it bounces.

#include "SceneFixture.h"

#include "app/GroundDistance.h"
#include "app/WorldSettings.h"
#include "physics/BoxShapeData.h"
#include "physics/MaterialMixing.h"
#include "physics/Simulator.h"
#include "physics/SphereShapeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace scene_test;

constexpr float internalStep = WorldSettings().stepSize;
constexpr float g = 9.81f;

/// What a body strikes: where it starts and which way, how far from the
/// surface a point is, and the surface's material.
struct Strike {
    SbVec3f start;
    SbVec3f normal; ///< out of the surface, toward the body
    std::function<float(const SbVec3f&)> distance;
    physics::Material material;
};

enum class Target { FlatPlane, Wall, RampSide, MeshTop };

struct Case {
    const char* name;
    Target target;
};
const Case targets[] = {
    {"the flat plane", Target::FlatPlane},
    {"the x = 0 wall", Target::Wall},
    {"the ramp's side at its high end", Target::RampSide},
    {"the terrain at its highest point", Target::MeshTop},
};

/// The ground alone, of the target's kind, without cars.
Scene* groundFor(Target target, World*& world)
{
    const DemoScene ground = DemoScene::groundOnly(
        target == Target::FlatPlane ? Scene::Ground::Flat : Scene::Ground::Terrain);
    world = ground.world;
    return ground.scene;
}

/// A body of the given reach (radius or half-size) set off gap from the
/// target's surface toward it.
Strike strikeOf(Target target, const Scene& scene, float reach, float gap)
{
    switch (target) {
    case Target::FlatPlane:
        return {SbVec3f(0, reach + gap, 0), SbVec3f(0, 1, 0), [](const SbVec3f& p) { return p[1]; },
                physics::materials::ground};
    case Target::Wall: {
        const float z = 60.0f;
        return {SbVec3f(reach + gap, scene.HMap.heightAt(reach + gap, z) + reach + 1.0f, z),
                SbVec3f(1, 0, 0), [](const SbVec3f& p) { return p[0]; }, physics::materials::wall};
    }
    case Target::RampSide: {
        // The ramp turns about x: its side is the plane x = face, here
        // standing 3.6 above the terrain.
        const Scene::Ramp& ramp = *scene.getRamp();
        const float face = ramp.place[3][0] - ramp.size[0] / 2;
        const float z = 47.0f;
        const float x = face - reach - gap;
        return {SbVec3f(x, scene.HMap.heightAt(x, z) + reach + 0.2f, z), SbVec3f(-1, 0, 0),
                [face](const SbVec3f& p) { return face - p[0]; }, physics::materials::base};
    }
    case Target::MeshTop:
        break;
    }
    const Terrain& terrain = scene.HMap;
    const float* v = terrain.getMeshVertices();
    int top = 0;
    for (int i = 1; i < terrain.getVertexCount(); ++i)
        top = v[3 * i + 1] > v[3 * top + 1] ? i : top;
    const GroundDistance ground(scene);
    return {SbVec3f(v[3 * top], v[3 * top + 1] + reach + gap, v[3 * top + 2]), SbVec3f(0, 1, 0),
            [ground](const SbVec3f& p) { return ground.to(p, 10.0f); }, physics::materials::ground};
}

/// How a body met what it struck.
struct Blow {
    float impact = 0.0f;  ///< its speed toward the surface just before
    float deepest = 0.0f; ///< how far it went in, units
    float rebound = 0.0f; ///< its speed away from the surface just after
    float bounciness = 0.0f;
    bool struck = false;
};

Blow strike(Target target, const physics::ShapeData& shape, float reach, float speed, int phase)
{
    World* world = nullptr;
    const Scene* scene = groundFor(target, world);
    const float gap = 0.5f + phase * speed * internalStep / 5;
    const Strike s = strikeOf(target, *scene, reach, gap);
    physics::Solid* body = world->simulator->createSolid();
    body->addShape(shape);
    body->setTransform(physics::Matrix44::translation(s.start[0], s.start[1], s.start[2]));
    body->setLinearVel({-s.normal[0] * speed, -s.normal[1] * speed, -s.normal[2] * speed});
    auto along = [&](const physics::Vec3& v) {
        return v.x * s.normal[0] + v.y * s.normal[1] + v.z * s.normal[2];
    };
    Blow blow;
    blow.bounciness =
        static_cast<float>(physics::mixMaterials(shape.material, s.material).bounciness);
    // Until a few steps after it first comes within this of the surface.
    const float touching = 0.05f;
    int after = 0;
    for (int i = 0; i < 100 && after < 5; ++i) {
        const float before = along(body->getLinearVel());
        world->simulator->simulate(internalStep);
        const float distance = s.distance(positionOf(body)) - reach;
        if (!blow.struck && distance < touching) {
            blow.struck = true;
            blow.impact = -before;
        }
        if (blow.struck) {
            ++after;
            blow.deepest = std::max(blow.deepest, -distance);
            blow.rebound = std::max(blow.rebound, along(body->getLinearVel()));
        }
    }
    return blow;
}

/// How far the rebound over the impact may come from the bounciness: the
/// contacts' softness gives way under the blow by up to 15 % of it, and
/// gravity pulls on the body over the blow's two steps (the one that stops it
/// at the surface and the one that throws it back), 2 g a step over the
/// impact.
float reboundTolerance(const Blow& blow)
{
    return 0.15f * blow.bounciness + 2 * g * internalStep / blow.impact;
}

constexpr float speeds[] = {10.0f, 20.0f, 40.0f};

TEST(Landing, AFastSphereMeetsEveryStaticShapeAtItsSurfaceAndBouncesAsItsMaterialsDo)
{
    physics::SphereShapeData wheel;
    wheel.radius = wheelRadius;
    wheel.material = physics::materials::base;
    for (const Case& c : targets) {
        for (const float speed : speeds) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(speed));
            float deepest = 0.0f, least = 1e9f, most = -1e9f, bounciness = 0.0f;
            for (int phase = 0; phase < 5; ++phase) {
                const Blow blow = strike(c.target, wheel, wheelRadius, speed, phase);
                ASSERT_TRUE(blow.struck) << "phase " << phase;
                const float ratio = blow.rebound / blow.impact;
                deepest = std::max(deepest, blow.deepest);
                least = std::min(least, ratio);
                most = std::max(most, ratio);
                bounciness = blow.bounciness;
                // As deep as the contacts' softness gives under the blow: a
                // hundredth or so; found a step late it went a step's
                // travel deep (0.2 to 0.8).
                EXPECT_LT(blow.deepest, 0.05f) << "phase " << phase;
                EXPECT_NEAR(ratio, blow.bounciness, reboundTolerance(blow)) << "phase " << phase;
            }
            std::printf("sphere onto %s at %.0f: at most %.3f deep, rebound over impact %.3f to "
                        "%.3f (bounciness %.2f)\n",
                        c.name, speed, deepest, least, most, bounciness);
        }
    }
}

TEST(Landing, ABoxIsPushedOutOfWhatItStrikesNoFasterThanItBounces)
{
    // A box is found only once it is inside, up to a step's travel deep, and
    // the engine would push it out at its contacts' ERP times that depth a
    // step: a box striking the plane at 40 units/s came back at 0.42 of that.
    physics::BoxShapeData box;
    box.dimensions = {2 * wheelRadius, 2 * wheelRadius, 2 * wheelRadius};
    box.material = physics::materials::base;
    for (const Case& c : targets) {
        if (c.target == Target::MeshTop || c.target == Target::RampSide)
            continue; // a box on a peak or beside a slope meets more than the face
        for (const float speed : speeds) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(speed));
            float most = -1e9f, bounciness = 0.0f;
            for (int phase = 0; phase < 5; ++phase) {
                const Blow blow = strike(c.target, box, wheelRadius, speed, phase);
                ASSERT_TRUE(blow.struck) << "phase " << phase;
                const float ratio = blow.rebound / blow.impact;
                most = std::max(most, ratio);
                bounciness = blow.bounciness;
                EXPECT_LE(ratio, blow.bounciness + reboundTolerance(blow)) << "phase " << phase;
            }
            std::printf("box onto %s at %.0f: rebound over impact at most %.3f (bounciness "
                        "%.2f)\n",
                        c.name, speed, most, bounciness);
        }
    }
}

} // namespace
