#pragma once
// Two-component vector value: x, y packed as two T.

namespace qdl {

template <typename T>
class Vector2 {
public:
    // Components are left uninitialised (value-initialisation, as in new T[n](), zeroes them).
    Vector2() = default;
    constexpr Vector2(T x, T y) : m_v{x, y} {}
    // Element copies; the type stays trivially copyable, so arrays of it move as bytes.
    Vector2(const Vector2& other) = default;
    Vector2& operator=(const Vector2& other) = default;

    T& x() { return m_v[0]; }
    T& y() { return m_v[1]; }
    const T& x() const { return m_v[0]; }
    const T& y() const { return m_v[1]; }

    T* data() { return m_v; }
    constexpr const T* data() const { return m_v; }

private:
    T m_v[2];
};

typedef Vector2<float> Vec2f;
typedef Vector2<double> Vec2d;
typedef Vector2<int> Vec2i;
typedef Vector2<unsigned int> Vec2ui;

} // namespace qdl
