#pragma once
// Picking ray: an origin and a unit direction, with an optional distance filter
// (which hit distances count) and an optional pick tolerance (the thickness of
// lines and points in screen pixels).

#include "qdlBoundingBox.h"
#include "qdlDistanceFilter.h"
#include "qdlMatrix4.h"
#include "qdlObject.h"
#include "qdlPlane.h"
#include "qdlString.h"
#include "qdlVector3.h"

#include <memory>

namespace qdl {

// The pick size at a point P is pickSizeInPixels * pixelSize, for a perspective
// view times (frontPlaneDistance + depth) / frontPlaneDistance with
// depth = (P - origin) . viewDirection.
struct PickTolerance {
    PickTolerance();
    PickTolerance(const PickTolerance& other) = default;
    PickTolerance& operator=(const PickTolerance& other) = default;

    bool isPerspective;              // false
    double pixelSize;                // 1: world length of one pixel at the front plane
    double frontPlaneDistance;       // 0: eye to front plane
    Vector3<double> viewDirection;   // (0, 0, 0); unit length when set
    double pickSizeInPixels;         // 1
};

// Every output pointer of the tests may be null; outputs are written only on a hit.
class Ray : public Object {
public:
    // Origin (0, 0, 0), direction (0, 0, -1), no filter, no pick tolerance.
    Ray();
    // Deep copies: the optional members are the ray's own.
    Ray(const Ray& other);
    Ray& operator=(const Ray& other);
    ~Ray() override;

    void setOrigin(const Vector3<double>& origin) { m_origin = origin; }
    const Vector3<double>& origin() const { return m_origin; }
    // Stored at unit length (a zero vector stays zero).
    void setDirection(const Vector3<double>& direction);
    const Vector3<double>& direction() const { return m_direction; }

    void setDistanceFilter(const DistanceFilter& filter);
    void removeDistanceFilter();
    // Null when the ray has none; owned by the ray.
    const DistanceFilter* distanceFilter() const { return m_distanceFilter.get(); }
    void setPickTolerance(const PickTolerance& tolerance);
    const PickTolerance* pickTolerance() const { return m_pickTolerance.get(); }

    // Origin as a point, direction as a vector (normalised again); the filter
    // is scaled so that its distances stay the same physical distances.
    void transform(const Matrix4<double>& matrix);
    Ray getTransformed(const Matrix4<double>& matrix) const;

    // Hits in front of the origin (t >= 0), edges and vertices included. The
    // normal output faces the ray's origin.
    bool triangleIntersect(const Vector3<double>& P1, const Vector3<double>& P2, const Vector3<double>& P3,
                           Vector3<double>* intersectionPoint, Vector3<double>* normal) const;
    // A planar convex quad (its plane taken from P1, P2, P3).
    bool quadIntersect(const Vector3<double>& P1, const Vector3<double>& P2, const Vector3<double>& P3,
                       const Vector3<double>& P4, Vector3<double>* intersectionPoint) const;
    // Need a pick tolerance (false without one); the output is the point on the ray.
    bool lineIntersect(const Vector3<double>& start, const Vector3<double>& end, Vector3<double>* intersectionPoint) const;
    bool pointIntersect(const Vector3<double>& point, Vector3<double>* intersectionPoint) const;
    // The ray's line passes the centre within the radius (filter and direction ignored).
    bool sphereIntersect(const Vector3<double>& center, double squaredRadius) const;
    // Slab test; an origin inside the box hits at the origin.
    bool boxIntersect(const BoundingBox& box, Vector3<double>* intersectionPoint) const;
    // Whichever way the plane faces.
    bool planeIntersect(const Plane& plane, Vector3<double>* intersectionPoint) const;
    // The box grown by the pick size (a copy without a pick tolerance).
    BoundingBox pickBoundingBox(const BoundingBox& box) const;

    // "Ray:  origin: x=.. y=.. z=.. direction: x=.. y=.. z=.."
    String debugString() const;

private:
    bool polygonIntersect(const Vector3<double>* vertices, int numVertices, Vector3<double>* intersectionPoint,
                          Vector3<double>* normal) const;
    bool filterAdmits(double squaredDistance) const;
    double pickSizeAt(const Vector3<double>& point) const;
    // Closest points of the line p1..p2 and the line through p3 along p43; false
    // for a degenerate direction or parallel lines.
    static bool closestPoints(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3,
                              const Vector3<double>& p43, Vector3<double>* pa, Vector3<double>* pb, double* mua,
                              double* mub);

    Vector3<double> m_origin;
    Vector3<double> m_direction;
    std::unique_ptr<DistanceFilter> m_distanceFilter;
    std::unique_ptr<PickTolerance> m_pickTolerance;
};

} // namespace qdl
