#pragma once

namespace physics {

/// A rigid transform in the engine layout: 16 floats, element index =
/// 4 * column + row (column-major), translation in elements 12, 13, 14.
/// The same 16 numbers, in the same order, are a scene-graph matrix in the
/// row-vector convention, so copying one into the other needs no transpose.
struct Matrix44 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    /// Element at (row, column) of the column-vector form.
    float at(int row, int column) const { return m[4 * column + row]; }

    static Matrix44 identity() { return Matrix44(); }
    static Matrix44 translation(float x, float y, float z)
    {
        Matrix44 t;
        t.m[12] = x;
        t.m[13] = y;
        t.m[14] = z;
        return t;
    }
};

} // namespace physics
