// Iso volumes of a part: analytic surface areas of bands on cube meshes,
// the element-field hull, clipping of boundary triangles and value layouts.
#include "QMODataFEMPart.h"
#include "QMODataPartScalarResult.h"
#include "QMOFEMElements.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOIsoVolumeParameters.h"
#include "QMONodes.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMCubeMesh.h"
#include "test_QMOFEMExtractionChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <memory>
#include <vector>

namespace test_QMODataFEMPartIsoVolume {

namespace {

using qmcubemesh::MakeCubePart;
using qmcubemesh::MakeGridPart;
using qmextraction::CheckClosure;
using qmextraction::Closure;
using qmcubemesh::NodeValues;
using qmextraction::NumTriangles;
using qmextraction::TotalArea;

// Builds the parameters for the band [fMin, fMax], which the tests below turn into a surface and
// compare with areas and volumes known beforehand. The limits may lie outside the field's range,
// as in -1 to 10, to take in all values. The iso and the mapped scalar carry the same result ID,
// while the value arrays are handed to ComputeIsoVolume separately.
QMIsoVolumeParameters Band(double fMin, double fMax)
{
    QMIsoVolumeParameters p;
    p.SetMinIsoValue(fMin);
    p.SetMaxIsoValue(fMax);
    p.SetIsoScalarResultID(QMResultID(1, 0));
    p.SetMapScalarResultID(QMResultID(1, 0));
    return p;
}

// Runs ComputeIsoVolume and takes ownership of the raw pointer it returns. The pointer is null
// when nothing lies in the band, so callers test it before use. The field needs one value per node
// or per element, as its mapping says.
std::unique_ptr<QMFeatureExtractionResult> IsoVolume(const QMDataFEMPart& part, double fMin, double fMax,
                                                     const QMRealArray& field, QMFEMResultMappingType fieldMapping,
                                                     const QMRealArray* pMapped = nullptr,
                                                     QMFEMResultMappingType mappedMapping = QMFEM_RESMAPPING_NODES,
                                                     const unsigned char* pFlags = nullptr)
{
    return std::unique_ptr<QMFeatureExtractionResult>(part.ComputeIsoVolume(
        Band(fMin, fMax), fieldMapping, mappedMapping, QMFEM_RESMAPPING_NODES, *part.GetNodes(), &field, pFlags,
        pMapped, nullptr));
}

// One shell triangle with the given node values.
qdl::ref<QMDataFEMPart> TrianglePart()
{
    // A right triangle with legs of length 1, hence area 0.5. The field is not part of it; the
    // test passes it in.
    qdl::ref<QMNodes> nodes(new QMNodes);
    nodes->AddNode(QMVector(0, 0, 0));
    nodes->AddNode(QMVector(1, 0, 0));
    nodes->AddNode(QMVector(0, 1, 0));
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    const int tri[3] = {0, 1, 2};
    elements->AddElement(QMFEM_TRIANGLES, tri, 3, -1, -1);
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    return part;
}

// The volume the triangles enclose (divergence theorem): positive when they
// face outwards.
double EnclosedVolume(const QMFeatureExtractionResult& r)
{
    double v = 0;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        // Any corner would do, since all points of a triangle's plane have the same dot product
        // with its area vector.
        const QMVector a = qmextraction::Vertex(r, r.trianglesIndices->get(3 * t));
        v += a.Dot(qmextraction::TriangleArea(r, t)) / 3.0;
    }
    return v;
}

TEST(QMODataFEMPartIsoVolume, BandOfXHasCapsAndHullOfTotalAreaFour)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(4);
    const QMRealArray f = NodeValues(*part, [](const QMVector& p) { return p.x; });
    // 0.3 .. 0.7 cuts through elements; 0.25 .. 0.75 lies on mesh planes.
    for (const double fMin : {0.25, 0.3}) {
        // Gives 0.75 for 0.25 and 0.7 for 0.3, so both limits are either on mesh planes or inside
        // elements.
        const double fMax = fMin + 0.5 - (fMin == 0.3 ? 0.1 : 0.0);
        const std::unique_ptr<QMFeatureExtractionResult> r = IsoVolume(*part, fMin, fMax, f, QMFEM_RESMAPPING_NODES, &f);
        ASSERT_TRUE(r) << fMin;
        // Two unit caps plus four sides as wide as the band: 4.0 for the first band and 3.6 for
        // the second. On mesh planes a cap also coincides with element faces; output from both
        // neighbours would add 1 per cap.
        EXPECT_NEAR(TotalArea(*r), 2.0 + 4.0 * (fMax - fMin), 1e-6) << fMin;
        const Closure closure = CheckClosure(*r); // a closed slab, facing outwards
        EXPECT_EQ(closure.iBoundaryEdges, 0) << fMin;
        EXPECT_EQ(closure.iBadEdges, 0) << fMin;
        EXPECT_NEAR(EnclosedVolume(*r), fMax - fMin, 1e-6) << fMin;
        EXPECT_TRUE(r->linesIndices.isNull());
        EXPECT_EQ(r->trianglesSourceElementIndices->size(), NumTriangles(*r));
        // Node mapping: one value per vertex, caps and hull alike, all in the band.
        ASSERT_NE(r->mapScalarResult, nullptr);
        // Cap vertices are interpolated and hull vertices may be mesh nodes, yet both must add
        // their value in step with vertexArray, or the values would shift against the vertices.
        ASSERT_EQ(r->mapScalarResult->GetNumValues(), static_cast<int>(r->vertexArray->size()));
        for (int i = 0; i < r->mapScalarResult->GetNumValues(); ++i) {
            EXPECT_GE(r->mapScalarResult->GetValue(i), fMin - 1e-9);
            EXPECT_LE(r->mapScalarResult->GetValue(i), fMax + 1e-9);
        }
    }
}

