#pragma once

#include "physics/Matrix44.h"
#include "physics/Vec3.h"

namespace physics {

struct ShapeData;

/// One rigid body and its collision shapes. New solids are dynamic, at the
/// identity transform, without shapes. Made and owned by the Simulator.
class Solid {
public:
    /// Static solids never move and collide only with dynamic ones.
    void setStatic(bool isStatic);
    bool isStatic() const;

    /// Tendency to fall asleep when at rest, 0 to 1. At 0 the solid never
    /// sleeps and so answers its motors at any time.
    void setSleepiness(float sleepiness);
    float getSleepiness() const;
    bool isSleeping() const;

    /// Pose in the engine layout; copied.
    void setTransform(const Matrix44& transform);
    Matrix44 getTransform() const;

    /// Attaches a shape with its offset, material and contact group. The
    /// solid's mass grows by the shape's density times its volume.
    void addShape(const ShapeData& shape);
    int getShapeCount() const;

    float getMass() const;
    Vec3 getLinearVel() const;          ///< units per second
    void setLinearVel(const Vec3& vel); ///< units per second
    Vec3 getAngularVel() const;         ///< degrees per second, world axes

private:
    // Filled in by the implementation.
};

} // namespace physics
