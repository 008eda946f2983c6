#pragma once
// Up to six planes bounding a view volume, one per side, with tests that tell whether a point or
// an axis-aligned box lies outside. Planes are stored unnormalised with their normals pointing
// into the volume: a point is inside a plane when its unnormalised distance is 0 or more.

#include "qdlBoundingBox.h"
#include "qdlMatrix4.h"
#include "qdlObject.h"
#include "qdlPlane.h"
#include "qdlVector3.h"

#include <map>

namespace qdl {

class Frustum : public Object {
public:
    enum Side {
        BOTTOM = 0,
        TOP = 1,
        LEFT = 2,
        RIGHT = 3,
        FRONT = 4,
        BACK = 5,
        COUNT = 6
    };

    // No planes.
    Frustum();
    Frustum(const Frustum& other);
    ~Frustum() override;
    Frustum& operator=(const Frustum& other);

    // Same sides with exactly equal coefficients; two frusta without planes are equal.
    bool operator==(const Frustum& other) const;
    bool operator!=(const Frustum& other) const;

    // Stores or replaces the plane of the side; a side outside 0..5 or an invalid plane is
    // reported and stored all the same.
    void setPlane(int side, const Plane& plane);
    // The zero plane when the side has none.
    Plane plane(int side) const;

    void transform(const Matrix4<double>& matrix);

    // Both need all six planes (reported otherwise; then the planes present are tested).
    // A point on a plane is inside.
    bool isOutside(const Vector3<double>& point) const;
    // True when the whole box lies behind one plane (conservative near the volume's corners).
    bool isOutside(const BoundingBox& box) const;

private:
    std::map<int, Plane> m_planes;
};

} // namespace qdl
