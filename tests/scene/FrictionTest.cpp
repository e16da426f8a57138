// Friction as the materials say: at every internal step every wheel's
// friction, and every contact's, is at most its friction coefficient times
// the load it carries, read from the engine's contact forces; in a table of
// drives on the flat plane that take the tyres to their limit, and a box
// sliding across the ramp.

#include "SceneFixture.h"

#include "physics/BoxShapeData.h"
#include "physics/ContactLoad.h"
#include "physics/ContactPoint.h"
#include "physics/MaterialMixing.h"
#include "physics/Simulator.h"
#include "vehicle/CarSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace scene_test;

/// The share by which friction may pass its coefficient times its load:
/// twice the tolerance of 1e-3 to which the step's loads are made to agree
/// (StepContacts): a contact up to twice it out is moved only part of the
/// way at each take, and a step taken again the most times allowed may end
/// with one there (1.009e-3 at most, as a car rolls over). And the force
/// unit's ten-thousandth for the rounding of forces reported in single
/// precision (a car weighs some 765).
constexpr float loadTolerance = 2e-3f;
constexpr float roundingForce = 1e-4f;

/// What one solid's contacts may grip with, and the most they did.
struct Watched {
    std::string name;
    const physics::Solid* solid;
    double mu;
    float highest = 0.0f; ///< friction over load, where the load is more than rounding
};

/// Checks every watched solid's friction, and that of every contact it has,
/// against mu times the load, after every frame.
class FrictionWatch {
public:
    FrictionWatch(const physics::Simulator& simulator, std::vector<Watched> solids)
        : simulator(simulator), watched(std::move(solids))
    {
    }

    void look()
    {
        for (Watched& w : watched) {
            const physics::ContactLoad load = simulator.getContactLoad(w.solid);
            EXPECT_LE(load.friction, bound(w.mu, load.load))
                << w.name << " at " << simulator.getSimulatedTime() << " s, load " << load.load;
            if (load.load > 1.0f)
                w.highest = std::max(w.highest, load.friction / load.load);
            for (const physics::ContactPoint& c : simulator.getLastContacts()) {
                if (c.first != w.solid && c.second != w.solid)
                    continue;
                EXPECT_LE(c.friction, bound(w.mu, c.normalForce))
                    << "a contact of " << w.name << " at " << simulator.getSimulatedTime()
                    << " s, load " << c.normalForce;
            }
        }
    }

    /// Whether some solid gripped at its limit: a drive that never did
    /// would show nothing.
    bool reachedTheLimit() const
    {
        return std::any_of(watched.begin(), watched.end(),
                           [](const Watched& w) { return w.highest > 0.99 * w.mu; });
    }

    std::string highest() const
    {
        std::string text;
        for (const Watched& w : watched)
            text += " " + w.name + " " + std::to_string(w.highest);
        return text;
    }

private:
    static float bound(double mu, float load)
    {
        return static_cast<float>(mu) * std::max(0.0f, load) * (1.0f + loadTolerance) +
               roundingForce;
    }

    const physics::Simulator& simulator;
    std::vector<Watched> watched;
};

/// The active car's four wheels on the flat plane.
std::vector<Watched> wheelsOf(const Car* car)
{
    const double mu =
        physics::mixMaterials(CarSettings().wheelMaterial, physics::materials::ground).friction;
    std::vector<Watched> wheels;
    for (Car::Corner corner : Car::corners)
        wheels.push_back({nameOf(corner), car->getWheel(corner)->getSolid(), mu});
    return wheels;
}

TEST(Friction, EveryWheelGripsWithinItsLoadInDrivesToTheTyresLimit)
{
    // The circles as the grip test drives them: at full throttle the car
    // rolls over, at 0.6 it circles at 0.8 g.
    constexpr float steadyThrottle = 0.6f;
    struct Drive {
        const char* name;
        std::function<void(DemoScene&, const std::function<void()>&)> run;
    };
    const Drive drives[] = {
        {"a start at full throttle",
         [](DemoScene& s, const std::function<void()>& look) {
             s.hold({World::KeyUp}, 5.0f, look);
         }},
        {"a steady circle at full lock",
         [](DemoScene& s, const std::function<void()>& look) {
             s.active()->setThrottle(steadyThrottle);
             s.hold({World::KeyUp, World::KeyLeft}, 15.0f, look);
         }},
        {"full lock at full throttle, until it rolls over",
         [](DemoScene& s, const std::function<void()>& look) {
             s.hold({World::KeyUp, World::KeyRight}, 10.0f, look);
         }},
        {"braking by reverse from top speed",
         [](DemoScene& s, const std::function<void()>& look) {
             s.hold({World::KeyUp}, 7.0f);
             s.hold({World::KeyDown}, 4.0f, look);
         }},
    };
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.name);
        DemoScene s(Scene::Ground::Flat);
        s.world->simulator->setContactRecording(true);
        // Settled, and turned across the plane, away from the other car.
        s.hold({}, 2.0f);
        s.turnCar(s.active(), 90.0f);
        FrictionWatch watch(*s.world->simulator, wheelsOf(s.active()));
        d.run(s, [&] { watch.look(); });
        std::printf("%s: friction over load at most%s\n", d.name, watch.highest().c_str());
        EXPECT_TRUE(watch.reachedTheLimit()) << "no wheel gripped at its limit";
    }
}

TEST(Friction, ABoxSlidingAcrossTheRampGripsWithinItsLoad)
{
    const DemoScene ground = DemoScene::groundOnly();
    World* world = ground.world;
    const Scene* scene = ground.scene;
    world->simulator->setContactRecording(true);
    // On the ramp's top near its middle, thrown across it and down it.
    physics::BoxShapeData box;
    box.dimensions = {1.0f, 1.0f, 1.0f};
    box.material = physics::materials::base;
    const Scene::Ramp& ramp = *scene->getRamp();
    const SbVec3f centre(ramp.place[3][0], ramp.place[3][1], ramp.place[3][2]);
    const SbVec3f up(ramp.place[1][0], ramp.place[1][1], ramp.place[1][2]);
    const SbVec3f at = centre + up * (ramp.size[1] / 2 + 0.52f) + SbVec3f(-2.0f, 0, -4.0f) * 1.0f;
    physics::Solid* solid = world->simulator->createSolid();
    solid->addShape(box);
    physics::Matrix44 pose;
    for (int k = 0; k < 12; ++k)
        pose[k] = ramp.place[k / 4][k % 4];
    pose[12] = at[0];
    pose[13] = at[1];
    pose[14] = at[2];
    solid->setTransform(pose);
    solid->setLinearVel({4.0f, 0.0f, 4.0f});
    const double mu = physics::mixMaterials(box.material, physics::materials::base).friction;
    FrictionWatch watch(*world->simulator, {{"the box", solid, mu}});
    const float frame = 1.0f / 60.0f;
    const SbVec3f start = positionOf(solid);
    for (int i = 0; i < 120; ++i) {
        world->simulator->simulate(frame);
        watch.look();
    }
    std::printf("box across the ramp: slid %.2f; friction over load at most%s (mu %.2f)\n",
                (positionOf(solid) - start).length(), watch.highest().c_str(), mu);
    EXPECT_GT((positionOf(solid) - start).length(), 1.0f) << "it did not slide";
    EXPECT_TRUE(watch.reachedTheLimit()) << "it never slid at its friction's limit";
}

} // namespace
