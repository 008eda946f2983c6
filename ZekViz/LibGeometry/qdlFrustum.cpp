/*
 * Holds planes in a map keyed by side and tests points and boxes against them one by one. A shape
 * counts as outside as soon as a single plane has it wholly on the negative side, so the tests
 * stop at the first such plane. Setting a side again replaces its plane.
 */
#include "qdlFrustum.h"

namespace qdl {

Frustum::Frustum() {}

// The base is default constructed, so nothing of the other object's Object state is copied;
// assignment leaves that state alone too.
Frustum::Frustum(const Frustum& other) : Object(), m_planes(other.m_planes) {}

Frustum::~Frustum() {}

Frustum& Frustum::operator=(const Frustum& other)
{
    if (this == &other) return *this;
    m_planes.clear();
    for (const std::pair<const int, Plane>& entry : other.m_planes) m_planes.insert(entry);
    return *this;
}

bool Frustum::operator==(const Frustum& other) const
{
    return m_planes == other.m_planes;
}

bool Frustum::operator!=(const Frustum& other) const
{
    return !(*this == other);
}

void Frustum::setPlane(int side, const Plane& plane)
{
    QDL_ASSERT_EXPR(side >= 0 && side < COUNT, "side < COUNT");
    QDL_ASSERT(plane.isValid());
    m_planes[side] = plane;
}

Plane Frustum::plane(int side) const
{
    std::map<int, Plane>::const_iterator it = m_planes.find(side);
    return it != m_planes.end() ? it->second : Plane();
}

void Frustum::transform(const Matrix4<double>& matrix)
{
    for (std::pair<const int, Plane>& entry : m_planes) entry.second.transform(matrix);
}

bool Frustum::isOutside(const Vector3<double>& point) const
{
    QDL_ASSERT(m_planes.size() == 6);
    for (const std::pair<const int, Plane>& entry : m_planes) {
        // Only the sign of the distance matters, so the planes need no normalising.
        if (entry.second.distanceUnnormalized(point) < 0) return true;
    }
    return false;
}

bool Frustum::isOutside(const BoundingBox& box) const
{
    QDL_ASSERT(m_planes.size() == 6);
    const Vector3<double>& boxMin = box.min();
    const Vector3<double>& boxMax = box.max();
    for (const std::pair<const int, Plane>& entry : m_planes) {
        const Vector3<double> n = entry.second.normal();
        // The corner farthest along the normal: if even it is behind, the whole box is.
        const Vector3<double> farthest(n.x() > 0 ? boxMax.x() : boxMin.x(), n.y() > 0 ? boxMax.y() : boxMin.y(),
                                       n.z() > 0 ? boxMax.z() : boxMin.z());
        // For a normal of (1, 0, -1) the corner tested is (max x, min y, min z).
        if (entry.second.distanceUnnormalized(farthest) < 0) return true;
    }
    return false;
}

} // namespace qdl
