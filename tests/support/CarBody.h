#pragma once

// Where a built car keeps its bodies, and where they are.

#include "objects/PhysObject.h"
#include "physics/Solid.h"

#include <Inventor/SbLinear.h>

namespace test_support {

/// Indices into a built car's bodies.
enum Body {
    FrontLeftWheel,
    FrontLeftHub,
    FrontRightWheel,
    FrontRightHub,
    RearLeftWheel,
    RearLeftHub,
    RearRightWheel,
    RearRightHub,
    Chassis,
    Deck,
    BodyCount
};
constexpr Body wheels[4] = {FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel};

inline SbVec3f positionOf(const physics::Solid* solid)
{
    const physics::Matrix44 t = solid->getTransform();
    return SbVec3f(t[12], t[13], t[14]);
}

inline SbVec3f positionOf(const PhysObject* body)
{
    return positionOf(body->getSolid());
}

} // namespace test_support
