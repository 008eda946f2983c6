/*
 * Combines the answers of the stored planes into one decision about a point, box, triangle or
 * segment. acceptsBy does the counting for points, boxes and the first stage of triangles.
 * Segments test their ends through acceptsPoint and their crossings through acceptsCrossing, which
 * has its own count and goes on after reaching it. A triangle that passes its first stage may
 * still have its edges tested as segments.
 */
#include "qdlPartitioner.h"

namespace qdl {

Partitioner::Partitioner() : m_requiredPlaneCount(0) {}

Partitioner::Partitioner(const Partitioner& other)
    : Object(), m_planes(other.m_planes), m_requiredPlaneCount(other.m_requiredPlaneCount)
{
}

Partitioner::~Partitioner() {}

void Partitioner::setRequiredPlaneCount(size_t count)
{
    m_requiredPlaneCount = count;
}

void Partitioner::addPlane(const PartitionPlane& plane)
{
    m_planes.push_back(plane);
}

PartitionPlane* Partitioner::plane(size_t index)
{
    QDL_ASSERT(index < planeCount());
    // The pointer leads into the vector's storage, so adding or removing planes can invalidate it.
    return index < planeCount() ? &m_planes[index] : nullptr;
}

const PartitionPlane* Partitioner::plane(size_t index) const
{
    return const_cast<Partitioner*>(this)->plane(index);
}

void Partitioner::removePlane(size_t index)
{
    QDL_ASSERT(index < planeCount());
    if (index < planeCount()) m_planes.erase(m_planes.begin() + static_cast<std::ptrdiff_t>(index));
}

void Partitioner::removeAllPlanes()
{
    m_planes.clear();
}

void Partitioner::transform(const Matrix4<double>& matrix)
{
    for (PartitionPlane& p : m_planes) p.transform(matrix);
}

size_t Partitioner::neededPlaneCount() const
{
    // A required count above the number of planes cannot be reached, so nothing is accepted then.
    return m_requiredPlaneCount != 0 ? m_requiredPlaneCount : planeCount();
}

template <typename PlaneTest>
bool Partitioner::acceptsBy(PlaneTest test, bool* askedOnPlane) const
{
    const size_t needed = neededPlaneCount();
    size_t accepted = 0;
    for (const PartitionPlane& p : m_planes) {
        // Set before the test, so a plane that rejects counts as asked too. It is not reset here;
        // the caller starts it at false.
        if (askedOnPlane && (p.positionMask() & PartitionPlane::ON_PLANE)) *askedOnPlane = true;
        if (!test(p)) {
            if (p.isMandatory()) return false;
            continue;
        }
        if (++accepted >= needed) return true;
    }
    return false;
}

bool Partitioner::acceptsPoint(const Vector3<double>& point) const
{
    return acceptsBy([&](const PartitionPlane& p) { return p.acceptsPoint(point); }, nullptr);
}

bool Partitioner::acceptsBox(const BoundingBox& box) const
{
    return acceptsBy([&](const PartitionPlane& p) { return p.acceptsBox(box); }, nullptr);
}

bool Partitioner::acceptsTriangle(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c) const
{
    bool askedOnPlane = false;
    if (!acceptsBy([&](const PartitionPlane& p) { return p.acceptsTriangle(a, b, c); }, &askedOnPlane)) return false;
    if (!askedOnPlane) return true;
    // Different corners may have satisfied different planes, so a common point is sought on the
    // edges. With planes accepting x >= 0 and y >= 0, the corners (1,-5), (-5,1), (-5,-5) pass one
    // plane each, but the first edge crosses at (0,-4) and (-4,0), both outside, and the triangle
    // is refused.
    return acceptsLineSegment(a, b, nullptr, nullptr) || acceptsLineSegment(b, c, nullptr, nullptr) ||
           acceptsLineSegment(c, a, nullptr, nullptr);
}

bool Partitioner::acceptsCrossing(const Vector3<double>& point, size_t crossedPlane) const
{
    const size_t needed = neededPlaneCount();
    size_t count = 0;
    bool ok = false;
    for (size_t l = 0; l < m_planes.size(); ++l) {
        // The crossed plane counts as accepting without a test: the point lies on it up to
        // rounding, and a mask without ON_PLANE would refuse it.
        const bool accepts = l == crossedPlane || m_planes[l].acceptsPoint(point);
        if (!accepts) {
            if (m_planes[l].isMandatory()) return false;
            continue;
        }
        // Reaching the count does not end the test: a later mandatory plane may still veto.
        if (++count >= needed) ok = true;
    }
    return ok;
}

bool Partitioner::acceptsLineSegment(const Vector3<double>& p0, const Vector3<double>& p1,
                                     Vector3<double>* clippedStart, Vector3<double>* clippedEnd) const
{
    Vector3<double> kept[2];
    size_t numKept = 0;
    if (acceptsPoint(p0)) kept[numKept++] = p0;
    if (acceptsPoint(p1)) kept[numKept++] = p1;

    const Vector3<double> d = p1 - p0;
    bool found = false;
    for (size_t j = 0; j < m_planes.size() && numKept < 2; ++j) {
        const Plane& plane = m_planes[j].plane();
        const double divisor = plane.A() * d.x() + plane.B() * d.y() + plane.C() * d.z();
        if (divisor == 0) continue;
        const double t = -plane.distanceUnnormalized(p0) / divisor;
        // The negated form also drops a NaN t.
        if (!(t >= 0 && t <= 1)) continue;

        const Vector3<double> crossing = p0 + d * t;
        if (!acceptsCrossing(crossing, j)) continue;
        // For one plane accepting z >= 0 and a segment from z = -1 to z = 3, p1 is already in
        // kept[0]; t = 1/4 puts the crossing at z = 0 into kept[1].
        kept[numKept++] = crossing;
        found = true;
    }

    if (numKept == 2) {
        if (clippedStart) *clippedStart = kept[0];
        if (clippedEnd) *clippedEnd = kept[1];
        return true;
    }
    if (!found) return false;
    // With one point kept and found set, that point is a crossing; neither end was accepted.
    if (clippedStart) *clippedStart = kept[0];
    if (clippedEnd) *clippedEnd = Vector3<double>::UNDEFINED;
    return true;
}

} // namespace qdl
