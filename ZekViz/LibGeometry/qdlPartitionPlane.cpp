/*
 * Reduces a point or box to a single class bit relative to one plane and accepts it when the
 * position mask contains that bit. Points go straight from distance to bit, boxes through the two
 * corners that bound their distance range, and triangles through the answers for their three
 * corners.
 */
#include "qdlPartitionPlane.h"
#include "qdlMath.h"

namespace qdl {

namespace {

const double kPartitionPlaneTolerance = 1e-10;

int partitionPlaneClassOf(double value)
{
    if (qdl::abs(value) < kPartitionPlaneTolerance) return PartitionPlane::ON_PLANE;
    return value > 0 ? PartitionPlane::POSITIVE_SIDE : PartitionPlane::NEGATIVE_SIDE;
}

} // namespace

PartitionPlane::PartitionPlane() : m_plane(0, 0, 1, 0), m_positionMask(0), m_mandatory(false) {}

PartitionPlane::PartitionPlane(const Plane& plane, int positionMask, bool mandatory)
    : m_plane(plane), m_positionMask(positionMask), m_mandatory(mandatory)
{
}

PartitionPlane::PartitionPlane(const PartitionPlane& other)
    : m_plane(other.m_plane), m_positionMask(other.m_positionMask), m_mandatory(other.m_mandatory)
{
}

PartitionPlane& PartitionPlane::operator=(const PartitionPlane& other)
{
    m_plane = other.m_plane;
    m_positionMask = other.m_positionMask;
    m_mandatory = other.m_mandatory;
    return *this;
}

void PartitionPlane::setPlane(const Plane& plane)
{
    m_plane = plane;
}

void PartitionPlane::setPositionMask(int positionMask)
{
    m_positionMask = positionMask;
}

void PartitionPlane::setMandatory(bool mandatory)
{
    m_mandatory = mandatory;
}

void PartitionPlane::transform(const Matrix4<double>& matrix)
{
    m_plane.transform(matrix);
}

bool PartitionPlane::acceptsPoint(const Vector3<double>& point) const
{
    QDL_ASSERT(m_positionMask != 0);
    return (partitionPlaneClassOf(m_plane.distanceUnnormalized(point)) & m_positionMask) != 0;
}

bool PartitionPlane::acceptsBox(const BoundingBox& box) const
{
    QDL_ASSERT(m_positionMask != 0);
    const Vector3<double> n = m_plane.normal();
    const Vector3<double>& lo = box.min();
    const Vector3<double>& hi = box.max();
    // Choosing each coordinate by the sign of the normal gives the corners with the smallest and
    // the largest signed distance, so two distances stand for all eight corners. For the plane z =
    // 0 and a box from z = -1 to z = 3, vN is -1 and vP is 3: it straddles.
    const Vector3<double> nearest(n.x() > 0 ? lo.x() : hi.x(), n.y() > 0 ? lo.y() : hi.y(), n.z() > 0 ? lo.z() : hi.z());
    const Vector3<double> farthest(n.x() > 0 ? hi.x() : lo.x(), n.y() > 0 ? hi.y() : lo.y(),
                                   n.z() > 0 ? hi.z() : lo.z());
    const double vN = m_plane.distanceUnnormalized(nearest);
    const double vP = m_plane.distanceUnnormalized(farthest);

    int boxClass = 0;
    // Tested before the sides, so a box that merely touches the plane counts as on it: a box from
    // z = 0 to z = 3 is refused by a mask of POSITIVE_SIDE alone.
    if (qdl::abs(vN) < kPartitionPlaneTolerance || qdl::abs(vP) < kPartitionPlaneTolerance) {
        boxClass = ON_PLANE;
    } else if (vN < 0 && vP > 0) {
        boxClass = ON_PLANE;
    } else if (vN > 0) {
        boxClass = POSITIVE_SIDE;
    } else if (vP < 0) {
        boxClass = NEGATIVE_SIDE;
    } else {
        // Two ordinary distances fit one of the cases above; a NaN distance can fall through to
        // here.
        QDL_FAIL_MSG("Should not get here!");
        return false;
    }
    return (boxClass & m_positionMask) != 0;
}

bool PartitionPlane::acceptsTriangle(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c) const
{
    if (m_positionMask & ON_PLANE) return acceptsPoint(a) || acceptsPoint(b) || acceptsPoint(c);
    return acceptsPoint(a) && acceptsPoint(b) && acceptsPoint(c);
}

} // namespace qdl
