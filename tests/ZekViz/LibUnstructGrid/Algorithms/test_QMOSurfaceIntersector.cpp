// Surface intersectors: construction from the parameters, the side tests of
// the plane and the iso surface, the edge cuts with their interpolated values,
// the box and the index checks.
#include "QMOCutPlaneParameters.h"
#include "QMOIsoSurfaceIntersector.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMOPlaneIntersector.h"
#include "qdlTestSupport.h"
#include "../FEM/test_QMOFEMGeometryModels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

namespace test_QMOSurfaceIntersector {

namespace {

using qmfemgeo::Model;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The value a vector output takes when there is nothing to read for it; scalar outputs use a plain
// DBL_MAX.
const QMVector kUndefined(DBL_MAX, DBL_MAX, DBL_MAX);

QMCutPlaneParameters Plane(const QMVector& point, const QMVector& normal)
{
    QMCutPlaneParameters p;
    p.SetPoint(point);
    p.SetNormal(normal);
    return p;
}

// SetGrow at the index one past the end appends, so the values keep their order and the list's
// position is the value index used in the tests.
QMRealArray Reals(const std::vector<double>& v)
{
    QMRealArray a;
    for (double d : v) a.SetGrow(a.GetNumItems(), d);
    return a;
}

QMVectorArray Vectors(const std::vector<QMVector>& v)
{
    QMVectorArray a;
    for (const QMVector& d : v) a.Append(d);
    return a;
}

// Copies the used items and not the allocated room, so that an edge list can be compared whole
// even when its capacity is larger.
std::vector<int> Items(const QMUbyteArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a.Get(i));
    return v;
}

// The plane intersector of a model with no values.
struct PlaneCut {
    // Nodes are handed over by pointer, so the model has to outlive this object, and nodes must be
    // moved or added before the cut is asked for.
    QMPlaneIntersector intersector;
    PlaneCut(const Model& m, const QMVector& point, const QMVector& normal)
        : intersector(Plane(point, normal), nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                      QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), nullptr)
    {
    }
};

// The iso intersector of node values, which are also mapped.
struct IsoCut {
    // Declared before the intersector because members are initialised in declaration order, and
    // the intersector's constructor reads these parameters.
    QMIsoSurfaceParameters params;
    QMIsoSurfaceIntersector intersector;
    // The same pointer goes in as iso scalars and as map scalars. The intersector recognises that
    // by address and then treats the mapped value on the surface as the iso value itself.
    IsoCut(const Model& m, const QMRealArray* pValues, double fIso,
           QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES)
        : params(WithValue(fIso)),
          intersector(params, pValues, pValues, mapping, mapping, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                      QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), nullptr)
    {
    }
    // Static, since it runs in the initialiser list to make finished parameters before the object
    // has any usable members.
    static QMIsoSurfaceParameters WithValue(double fIso)
    {
        QMIsoSurfaceParameters p;
        p.SetIsoValue(fIso);
        return p;
    }
};

