// The camera's window mapping and picking members (see qdlCamera.h).

#include "qdlCamera.h"
#include "qdlGeometryUtils.h"
#include "qdlPolygonTriangulator.h"
#include "qdlTypes.h"
#include "qdlVector4.h"
#include "qdlViewport.h"

#include <limits>

namespace qdl {

namespace {

// For the volume planes that face inwards in partitionersFromWindowPolygon;
// partitionerFromWindowRect takes its mask from the caller instead.
const int kCameraInsideMask = PartitionPlane::POSITIVE_SIDE | PartitionPlane::ON_PLANE;

// A mandatory partition plane through three points; the zero plane for collinear points.
PartitionPlane cameraPartitionPlane(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c,
                                    int positionMask)
{
    // The order of the points decides which side is positive, so each caller lists them to make
    // the normal point into its volume.
    Plane plane;
    plane.setFromPoints(a, b, c);
    return PartitionPlane(plane, positionMask, true);
}

} // namespace

bool Camera::unproject(const Vector3<double>& coord, Vector3<double>* out) const
{
    QDL_ASSERT(out);
    if (!out) return false;
    const Viewport* vp = m_viewport.p();
    if (!vp || vp->width() == 0 || vp->height() == 0) return false;

    // The viewport rectangle maps to 0..1 and then to -1..1: with x() 100 and a width of 200,
    // pixel 150 gives 0.25 and then -0.5. Depth 0..1 is stretched the same way.
    const double x = (coord.x() - vp->x()) / static_cast<double>(vp->width());
    const double y = (coord.y() - vp->y()) / static_cast<double>(vp->height());
    const Vector4<double> ndc(2.0 * x - 1.0, 2.0 * y - 1.0, 2.0 * coord.z() - 1.0, 1.0);

    bool invertible = false;
    const Matrix4<double> inverse = m_viewProjectionMatrix.getInverted(&invertible);
    if (!invertible) return false;
    const Vector4<double> v = inverse * ndc;
    // After a perspective inverse w is generally not 1, so the division below is what brings the
    // point back to world space. Writing the output last leaves it untouched on every failure.
    if (v.w() == 0.0) return false;
    out->set(v.x() / v.w(), v.y() / v.w(), v.z() / v.w());
    return true;
}

bool Camera::project(const Vector3<double>& point, Vector3<double>* out) const
{
    const Viewport* vp = m_viewport.p();
    // Without a viewport the size is 0 by 0, so the mapping fails as it does for a viewport
    // without area.
    const Vector2<int> origin(vp ? vp->x() : 0, vp ? vp->y() : 0);
    const Vector2<unsigned int> size(vp ? vp->width() : 0, vp ? vp->height() : 0);
    return GeometryUtils::projectToWindow(m_viewProjectionMatrix, origin, size, point, out);
}

ref<Ray> Camera::rayFromWindowCoordinates(int x, int y) const
{
    Vector3<double> nearPoint;
    Vector3<double> farPoint;
    // Taking both ends from the same pixel suits perspective and orthographic views alike: rays
    // spread from the eye in one and run parallel in the other, and both start on the near plane.
    if (!unproject(Vector3<double>(x, y, 0), &nearPoint) || !unproject(Vector3<double>(x, y, 1), &farPoint)) {
        return ref<Ray>();
    }

    ref<Ray> ray = new Ray;
    ray->setOrigin(nearPoint);
    ray->setDirection(farPoint - nearPoint);

    PickTolerance tolerance;
    tolerance.isPerspective = m_projectionType == PERSPECTIVE;
    // World height of one pixel on the near plane, for example 0.005 for a height of 2 over 400
    // pixels. The divisor cannot be 0 here, because unproject has already refused such a viewport.
    tolerance.pixelSize = m_frontPlaneFrustumHeight / static_cast<double>(m_viewport->height());
    tolerance.frontPlaneDistance = m_nearPlane;
    tolerance.viewDirection = direction().getNormalized();
    tolerance.pickSizeInPixels = 5.0;
    ray->setPickTolerance(tolerance);
    return ray;
}

ref<Plane> Camera::planeFromLineWindowCoordinates(const Vector2<int>& p1, const Vector2<int>& p2) const
{
    Vector3<double> a;
    Vector3<double> b;
    Vector3<double> c;
    const bool okA = unproject(Vector3<double>(p1.x(), p1.y(), 0), &a);
    const bool okB = unproject(Vector3<double>(p2.x(), p2.y(), 0), &b);
    const bool okC = unproject(Vector3<double>(p2.x(), p2.y(), 1), &c);
    if (!okA || !okB || !okC) return ref<Plane>();

    ref<Plane> plane = new Plane;
    // When p1 equals p2, a and b coincide and the three points span no plane.
    if (!plane->setFromPoints(a, b, c)) return ref<Plane>();
    return plane;
}

ref<Partitioner> Camera::partitionerFromWindowRect(int x, int y, unsigned int width, unsigned int height,
                                                   int positionMask) const
{
    // The far corners in 64 bits, so a rectangle reaching past the int range does not wrap.
    const double x0 = x;
    const double y0 = y;
    const double x1 = static_cast<double>(static_cast<int64>(x) + static_cast<int64>(width));
    const double y1 = static_cast<double>(static_cast<int64>(y) + static_cast<int64>(height));

    Vector3<double> nll, nlr, nur, nul, fll, flr, fur;
    // Seven of the eight corners are enough, since each plane needs only three points; the far
    // upper left one is not used.
    if (!unproject(Vector3<double>(x0, y0, 0), &nll) || !unproject(Vector3<double>(x1, y0, 0), &nlr) ||
        !unproject(Vector3<double>(x1, y1, 0), &nur) || !unproject(Vector3<double>(x0, y1, 0), &nul) ||
        !unproject(Vector3<double>(x0, y0, 1), &fll) || !unproject(Vector3<double>(x1, y0, 1), &flr) ||
        !unproject(Vector3<double>(x1, y1, 1), &fur)) {
        return ref<Partitioner>();
    }

    ref<Partitioner> partitioner = new Partitioner;
    // Each triple is wound so that its normal points inwards. For this left plane, (0, 1, 0), (0,
    // 0, 0), (0, 0, -1) gives (1, 0, 0), towards the right side; swapping two points would turn it
    // outwards.
    partitioner->addPlane(cameraPartitionPlane(nul, nll, fll, positionMask));
    partitioner->addPlane(cameraPartitionPlane(nlr, nur, fur, positionMask));
    partitioner->addPlane(cameraPartitionPlane(nur, nul, fur, positionMask));
    partitioner->addPlane(cameraPartitionPlane(nll, nlr, fll, positionMask));
    partitioner->addPlane(cameraPartitionPlane(nlr, nll, nur, positionMask));
    partitioner->addPlane(cameraPartitionPlane(fur, fll, flr, positionMask));
    return partitioner;
}

bool Camera::partitionersFromWindowPolygon(const Polygon2d& polygon, std::vector<ref<Partitioner> >* triangleVolumes,
                                           std::vector<ref<Partitioner> >* edgeVolumes) const
{
    QDL_ASSERT(triangleVolumes);
    if (!triangleVolumes) return false;

    std::vector<Vector2<double> > triangles;
    if (!PolygonTriangulator(&polygon).triangulate(&triangles)) return false;

    // The window point at depth 0 and 1.
    const auto nearAndFar = [this](const Vector2<double>& p, Vector3<double>* n, Vector3<double>* f) {
        return unproject(Vector3<double>(p.x(), p.y(), 0), n) && unproject(Vector3<double>(p.x(), p.y(), 1), f);
    };

    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Vector3<double> an, bn, cn, af, bf, cf;
        if (!nearAndFar(triangles[t], &an, &af) || !nearAndFar(triangles[t + 1], &bn, &bf) ||
            !nearAndFar(triangles[t + 2], &cn, &cf)) {
            return false;
        }
        ref<Partitioner> volume = new Partitioner;
        // Three side planes, then near and far. This winding faces inwards for corners that run
        // counter-clockwise in window coordinates; a clockwise triangle would turn all five planes
        // outwards.
        volume->addPlane(cameraPartitionPlane(an, bn, bf, kCameraInsideMask));
        volume->addPlane(cameraPartitionPlane(bn, cn, cf, kCameraInsideMask));
        volume->addPlane(cameraPartitionPlane(cn, an, af, kCameraInsideMask));
        volume->addPlane(cameraPartitionPlane(bn, an, cn, kCameraInsideMask));
        volume->addPlane(cameraPartitionPlane(cf, af, bf, kCameraInsideMask));
        triangleVolumes->push_back(volume);
    }
    if (!edgeVolumes) return true;

