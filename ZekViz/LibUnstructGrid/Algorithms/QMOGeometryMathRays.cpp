/*
 * Intersects rays and lines with flat and round shapes by reducing each test to a parameter along
 * the direction. The flat shapes get a plane hit from QMIntersectLinePlane and then check whether
 * it lies within the shape. The sphere, the capped cylinder and the segment pick compute a
 * parameter range instead, and RayFirstAhead picks its first end that is not behind the start. The
 * capped cylinder chains two public steps: the range in the infinite cylinder, then the clip by
 * the two end planes. Many comparisons are written negated, as in !(x >= 0), so that a value that
 * is not a number ends as a miss.
 */
#include "QMOGeometryMathRays.h"

#include "QMOArray.h"
#include "QMOGeometryMath.h"
#include "QMOMath.h"

#include <cmath>

namespace {

// 1e30 and 1e-30 in single precision, widened.
constexpr QMreal kRayInfinity = static_cast<QMreal>(1e30f);
// Serves as the limit for direction components and also for the denominator in the closest-point
// solution; it is absolute and does not scale with the input.
constexpr QMreal kRayEpsilon = static_cast<QMreal>(1e-30f);

bool RayAllBelow(const QMVector& v, QMreal eps)
{
    return std::fabs(v.x) < eps && std::fabs(v.y) < eps && std::fabs(v.z) < eps;
}

// The ray's first point of the line's range [in, out] at or after its start:
// the entry, or the exit when the start lies inside; false when the range ends
// behind the start (or is not a number).
bool RayFirstAhead(QMreal in, QMreal out, QMreal* pT)
{
    // A range of -2 to 3 gives 3, a range of 1 to 3 gives 1, and a range of -3 to -2 is a miss.
    if (!(out >= 0.0)) return false;
    *pT = in >= 0.0 ? in : out;
    return true;
}

} // namespace

QMbool QMIsPointOnLineSegment(const QMVector& start, const QMVector& end, const QMVector& point)
{
    if (point.IsEqual(start) || point.IsEqual(end)) return true;
    const QMVector d = end - start;
    if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) return false;
    const QMVector e = point - start;
    // Once e is parallel to d, every usable component gives the same ratio, so the first one of d
    // that is not zero decides t. From (0, 0, 0) to (0, 4, 0), the point (0, 1, 0) skips x and
    // gets t = 1 / 4 from y.
    if (!e.IsParallel(d)) return false;
    QMreal t;
    if (!QMIsZero(d.x))
        t = e.x / d.x;
    else if (!QMIsZero(d.y))
        t = e.y / d.y;
    else if (!QMIsZero(d.z))
        t = e.z / d.z;
    else
        return false;
    // The limits are strict because points equal to an end were accepted at the top.
    return 0.0 < t && t < 1.0;
}

QMbool QMIntersectRayTriangle(const QMVector* triangle, const QMVector& normal, const QMVector& rayStart,
                              const QMVector& rayDirection, QMVector* pIntersection, QMreal* pT)
{
    if (!triangle || !pIntersection || !pT) return false;
    // Writes both outputs before the sign of t and the triangle are checked, so after a false
    // result they may hold a rejected hit. Callers must go by the return value.
    if (!QMIntersectLinePlane(normal, triangle[0], rayStart, rayDirection, pIntersection, pT)) return false;
    if (*pT < 0.0) return false;
    // The hit already lies in the triangle's plane, so the projected polygon test decides without
    // error from the dropped axis.
    return QMIsPointInPolygon(normal, triangle, 3, *pIntersection);
}

QMbool QMIntersectRayTriangle(const QMVector* points, const int* triangle, const QMVector& normal,
                              const QMVector& rayStart, const QMVector& rayDirection, QMVector* pIntersection,
                              QMreal* pT)
{
    if (!points || !triangle || !pIntersection || !pT) return false;
    if (!QMIntersectLinePlane(normal, points[triangle[0]], rayStart, rayDirection, pIntersection, pT)) return false;
    if (*pT < 0.0) return false;
    return QMIsPointInPolygon(normal, points, triangle, 3, *pIntersection);
}

