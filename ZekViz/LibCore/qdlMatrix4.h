#pragma once
// 4x4 matrix value, stored column by column: element (r, c) at index 4*c + r, so the
// translation of an affine matrix sits at indices 12, 13, 14. The constants IDENTITY and
// ZERO are constant-initialised.

#include "qdlAssert.h"
#include "qdlMath.h"
#include "qdlMatrix3.h"
#include "qdlVector3.h"
#include "qdlVector4.h"

namespace qdl {

template <typename T>
class Matrix4 {
public:
    // The identity.
    constexpr Matrix4() : m_v{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // The arguments row by row; stored column by column.
    constexpr Matrix4(T m00, T m01, T m02, T m03, T m10, T m11, T m12, T m13, T m20, T m21, T m22, T m23, T m30,
                      T m31, T m32, T m33)
        : m_v{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other) = default;
    // From the other element type: element (r, c) converted to T (doubles beyond the float range
    // become infinities).
    template <typename U>
    explicit Matrix4(const Matrix4<U>& other)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m_v[4 * c + r] = internal::convertValue<T>(other.data()[4 * c + r]);
    }

    static const Matrix4 IDENTITY;
    static const Matrix4 ZERO;

    // The 16 source values converted to T in storage order.
    template <typename U>
    void set(const Matrix4<U>& other)
    {
        const U* src = other.data();
        for (int i = 0; i < 16; ++i) m_v[i] = internal::convertValue<T>(src[i]);
    }
    // The same from a double matrix (each element converted to T).
    void setFromMatrix4d(const Matrix4<double>& other) { set(other); }

    // Indices outside 0..3 are reported and then clamped into range.
    T rowCol(int row, int col) const { return m_v[checkedIndex(row, col)]; }
    void setRowCol(int row, int col, T value) { m_v[checkedIndex(row, col)] = value; }

    constexpr const T* data() const { return m_v; }
    T* data() { return m_v; }

    void setZero()
    {
        for (int i = 0; i < 16; ++i) m_v[i] = T(0);
    }

