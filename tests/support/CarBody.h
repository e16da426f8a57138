#pragma once

// Where a built car's bodies are, and what to call them in a message.

#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/Solid.h"

#include <Inventor/SbLinear.h>

namespace test_support {

inline const char* nameOf(Car::Corner corner)
{
    static const char* const names[Car::CornerCount] = {"front-left", "front-right", "rear-left",
                                                        "rear-right"};
    return names[corner];
}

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
