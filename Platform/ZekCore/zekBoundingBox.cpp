/*
 * Keeps a box as two corners and leaves the arithmetic to the framework's box, which is built
 * afresh from the corners for each operation or query. Changes go through boxApply, which writes
 * the corners back only when the result is valid.
 */
#include "zekBoundingBox.h"

#include "zekInternal.h"
#include "zekMat4d.h"

#include "qdlBoundingBox.h"

#include <cfloat>

namespace zek {

namespace {

qdl::BoundingBox boxToQdl(const Vec3d& minimum, const Vec3d& maximum)
{
    return qdl::BoundingBox(internal::toQdl(minimum), internal::toQdl(maximum));
}

// Runs the framework's operation on the corners. A box invalid afterwards is one the
// operation left as it was, so only a valid result is read back.
template <typename Op>
void boxApply(Vec3d& minimum, Vec3d& maximum, Op op)
{
    qdl::BoundingBox box = boxToQdl(minimum, maximum);
    op(box);
    if (!box.isValid()) return;
    minimum = internal::fromQdl(box.min());
    maximum = internal::fromQdl(box.max());
}

} // namespace

BoundingBox::BoundingBox()
{
    reset();
}

BoundingBox::BoundingBox(const Vec3d& minimum, const Vec3d& maximum) : m_min(minimum), m_max(maximum) {}

void BoundingBox::reset()
{
    // The framework's empty box.
    m_min.set(DBL_MAX, DBL_MAX, DBL_MAX);
    // The lower limit is -DBL_MAX because DBL_MIN is the smallest positive normal double. With the
    // corners crossed like this, a first point (1, 2, 3) becomes both minimum and maximum.
    m_max.set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
}

void BoundingBox::add(const Vec3d& point)
{
    boxApply(m_min, m_max, [&](qdl::BoundingBox& box) { box.add(internal::toQdl(point)); });
}

void BoundingBox::add(const BoundingBox& other)
{
    const qdl::BoundingBox added = boxToQdl(other.m_min, other.m_max);
    boxApply(m_min, m_max, [&](qdl::BoundingBox& box) { box.add(added); });
}

void BoundingBox::transform(const Mat4d& matrix)
{
    // The result is axis-aligned again, so it can grow: a unit square turned 45 degrees about z
    // and back ends up 2 wide.
    boxApply(m_min, m_max, [&](qdl::BoundingBox& box) { box.transform(internal::toQdl(matrix)); });
}

bool BoundingBox::isValid() const
{
    return boxToQdl(m_min, m_max).isValid();
}

Vec3d BoundingBox::minimum() const
{
    // Goes through the framework's box instead of returning the member, since that is what reports
    // an invalid box.
    return internal::fromQdl(boxToQdl(m_min, m_max).min());
}

Vec3d BoundingBox::maximum() const
{
    return internal::fromQdl(boxToQdl(m_min, m_max).max());
}

Vec3d BoundingBox::center() const
{
    return internal::fromQdl(boxToQdl(m_min, m_max).center());
}

Vec3d BoundingBox::extent() const
{
    return internal::fromQdl(boxToQdl(m_min, m_max).extent());
}

double BoundingBox::radius() const
{
    // A box from (0, 0, 0) to (2, 4, 4) has a diagonal of 6, so this gives 3.
    return boxToQdl(m_min, m_max).radius();
}

} // namespace zek
