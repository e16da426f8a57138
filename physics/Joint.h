#pragma once

#include "physics/JointData.h"

#include <memory>

struct dxJoint;
struct dxWorld;

namespace physics {

/// A joint between two solids, made by the Simulator. It constrains nothing
/// until it is initialised.
class Joint {
public:
    /// Binds the two solids of the description from now on, taking the
    /// anchor and axes in world coordinates as they stand. The description
    /// is copied.
    void init(const JointData& data);
    const JointData& getData() const;

    /// Angle of an axis, degrees: the rotation of the first solid relative
    /// to the second, 0 at initialisation.
    float getAngle(int axis) const;
    /// Rate of an axis, degrees per second, same sign as getAngle.
    float getVelocity(int axis) const;
    /// Current world direction of an axis (unit length).
    Vec3 getAxisDirection(int axis) const;

private:
    friend class Simulator;
    friend class GearedMotor;
    friend class ServoMotor;
    friend struct std::default_delete<Joint>;

    explicit Joint(dxWorld* world);
    ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    bool isWheel() const { return joint != nullptr && data.type == JointType::Wheel; }
    /// Angle of an axis in radians, same sign as getAngle.
    double angleRadians(int axis) const;
    /// Motor of a wheel axis: drive toward velocity (radians per second, same
    /// sign as getVelocity) with at most maxTorque; 0 lets the axis run free.
    void setAxisMotor(int axis, double velocity, double maxTorque);
    void wakeSolids();
    /// Moment of inertia about an axis (its current direction) of the
    /// heavier of the two solids; 0 when neither is dynamic.
    double axisInertia(int axis) const;

    dxWorld* world;
    dxJoint* joint = nullptr;
    JointData data;
    /// Rotation of the first solid at initialisation, row-major 3x3.
    double initialRotation0[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

} // namespace physics
