#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace physics;

namespace {

struct StepCase {
    const char* name;
    float stepSize;
    std::vector<float> intervals; ///< handed to simulate one after another
    long expectedSteps;
};

} // namespace

TEST(SimulatorStep, TakesWholeStepsAndCarriesTheRemainder)
{
    const StepCase cases[] = {
        // Shorter than a step: the remainders add up across calls.
        {"seven frames of 13 ms", 0.02f, std::vector<float>(7, 0.013f), 4},
        // One long pause: nothing is dropped or clamped.
        {"one call of 10 s", 0.02f, {10.0f}, 500},
        // Exact multiples in float must not lose a step to rounding.
        {"fifty calls of one step", 0.02f, std::vector<float>(50, 0.02f), 50},
        {"a thousand calls of 1 ms", 0.02f, std::vector<float>(1000, 0.001f), 50},
        {"three calls of 60 ms", 0.02f, std::vector<float>(3, 0.06f), 9},
        {"another step size", 0.01f, {0.05f, 0.005f, 0.004f}, 5},
        // Zero and negative intervals advance nothing and owe nothing.
        {"zero", 0.02f, {0.0f}, 0},
        {"negative, then one step", 0.02f, {-1.0f, 0.02f}, 1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        Simulator& sim = scene.simulator();
        sim.setStepSize(c.stepSize);
        double total = 0.0;
        for (float interval : c.intervals) {
            sim.simulate(interval);
            if (interval > 0.0f) {
                total += interval;
            }
        }
        EXPECT_EQ(sim.getStepCount(), c.expectedSteps);
        EXPECT_NEAR(sim.getSimulatedTime(), c.expectedSteps * static_cast<double>(c.stepSize),
                    1e-9);
        // What is not yet simulated is less than one step.
        EXPECT_LT(total - sim.getSimulatedTime(), c.stepSize);
        EXPECT_GT(total - sim.getSimulatedTime(), -1e-6 * c.stepSize);
    }
}

TEST(SimulatorStep, ReportsWhetherAStepWasTaken)
{
    PhysicsScene scene;
    Simulator& sim = scene.simulator();
    EXPECT_FALSE(sim.simulate(0.013f));
    EXPECT_TRUE(sim.simulate(0.013f));
    EXPECT_FALSE(sim.simulate(0.0f));
    EXPECT_FALSE(sim.simulate(-0.5f));
    EXPECT_EQ(sim.getStepCount(), 1);
}

TEST(SimulatorStep, KeepsTheTotalOverALongIrregularRun)
{
    PhysicsScene scene;
    Simulator& sim = scene.simulator();
    // Irregular frame times, mostly far shorter than a step: the total must
    // not drift.
    double total = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const float interval = 0.0005f + 0.0001f * static_cast<float>(i % 97);
        sim.simulate(interval);
        total += interval;
    }
    EXPECT_NEAR(sim.getSimulatedTime(), total, 0.02);
    EXPECT_LE(sim.getSimulatedTime(), total + 1e-6);
    EXPECT_EQ(sim.getStepCount(), static_cast<long>(sim.getSimulatedTime() / 0.02f + 0.5));
}
