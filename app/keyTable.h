#pragma once

#include "app/World.h"

#include <Inventor/events/SoKeyboardEvent.h>

#include <string_view>

/// One entry of the World's key table: what the World watches, what scripts
/// and recordings call it, and how the panel and --help explain it.
struct KeyTableEntry {
    World::KeyEntry entry;
    SoKeyboardEvent::Key key;
    /// As scripts and recordings spell it.
    const char* name;
    /// The panel's row and what its keys do; the entries of one row share both.
    const char* panelKeys;
    const char* panelEffect;
    /// --help's row, shared likewise, and what it does, its further lines
    /// after '\n'; null for an entry no command reads, which --help leaves
    /// out and the panel lists last.
    const char* helpKeys;
    const char* helpEffect;
};

/// The key table, entry by entry, in the order of World::KeyEntry: described
/// here once, so that the World, the script, the recording, the panel and
/// --help cannot disagree on a key.
inline constexpr KeyTableEntry keyTable[World::KeyCount] = {
    {World::KeyUp, SoKeyboardEvent::UP_ARROW, "up", "up/down", "drive", "up arrow, held",
     "drive forward"},
    {World::KeyDown, SoKeyboardEvent::DOWN_ARROW, "down", "up/down", "drive", "down arrow, held",
     "drive backward (there is no separate brake)"},
    {World::KeyLeft, SoKeyboardEvent::LEFT_ARROW, "left", "left/right", "steer",
     "left, right, held", "steer; the wheels straighten when released"},
    {World::KeyRight, SoKeyboardEvent::RIGHT_ARROW, "right", "left/right", "steer",
     "left, right, held", "steer; the wheels straighten when released"},
    {World::KeyReturn, SoKeyboardEvent::RETURN, "return", "return, space, a, n", "nothing", nullptr,
     nullptr},
    {World::KeyTab, SoKeyboardEvent::TAB, "tab", "TAB", "the other car", "TAB",
     "move the keys and the camera to the other car"},
    {World::KeyEscape, SoKeyboardEvent::ESCAPE, "escape", "escape", "quit", "escape", "quit"},
    {World::KeySpace, SoKeyboardEvent::SPACE, "space", "return, space, a, n", "nothing", nullptr,
     nullptr},
    {World::KeyA, SoKeyboardEvent::A, "a", "return, space, a, n", "nothing", nullptr, nullptr},
    {World::KeyN, SoKeyboardEvent::N, "n", "return, space, a, n", "nothing", nullptr, nullptr},
};

namespace keyTableCheck {
constexpr bool inEntryOrder()
{
    for (int k = 0; k < World::KeyCount; ++k)
        if (keyTable[k].entry != k)
            return false;
    return true;
}
static_assert(inEntryOrder(), "the key table's entries must be in the order of World::KeyEntry");
} // namespace keyTableCheck

/// The entry whose key ends the program, in the controls of the first step
/// that sees it held, before anything moves: no step is ever taken with it
/// held. So a recording ends with the step before and never holds it, and a
/// script may not hold it (it would end the drive, not just a step).
inline constexpr World::KeyEntry quitEntry = World::KeyEscape;

/// The entry a key name names; -1 for a name that is none of them.
inline int keyEntryNamed(std::string_view name)
{
    for (const KeyTableEntry& e : keyTable)
        if (name == e.name)
            return e.entry;
    return -1;
}
