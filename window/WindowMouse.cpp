#include "window/WindowMouse.h"

#include "window/CameraRig.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCamera.h>

#include <algorithm>
#include <cmath>

namespace {

/// Degrees the orbit turns per pixel dragged.
constexpr float degreesPerPixel = 0.4f;
/// The orbit's distance, or the held point's depth, per wheel notch.
constexpr float zoomPerNotch = 0.9f;
constexpr float depthPerNotch = 1.1f;

bool inside(int x, int y, const SbVec2s& size)
{
    return x >= 0 && y >= 0 && x < size[0] && y < size[1];
}

/// The picture's view volume for a picture of size pixels.
SbViewVolume viewOf(const SoCamera& camera, const SbVec2s& size)
{
    const SbViewportRegion region(std::max<short>(size[0], 1), std::max<short>(size[1], 1));
    return const_cast<SoCamera&>(camera).getViewVolume(region.getViewportAspectRatio());
}

} // namespace

WindowMouse::WindowMouse(CameraRig& cameras, SimulationControls controls)
    : cameras(cameras), controls(std::move(controls))
{
}

bool WindowMouse::press(Button button, int x, int y, const SbVec2s& size)
{
    if (holding || orbiting || !inside(x, y, size))
        return false;
    lastX = x;
    lastY = y;
    lastSize = size;
    if (button == Left && controls.grab) {
        // What the cursor is over, in the scene as it is drawn.
        SoRayPickAction pick{SbViewportRegion(size[0], size[1])};
        pick.setPoint(SbVec2s(static_cast<short>(x), static_cast<short>(size[1] - 1 - y)));
        pick.apply(cameras.scene());
        const SoPickedPoint* picked = pick.getPickedPoint();
        if (picked != nullptr && controls.grab(*picked->getPath(), picked->getPoint())) {
            const SbVec3f eye = viewOf(cameras.camera(), size).getProjectionPoint();
            depth = (picked->getPoint() - eye).length();
            holding = true;
            cameras.holdStill(true);
            return true;
        }
    }
    orbiting = true;
    return false;
}

bool WindowMouse::move(int x, int y, const SbVec2s& size)
{
    // Out of the picture a drag stays where it left it.
    if ((!holding && !orbiting) || !inside(x, y, size))
        return false;
    const int dx = x - lastX, dy = y - lastY;
    lastX = x;
    lastY = y;
    lastSize = size;
    if (holding) {
        if (controls.moveGrab)
            controls.moveGrab(targetAt(x, y, size));
        return true;
    }
    if (dx == 0 && dy == 0)
        return false;
    cameras.orbitBy(-dx * degreesPerPixel, dy * degreesPerPixel);
    return true;
}

bool WindowMouse::release(Button button)
{
    if (holding && button == Left)
        return letGo();
    orbiting = false;
    return false;
}

bool WindowMouse::wheel(float notches)
{
    if (holding) {
        const float nearest = cameras.camera().nearDistance.getValue();
        depth = std::max(nearest, depth * std::pow(depthPerNotch, notches));
        if (controls.moveGrab)
            controls.moveGrab(targetAt(lastX, lastY, lastSize));
        return true;
    }
    cameras.zoomBy(std::pow(zoomPerNotch, notches));
    return true;
}

bool WindowMouse::letGo()
{
    if (!holding)
        return false;
    holding = false;
    if (controls.release)
        controls.release();
    cameras.holdStill(false);
    return true;
}

SbVec3f WindowMouse::targetAt(int x, int y, const SbVec2s& size) const
{
    const SbViewVolume view = viewOf(cameras.camera(), size);
    SbLine ray;
    view.projectPointToLine(SbVec2f((x + 0.5f) / std::max<short>(size[0], 1),
                                    1.0f - (y + 0.5f) / std::max<short>(size[1], 1)),
                            ray);
    SbVec3f along = ray.getDirection();
    along.normalize();
    return view.getProjectionPoint() + along * depth;
}

std::vector<std::string> WindowMouse::help(bool grabs)
{
    if (!grabs)
        return {"mouse: any button drags the orbit   wheel: zoom"};
    return {"mouse: left on a car pulls it, the wheel nearer/farther",
            "right or middle, or left elsewhere: orbit   wheel: zoom"};
}

KeyHelp WindowMouse::usage()
{
    return {"mouse", "left button on a car: pull it by that point (the\nwheel: nearer, farther); "
                     "right or middle button, or\nleft elsewhere: orbit the car; wheel: zoom"};
}
