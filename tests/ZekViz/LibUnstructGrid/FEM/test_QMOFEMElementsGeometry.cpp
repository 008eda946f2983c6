// The element collection's geometric queries: centroids, volumes, boxes,
// point location and elements by node or edge.
#include "QMOBoundingBox.h"
#include "QMOFEMElements.h"
#include "QMOMatrix.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMGeometryModels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace test_QMOFEMElementsGeometry {

namespace {

using namespace qmfemgeo;

// The tolerance is absolute, 1e-14 per component, which leaves room for a few dozen rounding steps
// at coordinates near 1. Larger coordinates would need a wider one.
void ExpectVector(const QMVector& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-14);
    EXPECT_NEAR(v.y, y, 1e-14);
    EXPECT_NEAR(v.z, z, 1e-14);
}

// Copies the list in order, duplicates included, so that a single EXPECT_EQ checks length, order
// and values together.
std::vector<int> Items(const QMIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
    return v;
}

// One unit cube as a polyhedron on nodes 0 .. 7.
void AddCubePolyhedron(Model& m)
{
    const std::vector<QMVector> corners = UnitCorners(QMFEM_HEXAHEDRONS);
    QMDataFEMElements& e = m.elements;
    // The 8 is the total of node entries over all elements and has to match the count given to
    // SetElementNodes below.
    e.Allocate(1, 8, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_POLYHEDRONS);
    std::vector<int> nodes;
    for (const QMVector& c : corners) nodes.push_back(m.nodes.AddNode(c));
    e.SetElementNodes(0, 8, nodes.data());
    e.SetNumPolyhedrons(1);
    e.SetElementPolyhedronIndex(0, 0);
    // The three lists nest: one polyhedron with 6 faces, 6 faces with 4 nodes, hence 6 * 4 = 24
    // local entries read in sequence. The entries are positions in the element's own node list,
    // not node numbers, and every loop turns outward: 0, 3, 2, 1 gives the bottom a normal along
    // -z.
    e.SetPolyhedronFaceCounts({6});
    e.SetPolyhedronFaceNodeCounts({4, 4, 4, 4, 4, 4});
    e.SetPolyhedronFaceLocalNodes({0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3});
}

TEST(QMOFEMElementsGeometry, VolumesOfEveryVolumeTypeAndNoneForShells)
{
    struct Case {
        QMFEMElementType type;
        double volume;
    };
    // The expected values are fractions of the unit cube: a wedge is half of it, a pyramid a
    // third, a corner tetrahedron a sixth. The quadratic types have the volume of their linear
    // partners, and shells give 0.
    const Case cases[] = {
        {QMFEM_HEXAHEDRONS, 1.0},           {QMFEM_HEXAHEDRONS_20, 1.0},     {QMFEM_PENTAHEDRONS, 0.5},
        {QMFEM_PENTAHEDRONS_15, 0.5},       {QMFEM_TETRAHEDRONS, 1.0 / 6.0}, {QMFEM_TETRAHEDRONS_10, 1.0 / 6.0},
        {QMFEM_PYRAMIDS, 1.0 / 3.0},        {QMFEM_PYRAMIDS_13, 1.0 / 3.0},  {QMFEM_QUADS, 0.0},
        {QMFEM_TRIANGLES, 0.0},
    };
    for (const Case& c : cases) {
        Model m;
        // The offset moves the element away from the origin, so a volume sum that depended on the
        // element's position would show up.
        AddUnitElement(m, c.type, QMVector(3, -2, 7));
        EXPECT_NEAR(m.elements.ComputeElementVolume(0, &m.nodes), c.volume, 1e-14) << QMFEM_ELEMENT_DESCRIPTIONS[c.type].pszName;
    }
    Model poly;
    AddCubePolyhedron(poly);
    EXPECT_NEAR(poly.elements.ComputeElementVolume(0, &poly.nodes), 1.0, 1e-14);
    // The collector has to exist before the failing call, because saw() looks up the assertion
    // text that the call raised. A null node set gives a volume of 0.
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(poly.elements.ComputeElementVolume(0, nullptr), 0.0);
    EXPECT_TRUE(expect.saw("nodes"));
}