TEST(QMOSurfaceIntersector, ConstructionTakesThePartsOfTheParameters)
{
    Model m;
    m.AddNode(0, 0, 0);
    // The normal has length 2 so that the unit normal expected below shows that construction
    // scales it.
    QMCutPlaneParameters cut = Plane(QMVector(0, 0, 1), QMVector(0, 0, 2));
    cut.SetMapScalarResultID(QMResultID(1, 0));
    cut.SetContourResultID(QMResultID(2, 0));
    cut.SetVectorResultID(QMResultID(3, 0));
    cut.SetTolerance(1e-6);
    const QMRealArray map = Reals({1}), contour = Reals({2});
    const QMVectorArray vectors = Vectors({QMVector(1, 2, 3)});
    // Each kind of value gets its own mapping and its own result ID, so two of them swapped on the
    // way through the constructor would show up in the getters.
    const QMPlaneIntersector plane(cut, &map, QMFEM_RESMAPPING_ELEMENT, &contour, QMFEM_RESMAPPING_ELEMENT_NODES,
                                   &vectors, QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), nullptr);
    EXPECT_EQ(plane.GetNormal(), QMVector(0, 0, 1)); // normalised
    EXPECT_TRUE(plane.IsOriented());
    EXPECT_EQ(plane.GetTolerance(), 1e-6);
    EXPECT_EQ(plane.GetSideTolerance(), 0.0);
    EXPECT_EQ(plane.GetMapScalarResultID(), QMResultID(1, 0));
    EXPECT_EQ(plane.GetContourResultID(), QMResultID(2, 0));
    EXPECT_EQ(plane.GetVectorResultID(), QMResultID(3, 0));
    EXPECT_EQ(plane.GetMapScalarMapping(), QMFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(plane.GetContourMapping(), QMFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_EQ(plane.GetVectorMapping(), QMFEM_RESMAPPING_NODES);
    EXPECT_TRUE(plane.HasMapScalars() && plane.HasContourScalars() && plane.HasVectors());
    EXPECT_EQ(plane.GetNumNodes(), 1);

    QMIsoSurfaceParameters iso;
    iso.SetIsoValue(4.0);
    iso.SetIsoScalarResultID(QMResultID(7, 1));
    iso.SetMapScalarResultID(QMResultID(8, 1));
    const QMRealArray values = Reals({5});
    // Map scalars and iso scalars are one array here, so the map result ID reported is the iso
    // one, (7, 1), although the parameters name (8, 1).
    const QMIsoSurfaceIntersector self(iso, &values, &values, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, nullptr,
                                       QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_UNKNOWN,
                                       m.nodes.GetNodeArray(), nullptr);
    EXPECT_EQ(self.GetMapScalarResultID(), QMResultID(7, 1));
    EXPECT_EQ(self.GetIsoScalarResultID(), QMResultID(7, 1));
    EXPECT_EQ(self.GetIsoValue(), 4.0);
    EXPECT_EQ(self.GetTolerance(), 1e-10);
    EXPECT_EQ(self.GetNormal(), QM_ZERO_VECTOR);
    EXPECT_TRUE(self.IsOriented());
    EXPECT_FALSE(self.HasContourScalars() || self.HasVectors());
    // Equal contents at a different address: this is enough to count as separate map scalars, and
    // the result ID of the map, (8, 1), is reported again.
    const QMRealArray copy = values;
    const QMIsoSurfaceIntersector other(iso, &values, &copy, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, nullptr,
                                        QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_UNKNOWN,
                                        m.nodes.GetNodeArray(), nullptr);
    EXPECT_EQ(other.GetMapScalarResultID(), QMResultID(8, 1));

    // A missing node array or missing iso values are reported while constructing. The object still
    // exists afterwards, and without nodes it answers with a node count of 0.
    qdltest::ExpectAsserts expect;
    const QMPlaneIntersector noNodes(cut, nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                                     QMFEM_RESMAPPING_NODES, nullptr, nullptr);
    const QMIsoSurfaceIntersector noValues(iso, nullptr, nullptr, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
                                           nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                           m.nodes.GetNodeArray(), nullptr);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"paNodes", "pafIsoScalars"}));
    EXPECT_EQ(noNodes.GetNumNodes(), 0);
}

