#pragma once
// Free functions on planes (a normal of any length and a point on it), lines
// (start + t * direction) and polygons given as index lists into arrays of
// QMVector points. They keep no state and may run concurrently on different
// data. Degenerate geometry is no error: it gives the results stated below.
//
// Constants are single-precision values widened to double where the text
// says so: 1.0000000195414814e-25 (a degenerate triangle) and
// 1.0000000150474662e30 (the start of a nearest search).

#include "QMOTypes.h"
#include "QMOVector.h"

// Start value of the nearest searches: 1e30 in single precision, widened.
constexpr QMreal QM_GEOMETRY_SEARCH_START = static_cast<QMreal>(1e30f);
// Squared cross-product length up to which a triangle is degenerate: 1e-25 in
// single precision, widened.
constexpr QMreal QM_GEOMETRY_DEGENERATE_TRIANGLE = static_cast<QMreal>(1e-25f);

// The point lineStart + t * lineDirection on the plane. False, outputs
// untouched, when normal . lineDirection is zero by QMIsZero (parallel).
// Negative t is accepted. Both outputs may be null.
QMbool QMIntersectLinePlane(const QMVector& normal, const QMVector& planePoint, const QMVector& lineStart,
                            const QMVector& lineDirection, QMVector* pIntersection, QMreal* pT);

// point1 . normal2 equals point2 . normal2 (by QMIsZero) and the normals are
// parallel; a plane and its flipped twin count as the same plane.
QMbool QMIsSamePlane(const QMVector& point1, const QMVector& normal1, const QMVector& point2,
                     const QMVector& normal2);

// Even-odd crossing test in the coordinate plane the normal faces most (the
// dominant axis is dropped; points off the polygon's plane are tested by their
// projection). The polygon is points[0 .. count-1], or points[indices[0 ..
// count-1]]. False for a count below 1, reading nothing.
QMbool QMIsPointInPolygon(const QMVector& normal, const QMVector* points, int count, const QMVector& point);
QMbool QMIsPointInPolygon(const QMVector& normal, const QMVector* points, const int* indices, int count,
                          const QMVector& point);

// (p1 - p0) x (p2 - p0), normalised when asked. False, and (0, 0, 1), when
// its squared length is at most QM_GEOMETRY_DEGENERATE_TRIANGLE.
QMbool QMComputeTriangleNormal(const int* triangle, const QMVector* points, QMVector* pNormal, bool normalize);
QMbool QMComputeTriangleNormal(const QMVector& p0, const QMVector& p1, const QMVector& p2, QMVector* pNormal,
                               bool normalize);

// Unit normal of a polygon: of the fan triangles (0, i, i + step), step 2 for
// 6 and 8 nodes (every second node) and 1 otherwise, the one with the largest
// cross product (the first on ties); (0, 0, 1) below 3 nodes or when that
// squared length is at most 1e-80. Null connects take the points in order.
void QMComputePolygonNormal(const int* connects, int count, const QMVector* points, QMVector* pNormal);

// Mean of points[connects[i]] (points[nodeMap[connects[i]]] with a node map);
// (0, 0, 0) for a count below 1, reading nothing. Returns pCentroid.
QMVector* QMComputePolygonCentroid(const int* connects, int count, const QMVector* points, QMVector* pCentroid,
                                   const int* nodeMap);

// The candidate nearest the point by squared distance, searched from
// QM_GEOMETRY_SEARCH_START; ties keep the earlier one. QMFindClosestNode gives
// the entry of nodes, QMFindClosestPoint the position in points; -1 when the
// list is empty or nothing lies closer than the start value.
int QMFindClosestNode(const int* nodes, int count, const QMVector* points, const QMVector& point);
int QMFindClosestPoint(const QMVector* points, int count, const QMVector& point);

// The polygon edge whose infinite line lies nearest the point: edge i runs
// from node i to node i + 1, edge iNumNodes - 1 closes the polygon and is
// measured first, later edges replace it only when strictly closer. 0 for two
// nodes; -1 after the report "iNumNodes >= 2".
int QMFindClosestPolygonEdge(const int* connects, int iNumNodes, const QMVector* points, const QMVector& point);