QMbool QMIntersectRayPolygon(const QMVector* points, const int* polygon, int count, const QMVector& rayStart,
                             const QMVector& rayDirection, QMVector* pIntersection, QMreal* pT)
{
    if (!points || !polygon || !pIntersection || !pT || count < 3) return false;
    // Five points give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4). Each has its own normal,
    // so the points need not lie in one plane.
    for (int i = 1; i + 1 < count; ++i) {
        const int triangle[3] = {polygon[0], polygon[i], polygon[i + 1]};
        QMVector normal;
        // The normal can stay unnormalised: its length appears in both numerator and denominator
        // of the plane parameter and cancels out.
        if (!QMComputeTriangleNormal(triangle, points, &normal, false)) continue;
        if (QMIntersectRayTriangle(points, triangle, normal, rayStart, rayDirection, pIntersection, pT)) return true;
    }
    return false;
}

QMbool QMIntersectLineDisc(const QMVector& center, const QMVector& normal, QMreal radius, const QMVector& lineStart,
                           const QMVector& lineDirection, QMVector* pIntersection, QMreal* pT)
{
    QMVector hit;
    if (!QMIntersectLinePlane(normal, center, lineStart, lineDirection, &hit, pT)) return false;
    // The radius is squared because L2Norm is used here as a squared length, as in the projection
    // in QMPickPolygonEdge. Since the hit is held in a local until this test passes, a miss leaves
    // *pIntersection alone.
    if (!(radius * radius >= (hit - center).L2Norm())) return false;
    if (pIntersection) *pIntersection = hit;
    return true;
}

QMbool QMIntersectRaySphere(const QMVector& center, QMreal radius, const QMVector& rayStart,
                            const QMVector& rayDirection, QMreal radiusGrowth, QMVector* pIntersection, QMreal* pT)
{
    // With a unit direction, b is the distance along the ray to the point nearest the centre, and
    // disc is the square of half the chord. Start (0, 0, 0), direction (0, 0, 2), centre (0, 0, 5)
    // and radius 1 give b = 5, disc = 1 and an entry at distance 4, which is returned as t = 4 / 2
    // = 2.
    const QMVector u = rayDirection.GetNormalized();
    const QMVector v = center - rayStart;
    // The growth must come before disc is formed, as it changes the radius used for the whole
    // test.
    if (radiusGrowth > 0.0) radius += radiusGrowth * v.GetLength();
    const QMreal b = v.Dot(u);
    const QMreal disc = radius * radius - (v.Dot(v) - b * b);
    if (!(disc >= 0.0)) return false;
    const QMreal s = std::sqrt(disc);
    QMreal along = 0.0;  // in units of u
    if (!RayFirstAhead(b - s, b + s, &along)) return false;
    if (pIntersection) *pIntersection = rayStart + along * u;
    if (pT) {
        // Turns the distance along u back into multiples of the caller's direction.
        const QMreal length = rayDirection.GetLength();
        *pT = length != 0.0 ? along / length : along;
    }
    return true;
}