// A corner is placed on a side by its distance from the plane, and an edge is cut when its two
// ends lie on different sides. Corners on the plane go to the side away from the element's centre,
// which is why a hexahedron resting on the plane gives the same four edges as one cut through the
// middle. A quad lying wholly in the plane has its centre there too and gives none.
TEST(QMOSurfaceIntersector, PlaneSideTestNamesTheCutEdges)
{
    struct Case {
        const char* what;
        QMFEMElementType type;
        QMVector point, normal;
        // Distance up to which a corner counts as on the plane. The two tetrahedron cases put the
        // tip 5e-8 and 2e-7 above the plane, on either side of a tolerance of 1e-7, and both must
        // give the same three edges.
        double sideTolerance;
        std::vector<int> edges;
        // Bit k stands for edge k. Edges 0, 2, 5 and 9 give 1 + 4 + 32 + 512 = 0x225, and edges 0,
        // 2 and 5 give 1 + 4 + 32 = 0x25.
        int mask;
    };
    const Case cases[] = {
        {"hexahedron through the middle", QMFEM_HEXAHEDRONS, {0, 0, 0.5}, {0, 0, 1}, 0, {0, 2, 5, 9}, 0x225},
        {"quadratic hexahedron cuts as the linear one", QMFEM_HEXAHEDRONS_20, {0, 0, 0.5}, {0, 0, 1}, 0, {0, 2, 5, 9}, 0x225},
        {"hexahedron with its bottom face on the plane", QMFEM_HEXAHEDRONS, {0, 0, 0}, {0, 0, 3}, 0, {0, 2, 5, 9}, 0x225},
        {"tetrahedron near a corner", QMFEM_TETRAHEDRONS, {0, 0, 0.9}, {0, 0, 1}, 0, {0, 2, 5}, 0x25},
        {"quad on the plane", QMFEM_QUADS, {0, 0, 0}, {0, 0, 1}, 0, {}, 0},
        {"quad on the plane, side tolerance", QMFEM_QUADS, {0, 0, 0}, {0, 0, 1}, 1e-7, {}, 0},
        // The tip on the plane counts as the far side of the centre: its edges are cut at it.
        {"corner within the side tolerance", QMFEM_TETRAHEDRONS, {0, 0, 1 - 5e-8}, {0, 0, 1}, 1e-7, {0, 2, 5}, 0x25},
        {"corner beyond the side tolerance", QMFEM_TETRAHEDRONS, {0, 0, 1 - 2e-7}, {0, 0, 1}, 1e-7, {0, 2, 5}, 0x25},
        {"triangle across", QMFEM_TRIANGLES, {0.5, 0, 0}, {-1, 0, 0}, 0, {0, 1}, 0x3},
    };
    for (const Case& c : cases) {
        Model m;
        const int e = qmfemgeo::AddUnitElement(m, c.type);
        // Mid-side nodes far away: they must not count.
        for (int i = QMFEMGetNumElementCornerNodes(c.type); i < m.elements.GetNumElementNodes(e); ++i)
            m.nodes.GetNodeArray()->Set(m.elements.GetElementNode(e, i), QMVector(0, 0, 100));
        PlaneCut cut(m, c.point, c.normal);
        cut.intersector.SetSideTolerance(c.sideTolerance);
        QMUbyteArray edges;
        // Starts at a value that no case expects, so a mask of 0 for an element without cut edges
        // proves that it was written.
        int mask = -1;
        const int n = cut.intersector.FindIntersectedEdges(m.elements, e, &mask, &edges);
        EXPECT_EQ(n, static_cast<int>(c.edges.size())) << c.what;
        EXPECT_EQ(mask, c.mask) << c.what;
        if (n > 0) {
            EXPECT_EQ(Items(edges), c.edges) << c.what;
            // Room for all the element's edges is reserved at once, and not just for those that
            // are cut.
            EXPECT_EQ(edges.GetNumAllocated(), m.elements.GetNumEdges(e)) << c.what;
        }
        // The mask may be left out. The list still holds the edges of the first call, and the
        // count must not grow because of them.
        EXPECT_EQ(cut.intersector.FindIntersectedEdges(m.elements, e, nullptr, &edges), n) << c.what;
    }
}

// The hexahedron is described here as a polyhedron by its faces, so its edges get their numbers
// from ComputePolyhedronEdges and not from a fixed table. The test therefore identifies the cut
// edges by their end nodes, and the mask stays 0 even though four edges are cut.
TEST(QMOSurfaceIntersector, PolyhedronGetsTheEdgeListWithoutAMask)
{
    Model m;
    for (const QMVector& p : qmfemgeo::UnitCorners(QMFEM_HEXAHEDRONS)) m.nodes.AddNode(p);
    m.elements.Allocate(1, 8, false, false, false, 0, true);
    m.elements.SetCommonElementType(QMFEM_POLYHEDRONS);
    const int nodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    m.elements.SetElementNodes(0, 8, nodes);
    m.elements.SetNumPolyhedrons(1);
    m.elements.SetElementPolyhedronIndex(0, 0);
    m.elements.SetPolyhedronFaceCounts({6});
    m.elements.SetPolyhedronFaceNodeCounts({4, 4, 4, 4, 4, 4});
    // Six faces of four nodes, 24 entries, each a position within the element's node list and not
    // a node number of the model.
    m.elements.SetPolyhedronFaceLocalNodes({0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3});
    // Has to run after the faces are set and before the cut: the search for cut edges works on the
    // edges derived here.
    ASSERT_TRUE(m.elements.ComputePolyhedronEdges());

    PlaneCut cut(m, QMVector(0, 0, 0.5), QMVector(0, 0, 1));
    QMUbyteArray edges;
    int mask = -1;
    ASSERT_EQ(cut.intersector.FindIntersectedEdges(m.elements, 0, &mask, &edges), 4);
    EXPECT_EQ(mask, 0);
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            // Strictly ascending numbers also rule out duplicates, which matters because two faces
            // share each edge.
            EXPECT_LT(edges.Get(k - 1), edges.Get(k));
        }
        unsigned char a = 0, b = 0;
        ASSERT_TRUE(m.elements.GetElementEdgeNodes(0, edges.Get(k), &a, &b));
        // Corners 0 to 3 form the bottom and 4 to 7 the top, so a cut edge must have exactly one
        // end below 4.
        EXPECT_NE(a < 4, b < 4) << "edge " << int(edges.Get(k)) << " is not vertical";
    }
}

