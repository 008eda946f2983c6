// Geometry math: line and plane, point in polygon, normals, centroids, nearest
// searches and connect lists.
#include "QMOGeometryMath.h"
#include "QMOGeometryMathConnects.h"
#include "QMOMath.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test_QMOGeometryMath {

namespace {

const QMVector kZ(0.0, 0.0, 1.0);
// Listed counterclockwise as seen from +z, so its normal is +z.
const QMVector kUnitSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

void ExpectVector(const QMVector& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(QMOGeometryMath, LineMeetsPlaneAtNegativeParameterAndParallelLineLeavesOutputs)
{
    QMVector hit(9, 9, 9);
    double t = 7.0;
    // The arguments are the plane's normal and point, then the line's point and direction. From 5
    // + 2t = 0 follows t = -2.5, so the line extends both ways from its point.
    EXPECT_TRUE(QMIntersectLinePlane(kZ, QMVector(0, 0, 0), QMVector(0, 0, 5), QMVector(0, 0, 2), &hit, &t));
    EXPECT_DOUBLE_EQ(t, -2.5);
    ExpectVector(hit, 0, 0, 0);
    // Either output may be left out by passing null.
    EXPECT_TRUE(QMIntersectLinePlane(kZ, QMVector(0, 0, 1), QMVector(0, 0, 5), QMVector(0, 0, 2), nullptr, nullptr));

    hit.Set(9, 9, 9);
    t = 7.0;
    // The direction is at right angles to the normal, so the line runs parallel to the plane. The
    // 9s and the 7 set above show that the outputs stay unwritten.
    EXPECT_FALSE(QMIntersectLinePlane(kZ, QMVector(0, 0, 0), QMVector(0, 0, 5), QMVector(1, 0, 0), &hit, &t));
    ExpectVector(hit, 9, 9, 9);
    EXPECT_EQ(t, 7.0);
}

TEST(QMOGeometryMath, SamePlaneAcceptsFlippedAndScaledNormals)
{
    // The point (5, 5, 1) lies in the plane z = 1, and the normal (0, 0, -3) is parallel to the
    // first. The next line moves the point off the plane, the one after it tilts a normal.
    EXPECT_TRUE(QMIsSamePlane(QMVector(0, 0, 1), QMVector(0, 0, 1), QMVector(5, 5, 1), QMVector(0, 0, -3)));
    EXPECT_FALSE(QMIsSamePlane(QMVector(0, 0, 1), QMVector(0, 0, 1), QMVector(5, 5, 2), QMVector(0, 0, -3)));
    EXPECT_FALSE(QMIsSamePlane(QMVector(0, 0, 1), QMVector(0, 1, 1), QMVector(5, 5, 1), QMVector(0, 0, 1)));
}

TEST(QMOGeometryMath, PointInPolygonProjectsAlongTheDominantAxis)
{
    // The normal is along z, so z is dropped: a point 7 above the square still counts as inside.
    // The caller has to make sure that the point lies in the plane if that matters.
    EXPECT_TRUE(QMIsPointInPolygon(kZ, kUnitSquare, 4, QMVector(0.5, 0.5, 7)));
    EXPECT_FALSE(QMIsPointInPolygon(kZ, kUnitSquare, 4, QMVector(1.5, 0.5, 0)));
    EXPECT_FALSE(QMIsPointInPolygon(kZ, kUnitSquare, 4, QMVector(0.5, -0.5, 0)));

    // Indexed: the square listed backwards through indices into a longer array.
    const QMVector points[6] = {{9, 9, 9}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {9, 9, 9}};
    // Read through these indices the square runs clockwise, which must not change the answer.
    const int indices[4] = {1, 2, 3, 4};
    EXPECT_TRUE(QMIsPointInPolygon(kZ, points, indices, 4, QMVector(0.25, 0.75, 0)));
    EXPECT_FALSE(QMIsPointInPolygon(kZ, points, indices, 4, QMVector(1.25, 0.75, 0)));

    // A tie of |x| and |y| drops x: a square in the x-z plane collapses to a
    // line in y-z, a square in the y-z plane is tested as it lies.
    const QMVector xz[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const QMVector yz[4] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
    const QMVector tie(1, 1, 0);
    // Without x each corner has y = 0, so the square has no area left and contains no point, not
    // even its own centre.
    EXPECT_FALSE(QMIsPointInPolygon(tie, xz, 4, QMVector(0.5, 0, 0.5)));
    // The x of 42 is ignored, again because x is the dropped axis.
    EXPECT_TRUE(QMIsPointInPolygon(tie, yz, 4, QMVector(42, 0.5, 0.5)));
    EXPECT_FALSE(QMIsPointInPolygon(tie, yz, 4, QMVector(0, 0.5, 1.5)));

    // No vertices: false without reading.
    EXPECT_FALSE(QMIsPointInPolygon(kZ, nullptr, 0, QMVector(0, 0, 0)));
    EXPECT_FALSE(QMIsPointInPolygon(kZ, kUnitSquare, nullptr, 0, QMVector(0, 0, 0)));
}

TEST(QMOGeometryMath, TriangleNormalAndItsDegenerateThreshold)
{
    struct Case {
        QMVector p1, p2;
        bool normalize;
        bool ok;
        QMVector n;
    };
    // p0 is the origin. sqrt(1.00000001e-25) lies between 1e-25 and the
    // single-precision 1e-25 (1.0000000195414814e-25): still degenerate.
    const double below = std::sqrt(1.00000001e-25);
    const double above = std::sqrt(1.00000003e-25);
    // A degenerate triangle returns false and yet sets the normal to (0, 0, 1). Without
    // normalizing, the length is twice the area: legs of 2 have area 2 and give (0, 0, 4).
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, true, true, {0, 0, 1}},
        {{2, 0, 0}, {0, 2, 0}, false, true, {0, 0, 4}},
        {{0, 2, 0}, {2, 0, 0}, true, true, {0, 0, -1}},
        {{1, 1, 1}, {2, 2, 2}, true, false, {0, 0, 1}},
        {{0, 1, 0}, {below, 0, 0}, false, false, {0, 0, 1}},
        {{0, 1, 0}, {above, 0, 0}, false, true, {0, 0, -above}},
    };
    for (const Case& c : cases) {
        // Starts from a value that no case expects, so a normal that is not written is noticed.
        QMVector n(9, 9, 9);
        EXPECT_EQ(QMComputeTriangleNormal(QMVector(0, 0, 0), c.p1, c.p2, &n, c.normalize), c.ok) << c.p1.x;
        ExpectVector(n, c.n.x, c.n.y, c.n.z);
    }
    const QMVector points[3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    // The indices lead to (0, 0, 0), (1, 0, 0), (0, 1, 0), which is counterclockwise; taking the
    // points in stored order would give the same normal, so both orders are even.
    const int triangle[3] = {1, 2, 0};
    QMVector n;
    EXPECT_TRUE(QMComputeTriangleNormal(triangle, points, &n, true));
    ExpectVector(n, 0, 0, 1);
}

TEST(QMOGeometryMath, PolygonNormalTakesTheLargestFanTriangle)
{
    QMVector n(9, 9, 9);
    // Two nodes make no triangle, so the normal falls back to +z. A null connect list means the
    // nodes are taken in stored order.
    QMComputePolygonNormal(nullptr, 2, kUnitSquare, &n);
    ExpectVector(n, 0, 0, 1);

    // Six nodes: only 0, 2 and 4 count; the odd nodes lie far off the plane.
    const QMVector hexagon[6] = {{0, 0, 0}, {5, -3, 40}, {2, 0, 0}, {7, 8, -30}, {0, 2, 0}, {-4, 1, 50}};
    QMComputePolygonNormal(nullptr, 6, hexagon, &n);
    ExpectVector(n, 0, 0, 1);
    // Positions 0, 2 and 4 now hold nodes 0, 4 and 2, the same triangle the other way round, hence
    // -z. It is the position in the list that counts, not the node number.
    const int order[6] = {0, 5, 4, 3, 2, 1};
    QMComputePolygonNormal(order, 6, hexagon, &n);
    ExpectVector(n, 0, 0, -1);

    // A warped quadrilateral: the fan triangle (0, 2, 3) outweighs (0, 1, 2).
    const QMVector warped[4] = {{0, 0, 0}, {0.001, 0, 0}, {0.001, 0.001, 0}, {0, 1, 1}};
    // Triangle (0, 1, 2) has the cross product (0, 0, 1e-6), while (0, 2, 3) has (0.001, -0.001,
    // 0.001). The longer one wins and normalizes to (s, -s, s).
    QMComputePolygonNormal(nullptr, 4, warped, &n);
    const double s = 1.0 / std::sqrt(3.0);
    EXPECT_NEAR(n.x, s, 1e-15);
    EXPECT_NEAR(n.y, -s, 1e-15);
    EXPECT_NEAR(n.z, s, 1e-15);

    // Squared lengths down to 1e-80 still give a normal (the triangle
    // threshold of 1e-25 does not apply here).
    const QMVector small[3] = {{0, 0, 0}, {0, 1e-19, 0}, {0, 0, 1e-19}};
    // The cross product is 1e-19 * 1e-19 = 1e-38 along x, squared 1e-76, which is above the limit.
    // The next triangle reaches 1e-84, falls below it and gets the fallback +z.
    QMComputePolygonNormal(nullptr, 3, small, &n);
    ExpectVector(n, 1, 0, 0);
    const QMVector tiny[3] = {{0, 0, 0}, {0, 1e-21, 0}, {0, 0, 1e-21}};
    QMComputePolygonNormal(nullptr, 3, tiny, &n);
    ExpectVector(n, 0, 0, 1);
}

TEST(QMOGeometryMath, CentroidWithAndWithoutNodeMap)
{
    const int connects[4] = {0, 1, 2, 3};
    QMVector c(9, 9, 9);
    // The function returns its output pointer, so a call can be used inside an expression.
    EXPECT_EQ(QMComputePolygonCentroid(connects, 4, kUnitSquare, &c, nullptr), &c);
    ExpectVector(c, 0.5, 0.5, 0);
    // Each connect is looked up here before the node is read: the nodes become 2, 2, 2 and 0, and
    // x is (1 + 1 + 1 + 0) / 4 = 0.75.
    const int nodeMap[4] = {2, 2, 2, 0};
    QMComputePolygonCentroid(connects, 4, kUnitSquare, &c, nodeMap);
    ExpectVector(c, 0.75, 0.75, 0);
    // No connects: the origin, nothing read.
    c.Set(9, 9, 9);
    QMComputePolygonCentroid(nullptr, 0, nullptr, &c, nullptr);
    ExpectVector(c, 0, 0, 0);
}

TEST(QMOGeometryMath, NearestSearchesKeepTheEarlierOnTiesAndStartAtTheSinglePrecisionLimit)
{
    const QMVector points[3] = {{1, 0, 0}, {-1, 0, 0}, {0, 3, 0}};
    EXPECT_EQ(QMFindClosestPoint(points, 0, QMVector(0, 0, 0)), -1);
    // Points 0 and 1 are both at distance 1, so a later point must be strictly closer to replace
    // an earlier one.
    EXPECT_EQ(QMFindClosestPoint(points, 3, QMVector(0, 0, 0)), 0);
    EXPECT_EQ(QMFindClosestPoint(points, 3, QMVector(0, 2, 0)), 2);
    const int nodes[2] = {2, 1};
    EXPECT_EQ(QMFindClosestNode(nodes, 2, points, QMVector(-0.5, 0, 0)), 1);
    EXPECT_EQ(QMFindClosestNode(nodes, 0, points, QMVector(-0.5, 0, 0)), -1);
    // Squared distance 1.21e30 is not below the start 1.0000000150474662e30.
    EXPECT_EQ(QMFindClosestPoint(points, 3, QMVector(1.1e15, 0, 0)), -1);
    // The nearest squared distance is (1e15 - 1) squared, a little under 1e30 and so below the
    // start value. A result of -1 can thus mean that everything is too far away and not just that
    // the list is empty.
    EXPECT_EQ(QMFindClosestPoint(points, 3, QMVector(1.0e15, 0, 0)), 0);
}

TEST(QMOGeometryMath, ClosestPolygonEdgeMeasuresTheClosingEdgeFirst)
{
    // Edge i runs from node i to node i + 1, and edge 2 closes the polygon from node 2 back to
    // node 0.
    const QMVector tri[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const int connects[3] = {0, 1, 2};
    // Equally far from edge 0 (y = 0) and edge 2 (x = 0).
    EXPECT_EQ(QMFindClosestPolygonEdge(connects, 3, tri, QMVector(0.25, 0.25, 0)), 2);
    EXPECT_EQ(QMFindClosestPolygonEdge(connects, 3, tri, QMVector(0.5, 0.25, 0)), 0);
    EXPECT_EQ(QMFindClosestPolygonEdge(connects, 3, tri, QMVector(1.5, 1.5, 0)), 1);
    // Two nodes are the fewest accepted and give edge 0; a single node raises the assert below and
    // gives -1.
    EXPECT_EQ(QMFindClosestPolygonEdge(connects, 2, tri, QMVector(5, 5, 5)), 0);
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMFindClosestPolygonEdge(connects, 1, tri, QMVector(0, 0, 0)), -1);
    EXPECT_TRUE(expect.saw("iNumNodes >= 2"));
}

TEST(QMOGeometryMath, SquaredDistanceToLine)
{
    // The line is not limited to its two points: (7, 3, 4) lies beyond x = 2, yet just 3 * 3 + 4 *
    // 4 = 25 counts. Up to the end point it would be 50.
    EXPECT_DOUBLE_EQ(QMSquaredDistanceToLine(QMVector(0, 0, 0), QMVector(2, 0, 0), QMVector(7, 3, 4)), 25.0);
    // Two equal points define no direction, so the distance to the point itself is used instead of
    // dividing by a zero length.
    EXPECT_DOUBLE_EQ(QMSquaredDistanceToLine(QMVector(1, 1, 1), QMVector(1, 1, 1), QMVector(1, 4, 5)), 25.0);
}

TEST(QMOGeometryMathConnects, MergeCoincidentNodesComparesSortedNeighbours)
{
    const QMVector nodes[3] = {{0, 0, 0}, {1, 1, 1 + 1e-14}, {1, 1, 1}};
    int connects[3] = {0, 1, 2};
    // Called with the default tolerance and sort order. Node 2 has the smaller z and sorts before
    // node 1, so connect 1 becomes 2 and not the other way round.
    QMMergeCoincidentNodes(connects, 3, nodes, 3);
    EXPECT_EQ(std::vector<int>(connects, connects + 3), (std::vector<int>{0, 2, 2}));

    const int xyz[3] = {0, 1, 2};
    int kept[3] = {0, 1, 2};
    // The gap in z is about 1e-14, more than this tolerance, so the connects stay as they are and
    // can be used again for the larger tolerance below.
    QMMergeCoincidentNodes(kept, 3, nodes, 3, 1e-15, xyz);
    EXPECT_EQ(std::vector<int>(kept, kept + 3), (std::vector<int>{0, 1, 2}));
    QMMergeCoincidentNodes(kept, 3, nodes, 3, 1e-13, xyz);
    EXPECT_EQ(std::vector<int>(kept, kept + 3), (std::vector<int>{0, 2, 2}));
    int zero[3] = {0, 1, 2};
    QMMergeCoincidentNodes(zero, 3, nodes, 3, 0.0, xyz);
    EXPECT_EQ(std::vector<int>(zero, zero + 3), (std::vector<int>{0, 1, 2}));

    // A run of nodes each within the tolerance of the next joins its first
    // node; connects outside the node set are left alone.
    const QMVector chain[4] = {{0.2, 0, 0}, {0, 0, 0}, {0.1, 0, 0}, {5, 0, 0}};
    int c[6] = {0, 1, 2, 3, 4, -1};
    // Sorted by x the nodes are 1, 2, 0, 3 with gaps of 0.1, 0.1 and 4.8. Node 0 lies 0.2 from
    // node 1, beyond the tolerance, but joins it through node 2. Connects 4 and -1 name no node
    // and are passed over.
    QMMergeCoincidentNodes(c, 6, chain, 4, 0.15, xyz);
    EXPECT_EQ(std::vector<int>(c, c + 6), (std::vector<int>{1, 1, 1, 3, 4, -1}));

    // The sort order decides which node of a pair survives.
    const QMVector pair[2] = {{0, 0, 1e-7}, {1e-7, 0, 0}};
    const int zyx[3] = {2, 1, 0};
    int byX[2] = {0, 1};
    // Node 0 has the smaller x and comes first, so it survives. Sorted by z below, node 1 comes
    // first and both connects become 1.
    QMMergeCoincidentNodes(byX, 2, pair, 2, 1e-6, xyz);
    EXPECT_EQ(std::vector<int>(byX, byX + 2), (std::vector<int>{0, 0}));
    int byZ[2] = {0, 1};
    QMMergeCoincidentNodes(byZ, 2, pair, 2, 1e-6, zyx);
    EXPECT_EQ(std::vector<int>(byZ, byZ + 2), (std::vector<int>{1, 1}));
}

TEST(QMOGeometryMathConnects, MergeCoincidentNodesReportsBadArguments)
{
    // The nodes coincide, so any merge that did run would turn the connects into {0, 0}. Finding
    // {0, 1} at the end shows that each bad call left the data alone.
    const QMVector nodes[2] = {{0, 0, 0}, {0, 0, 0}};
    int c[2] = {0, 1};
    // Zero counts are valid input with nothing to do, unlike the negative count below, which
    // asserts.
    QMMergeCoincidentNodes(c, 0, nodes, 2);
    QMMergeCoincidentNodes(c, 2, nodes, 0);
    EXPECT_EQ(std::vector<int>(c, c + 2), (std::vector<int>{0, 1}));
    qdltest::ExpectAsserts expect;
    QMMergeCoincidentNodes(nullptr, 2, nodes, 2);
    QMMergeCoincidentNodes(c, -1, nodes, 2);
    QMMergeCoincidentNodes(c, 2, nodes, 2, 1.0, nullptr);
    EXPECT_TRUE(expect.saw("piPolygons && pNodes"));
    EXPECT_TRUE(expect.saw("iNumConnects >= 0 && iNumNodes >= 0"));
    EXPECT_TRUE(expect.saw("piSortOrder"));
    EXPECT_EQ(std::vector<int>(c, c + 2), (std::vector<int>{0, 1}));
}

TEST(QMOGeometryMathConnects, PolygonListCompactionDropsEmptyPolygons)
{
    // The counts split this into {3, 3, 3} and {1, 2, 2, 4}. The first shrinks to a single node
    // and is dropped, the second becomes {1, 2, 4}.
    int conn[7] = {3, 3, 3, 1, 2, 2, 4};
    unsigned char counts[2] = {3, 4};
    int iNumConnects = -1;
    int iNumPolygons = -1;
    // The lists are compacted in place and just the returned counts tell how much is valid;
    // entries beyond them are leftovers.
    EXPECT_TRUE(QMRemoveDuplicatePolygonConnects(conn, 7, counts, 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_EQ(iNumConnects, 3);
    EXPECT_EQ(iNumPolygons, 1);
    EXPECT_EQ(std::vector<int>(conn, conn + 3), (std::vector<int>{1, 2, 4}));
    // The surviving polygon has moved to slot 0, and its count went from 4 to 3.
    EXPECT_EQ(counts[0], 3);

    // Nothing to remove: false, data unchanged.
    int clean[5] = {0, 1, 2, 3, 4};
    unsigned char cleanCounts[2] = {3, 2};
    // A polygon of two different nodes is kept. The returned counts are filled in even though the
    // result is false, so a caller may use them either way.
    EXPECT_FALSE(QMRemoveDuplicatePolygonConnects(clean, 5, cleanCounts, 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_EQ(iNumConnects, 5);
    EXPECT_EQ(iNumPolygons, 2);

    // Counts that run past the connects: the polygons from there on go.
    int shortConn[4] = {0, 1, 2, 3};
    unsigned char tooMany[2] = {3, 3};
    qdltest::ExpectAsserts expect;
    // The first polygon takes 3 of the 4 connects; the second would end at 3 + 3 = 6, so it is cut
    // off. Dropping it counts as a change, hence true.
    EXPECT_TRUE(QMRemoveDuplicatePolygonConnects(shortConn, 4, tooMany, 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_TRUE(expect.saw("iReadPos + pubNumPolyVerts[i] <= iNumConnects"));
    EXPECT_EQ(iNumConnects, 3);
    EXPECT_EQ(iNumPolygons, 1);
    // False also stands for refused arguments, so the return value alone does not tell a bad call
    // from a list with nothing to remove; the asserts do.
    EXPECT_FALSE(QMRemoveDuplicatePolygonConnects(nullptr, 4, tooMany, 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_FALSE(QMRemoveDuplicatePolygonConnects(shortConn, 4, tooMany, 2, true, nullptr, &iNumPolygons));
    EXPECT_FALSE(QMRemoveDuplicatePolygonConnects(shortConn, -4, tooMany, 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_TRUE(expect.saw("piConn && pubNumPolyVerts"));
    EXPECT_TRUE(expect.saw("piNumRetConnects && piNumRetPolygons"));
    EXPECT_TRUE(expect.saw("iNumConnects >= 0 && iNumPolygons >= 0"));
}

} // namespace

} // namespace test_QMOGeometryMath
