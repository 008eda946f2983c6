/*
 * Flattens the polygon into a 2D frame, takes the lowest point as pivot, sorts the others by angle
 * about it and walks them with a stack that keeps only left turns. The frame's y axis is u x
 * normal, which mirrors the plane as seen from the normal's side, so the scan's order is reversed
 * on output. Each stage relies on the previous one: the collinear filter needs the sorted order,
 * and the stack needs the filtered points.
 */
#include "QMOConvexHullOrder.h"

#include "QMOMath.h"
#include "qdlAssert.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A vertex in 2D coordinates of the polygon's plane.
struct QMPlanePoint {
    std::int64_t iIndex;
    double x;
    double y;
};

// 0 collinear (within the tolerance), 1 one turn, 2 the other.
int HullOrderOrientation(const QMPlanePoint& p, const QMPlanePoint& q, const QMPlanePoint& r, double fTolerance)
{
    // Negative for a left turn: p (0,0), q (1,0), r (1,1) gives 0 * 0 - 1 * 1 = -1, hence 2.
    const double a = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    if (std::fabs(a) < fTolerance) return 0;
    return a > 0 ? 1 : 2;
}

double HullOrderSquaredDistance(const QMPlanePoint& a, const QMPlanePoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Projects the vertices; false when they span no direction.
bool HullOrderProject(const QMVector* nodes, int numNodes, const QMVector& normal, QMPlanePoint* planePoints)
{
    QDL_ASSERT(planePoints);
    if (!planePoints) return false;
    QMVector u(0, 0, 0);
    bool bFound = false;
    for (int i = 1; i < numNodes && !bFound; ++i) {
        u = nodes[i] - nodes[0];
        bFound = u.Normalize();
    }
    if (!bFound) return false;
    // Fails when u is parallel to the normal. Because w is normalized again, the normal's length
    // does not affect the coordinates, only its direction does.
    QMVector w = QMVector::Cross(u, normal);
    if (!w.Normalize()) return false;
    for (int i = 0; i < numNodes; ++i) {
        const QMVector d = nodes[i] - nodes[0];
        planePoints[i].iIndex = i;
        planePoints[i].x = i == 0 ? 0.0 : d.Dot(u);
        planePoints[i].y = i == 0 ? 0.0 : d.Dot(w);
    }
    return true;
}

} // namespace

QMIntArray QMComputeConvexHullOrder(const QMVector* nodes, int numNodes, const QMVector& normal)
{
    QMIntArray aiResult;
    QDL_ASSERT(nodes);
    QDL_ASSERT(numNodes >= 3);
    QDL_ASSERT(QMFeq(normal.L2Norm(), static_cast<QMreal>(1.0)));
    if (!nodes || numNodes < 3) return aiResult;
    std::vector<QMPlanePoint> points(static_cast<size_t>(numNodes));
    if (!HullOrderProject(nodes, numNodes, normal, points.data())) return aiResult;

    double fMaxDistance = 0.0;
    for (const QMPlanePoint& p : points) {
        const double d = HullOrderSquaredDistance(p, points[0]);
        if (d > fMaxDistance) fMaxDistance = d;
    }
    // fMaxDistance is a squared length, so the root gives a length tolerance for y and the square
    // itself one for cross products: a farthest vertex at distance 10 gives 0.001 and 0.01.
    const double fPivotTolerance = std::sqrt(fMaxDistance) / 10000.0;
    const double fOrientationTolerance = fMaxDistance / 10000.0;

    // Pivot: lowest y, ties within the tolerance broken by the smaller x.
    size_t iPivot = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double dy = points[i].y - points[iPivot].y;
        if (dy < -fPivotTolerance || (std::fabs(dy) <= fPivotTolerance && points[i].x < points[iPivot].x))
            iPivot = i;
    }
    std::swap(points[0], points[iPivot]);
    const QMPlanePoint pivot = points[0];

    // Angular order about the pivot, nearer first on a common ray.
    for (size_t i = 2; i < points.size(); ++i) {
        for (size_t j = i; j > 1; --j) {
            const int o = HullOrderOrientation(pivot, points[j - 1], points[j], fOrientationTolerance);
            // Collinearity within a tolerance is not transitive, so this is no valid ordering for
            // std::sort; the insertion sort ends whatever the comparison returns.
            const bool bBefore = o == 1 || (o == 0 && HullOrderSquaredDistance(pivot, points[j]) <
                                                          HullOrderSquaredDistance(pivot, points[j - 1]));
            if (!bBefore) break;
            std::swap(points[j - 1], points[j]);
        }
    }

    // Of each collinear run from the pivot only the farthest point stays.
    std::vector<QMPlanePoint> kept;
    kept.push_back(points[0]);
    const size_t n = points.size();
    // The nearer-first order makes the last point of a run its farthest.
    for (size_t l = 1; l < n; ++l) {
        while (l < n - 1 && HullOrderOrientation(pivot, points[l], points[l + 1], fOrientationTolerance) == 0) ++l;
        kept.push_back(points[l]);
    }
    if (kept.size() < 3) return aiResult;

    std::vector<QMPlanePoint> stack(kept.begin(), kept.begin() + 3);
    for (size_t i = 3; i < kept.size(); ++i) {
        // Straight continuations are popped as well as right turns, so a point in the middle of a
        // hull edge goes too.
        while (stack.size() > 2 &&
               HullOrderOrientation(stack[stack.size() - 2], stack.back(), kept[i], fOrientationTolerance) != 2)
            stack.pop_back();
        stack.push_back(kept[i]);
    }
    // Unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) with normal +z: the stack holds 3, 2, 1, 0
    // and the result is 0, 1, 2, 3, the pivot last.
    for (size_t i = stack.size(); i-- > 0;) aiResult.Append(static_cast<int>(stack[i].iIndex));
    return aiResult;
}