// An element that cannot be placed on the sides gives 0 and leaves the mask and the edge list as
// the caller had them. That is different from an element that is classified and simply not cut,
// where the mask is set to 0.
TEST(QMOSurfaceIntersector, ElementsThatCannotBeClassifiedAreNotCut)
{
    Model m;
    qmfemgeo::AddUnitElement(m, QMFEM_TETRAHEDRONS);
    // A tetrahedron naming a node the part lacks.
    m.AddElement(QMFEM_TETRAHEDRONS, {0, 1, 2, 999});
    // A polyhedron of 256 nodes lies outside the 8-bit corner numbering.
    for (int i = 0; i < 256; ++i) m.AddNode(i % 2, i, 0);
    QMDataFEMElements big;
    big.Allocate(1, 256, false, false, false, 0, true);
    big.SetCommonElementType(QMFEM_POLYHEDRONS);
    std::vector<int> bigNodes;
    // Nodes 0 to 3 belong to the tetrahedron, so the polyhedron's own nodes start at 4. Their x
    // alternates between 0 and 1.
    for (int i = 0; i < 256; ++i) bigNodes.push_back(4 + i);
    big.SetElementNodes(0, 256, bigNodes.data());

    // The plane x = 0.5 would split the polyhedron's nodes as well as the tetrahedron's, so a
    // result of 0 for the polyhedron comes from its size and not from its position.
    PlaneCut cut(m, QMVector(0.5, 0, 0), QMVector(1, 0, 0));
    QMUbyteArray edges;
    // Marker values in the list and in the mask show whether a refused call has touched its
    // outputs.
    edges.Append(42);
    int mask = -5;
    EXPECT_EQ(cut.intersector.FindIntersectedEdges(big, 0, &mask, &edges), 0);
    {
        // The inner block limits the collector to these three calls. Their reports come in call
        // order: the unknown node 999, the element index 2 where there are two elements, and the
        // missing edge list.
        qdltest::ExpectAsserts expect;
        EXPECT_EQ(cut.intersector.FindIntersectedEdges(m.elements, 1, &mask, &edges), 0);
        EXPECT_EQ(cut.intersector.FindIntersectedEdges(m.elements, 2, &mask, &edges), 0);
        EXPECT_EQ(cut.intersector.FindIntersectedEdges(m.elements, 0, &mask, nullptr), 0);
        EXPECT_EQ(expect.exprs(),
                  std::vector<std::string>({"(m_paNodes->IsValidIndex(iNodeIndex))",
                                            "(elementIndex >= 0) && (elementIndex < elements.GetNumElements())",
                                            "paubEdgesIntersected"}));
    }
    // Checked after four refused calls and before the good one, which overwrites both outputs.
    EXPECT_EQ(mask, -5);
    EXPECT_EQ(Items(edges), std::vector<int>({42}));
    // The sound tetrahedron is cut.
    EXPECT_EQ(cut.intersector.FindIntersectedEdges(m.elements, 0, &mask, &edges), 3);
}

// A corner is above when its value is greater than the iso value and below otherwise, equality
// included. With values 0, 0, 0, 1 and an iso value of 1 no corner is above, so nothing is cut. An
// undefined or NaN corner stops the classification of the whole element. The limit for undefined
// lies above 9.9e307 and no higher than 1e308.
TEST(QMOSurfaceIntersector, IsoSideTest)
{
    struct Case {
        const char* what;
        std::vector<double> values; // the tetrahedron's four nodes
        double iso;
        std::vector<int> edges;
        // 0 means classified with no edge cut, and -5 is the caller's own value left alone because
        // the element was refused. Edges 0, 1 and 4 give 1 + 2 + 16 = 0x13.
        int mask;
    };
    const Case cases[] = {
        {"corner below", {0, 2, 2, 2}, 1, {0, 1, 4}, 0x13},
        {"corner at the iso value counts as below", {1, 2, 2, 2}, 1, {0, 1, 4}, 0x13},
        {"highest value at the iso value", {0, 0, 0, 1}, 1, {}, 0},
        {"undefined corner", {0, 2, 2, 1e308}, 1, {}, -5},
        {"largest double at a corner", {0, 2, DBL_MAX, 2}, 1, {}, -5},
        {"NaN corner", {kNaN, 0, 2, 2}, 1, {}, -5},
        {"just below the undefined threshold", {0, 2, 2, 9.9e307}, 1, {0, 1, 4}, 0x13},
    };
    for (const Case& c : cases) {
        Model m;
        const int e = qmfemgeo::AddUnitElement(m, QMFEM_TETRAHEDRONS);
        const QMRealArray values = Reals(c.values);
        IsoCut iso(m, &values, c.iso);
        QMUbyteArray edges;
        edges.Append(42);
        int mask = -5;
        const int n = iso.intersector.FindIntersectedEdges(m.elements, e, &mask, &edges);
        EXPECT_EQ(n, static_cast<int>(c.edges.size())) << c.what;
        EXPECT_EQ(mask, c.mask) << c.what;
        // When edges are cut, the list is replaced and the marker 42 is gone; when none are, it
        // stays as it was, even if the element was classified.
        EXPECT_EQ(Items(edges), n > 0 ? c.edges : std::vector<int>({42})) << c.what;
    }
}

