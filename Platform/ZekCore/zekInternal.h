#pragma once
// Inside the core only: the units of a Str and the framework forms of core values.

#include "zekMat4d.h"
#include "zekStr.h"
#include "zekVec3d.h"

#include "qdlMatrix4.h"
#include "qdlString.h"
#include "qdlVector3.h"

#include <string>

namespace zek {
// Hidden: not part of what libZekCore exports.
namespace internal __attribute__((visibility("hidden"))) {

struct StrAccess {
    static const std::u16string& units(const Str& s) { return s.m_text; }
    static Str fromUnits(std::u16string units) { return Str(std::move(units)); }
};

inline Str fromQdlString(const qdl::String& s)
{
    return StrAccess::fromUnits(s.toStdU16String());
}

// The framework's vector and matrix (stored column by column; ours row by row).
inline qdl::Vector3<double> toQdl(const Vec3d& v)
{
    return qdl::Vector3<double>(v.x(), v.y(), v.z());
}

inline Vec3d fromQdl(const qdl::Vector3<double>& v)
{
    return Vec3d(v.x(), v.y(), v.z());
}

struct Mat4dAccess {
    static const double* rows(const Mat4d& m) { return m.m_v; }
    static double* rows(Mat4d& m) { return m.m_v; }
};

inline qdl::Matrix4<double> toQdl(const Mat4d& m)
{
    const double* v = Mat4dAccess::rows(m);
    return qdl::Matrix4<double>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                v[13], v[14], v[15]);
}

inline Mat4d fromQdl(const qdl::Matrix4<double>& m)
{
    Mat4d out;
    double* v = Mat4dAccess::rows(out);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v[4 * r + c] = m.data()[4 * c + r];
    return out;
}

// "major.minor.patch" of a version whose three low bytes hold them.
inline Str versionText(unsigned int version)
{
    const std::string text = std::to_string((version >> 16) & 0xFF) + "." + std::to_string((version >> 8) & 0xFF) +
                             "." + std::to_string(version & 0xFF);
    return Str(text.c_str());
}

} // namespace internal
} // namespace zek
