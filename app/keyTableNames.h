#pragma once

#include "app/World.h"

#include <string_view>

/// The key table's entries as scripts and recordings name them, in the
/// order of World::KeyEntry.
inline constexpr const char* keyTableNames[World::KeyCount] = {
    "up", "down", "left", "right", "return", "tab", "escape", "space", "a", "n",
};

/// The entry a key name names; -1 for a name that is none of them.
inline int keyEntryNamed(std::string_view name)
{
    for (int k = 0; k < World::KeyCount; ++k)
        if (name == keyTableNames[k])
            return k;
    return -1;
}
