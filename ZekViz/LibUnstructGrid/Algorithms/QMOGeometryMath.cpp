// Planes, lines and polygons: intersections, normals, centroids and nearest
// searches.
#include "QMOGeometryMath.h"

#include "QMOMath.h"
#include "qdlAssert.h"

#include <cmath>

namespace {

// Crossing test over count points given by an accessor.
template <class POINT_AT>
bool GeometryMathPointInPolygon(const QMVector& normal, int count, const QMVector& point, POINT_AT pointAt)
{
    if (count < 1) return false;
    // The polygon is projected along the largest component of the normal, which keeps the
    // projection from collapsing to a line. For the normal (0, 0, 1) the axes u and v are x and y.
    // The normal need not have unit length.
    const int k = normal.GetDominantAxis();
    const int u = (k + 1) % 3;
    const int v = (k + 2) % 3;
    const QMreal pu = point[u];
    const QMreal pv = point[v];

    bool bInside = false;
    // Starting from the last point makes the closing edge the first one tested. A single point
    // forms an edge with itself and so never counts as inside.
    const QMVector* pA = &pointAt(count - 1);
    bool bAAbove = (*pA)[v] >= pv;
    for (int i = 0; i < count; ++i) {
        const QMVector* pB = &pointAt(i);
        // Points level with the tested point count as above. A corner lying exactly on the test
        // line is thus assigned to one side, and the two edges meeting there are not miscounted.
        const bool bBAbove = (*pB)[v] >= pv;
        if (bAAbove != bBAbove) {
            const QMVector& a = *pA;
            const QMVector& b = *pB;
            // With both ends at or beyond the point in u the edge is certainly crossed, and with
            // both before it certainly not. Only the mixed case needs the division.
            if (a[u] >= pu && b[u] >= pu) {
                bInside = !bInside;
            } else if (!(a[u] < pu && b[u] < pu)) {
                // The ends lie on different sides in v, so the divisor is not zero. For a = (4,
                // 0), b = (0, 4) and the point (1, 1), x is 4 - (-1) * (-4) / 4 = 3, which is
                // beyond 1 and flips the result.
                const QMreal x = a[u] - (a[v] - pv) * (b[u] - a[u]) / (b[v] - a[v]);
                if (x >= pu) bInside = !bInside;
            }
        }
        pA = pB;
        bAAbove = bBAbove;
    }
    return bInside;
}

// Nearest candidate of count by squared distance; -1 when none is nearer than
// the search start.
template <class POINT_AT>
int GeometryMathClosest(int count, const QMVector& point, POINT_AT pointAt)
{
    QMreal best = QM_GEOMETRY_SEARCH_START;
    int iBest = -1;
    for (int i = 0; i < count; ++i) {
        const QMreal d = QMVector::SquaredDistance(pointAt(i), point);
        // The strict comparison keeps the first of equally near candidates.
        if (d < best) {
            best = d;
            iBest = i;
        }
    }
    return iBest;
}

} // namespace

QMbool QMIntersectLinePlane(const QMVector& normal, const QMVector& planePoint, const QMVector& lineStart,
                            const QMVector& lineDirection, QMVector* pIntersection, QMreal* pT)
{
    const QMreal a = normal.Dot(lineDirection);
    // A line parallel to the plane, or a zero normal or direction, has no single intersection;
    // both outputs then stay untouched.
    if (QMIsZero(a)) return false;
    // The parameter counts in lengths of lineDirection. For the plane z = 5, a start at z = 1 and
    // the direction (0, 0, 2), it is (5 - 1) / 2 = 2. The normal's length cancels out.
    const QMreal t = (normal.Dot(planePoint) - normal.Dot(lineStart)) / a;
    if (pIntersection) *pIntersection = lineStart + t * lineDirection;
    if (pT) *pT = t;
    return true;
}

QMbool QMIsSamePlane(const QMVector& point1, const QMVector& normal1, const QMVector& point2,
                     const QMVector& normal2)
{
    return QMIsZero(point1.Dot(normal2) - point2.Dot(normal2)) && normal1.IsParallel(normal2);
}

QMbool QMIsPointInPolygon(const QMVector& normal, const QMVector* points, int count, const QMVector& point)
{
    if (!points) return false;
    return GeometryMathPointInPolygon(normal, count, point, [points](int i) -> const QMVector& { return points[i]; });
}

QMbool QMIsPointInPolygon(const QMVector& normal, const QMVector* points, const int* indices, int count,
                          const QMVector& point)
{
    if (!points || !indices) return false;
    return GeometryMathPointInPolygon(normal, count, point,
                                      [points, indices](int i) -> const QMVector& { return points[indices[i]]; });
}