// The size is at the limit of the byte-wide lists: 254 sides and the base make 255 faces, the
// largest unsigned char, and the apex has local index 254. The triangle indices of the base, on
// the other hand, no longer fit a byte count.
TEST(QMOFEMElementsGeometry, VolumeOfAPolyhedronWithAFaceOfManyNodes)
{
    // A pyramid over a regular 254-gon of radius 1 with its apex at height 3:
    // the base alone has 252 triangles, 756 indices.
    const int n = 254;
    const double pi = std::acos(-1.0);
    Model m;
    std::vector<int> nodes;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * pi * i / n;
        nodes.push_back(m.AddNode(std::cos(a), std::sin(a), 0.0));
    }
    nodes.push_back(m.AddNode(0, 0, 3));
    QMDataFEMElements& e = m.elements;
    e.Allocate(1, n + 1, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_POLYHEDRONS);
    e.SetElementNodes(0, n + 1, nodes.data());
    e.SetNumPolyhedrons(1);
    e.SetElementPolyhedronIndex(0, 0);
    // The base is face 0, so its count and its loop must both come first; the n side triangles
    // follow in the same order in both lists.
    std::vector<unsigned char> faceNodeCounts(1, static_cast<unsigned char>(n));
    std::vector<unsigned char> local;
    // Runs 0, 253, 252, .. 1. Without the modulo, i = 0 would give 254, which is the apex and not
    // a base node.
    for (int i = 0; i < n; ++i) local.push_back(static_cast<unsigned char>((n - i) % n)); // outward: -z
    for (int i = 0; i < n; ++i) {
        faceNodeCounts.push_back(3);
        local.push_back(static_cast<unsigned char>(i));
        // The modulo closes the ring: side 253 joins nodes 253 and 0. Unwrapped, it would name the
        // apex twice and leave a gap in the surface.
        local.push_back(static_cast<unsigned char>((i + 1) % n));
        local.push_back(static_cast<unsigned char>(n));
    }
    e.SetPolyhedronFaceCounts({static_cast<unsigned char>(n + 1)});
    e.SetPolyhedronFaceNodeCounts(faceNodeCounts);
    e.SetPolyhedronFaceLocalNodes(local);
    // Area of a regular polygon of radius 1: n triangles of 0.5 * sin(2 pi / n) each, just under
    // pi in total. With height 3 the volume base * height / 3 equals the base area. The tolerance
    // is wider than elsewhere because hundreds of terms add up.
    const double base = 0.5 * n * std::sin(2.0 * pi / n);
    EXPECT_NEAR(e.ComputeElementVolume(0, &m.nodes), base * 3.0 / 3.0, 1e-12);
}

TEST(QMOFEMElementsGeometry, CentroidsWithAndWithoutShrinkFactor)
{
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS);
    // Starts at a value no centroid here has, so a call that returns true without writing its
    // result is noticed.
    QMVector c(9, 9, 9);
    EXPECT_TRUE(m.elements.ComputeElementCentroid(0, &m.nodes, &c));
    ExpectVector(c, 0.5, 0.5, 0.5);
    EXPECT_TRUE(m.elements.ComputeSurfaceCentroid(0, 0, &m.nodes, &c));
    ExpectVector(c, 0.5, 0.5, 0);
    // The factor scales the surface centroid's offset from the element centroid: in z, 0.5 + 0.5 *
    // (0 - 0.5) = 0.25.
    const double half = 0.5;
    EXPECT_TRUE(m.elements.ComputeSurfaceCentroid(0, 0, &m.nodes, &c, &half));
    ExpectVector(c, 0.5, 0.5, 0.25);
    // Surface index 255 selects the element centroid instead of a surface. Shrinking it towards
    // itself changes nothing.
    EXPECT_TRUE(m.elements.ComputeSurfaceCentroid(0, 255, &m.nodes, &c, &half));
    ExpectVector(c, 0.5, 0.5, 0.5);

    // A quadratic surface averages its full loop, mid-side nodes included.
    Model q;
    AddUnitElement(q, QMFEM_PENTAHEDRONS_15);
    EXPECT_TRUE(q.elements.ComputeSurfaceCentroid(0, 2, &q.nodes, &c));
    ExpectVector(c, 0.5, 0, 0.5);

    qdltest::ExpectAsserts expect;
    // Index 1 is the first invalid one in a model of one element.
    EXPECT_FALSE(m.elements.ComputeSurfaceCentroid(1, 0, &m.nodes, &c));
    EXPECT_FALSE(m.elements.ComputeSurfaceCentroid(0, 0, nullptr, &c));
    EXPECT_FALSE(m.elements.ComputeElementCentroid(0, &m.nodes, nullptr));
    EXPECT_TRUE(expect.saw("(iElementIndex >= 0) && (iElementIndex < GetNumElements())"));
    EXPECT_TRUE(expect.saw("pNodes && pCentroid"));
}

