#pragma once

#include <cstdint>

/// One watched key of the keyboard and whether it is held down.
struct KeyState {
    int32_t key = 0;   ///< the key, a value of SoKeyboardEvent::Key
    bool held = false; ///< true from the key's press event to its release event
};
