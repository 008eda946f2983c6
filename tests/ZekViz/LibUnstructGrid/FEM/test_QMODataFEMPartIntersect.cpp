// Intersection polygons of a part: plane cuts and iso cuts of hexahedron
// meshes, exact-node vertices, shells, degenerate polygons, vertex merging
// across chunks and the value layouts of the mappings.
#include "QMOConvexHullOrder.h"
#include "QMOCutPlaneParameters.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMOIsoSurfaceIntersector.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMONodes.h"
#include "QMOPlaneIntersector.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMCubeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test_QMODataFEMPartIntersect {

namespace {

using qmcubemesh::MakeCubePart;
using qmcubemesh::NodeValues;

// Collects the output of one IntersectElements call, so each test starts with fresh arrays, cuts a
// small mesh and compares counts, winding and values with figures worked out by hand. The polygons
// lie one after another in conn, and counts gives the length of each, so counts 4, 3 put the
// second polygon at conn positions 4 to 6. Entries of conn index nodes, which polygons share after
// merging. scalars stays empty unless a test asks for mapped values.
struct Polygons {
    QMVectorArray nodes;
    QMIntArray conn;
    QMUbyteArray counts;
    QMIntArray sources;
    QMRealArray scalars;

    // Returns copies of the corners in winding order. No start offsets are stored, so the start is
    // the sum of the counts before p; p must be below the number of polygons.
    std::vector<QMVector> Polygon(int p) const
    {
        int iStart = 0;
        for (int i = 0; i < p; ++i) iStart += counts.Get(i);
        std::vector<QMVector> v;
        for (int i = 0; i < counts.Get(p); ++i) v.push_back(nodes.Get(conn.Get(iStart + i)));
        return v;
    }
    // Area vector of polygon p (half the sum of the fan cross products).
    QMVector AreaVector(int p) const
    {
        // The fan starts at v[0], and the direction of the result follows the winding. The square
        // (0,0), (1,0), (1,1), (0,1) in the xy plane adds (0,0,0.5) twice and gives (0,0,1);
        // reversed, it gives (0,0,-1). A two-vertex segment gives zero. The test i + 1 < size also
        // holds for no vertices, where size - 1 would wrap around.
        const std::vector<QMVector> v = Polygon(p);
        QMVector a(0, 0, 0);
        for (size_t i = 1; i + 1 < v.size(); ++i) a += QMVector::Cross(v[i] - v[0], v[i + 1] - v[0]) * 0.5;
        return a;
    }
};

QMCutPlaneParameters PlaneParams(const QMVector& point, const QMVector& normal)
{
    QMCutPlaneParameters p;
    p.SetPoint(point);
    p.SetNormal(normal);
    return p;
}

// Cuts without a visibility filter and returns what IntersectElements reports. Pass pScalars to
// get interpolated values in pOut->scalars; its length must suit the mapping, one value per node
// by default.
bool CutWithPlane(const QMDataFEMPart& part, const QMVector& point, const QMVector& normal, Polygons* pOut,
                  const QMRealArray* pScalars = nullptr, QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES)
{
    // Only the first of the three value inputs is used here; the other two are null, so their
    // mappings are mere fillers.
    QMPlaneIntersector plane(PlaneParams(point, normal), pScalars, mapping, nullptr, QMFEM_RESMAPPING_NODES, nullptr,
                             QMFEM_RESMAPPING_NODES, part.GetNodes()->GetNodeArray(), nullptr);
    plane.SetSideTolerance(1e-7);
    return part.IntersectElements(plane, nullptr, 0, 0, &pOut->nodes, &pOut->conn, &pOut->counts, &pOut->sources,
                                  pScalars ? &pOut->scalars : nullptr, nullptr, nullptr);
}

// Every corner turn of a convex polygon has a positive component along the normal.
void ExpectConvexFacing(const std::vector<QMVector>& v, const QMVector& normal)
{
    // The indices wrap, so the corners at the closing edge are tested too. The comparison is
    // strict: a repeated vertex or three vertices in line give a zero cross product and fail. An
    // empty list passes unnoticed, so callers check the counts as well.
    for (size_t i = 0; i < v.size(); ++i) {
        const QMVector& a = v[i];
        const QMVector& b = v[(i + 1) % v.size()];
        const QMVector& c = v[(i + 2) % v.size()];
        EXPECT_GT(QMVector::Cross(b - a, c - b).Dot(normal), 0.0) << "corner " << i;
    }
}

TEST(QMODataFEMPartIntersect, PlaneThroughACubeMeshOfSeveralChunksHasAreaOneAndSharedVertices)
{
    // 11^3 = 1331 elements: two chunks, merged across the chunk border.
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(11);
    const QMRealArray x = NodeValues(*part, [](const QMVector& p) { return p.x; });
    Polygons out;
    // 0.33 lies between the mesh planes 3/11 = 0.273 and 4/11 = 0.364, so the plane crosses one
    // layer of 11 x 11 elements and touches no node.
    ASSERT_TRUE(CutWithPlane(*part, QMVector(0.33, 0, 0), QMVector(1, 0, 0), &out, &x));
    ASSERT_EQ(out.counts.GetNumItems(), 121);
    EXPECT_EQ(out.sources.GetNumItems(), 121);
    // Unmerged, the quads would bring 4 x 121 = 484 vertices. Merging inside the chunks alone
    // would leave duplicates along the chunk border and exceed 144.
    EXPECT_EQ(out.nodes.GetNumItems(), 144); // the 12 x 12 grid, each vertex once
    EXPECT_EQ(out.conn.GetNumItems(), 4 * 121);
    ASSERT_EQ(out.scalars.GetNumItems(), 144); // node mapping: one per merged vertex
    QMVector area(0, 0, 0);
    for (int p = 0; p < out.counts.GetNumItems(); ++p) {
        EXPECT_EQ(out.counts.Get(p), 4);
        // The sign is tested per polygon because a flipped one could otherwise hide in the sum,
        // which only shows that the pieces together cover the unit square.
        const QMVector a = out.AreaVector(p);
        EXPECT_GT(a.x, 0.0) << "polygon " << p << " faces along the normal";
        area += a;
    }
    EXPECT_NEAR(area.x, 1.0, 1e-9);
    for (int i = 0; i < out.nodes.GetNumItems(); ++i) {
        EXPECT_NEAR(out.nodes.Get(i).x, 0.33, 1e-12);
        // The mapped field is x itself, so correct interpolation gives back the plane's position.
        EXPECT_NEAR(out.scalars.Get(i), 0.33, 1e-12);
    }
}

TEST(QMODataFEMPartIntersect, HexagonalCutIsConvexAndFacesAlongTheNormal)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(1);
    // Each normal splits the cube's corners so that six edges are crossed at their midpoints; for
    // (1,1,1) the plane is x + y + z = 1.5, between corner sums 1 and 2. The first two normals
    // give the same six points but need opposite winding, so the order has to depend on the
    // normal.
    for (const QMVector& normal : {QMVector(1, 1, 1), QMVector(-1, -1, -1), QMVector(1, -1, 1)}) {
        Polygons out;
        ASSERT_TRUE(CutWithPlane(*part, QMVector(0.5, 0.5, 0.5), normal, &out));
        ASSERT_EQ(out.counts.GetNumItems(), 1);
        EXPECT_EQ(out.counts.Get(0), 6);
        ExpectConvexFacing(out.Polygon(0), normal);
    }
}