TEST(QMOFEMElementsGeometry, PointInElementTestReportsSurfaceAndDistance)
{
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS);
    const QMVector* pCoords = m.nodes.GetNodePointer();
    const int* piNodes = m.elements.GetElementNodes(0);
    struct Case {
        QMVector point;
        double tolerance;
        bool inside;
        int surface;
        double distance;
    };
    // The surface and distance are reported for the plane the point lies farthest outside of,
    // whether or not the tolerance admits it: at z = 1.2 both are 1 and 0.2 for either tolerance.
    // The distance must be strictly below the tolerance, so a point on the top face fails at
    // tolerance 0, while the centre passes with surface -1.
    const Case cases[] = {
        {{0.5, 0.5, 0.5}, 0.0, true, -1, 0.0},
        {{0.5, 0.5, 1.2}, 0.5, true, 1, 0.2},
        {{0.5, 0.5, 1.2}, 0.1, false, 1, 0.2},
        {{-0.25, 0.5, 0.5}, 0.5, true, 5, 0.25},
        {{0.5, 0.5, 1.0}, 0.0, false, 1, 0.0},
    };
    for (const Case& c : cases) {
        // Both outputs start at values that no case expects, which proves that they are written on
        // failure as well.
        int iSurface = 42;
        double d = -1.0;
        EXPECT_EQ(m.elements.PointInElementTest(c.point, pCoords, piNodes, 8, QMFEM_HEXAHEDRONS, 0, &iSurface,
                                                c.tolerance, &d),
                  c.inside)
            << c.point.x << " " << c.point.z;
        EXPECT_EQ(iSurface, c.surface);
        EXPECT_NEAR(d, c.distance, 1e-15);
    }
    int iSurface = 42;
    EXPECT_TRUE(m.elements.IsPointInElement(0, QMVector(0.5, 0.5, 1.2), &m.nodes, &iSurface, 0.5));
    EXPECT_EQ(iSurface, 1);
    // The box test comes first: within the planes' tolerance but outside the
    // box by more than the tolerance.
    EXPECT_FALSE(m.elements.IsPointInElement(0, QMVector(0.5, 0.5, 1.2), &m.nodes, &iSurface, 0.1));
    // A rejection by the box resets the surface to -1. PointInElementTest, called directly with
    // the same point and tolerance, names surface 1 instead, so callers can't treat the two as
    // interchangeable.
    EXPECT_EQ(iSurface, -1);

    qdltest::ExpectAsserts expect;
    // Two nodes span no plane, so the test refuses them even with a generous tolerance.
    EXPECT_FALSE(m.elements.PointInElementTest(QMVector(0, 0, 0), pCoords, piNodes, 2, QMFEM_HEXAHEDRONS, 0,
                                               &iSurface, 1.0));
    EXPECT_FALSE(m.elements.IsPointInElement(3, QMVector(0, 0, 0), &m.nodes, &iSurface, 1.0));
    EXPECT_TRUE(expect.saw("iNumNodes > 2"));
    EXPECT_TRUE(expect.saw("(iElementIndex >= 0) && (iElementIndex < GetNumElements())"));
}