    // Edges come from the polygon's own vertices, so diagonals added by the triangulation get no
    // volume. The last edge closes the outline: with 4 vertices it runs from 3 to 0.
    const size_t n = polygon.vertexCount();
    for (size_t j = 0; j < n; ++j) {
        Vector3<double> sn, sf, en, ef;
        if (!nearAndFar(polygon.vertex(j), &sn, &sf) || !nearAndFar(polygon.vertex(j + 1 < n ? j + 1 : 0), &en, &ef)) {
            return false;
        }
        ref<Partitioner> volume = new Partitioner;
        volume->addPlane(cameraPartitionPlane(en, sn, sf, PartitionPlane::ON_PLANE));
        // The cross product yields a point off the edge's plane, so this plane holds the line of
        // sight through the start, stands square to the edge's plane and faces the end. With sn
        // (0, 0, 0), sf (0, 0, -1) and en (1, 0, 0), the third point is (0, 1, 0) and the normal
        // (1, 0, 0). The next plane mirrors this from the end.
        volume->addPlane(cameraPartitionPlane(sn, sf, sn + (sn - sf).cross(en - sn), kCameraInsideMask));
        volume->addPlane(cameraPartitionPlane(en, ef, en + (en - ef).cross(sn - en), kCameraInsideMask));
        edgeVolumes->push_back(volume);
    }
    return true;
}

