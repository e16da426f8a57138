// Half an hour of rough driving, headless: both cars driven by seeded random
// key holds (opposite arrows together too, TAB every few seconds) at frame
// intervals from 1/240 s to 1/15 s, and set back on their wheels when they
// have lain on their roofs a while. Every frame, every body must be sound;
// the engine must report no failed step; the process must not grow between
// minute 5 and minute 30.
//
// TOLVANE_SOAK_SEED=N runs the same drive on seed N instead of the fixed one,
// for sweeps over many seeds.

#include "tests/reliability/BodyWatch.h"
#include "tests/reliability/CarRighter.h"
#include "tools/support/OdeMessages.h"

#include "physics/Simulator.h"
#include "tools/support/MemoryUsage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using namespace scene_test;

constexpr double soakSeconds = 30 * 60;
constexpr double firstMemorySample = 5 * 60;
/// Growth of the heap in use allowed between the two samples, kilobytes:
/// what 25 minutes of frames may keep, nothing by design, with room for the
/// allocator's bookkeeping. The resident set, checked before, also moved
/// with library pages read in and memory handed back to the kernel.
constexpr long memoryAllowanceKb = 1024;
constexpr float shortestFrame = 1.0f / 240.0f;
constexpr float longestFrame = 1.0f / 15.0f;
/// A fixed seed: a failure repeats exactly.
constexpr unsigned fixedSeed = 20240607;

unsigned chosenSeed()
{
    const char* text = std::getenv("TOLVANE_SOAK_SEED");
    return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10))
                                            : fixedSeed;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which glibc's figures do not see, keeps freed
// memory in quarantine: the heap says nothing about the program there.
constexpr bool heapMeaningful = false;
#else
constexpr bool heapMeaningful = true;
#endif

/// How likely each key is to be held in one stretch of driving. The arrows
/// are often held in opposite pairs; return, space, a and n do nothing but
/// are held too; TAB and escape are not among them (TAB is tapped on its own
/// clock, escape would end the process).
struct KeyOdds {
    World::KeyEntry key;
    double odds;
};
constexpr KeyOdds keyOdds[] = {
    {World::KeyUp, 0.6},     {World::KeyDown, 0.35}, {World::KeyLeft, 0.4}, {World::KeyRight, 0.4},
    {World::KeyReturn, 0.2}, {World::KeySpace, 0.2}, {World::KeyA, 0.2},    {World::KeyN, 0.2},
};

/// The seeded rough driving of the soak, one frame at a time.
class RandomDrive {
public:
    explicit RandomDrive(unsigned seed) : random(seed), nextTab(tabGap(random)) {}

    /// Holds and lets go of keys as the seed has it, then advances the world
    /// by one frame of random length; returns the time driven so far.
    double frame(DemoScene& s)
    {
        if (now >= nextKeys) {
            for (const KeyOdds& k : keyOdds)
                s.world->keys[k.key].held = chance(random) < k.odds;
            nextKeys = now + stretch(random);
        }
        if (tabUp < 0 && now >= nextTab) {
            s.world->keys[World::KeyTab].held = true;
            ++tabPresses;
            tabUp = now + tabHold(random);
        } else if (tabUp >= 0 && now >= tabUp) {
            s.world->keys[World::KeyTab].held = false;
            ++tabReleases;
            tabUp = -1;
            nextTab = now + tabGap(random);
        }
        const auto& keys = s.world->keys;
        if ((keys[World::KeyUp].held && keys[World::KeyDown].held) ||
            (keys[World::KeyLeft].held && keys[World::KeyRight].held))
            ++oppositeArrowFrames;

        const float dt = frameInterval(random);
        s.world->advance(dt);
        now += dt;
        return now;
    }

    long tabPresses = 0;
    long tabReleases = 0;
    long oppositeArrowFrames = 0;

private:
    std::mt19937 random;
    std::uniform_real_distribution<float> frameInterval{shortestFrame, longestFrame};
    std::uniform_real_distribution<double> stretch{0.2, 4.0};  // seconds of one key set
    std::uniform_real_distribution<double> tabGap{2.0, 6.0};   // seconds between TAB presses
    std::uniform_real_distribution<double> tabHold{0.05, 0.4}; // seconds TAB is held
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    double now = 0;
    double nextKeys = 0;
    double nextTab;
    double tabUp = -1; // when a held TAB is let go
};

