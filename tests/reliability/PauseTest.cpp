// Long single steps, as after a window that stalled or a machine that was
// suspended: the step hands the engine the whole pause at once. Every body
// must stay sound, the engine must take the pause in its own steps (so the
// work grows with the pause, and no more), and driving must go on after.

#include "tests/reliability/BodyWatch.h"
#include "tools/support/OdeMessages.h"

#include "physics/Simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using namespace scene_test;

TEST(Pause, LongSingleStepsKeepEveryBodySoundAndCostStepsInProportion)
{
    struct Case {
        const char* name;
        float seconds;
    };
    const Case cases[] = {
        {"a second's stall", 1.0f},
        {"ten seconds away", 10.0f},
        {"a minute suspended", 60.0f},
    };
    DemoScene s;
    OdeMessages engineMessages;
    BodyWatch watch(s);
    const float stepSize = s.world->simulator->getStepSize();
    // The active car is driving in a circle when each pause comes.
    s.hold({World::KeyUp, World::KeyLeft}, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = s.world->simulator->getStepCount();
        const auto start = std::chrono::steady_clock::now();
        s.world->advance(c.seconds);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long steps = s.world->simulator->getStepCount() - before;
        std::printf("pause of %.0f s (%s): %ld internal steps, %.3f s of wall time\n", c.seconds,
                    c.name, steps, wall);
        EXPECT_NEAR(static_cast<double>(steps), c.seconds / stepSize, 1.0);
        EXPECT_TRUE(watch.look(std::string("right after ") + c.name));
        // Driving goes on as before.
        s.hold({World::KeyUp, World::KeyLeft}, 1.0f,
               [&] { watch.look(std::string("driving after ") + c.name); });
    }
    std::printf("pauses: %s; %ld messages from the engine\n", watch.summary().c_str(),
                engineMessages.count());
    EXPECT_EQ(watch.faults(), 0) << watch.summary();
    EXPECT_EQ(engineMessages.count(), 0) << engineMessages.first();
}

} // namespace