double Camera::distanceWhereObjectProjectsToPixelExtent(double objectExtentWorld, double objectExtentPixels) const
{
    QDL_ASSERT(objectExtentPixels > 0);
    // The negated comparisons also catch NaN.
    if (!(objectExtentPixels > 0) || !(m_frontPlanePixelHeight > 0)) return 0.0;
    // The world height a pixel covers grows in proportion to distance. With near 1, pixel height
    // 0.01, extent 2 and 10 pixels this is 2 * 1 / (0.01 * 10) = 20.
    return objectExtentWorld * m_nearPlane / (m_frontPlanePixelHeight * objectExtentPixels);
}

double Camera::computeProjectedBoundingBoxArea(const BoundingBox& box) const
{
    if (!box.isValid()) return 0.0;
    Vector3<double> corners[8];
    box.cornerVertices(corners);

    BoundingBox projected;
    for (const Vector3<double>& corner : corners) {
        Vector3<double> window;
        // A corner that does not map is left out, so the rectangle then spans only the remaining
        // ones.
        if (project(corner, &window)) projected.add(window);
    }
    if (!projected.isValid()) return 0.0;
    const Vector3<double> extent = projected.extent();
    return extent.x() * extent.y();
}

double Camera::computeProjectedSphereArea(const Vector3<double>& center, double radius) const
{
    if (m_frontPlanePixelHeight <= 0) return 0.0;
    const double d = (position() - center).length();
    if (d <= 0) return std::numeric_limits<double>::max();
    // The radius in pixels, by the same proportion: near 1, radius 2, distance 20 and pixel height
    // 0.01 give 10, an area of about 314. Distance to the centre is used, not depth along the
    // view, so turning the camera in place does not change the result.
    const double r = m_nearPlane * radius / d / m_frontPlanePixelHeight;
    return Math::PI_D * r * r;
}

bool Camera::isProjectedSmallerThan(const BoundingBox& box, double pixels) const
{
    const Vector3<double> c = box.center();
    const double radius = box.radius();
    // The radius is added because the distance is measured to the centre: with radius 1 and a
    // pixel distance of 20, the centre must be more than 21 away. Comparing squares avoids a
    // square root.
    const double limit = distanceWhereObjectProjectsToPixelExtent(2.0 * radius, pixels) + radius;
    return (position() - c).lengthSquared() > limit * limit;
}

} // namespace qdl
