// Cutting planes and iso surfaces of a part: analytic areas on cube meshes,
// value layouts of the mappings, lines from shells, the element path; cuts
// at every scale and normal length against numpy's section, and closed iso
// surfaces on every volume type against scikit-image's marching cubes.
#include "QMOCutPlaneParameters.h"
#include "QMODataFEMPart.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOFEMElements.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMONodes.h"
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSet.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMCubeMesh.h"
#include "test_QMOFEMExtractionChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

namespace test_QMODataFEMPartCut {

namespace {

using qmcubemesh::MakeCubePart;
using qmcubemesh::MakeGridPart;
using qmextraction::CheckClosure;
using qmextraction::Closure;
using qmextraction::Peer;
using qmcubemesh::NodeValues;
using qmextraction::NumTriangles;
using qmextraction::TotalArea;
using qmextraction::TriangleArea;
using qmextraction::Vertex;

// The normal goes in as given, without being normalised, so that the tests can vary its length.
QMCutPlaneParameters PlaneParams(const QMVector& point, const QMVector& normal)
{
    QMCutPlaneParameters p;
    p.SetPoint(point);
    p.SetNormal(normal);
    return p;
}

// The two result IDs say whether the mapped scalar is the iso scalar itself. With equal IDs the
// surface carries one constant value, the iso value; with different IDs the mapped values are
// taken from their own array.
QMIsoSurfaceParameters IsoParams(double fValue, const QMResultID& iso, const QMResultID& mapped)
{
    QMIsoSurfaceParameters p;
    p.SetIsoValue(fValue);
    p.SetIsoScalarResultID(iso);
    p.SetMapScalarResultID(mapped);
    return p;
}

// One value per element, its index plus a base, so that a value in the result can be traced back
// to its element: with base 100, element 3 gives 103.
QMRealArray ElementValues(const QMDataFEMPart& part, double fBase)
{
    QMRealArray values;
    for (int i = 0; i < part.GetNumElements(); ++i) values.Append(fBase + i);
    return values;
}

TEST(QMODataFEMPartCut, CutPlaneThroughTheCubeHasAreaOneAndCarriesNodeValues)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(4);
    // The field is linear, so interpolation along a cut edge reproduces it and the expected value
    // at each vertex follows from the vertex's position alone.
    const QMRealArray f = NodeValues(*part, [](const QMVector& p) { return p.x + 2 * p.y; });
    // The result belongs to the caller, hence the unique_ptr here and in the other tests.
    const std::unique_ptr<QMFeatureExtractionResult> r(
        part->ComputeCutPlane(PlaneParams(QMVector(0, 0.4, 0.37), QMVector(0, 0.2, 1)), QMFEM_RESMAPPING_NODES,
                              QMFEM_RESMAPPING_NODES, *part->GetNodes(), nullptr, &f, nullptr,
                              QMFEM_RESMAPPING_NODES, nullptr));
    ASSERT_TRUE(r);
    // The plane runs from z = 0.45 at y = 0 to z = 0.25 at y = 1 and so leaves through the four
    // side faces only. n.z is about 0.9806, which gives an area of 1.0198 and an outline of
    // 4.0396.
    const QMVector n = QMVector(0, 0.2, 1).GetNormalized();
    // A tilted plane meets the cube in a rectangle of area 1 / n.z.
    EXPECT_NEAR(TotalArea(*r), 1.0 / n.z, 1e-6);
    // The rectangle's outline: 2 + 2 / n.z.
    EXPECT_NEAR(CheckClosure(*r).fBoundaryLength, 2.0 + 2.0 / n.z, 1e-6);
    EXPECT_EQ(CheckClosure(*r).iBadEdges, 0);
    // The winding follows the plane's normal. The strict comparison also fails for a triangle
    // without area.
    for (size_t t = 0; t < NumTriangles(*r); ++t) EXPECT_GT(TriangleArea(*r, t).Dot(n), 0.0);
    EXPECT_EQ(r->trianglesSourceElementIndices->size(), NumTriangles(*r));
    // Lines come from cut shell elements, and this mesh has none.
    EXPECT_TRUE(r->linesIndices.isNull());
    EXPECT_EQ(r->partID.iPartID, 1);
    EXPECT_EQ(r->partID.iStateID, -1);
    ASSERT_NE(r->mapScalarResult, nullptr);
    EXPECT_EQ(r->mapScalarResult->GetMapping(), QMFEM_RESMAPPING_NODES);
    // With node mapping there is one value per vertex, in the order of the vertex array.
    ASSERT_EQ(r->mapScalarResult->GetNumValues(), static_cast<int>(r->vertexArray->size()));
    for (unsigned int i = 0; i < r->vertexArray->size(); ++i) {
        const QMVector p = Vertex(*r, i);
        EXPECT_NEAR(r->mapScalarResult->GetValue(static_cast<int>(i)), p.x + 2 * p.y, 1e-6);
    }
}

TEST(QMODataFEMPartCut, MissesAndMissingInputGiveNull)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    // The plane x = 2 lies beyond the unit cube; a miss gives null and not an empty result.
    EXPECT_EQ(part->ComputeCutPlane(PlaneParams(QMVector(2, 0, 0), QMVector(1, 0, 0)), QMFEM_RESMAPPING_NODES,
                                    QMFEM_RESMAPPING_NODES, *part->GetNodes(), nullptr, nullptr, nullptr,
                                    QMFEM_RESMAPPING_NODES, nullptr),
              nullptr);
    const QMRealArray f = NodeValues(*part, [](const QMVector& p) { return p.x; });
    // The field runs from 0 to 1 over the cube, so no element reaches the value 5.
    EXPECT_EQ(part->ComputeIsoSurface(IsoParams(5, QMResultID(1, 0), QMResultID(1, 0)), QMFEM_RESMAPPING_NODES,
                                      QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, *part->GetNodes(), &f,
                                      nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr),
              nullptr);
    // An iso array without entries counts as missing input, although 0.5 would be a value inside
    // the field's range.
    const QMRealArray empty;
    EXPECT_EQ(part->ComputeIsoSurface(IsoParams(0.5, QMResultID(1, 0), QMResultID(1, 0)), QMFEM_RESMAPPING_NODES,
                                      QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, *part->GetNodes(), &empty,
                                      nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr),
              nullptr);
    // The nodes are handed in from the other part; what is lacking here is the elements.
    QMDataFEMPart bare;
    EXPECT_EQ(bare.ComputeCutPlane(PlaneParams(QMVector(0.5, 0, 0), QMVector(1, 0, 0)), QMFEM_RESMAPPING_NODES,
                                   QMFEM_RESMAPPING_NODES, *part->GetNodes(), nullptr, nullptr, nullptr,
                                   QMFEM_RESMAPPING_NODES, nullptr),
              nullptr);
}