QMbool QMComputeTriangleNormal(const QMVector& p0, const QMVector& p1, const QMVector& p2, QMVector* pNormal,
                               bool normalize)
{
    if (!pNormal) return false;
    QMVector n = Cross(p1 - p0, p2 - p0);
    const QMreal nn = n.Dot(n);
    // nn is the squared length of the cross product, that is, the square of twice the area. The
    // corners (0, 0, 0), (2, 0, 0) and (0, 2, 0) give n = (0, 0, 4) and nn = 16. Without
    // normalizing, the result keeps that length of 4. A degenerate triangle returns false but
    // still fills in the z axis.
    if (nn > QM_GEOMETRY_DEGENERATE_TRIANGLE) {
        if (normalize) n *= 1.0 / std::sqrt(nn);
        *pNormal = n;
        return true;
    }
    *pNormal = QM_Z_AXIS;
    return false;
}

QMbool QMComputeTriangleNormal(const int* triangle, const QMVector* points, QMVector* pNormal, bool normalize)
{
    if (!triangle || !points) return false;
    return QMComputeTriangleNormal(points[triangle[0]], points[triangle[1]], points[triangle[2]], pNormal, normalize);
}

void QMComputePolygonNormal(const int* connects, int count, const QMVector* points, QMVector* pNormal)
{
    if (!pNormal) return;
    *pNormal = QM_Z_AXIS;
    if (count < 3 || !points) return;
    auto at = [connects, points](int i) -> const QMVector& { return points[connects ? connects[i] : i]; };
    // With 6 or 8 points only every second one is used: 6 points give the triangle 0, 2, 4, and 8
    // points give 0, 2, 4 and 0, 4, 6. Other counts are fanned out from point 0 one by one.
    const int step = (count == 6 || count == 8) ? 2 : 1;
    const QMVector& p0 = at(0);
    QMVector best(0.0, 0.0, 1.0);
    QMreal bestLength = -1.0;
    for (int i = step; i + step < count; i += step) {
        const QMVector n = Cross(at(i) - p0, at(i + step) - p0);
        const QMreal nn = n.Dot(n);
        // The largest triangle of the fan decides, so a few collinear points do not spoil the
        // normal.
        if (nn > bestLength) {
            bestLength = nn;
            best = n;
        }
    }
    // If all triangles are practically flat, the z axis set at the start remains and the division
    // is avoided.
    if (bestLength > 1e-80) *pNormal = best * (1.0 / std::sqrt(bestLength));
}

QMVector* QMComputePolygonCentroid(const int* connects, int count, const QMVector* points, QMVector* pCentroid,
                                   const int* nodeMap)
{
    if (!pCentroid) return pCentroid;
    pCentroid->SetZero();
    if (count < 1 || !connects || !points) return pCentroid;
    // This is the mean of the corner points, not weighted by area. With a node map, each
    // connectivity entry passes through the map before it selects a point. Empty input leaves the
    // zero vector.
    for (int i = 0; i < count; ++i) *pCentroid += points[nodeMap ? nodeMap[connects[i]] : connects[i]];
    *pCentroid /= static_cast<QMreal>(count);
    return pCentroid;
}

int QMFindClosestNode(const int* nodes, int count, const QMVector* points, const QMVector& point)
{
    if (!nodes || !points) return -1;
    const int i = GeometryMathClosest(count, point, [nodes, points](int k) -> const QMVector& { return points[nodes[k]]; });
    // Returns the node number, not its position in the list: if position 1 of {7, 3, 9} is
    // nearest, the answer is 3.
    return i >= 0 ? nodes[i] : -1;
}

int QMFindClosestPoint(const QMVector* points, int count, const QMVector& point)
{
    if (!points) return -1;
    return GeometryMathClosest(count, point, [points](int k) -> const QMVector& { return points[k]; });
}

int QMFindClosestPolygonEdge(const int* connects, int iNumNodes, const QMVector* points, const QMVector& point)
{
    QDL_ASSERT(iNumNodes >= 2);
    if (iNumNodes < 2 || !connects || !points) return -1;
    if (iNumNodes == 2) return 0;
    // Edge i joins corner i to the next, and the last edge closes the polygon; with 4 nodes, edge
    // 3 joins corners 3 and 0. It is the starting candidate, so it wins ties against the others.
    int iBest = iNumNodes - 1;
    QMreal best = QMSquaredDistanceToLine(points[connects[iNumNodes - 1]], points[connects[0]], point);
    for (int i = 0; i + 1 < iNumNodes; ++i) {
        const QMreal d = QMSquaredDistanceToLine(points[connects[i]], points[connects[i + 1]], point);
        if (d < best) {
            best = d;
            iBest = i;
        }
    }
    return iBest;
}
