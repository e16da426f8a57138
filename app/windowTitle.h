#pragma once

/// The title of the program's window: documented output, kept word for word.
/// Tools that look for the program's window find it by this title.
inline constexpr const char* windowTitle = "Tolvane: Coin3d + OPAL";