TEST(QMODataFEMPartCut, IsoSurfaceOfXIsAFlatUnitSquareFacingUp)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(5);
    const QMRealArray f = NodeValues(*part, [](const QMVector& p) { return p.x; });
    const std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeIsoSurface(
        IsoParams(0.63, QMResultID(1, 0), QMResultID(1, 0)), QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
        QMFEM_RESMAPPING_NODES, *part->GetNodes(), &f, nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
    ASSERT_TRUE(r);
    EXPECT_NEAR(TotalArea(*r), 1.0, 1e-6);
    // The triangles face towards growing values, here along x.
    for (size_t t = 0; t < NumTriangles(*r); ++t) EXPECT_GT(TriangleArea(*r, t).x, 0.0);
    for (unsigned int i = 0; i < r->vertexArray->size(); ++i) EXPECT_NEAR(Vertex(*r, i).x, 0.63, 1e-6);
    // The surface crosses the mesh edges that run along x. Five cells per side give 6 x 6 such
    // edges, and 36 vertices means that neighbouring cells share the vertex on a common edge.
    EXPECT_EQ(r->vertexArray->size(), 36u);
    EXPECT_TRUE(r->IsMapScalarConstant()); // the map scalar is the iso scalar

    // The second call differs only in the mapped ID and gets no mapped values at all, so it is the
    // IDs that decide whether the map scalar counts as constant.
    const std::unique_ptr<QMFeatureExtractionResult> other(part->ComputeIsoSurface(
        IsoParams(0.63, QMResultID(1, 0), QMResultID(2, 0)), QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
        QMFEM_RESMAPPING_NODES, *part->GetNodes(), &f, nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->IsMapScalarConstant());
}

TEST(QMODataFEMPartCut, IsoSurfaceOfADistanceFieldApproachesTheSphereArea)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(40);
    const QMVector c(0.5, 0.5, 0.5);
    const QMRealArray f = NodeValues(*part, [&](const QMVector& p) { return p.Distance(c); });
    // The sphere spans 0.15 to 0.85 on each axis and stays inside the cube, so its surface must
    // have no boundary edges. Its exact area is about 1.539, and the flat triangles may miss that
    // by 2 percent.
    const double r0 = 0.35;
    const std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeIsoSurface(
        IsoParams(r0, QMResultID(1, 0), QMResultID(1, 0)), QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
        QMFEM_RESMAPPING_NODES, *part->GetNodes(), &f, nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
    ASSERT_TRUE(r);
    const double fExpected = 4 * M_PI * r0 * r0;
    EXPECT_NEAR(TotalArea(*r), fExpected, 0.02 * fExpected);
    EXPECT_EQ(CheckClosure(*r).iBoundaryEdges, 0);
    EXPECT_EQ(CheckClosure(*r).iBadEdges, 0);
    // Outward: towards higher distance.
    int iInward = 0;
    for (size_t t = 0; t < NumTriangles(*r); ++t) {
        // The indices lie three per triangle, so 3 * t is the first corner. Its direction from the
        // centre serves as the outward direction of the whole triangle.
        const QMVector centre = Vertex(*r, r->trianglesIndices->get(3 * t));
        if (TriangleArea(*r, t).Dot(centre - c) < 0) ++iInward;
    }
    EXPECT_EQ(iInward, 0);
}

TEST(QMODataFEMPartCut, ElementMappedValuesComePerTriangleThenPerLineAndAreAveraged)
{
    // A hexahedron and a shell quad beside it, both cut by x = 0.5.
    qdl::ref<QMNodes> nodes(new QMNodes);
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& p : corners) nodes->AddNode(QMVector(p[0], p[1], p[2]));
    // Copies the four corners of the bottom face to z = -1 as the nodes 8 to 11, away from the
    // hexahedron so that the two elements share no node.
    for (const auto& p : corners)
        if (p[2] == 0) nodes->AddNode(QMVector(p[0], p[1], -1));
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int quad[4] = {8, 9, 10, 11};
    // The quad goes in first and becomes element 0. Element order and output order then differ,
    // and the test can tell that triangle values come before line values whatever the order of the
    // elements.
    elements->AddElement(QMFEM_QUADS, quad, 4, -1, -1);
    elements->AddElement(QMFEM_HEXAHEDRONS, hex, 8, -1, -1);
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    const QMRealArray values = ElementValues(*part, 10); // quad 10, hex 11
    QMVectorArray vectors;
    vectors.Append(QMVector(1, 0, 0));
    vectors.Append(QMVector(0, 1, 0));
    const std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeCutPlane(
        PlaneParams(QMVector(0.5, 0, 0), QMVector(1, 0, 0)), QMFEM_RESMAPPING_ELEMENT, QMFEM_RESMAPPING_ELEMENT,
        *part->GetNodes(), nullptr, &values, &vectors, QMFEM_RESMAPPING_NODES, nullptr));
    ASSERT_TRUE(r);
    // The hexahedron's cut is a square of two triangles, the quad's a single segment of two
    // indices. Element mapping therefore gives 2 + 1 = 3 values.
    ASSERT_EQ(NumTriangles(*r), 2u);
    ASSERT_TRUE(r->linesIndices.notNull());
    ASSERT_EQ(r->linesIndices->size(), 2u);
    EXPECT_EQ(r->linesSourceElementIndices->get(0), 0u);
    ASSERT_EQ(r->mapScalarResult->GetNumValues(), 3);
    EXPECT_EQ(r->mapScalarResult->GetValue(0), 11.0);
    EXPECT_EQ(r->mapScalarResult->GetValue(1), 11.0);
    EXPECT_EQ(r->mapScalarResult->GetValue(2), 10.0); // the line's value last
    ASSERT_EQ(r->vectorResult->GetNumVectors(), 3);
    // The vectors follow the same order as the scalars: the last one belongs to the line, and so
    // to element 0.
    EXPECT_EQ(r->vectorResult->GetVector(2), QMVector(1, 0, 0));
    // The node averages: every vertex of the square 11, of the segment 10.
    ASSERT_EQ(r->mapScalarResult->GetNumNodeAverageValues(), static_cast<int>(r->vertexArray->size()));
    // Vertices of the square have z from 0 to 1 and those of the segment z = -1, so the sign of z
    // tells which element a vertex came from.
    for (unsigned int i = 0; i < r->vertexArray->size(); ++i)
        EXPECT_EQ(r->mapScalarResult->GetNodeAverageValue(static_cast<int>(i)), Vertex(*r, i).z < 0 ? 10.0 : 11.0);
}