TEST(QMODataFEMPartIntersect, CutsThroughNodesKeepOneVertexPerNode)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(1);
    // Through three corners: six cut edges meet in pairs at them.
    Polygons corners;
    // The plane x + y + z = 1 holds the corners (1,0,0), (0,1,0) and (0,0,1). Two edges lead from
    // each of them to a corner of sum 2, and both are cut at the shared corner, so six cut points
    // must shrink to three.
    ASSERT_TRUE(CutWithPlane(*part, QMVector(1, 0, 0), QMVector(1, 1, 1), &corners));
    ASSERT_EQ(corners.counts.GetNumItems(), 1);
    EXPECT_EQ(corners.counts.Get(0), 3);
    EXPECT_EQ(corners.nodes.GetNumItems(), 3);
    ExpectConvexFacing(corners.Polygon(0), QMVector(1, 1, 1));

    // Grazing an edge gives a volume element only two vertices: dropped.
    Polygons edge;
    // The plane x + y = 0 meets the cube only in the edge x = y = 0.
    ASSERT_TRUE(CutWithPlane(*part, QMVector(0, 0, 0), QMVector(1, 1, 0), &edge));
    EXPECT_EQ(edge.counts.GetNumItems(), 0);
    // Dropping the polygon must also leave no unused vertices behind.
    EXPECT_EQ(edge.nodes.GetNumItems(), 0);
    EXPECT_EQ(edge.conn.GetNumItems(), 0);
}

