#pragma once
// A plane with the sides of it that count as accepted (a position mask) and a flag that makes a
// rejection by this plane final for the partitioner that holds it. A value is on the plane when
// its unnormalised distance is below 1e-10 in magnitude, so the tolerance scales with the length
// of the normal.

#include "qdlBoundingBox.h"
#include "qdlMatrix4.h"
#include "qdlPlane.h"
#include "qdlVector3.h"

namespace qdl {

class PartitionPlane {
public:
    // Bits of a position mask; any combination.
    enum PositionMask {
        POSITIVE_SIDE = 1,
        ON_PLANE = 2,
        NEGATIVE_SIDE = 4
    };

    // The plane z = 0, mask 0 (which no test may meet), not mandatory.
    PartitionPlane();
    PartitionPlane(const Plane& plane, int positionMask, bool mandatory);
    PartitionPlane(const PartitionPlane& other);
    PartitionPlane& operator=(const PartitionPlane& other);

    const Plane& plane() const { return m_plane; }
    void setPlane(const Plane& plane);
    int positionMask() const { return m_positionMask; }
    void setPositionMask(int positionMask);
    bool isMandatory() const { return m_mandatory; }
    void setMandatory(bool mandatory);

    // The plane only; mask and flag stay.
    void transform(const Matrix4<double>& matrix);

    // Each reports a mask of 0 and then rejects.
    bool acceptsPoint(const Vector3<double>& point) const;
    // The box is on the plane when its nearest or farthest corner along the normal is, or when it
    // straddles the plane. Needs a valid box and a plane with a normal.
    bool acceptsBox(const BoundingBox& box) const;
    // With ON_PLANE in the mask one accepted corner is enough, otherwise all three must be.
    bool acceptsTriangle(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c) const;

private:
    Plane m_plane;
    int m_positionMask;
    bool m_mandatory;
};

} // namespace qdl