TEST(QMODataFEMPartCut, ElementNodeValuesFollowEachTriangleCorner)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    // Each element has eight entries of its own, all equal to its index. Interpolating between two
    // corners of one element keeps that index, while reading a neighbour's entries would change
    // the value.
    QMRealArray values; // the element index per element-node entry
    for (int e = 0; e < part->GetNumElements(); ++e)
        for (int k = 0; k < 8; ++k) values.Append(e);
    const std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeCutPlane(
        PlaneParams(QMVector(0.3, 0, 0), QMVector(1, 0, 0)), QMFEM_RESMAPPING_ELEMENT_NODES,
        QMFEM_RESMAPPING_NODES, *part->GetNodes(), nullptr, &values, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
    ASSERT_TRUE(r);
    // Values are stored per triangle corner and not per shared vertex: corner j of triangle t is
    // at 3 * t + j.
    ASSERT_EQ(r->mapScalarResult->GetNumValues(), static_cast<int>(3 * NumTriangles(*r)));
    for (size_t t = 0; t < NumTriangles(*r); ++t)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(r->mapScalarResult->GetValue(static_cast<int>(3 * t) + j),
                      r->trianglesSourceElementIndices->get(t));
}

TEST(QMODataFEMPartCut, ElementIsoSurfaceUsesFacesBetweenStraddlingVisibleElements)
{
    // Element values by the x layer: 0 and 1 on a 2 x 2 x 2 mesh.
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    QMRealArray layer;
    // The element index runs fastest along x, so its remainder by 2 is the x layer.
    for (int e = 0; e < part->GetNumElements(); ++e) layer.Append(e % 2);
    // Runs the element path with the layer numbers as iso values. The mapped ID, the visibility
    // flags and the mapped values vary from call to call; null flags leave all elements in.
    const auto iso = [&](double v, const QMResultID& mapped, const unsigned char* pFlags,
                         const QMRealArray* pMapped) {
        QMIsoSurfaceParameters params = IsoParams(v, QMResultID(1, 0), mapped);
        params.SetElementVisibility(1, 1);
        return std::unique_ptr<QMFeatureExtractionResult>(part->ComputeIsoSurface(
            params, QMFEM_RESMAPPING_ELEMENT, QMFEM_RESMAPPING_ELEMENT, QMFEM_RESMAPPING_NODES, *part->GetNodes(),
            &layer, pFlags, pMapped, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
    };
    const std::vector<unsigned char> all(8, 1);
    const std::unique_ptr<QMFeatureExtractionResult> r = iso(0.5, QMResultID(1, 0), all.data(), &layer);
    ASSERT_TRUE(r);
    // Each face between the layers measures 0.5 by 0.5 and gives two triangles, so the area is 4 *
    // 0.25 = 1.
    EXPECT_EQ(NumTriangles(*r), 8u); // four faces, each once
    EXPECT_NEAR(TotalArea(*r), 1.0, 1e-6);
    ASSERT_NE(r->mapScalarResult, nullptr);
    // With equal IDs the triangles carry the iso value 0.5 and not the 0 or 1 that the mapped
    // array holds.
    for (int i = 0; i < r->mapScalarResult->GetNumValues(); ++i) EXPECT_EQ(r->mapScalarResult->GetValue(i), 0.5);
    EXPECT_TRUE(r->IsMapScalarConstant());

    // Other mapped values: the element's own.
    const QMRealArray own = ElementValues(*part, 100);
    const std::unique_ptr<QMFeatureExtractionResult> mapped = iso(0.5, QMResultID(2, 0), nullptr, &own);
    ASSERT_TRUE(mapped);
    // The mapped values come one per triangle, looked up through the triangle's source element.
    for (size_t t = 0; t < NumTriangles(*mapped); ++t)
        EXPECT_EQ(mapped->mapScalarResult->GetValue(static_cast<int>(t)),
                  100.0 + mapped->trianglesSourceElementIndices->get(t));

    // Equal to a value: strict, no face. A hidden element hides its faces.
    const std::unique_ptr<QMFeatureExtractionResult> equal = iso(1.0, QMResultID(1, 0), nullptr, &layer);
    // Here the element path returns a result without triangles, whereas the node path returned
    // null for an iso value outside its field. Callers have to cope with both.
    ASSERT_TRUE(equal);
    EXPECT_EQ(NumTriangles(*equal), 0u);
    std::vector<unsigned char> hidden(all);
    // Element 1 lies in the second layer and takes part in one of the four faces. Three faces
    // remain, with two triangles each.
    hidden[1] = 0;
    const std::unique_ptr<QMFeatureExtractionResult> partial = iso(0.5, QMResultID(1, 0), hidden.data(), &layer);
    ASSERT_TRUE(partial);
    EXPECT_EQ(NumTriangles(*partial), 6u);
}

TEST(QMODataFEMPartCut, AppendMovesIndicesAndValuesBehindTheOwnOnes)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(1);
    const QMRealArray values = ElementValues(*part, 7);
    const auto cut = [&](double x) {
        return std::unique_ptr<QMFeatureExtractionResult>(part->ComputeCutPlane(
            PlaneParams(QMVector(x, 0, 0), QMVector(1, 0, 0)), QMFEM_RESMAPPING_ELEMENT, QMFEM_RESMAPPING_NODES,
            *part->GetNodes(), nullptr, &values, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
    };
    // Each cut through the single hexahedron is a square with 4 vertices and 2 triangles.
    const std::unique_ptr<QMFeatureExtractionResult> a = cut(0.25), b = cut(0.75);
    ASSERT_TRUE(a && b);
    QMFeatureExtractionResult sum;
    // Appending to an empty result must also take over the mapping, which is checked below.
    sum.Append(*a);
    sum.Append(*b);
    ASSERT_EQ(sum.vertexArray->size(), 8u);
    ASSERT_EQ(NumTriangles(sum), 4u);
    // The first six indices belong to the first cut. Those of the second move up by its 4
    // vertices, or they would point into the wrong square.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(sum.trianglesIndices->get(6 + i), b->trianglesIndices->get(i) + 4);
    EXPECT_NEAR(TotalArea(sum), 2.0, 1e-6);
    ASSERT_NE(sum.mapScalarResult, nullptr);
    EXPECT_EQ(sum.mapScalarResult->GetMapping(), QMFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(sum.mapScalarResult->GetNumValues(), 4);
    EXPECT_EQ(sum.trianglesSourceElementIndices->size(), 4u);
}

// The loops below run over this list, so a type added here must be one that MakeGridPart can
// build.
const QMFEMElementType kVolumeTypes[] = {QMFEM_HEXAHEDRONS, QMFEM_TETRAHEDRONS, QMFEM_PENTAHEDRONS,
                                         QMFEM_PYRAMIDS};

// A cut for its geometry alone, without scalars or vectors. It is null when the plane misses the
// part, so callers check before they use it.
std::unique_ptr<QMFeatureExtractionResult> Cut(const QMDataFEMPart& part, const QMVector& point,
                                               const QMVector& normal)
{
    return std::unique_ptr<QMFeatureExtractionResult>(
        part.ComputeCutPlane(PlaneParams(point, normal), QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
                             *part.GetNodes(), nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
}

// The mapped ID equals the iso ID, so no mapped values are needed.
std::unique_ptr<QMFeatureExtractionResult> Iso(const QMDataFEMPart& part, const QMRealArray& f, double fValue)
{
    return std::unique_ptr<QMFeatureExtractionResult>(part.ComputeIsoSurface(
        IsoParams(fValue, QMResultID(1, 0), QMResultID(1, 0)), QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES,
        QMFEM_RESMAPPING_NODES, *part.GetNodes(), &f, nullptr, nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
}

// Every triangle faces along n (or against it, for a negative sign): the count
// of those that do not.
int CountFacingAgainst(const QMFeatureExtractionResult& r, const QMVector& n)
{
    int iAgainst = 0;
    // Zero counts as against, so a triangle without area is reported too. Only the sign matters,
    // and n may have any length.
    for (size_t t = 0; t < NumTriangles(r); ++t)
        if (TriangleArea(r, t).Dot(n) <= 0) ++iAgainst;
    return iAgainst;
}

// The total length of the lines of the result's outline drawable.
double OutlineLength(QMFeatureExtractionResult& r)
{
    const qdl::ref<qdl::DrawableGeo> outline = r.CreateOutlineDrawable(nullptr);
    // A result without an outline has length 0, which fails the comparison with a perimeter
    // instead of crashing.
    if (outline.isNull()) return 0;
    double fLength = 0;
    for (size_t s = 0; s < outline->primitiveSetCount(); ++s) {
        const qdl::PrimitiveSet* pSet = outline->primitiveSet(s);
        // Two consecutive indices make one separate line. The test on i + 1 also covers an empty
        // set and leaves out an unpaired last index.
        for (size_t i = 0; i + 1 < pSet->indexCount(); i += 2) {
            const qdl::Vector3<float>& a = outline->vertexArray()->get(pSet->index(i));
            const qdl::Vector3<float>& b = outline->vertexArray()->get(pSet->index(i + 1));
            fLength += QMVector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z()).GetLength();
        }
    }
    return fLength;
}

TEST(QMODataFEMPartCut, SectionOfABlockIsTheSameAtEveryScaleAndNormalLengthOnEveryType)
{
    // The box [0, (1, 2, 3)] in 3 x 4 x 5 cells, by an oblique plane and by
    // one that passes 1e-5 from the nodes of a mesh layer; numpy's section at
    // unit scale.
    const QMVector size(1, 2, 3);
    // The exact values are the area, then the perimeter, both for the box at unit scale.
    struct Plane {
        QMVector point, normal;
        std::vector<double> exact;
    };
    // The mesh layer of the second plane is z = 2 * 3 / 5 = 1.2. Over the box the slight tilt
    // keeps the plane between 9e-6 and 1.4e-5 above it, so it comes near every node of the layer
    // without touching one.
    std::vector<Plane> planes = {{{0.3, 0.4, 0.5}, {1, 2, 3}, {}}, {{0, 0, 1.2 + 1e-5}, {1e-6, -2e-6, 1}, {}}};
    for (Plane& plane : planes) {
        char args[256];
        // Seventeen significant digits carry a double over unchanged, so the peer cuts with the
        // very same plane.
        std::snprintf(args, sizeof(args), "section 1 2 3 %.17g %.17g %.17g %.17g %.17g %.17g", plane.point.x,
                      plane.point.y, plane.point.z, plane.normal.x, plane.normal.y, plane.normal.z);
        plane.exact = Peer(args);
        // Without both reference values the comparisons below would read past the end of the
        // vector, so the test stops here.
        ASSERT_EQ(plane.exact.size(), 2u) << "the numpy peer failed";
    }
    for (const Plane& plane : planes)
        for (const QMFEMElementType type : kVolumeTypes)
            for (const double s : {1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e9})
                for (const double length : {1e-9, 1.0, 1e9}) {
                    // Mesh and plane point are scaled together while the normal keeps its
                    // direction, so the section keeps its shape. A fixed absolute tolerance in the
                    // cutter would show up here: at scale 1e-9 the whole box is only 3e-9 high.
                    const qdl::ref<QMDataFEMPart> part = MakeGridPart(type, 3, 4, 5, size * s);
                    const std::unique_ptr<QMFeatureExtractionResult> r =
                        Cut(*part, plane.point * s, plane.normal * length);
                    const std::string what = "plane z " + std::to_string(plane.point.z) + " type " +
                                             std::to_string(type) + " scale " + std::to_string(s) +
                                             " normal length " + std::to_string(length);
                    EXPECT_TRUE(r) << what;
                    // A null result has been reported already; going on lets the remaining
                    // combinations still run.
                    if (!r) continue;
                    const double fArea = plane.exact[0], fPerimeter = plane.exact[1];
                    // Areas grow with the square of the scale and lengths with the scale itself.
                    // Dividing by them allows one relative tolerance for all sizes.
                    EXPECT_NEAR(TotalArea(*r) / (s * s), fArea, 1e-6 * fArea) << what;
                    const Closure c = CheckClosure(*r);
                    EXPECT_EQ(c.iBadEdges, 0) << what;
                    EXPECT_NEAR(c.fBoundaryLength / s, fPerimeter, 1e-6 * fPerimeter) << what << ": the boundary";
                    // The outline drawable is built separately from the triangles and has to give
                    // the same perimeter as their free edges.
                    EXPECT_NEAR(OutlineLength(*r) / s, fPerimeter, 1e-6 * fPerimeter) << what << ": the outline";
                    EXPECT_EQ(CountFacingAgainst(*r, plane.normal), 0) << what;
                }
}

TEST(QMODataFEMPartCut, PlaneOnAFaceCutsTheSameForBothNormalDirections)
{
    const QMVector size(1, 2, 3);
    struct Case {
        const char* what;
        QMVector point, normal;
        double area;
    };
    // The areas are 1 * 2 for the bottom, 2 * 3 for the side and 1 * 2 for the layer at z = 1.2.
    // Each plane coincides with cell faces. Inside the mesh two cells share such a face: taken
    // from both sides the area would be 4, from neither side there would be no surface.
    const Case cases[] = {
        {"bottom face", {0, 0, 0}, {0, 0, 1}, 2.0},
        {"side face", {1, 0, 0}, {1, 0, 0}, 6.0},
        {"mesh plane inside", {0, 0, 3.0 * 2 / 5}, {0, 0, 1}, 2.0},
    };
    for (const QMFEMElementType type : kVolumeTypes)
        for (const Case& c : cases)
            for (const double sign : {1.0, -1.0}) {
                const qdl::ref<QMDataFEMPart> part = MakeGridPart(type, 3, 4, 5, size);
                const std::unique_ptr<QMFeatureExtractionResult> r = Cut(*part, c.point, c.normal * sign);
                EXPECT_TRUE(r) << c.what << " type " << type << " sign " << sign;
                if (!r) continue;
                EXPECT_NEAR(TotalArea(*r), c.area, 1e-6) << c.what << " type " << type << " sign " << sign;
                // The triangles turn with the normal, so the sign goes into the expected direction
                // as well.
                EXPECT_EQ(CountFacingAgainst(*r, c.normal * sign), 0) << c.what << " type " << type;
                EXPECT_EQ(CheckClosure(*r).iBadEdges, 0) << c.what << " type " << type << " sign " << sign;
            }
}

// The area of scikit-image's marching cubes surface of the node values of an
// n^3 grid of spacing 1 / n (its first n^3 + ... nodes: the grid's own).
double MarchingCubesArea(const QMRealArray& values, int n, double fLevel)
{
    // mkstemp overwrites the X characters with the name it chose, so the name has to be a writable
    // array.
    char name[] = "/tmp/qmfx-iso-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return -1;
    // Nodes per axis are one more than cells: n = 24 gives 25 * 25 * 25 = 15625 values. The array
    // must hold at least that many, since fwrite reads straight from its memory.
    const size_t iGridNodes = static_cast<size_t>(n + 1) * (n + 1) * (n + 1);
    FILE* f = fdopen(fd, "wb");
    // A short write counts as a failure, so the peer never works on a truncated grid.
    const bool bWritten = f && std::fwrite(values.GetDataPointer(), sizeof(double), iGridNodes, f) == iGridNodes;
    // Closing flushes the buffer, which has to happen before the peer opens the file.
    if (f) std::fclose(f);
    const std::vector<double> out =
        bWritten ? Peer("marching " + std::string(name) + " " + std::to_string(n) + " " + std::to_string(n) + " " +
                        std::to_string(n) + " " + std::to_string(1.0 / n) + " " + std::to_string(fLevel))
                 : std::vector<double>();
    std::remove(name);
    // The area is the second of the two numbers. Any failure gives -1, which no real area can
    // equal, so callers notice it.
    return out.size() == 2 ? out[1] : -1;
}

TEST(QMODataFEMPartCut, IsoSurfaceOfASphereFieldIsClosedOnEveryTypeAndScale)
{
    // A sphere field whose surface passes within 1e-5 of many nodes: radius
    // 9 cells, centre 1e-5 off a node.
    const int n = 24;
    const QMVector c(0.5 + 1e-5, 0.5, 0.5);
    // The node at (0.125, 0.5, 0.5) is at the distance 0.375 + 1e-5 and so on the surface up to
    // rounding, while the one at (0.5, 0.875, 0.5) is 1e-5 inside. Such cuts make tiny triangles,
    // where gaps and flipped facings would appear first.
    const double r0 = 0.375 + 1e-5;
    const auto field = [&](const QMVector& p) { return p.Distance(c); };
    const qdl::ref<QMDataFEMPart> hexes = MakeGridPart(QMFEM_HEXAHEDRONS, n, n, n, QMVector(1, 1, 1));
    // One reference area from the plain grid serves all element types, since the field and the
    // level are the same.
    const double fPeer = MarchingCubesArea(NodeValues(*hexes, field), n, r0);
    ASSERT_GT(fPeer, 0.0) << "the scikit-image peer failed";
    for (const QMFEMElementType type : kVolumeTypes) {
        const qdl::ref<QMDataFEMPart> part = MakeGridPart(type, n, n, n, QMVector(1, 1, 1));
        const QMRealArray f = NodeValues(*part, field);
        const std::unique_ptr<QMFeatureExtractionResult> r = Iso(*part, f, r0);
        EXPECT_TRUE(r) << type;
        if (!r) continue;
        const Closure closure = CheckClosure(*r);
        // The sphere reaches from about 0.125 to 0.875 and never meets the cube's sides, so any
        // boundary edge is a gap between cells.
        EXPECT_EQ(closure.iBoundaryEdges, 0) << type;
        EXPECT_EQ(closure.iBadEdges, 0) << type;
        int iInward = 0;
        for (size_t t = 0; t < NumTriangles(*r); ++t)
            if (TriangleArea(*r, t).Dot(Vertex(*r, r->trianglesIndices->get(3 * t)) - c) < 0) ++iInward;
        EXPECT_EQ(iInward, 0) << type << ": every triangle faces towards higher values";
        // Same vertices as marching cubes on hexahedra; other cells, other diagonals.
        EXPECT_NEAR(TotalArea(*r), fPeer, (type == QMFEM_HEXAHEDRONS ? 2e-3 : 1e-2) * fPeer) << type;
    }
}

TEST(QMODataFEMPartCut, IsoSurfaceStaysClosedAtOtherScales)
{
    for (const QMFEMElementType type : kVolumeTypes)
        for (const double s : {1e-9, 1e9}) {
            const int n = 8;
            const qdl::ref<QMDataFEMPart> part = MakeGridPart(type, n, n, n, QMVector(s, s, s));
            const QMVector c(0.51 * s, 0.47 * s, 0.5 * s);
            // The distance is divided by the scale, so the field and the iso value 0.3 are the
            // same at each scale and only the coordinates grow or shrink. The sphere stays inside
            // the cube, at its closest with 0.47 - 0.3 = 0.17.
            const QMRealArray f = NodeValues(*part, [&](const QMVector& p) { return p.Distance(c) / s; });
            const std::unique_ptr<QMFeatureExtractionResult> r = Iso(*part, f, 0.3);
            EXPECT_TRUE(r) << type << " scale " << s;
            if (!r) continue;
            const Closure closure = CheckClosure(*r);
            EXPECT_EQ(closure.iBoundaryEdges, 0) << type << " scale " << s;
            EXPECT_EQ(closure.iBadEdges, 0) << type << " scale " << s;
        }
}

TEST(QMODataFEMPartCut, EveryStraddlingHexahedronYieldsItsPolygon)
{
    // Corner values +1 at the corners of the mask, -1 elsewhere; grid corner
    // bits x, y, z (the element's corners 0 .. 7 are bits 0, 1, 3, 2, 4, 5, 7, 6).
    const qdl::ref<QMDataFEMPart> part = MakeGridPart(QMFEM_HEXAHEDRONS, 1, 1, 1, QMVector(1, 1, 1));
    const auto values = [](int mask) {
        QMRealArray f;
        // Bit b sets node b of the grid. The mask 1 | 8 raises the nodes 0 and 3, which are (0, 0,
        // 0) and (1, 1, 0).
        for (int b = 0; b < 8; ++b) f.Append((mask >> b) & 1 ? 1.0 : -1.0);
        return f;
    };
    // The masks 0 and 255 are left out because all corners then have the same sign and nothing is
    // cut.
    for (int mask = 1; mask < 255; ++mask) {
        const std::unique_ptr<QMFeatureExtractionResult> r = Iso(*part, values(mask), 0.0);
        // A single corner cut off gives a triangle through three edge midpoints with an area of
        // about 0.217, so the bound 0.1 catches a missing polygon without depending on how it is
        // split.
        EXPECT_TRUE(r && TotalArea(*r) > 0.1) << "mask " << mask;
        if (r) {
            EXPECT_EQ(CheckClosure(*r).iBadEdges, 0) << "mask " << mask;
        }
    }
    struct Case {
        const char* what;
        int mask;
        size_t triangles;
    };
    const Case cases[] = {
        // Corners 0 and 2 across the bottom face: one hexagon, split as the peer's.
        {"face diagonal", 1 | 8, 4},
        {"one corner", 1, 1},
        {"one edge", 1 | 2, 2},
    };
    for (const Case& k : cases) {
        const QMRealArray f = values(k.mask);
        const std::unique_ptr<QMFeatureExtractionResult> r = Iso(*part, f, 0.0);
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(NumTriangles(*r), k.triangles) << k.what;
        // The single cell is a grid with n = 1, of which the peer gets the eight corner values.
        // Equal areas show that both surfaces cut the cell alike.
        EXPECT_NEAR(TotalArea(*r), MarchingCubesArea(f, 1, 0.0), 1e-6) << k.what;
    }
    // Corners 0 and 6 across the cell: the cuts round both corners join into
    // one hexagon through the cell's six edge midpoints, where marching cubes
    // gives two triangles.
    const std::unique_ptr<QMFeatureExtractionResult> r = Iso(*part, values(1 | 128), 0.0);
    ASSERT_TRUE(r);
    EXPECT_EQ(NumTriangles(*r), 4u);
    const Closure closure = CheckClosure(*r);
    // The hexagon is open, as it ends on the cell's faces: its six sides are boundary edges, and
    // the inner edges of its four triangles are not.
    EXPECT_EQ(closure.iBoundaryEdges, 6);
    EXPECT_EQ(closure.iBadEdges, 0);
    for (unsigned int i = 0; i < r->vertexArray->size(); ++i) {
        const QMVector p = Vertex(*r, i);
        // Between the values -1 and 1 the cut falls on the middle of an edge, where one coordinate
        // is 0.5 and the others are 0 or 1. These numbers are exact in binary, so the comparison
        // needs no tolerance.
        EXPECT_EQ((p.x == 0.5) + (p.y == 0.5) + (p.z == 0.5), 1) << i;
    }
}

} // namespace

} // namespace test_QMODataFEMPartCut