int QMIntersectLineSphere(const QMVector& p0, const QMVector& p1, const QMVector& center, QMreal radius,
                          QMVectorArray* pIntersections)
{
    // Emptied before any return, so a miss leaves an empty array and not the points of an earlier
    // call.
    if (pIntersections) pIntersections->Free();
    const QMVector d = p1 - p0;
    const QMreal a = QMSquare(d.x) + QMSquare(d.y) + QMSquare(d.z);
    // p0 = p1: the formula would divide 0 by 0.
    if (a == 0.0) return 0;
    // Coefficients of a t² + b t + c = 0, where c is the squared distance from p0 to the centre
    // less the squared radius, written out. The line from (0, 0, 0) through (1, 0, 0) and a sphere
    // of radius 1 at (3, 0, 0) give a = 1, b = -6, c = 8 and disc = 4, so t1 = 4 and t2 = 2.
    const QMreal b = 2.0 * d.Dot(p0 - center);
    const QMreal c = QMSquare(center.x) + QMSquare(center.y) + QMSquare(center.z) + QMSquare(p0.x) + QMSquare(p0.y) +
                     QMSquare(p0.z) - 2.0 * center.Dot(p0) - QMSquare(radius);
    const QMreal disc = b * b - 4.0 * a * c;
    if (!(disc >= 0.0)) return 0;
    // A tangent line has one double root and is reported as one point.
    if (disc == 0.0) {
        const QMreal t = -b / (2.0 * a);
        if (pIntersections) pIntersections->Append(p0 + d * t);
        return 1;
    }
    const QMreal root = std::sqrt(QMSquare(b) - 4.0 * a * c);
    const QMreal t1 = (-b + root) / (2.0 * a);
    const QMreal t2 = (-b - root) / (2.0 * a);
    if (pIntersections) {
        pIntersections->Append(p0 + d * t1);
        pIntersections->Append(p0 + d * t2);
    }
    return 2;
}

// Finds a and b for which the vector between the two points is perpendicular to both directions;
// this gives two linear equations. Lines from (0, 0, 0) to (2, 0, 0) and through (1, -3, 1) along
// (0, 1, 0) give a = 2 / 4 = 0.5 and b = 3, hence the points (1, 0, 0) and (1, 0, 1).
QMbool QMClosestPointsOfLinesByDirection(const QMVector& p0, const QMVector& p1, const QMVector& q0,
                                         const QMVector& qDirection, QMVector* pPointA, QMVector* pPointB, QMreal* pA,
                                         QMreal* pB)
{
    if (!pPointA || !pPointB) return false;
    const QMVector& D2 = qDirection;
    const QMVector D1 = p1 - p0;
    if (RayAllBelow(D2, kRayEpsilon) || RayAllBelow(D1, kRayEpsilon)) return false;
    const QMVector w = p0 - q0;
    const QMreal e1 = w.Dot(D2);
    const QMreal e2 = D2.Dot(D1);
    const QMreal e3 = w.Dot(D1);
    const QMreal e4 = D2.Dot(D2);
    const QMreal e5 = D1.Dot(D1);
    // Equals the squared lengths of both directions times the squared sine of the angle between
    // them, so it vanishes for parallel lines, which have no unique closest pair.
    const QMreal den = e5 * e4 - e2 * e2;
    if (std::fabs(den) < kRayEpsilon) return false;
    const QMreal a = (e1 * e2 - e3 * e4) / den;
    // Follows from the second equation once a is known, so a has to be computed first.
    const QMreal b = (e1 + e2 * a) / e4;
    *pPointA = p0 + a * D1;
    *pPointB = q0 + b * D2;
    if (pA) *pA = a;
    if (pB) *pB = b;
    return true;
}

QMbool QMClosestPointsOfLines(const QMVector& p0, const QMVector& p1, const QMVector& q0, const QMVector& q1,
                              QMVector* pPointA, QMVector* pPointB, QMreal* pA, QMreal* pB)
{
    return QMClosestPointsOfLinesByDirection(p0, p1, q0, q1 - q0, pPointA, pPointB, pA, pB);
}