TEST(QMODataFEMPartIsoVolume, BandAroundAllValuesIsTheOuterSurfaceAndBandBelowIsNull)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(3);
    const QMRealArray f = NodeValues(*part, [](const QMVector& p) { return p.x + p.y + p.z; });
    // The field runs from 0 to 3, so no iso surface arises and the result consists of exterior
    // faces alone.
    const std::unique_ptr<QMFeatureExtractionResult> all = IsoVolume(*part, -1, 10, f, QMFEM_RESMAPPING_NODES);
    ASSERT_TRUE(all);
    EXPECT_NEAR(TotalArea(*all), 6.0, 1e-6); // no inner faces
    EXPECT_EQ(CheckClosure(*all).iBoundaryEdges, 0);
    EXPECT_EQ(CheckClosure(*all).iBadEdges, 0);
    // Six sides of 3 x 3 quads, two triangles each: 108. An inner face would raise the count.
    EXPECT_EQ(NumTriangles(*all), 6u * 9u * 2u);
    // The band ends below the smallest value 0; the result is null rather than an object without
    // triangles.
    EXPECT_EQ(IsoVolume(*part, -5, -1, f, QMFEM_RESMAPPING_NODES), nullptr);
    // A hidden half leaves the hull of the visible half's exterior faces only.
    std::vector<unsigned char> flags(27, 0);
    for (int e = 0; e < 27; ++e) flags[static_cast<size_t>(e)] = e % 3 == 0 ? 1 : 0; // the x = 0 layer
    QMIsoVolumeParameters params = Band(-1, 10);
    // The visibility setting belongs to the parameters, and the helper above builds its own, so
    // this case calls ComputeIsoVolume directly. Faces towards hidden elements then count as
    // exterior, which closes the slab at x = 1/3.
    params.SetElementVisibility(1, 1);
    const std::unique_ptr<QMFeatureExtractionResult> layer(part->ComputeIsoVolume(
        params, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, *part->GetNodes(), &f,
        flags.data(), nullptr, nullptr));
    ASSERT_TRUE(layer);
    // The slab 1/3 thick: both big faces and the four thin sides.
    EXPECT_NEAR(TotalArea(*layer), 2.0 + 4.0 / 3.0, 1e-6);
}

TEST(QMODataFEMPartIsoVolume, ElementFieldGivesWholeFacesOfInBandElements)
{
    const qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    QMRealArray layer, own;
    for (int e = 0; e < part->GetNumElements(); ++e) {
        // Elements are numbered along x first, so odd ones form the layer x > 0.5. They get 1,
        // inside the band 0.5 to 1.5, and the even ones get 0, outside it. With one value per
        // element nothing is interpolated: an element is taken whole or not at all.
        layer.Append(e % 2);
        own.Append(100 + e);
    }
    const std::unique_ptr<QMFeatureExtractionResult> r =
        IsoVolume(*part, 0.5, 1.5, layer, QMFEM_RESMAPPING_ELEMENT, &own, QMFEM_RESMAPPING_ELEMENT);
    ASSERT_TRUE(r);
    // The half box x in [0.5, 1]: 2 x 1 + 4 x 0.5.
    EXPECT_NEAR(TotalArea(*r), 4.0, 1e-6);
    ASSERT_EQ(r->mapScalarResult->GetNumValues(), static_cast<int>(NumTriangles(*r)));
    for (size_t t = 0; t < NumTriangles(*r); ++t) {
        EXPECT_EQ(r->trianglesSourceElementIndices->get(t) % 2, 1u);
        // Each triangle must keep the value of the element it came from; one from element 3
        // carries 103.
        EXPECT_EQ(r->mapScalarResult->GetValue(static_cast<int>(t)), 100.0 + r->trianglesSourceElementIndices->get(t));
    }
}

