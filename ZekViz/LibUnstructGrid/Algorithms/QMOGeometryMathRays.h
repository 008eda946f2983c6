#pragma once
// The ray and line tests of the grid library: a ray or line against
// triangles, polygons, discs, spheres, segments and cylinders, the closest
// points of two lines, picking a polygon edge, and a point on a segment.
//
// A line or ray is a start point and a direction; its points are start +
// t * direction, with t in multiples of the direction (which need not have
// unit length). The line forms accept any t. The ray forms report only hits
// at t >= 0; a ray that starts inside a shape reports its exit. Outputs marked "may be null" are skipped when null; the other
// outputs are required: a null one gives false (0) and nothing is written.
// No state is kept; degenerate geometry gives false or 0 as stated.
//
// Constants are single-precision values widened to double:
// 1.0000000150474662e30 (infinity of the cylinder parameters) and
// 1.0000000031710769e-30 (the smallest direction and denominator).

#include "QMOPlane.h"
#include "QMOTypes.h"
#include "QMOVector.h"

class QMVectorArray;

// The point equals an end (QMVector::IsEqual), or lies strictly between the
// ends on the segment's line. False for a zero-length segment.
QMbool QMIsPointOnLineSegment(const QMVector& start, const QMVector& end, const QMVector& point);

// The plane hit through triangle[0] with the given normal at t >= 0 (t = 0
// counts) that lies in the triangle. *pIntersection and *pT keep the plane
// hit even when it lies outside.
QMbool QMIntersectRayTriangle(const QMVector* triangle, const QMVector& normal, const QMVector& rayStart,
                              const QMVector& rayDirection, QMVector* pIntersection, QMreal* pT);
// The same for the triangle points[triangle[0..2]].
QMbool QMIntersectRayTriangle(const QMVector* points, const int* triangle, const QMVector& normal,
                              const QMVector& rayStart, const QMVector& rayDirection, QMVector* pIntersection,
                              QMreal* pT);
// The first fan triangle (polygon[0], polygon[i], polygon[i + 1]) the ray
// hits, degenerate ones skipped: not necessarily the nearest hit. False for
// fewer than 3 points.
QMbool QMIntersectRayPolygon(const QMVector* points, const int* polygon, int count, const QMVector& rayStart,
                             const QMVector& rayDirection, QMVector* pIntersection, QMreal* pT);

// The line's hit of the disc's plane (*pT, may be null, gets t whenever the
// plane is hit) within the radius (*pIntersection, may be null). Any t.
QMbool QMIntersectLineDisc(const QMVector& center, const QMVector& normal, QMreal radius, const QMVector& lineStart,
                           const QMVector& lineDirection, QMVector* pIntersection, QMreal* pT);

// The nearer hit of the sphere at t >= 0 (the exit when the start is inside);
// with radiusGrowth > 0 the radius grows by radiusGrowth times the centre's
// distance. Both outputs may be null.
QMbool QMIntersectRaySphere(const QMVector& center, QMreal radius, const QMVector& rayStart,
                            const QMVector& rayDirection, QMreal radiusGrowth, QMVector* pIntersection, QMreal* pT);

// The points where the line through p0 and p1 meets the sphere: 0, 1 or 2,
// appended to *pIntersections (may be null; emptied first), the larger
// parameter first. 0 for p0 = p1 (squares below 1e-18 count as 0).
int QMIntersectLineSphere(const QMVector& p0, const QMVector& p1, const QMVector& center, QMreal radius,
                          QMVectorArray* pIntersections);

// The closest points of line A (through p0 and p1) and line B (through q0 and
// q1): *pPointA = p0 + a (p1 - p0), *pPointB = q0 + b (q1 - q0), a and b in
// *pA and *pB (may be null). False for a zero direction or parallel lines.
QMbool QMClosestPointsOfLines(const QMVector& p0, const QMVector& p1, const QMVector& q0, const QMVector& q1,
                              QMVector* pPointA, QMVector* pPointB, QMreal* pA, QMreal* pB);
// The same with line B through q0 along qDirection.
QMbool QMClosestPointsOfLinesByDirection(const QMVector& p0, const QMVector& p1, const QMVector& q0,
                                         const QMVector& qDirection, QMVector* pPointA, QMVector* pPointB, QMreal* pA,
                                         QMreal* pB);

// A pick of the segment with a tolerance radius (growing by radiusGrowth per
// unit of ray length when positive): the ray's line passes within the radius
// of a point of the segment. *pT gets the ray parameter t of the closest
// point, and on a hit the first of t -/+ radius / |rayDirection| that is not
// negative (a miss when both are); *pIntersection (may be null) the closest
// point on the segment.
QMbool QMIntersectRayLineSegment(const QMVector& segmentStart, const QMVector& segmentEnd, QMreal radius,
                                 const QMVector& rayStart, const QMVector& rayDirection, QMreal radiusGrowth,
                                 QMVector* pIntersection, QMreal* pT);

// The entry into the cylinder from axisStart to axisEnd, capped at both
// ends, at t >= 0 (the exit when the ray starts inside). Both outputs may be
// null.
QMbool QMIntersectRayCylinder(const QMVector& axisStart, const QMVector& axisEnd, QMreal radius,
                              const QMVector& rayStart, const QMVector& rayDirection, QMVector* pIntersection,
                              QMreal* pT);
// Entry and exit parameters of the infinite cylinder around the line through
// axisPoint along the unit axisDirection (Cychosz and Waggenspack). A ray
// parallel to the axis inside gets -1e30 and 1e30 (single precision). A
// cylinder wholly behind the start (exit < 0) is a miss; on a miss the
// outputs are not written.
QMbool QMIntersectRayInfiniteCylinder(const QMVector& rayStart, const QMVector& rayDirection,
                                      const QMVector& axisPoint, const QMVector& axisDirection, QMreal radius,
                                      QMreal* pIn, QMreal* pOut);
// Clips the parameter range (in, out) by the half-spaces below two planes
// (a x + b y + c z + d <= 0), bottom first: the surface codes (1 bottom, 2
// top, 0 none) of the limits that moved. True when in < out remains; on an
// early false *pIn and *pOut are not written.
QMbool QMClipRayByPlanes(const QMVector& rayStart, const QMVector& rayDirection, const QMPlane& bottom,
                         const QMPlane& top, QMreal in, QMreal out, QMreal* pIn, QMreal* pOut, int* pSurfaceIn,
                         int* pSurfaceOut);

// The polygon edge that the ray meets in the plane through the edge along
// viewDirection, between the edge's ends and at t > 0: of several, the one
// with the largest t. *pPoint is the hit projected onto the edge;
// *pEdgeStart and *pEdgeEnd are positions in the polygon list.
QMbool QMPickPolygonEdge(const QMVector& rayStart, const QMVector& rayDirection, const QMVector& viewDirection,
                         const int* polygon, int count, const QMVector* points, QMVector* pPoint, int* pEdgeStart,
                         int* pEdgeEnd);