QMbool QMIntersectRayLineSegment(const QMVector& segmentStart, const QMVector& segmentEnd, QMreal radius,
                                 const QMVector& rayStart, const QMVector& rayDirection, QMreal radiusGrowth,
                                 QMVector* pIntersection, QMreal* pT)
{
    if (!pT) return false;
    QMVector c1, c2;
    QMreal s = 0.0;
    // Line A is the segment, so s is a fraction of it, while *pT is the parameter on the ray. A
    // ray parallel to the segment ends here as a miss.
    if (!QMClosestPointsOfLinesByDirection(segmentStart, segmentEnd, rayStart, rayDirection, &c1, &c2, &s, pT))
        return false;
    if (s < 0.0 || s > 1.0) return false;
    const QMreal length = rayDirection.GetLength();
    // *pT counts multiples of the direction, and the factor length turns it into a distance. A
    // closest point behind the start has a negative *pT and therefore shrinks the radius.
    if (radiusGrowth > 0.0) radius += radiusGrowth * length * *pT;
    if (!(radius > (c1 - c2).GetLength())) return false;
    // The radius expressed as a ray parameter. With length 2, radius 1 and the closest point at t
    // = 5, the range is 4.5 to 5.5 and the pick reports 4.5.
    const QMreal reach = radius / length;
    QMreal t = 0.0;
    if (!RayFirstAhead(*pT - reach, *pT + reach, &t)) return false;
    // This point lies on the segment, so it is in general not the ray's point at the returned t.
    if (pIntersection) *pIntersection = c1;
    *pT = t;
    return true;
}

QMbool QMIntersectRayCylinder(const QMVector& axisStart, const QMVector& axisEnd, QMreal radius,
                              const QMVector& rayStart, const QMVector& rayDirection, QMVector* pIntersection,
                              QMreal* pT)
{
    const QMVector A = (axisEnd - axisStart).GetNormalized();
    QMreal in = kRayInfinity, out = kRayInfinity;
    if (!QMIntersectRayInfiniteCylinder(rayStart, rayDirection, axisStart, A, radius, &in, &out)) return false;
    // Both normals point out of the cylinder, as QMClipRayByPlanes keeps the side where the plane
    // value is negative. An axis from (0, 0, 0) to (0, 0, 4) gives -z <= 0 and z - 4 <= 0.
    const QMPlane bottom(-A.x, -A.y, -A.z, A.Dot(axisStart));
    const QMPlane top(A.x, A.y, A.z, -A.Dot(axisEnd));
    int iSurfaceIn = 0, iSurfaceOut = 0;
    if (!QMClipRayByPlanes(rayStart, rayDirection, bottom, top, in, out, &in, &out, &iSurfaceIn, &iSurfaceOut))
        return false;
    QMreal t = 0.0;
    if (!RayFirstAhead(in, out, &t)) return false;
    if (pT) *pT = t;
    if (pIntersection) *pIntersection = rayStart + t * rayDirection;
    return true;
}

QMbool QMIntersectRayInfiniteCylinder(const QMVector& rayStart, const QMVector& rayDirection,
                                      const QMVector& axisPoint, const QMVector& axisDirection, QMreal radius,
                                      QMreal* pIn, QMreal* pOut)
{
    if (!pIn || !pOut) return false;
    const QMVector RC = rayStart - axisPoint;
    // The cross product is perpendicular to both lines, so the projection of RC onto it gives the
    // distance between ray and axis. Its length also scales t, which is why ln is kept before n is
    // normalised.
    QMVector n = Cross(rayDirection, axisDirection);
    const QMreal ln = n.GetLength();
    if (ln == 0.0) {
        // Parallel to the axis: inside for ever, or never.
        const QMreal d = RC.Dot(axisDirection);
        const QMreal dist = (RC - d * axisDirection).GetLength();
        *pIn = -kRayInfinity;
        *pOut = kRayInfinity;
        return dist <= radius;
    }
    n /= ln;
    const QMreal d = std::fabs(RC.Dot(n));
    if (!(d <= radius)) return false;
    // The middle of the chord, where the ray's line comes closest to the axis. Start (-5, 0, 0),
    // direction (1, 0, 0), the z axis and radius 2 give t = 5 and s = 2, so the ray enters at 3
    // and leaves at 7.
    const QMreal t = -Cross(RC, axisDirection).Dot(n) / ln;
    const QMVector O = Cross(n, axisDirection).GetNormalized();
    // O is perpendicular to the axis and to n, so dividing half the chord by the direction's share
    // along O gives a parameter. O may point against the ray, hence the absolute value.
    const QMreal s = std::fabs(std::sqrt(radius * radius - d * d) / rayDirection.Dot(O));
    // Wholly behind the start: a miss for the ray.
    if (!(t + s >= 0.0)) return false;
    *pIn = t - s;
    *pOut = t + s;
    return true;
}

