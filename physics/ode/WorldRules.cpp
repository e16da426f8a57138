#include "physics/ode/WorldRules.h"

namespace physics {

void setUpWorld(dWorldID world)
{
    dWorldSetContactSurfaceLayer(world, kContactSurfaceLayer);
    dWorldSetERP(world, kJointErp);
    dWorldSetAutoDisableFlag(world, 0);
}

void setSleepiness(dBodyID body, double sleepiness)
{
    if (sleepiness <= 0.0) {
        dBodySetAutoDisableFlag(body, 0);
        dBodyEnable(body);
        return;
    }
    const double restSpeed = kRestSpeedAtFullSleepiness * sleepiness;
    dBodySetAutoDisableFlag(body, 1);
    dBodySetAutoDisableLinearThreshold(body, restSpeed);
    dBodySetAutoDisableAngularThreshold(body, restSpeed);
    dBodySetAutoDisableAverageSamplesCount(body, 1);
    dBodySetAutoDisableSteps(body, 0);
    dBodySetAutoDisableTime(body, kRestTime);
}

} // namespace physics
