/*
 * Keeps an axis-aligned box as two corners and grows it point by point. The empty state is an
 * inverted box, so the first point needs no special case, and every form of add() ends in the one
 * taking a double point. Queries only assert validity and then go on with the stored corners, so
 * callers should test isValid() when a box may be empty.
 */
#include "qdlBoundingBox.h"

#include <cfloat>

namespace qdl {

BoundingBox::BoundingBox()
{
    reset();
}

BoundingBox::BoundingBox(const Vector3<float>& min, const Vector3<float>& max)
    : m_min(min.x(), min.y(), min.z()), m_max(max.x(), max.y(), max.z())
{
}

BoundingBox::BoundingBox(const Vector3<double>& min, const Vector3<double>& max) : m_min(min), m_max(max) {}

void BoundingBox::reset()
{
    m_min.set(DBL_MAX, DBL_MAX, DBL_MAX);
    m_max.set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
}

bool BoundingBox::isValid() const
{
    // A NaN in either corner makes its comparison false, so such a box counts as invalid.
    return m_max.x() >= m_min.x() && m_max.y() >= m_min.y() && m_max.z() >= m_min.z();
}

void BoundingBox::add(const Vector3<float>& point)
{
    add(Vector3<double>(point.x(), point.y(), point.z()));
}

void BoundingBox::add(const Vector3<double>& point)
{
    // Both tests are needed, not an else: after reset() a first x of 3 is below the minimum and
    // above the maximum and must set both. A NaN coordinate fails both tests and changes nothing.
    for (int i = 0; i < 3; ++i) {
        const double c = point.data()[i];
        if (m_min.data()[i] > c) m_min.data()[i] = c;
        if (c > m_max.data()[i]) m_max.data()[i] = c;
    }
}

void BoundingBox::add(const Array<Vector3<float> >& points)
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) add(points.get(i));
}

void BoundingBox::add(const Array<Vector3<double> >& points)
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) add(points.get(i));
}

void BoundingBox::add(const BoundingBox& box)
{
    // The corners of a reset box are the largest doubles of either sign; adding them would stretch
    // this box over the whole range.
    if (!box.isValid()) return;
    add(box.m_min);
    add(box.m_max);
}

const Vector3<double>& BoundingBox::min() const
{
    QDL_ASSERT(isValid());
    return m_min;
}

const Vector3<double>& BoundingBox::max() const
{
    QDL_ASSERT(isValid());
    return m_max;
}

Vector3<double> BoundingBox::center() const
{
    QDL_ASSERT(isValid());
    return (m_min + m_max) / 2.0;
}

Vector3<double> BoundingBox::extent() const
{
    QDL_ASSERT(isValid());
    return m_max - m_min;
}

double BoundingBox::radius() const
{
    // Half the diagonal: an extent of (2, 3, 6) has length 7 and gives 3.5. The validity assertion
    // is the one in extent().
    return extent().length() / 2.0;
}

bool BoundingBox::contains(const Vector3<double>& point) const
{
    QDL_ASSERT(isValid());
    for (int i = 0; i < 3; ++i) {
        const double c = point.data()[i];
        // Written as a negated "inside" test so that a NaN coordinate is rejected.
        if (!(m_min.data()[i] <= c && c <= m_max.data()[i])) return false;
    }
    return true;
}

bool BoundingBox::intersects(const BoundingBox& box) const
{
    QDL_ASSERT(isValid());
    QDL_ASSERT(box.isValid());
    for (int i = 0; i < 3; ++i) {
        // A gap on one axis is enough to separate the boxes. For x ranges 0..2 and 2..5 neither
        // strict test holds, so they touch and count as intersecting.
        if (box.m_min.data()[i] > m_max.data()[i] || m_min.data()[i] > box.m_max.data()[i]) return false;
    }
    return true;
}

void BoundingBox::cornerVertices(Vector3<double> corners[8]) const
{
    const double x0 = m_min.x(), y0 = m_min.y(), z0 = m_min.z();
    const double x1 = m_max.x(), y1 = m_max.y(), z1 = m_max.z();
    corners[0].set(x0, y0, z0);
    corners[1].set(x1, y0, z0);
    corners[2].set(x1, y1, z0);
    corners[3].set(x0, y1, z0);
    corners[4].set(x0, y0, z1);
    corners[5].set(x1, y0, z1);
    corners[6].set(x1, y1, z1);
    corners[7].set(x0, y1, z1);
}

void BoundingBox::expand(double amount)
{
    // An amount of 2 turns 0..4 into -1..5; -6 turns it into 3..1, which is invalid.
    const double h = amount / 2.0;
    m_min = m_min - Vector3<double>(h, h, h);
    m_max += Vector3<double>(h, h, h);
}

void BoundingBox::transform(const Matrix4<double>& matrix)
{
    if (!isValid()) return;
    Vector3<double> corners[8];
    cornerVertices(corners);
    // Collected in a fresh box, since adding to this one would keep the old bounds. The result
    // encloses the turned box and can be larger than it: a square of ±1 turned by 45 degrees gives
    // about ±1.41, and turning that back gives ±2, not ±1.
    BoundingBox box;
    for (Vector3<double>& corner : corners) {
        corner.transformPoint(matrix);
        box.add(corner);
    }
    *this = box;
}

BoundingBox BoundingBox::getTransformed(const Matrix4<double>& matrix) const
{
    BoundingBox box(*this);
    box.transform(matrix);
    return box;
}

String BoundingBox::debugString() const
{
    String s("BoundingBox:");
    s += String(" min: x=") + String::number(m_min.x()) + String(" y=") + String::number(m_min.y()) + String(" z=") +
         String::number(m_min.z());
    s += String(" max: x=") + String::number(m_max.x()) + String(" y=") + String::number(m_max.y()) + String(" z=") +
         String::number(m_max.z());
    return s;
}

} // namespace qdl
