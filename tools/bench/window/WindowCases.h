#pragma once

#include <string>

/// The cases that draw the demo's scene in the program's own window layer on
/// the X display: a drawn frame of the start-up view standing and driving,
/// and the window's first frame.
class WindowCases {
public:
    /// Registers the cases when a window with OpenGL can be opened; otherwise
    /// registers none and sets why to one line.
    static bool registerCases(std::string& why);
};
