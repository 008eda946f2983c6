/*
 * Checks the drawable that a feature extraction result builds from its vector data. Each test
 * fills a result with vertices, indices and a vector list of some mapping, then asks for the
 * drawable through one helper with fixed display settings. One test reads positions and vectors
 * back from both drawable classes, the plain one and the simple one. Another checks how arrow type
 * numbers select a glyph style. The last feeds data whose count or mapping does not fit and
 * expects a null drawable, in two cases with an assert.
 */
#include "QMODataPartVectorResult.h"
#include "QMOFeatureExtractionResult.h"
#include "featureExtractionTestData.h"
#include "qdlDrawableVectors.h"
#include "qdlDrawableVectorsSimple.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMOFeatureExtractionResultVectors {

namespace {

typedef qdl::Vector3<float> V3;
using fetest::Points;
using fetest::UInts;

QMDataPartVectorResult* Vectors(QMFEMResultMappingType mapping, const std::vector<QMVector>& vectors)
{
    QMDataPartVectorResult* r = new QMDataPartVectorResult;
    r->SetMapping(mapping);
    // The count is set first so that the indices used by SetVector below exist. The caller gets a
    // raw pointer to a new object and hands it straight to vectorResult.
    r->SetNumVectors(static_cast<int>(vectors.size()));
    for (size_t i = 0; i < vectors.size(); ++i) r->SetVector(static_cast<int>(i), vectors[i]);
    return r;
}

// Two triangles over a square and a segment 3-4.
void FillSquare(QMFeatureExtractionResult& r)
{
    r.vertexArray = Points({V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0), V3(4, 5, 0)});
    r.trianglesIndices = UInts({0, 1, 2, 0, 2, 3});
    r.linesIndices = UInts({3, 4});
}

qdl::ref<qdl::Drawable> Create(QMFeatureExtractionResult& r, bool simple, double minShown = 1, double maxShown = 0)
{
    // The 2.0 is the length scale that the expected vectors below rely on.
    return r.CreateVectorsDrawable(nullptr, 2.0, 1, 0, minShown, maxShown, simple, 1, QMByteColor(255, 0, 0), 0.1,
                                   0.2, 0.3);
}

TEST(QMOFeatureExtractionResultVectors, ElementVectorsSitAtCentroidsAndMidpoints)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    // Element mapping wants one vector per element, the triangles first and then the segments. The
    // lengths are 1, 3 and 1.5.
    r.vectorResult = Vectors(QMFEM_RESMAPPING_ELEMENT, {QMVector(1, 0, 0), QMVector(0, 3, 0), QMVector(0, 0, 1.5)});
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple);
        qdl::ref<qdl::Drawable> drawable = Create(r, simple, 1, 2);
        ASSERT_TRUE(drawable.notNull());
        const qdl::Vec3fArray* positions = nullptr;
        const qdl::Vec3fArray* vectors = nullptr;
        if (simple) {
            qdl::DrawableVectorsSimple* d = dynamic_cast<qdl::DrawableVectorsSimple*>(drawable.p());
            ASSERT_NE(nullptr, d);
            positions = d->vertexArray();
            vectors = d->vectorArray();
        } else {
            qdl::DrawableVectors* d = dynamic_cast<qdl::DrawableVectors*>(drawable.p());
            ASSERT_NE(nullptr, d);
            EXPECT_EQ(0, d->glyphType());
            positions = d->vertexArray();
            vectors = d->vectorArray();
        }
        ASSERT_TRUE(positions && vectors);
        // Two triangles and one segment give three positions. The first is ((0 + 3 + 3) / 3, (0 +
        // 0 + 3) / 3) = (2, 1), the last ((0 + 4) / 2, (3 + 5) / 2) = (2, 4).
        ASSERT_EQ(3u, positions->size());
        EXPECT_FLOAT_EQ(2.0f, positions->get(0).x());  // centroid of (0, 1, 2)
        EXPECT_FLOAT_EQ(1.0f, positions->get(0).y());
        EXPECT_FLOAT_EQ(2.0f, positions->get(2).x());  // midpoint of the segment
        EXPECT_FLOAT_EQ(4.0f, positions->get(2).y());
        // Shown lengths [1, 2]: length 3 becomes zero, the others are scaled by 2.
        EXPECT_FLOAT_EQ(2.0f, vectors->get(0).x());
        // The vector outside the range keeps its slot as zero, so vectors and positions stay
        // matched by index. The filter looks at the unscaled length: 1.5 passes and is drawn as 3.
        EXPECT_FLOAT_EQ(0.0f, vectors->get(1).y());
        EXPECT_FLOAT_EQ(3.0f, vectors->get(2).z());
    }
}

TEST(QMOFeatureExtractionResultVectors, ArrowTypesSelectGlyphStyles)
{
    // Each row is an arrow type and its style; types without a style of their own, such as 0 and
    // 7, fall back to style 0.
    const int table[][2] = {{1, 0}, {101, 1}, {102, 2}, {0, 0}, {7, 0}};
    for (const auto& row : table) EXPECT_EQ(row[1], QMFeatureExtractionResult::GlyphStyleOfArrowType(row[0]));
}

TEST(QMOFeatureExtractionResultVectors, BrokenCountsAndMappingsGiveNoDrawable)
{
    QMFeatureExtractionResult noVectors;
    FillSquare(noVectors);
    EXPECT_TRUE(Create(noVectors, false).isNull());

    // Three element-node vectors for two triangles and a segment (8 expected).
    QMFeatureExtractionResult corners;
    FillSquare(corners);
    corners.vectorResult = Vectors(QMFEM_RESMAPPING_ELEMENT_NODES, {QMVector(1, 0, 0), QMVector(1, 0, 0), QMVector(1, 0, 0)});
    EXPECT_TRUE(Create(corners, true).isNull());

    // Recording starts here, so it holds the asserts of the two cases below and not of the two
    // above.
    qdltest::ExpectAsserts asserts;
    QMFeatureExtractionResult nodes;
    nodes.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)});
    // Node mapping wants one vector per vertex, but there are three for four vertices.
    nodes.vectorResult = Vectors(QMFEM_RESMAPPING_NODES, {QMVector(1, 0, 0), QMVector(1, 0, 0), QMVector(1, 0, 0)});
    EXPECT_TRUE(Create(nodes, false).isNull());
    EXPECT_TRUE(asserts.saw("vertexArray->size() == vecRes->size()"));

    QMFeatureExtractionResult surfaces;
    FillSquare(surfaces);
    surfaces.vectorResult = Vectors(QMFEM_RESMAPPING_ELEMENT_SURFACES, {QMVector(1, 0, 0)});
    EXPECT_TRUE(Create(surfaces, false).isNull());
    bool reported = false;
    // The message is searched for as a part of the text, so wording around it may change.
    for (const std::string& text : asserts.exprs()) reported = reported || text.find("Unsupported result mapping") != std::string::npos;
    EXPECT_TRUE(reported);
}

} // namespace

} // namespace test_QMOFeatureExtractionResultVectors
