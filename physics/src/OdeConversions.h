#pragma once

#include "physics/src/LayerOnly.h"

// Conversions between the layer's types and ODE's.

#include "physics/Matrix44.h"
#include "physics/Vec3.h"

#include <ode/ode.h>

namespace physics {

constexpr double kPi = 3.14159265358979323846;

constexpr double degreesToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}
constexpr double radiansToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

/// The rotation of an engine matrix as ODE's row-major 3x4 matrix.
void toOdeRotation(const Matrix44& m, dMatrix3 rotation);
/// An engine matrix from ODE's position and row-major 3x4 rotation.
Matrix44 fromOdePose(const dReal* position, const dReal* rotation);
/// a applied after b: the pose b given in the frame of a.
Matrix44 multiply(const Matrix44& a, const Matrix44& b);
/// The point p transformed by m.
void transformPoint(const Matrix44& m, const double p[3], double result[3]);

inline Vec3 toVec3(const dReal* v)
{
    return Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

} // namespace physics
