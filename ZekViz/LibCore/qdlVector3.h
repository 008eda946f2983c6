#pragma once
// Three-component vector value: x, y, z packed as three T, with the constants
// ZERO, Z_AXIS and UNDEFINED (constant-initialised: usable from any static initialiser).

#include "qdlAssert.h"
#include "qdlMath.h"

#include <limits>

namespace qdl {

template <typename T>
class Matrix4;

template <typename T>
class Vector3 {
public:
    // Components are left uninitialised (value-initialisation, as in new T[n](), zeroes them).
    Vector3() = default;
    constexpr Vector3(T x, T y, T z) : m_v{x, y, z} {}
    // Element copies; the type stays trivially copyable, so arrays of it move as bytes.
    Vector3(const Vector3& other) = default;
    Vector3& operator=(const Vector3& other) = default;

    static const Vector3 ZERO;
    static const Vector3 Z_AXIS;
    // Every component the largest value of T.
    static const Vector3 UNDEFINED;

    void set(T x, T y, T z)
    {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
    }

    T& x() { return m_v[0]; }
    T& y() { return m_v[1]; }
    T& z() { return m_v[2]; }
    constexpr const T& x() const { return m_v[0]; }
    constexpr const T& y() const { return m_v[1]; }
    constexpr const T& z() const { return m_v[2]; }

    T* data() { return m_v; }
    constexpr const T* data() const { return m_v; }

    // An index outside 0..2 is reported and then clamped into range.
    T& operator[](int index) { return m_v[checkedIndex(index)]; }
    const T& operator[](int index) const { return m_v[checkedIndex(index)]; }

    Vector3 operator+(const Vector3& v) const { return Vector3(m_v[0] + v.m_v[0], m_v[1] + v.m_v[1], m_v[2] + v.m_v[2]); }
    Vector3 operator-(const Vector3& v) const { return Vector3(m_v[0] - v.m_v[0], m_v[1] - v.m_v[1], m_v[2] - v.m_v[2]); }
    Vector3 operator-() const { return Vector3(-m_v[0], -m_v[1], -m_v[2]); }
    Vector3 operator*(T s) const { return Vector3(m_v[0] * s, m_v[1] * s, m_v[2] * s); }
    Vector3 operator/(T s) const { return Vector3(m_v[0] / s, m_v[1] / s, m_v[2] / s); }
    Vector3& operator+=(const Vector3& v)
    {
        m_v[0] += v.m_v[0];
        m_v[1] += v.m_v[1];
        m_v[2] += v.m_v[2];
        return *this;
    }
    Vector3& operator*=(T s)
    {
        m_v[0] *= s;
        m_v[1] *= s;
        m_v[2] *= s;
        return *this;
    }
    void scale(T s) { *this *= s; }

    T dot(const Vector3& v) const { return m_v[0] * v.m_v[0] + m_v[1] * v.m_v[1] + m_v[2] * v.m_v[2]; }
    Vector3 cross(const Vector3& v) const
    {
        return Vector3(m_v[1] * v.m_v[2] - m_v[2] * v.m_v[1], m_v[2] * v.m_v[0] - m_v[0] * v.m_v[2],
                       m_v[0] * v.m_v[1] - m_v[1] * v.m_v[0]);
    }
    T lengthSquared() const { return m_v[0] * m_v[0] + m_v[1] * m_v[1] + m_v[2] * m_v[2]; }
    T length() const { return Math::sqrt(lengthSquared()); }
    T pointDistanceSquared(const Vector3& p) const
    {
        const T dx = p.m_v[0] - m_v[0];
        const T dy = p.m_v[1] - m_v[1];
        const T dz = p.m_v[2] - m_v[2];
        return dx * dx + dy * dy + dz * dz;
    }
    T pointDistance(const Vector3& p) const { return Math::sqrt(pointDistanceSquared(p)); }
    bool isZero() const { return m_v[0] == 0 && m_v[1] == 0 && m_v[2] == 0; }

    // Scales to unit length; a zero, too short or NaN vector becomes (0, 0, 0) and gives false.
    bool normalize()
    {
        const T len = length();
        if (static_cast<double>(len) > 0.0) {
            const T r = T(1) / len;
            m_v[0] *= r;
            m_v[1] *= r;
            m_v[2] *= r;
            return true;
        }
        m_v[0] = m_v[1] = m_v[2] = T(0);
        return false;
    }

    // A unit-length copy, or ZERO when the vector cannot be normalised.
    Vector3 getNormalized(bool* normalizationOK = nullptr) const
    {
        const T len = length();
        if (static_cast<double>(len) > 0.0) {
            if (normalizationOK) *normalizationOK = true;
            const T r = T(1) / len;
            return Vector3(m_v[0] * r, m_v[1] * r, m_v[2] * r);
        }
        if (normalizationOK) *normalizationOK = false;
        return ZERO;
    }

    // The vector as a column point: rows 0 to 2 of m, the fourth row is not used.
    void transformPoint(const Matrix4<T>& m)
    {
        const T* e = m.data();
        const T x = m_v[0], y = m_v[1], z = m_v[2];
        m_v[0] = e[0] * x + e[4] * y + e[8] * z + e[12];
        m_v[1] = e[1] * x + e[5] * y + e[9] * z + e[13];
        m_v[2] = e[2] * x + e[6] * y + e[10] * z + e[14];
    }
    // The same without the translation column.
    void transformVector(const Matrix4<T>& m)
    {
        const T* e = m.data();
        const T x = m_v[0], y = m_v[1], z = m_v[2];
        m_v[0] = e[0] * x + e[4] * y + e[8] * z;
        m_v[1] = e[1] * x + e[5] * y + e[9] * z;
        m_v[2] = e[2] * x + e[6] * y + e[10] * z;
    }
    Vector3 getTransformedPoint(const Matrix4<T>& m) const
    {
        Vector3 v(*this);
        v.transformPoint(m);
        return v;
    }

private:
    static int checkedIndex(int index)
    {
        QDL_ASSERT(index >= 0);
        QDL_ASSERT(index < 3);
        return index < 0 ? 0 : (index > 2 ? 2 : index);
    }

    T m_v[3];
};

template <typename T>
constexpr Vector3<T> Vector3<T>::ZERO(T(0), T(0), T(0));
template <typename T>
constexpr Vector3<T> Vector3<T>::Z_AXIS(T(0), T(0), T(1));
template <typename T>
constexpr Vector3<T> Vector3<T>::UNDEFINED(std::numeric_limits<T>::max(), std::numeric_limits<T>::max(),
                                           std::numeric_limits<T>::max());

template <typename T>
inline Vector3<T> operator*(T s, const Vector3<T>& v)
{
    return v * s;
}

typedef Vector3<float> Vec3f;
typedef Vector3<double> Vec3d;
typedef Vector3<int> Vec3i;

} // namespace qdl

// Matrix4 completes the transform members above.
#include "qdlMatrix4.h"