TEST(QMODataFEMPartIntersect, FaceBetweenTwoHexahedraGivesBothPolygonsOnSharedVertices)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    Polygons out;
    // x = 0.5 is a mesh plane; its nodes lie on the negative side, so the
    // elements beyond it are cut at their nodes (t = 0).
    ASSERT_TRUE(CutWithPlane(*part, QMVector(0.5, 0, 0), QMVector(1, 0, 0), &out));
    // Four and not eight: the elements at x < 0.5 have all their nodes on the negative side and
    // are not cut, so the common face comes out once per element pair. A side rule that counted
    // nodes on the plane for both sides would double the area below.
    ASSERT_EQ(out.counts.GetNumItems(), 4);
    // The 3 x 3 mesh nodes on the plane, shared by the four quads.
    EXPECT_EQ(out.nodes.GetNumItems(), 9);
    QMVector area(0, 0, 0);
    for (int p = 0; p < 4; ++p) area += out.AreaVector(p);
    EXPECT_NEAR(area.x, 1.0, 1e-12);
}

TEST(QMODataFEMPartIntersect, ShellElementsGiveSegments)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    for (const QMVector& p : {QMVector(0, 0, 0), QMVector(1, 0, 0), QMVector(1, 1, 0), QMVector(0, 1, 0)})
        nodes->AddNode(p);
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    const int quad[4] = {0, 1, 2, 3};
    // A flat quad is crossed on two of its edges, 0-1 and 2-3.
    elements->AddElement(QMFEM_QUADS, quad, 4, -1, -1);
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    Polygons out;
    ASSERT_TRUE(CutWithPlane(*part, QMVector(0.25, 0, 0), QMVector(1, 0, 0), &out));
    ASSERT_EQ(out.counts.GetNumItems(), 1);
    // Two vertices are a valid result for a shell, whereas a volume element with only two is
    // dropped.
    EXPECT_EQ(out.counts.Get(0), 2);
    EXPECT_EQ(out.nodes.GetNumItems(), 2);
    EXPECT_EQ(out.sources.Get(0), 0);
}

TEST(QMODataFEMPartIntersect, IsoPolygonsFaceTowardsHigherValuesAndValuesFollowTheMapping)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    // f falls as y grows, so the iso value 0.7 lies at y = 0.3, inside the layer y < 0.5, and
    // "towards higher values" means towards negative y.
    const QMRealArray f = NodeValues(*part, [](const QMVector& p) { return 1.0 - p.y; });
    QMIsoSurfaceParameters params;
    params.SetIsoValue(0.7);
    // Element-nodes values need one entry per element-node position.
    QMRealArray elementNodeValues, elementValues;
    for (int i = 0; i < part->GetElements()->GetNumConnects(); ++i)
        elementNodeValues.Append(f.Get(part->GetElements()->GetConnect(i)));
    for (int i = 0; i < part->GetNumElements(); ++i) elementValues.Append(10.0 + i);
    // The cut gives four quads on nine merged vertices. Node mapping yields one value per vertex
    // (9), element mapping one per polygon (4), and element-nodes mapping one per polygon corner
    // (4 x 4 = 16), because neighbours may differ at a shared vertex.
    const struct {
        QMFEMResultMappingType mapping;
        const QMRealArray* pValues;
        int iExpected;
    } cases[] = {{QMFEM_RESMAPPING_NODES, &f, 9},
                 {QMFEM_RESMAPPING_ELEMENT, &elementValues, 4},
                 {QMFEM_RESMAPPING_ELEMENT_NODES, &elementNodeValues, 16}};
    for (const auto& c : cases) {
        // The iso field stays node-mapped in each case; only the mapped values and their mapping
        // change, so the geometry must be the same three times.
        QMIsoSurfaceIntersector iso(params, &f, c.pValues, QMFEM_RESMAPPING_NODES, c.mapping, nullptr,
                                    QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                    part->GetNodes()->GetNodeArray(), nullptr);
        Polygons out;
        ASSERT_TRUE(part->IntersectElements(iso, nullptr, 0, 0, &out.nodes, &out.conn, &out.counts, &out.sources,
                                            &out.scalars, nullptr, nullptr));
        ASSERT_EQ(out.counts.GetNumItems(), 4);
        EXPECT_EQ(out.nodes.GetNumItems(), 9);
        EXPECT_EQ(out.scalars.GetNumItems(), c.iExpected) << "mapping " << c.mapping;
        for (int p = 0; p < 4; ++p) EXPECT_LT(out.AreaVector(p).y, 0.0) << "towards lower y = higher f";
        // Element values are not interpolated: a polygon cut from element 3 carries 13. The source
        // index links the two.
        if (c.mapping == QMFEM_RESMAPPING_ELEMENT)
            for (int p = 0; p < 4; ++p) EXPECT_EQ(out.scalars.Get(p), 10.0 + out.sources.Get(p));
        else
            for (int i = 0; i < out.scalars.GetNumItems(); ++i) EXPECT_NEAR(out.scalars.Get(i), 0.7, 1e-12);
    }
}