TEST(Soak, HalfAnHourOfRandomDrivingKeepsEveryBodySoundAndMemoryFlat)
{
    DemoScene s;
    OdeMessages engineMessages;
    BodyWatch watch(s);
    CarRighter righter(s);
    const unsigned seed = chosenSeed();
    std::printf("soak: seed %u\n", seed);
    RandomDrive drive(seed);

    const auto start = std::chrono::steady_clock::now();
    double now = 0;
    long switches = 0;
    long frames = 0;
    float distance[2] = {0, 0};
    SbVec3f last[2] = {positionOf(s.car(0)->getChassis()), positionOf(s.car(1)->getChassis())};
    long memoryAt5 = -1;
    long memoryAt30 = -1;
    long residentAt5 = -1;
    double lastMinute = 0;

    while (now < soakSeconds) {
        const Car* before = s.active();
        now = drive.frame(s);
        ++frames;
        switches += s.active() != before;

        char when[48];
        std::snprintf(when, sizeof when, "%.3f s into the run", now);
        watch.look(when);
        righter.look(now);
        for (int c = 0; c < 2; ++c) {
            const SbVec3f p = positionOf(s.car(c)->getChassis());
            distance[c] += (p - last[c]).length();
            last[c] = p;
        }

        if (memoryAt5 < 0 && now >= firstMemorySample) {
            memoryAt5 = MemoryUsage::heapInUseKb();
            residentAt5 = MemoryUsage::residentKb();
        }
        if (now - lastMinute >= 60) {
            lastMinute = now;
            std::printf("minute %2.0f: %ld kB; %s\n", now / 60, MemoryUsage::residentKb(),
                        watch.summary().c_str());
            std::fflush(stdout);
        }
    }
    memoryAt30 = MemoryUsage::heapInUseKb();
    const long residentAt30 = MemoryUsage::residentKb();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("soak: %.0f simulated s in %ld frames (%ld internal steps), wall time %.1f s\n",
                now, frames, s.world->simulator->getStepCount(), wall);
    std::printf("soak: %s\n", watch.summary().c_str());
    std::printf("soak: %ld TAB presses, %ld car switches; opposite arrows held in %.1f %% of "
                "frames; distance driven %.0f and %.0f; %d times a car was righted\n",
                drive.tabPresses, switches, 100.0 * drive.oppositeArrowFrames / frames, distance[0],
                distance[1], righter.rightings());
    std::printf("soak: heap in use %ld kB after minute 5, %ld kB after minute 30 (%+ld kB)%s; "
                "resident set %ld and %ld kB (%+ld kB)\n",
                memoryAt5, memoryAt30, memoryAt30 - memoryAt5,
                heapMeaningful ? "" : ", not checked under the sanitizer", residentAt5,
                residentAt30, residentAt30 - residentAt5);

    std::printf("soak: %ld messages from the engine%s%s\n", engineMessages.count(),
                engineMessages.count() > 0 ? ", the first: " : "", engineMessages.first().c_str());

    EXPECT_EQ(watch.faults(), 0) << watch.summary();
    // A failed solver step leaves forces out: bodies are thrown or sink.
    EXPECT_EQ(engineMessages.count(), 0) << engineMessages.first();
    // Every TAB press was held over at least one frame, so each one switched
    // when it was let go (the last may still be held).
    EXPECT_EQ(switches, drive.tabReleases);
    // Both cars really drove: a soak of parked cars would prove nothing.
    EXPECT_GT(distance[0], 1000.0f);
    EXPECT_GT(distance[1], 1000.0f);
    ASSERT_GE(memoryAt5, 0);
    if (heapMeaningful) {
        ASSERT_GT(memoryAt5, 0);
        EXPECT_LE(memoryAt30 - memoryAt5, memoryAllowanceKb);
    }
}

} // namespace
