#pragma once

#include "physics/Simulator.h"
#include "physics/Vec3.h"

/// The description of the demo's world: how World::initScene sets up its
/// simulator and its camera heights, read too by the benchmark's raw-ODE
/// twins, its step benchmarks and the tests that build worlds of their own.
/// A default-made WorldSettings is the demo's world.
struct WorldSettings {
    physics::Vec3 gravity{0.0f, -9.81f, 0.0f}; ///< units per second squared; y is up
    float stepSize = 0.02f;                    ///< the simulator's internal step, seconds
    unsigned maxContacts = 125;                ///< most contact points two shapes make in one step
    /// 4: ODE's direct solver. Its iterative one (0 to 3) holds the joints of
    /// the cars' light hubs to their heavy wheels badly.
    int solverAccuracy = 4;
    bool staticSleepingContacts = true; ///< static solids touch sleeping ones
    float cameraHeight = 6.0f;      ///< the first camera above the terrain's highest point, units
    float cameraMountHeight = 6.0f; ///< each car's camera mount above its car, wheel radii

    /// Sets a simulator up as the demo's: gravity, step, contacts, accuracy,
    /// contacts with sleepers. (The contact groups are the World's.)
    void setUp(physics::Simulator& simulator) const
    {
        simulator.setGravity(gravity);
        simulator.setStepSize(stepSize);
        simulator.setMaxContacts(maxContacts);
        simulator.setSolverAccuracy(solverAccuracy);
        simulator.setStaticSleepingContactsEnabled(staticSleepingContacts);
    }
};
