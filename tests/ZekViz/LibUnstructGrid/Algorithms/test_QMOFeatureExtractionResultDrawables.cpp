/*
 * Checks the drawables built from a surface result: the filled surface, its segments, the mesh
 * lines and the outline. The surface and the segments are drawn over the split vertices, and
 * creating them performs the split if it has not been done. The mesh lines are drawn over the
 * unsplit vertices, so an element-wise scalar reaches them through node averages, which have to be
 * computed beforehand. A fake mapper turns scalars into texture coordinates whose u is the scalar
 * itself, so the expected lists can be read as values.
 */
#include "QMODataPartScalarResult.h"
#include "QMOFeatureExtractionResult.h"
#include "featureExtractionTestData.h"
#include "QMOScalarMapper.h"
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSet.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace test_QMOFeatureExtractionResultDrawables {

namespace {

typedef qdl::Vector3<float> V3;
using fetest::FakeMapper;
using fetest::Points;
using fetest::Scalar;
using fetest::UInts;

// The u coordinate of every vertex of the drawable.
std::vector<float> Us(const qdl::DrawableGeo& geo)
{
    // A drawable without texture coordinates gives an empty list.
    std::vector<float> us;
    const qdl::Vec2fArray* coords = geo.textureCoordArray();
    if (coords)
        for (size_t i = 0; i < coords->size(); ++i) us.push_back(coords->get(i).x());
    return us;
}

// A unit square (0, 1, 2), (0, 2, 3) with a segment 3-4, as the FEM part
// fills it.
void FillSquare(QMFeatureExtractionResult& r)
{
    r.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 2, 0)});
    r.trianglesIndices = UInts({0, 1, 2, 0, 2, 3});
    r.linesIndices = UInts({3, 4});
}

TEST(QMOFeatureExtractionResultDrawables, SurfaceOfAnElementScalarShowsEachTrianglesValue)
{
    FakeMapper mapper;
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {2, 4, 10});
    // A leftover crinkle index is planted here to see that creating the surface drawable clears
    // it.
    r.crinkleTrianglesSourceElementIndices = UInts({1});
    qdl::ref<qdl::DrawableGeo> geo = r.CreateSurfaceDrawable(&mapper, true);
    ASSERT_TRUE(geo.notNull());
    EXPECT_TRUE(r.crinkleTrianglesSourceElementIndices.isNull());
    EXPECT_TRUE(r.IsSplit());
    EXPECT_EQ(8u, geo->vertexCount());  // the whole split array, segment ends included
    EXPECT_EQ(2u, geo->triangleCount());
    EXPECT_EQ(qdl::DrawableGeo::BUFFER_OBJECT, geo->renderMode());
    ASSERT_NE(nullptr, geo->normalArray());
    EXPECT_FLOAT_EQ(1.0f, geo->normalArray()->get(0).z());
    // Both corners and values go by triangle: 2 for the first three vertices, 4 for the next
    // three. The two segment ends belong to no triangle and keep 0.
    EXPECT_EQ((std::vector<float>{2, 2, 2, 4, 4, 4, 0, 0}), Us(*geo));

    // The result is already split, so the segment drawable uses the same 8 vertices, with the
    // segment's ends at positions 6 and 7.
    qdl::ref<qdl::DrawableGeo> lines = r.CreateLinesDrawable(&mapper, false);
    ASSERT_TRUE(lines.notNull());
    EXPECT_EQ(qdl::DrawableGeo::VERTEX_ARRAY, lines->renderMode());
    EXPECT_EQ(1u, lines->faceCount());
    const std::vector<float> us = Us(*lines);
    ASSERT_EQ(8u, us.size());
    EXPECT_EQ(10.0f, us[6]);  // the segment's value follows the triangles'
    EXPECT_EQ(10.0f, us[7]);
}

TEST(QMOFeatureExtractionResultDrawables, NodeAndConstantScalarsGiveVertexCoordinates)
{
    FakeMapper mapper;
    struct Case {
        QMFEMResultMappingType mapping;
        bool constant;
        std::vector<float> expected;
    };
    // With the segment removed, the flat square keeps 4 vertices after the crease split, so the
    // fifth value never shows. A constant scalar gives its first value, 1, to every vertex
    // whatever the mapping.
    const Case cases[] = {
        {QMFEM_RESMAPPING_NODES, false, {1, 2, 3, 4}},
        {QMFEM_RESMAPPING_NODES, true, {1, 1, 1, 1}},
        {QMFEM_RESMAPPING_ELEMENT, true, {1, 1, 1, 1}},  // constant: the crease split, the first value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping);
        QMFeatureExtractionResult r;
        FillSquare(r);
        r.linesIndices = nullptr;
        r.mapScalarResult = Scalar(c.mapping, {1, 2, 3, 4, 5});
        if (c.constant) r.SetMapScalarConstant();
        qdl::ref<qdl::DrawableGeo> geo = r.CreateSurfaceDrawable(&mapper, false);
        ASSERT_TRUE(geo.notNull());
        EXPECT_EQ(c.expected, Us(*geo));
    }
}

