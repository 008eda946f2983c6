// Vec2f and Vec2d share one implementation over their component type.
#include "zekVec2d.h"
#include "zekVec2f.h"

#include <cmath>

namespace zek {

namespace {

// Widening before multiplying keeps float products from overflowing: 3e20 squared is 9e40, beyond
// float but well within double.
template <typename V>
double vec2Dot(const V& a, const V& b)
{
    return double(a.x()) * b.x() + double(a.y()) * b.y();
}

template <typename V, typename T>
bool vec2Normalize(V& v)
{
    const double length = std::sqrt(vec2Dot(v, v));
    // Written as a negation so that a NaN length is refused too. For (3, 4) the length is 5 and
    // the result (0.6, 0.8).
    if (!(length > 0.0)) return false;
    v.set(T(v.x() / length), T(v.y() / length));
    return true;
}

} // namespace

void Vec2d::set(double x, double y)
{
    m_v[0] = x;
    m_v[1] = y;
}

double Vec2d::dot(const Vec2d& a, const Vec2d& b) { return vec2Dot(a, b); }
bool Vec2d::normalize() { return vec2Normalize<Vec2d, double>(*this); }
double Vec2d::length() const { return std::sqrt(vec2Dot(*this, *this)); }

void Vec2f::set(float x, float y)
{
    m_v[0] = x;
    m_v[1] = y;
}

float Vec2f::dot(const Vec2f& a, const Vec2f& b) { return float(vec2Dot(a, b)); }
bool Vec2f::normalize() { return vec2Normalize<Vec2f, float>(*this); }
// Narrowed only after the root, so large squares do no harm when the length itself fits a float.
float Vec2f::length() const { return float(std::sqrt(vec2Dot(*this, *this))); }

} // namespace zek
