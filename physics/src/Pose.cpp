#include "physics/src/Pose.h"

#include "physics/src/OdeConversions.h"

namespace physics {

Pose Pose::of(const Matrix44& m)
{
    Pose pose;
    toOdeRotation(m, pose.rotation);
    for (int row = 0; row < 3; ++row) {
        pose.position[row] = m[12 + row];
    }
    return pose;
}

Pose Pose::ofBody(dBodyID body)
{
    Pose pose;
    const dReal* r = dBodyGetRotation(body);
    const dReal* p = dBodyGetPosition(body);
    for (int i = 0; i < 12; ++i) {
        pose.rotation[i] = r[i];
    }
    for (int i = 0; i < 3; ++i) {
        pose.position[i] = p[i];
    }
    return pose;
}

Matrix44 Pose::toMatrix44() const
{
    return fromOdePose(position, rotation);
}

bool Pose::isUnturned() const
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (rotation[4 * row + column] != (row == column ? 1.0 : 0.0)) {
                return false;
            }
        }
    }
    return true;
}

bool Pose::operator==(const Pose& other) const
{
    for (int row = 0; row < 3; ++row) {
        if (position[row] != other.position[row]) {
            return false;
        }
        for (int column = 0; column < 3; ++column) {
            if (rotation[4 * row + column] != other.rotation[4 * row + column]) {
                return false;
            }
        }
    }
    return true;
}

void Pose::apply(const dReal p[3], dReal result[3]) const
{
    dReal turned[3];
    turn(p, turned);
    for (int row = 0; row < 3; ++row) {
        result[row] = position[row] + turned[row];
    }
}

void Pose::turn(const dReal d[3], dReal result[3]) const
{
    for (int row = 0; row < 3; ++row) {
        result[row] =
            rotation[4 * row] * d[0] + rotation[4 * row + 1] * d[1] + rotation[4 * row + 2] * d[2];
    }
}

Pose operator*(const Pose& a, const Pose& b)
{
    Pose m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m.rotation[4 * row + column] = a.rotation[4 * row] * b.rotation[column] +
                                           a.rotation[4 * row + 1] * b.rotation[4 + column] +
                                           a.rotation[4 * row + 2] * b.rotation[8 + column];
        }
    }
    a.apply(b.position, m.position);
    return m;
}

Pose inverse(const Pose& pose)
{
    Pose m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m.rotation[4 * row + column] = pose.rotation[4 * column + row];
        }
    }
    dReal back[3];
    m.turn(pose.position, back);
    for (int row = 0; row < 3; ++row) {
        m.position[row] = -back[row];
    }
    return m;
}

} // namespace physics
