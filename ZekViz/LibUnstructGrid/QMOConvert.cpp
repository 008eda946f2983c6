/*
 * Carries plain numbers between the grid types and the framework's, one value or one array at a
 * time, and keeps no state between calls. A double that has to go into a float passes through
 * QMNarrowToFloat, so a value beyond the float range arrives as an infinity. Boxes, the byte
 * colour and the vector array are built on the single-value conversions, so a change to one of
 * those reaches them too.
 */
#include "QMOConvert.h"

#include "QMOArray.h"
#include "qdlAssert.h"

#include <climits>

std::wstring QMToStdWString(const std::string& s)
{
    std::wstring out;
    out.reserve(s.size());
    // The step through unsigned char matters where char is signed: byte 0xE9 would otherwise be
    // sign-extended to a negative value and miss U+00E9.
    for (char c : s) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

qdl::Vector3<double> QMToQdlVec3d(const QMVector& v)
{
    return qdl::Vector3<double>(v.x, v.y, v.z);
}

qdl::Vector3<double> QMToQdlVec3d(const QMVectorFloat& v)
{
    return qdl::Vector3<double>(v.x, v.y, v.z);
}

qdl::Vector3<float> QMToQdlVec3f(const QMVector& v)
{
    return qdl::Vector3<float>(QMNarrowToFloat(v.x), QMNarrowToFloat(v.y), QMNarrowToFloat(v.z));
}

qdl::Vector3<float> QMToQdlVec3f(const QMVectorFloat& v)
{
    return qdl::Vector3<float>(v.x, v.y, v.z);
}

QMVector QMFromQdlVec3d(const qdl::Vector3<double>& v)
{
    return QMVector(v.x(), v.y(), v.z());
}

QMVector QMFromQdlVec3f(const qdl::Vector3<float>& v)
{
    return QMVector(v.x(), v.y(), v.z());
}

qdl::Matrix4<double> QMToQdlMat4d(const QMMatrix4& m)
{
    qdl::Matrix4<double> out;
    // The grid matrix is indexed column first, while setRowCol takes the row first: m[3][0]
    // becomes row 0, column 3.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.setRowCol(r, c, m[c][r]);
    return out;
}

QMMatrix4 QMFromQdlMat4d(const qdl::Matrix4<double>& m)
{
    QMMatrix4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c][r] = static_cast<QMreal>(QMNarrowToFloat(m.rowCol(r, c)));
    return out;
}

qdl::BoundingBox QMToQdlBoundingBox(const QMBoundingBox& box)
{
    qdl::BoundingBox out;
    // Only a valid box has corners worth adding; otherwise out stays as constructed.
    if (box.IsValid()) {
        out.add(QMToQdlVec3d(box.GetMin()));
        out.add(QMToQdlVec3d(box.GetMax()));
    }
    return out;
}

QMBoundingBox QMFromQdlBoundingBox(const qdl::BoundingBox& box)
{
    QMBoundingBox out;
    // Reset comes before the test, so an invalid source leaves the reset box and a valid one spans
    // just its two corners.
    out.Reset();
    if (box.isValid()) {
        out.Add(QMFromQdlVec3d(box.min()));
        out.Add(QMFromQdlVec3d(box.max()));
    }
    return QMBoundingBox(out);
}

qdl::Plane QMToQdlPlane(const QMPlane& plane)
{
    return qdl::Plane(plane.a, plane.b, plane.c, plane.d);
}

QMPlane QMFromQdlPlane(const qdl::Plane& plane)
{
    return QMPlane(plane.A(), plane.B(), plane.C(), plane.D());
}

qdl::Color3f QMToQdlColor3f(const QMByteColor& color)
{
    return qdl::Color3f(QMToQdlColor3ub(color));
}

qdl::Color3f QMToQdlColor3f(const QMFloatColor& color)
{
    return qdl::Color3f(color.r, color.g, color.b);
}

qdl::Color3ub QMToQdlColor3ub(const QMByteColor& color)
{
    return qdl::Color3ub(color.r, color.g, color.b);
}

QMByteColor QMFromQdlColor3f(const qdl::Color3f& color)
{
    return QMByteColor(QMFloatColor(color.r(), color.g(), color.b()));
}

qdl::ref<qdl::Array<qdl::Vector3<float> > > QMToQdlVec3fArray(const QMVectorArray& vectors)
{
    qdl::ref<qdl::Array<qdl::Vector3<float> > > out = new qdl::Array<qdl::Vector3<float> >;
    const int n = vectors.GetNumItems();
    if (n > 0) {
        out->resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out->set(static_cast<size_t>(i), QMToQdlVec3f(vectors[i]));
    }
    return out;
}

qdl::ref<qdl::Array<float> > QMToQdlFloatArray(const QMRealArray& values)
{
    qdl::ref<qdl::Array<float> > out = new qdl::Array<float>;
    const int n = values.GetNumItems();
    if (n > 0) {
        out->resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out->set(static_cast<size_t>(i), QMNarrowToFloat(values[i]));
    }
    return out;
}

QMIntArray QMFromStdIntVector(const std::vector<int>& values)
{
    QMIntArray out;
    QDL_ASSERT(values.size() <= static_cast<size_t>(INT_MAX));
    // The size is tested again beside the assertion, so a count that does not fit an int never
    // reaches the cast below.
    if (!values.empty() && values.size() <= static_cast<size_t>(INT_MAX))
        out.SetData(values.data(), static_cast<int>(values.size()), 0);
    return out;
}
