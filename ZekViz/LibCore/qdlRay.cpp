/*
 * Tests a ray, an origin with a normalised direction, against polygons, lines, points, spheres,
 * boxes and planes. Because setDirection and transform normalise the direction, the parameter
 * along the ray is also a distance, which the optional distance filter receives squared. Lines and
 * points have no area to hit, so they need a pick tolerance and report no hit without one. The
 * sphere and box tests consult neither option. Triangles and quads go through polygonIntersect,
 * and lineIntersect builds on closestPoints.
 */
#include "qdlRay.h"

#include "qdlMath.h"

#include <cmath>

namespace qdl {

// The defaults give a parallel-view pick size of 1. frontPlaneDistance must be set to a non-zero
// value before isPerspective is turned on, since the pick size is divided by it.
PickTolerance::PickTolerance()
    : isPerspective(false), pixelSize(1.0), frontPlaneDistance(0.0), viewDirection(0.0, 0.0, 0.0), pickSizeInPixels(1.0)
{
}

Ray::Ray() : m_origin(Vector3<double>::ZERO), m_direction(-Vector3<double>::Z_AXIS) {}

Ray::Ray(const Ray& other) : Object(), m_origin(other.m_origin), m_direction(other.m_direction)
{
    // Each ray owns its own filter and tolerance, so changing the copy's options leaves the source
    // alone.
    if (other.m_distanceFilter) m_distanceFilter.reset(new DistanceFilter(*other.m_distanceFilter));
    if (other.m_pickTolerance) m_pickTolerance.reset(new PickTolerance(*other.m_pickTolerance));
}

Ray& Ray::operator=(const Ray& other)
{
    if (this == &other) return *this;
    m_origin = other.m_origin;
    m_direction = other.m_direction;
    // The new filter is built before reset frees the old one, and an absent filter in other clears
    // this ray's.
    m_distanceFilter.reset(other.m_distanceFilter ? new DistanceFilter(*other.m_distanceFilter) : nullptr);
    m_pickTolerance.reset(other.m_pickTolerance ? new PickTolerance(*other.m_pickTolerance) : nullptr);
    return *this;
}

Ray::~Ray() {}

void Ray::setDirection(const Vector3<double>& direction)
{
    m_direction = direction.getNormalized();
}

void Ray::setDistanceFilter(const DistanceFilter& filter)
{
    if (m_distanceFilter) *m_distanceFilter = filter;
    else m_distanceFilter.reset(new DistanceFilter(filter));
}

void Ray::removeDistanceFilter()
{
    m_distanceFilter.reset();
}

void Ray::setPickTolerance(const PickTolerance& tolerance)
{
    if (m_pickTolerance) *m_pickTolerance = tolerance;
    else m_pickTolerance.reset(new PickTolerance(tolerance));
}

void Ray::transform(const Matrix4<double>& matrix)
{
    m_origin.transformPoint(matrix);
    m_direction.transformVector(matrix);
    // The length of the transformed unit direction is the scale along the ray. It is taken before
    // renormalising so that the filter can follow: a uniform scaling by 2 passes 2 to the filter.
    // A collapsed direction becomes zero instead of being divided by 0.
    const double len = m_direction.length();
    if (len > 0.0) m_direction *= 1.0 / len;
    else m_direction = Vector3<double>::ZERO;
    if (m_distanceFilter) m_distanceFilter->scale(len);
    if (m_pickTolerance) {
        m_pickTolerance->viewDirection.transformVector(matrix);
        m_pickTolerance->viewDirection = m_pickTolerance->viewDirection.getNormalized();
    }
}

Ray Ray::getTransformed(const Matrix4<double>& matrix) const
{
    Ray ray(*this);
    ray.transform(matrix);
    return ray;
}

bool Ray::filterAdmits(double squaredDistance) const
{
    // Without a filter any distance passes. The argument is the squared distance, which spares
    // callers a square root.
    return !m_distanceFilter || m_distanceFilter->contains(squaredDistance);
}

double Ray::pickSizeAt(const Vector3<double>& point) const
{
    // Callers must have checked that a tolerance is set; there is no test here.
    const PickTolerance& tol = *m_pickTolerance;
    double size = tol.pickSizeInPixels * tol.pixelSize;
    if (tol.isPerspective) {
        const double depth = (point - m_origin).dot(tol.viewDirection);
        // In perspective a pixel covers more space with depth. The factor is 1 at the origin's
        // depth, and with a front plane distance of 2 and a depth of 6 it is (2 + 6) / 2 = 4.
        size *= (tol.frontPlaneDistance + depth) / tol.frontPlaneDistance;
    }
    return size;
}

bool Ray::polygonIntersect(const Vector3<double>* vertices, int numVertices, Vector3<double>* intersectionPoint,
                           Vector3<double>* normal) const
{
    // The first three vertices fix the plane, so at least three are needed, they must not be
    // collinear, and the rest are taken to lie in the same plane.
    const Vector3<double> n = (vertices[1] - vertices[0]).cross(vertices[2] - vertices[0]).getNormalized();
    const double det = n.dot(m_direction);
    // A ray parallel to the polygon, even one lying in its plane, counts as a miss.
    if (det == 0.0) return false;
    const double t = n.dot((vertices[0] - m_origin) / det);
    if (t < 0.0) return false;
    const Vector3<double> P = m_origin + m_direction * t;
    for (int i = 0; i < numVertices; ++i) {
        const Vector3<double>& s = vertices[i];
        const Vector3<double>& e = vertices[(i + 1) % numVertices];
        // m points from the edge towards the inside. With n = (0, 0, 1) and an edge along +x it is
        // (0, 1, 0). Since n comes from the same winding, either vertex order works, but the
        // polygon must be convex, because a hit has to be on the inner side of each edge. Points
        // on an edge are accepted.
        const Vector3<double> m = -((e - s).cross(n).getNormalized());
        if ((P - s).dot(m) < 0.0) return false;
    }
    if (!filterAdmits((P - m_origin).lengthSquared())) return false;
    if (intersectionPoint) *intersectionPoint = P;
    // The reported normal is turned to face the incoming ray: a negative det means n already does
    // and is kept, a positive one reverses it.
    if (normal) *normal = n * static_cast<double>(-sign(det));
    return true;
}

bool Ray::triangleIntersect(const Vector3<double>& P1, const Vector3<double>& P2, const Vector3<double>& P3,
                            Vector3<double>* intersectionPoint, Vector3<double>* normal) const
{
    const Vector3<double> vertices[3] = {P1, P2, P3};
    return polygonIntersect(vertices, 3, intersectionPoint, normal);
}

bool Ray::quadIntersect(const Vector3<double>& P1, const Vector3<double>& P2, const Vector3<double>& P3,
                        const Vector3<double>& P4, Vector3<double>* intersectionPoint) const
{
    const Vector3<double> vertices[4] = {P1, P2, P3, P4};
    return polygonIntersect(vertices, 4, intersectionPoint, nullptr);
}

// Finds the nearest points of two infinite lines. The first runs through p1 and p2; the second is
// given by the point p3 and the direction p43, not by a fourth point. The outputs are optional and
// stay untouched on failure.
bool Ray::closestPoints(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3,
                        const Vector3<double>& p43, Vector3<double>* pa, Vector3<double>* pb, double* mua, double* mub)
{
    // 1e-30 held as a single-precision constant: 1.0000000031710769e-30.
    const double EPS = static_cast<double>(1e-30f);
    if (std::fabs(p43.x()) < EPS && std::fabs(p43.y()) < EPS && std::fabs(p43.z()) < EPS) return false;
    const Vector3<double> p13 = p1 - p3;
    const Vector3<double> p21 = p2 - p1;
    if (std::fabs(p21.x()) < EPS && std::fabs(p21.y()) < EPS && std::fabs(p21.z()) < EPS) return false;

    const double d1343 = p13.dot(p43);
    const double d4321 = p43.dot(p21);
    const double d1321 = p13.dot(p21);
    const double d4343 = p43.dot(p43);
    const double d2121 = p21.dot(p21);
    // This equals the squared length of the cross product of the two directions, so it vanishes
    // for parallel lines, which have no single closest pair.
    const double denom = d2121 * d4343 - d4321 * d4321;
    if (std::fabs(denom) < EPS) return false;

    // With p1 = (-1, 1, -5), p2 = (1, 1, -5) and a second line from the origin along (0, 0, -1),
    // denom is 4, a = 2 / 4 = 0.5 and b = 5. The closest points are (0, 1, -5) and (0, 0, -5), a
    // gap of 1.
    const double a = (d1343 * d4321 - d1321 * d4343) / denom;
    const double b = (d1343 + d4321 * a) / d4343;
    if (pa) *pa = p1 + p21 * a;
    if (pb) *pb = p3 + p43 * b;
    if (mua) *mua = a;
    if (mub) *mub = b;
    return true;
}

bool Ray::lineIntersect(const Vector3<double>& start, const Vector3<double>& end, Vector3<double>* intersectionPoint) const
{
    if (!m_pickTolerance) return false;
    Vector3<double> A, B;
    double mua = 0.0, ft = 0.0;
    // The argument order matters: A and mua belong to the segment, B and ft to the ray, and ft is
    // a distance because m_direction has unit length.
    if (!closestPoints(start, end, m_origin, m_direction, &A, &B, &mua, &ft)) return false;
    // The nearest point must fall within the segment; it is not clamped to an end, so a ray
    // passing just beyond an end misses.
    if (!(mua >= 0.0 && mua <= 1.0)) return false;
    // The pick size is a full width, so the allowed gap is half of it, measured at the depth of
    // the point on the ray.
    const double tolerance = 0.5 * pickSizeAt(B);
    if (!((A - B).length() < tolerance)) return false;
    if (!filterAdmits(ft * ft)) return false;
    if (intersectionPoint) *intersectionPoint = B;
    return true;
}

bool Ray::pointIntersect(const Vector3<double>& point, Vector3<double>* intersectionPoint) const
{
    if (!m_pickTolerance) return false;
    const Vector3<double> e = point - m_origin;
    const double v = e.dot(m_direction);
    const double r = 0.5 * pickSizeAt(point);
    // Treats the point as a sphere of radius r. The bracket is its squared distance from the ray's
    // line, and disc is the squared half chord. A point 10 along and 3 aside with r = 5 gives 25 -
    // (109 - 100) = 16.
    const double disc = r * r - (e.dot(e) - v * v);
    if (disc < 0.0) return false;
    if (m_distanceFilter || intersectionPoint) {
        // The reported hit is where the ray enters the sphere, not the point itself; in that
        // example d = 10 - 4 = 6. The root is skipped when neither a filter nor an output needs
        // it.
        const double d = v - std::sqrt(disc);
        if (!filterAdmits(d * d)) return false;
        if (intersectionPoint) *intersectionPoint = m_origin + m_direction * d;
    }
    return true;
}

bool Ray::sphereIntersect(const Vector3<double>& center, double squaredRadius) const
{
    const Vector3<double> e = center - m_origin;
    const double v = e.dot(m_direction);
    // Compares squared distance to the ray's line with the squared radius, so no root is taken and
    // a tangent line counts as a hit.
    return squaredRadius - (e.dot(e) - v * v) >= 0.0;
}

bool Ray::boxIntersect(const BoundingBox& box, Vector3<double>* intersectionPoint) const
{
    if (!box.isValid()) return false;
    const Vector3<double>& mn = box.min();
    const Vector3<double>& mx = box.max();
    const double* o = m_origin.data();
    const double* d = m_direction.data();
    double candidate[3] = {0.0, 0.0, 0.0};
    bool outside[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        if (o[i] < mn.data()[i]) {
            // On an axis where the origin lies outside the box, the face on the origin's side is
            // the only one through which the ray can enter.
            candidate[i] = mn.data()[i];
            outside[i] = true;
        } else if (o[i] > mx.data()[i]) {
            candidate[i] = mx.data()[i];
            outside[i] = true;
        }
    }
    // An origin inside the box, or on its surface, is itself the hit.
    if (!outside[0] && !outside[1] && !outside[2]) {
        if (intersectionPoint) *intersectionPoint = m_origin;
        return true;
    }
    double t[3];
    // -1 marks an axis that offers no entry, because the origin is already between its faces or
    // the ray runs parallel to them.
    for (int i = 0; i < 3; ++i) t[i] = (outside[i] && d[i] != 0.0) ? (candidate[i] - o[i]) / d[i] : -1.0;
    int hit = 0;
    // The ray is inside the box only after passing the last of its entry planes, hence the largest
    // t. For a unit cube at 0..1, origin (-3, -3.5, 0.5) and direction (0.6, 0.8, 0), t is 5 and
    // 4.375; x wins, and y = -3.5 + 5 * 0.8 = 0.5 is within bounds.
    if (t[1] > t[hit]) hit = 1;
    if (t[2] > t[hit]) hit = 2;
    if (t[hit] < 0.0) return false;
    double p[3];
    for (int i = 0; i < 3; ++i) {
        if (i == hit) {
            // The face coordinate is copied rather than computed, so rounding cannot push the hit
            // off the face.
            p[i] = candidate[i];
        } else {
            p[i] = o[i] + t[hit] * d[i];
            if (p[i] < mn.data()[i] || p[i] > mx.data()[i]) return false;
        }
    }
    if (intersectionPoint) intersectionPoint->set(p[0], p[1], p[2]);
    return true;
}

bool Ray::planeIntersect(const Plane& plane, Vector3<double>* intersectionPoint) const
{
    Vector3<double> pn = plane.normal();
    double D = plane.D();
    double vd = pn.dot(m_direction);
    // Reversing both the normal and D describes the same plane, so vd ends up negative or zero and
    // t is unaffected.
    if (vd > 0.0) {
        pn = -pn;
        D = -D;
        vd = -vd;
    }
    if (vd == 0.0) return false;
    // The plane normal need not have unit length, since its length cancels in the division. For z
    // + 3 = 0 and a ray from the origin along -z, t = -(0 + 3) / -1 = 3.
    const double t = -(pn.dot(m_origin) + D) / vd;
    if (t < 0.0) return false;
    const Vector3<double> P = m_origin + m_direction * t;
    if (!filterAdmits((P - m_origin).lengthSquared())) return false;
    if (intersectionPoint) *intersectionPoint = P;
    return true;
}

BoundingBox Ray::pickBoundingBox(const BoundingBox& box) const
{
    BoundingBox result(box);
    if (!m_pickTolerance) return result;
    const PickTolerance& tol = *m_pickTolerance;
    double size = tol.pickSizeInPixels * tol.pixelSize;
    if (tol.isPerspective) {
        // In perspective the pick size grows with depth, so it is taken at the far side of the
        // box's bounding sphere, where it is largest. Depth is held at 0 or more, so a box behind
        // the origin still gets the front plane size.
        const Vector3<double> far = box.center() + tol.viewDirection * box.radius();
        double depth = (far - m_origin).dot(tol.viewDirection);
        if (depth < 0.0) depth = 0.0;
        size *= (tol.frontPlaneDistance + depth) / tol.frontPlaneDistance;
    }
    // Passes the whole pick size, not the half used by the line and point tests, which leaves the
    // box generous for a first rejection.
    result.expand(size);
    return result;
}

String Ray::debugString() const
{
    String s("Ray: ");
    s += String(" origin: x=") + String::number(m_origin.x()) + String(" y=") + String::number(m_origin.y()) +
         String(" z=") + String::number(m_origin.z());
    s += String(" direction: x=") + String::number(m_direction.x()) + String(" y=") + String::number(m_direction.y()) +
         String(" z=") + String::number(m_direction.z());
    return s;
}

} // namespace qdl