TEST(QMOFEMElementsGeometry, PointInElementOfEveryVolumeType)
{
    const QMFEMElementType types[] = {QMFEM_HEXAHEDRONS,      QMFEM_HEXAHEDRONS_20, QMFEM_PENTAHEDRONS,
                                      QMFEM_PENTAHEDRONS_15,  QMFEM_TETRAHEDRONS,   QMFEM_TETRAHEDRONS_10,
                                      QMFEM_PYRAMIDS,         QMFEM_PYRAMIDS_13};
    for (QMFEMElementType type : types) {
        Model m;
        AddUnitElement(m, type);
        int iSurface = 0;
        // The point is low and near a corner so that it fits the slimmest shape too: in the
        // tetrahedron 0.2 + 0.2 + 0.1 = 0.5, below the limit of 1.
        EXPECT_TRUE(m.elements.IsPointInElement(0, QMVector(0.2, 0.2, 0.1), &m.nodes, &iSurface, 1e-12))
            << QMFEM_ELEMENT_DESCRIPTIONS[type].pszName;
        EXPECT_EQ(iSurface, -1);
        // Below the base: the test names the base (surface 0) as the surface
        // the point lies farthest outside of.
        const int* piNodes = m.elements.GetElementNodes(0);
        const int n = m.elements.GetNumElementNodes(0);
        // Calls the plane test directly, since IsPointInElement would stop at the box and report
        // no surface. The count n includes the mid-side nodes of the quadratic types.
        EXPECT_FALSE(m.elements.PointInElementTest(QMVector(0.2, 0.2, -0.1), m.nodes.GetNodePointer(), piNodes, n,
                                                   type, 0, &iSurface, 1e-12));
        EXPECT_EQ(iSurface, 0);
    }
    Model poly;
    AddCubePolyhedron(poly);
    int iSurface = 0;
    EXPECT_TRUE(poly.elements.IsPointInElement(0, QMVector(0.5, 0.5, 0.5), &poly.nodes, &iSurface, 1e-12));
    // Shells are no volume elements.
    Model shell;
    AddUnitElement(shell, QMFEM_QUADS);
    // The point lies exactly on the quad, yet the answer is false.
    EXPECT_FALSE(shell.elements.IsPointInElement(0, QMVector(0.5, 0.5, 0), &shell.nodes, &iSurface, 1e-12));
}

TEST(QMOFEMElementsGeometry, FindElementsContainingPoints)
{
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS);
    AddUnitElement(m, QMFEM_HEXAHEDRONS, QMVector(1, 0, 0));
    AddUnitElement(m, QMFEM_QUADS, QMVector(0, 0, 5)); // a shell above, inside the node box
    QMVectorArray points;
    points.Append(QMVector(0.5, 0.5, 0.5));  // first cube
    points.Append(QMVector(1.5, 0.5, 0.5));  // second cube
    points.Append(QMVector(1.0, 0.5, 0.5));  // the shared face: the lower index
    points.Append(QMVector(0.5, 0.5, 3.0));  // in the node box, in no element
    points.Append(QMVector(0.5, 0.5, 5.0));  // on the shell only
    points.Append(QMVector(-5.0, 0.5, 0.5)); // outside the node box
    QMIntArray found;
    m.elements.FindElementsContainingPoints(&points, nullptr, &m.nodes, &found);
    // Two kinds of miss are kept apart: -1 is inside the box of all nodes but in no element, -999
    // is outside that box. The shell stretches the box up to z = 5.
    EXPECT_EQ(Items(found), (std::vector<int>{0, 1, 0, -1, -1, -999}));

    QMMatrix4 shift;
    shift.SetIdentity();
    shift.Translate(1.0, 0.0, 0.0);
    // The matrix is applied to the points before the search. Point 0 moves to x = 1.5 and into the
    // second cube, point 1 to x = 2.5 and out of the node box, and point 2 to x = 2.0, on the
    // outer face, which still counts as inside. The six results replace the earlier ones.
    m.elements.FindElementsContainingPoints(&points, &shift, &m.nodes, &found);
    EXPECT_EQ(Items(found), (std::vector<int>{1, -999, 1, -1, -1, -999}));

    QMVectorArray none;
    QMIntArray untouched;
    untouched.Append(7);
    // With no points the output is not even cleared, so old entries survive.
    m.elements.FindElementsContainingPoints(&none, nullptr, &m.nodes, &untouched);
    EXPECT_EQ(Items(untouched), (std::vector<int>{7}));
}

