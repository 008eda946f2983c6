// Vec3f and Vec3d share one implementation over their component type.
#include "zekMat4d.h"
#include "zekVec3d.h"
#include "zekVec3f.h"

#include <algorithm>
#include <cmath>

namespace zek {

namespace {

// The products and their sum are formed in double for both vector types; callers narrow the result
// if they need to.
template <typename V>
double dotOf(const V& a, const V& b)
{
    return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
}

// Unlike dotOf, this works in the component type, without widening floats. Swapping a and b flips
// the sign: x cross y gives (0, 0, 1), y cross x gives (0, 0, -1).
template <typename V>
V crossOf(const V& a, const V& b)
{
    return V(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

// w multiplies the matrix's fourth column: 1 adds the translation, 0 leaves it out. The fourth row
// is not read, so there is no perspective divide.
template <typename V, typename T>
void transformOf(V& v, const Mat4d& m, double w)
{
    // All inputs are taken before v is written, since every output row needs the three old values.
    const double in[3] = {double(v.x()), double(v.y()), double(v.z())};
    double out[3];
    for (int r = 0; r < 3; ++r) out[r] = m.rowCol(r, 0) * in[0] + m.rowCol(r, 1) * in[1] + m.rowCol(r, 2) * in[2] + m.rowCol(r, 3) * w;
    v.set(T(out[0]), T(out[1]), T(out[2]));
}

template <typename V, typename T>
bool normalizeOf(V& v)
{
    const double length = std::sqrt(dotOf(v, v));
    // The negated test also refuses a NaN length, leaving v unchanged.
    if (!(length > 0.0)) return false;
    v.set(T(v.x() / length), T(v.y() / length), T(v.z() / length));
    return true;
}

template <typename V>
double angleOf(const V& a, const V& b)
{
    const double lengths = std::sqrt(dotOf(a, a)) * std::sqrt(dotOf(b, b));
    if (!(lengths > 0.0)) return 0.0;
    // Rounding can push the quotient of parallel vectors slightly past 1, where acos gives NaN;
    // the clamp prevents that. For (1, 0, 0) and (1, 1, 0) the quotient is about 0.7071 and the
    // angle about 0.7854.
    return std::acos(std::clamp(dotOf(a, b) / lengths, -1.0, 1.0));
}

} // namespace

void Vec3d::set(double x, double y, double z)
{
    m_v[0] = x;
    m_v[1] = y;
    m_v[2] = z;
}

double Vec3d::dot(const Vec3d& a, const Vec3d& b) { return dotOf(a, b); }
Vec3d Vec3d::cross(const Vec3d& a, const Vec3d& b) { return crossOf(a, b); }
void Vec3d::transformPoint(const Mat4d& m) { transformOf<Vec3d, double>(*this, m, 1.0); }
// A direction's length still changes if the matrix scales; nothing is normalized here.
void Vec3d::transformVector(const Mat4d& m) { transformOf<Vec3d, double>(*this, m, 0.0); }
bool Vec3d::normalize() { return normalizeOf<Vec3d, double>(*this); }
double Vec3d::length() const { return std::sqrt(lengthSquared()); }
double Vec3d::lengthSquared() const { return dotOf(*this, *this); }
double Vec3d::angle(const Vec3d& other) const { return angleOf(*this, other); }

void Vec3f::set(float x, float y, float z)
{
    m_v[0] = x;
    m_v[1] = y;
    m_v[2] = z;
}

float Vec3f::dot(const Vec3f& a, const Vec3f& b) { return float(dotOf(a, b)); }
Vec3f Vec3f::cross(const Vec3f& a, const Vec3f& b) { return crossOf(a, b); }
void Vec3f::transformPoint(const Mat4d& m) { transformOf<Vec3f, float>(*this, m, 1.0); }
void Vec3f::transformVector(const Mat4d& m) { transformOf<Vec3f, float>(*this, m, 0.0); }
bool Vec3f::normalize() { return normalizeOf<Vec3f, float>(*this); }
float Vec3f::length() const { return float(std::sqrt(dotOf(*this, *this))); }
float Vec3f::angle(const Vec3f& other) const { return float(angleOf(*this, other)); }

} // namespace zek
