/*
 * Implements a 4x4 matrix as sixteen doubles held row by row, so element (r, c) sits at 4 * r + c,
 * and (1, 3) is m_v[7]. Element access, the product and scaling work on that array directly.
 * Inversion, the identity test, translation and rotation go through the framework's matrix, with
 * conversions between the two layouts.
 */
#include "zekMat4d.h"

#include "zekInternal.h"
#include "zekVec3d.h"

#include "qdlAssert.h"

#include <algorithm>

namespace zek {

namespace {

inline bool inRange(int row, int col)
{
    return row >= 0 && row < 4 && col >= 0 && col < 4;
}

} // namespace

Mat4d::Mat4d() : m_v{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

Mat4d::Mat4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
             double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33)
    : m_v{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
{
}

Mat4d::Mat4d(const Mat4d& other)
{
    std::copy(other.m_v, other.m_v + 16, m_v);
}

Mat4d& Mat4d::operator=(const Mat4d& other)
{
    std::copy(other.m_v, other.m_v + 16, m_v);
    return *this;
}

Mat4d::~Mat4d() {}

double Mat4d::rowCol(int row, int col) const
{
    QDL_ASSERT(inRange(row, col));
    // Checked again because the assertion may let execution go on; row 0, column 4 would otherwise
    // read m_v[4], the start of row 1.
    return inRange(row, col) ? m_v[4 * row + col] : 0.0;
}

void Mat4d::setRowCol(int row, int col, double value)
{
    QDL_ASSERT(inRange(row, col));
    if (inRange(row, col)) m_v[4 * row + col] = value;
}

Mat4d Mat4d::operator*(const Mat4d& other) const
{
    // Collected apart from both factors, which stay intact even when they are the same matrix.
    Mat4d product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            // Row r of this times column c of the other: for translations by 2 and 5 along x,
            // element (0, 3) is 1*5 + 0*0 + 0*0 + 2*1 = 7.
            for (int k = 0; k < 4; ++k) sum += m_v[4 * r + k] * other.m_v[4 * k + c];
            product.m_v[4 * r + c] = sum;
        }
    }
    return product;
}

void Mat4d::setIdentity()
{
    *this = Mat4d();
}

void Mat4d::setZero()
{
    std::fill(m_v, m_v + 16, 0.0);
}

bool Mat4d::invert()
{
    qdl::Matrix4<double> m = internal::toQdl(*this);
    // The inversion runs on a converted copy, so returning here leaves this matrix as it was.
    if (!m.invert()) return false;
    *this = internal::fromQdl(m);
    return true;
}

bool Mat4d::isIdentity() const
{
    return internal::toQdl(*this).isIdentity();
}

bool Mat4d::isZero() const
{
    return std::all_of(m_v, m_v + 16, [](double v) { return v == 0.0; });
}

Mat4d Mat4d::fromTranslation(const Vec3d& translation)
{
    return internal::fromQdl(qdl::Matrix4<double>::fromTranslation(internal::toQdl(translation)));
}

Mat4d Mat4d::fromScaling(const Vec3d& factors)
{
    Mat4d m;
    // Indices 0, 5 and 10 are the diagonal; element 15 keeps the 1 of the identity.
    m.m_v[0] = factors.x();
    m.m_v[5] = factors.y();
    m.m_v[10] = factors.z();
    return m;
}

Mat4d Mat4d::fromRotation(const Vec3d& axis, double angle)
{
    return internal::fromQdl(qdl::Matrix4<double>::fromRotation(internal::toQdl(axis), angle));
}

} // namespace zek
