#pragma once
// Rotation quaternion value: vector part x, y, z and scalar part w.

namespace qdl {

template <typename T>
class Quaternion {
public:
    constexpr Quaternion() : x(0), y(0), z(0), w(0) {}
    constexpr Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(T x_, T y_, T z_, T w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    T x;
    T y;
    T z;
    T w;
};

typedef Quaternion<float> Quatf;

} // namespace qdl
