#pragma once
// 3x3 matrix value, stored column by column: element (r, c) at index 3*c + r.

#include "qdlMath.h"

namespace qdl {

namespace internal {
// Swaps element (r, c) with (c, r) of an N x N matrix stored column by column.
template <int N, typename T>
inline void transposeSquare(T* m)
{
    for (int r = 0; r < N; ++r) {
        for (int c = r + 1; c < N; ++c) {
            const T t = m[N * c + r];
            m[N * c + r] = m[N * r + c];
            m[N * r + c] = t;
        }
    }
}
} // namespace internal

template <typename T>
class Matrix3 {
public:
    // The identity.
    constexpr Matrix3() : m_v{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    // The arguments row by row; stored column by column.
    constexpr Matrix3(T m00, T m01, T m02, T m10, T m11, T m12, T m20, T m21, T m22)
        : m_v{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    Matrix3(const Matrix3& other) = default;
    Matrix3& operator=(const Matrix3& other) = default;

    constexpr const T* data() const { return m_v; }
    T* data() { return m_v; }

    // Replaces the matrix by its inverse (determinant in double); false and unchanged when the
    // determinant is exactly zero or not a number.
    bool invert()
    {
        const double a00 = m_v[0], a10 = m_v[1], a20 = m_v[2];
        const double a01 = m_v[3], a11 = m_v[4], a21 = m_v[5];
        const double a02 = m_v[6], a12 = m_v[7], a22 = m_v[8];
        const double det = a00 * a11 * a22 + a01 * a12 * a20 + a02 * a10 * a21 - a00 * a12 * a21 -
                           a01 * a10 * a22 - a02 * a11 * a20;
        if (!(qdl::abs(det) > 0.0)) return false;
        const double d = 1.0 / det;
        const double b[9] = {
            (a11 * a22 - a12 * a21) * d,  // (0,0)
            (a12 * a20 - a10 * a22) * d,  // (1,0)
            (a10 * a21 - a11 * a20) * d,  // (2,0)
            (a02 * a21 - a01 * a22) * d,  // (0,1)
            (a00 * a22 - a02 * a20) * d,  // (1,1)
            (a01 * a20 - a00 * a21) * d,  // (2,1)
            (a01 * a12 - a02 * a11) * d,  // (0,2)
            (a02 * a10 - a00 * a12) * d,  // (1,2)
            (a00 * a11 - a01 * a10) * d,  // (2,2)
        };
        for (int i = 0; i < 9; ++i) m_v[i] = internal::convertValue<T>(b[i]);
        return true;
    }

    void transpose() { internal::transposeSquare<3>(m_v); }

private:
    T m_v[9];
};

typedef Matrix3<float> Mat3f;

} // namespace qdl
