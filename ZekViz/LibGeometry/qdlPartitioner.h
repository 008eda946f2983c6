#pragma once
// A region of space given by partition planes: an object belongs to it when enough planes accept
// it (all of them, unless a required count is set) before a mandatory plane rejects it. Planes
// are asked in insertion order and the asking stops as soon as the count is reached, so later
// planes, mandatory ones included, are then not consulted. Queries change nothing; a partitioner
// without planes accepts nothing.

#include "qdlObject.h"
#include "qdlPartitionPlane.h"

#include <vector>

namespace qdl {

class Partitioner : public Object {
public:
    Partitioner();
    Partitioner(const Partitioner& other);
    ~Partitioner() override;
    Partitioner& operator=(const Partitioner&) = delete;

    // 0 means all planes.
    size_t requiredPlaneCount() const { return m_requiredPlaneCount; }
    void setRequiredPlaneCount(size_t count);

    void addPlane(const PartitionPlane& plane);
    // Null (after a report) for an index not below planeCount().
    PartitionPlane* plane(size_t index);
    const PartitionPlane* plane(size_t index) const;
    size_t planeCount() const { return m_planes.size(); }
    // Later planes move down by one; an index out of range is reported and removes nothing.
    void removePlane(size_t index);
    void removeAllPlanes();
    void transform(const Matrix4<double>& matrix);

    bool acceptsPoint(const Vector3<double>& point) const;
    bool acceptsBox(const BoundingBox& box) const;
    // Once enough planes accept, a triangle is in when none of the planes asked accepts ON_PLANE,
    // else only when one of its edges is.
    bool acceptsTriangle(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c) const;
    // Up to two points of the segment inside the region: accepted end points (p0 before p1), then
    // crossings with the planes in plane order; clippedStart is therefore not always the point
    // nearer p0. With one point only, clippedEnd gets the undefined vector. A plane parallel to the
    // segment gives no crossing. Both outputs may be null; they are written only on success.
    bool acceptsLineSegment(const Vector3<double>& p0, const Vector3<double>& p1, Vector3<double>* clippedStart,
                            Vector3<double>* clippedEnd) const;

private:
    size_t neededPlaneCount() const;
    template <typename PlaneTest>
    bool acceptsBy(PlaneTest test, bool* askedOnPlane) const;
    bool acceptsCrossing(const Vector3<double>& point, size_t crossedPlane) const;

    std::vector<PartitionPlane> m_planes;
    size_t m_requiredPlaneCount;
};

} // namespace qdl