TEST(QMODataFEMPartIsoVolume, BoundaryTriangleAcrossTheWholeBandIsClippedIntoThreeTriangles)
{
    const qdl::ref<QMDataFEMPart> part = TrianglePart();
    QMRealArray f;
    for (double v : {0.0, 0.5, 1.0}) f.Append(v); // f = 0.5 x + y
    // The limit 0.25 cuts the edges at the first corner at (0.5,0) and (0,0.25), and 0.75 cuts
    // those at the third at (0,0.75) and (0.5,0.5). With the corner (1,0) that leaves a pentagon,
    // hence three triangles.
    const std::unique_ptr<QMFeatureExtractionResult> r = IsoVolume(*part, 0.25, 0.75, f, QMFEM_RESMAPPING_NODES, &f);
    ASSERT_TRUE(r);
    EXPECT_EQ(NumTriangles(*r), 3u);
    // Each corner cut off has sides 0.5 and 0.25 as base and height, an area of 0.0625, which
    // leaves 0.375.
    EXPECT_NEAR(TotalArea(*r), 0.5 - 2 * 0.0625, 1e-6);
    EXPECT_TRUE(r->linesIndices.isNull()); // the caps' segments are gone

    // Element-mapped values: one per triangle, the caps' line values dropped too.
    QMRealArray own;
    own.Append(7);
    const std::unique_ptr<QMFeatureExtractionResult> e =
        IsoVolume(*part, 0.25, 0.75, f, QMFEM_RESMAPPING_NODES, &own, QMFEM_RESMAPPING_ELEMENT);
    ASSERT_TRUE(e);
    // The iso cuts of a shell are segments with values of their own. If those stayed after the
    // segments are removed, there would be more values than triangles.
    ASSERT_EQ(e->mapScalarResult->GetNumValues(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e->mapScalarResult->GetValue(i), 7.0);

    // An undefined corner value drops the clipped triangle.
    QMRealArray undefined(f);
    // DBL_MAX marks a value as undefined. Interpolating towards it would place cut points at
    // meaningless positions, so the triangle goes as a whole, and as it is the only one the result
    // is null.
    undefined.Set(2, DBL_MAX);
    EXPECT_EQ(IsoVolume(*part, 0.25, 0.75, undefined, QMFEM_RESMAPPING_NODES), nullptr);
}

TEST(QMODataFEMPartIsoVolume, BandOfASphereFieldIsAClosedOutwardSurfaceOnEveryType)
{
    // Centre 1e-5 off a node, radius 0.375 (4.5 cells): the band's surface
    // passes close to nodes; near a corner of the box it is cut by its faces.
    const int n = 12;
    const double r0 = 0.375 + 1e-5;
    struct Case {
        const char* what;
        QMVector centre;
        double fMin;
    };
    // Distances are never negative, so a lower limit of -1 takes the full ball, while 0.2 leaves a
    // hollow shell with a second, inner surface. The centre (0.1, 0.2, 0.3) is closer than the
    // radius to three faces of the box, so there the iso surface and the clipped hull must join
    // without gaps.
    const Case cases[] = {
        {"ball inside", {0.5 + 1e-5, 0.5, 0.5}, -1.0},
        {"shell inside", {0.5 + 1e-5, 0.5, 0.5}, 0.2},
        {"ball through the faces", {0.1, 0.2, 0.3}, -1.0},
        {"shell through the faces", {0.1, 0.2, 0.3}, 0.2},
    };
    for (const Case& k : cases) {
        // The reference volume does not depend on the element type, so it is fetched once per
        // case. to_string writes six decimals, enough to keep the 1e-5 offsets. The lower limit -1
        // is raised to 0, meaning no inner sphere.
        const std::vector<double> exact =
            qmextraction::Peer("bandvolume " + std::to_string(k.centre.x) + " " + std::to_string(k.centre.y) + " " +
                               std::to_string(k.centre.z) + " " + std::to_string(std::max(k.fMin, 0.0)) + " " +
                               std::to_string(r0));
        // Must stop the test here, because exact[0] is read below.
        ASSERT_EQ(exact.size(), 1u) << "the numpy peer failed";
        for (const QMFEMElementType type :
             {QMFEM_HEXAHEDRONS, QMFEM_TETRAHEDRONS, QMFEM_PENTAHEDRONS, QMFEM_PYRAMIDS}) {
            const qdl::ref<QMDataFEMPart> part = MakeGridPart(type, n, n, n, QMVector(1, 1, 1));
            const QMRealArray f = NodeValues(*part, [&](const QMVector& p) { return p.Distance(k.centre); });
            const std::unique_ptr<QMFeatureExtractionResult> r = IsoVolume(*part, k.fMin, r0, f, QMFEM_RESMAPPING_NODES);
            EXPECT_TRUE(r) << k.what << " type " << type;
            // Skips just this element type, so the remaining ones are still tested and a null
            // result is not dereferenced.
            if (!r) continue;
            // Closure comes first because the enclosed volume has a meaning only for a closed
            // surface with consistent facing.
            const Closure closure = CheckClosure(*r);
            EXPECT_EQ(closure.iBoundaryEdges, 0) << k.what << " type " << type;
            EXPECT_EQ(closure.iBadEdges, 0) << k.what << " type " << type;
            // Cells of 1/12 bend the sphere by about 1 %.
            EXPECT_NEAR(EnclosedVolume(*r), exact[0], 0.03 * exact[0]) << k.what << " type " << type;
        }
    }
}

} // namespace

} // namespace test_QMODataFEMPartIsoVolume
