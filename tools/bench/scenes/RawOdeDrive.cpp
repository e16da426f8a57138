#include "tools/bench/scenes/RawOdeDrive.h"

#include "tools/bench/scenes/DemoDrive.h"
#include "tools/bench/scenes/DrivePattern.h"
#include "tools/bench/scenes/SharedTerrain.h"

#include <cmath>

RawOdeDrive::RawOdeDrive(bool driving, RawOdeScene::CarBodies carBodies)
    : scene(SharedTerrain::get(), carBodies), driving(driving)
{
}

void RawOdeDrive::frame()
{
    const float dt = DemoDrive::frameInterval;
    const long steps = scene.getStepCount();
    scene.frame(dt, driving ? DrivePattern::at(frames * static_cast<double>(dt))
                            : DrivePattern::Keys());
    if (scene.getStepCount() != steps)
        contactTotal += scene.getContactCount();
    ++frames;
}

void RawOdeDrive::run(double seconds)
{
    const long count = std::lround(seconds / DemoDrive::frameInterval);
    for (long i = 0; i < count; ++i)
        frame();
}
