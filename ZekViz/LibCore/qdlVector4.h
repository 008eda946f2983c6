#pragma once
// Four-component vector value: x, y, z, w packed as four T.

namespace qdl {

template <typename T>
class Vector3;

template <typename T>
class Vector4 {
public:
    // Components are left uninitialised (value-initialisation zeroes them).
    Vector4() = default;
    constexpr Vector4(T x, T y, T z, T w) : m_v{x, y, z, w} {}
    constexpr Vector4(const Vector3<T>& v, T w) : m_v{v.x(), v.y(), v.z(), w} {}
    // Element copies; the type stays trivially copyable, so arrays of it move as bytes.
    Vector4(const Vector4& other) = default;
    Vector4& operator=(const Vector4& other) = default;

    T& x() { return m_v[0]; }
    T& y() { return m_v[1]; }
    T& z() { return m_v[2]; }
    T& w() { return m_v[3]; }
    const T& x() const { return m_v[0]; }
    const T& y() const { return m_v[1]; }
    const T& z() const { return m_v[2]; }
    const T& w() const { return m_v[3]; }

    T* data() { return m_v; }
    constexpr const T* data() const { return m_v; }

    Vector4& operator/=(T s)
    {
        for (int i = 0; i < 4; ++i) m_v[i] /= s;
        return *this;
    }

private:
    T m_v[4];
};

typedef Vector4<float> Vec4f;
typedef Vector4<double> Vec4d;

} // namespace qdl

// Completes Vector3 (and Matrix4) for users of the constructor from a Vector3.
#include "qdlVector3.h"
