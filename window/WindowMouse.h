#pragma once

#include "window/KeyHelp.h"
#include "window/SimulationControls.h"

#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <string>
#include <vector>

class CameraRig;

/// The window layer's mouse over the picture. The left button down on a
/// car's body holds it at the point under the cursor, which then pulls it
/// toward the cursor's ray at the depth it was picked; the wheel moves that
/// depth, the button's release lets go, and the picture holds still
/// meanwhile. A left drag anywhere else, and a right or middle drag
/// anywhere, orbits the camera around the followed car; the wheel brings
/// the orbit closer or farther. What it does to the simulation goes through
/// the controls the program wired; over nothing that moves, nothing.
class WindowMouse {
public:
    enum Button { Left, Middle, Right };

    /// The rig must outlive the mouse.
    WindowMouse(CameraRig& cameras, SimulationControls controls);

    /// At x, y pixels from the top left corner of a picture of size pixels.
    /// Each returns whether what is drawn may have changed.
    bool press(Button button, int x, int y, const SbVec2s& size);
    bool move(int x, int y, const SbVec2s& size);
    bool release(Button button);
    /// notches > 0: the wheel turned away from the user, into the picture.
    bool wheel(float notches);
    /// Lets go of a held body, if any: TAB, R and F5 do before they act.
    bool letGo();
    bool isHolding() const { return holding; }

    /// What the mouse does, a line or two for the panel; grabs: whether
    /// the controls hold cars (not in a replay).
    static std::vector<std::string> help(bool grabs = true);
    /// What the mouse does in a live session, a row for --help.
    static KeyHelp usage();

private:
    /// Where the cursor's ray is, at the held point's depth.
    SbVec3f targetAt(int x, int y, const SbVec2s& size) const;

    CameraRig& cameras;
    SimulationControls controls;
    bool holding = false;
    bool orbiting = false;
    /// The held point's distance from the eye along the cursor's ray.
    float depth = 0.0f;
    /// The last place of the cursor inside the picture.
    int lastX = 0, lastY = 0;
    SbVec2s lastSize{0, 0};
};