    // Exact comparison with the identity (-0 counts as 0, NaN fails).
    bool isIdentity() const
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!(m_v[4 * c + r] == (r == c ? T(1) : T(0)))) return false;
        return true;
    }

    // this * other; the product is accumulated apart, so the result may replace an operand.
    Matrix4 operator*(const Matrix4& other) const
    {
        Matrix4 product;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                T sum = T(0);
                for (int k = 0; k < 4; ++k) sum += m_v[4 * k + r] * other.m_v[4 * c + k];
                product.m_v[4 * c + r] = sum;
            }
        }
        return product;
    }

    Vector4<T> operator*(const Vector4<T>& v) const
    {
        const T* p = v.data();
        T out[4];
        for (int r = 0; r < 4; ++r) {
            T sum = T(0);
            for (int k = 0; k < 4; ++k) sum += m_v[4 * k + r] * p[k];
            out[r] = sum;
        }
        return Vector4<T>(out[0], out[1], out[2], out[3]);
    }

    // Replaces the matrix by its inverse (computed in double); false and unchanged when the
    // determinant is exactly zero or not a number.
    bool invert()
    {
        double a[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) a[r][c] = static_cast<double>(m_v[4 * c + r]);

        // Minors of rows 0, 1 (s) and of rows 2, 3 (n) for the column pairs.
        const double s01 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        const double s02 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        const double s03 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        const double s12 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        const double s13 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        const double s23 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        const double n23 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        const double n13 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        const double n12 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        const double n03 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        const double n02 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        const double n01 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

        const double det = s01 * n23 - s02 * n13 + s03 * n12 + s12 * n03 - s13 * n02 + s23 * n01;
        if (!(qdl::abs(det) > 0.0)) return false;
        const double d = 1.0 / det;

        double b[4][4];
        b[0][0] = (a[1][1] * n23 - a[1][2] * n13 + a[1][3] * n12) * d;
        b[0][1] = (-a[0][1] * n23 + a[0][2] * n13 - a[0][3] * n12) * d;
        b[0][2] = (a[3][1] * s23 - a[3][2] * s13 + a[3][3] * s12) * d;
        b[0][3] = (-a[2][1] * s23 + a[2][2] * s13 - a[2][3] * s12) * d;
        b[1][0] = (-a[1][0] * n23 + a[1][2] * n03 - a[1][3] * n02) * d;
        b[1][1] = (a[0][0] * n23 - a[0][2] * n03 + a[0][3] * n02) * d;
        b[1][2] = (-a[3][0] * s23 + a[3][2] * s03 - a[3][3] * s02) * d;
        b[1][3] = (a[2][0] * s23 - a[2][2] * s03 + a[2][3] * s02) * d;
        b[2][0] = (a[1][0] * n13 - a[1][1] * n03 + a[1][3] * n01) * d;
        b[2][1] = (-a[0][0] * n13 + a[0][1] * n03 - a[0][3] * n01) * d;
        b[2][2] = (a[3][0] * s13 - a[3][1] * s03 + a[3][3] * s01) * d;
        b[2][3] = (-a[2][0] * s13 + a[2][1] * s03 - a[2][3] * s01) * d;
        b[3][0] = (-a[1][0] * n12 + a[1][1] * n02 - a[1][2] * n01) * d;
        b[3][1] = (a[0][0] * n12 - a[0][1] * n02 + a[0][2] * n01) * d;
        b[3][2] = (-a[3][0] * s12 + a[3][1] * s02 - a[3][2] * s01) * d;
        b[3][3] = (a[2][0] * s12 - a[2][1] * s02 + a[2][2] * s01) * d;

        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m_v[4 * c + r] = internal::convertValue<T>(b[r][c]);
        return true;
    }

    // The inverse of a copy; the zero matrix when it has none.
    Matrix4 getInverted(bool* isInvertible = nullptr) const
    {
        Matrix4 m(*this);
        const bool ok = m.invert();
        if (!ok) m.setZero();
        if (isInvertible) *isInvertible = ok;
        return m;
    }

    void transpose() { internal::transposeSquare<4>(m_v); }
    Matrix4 getTransposed() const
    {
        Matrix4 m(*this);
        m.transpose();
        return m;
    }

    // The upper-left 3x3 block.
    Matrix3<T> toMatrix3() const
    {
        return Matrix3<T>(m_v[0], m_v[4], m_v[8], m_v[1], m_v[5], m_v[9], m_v[2], m_v[6], m_v[10]);
    }

    // Rotation by angle (radians) about the axis; a zero axis gives cos(angle) on the 3x3 diagonal.
    static Matrix4 fromRotation(Vector3<T> axis, T angle)
    {
        axis.normalize();
        const T c = Math::cos(angle);
        const T s = Math::sin(angle);
        const T t = T(1) - c;
        const T x = axis.x(), y = axis.y(), z = axis.z();
        Matrix4 m;
        m.m_v[0] = c + t * x * x;
        m.m_v[4] = t * x * y - s * z;
        m.m_v[8] = t * x * z + s * y;
        m.m_v[1] = t * x * y + s * z;
        m.m_v[5] = c + t * y * y;
        m.m_v[9] = t * y * z - s * x;
        m.m_v[2] = t * x * z - s * y;
        m.m_v[6] = t * y * z + s * x;
        m.m_v[10] = c + t * z * z;
        return m;
    }

    static Matrix4 fromTranslation(const Vector3<T>& t)
    {
        Matrix4 m;
        m.setTranslation(t);
        return m;
    }

    void setTranslation(const Vector3<T>& t)
    {
        m_v[12] = t.x();
        m_v[13] = t.y();
        m_v[14] = t.z();
    }

    // this = T(t) * this.
    void translatePreMultiply(const Vector3<T>& t)
    {
        for (int c = 0; c < 4; ++c) {
            const T w = m_v[4 * c + 3];
            m_v[4 * c + 0] += t.x() * w;
            m_v[4 * c + 1] += t.y() * w;
            m_v[4 * c + 2] += t.z() * w;
        }
    }

private:
    static int checkedIndex(int row, int col)
    {
        QDL_ASSERT(row >= 0 && row < 4);
        QDL_ASSERT(col >= 0 && col < 4);
        const int r = row < 0 ? 0 : (row > 3 ? 3 : row);
        const int c = col < 0 ? 0 : (col > 3 ? 3 : col);
        return 4 * c + r;
    }

    T m_v[16];
};

template <typename T>
constexpr Matrix4<T> Matrix4<T>::IDENTITY{};
template <typename T>
constexpr Matrix4<T> Matrix4<T>::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

typedef Matrix4<float> Mat4f;
typedef Matrix4<double> Mat4d;

} // namespace qdl