TEST(QMODataFEMPartIntersect, VisibilityFilterAndEmptyPart)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    // One byte per element. The plane at x = 0.3 crosses just the elements flagged 1, so a filter
    // with its sense reversed would give no polygons.
    std::vector<unsigned char> flags = {1, 0, 1, 0, 1, 0, 1, 0};
    QMPlaneIntersector plane(PlaneParams(QMVector(0.3, 0, 0), QMVector(1, 0, 0)), nullptr, QMFEM_RESMAPPING_NODES,
                             nullptr, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                             part->GetNodes()->GetNodeArray(), nullptr);
    Polygons out;
    ASSERT_TRUE(part->IntersectElements(plane, flags.data(), 1, 1, &out.nodes, &out.conn, &out.counts, &out.sources,
                                        nullptr, nullptr, nullptr));
    // The elements at x < 0.5 are the even ones.
    EXPECT_EQ(out.counts.GetNumItems(), 4);
    for (int p = 0; p < out.sources.GetNumItems(); ++p) EXPECT_EQ(out.sources.Get(p) % 2, 0);

    QMDataFEMPart empty;
    Polygons none;
    // A part without nodes and elements counts as success with empty output, not as failure. The
    // intersector is reused, although it was built on the other part's nodes, since there is no
    // element to cut.
    EXPECT_TRUE(empty.IntersectElements(plane, nullptr, 0, 0, &none.nodes, &none.conn, &none.counts, &none.sources,
                                        nullptr, nullptr, nullptr));
    EXPECT_EQ(none.counts.GetNumItems(), 0);
}

TEST(QMODataFEMPartIntersect, ConvexHullOrder)
{
    const QMVector z(0, 0, 1);
    // A square given crosswise, with an inner point and an edge midpoint.
    const std::vector<QMVector> square = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}, {0.5, 0, 0}};
    // The result holds indices into the input, not points. Only the four corners may remain; the
    // inner point and the midpoint of the lower edge are left out.
    const QMIntArray order = QMComputeConvexHullOrder(square.data(), 6, z);
    ASSERT_EQ(order.GetNumItems(), 4);
    std::vector<QMVector> hull;
    for (int i = 0; i < 4; ++i) hull.push_back(square[static_cast<size_t>(order.Get(i))]);
    // Consistent turning: all corners turn the same way.
    double fSign = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double t = QMVector::Cross(hull[(i + 1) % 4] - hull[i], hull[(i + 2) % 4] - hull[(i + 1) % 4]).z;
        EXPECT_NE(t, 0.0);
        if (fSign == 0) fSign = t;
        EXPECT_GT(t * fSign, 0.0);
    }
    // All on one line, or all on one point: no hull.
    const std::vector<QMVector> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // Degenerate input gives an empty order, not the two end points of the line.
    EXPECT_EQ(QMComputeConvexHullOrder(line.data(), 4, z).GetNumItems(), 0);
    const std::vector<QMVector> point = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(QMComputeConvexHullOrder(point.data(), 3, z).GetNumItems(), 0);
}

} // namespace

} // namespace test_QMODataFEMPartIntersect