// The mapping decides which entry a corner reads: the node number, the element number, or the
// position in the connectivity. The same search then runs on whatever values come back.
TEST(QMOSurfaceIntersector, IsoValueIndexRuleByMapping)
{
    Model m;
    qmfemgeo::AddHexGrid(m, 2, 1, 1);
    // Per element: every corner of an element has its value, so nothing is cut.
    const QMRealArray perElement = Reals({0, 5});
    // The iso value 2 lies between the two element values 0 and 5, but the jump falls between
    // elements, and the search looks at one element at a time.
    IsoCut elementIso(m, &perElement, 2.0, QMFEM_RESMAPPING_ELEMENT);
    QMUbyteArray edges;
    EXPECT_EQ(elementIso.intersector.FindIntersectedEdges(m.elements, 0, nullptr, &edges), 0);
    EXPECT_EQ(elementIso.intersector.FindIntersectedEdges(m.elements, 1, nullptr, &edges), 0);

    // Per element node: the values of element 1 sit at its connectivity
    // positions 8..15; its corner 6 alone lies above.
    std::vector<double> v(16, 0.0);
    // Element 0 takes positions 0 to 7, so corner 6 of element 1 is entry 14. A lookup by node
    // number would read other entries.
    v[8 + 6] = 3.0;
    const QMRealArray perElementNode = Reals(v);
    IsoCut nodesIso(m, &perElementNode, 2.0, QMFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_EQ(nodesIso.intersector.FindIntersectedEdges(m.elements, 0, nullptr, &edges), 0);
    int mask = 0;
    EXPECT_EQ(nodesIso.intersector.FindIntersectedEdges(m.elements, 1, &mask, &edges), 3);
    EXPECT_EQ(Items(edges), std::vector<int>({5, 6, 10})); // the edges of corner 6
    // Bits 5, 6 and 10: 0x20 + 0x40 + 0x400.
    EXPECT_EQ(mask, 0x460);

    // Too few values for the node indices: reported, not read, not cut.
    const QMRealArray shortValues = Reals({0, 1, 2});
    IsoCut shortIso(m, &shortValues, 0.5);
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(shortIso.intersector.FindIntersectedEdges(m.elements, 0, nullptr, &edges), 0);
    EXPECT_TRUE(expect.saw("m_pafIsoScalars->IsValidIndex(iScalarIndex)"));
}

// One edge from (0, 0, 0) to (0, 0, 1): node 0 to node 1, element 0 at
// connectivity positions 0 and 1 (a beam).
struct EdgeModel {
    // With this one element, node numbers and connectivity positions coincide, so the same pair 0
    // and 1 serves both mappings in the calls below.
    Model m;
    EdgeModel()
    {
        m.AddNode(0, 0, 0);
        m.AddNode(0, 0, 1);
        m.AddElement(QMFEM_BEAMS, {0, 1});
    }
};

// The parameter t runs from 0 at the first node to 1 at the second and weights the values at both
// ends. Arguments are the two nodes, the element, then the two connectivity positions; each value
// kind picks its index from these by its mapping. Any output may be null.
TEST(QMOSurfaceIntersector, PlaneEdgeCutInterpolatesAndClamps)
{
    EdgeModel edge;
    const QMRealArray map = Reals({2, 6});
    const QMRealArray contour = Reals({7}); // per element
    const QMVectorArray vectors = Vectors({QMVector(0, 0, 0), QMVector(4, 8, -4)});
    // The point's x and y do not affect a plane across z, and the normal of length 2 must not
    // scale t. The arrays are captured by reference and must outlive the intersectors made here.
    auto make = [&](double z) {
        return QMPlaneIntersector(Plane(QMVector(5, 5, z), QMVector(0, 0, 2)), &map, QMFEM_RESMAPPING_NODES, &contour,
                                  QMFEM_RESMAPPING_ELEMENT, &vectors, QMFEM_RESMAPPING_ELEMENT_NODES,
                                  edge.m.nodes.GetNodeArray(), nullptr);
    };
    const QMPlaneIntersector quarter = make(0.25);
    QMVector point, vector, direction;
    double scalar = 0, contourValue = 0, t = 0;
    quarter.ComputeEdgeIntersection(0, 1, 0, 0, 1, &point, &scalar, &vector, &contourValue, &direction, &t);
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(point, QMVector(0, 0, 0.25));
    // Gives 3. The contour value belongs to the element and is the same at both ends, so it stays
    // 7, and the vector is a quarter of (4, 8, -4).
    EXPECT_EQ(scalar, 0.75 * 2 + 0.25 * 6);
    EXPECT_EQ(contourValue, 7.0);
    EXPECT_EQ(vector, QMVector(1, 2, -1));
    EXPECT_EQ(direction, QMVector(0, 0, 1));
    // Reversed edge: t from the first node.
    quarter.ComputeEdgeIntersection(1, 0, 0, 1, 0, nullptr, &scalar, nullptr, nullptr, nullptr, &t);
    // Measured from the upper node, (0.25 - 1) / (0 - 1) = 0.75. Positions are swapped together
    // with the nodes, and the scalar is 3 again.
    EXPECT_EQ(t, 0.75);
    EXPECT_EQ(scalar, 0.25 * 6 + 0.75 * 2);

    // Beyond the edge: clamped to its ends.
    make(1.5).ComputeEdgeIntersection(0, 1, 0, 0, 1, &point, nullptr, nullptr, nullptr, nullptr, &t);
    // The plane at z = 1.5 would give t = 1.5, and the one at -0.5 would give -0.5; clamping keeps
    // the cut point and its values within the edge.
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(point, QMVector(0, 0, 1));
    make(-0.5).ComputeEdgeIntersection(0, 1, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(t, 0.0);
}

TEST(QMOSurfaceIntersector, EdgeParallelToThePlaneEndsAtANode)
{
    Model m;
    m.AddNode(0, 0, 1);
    m.AddNode(1, 0, 1);
    struct Case {
        double z, t;
    };
    // Both nodes lie at z = 1, so the difference along the normal is 0. The results fit a division
    // by a tiny positive number instead: a plane at 1.5 gives 0.5 over it, a huge value clamped to
    // 1, while one at 0.5 gives a huge negative value clamped to 0.
    for (const Case& c : {Case{1.0, 0.0}, Case{0.5, 0.0}, Case{1.5, 1.0}}) {
        const QMPlaneIntersector plane(Plane(QMVector(0, 0, c.z), QMVector(0, 0, 1)), nullptr, QMFEM_RESMAPPING_NODES,
                                       nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                       m.nodes.GetNodeArray(), nullptr);
        double t = -1;
        plane.ComputeEdgeIntersection(0, 1, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &t);
        EXPECT_EQ(t, c.t) << c.z;
    }
    // Pins the exact constant, since its positive sign decides at which node such an edge ends.
    EXPECT_EQ(QM_INTERSECTOR_ZERO_DENOMINATOR, 1.0000000031710769e-30);
}

TEST(QMOSurfaceIntersector, UnreadableValuesComeOutUndefined)
{
    EdgeModel edge;
    const QMRealArray map = Reals({2}); // node 1 has no value
    const QMPlaneIntersector plane(Plane(QMVector(0, 0, 0.5), QMVector(0, 0, 1)), &map, QMFEM_RESMAPPING_NODES,
                                   nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                   edge.m.nodes.GetNodeArray(), nullptr);
    QMVector point, vector(1, 1, 1), direction;
    double scalar = 0, contour = 0, t = 0;
    // A missing value spoils just its own output: the position is still computed and t is 0.5. The
    // scalar is not filled in from the one end that has a value.
    plane.ComputeEdgeIntersection(0, 1, 0, 0, 1, &point, &scalar, &vector, &contour, nullptr, &t);
    EXPECT_EQ(scalar, DBL_MAX);
    EXPECT_EQ(contour, DBL_MAX);
    EXPECT_EQ(vector, kUndefined);
    EXPECT_EQ(t, 0.5);

    // A node index outside the nodes is reported and never read.
    qdltest::ExpectAsserts expect;
    // A missing node leaves no position to compute, so every requested output becomes undefined,
    // including t and the direction.
    plane.ComputeEdgeIntersection(0, 2, 0, 0, 1, &point, &scalar, &vector, &contour, &direction, &t);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"m_paNodes->IsValidIndex(nodeIdx2)"}));
    EXPECT_EQ(point, kUndefined);
    EXPECT_EQ(direction, kUndefined);
    EXPECT_EQ(scalar, DBL_MAX);
    EXPECT_EQ(t, DBL_MAX);
}

