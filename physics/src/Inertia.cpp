#include "physics/src/Inertia.h"

namespace physics {

void cross(const dReal a[3], const dReal b[3], dReal result[3])
{
    result[0] = a[1] * b[2] - a[2] * b[1];
    result[1] = a[2] * b[0] - a[0] * b[2];
    result[2] = a[0] * b[1] - a[1] * b[0];
}

void worldInertia(dBodyID body, double result[9])
{
    dMass mass;
    dBodyGetMass(body, &mass);
    const dReal* r = dBodyGetRotation(body);
    double ri[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            ri[3 * row + column] = r[4 * row] * mass.I[column] +
                                   r[4 * row + 1] * mass.I[4 + column] +
                                   r[4 * row + 2] * mass.I[8 + column];
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            result[3 * row + column] = ri[3 * row] * r[4 * column] +
                                       ri[3 * row + 1] * r[4 * column + 1] +
                                       ri[3 * row + 2] * r[4 * column + 2];
        }
    }
}

bool solve3(const double m[9], const double b[3], double x[3])
{
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (!(det > 0.0)) {
        return false;
    }
    const double inverse[9] = {c00, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                               c01, m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                               c02, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    for (int row = 0; row < 3; ++row) {
        x[row] =
            (inverse[3 * row] * b[0] + inverse[3 * row + 1] * b[1] + inverse[3 * row + 2] * b[2]) /
            det;
    }
    return true;
}

} // namespace physics