TEST(QMOFEMElementsGeometry, FindElementAndSurfaceFallsBackToTheNearestSurfacePlane)
{
    for (QMFEMElementType type : {QMFEM_HEXAHEDRONS, QMFEM_HEXAHEDRONS_20}) {
        Model m;
        // Placed first and far away, so that the expected element index 1 differs from a default
        // of 0.
        AddUnitElement(m, QMFEM_TETRAHEDRONS, QMVector(5, 5, 5));
        AddUnitElement(m, type);
        int iElement = 42;
        int iSurface = 42;
        double d = 0.0;
        EXPECT_TRUE(m.elements.FindElementAndSurface(QMVector(0.5, 0.5, 0.5), &m.nodes, &iElement, &iSurface, 1e-12, &d));
        EXPECT_EQ(iElement, 1);
        EXPECT_EQ(iSurface, -1);

        // Outside the right face by exactly the tolerance: the element test
        // fails, the box (bounds included) holds it, and the top face's plane
        // is the nearest within the tolerance. The quadratic element's plane
        // comes from its corner loop.
        EXPECT_TRUE(m.elements.FindElementAndSurface(QMVector(1.125, 0.5, 0.9375), &m.nodes, &iElement, &iSurface,
                                                     0.125, &d))
            << QMFEM_ELEMENT_DESCRIPTIONS[type].pszName;
        EXPECT_EQ(iElement, 1);
        EXPECT_EQ(iSurface, 1);
        EXPECT_DOUBLE_EQ(d, 0.0625);

        // The point is 2 above the cube, far beyond the tolerance, so the fallback finds nothing
        // and the outputs are reset rather than left from the previous call.
        EXPECT_FALSE(m.elements.FindElementAndSurface(QMVector(0.5, 0.5, 3.0), &m.nodes, &iElement, &iSurface, 0.125, &d));
        EXPECT_EQ(iElement, -1);
        EXPECT_EQ(d, DBL_MAX);
    }
}

TEST(QMOFEMElementsGeometry, ElementsByNodeAndByEdge)
{
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS_20);
    m.AddElement(QMFEM_QUADS, {0, 1, 1, 3}); // lists node 1 twice
    QMIntArray found;
    found.Append(-7);
    // Results are appended, so -7 stays in front. There is one entry per occurrence of the node,
    // which is why element 1 appears twice.
    EXPECT_TRUE(m.elements.FindElementsUsingNode(1, &found));
    EXPECT_EQ(Items(found), (std::vector<int>{-7, 0, 1, 1}));

    // Edge 0-1 of the Hexahedron_20 (mid-side node 8 between them): found
    // through the corner loops; a corner with its mid-side node is not.
    QMIntArray edge;
    // The edge is asked for as 1-0 although the nodes are listed as 0, 1: direction does not
    // matter. Two faces of the hexahedron share this edge, but the element is reported once.
    EXPECT_TRUE(m.elements.FindElementsUsingEdge(1, 0, &edge));
    EXPECT_EQ(Items(edge), (std::vector<int>{0, 1}));
    QMIntArray half;
    EXPECT_TRUE(m.elements.FindElementsUsingEdge(0, 8, &half));
    EXPECT_EQ(Items(half), (std::vector<int>{}));
    QMIntArray diagonal;
    // Nodes 0 and 6 are opposite corners: in the same element but on no common edge. The return
    // value tells that the call was valid, not that something was found.
    EXPECT_TRUE(m.elements.FindElementsUsingEdge(0, 6, &diagonal));
    EXPECT_EQ(Items(diagonal), (std::vector<int>{}));

    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(m.elements.FindElementsUsingNode(1, nullptr));
    EXPECT_FALSE(m.elements.FindElementsUsingEdge(1, 0, nullptr));
    EXPECT_TRUE(expect.saw("paiElementIndices"));
}