// The cut lies where the interpolated iso scalar equals the iso value, t = (0.3 - 0.7) / (0.1 -
// 0.7), about 0.667. There is no fixed normal as with a plane, so the direction is taken along the
// edge.
TEST(QMOSurfaceIntersector, IsoEdgeCut)
{
    EdgeModel edge;
    const QMRealArray values = Reals({0.7, 0.1});
    const QMRealArray other = Reals({10, 20});
    QMIsoSurfaceParameters params;
    params.SetIsoValue(0.3);
    const QMIsoSurfaceIntersector iso(params, &values, &values, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
                                      nullptr, QMFEM_RESMAPPING_NODES, &other, QMFEM_RESMAPPING_NODES,
                                      edge.m.nodes.GetNodeArray(), nullptr);
    QMVector point, direction, vector(5, 5, 5);
    double scalar = 0, contour = 0, t = 0;
    iso.ComputeEdgeIntersection(0, 1, 0, 0, 1, &point, &scalar, &vector, &contour, &direction, &t);
    EXPECT_DOUBLE_EQ(t, (0.3 - 0.7) / (0.1 - 0.7));
    EXPECT_EQ(point, QMVector(0, 0, t));
    EXPECT_EQ(direction, QMVector(0, 0, -1)); // towards the higher value at node 0
    EXPECT_EQ(scalar, 0.3);                   // the iso scalars themselves: exactly the iso value
    // About 16.67; separate contour values are interpolated with the same t.
    EXPECT_EQ(contour, (1 - t) * 10 + t * 20);
    EXPECT_EQ(vector, kUndefined);

    // Equal values at both ends: the parameter clamps to a node.
    const QMRealArray flat = Reals({0.3, 0.3});
    const QMIsoSurfaceIntersector level(params, &flat, nullptr, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
                                        nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                        edge.m.nodes.GetNodeArray(), nullptr);
    scalar = 123.0;
    level.ComputeEdgeIntersection(0, 1, 0, 0, 1, nullptr, &scalar, nullptr, nullptr, &direction, &t);
    EXPECT_EQ(t, 0.0);
    // With equal values there is no higher end, and the direction runs from the first node to the
    // second.
    EXPECT_EQ(direction, QMVector(0, 0, 1));
    // No map scalars: the undefined value, not the caller's old one.
    EXPECT_EQ(scalar, DBL_MAX);

    // Iso values that cannot be read: reported, every output undefined.
    const QMRealArray one = Reals({0.0});
    // Node 1 has no iso value, so t cannot be found. Since everything else depends on t, the
    // outputs are undefined even though both nodes exist.
    const QMIsoSurfaceIntersector broken(params, &one, &one, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, nullptr,
                                         QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                         edge.m.nodes.GetNodeArray(), nullptr);
    qdltest::ExpectAsserts expect;
    broken.ComputeEdgeIntersection(0, 1, 0, 0, 1, &point, &scalar, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"m_pafIsoScalars->IsValidIndex(isoScalarIndex2)"}));
    EXPECT_EQ(point, kUndefined);
    EXPECT_EQ(scalar, DBL_MAX);
    EXPECT_EQ(t, DBL_MAX);
}

