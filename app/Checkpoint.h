#pragma once

#include "physics/Matrix44.h"

#include <string>
#include <vector>

class World;

/// Where the cars stand at one moment of a session: the simulated time and
/// each car's chassis pose, in the World's car order, as the engine holds
/// them. The same session, stepped with the same intervals and keys, gives
/// checkpoints equal to the last bit.
struct Checkpoint {
    /// Matrix elements of a pose that a checkpoint keeps: the position
    /// (12, 13, 14), then the chassis's right, up and back directions (0 to
    /// 2, 4 to 6, 8 to 10). The others are always 0 0 0 1.
    static constexpr int poseElements[12] = {12, 13, 14, 0, 1, 2, 4, 5, 6, 8, 9, 10};

    double time = 0.0; ///< simulated seconds, as the simulator counts them
    std::vector<physics::Matrix44> chassis;

    /// The world's checkpoint now.
    static Checkpoint of(const World& world);

    /// Whether the two hold the same bits: time, car count, every element.
    bool sameAs(const Checkpoint& other) const;

    /// How this differs from recorded, as a phrase for a message: the time,
    /// the car count, or the car whose chassis is furthest from its
    /// recorded pose, how far (units) and turned by how much (degrees).
    std::string differenceFrom(const Checkpoint& recorded) const;
};