TEST(QMOFEMElementsGeometry, BoundingBoxesAccumulate)
{
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS);
    AddUnitElement(m, QMFEM_TETRAHEDRONS, QMVector(2, 3, 4));
    QMBoundingBox box;
    // The box must be emptied first, because each call only enlarges what is already there.
    box.Reset();
    EXPECT_TRUE(m.elements.ComputeElementBoundingBox(0, &m.nodes, &box));
    EXPECT_TRUE(m.elements.ComputeElementBoundingBox(1, &m.nodes, &box));
    // False here means that the box did not grow, as element 1 is already in it. The invalid calls
    // below return false too and differ only by their assertion.
    EXPECT_FALSE(m.elements.ComputeElementBoundingBox(1, &m.nodes, &box));
    EXPECT_EQ(box, QMBoundingBox(0, 0, 0, 3, 4, 5));
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(m.elements.ComputeElementBoundingBox(2, &m.nodes, &box));
    EXPECT_FALSE(m.elements.ComputeElementBoundingBox(0, nullptr, &box));
    EXPECT_FALSE(m.elements.ComputeElementBoundingBox(0, &m.nodes, nullptr));
    EXPECT_TRUE(expect.saw("(iElementIndex >= 0) && (iElementIndex < GetNumElements())"));
    EXPECT_TRUE(expect.saw("pNodes"));
    EXPECT_TRUE(expect.saw("pBox"));
}

TEST(QMOFEMElementsGeometry, AConnectOutsideTheNodeSetFailsItsElement)
{
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS);
    m.AddElement(QMFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 99}); // node 99 does not exist
    // This box excludes the valid nodes near the origin, so growth by nodes 0 to 6 before the bad
    // one is met would change it.
    QMBoundingBox box(1, 1, 1, 2, 2, 2);
    EXPECT_FALSE(m.elements.ComputeElementBoundingBox(1, &m.nodes, &box));
    EXPECT_EQ(box, QMBoundingBox(1, 1, 1, 2, 2, 2));
    EXPECT_EQ(m.elements.ComputeElementVolume(1, &m.nodes), 0.0);
    QMVector c(9, 9, 9);
    EXPECT_FALSE(m.elements.ComputeElementCentroid(1, &m.nodes, &c));
    // Surface 0 does not use node 99, but the call still fails: one bad connect disqualifies the
    // whole element.
    EXPECT_FALSE(m.elements.ComputeSurfaceCentroid(1, 0, &m.nodes, &c));
    int iSurface = 0;
    EXPECT_FALSE(m.elements.IsPointInElement(1, QMVector(0.5, 0.5, 0.5), &m.nodes, &iSurface, 1e-12));

    // The searches pass over it: the points inside fall to the good element
    // listed after it.
    Model bad;
    // The element is added before any node exists. Nodes 0 to 6 become valid with the next line,
    // and only 99 stays out of range.
    bad.AddElement(QMFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 99});
    AddUnitElement(bad, QMFEM_HEXAHEDRONS);
    QMVectorArray points;
    points.Append(QMVector(0.5, 0.5, 0.5));
    QMIntArray found;
    bad.elements.FindElementsContainingPoints(&points, nullptr, &bad.nodes, &found);
    EXPECT_EQ(Items(found), (std::vector<int>{1}));
    int iElement = -1;
    EXPECT_TRUE(bad.elements.FindElementAndSurface(QMVector(0.5, 0.5, 0.5), &bad.nodes, &iElement, &iSurface, 1e-12));
    EXPECT_EQ(iElement, 1);
}

} // namespace

} // namespace test_QMOFEMElementsGeometry