QMbool QMClipRayByPlanes(const QMVector& rayStart, const QMVector& rayDirection, const QMPlane& bottom,
                         const QMPlane& top, QMreal in, QMreal out, QMreal* pIn, QMreal* pOut, int* pSurfaceIn,
                         int* pSurfaceOut)
{
    if (!pIn || !pOut || !pSurfaceIn || !pSurfaceOut) return false;
    *pSurfaceIn = 0;
    *pSurfaceOut = 0;
    const QMPlane* planes[2] = {&bottom, &top};
    for (int k = 0; k < 2; ++k) {
        const QMPlane& plane = *planes[k];
        const int iCode = k + 1;
        const QMVector n(plane.a, plane.b, plane.c);
        const QMreal dc = n.Dot(rayDirection);
        const QMreal dw = n.Dot(rayStart) + plane.d;
        // The ray runs parallel to the plane, so it is outside for its whole length, points on the
        // plane included, or this plane sets no limit.
        if (dc == 0.0) {
            if (dw >= 0.0) return false;
            continue;
        }
        const QMreal t = -dw / dc;
        // A positive dc means the ray leaves the half-space at t, which can lower the exit; a
        // negative one means it enters there, which can raise the entry. For the cylinder from z =
        // 0 to 4, a ray from (1, 0, -2) along (0, 0, 1) gets in = 2 from the bottom and out = 6
        // from the top.
        if (dc > 0.0) {
            if (in < t && t < out) {
                out = t;
                *pSurfaceOut = iCode;
            }
            if (t < in) return false;
        } else {
            if (in < t && t < out) {
                in = t;
                *pSurfaceIn = iCode;
            }
            // The ray reaches the half-space after the range has already ended.
            if (t > out) return false;
        }
    }
    *pIn = in;
    *pOut = out;
    // A range shrunk to one point is a miss, so a ray that merely grazes the side does not hit the
    // capped cylinder.
    return in < out;
}

QMbool QMPickPolygonEdge(const QMVector& rayStart, const QMVector& rayDirection, const QMVector& viewDirection,
                         const int* polygon, int count, const QMVector* points, QMVector* pPoint, int* pEdgeStart,
                         int* pEdgeEnd)
{
    if (!polygon || !points || count <= 0 || !pPoint || !pEdgeStart || !pEdgeEnd) return false;
    QMreal best = -1.0;
    for (int i = 0; i < count; ++i) {
        // The last edge wraps around to node 0.
        const int j = i + 1 < count ? i + 1 : 0;
        const QMVector& a = points[polygon[i]];
        const QMVector& b = points[polygon[j]];
        const QMVector ab = b - a;
        // Normal of the plane that holds the edge and the view direction; the ray is cut with this
        // plane because it will seldom meet the edge itself.
        const QMVector N = Cross(ab, viewDirection).GetNormalized();
        QMVector h;
        QMreal t = -1.0;
        if (!QMIntersectLinePlane(N, a, rayStart, rayDirection, &h, &t)) continue;
        // The two dot products place the hit between the ends of the edge, ends included. As t
        // must exceed best strictly, the earlier edge wins a tie.
        if (!(ab.Dot(h - a) >= 0.0 && (a - b).Dot(h - b) >= 0.0 && t > 0.0 && t > best)) continue;
        best = t;
        *pPoint = a + ab * (ab.Dot(h - a) / ab.L2Norm());
        *pEdgeStart = i;
        *pEdgeEnd = j;
    }
    // Accepted hits have t > 0, so best is still -1 exactly when no edge was met and the outputs
    // were not written.
    return best >= 0.0;
}
