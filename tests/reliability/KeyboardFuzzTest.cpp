// A hundred thousand random keyboard events sent through the scene root, as
// the render area delivers them: watched keys and others, presses, releases
// and events of no state, in any order and repeated, with the world stepping
// in between. Each held flag must say what the last press or release of its
// key said; any other key must change nothing; nothing may crash.

#include "tests/scene/SceneFixture.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

namespace {

using namespace scene_test;

constexpr long eventCount = 100000;
constexpr unsigned seed = 20240611;
/// The world takes a frame after this many events.
constexpr long eventsPerFrame = 100;

/// Keys of the enumeration that the table does not watch.
constexpr SoKeyboardEvent::Key otherKeys[] = {
    SoKeyboardEvent::ANY,       SoKeyboardEvent::LEFT_SHIFT, SoKeyboardEvent::RIGHT_CONTROL,
    SoKeyboardEvent::LEFT_ALT,  SoKeyboardEvent::B,          SoKeyboardEvent::M,
    SoKeyboardEvent::O,         SoKeyboardEvent::Z,          SoKeyboardEvent::NUMBER_0,
    SoKeyboardEvent::F1,        SoKeyboardEvent::F12,        SoKeyboardEvent::HOME,
    SoKeyboardEvent::PAGE_UP,   SoKeyboardEvent::PAD_ENTER,  SoKeyboardEvent::PAD_TAB,
    SoKeyboardEvent::PAD_8,     SoKeyboardEvent::BACKSPACE,  SoKeyboardEvent::KEY_DELETE,
    SoKeyboardEvent::UNDEFINED, SoKeyboardEvent::CAPS_LOCK,
};

TEST(KeyboardFuzz, HeldFlagsFollowTheLastPressOrReleaseOfEachKey)
{
    DemoScene s;
    World* world = s.world;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> watchedEntry(0, World::KeyCount - 1);
    std::uniform_int_distribution<int> otherEntry(0, std::size(otherKeys) - 1);
    // Codes within the enumeration's range, most of them no key at all.
    std::uniform_int_distribution<int> anyCode(1, 0xffff);

    std::array<bool, World::KeyCount> model{};
    SoHandleEventAction action(SbViewportRegion(1024, 768));
    SoKeyboardEvent event;
    int lastCode = SoKeyboardEvent::UP_ARROW;
    long watchedEvents = 0, otherEvents = 0, noStateEvents = 0, handled = 0, frames = 0;
    long mismatches = 0;
    int mostHeld = 0;

    for (long i = 0; i < eventCount; ++i) {
        // Which key: a third of the time the last one again (repeats), else
        // a watched key, a key of the enumeration not watched, or any code.
        const int k = kind(random);
        int code = lastCode;
        if (k >= 30 && k < 70)
            code = world->keys[watchedEntry(random)].key;
        else if (k >= 70 && k < 85)
            code = otherKeys[otherEntry(random)];
        else if (k >= 85)
            code = anyCode(random);
        lastCode = code;
        // Which state: mostly presses and releases, sometimes none.
        const int st = kind(random);
        const SoButtonEvent::State state = st < 48   ? SoButtonEvent::DOWN
                                           : st < 96 ? SoButtonEvent::UP
                                                     : SoButtonEvent::UNKNOWN;

        event.setKey(static_cast<SoKeyboardEvent::Key>(code));
        event.setState(state);
        event.setShiftDown(kind(random) < 10);
        event.setCtrlDown(kind(random) < 5);
        event.setAltDown(kind(random) < 5);
        event.setTime(SbTime::getTimeOfDay());
        action.setEvent(&event);
        action.apply(world->root);
        handled += action.isHandled() != FALSE;

        bool watched = false;
        for (int e = 0; e < World::KeyCount; ++e) {
            if (world->keys[e].key != code)
                continue;
            watched = true;
            if (state == SoButtonEvent::DOWN)
                model[e] = true;
            if (state == SoButtonEvent::UP)
                model[e] = false;
        }
        watchedEvents += watched;
        otherEvents += !watched;
        noStateEvents += state == SoButtonEvent::UNKNOWN;

        int held = 0;
        for (int e = 0; e < World::KeyCount; ++e) {
            held += world->keys[e].held;
            if (world->keys[e].held != model[e] && mismatches++ < 10)
                ADD_FAILURE() << "after event " << i << " (key " << code << ", state " << state
                              << "): entry " << e << " held " << world->keys[e].held
                              << ", its last press or release says " << model[e];
        }
        mostHeld = std::max(mostHeld, held);

        // The step reads the table; escape held would end the process.
        if (i % eventsPerFrame == eventsPerFrame - 1 && !model[World::KeyEscape]) {
            world->advance(frame);
            ++frames;
        }
    }
    std::printf("keyboard fuzz: %ld events (%ld of watched keys, %ld of others, %ld with no "
                "state), %ld handled, %ld frames stepped between them, at most %d keys held at "
                "once, %ld flags that disagreed\n",
                eventCount, watchedEvents, otherEvents, noStateEvents, handled, frames, mostHeld,
                mismatches);
    EXPECT_EQ(mismatches, 0);
    // The keyboard node marks every keyboard event handled, watched or not.
    EXPECT_EQ(handled, eventCount);
}

} // namespace
