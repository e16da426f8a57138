#include "physics/src/OdeConversions.h"

namespace physics {

void toOdeRotation(const Matrix44& m, dMatrix3 rotation)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            rotation[4 * row + column] = m.at(row, column);
        }
        rotation[4 * row + 3] = 0.0;
    }
}

Matrix44 fromOdePose(const dReal* position, const dReal* rotation)
{
    Matrix44 m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m[4 * column + row] = static_cast<float>(rotation[4 * row + column]);
        }
        m[12 + row] = static_cast<float>(position[row]);
    }
    return m;
}

Matrix44 multiply(const Matrix44& a, const Matrix44& b)
{
    Matrix44 m;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(a.at(row, k)) * b.at(k, column);
            }
            m[4 * column + row] = static_cast<float>(sum);
        }
    }
    return m;
}

void transformPoint(const Matrix44& m, const double p[3], double result[3])
{
    for (int row = 0; row < 3; ++row) {
        result[row] =
            m.at(row, 0) * p[0] + m.at(row, 1) * p[1] + m.at(row, 2) * p[2] + m.at(row, 3);
    }
}

} // namespace physics