// Joins the two steps: the edges found by the search are fed to the edge cut. Node 0 has exactly
// the iso value and counts as below, the other three lie above, so its three edges are cut, all at
// the node itself.
TEST(QMOSurfaceIntersector, TetrahedronThroughANodeCutsOnThatNode)
{
    Model m;
    const int e = qmfemgeo::AddUnitElement(m, QMFEM_TETRAHEDRONS);
    const QMRealArray values = Reals({1, 2, 3, 4});
    IsoCut iso(m, &values, 1.0);
    QMUbyteArray edges;
    ASSERT_EQ(iso.intersector.FindIntersectedEdges(m.elements, e, nullptr, &edges), 3);
    for (int k = 0; k < 3; ++k) {
        unsigned char a = 0, b = 0;
        m.elements.GetElementEdgeNodes(e, edges.Get(k), &a, &b);
        const int n1 = m.elements.GetElementNode(e, a), n2 = m.elements.GetElementNode(e, b);
        // Neither expected result, so a t left unwritten would be noticed.
        double t = 0.5;
        QMVector point;
        iso.intersector.ComputeEdgeIntersection(n1, n2, e, m.elements.GetStartNode(e) + a,
                                                m.elements.GetStartNode(e) + b, &point, nullptr, nullptr, nullptr,
                                                nullptr, &t);
        // The cut is at the start of the edge when node 0 comes first and at its end otherwise.
        EXPECT_EQ(t, a == 0 ? 0.0 : 1.0);
        EXPECT_EQ(point, QMVector(0, 0, 0));
    }
}

