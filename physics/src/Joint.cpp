#include "physics/Joint.h"

#include "physics/MaterialMixing.h"
#include "physics/Solid.h"
#include "physics/ode/ServoRate.h"
#include "physics/src/OdeConversions.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <utility>

namespace physics {

namespace {

// ODE's hinge2 rates, motors and axis-1 angle measure the rotation of its
// first body relative to the second, the layer's convention. Its axis-2
// angle runs the other way (it falls while the axis-2 rate is positive).
constexpr double kAngle2Sign = -1.0;

} // namespace

Joint::Joint(dxWorld* world) : world(world) {}

Joint::~Joint()
{
    if (joint != nullptr) {
        dJointDestroy(joint);
    }
}

void Joint::init(const JointData& description)
{
    assert(description.solid0 != nullptr && description.solid1 != nullptr);
    assert(description.solid0 != description.solid1);
    if (joint != nullptr) {
        dJointDestroy(joint);
        joint = nullptr;
    }
    data = description;
    dBodyID body0 = data.solid0->body;
    dBodyID body1 = data.solid1->body;

    if (body0 != nullptr) {
        const dReal* r = dBodyGetRotation(body0);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                initialRotation0[3 * row + column] = r[4 * row + column];
            }
        }
    }

    switch (data.type) {
    case JointType::Fixed:
        joint = dJointCreateFixed(world, nullptr);
        dJointAttach(joint, body0, body1);
        dJointSetFixed(joint);
        break;
    case JointType::Wheel: {
        // ODE's hinge2 swaps its bodies when the first is static, which would
        // move the steering axis to the other solid.
        assert(body0 != nullptr && "a wheel joint's first solid must be dynamic");
        joint = dJointCreateHinge2(world, nullptr);
        dJointAttach(joint, body0, body1);
        dJointSetHinge2Anchor(joint, data.anchor.x, data.anchor.y, data.anchor.z);
        const dReal steer[3] = {data.axis[0].direction.x, data.axis[0].direction.y,
                                data.axis[0].direction.z};
        const dReal spin[3] = {data.axis[1].direction.x, data.axis[1].direction.y,
                               data.axis[1].direction.z};
        dJointSetHinge2Axes(joint, steer, spin);

        const JointAxis& axis = data.axis[0];
        if (axis.limitsEnabled) {
            double low = degreesToRadians(axis.lowLimit);
            double high = degreesToRadians(axis.highLimit);
            // A range given the wrong way round still bounds the axis.
            if (low > high) {
                std::swap(low, high);
            }
            const LimitSoftness softness = limitSoftness(axis.limitHardness);
            dJointSetHinge2Param(joint, dParamHiStop, high);
            dJointSetHinge2Param(joint, dParamLoStop, low);
            dJointSetHinge2Param(joint, dParamStopERP, softness.erp);
            dJointSetHinge2Param(joint, dParamStopCFM, softness.cfm);
            dJointSetHinge2Param(joint, dParamBounce, axis.limitBounciness);
            // At a stop ODE pushes a motor that drives away from it with this
            // share of its full torque at once, which kicks a servo-held wheel
            // off its stop every few steps.
            dJointSetHinge2Param(joint, dParamFudgeFactor, 0.0);
        }
        // The spin axis keeps ODE's default: no stops, whatever its limits say.
        break;
    }
    }
}

const JointData& Joint::getData() const
{
    return data;
}

double Joint::angleRadians(int axis) const
{
    if (!isWheel()) {
        return 0.0;
    }
    return axis == 0 ? dJointGetHinge2Angle1(joint) : kAngle2Sign * dJointGetHinge2Angle2(joint);
}

float Joint::getAngle(int axis) const
{
    assert(axis == 0 || axis == 1);
    return static_cast<float>(radiansToDegrees(angleRadians(axis)));
}

float Joint::getVelocity(int axis) const
{
    assert(axis == 0 || axis == 1);
    if (!isWheel()) {
        return 0.0f;
    }
    const double rate =
        axis == 0 ? dJointGetHinge2Angle1Rate(joint) : dJointGetHinge2Angle2Rate(joint);
    return static_cast<float>(radiansToDegrees(rate));
}

Vec3 Joint::getAxisDirection(int axis) const
{
    assert(axis == 0 || axis == 1);
    if (isWheel()) {
        dVector3 direction;
        if (axis == 0) {
            dJointGetHinge2Axis1(joint, direction);
        } else {
            dJointGetHinge2Axis2(joint, direction);
        }
        return toVec3(direction);
    }
    // A fixed joint's axes turn with its first solid.
    const Vec3& d = data.axis[axis].direction;
    double local[3];
    for (int column = 0; column < 3; ++column) {
        local[column] = initialRotation0[column] * d.x + initialRotation0[3 + column] * d.y +
                        initialRotation0[6 + column] * d.z;
    }
    if (joint == nullptr || data.solid0 == nullptr || data.solid0->body == nullptr) {
        return d;
    }
    dVector3 turned;
    dBodyVectorToWorld(data.solid0->body, local[0], local[1], local[2], turned);
    return toVec3(turned);
}

void Joint::setAxisMotor(int axis, double velocity, double maxTorque)
{
    assert(isWheel() && "motors drive wheel joints");
    if (!isWheel()) {
        return;
    }
    dJointSetHinge2Param(joint, axis == 0 ? dParamVel : dParamVel2, velocity);
    dJointSetHinge2Param(joint, axis == 0 ? dParamFMax : dParamFMax2, maxTorque);
}

double Joint::axisInertia(int axis) const
{
    const Vec3 v = getAxisDirection(axis);
    const dReal direction[3] = {v.x, v.y, v.z};
    double heaviest = 0.0;
    for (const Solid* solid : {data.solid0, data.solid1}) {
        if (solid == nullptr || solid->body == nullptr) {
            continue;
        }
        dMass mass;
        dBodyGetMass(solid->body, &mass);
        heaviest = std::max(heaviest, axisMoment(mass, dBodyGetRotation(solid->body), direction));
    }
    return heaviest;
}

void Joint::wakeSolids()
{
    for (Solid* solid : {data.solid0, data.solid1}) {
        if (solid != nullptr && solid->body != nullptr) {
            dBodyEnable(solid->body);
        }
    }
}

} // namespace physics