TEST(QMOFeatureExtractionResultDrawables, MissingDataGivesNullDrawablesAndUnsupportedMappingsAreReported)
{
    FakeMapper mapper;
    QMFeatureExtractionResult empty;
    EXPECT_TRUE(empty.CreateSurfaceDrawable(&mapper, false).isNull());
    EXPECT_TRUE(empty.CreateLinesDrawable(&mapper, false).isNull());
    EXPECT_TRUE(empty.CreateMeshLinesDrawable(&mapper).isNull());
    EXPECT_TRUE(empty.CreateOutlineDrawable(&mapper).isNull());

    QMFeatureExtractionResult r;
    FillSquare(r);
    r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT_SURFACES, {1, 2, 3});
    qdltest::ExpectAsserts asserts;
    qdl::ref<qdl::DrawableGeo> geo = r.CreateSurfaceDrawable(&mapper, false);
    ASSERT_TRUE(geo.notNull());
    const std::vector<std::string> texts = asserts.exprs();
    // The mapping is reported once for the whole drawable, and all 8 split vertices get the
    // coordinate -1.
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("Cut/iso: Unsupported result mapping"));
    EXPECT_EQ((std::vector<float>(8, -1.0f)), Us(*geo));
}

TEST(QMOFeatureExtractionResultDrawables, OutlineAndMeshLines)
{
    struct Case {
        double degrees;
        std::vector<unsigned int> sourceElements;  // empty: none
        size_t outlineEdges;
        size_t meshEdges;
    };
    // The two triangles have 5 distinct edges, 4 on the border and the shared one. The outline
    // goes by the angle and ignores the elements, so only the fold adds the shared edge. The mesh
    // lines go by the elements and ignore the angle, so the shared edge is dropped when both
    // triangles come from element 3, even when folded.
    const Case cases[] = {
        {0, {}, 4, 5},       // flat quad: its border; every distinct edge
        {0, {3, 3}, 4, 4},   // one element: the diagonal is inside it
        {0, {3, 4}, 4, 5},   // two elements: the diagonal lies between them
        {90, {3, 3}, 5, 4},  // a 90 degree fold adds the fold to the outline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * M_PI / 180.0;
        QMFeatureExtractionResult r;
        // Two triangles over the edge 0-2, the second folded down by the angle.
        r.vertexArray = Points({V3(0, 0, 0), V3(0.5f, 1, 0), V3(1, 0, 0),
                                V3(0.5f, static_cast<float>(-std::cos(a)), static_cast<float>(std::sin(a)))});
        // The shared edge runs 0, 2 in one triangle and 2, 0 in the other, so the normals agree
        // when the angle is 0.
        r.trianglesIndices = UInts({0, 2, 1, 0, 3, 2});
        if (!c.sourceElements.empty()) r.trianglesSourceElementIndices = UInts(c.sourceElements);
        qdl::ref<qdl::DrawableGeo> outline = r.CreateOutlineDrawable(nullptr);
        ASSERT_TRUE(outline.notNull());
        EXPECT_EQ(c.outlineEdges, outline->faceCount());
        qdl::ref<qdl::DrawableGeo> mesh = r.CreateMeshLinesDrawable(nullptr);
        ASSERT_TRUE(mesh.notNull());
        EXPECT_EQ(c.meshEdges, mesh->faceCount());
        EXPECT_EQ(4u, mesh->vertexCount());  // over the unsplit vertices
    }
}

TEST(QMOFeatureExtractionResultDrawables, LineCoordinatesOfAnElementScalarUseTheNodeAverages)
{
    FakeMapper mapper;
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {2, 4, 10});
    // The averages are 3, 2, 3, 7 and 10 for the five original vertices. They are indexed by
    // unsplit vertex, as the mesh lines are, so the split that follows does not disturb them.
    r.ComputeNodeAveragedResults();
    r.SplitNodes();  // the mesh lines stay on the unsplit vertices
    qdl::ref<qdl::DrawableGeo> mesh = r.CreateMeshLinesDrawable(&mapper);
    ASSERT_TRUE(mesh.notNull());
    EXPECT_EQ((std::vector<float>{3, 2, 3, 7, 0}), Us(*mesh));  // vertex 4 is on no mesh line

    QMFeatureExtractionResult lines;
    lines.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
    lines.linesIndices = UInts({0, 1, 1, 2});
    lines.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {2, 6});
    // The middle vertex lies on both segments and averages to (2 + 6) / 2 = 4, while the ends keep
    // 2 and 6.
    lines.ComputeNodeAveragedResults();
    lines.CreateLinesDrawable(&mapper, false);  // splits: one vertex per segment end
    qdl::ref<qdl::DrawableGeo> outline = lines.CreateOutlineDrawable(&mapper);
    ASSERT_TRUE(outline.notNull());
    // The split vertices come from the originals 0, 1, 1 and 2, so the average 4 appears twice.
    // The outline therefore has to go through the source indices to find each average.
    EXPECT_EQ((std::vector<float>{2, 4, 4, 6}), Us(*outline));
}

} // namespace

} // namespace test_QMOFeatureExtractionResultDrawables