TEST(QMOSurfaceIntersector, BoundingBox)
{
    Model m;
    m.AddNode(1, 2, 3);
    m.AddNode(-1, 0, 5);
    const QMCutPlaneParameters params;
    // Deliberately different from the box of the nodes, which reaches down to x = -1, so the
    // result shows which of the two was used.
    const QMBoundingBox given(0, 0, 0, 9, 9, 9);
    const QMPlaneIntersector withBox(params, nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                                     QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), &given);
    QMBoundingBox box;
    EXPECT_TRUE(withBox.GetBoundingBox(&box));
    EXPECT_EQ(box, given);

    QMBoundingBox invalid;
    // Reset makes the box invalid, and an invalid box is treated like none: the box is computed
    // from the nodes.
    invalid.Reset();
    const QMPlaneIntersector fromNodes(params, nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                       nullptr, QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), &invalid);
    EXPECT_TRUE(fromNodes.GetBoundingBox(&box));
    EXPECT_EQ(box, QMBoundingBox(-1, 0, 3, 1, 2, 5));

    const QMVectorArray none;
    const QMPlaneIntersector empty(params, nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                                   QMFEM_RESMAPPING_NODES, &none, nullptr);
    EXPECT_FALSE(empty.GetBoundingBox(&box));
    // The box held a valid result from the call before, so failure must also invalidate the
    // output.
    EXPECT_FALSE(box.IsValid());
    qdltest::ExpectAsserts expect;
    const QMPlaneIntersector noNodes(params, nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                     nullptr, QMFEM_RESMAPPING_NODES, nullptr, nullptr);
    // The missing node array was reported by the constructor. This call fails without a second
    // report, and the null box in the next one adds the other.
    EXPECT_FALSE(noNodes.GetBoundingBox(&box));
    EXPECT_FALSE(noNodes.GetBoundingBox(nullptr));
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"paNodes", "pBox"}));
}

// An index is checked against the arrays that the intersector holds. Without scalars the plane
// looks at the node index alone. The iso intersector holds no contour values and accepts contour
// index 3, but refuses -1.
TEST(QMOSurfaceIntersector, CheckIndices)
{
    Model m;
    m.AddNode(0, 0, 0);
    m.AddNode(1, 0, 0);
    const QMRealArray two = Reals({1, 2}), three = Reals({1, 2, 3});
    // One vector for two nodes: this is why the full intersector refuses node 1 with scalar 1 and
    // contour 2, although the scalar and contour arrays are long enough.
    const QMVectorArray oneVector = Vectors({QMVector(0, 0, 0)});
    const QMPlaneIntersector bare(QMCutPlaneParameters(), nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                                  QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(),
                                  nullptr);
    const QMPlaneIntersector full(QMCutPlaneParameters(), &two, QMFEM_RESMAPPING_NODES, &three, QMFEM_RESMAPPING_NODES,
                                  &oneVector, QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), nullptr);
    const QMIsoSurfaceIntersector iso(QMIsoSurfaceParameters(), &three, nullptr, QMFEM_RESMAPPING_NODES,
                                      QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                                      QMFEM_RESMAPPING_NODES, m.nodes.GetNodeArray(), nullptr);
    struct Case {
        // Scalar index 2 separates the arrays: it is past the two map values of the full
        // intersector but within the three iso values.
        int node, scalar, contour;
        bool bare, full, iso;
    };
    const Case cases[] = {
        {0, 0, 0, true, true, true},     {1, 1, 2, true, false, true},    {2, 0, 0, false, false, false},
        {-1, 0, 0, false, false, false}, {0, -7, 0, true, false, false},  {0, 1, 3, true, false, true},
        {0, 2, 0, true, false, true},    {0, 3, 0, true, false, false},   {0, 0, -1, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bare.CheckIndices(c.node, c.scalar, c.contour), c.bare) << c.node << c.scalar << c.contour;
        EXPECT_EQ(full.CheckIndices(c.node, c.scalar, c.contour), c.full) << c.node << c.scalar << c.contour;
        EXPECT_EQ(iso.CheckIndices(c.node, c.scalar, c.contour), c.iso) << c.node << c.scalar << c.contour;
    }
}

} // namespace

} // namespace test_QMOSurfaceIntersector
