#include "app/Checkpoint.h"

#include "app/World.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Distance between the positions of two poses.
double distanceBetween(const physics::Matrix44& a, const physics::Matrix44& b)
{
    return std::hypot(double(a[12]) - b[12], double(a[13]) - b[13], double(a[14]) - b[14]);
}

/// How far one pose is turned from the other, degrees: the largest angle
/// between their matching axes (atan2 of cross and dot keeps a turn of a
/// few bits as small as it is, where acos near 1 would not).
double angleBetween(const physics::Matrix44& a, const physics::Matrix44& b)
{
    double largest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float* u = &a.m[4 * axis];
        const float* v = &b.m[4 * axis];
        const double cross[3] = {double(u[1]) * v[2] - double(u[2]) * v[1],
                                 double(u[2]) * v[0] - double(u[0]) * v[2],
                                 double(u[0]) * v[1] - double(u[1]) * v[0]};
        const double dot = double(u[0]) * v[0] + double(u[1]) * v[1] + double(u[2]) * v[2];
        largest = std::max(largest, std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot));
    }
    return largest * 180.0 / M_PI;
}

} // namespace

Checkpoint Checkpoint::of(const World& world)
{
    Checkpoint c;
    c.time = world.simulator->getSimulatedTime();
    for (const Car* car : world.cars)
        c.chassis.push_back(car->getChassis()->getSolid()->getTransform());
    return c;
}

bool Checkpoint::sameAs(const Checkpoint& other) const
{
    if (std::memcmp(&time, &other.time, sizeof time) != 0 || chassis.size() != other.chassis.size())
        return false;
    for (size_t car = 0; car < chassis.size(); ++car)
        for (int k : poseElements)
            if (!sameBits(chassis[car][k], other.chassis[car][k]))
                return false;
    return true;
}

std::string Checkpoint::differenceFrom(const Checkpoint& recorded) const
{
    char text[200];
    if (chassis.size() != recorded.chassis.size()) {
        std::snprintf(text, sizeof text, "%zu cars here, %zu recorded", chassis.size(),
                      recorded.chassis.size());
        return text;
    }
    std::string difference;
    if (std::memcmp(&time, &recorded.time, sizeof time) != 0) {
        std::snprintf(text, sizeof text, "the simulated time is %.17g s here, %.17g s recorded",
                      time, recorded.time);
        difference = text;
    }
    // The car that strayed furthest; a pose that differs only in its turn
    // still names a car.
    size_t worst = chassis.size();
    double far = -1;
    for (size_t car = 0; car < chassis.size(); ++car) {
        bool same = true;
        for (int k : poseElements)
            same = same && sameBits(chassis[car][k], recorded.chassis[car][k]);
        const double d = distanceBetween(chassis[car], recorded.chassis[car]);
        if (!same && d > far) {
            far = d;
            worst = car;
        }
    }
    if (worst < chassis.size()) {
        const double turned = angleBetween(chassis[worst], recorded.chassis[worst]);
        std::snprintf(text, sizeof text, "car %zu's chassis is %.3g units from its recorded place",
                      worst, far);
        difference += (difference.empty() ? "" : "; ") + std::string(text);
        if (turned > 0) {
            std::snprintf(text, sizeof text, " and turned %.3g degrees from its recorded pose",
                          turned);
            difference += text;
        }
    }
    return difference;
}
