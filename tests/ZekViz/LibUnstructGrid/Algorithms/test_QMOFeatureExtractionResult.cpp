/*
 * Exercises a surface result made of triangles and segments over one vertex array: splitting its
 * vertices, appending another result, averaging values to the nodes and looking values up at a
 * point. Splitting is the step the rest turns on: it replaces the triangle and segment indices,
 * keeps the original vertices and indices beside the new ones, and records for each new vertex the
 * one it came from. Point lookups give an undefined value until it has been done, and Append
 * refuses split results. Values per element are stored with the triangles first and the segments
 * after them. The checks on wrong input collect the assertion reports, so the tests also see what
 * state is left behind.
 */
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOFeatureExtractionResult.h"
#include "featureExtractionTestData.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace test_QMOFeatureExtractionResult {

namespace {

typedef qdl::Vector3<float> V3;
using fetest::Items;
using fetest::Points;
using fetest::Scalar;
using fetest::UInts;

// Copies the averages into a vector so that a whole result compares in one step. It comes back
// empty when none were computed.
std::vector<double> NodeAverages(const QMDataPartScalarResult* r)
{
    std::vector<double> v;
    for (int i = 0; i < r->GetNumNodeAverageValues(); ++i) v.push_back(r->GetNodeAverageData()->Get(i));
    return v;
}

// Two triangles over a square in z = 0 (0, 1, 2) and (0, 2, 3), a fifth
// vertex and a segment 3-4.
void FillSquare(QMFeatureExtractionResult& r)
{
    // Vertices 0 and 2 are shared by both triangles, and vertex 3 by the second triangle and the
    // segment. Vertex 4 belongs to the segment alone, so removing the segment leaves it isolated.
    r.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 2, 0)});
    r.trianglesIndices = UInts({0, 1, 2, 0, 2, 3});
    r.linesIndices = UInts({3, 4});
    r.trianglesSourceElementIndices = UInts({7, 8});
    r.linesSourceElementIndices = UInts({9});
}

// Two triangles sharing the edge 0-1 (along x), folded by the given angle.
void FillFold(QMFeatureExtractionResult& r, double degrees)
{
    // The fourth vertex turns about the x axis: at 0 degrees it lies at y = -1, opposite vertex 2,
    // and at 90 degrees at (0.5, 0, 1). The second triangle runs along the shared edge in reverse
    // (1, 0), so at 0 degrees both normals point to +z and the angle between the normals equals
    // the fold.
    const double a = degrees * M_PI / 180.0;
    r.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(0.5f, 1, 0),
                            V3(0.5f, static_cast<float>(-std::cos(a)), static_cast<float>(std::sin(a)))});
    r.trianglesIndices = UInts({0, 1, 2, 1, 0, 3});
}

// The largest double marks an undefined value, both in the inputs and in the results.
const double U = DBL_MAX;

// Exact comparison is enough here, because the vertices checked are expected to be plain copies.
bool Same(const V3& a, const V3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

TEST(QMOFeatureExtractionResult, StartsEmpty)
{
    QMFeatureExtractionResult r;
    EXPECT_TRUE(r.trianglesIndices.isNull() && r.linesIndices.isNull() && r.vertexArray.isNull());
    EXPECT_TRUE(r.crinkleTrianglesSourceElementIndices.isNull());
    EXPECT_EQ(nullptr, r.mapScalarResult);
    EXPECT_EQ(nullptr, r.vectorResult);
    EXPECT_EQ(nullptr, r.contourResult);
    EXPECT_EQ(-1, r.partID.iGeometryID);
    EXPECT_EQ(-1, r.partID.iStateID);
    EXPECT_EQ(-1, r.partIndex);
    EXPECT_TRUE(r.transformation.isIdentity());
    EXPECT_FALSE(r.IsSplit() || r.HasColor() || r.HasTag() || r.IsMapScalarConstant());
    r.SetTag(5);
    r.SetColor(QMByteColor(1, 2, 3));
    EXPECT_TRUE(r.HasTag() && r.HasColor());
    EXPECT_EQ(5, r.GetTag());
    EXPECT_EQ(2, r.GetColor()->g);
}

TEST(QMOFeatureExtractionResult, ElementWiseSplitGivesOneVertexPerCorner)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {1, 2, 3});
    // This reference keeps the index array from before the split, so the pointer check below shows
    // that the very same array is handed back as the unsplit one.
    qdl::ref<qdl::UIntArray> unsplit = r.trianglesIndices;
    r.SplitNodes();
    ASSERT_TRUE(r.IsSplit());
    // Two triangles with three corners and one segment with two ends make 2 * 3 + 2 = 8 vertices.
    // The original array keeps its 5.
    ASSERT_EQ(8u, r.GetVertexArray()->size());
    EXPECT_EQ(5u, r.vertexArray->size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3, 4, 5}), Items(r.trianglesIndices.p()));
    EXPECT_EQ((std::vector<unsigned int>{6, 7}), Items(r.linesIndices.p()));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 3, 4}), Items(r.GetSplittedNodeSourceIndices()));
    EXPECT_EQ(unsplit.p(), r.GetUnsplitTrianglesIndices());
    EXPECT_TRUE(Same(V3(2, 2, 0), r.GetVertexArray()->get(7)));

    // A second call changes nothing; SetVertexArray drops the split.
    r.SplitNodes();
    EXPECT_EQ(8u, r.GetVertexArray()->size());
    r.SetVertexArray(r.vertexArray.p());
    EXPECT_FALSE(r.IsSplit());
    EXPECT_EQ(nullptr, r.GetUnsplitTrianglesIndices());
    EXPECT_EQ(5u, r.GetVertexArray()->size());
}

TEST(QMOFeatureExtractionResult, SplitWithoutWorkSetsTheFlagOnlyForElementWiseScalars)
{
    // An element-wise scalar is enough to set the flag, even with no vertices or triangles at all.
    // The other two results have no such scalar, and lacking vertices or triangles they stay
    // unsplit.
    QMFeatureExtractionResult elementWise;
    elementWise.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT_NODES, {1});
    elementWise.SplitNodes();
    EXPECT_TRUE(elementWise.IsSplit());

    QMFeatureExtractionResult noVertices;
    noVertices.trianglesIndices = UInts({0, 1, 2});
    noVertices.SplitNodes();
    EXPECT_FALSE(noVertices.IsSplit());

    QMFeatureExtractionResult noTriangles;
    noTriangles.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0)});
    noTriangles.linesIndices = UInts({0, 1});
    noTriangles.mapScalarResult = Scalar(QMFEM_RESMAPPING_NODES, {1, 2});
    noTriangles.SplitNodes();
    EXPECT_FALSE(noTriangles.IsSplit());
}

TEST(QMOFeatureExtractionResult, CreaseSplitDuplicatesSharedVerticesAtSharpFolds)
{
    struct Case {
        double degrees;
        bool constantElementScalar;
        size_t vertices;
    };
    // At 90 degrees the two vertices of the shared edge are doubled, 4 + 2 = 6, while at 30
    // degrees the fold counts as smooth and the 4 vertices stay shared.
    const Case cases[] = {{90, false, 6}, {30, false, 4}, {90, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        QMFeatureExtractionResult r;
        FillFold(r, c.degrees);
        if (c.constantElementScalar) {
            r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {5, 5});
            r.SetMapScalarConstant();
        }
        r.SplitNodes();
        ASSERT_TRUE(r.IsSplit());
        EXPECT_EQ(c.vertices, r.GetVertexArray()->size());
        // The order of the split vertices is left open. Each corner is instead followed through
        // its source index back to the original vertex, and both positions must agree.
        const qdl::UIntArray* sources = r.GetSplittedNodeSourceIndices();
        for (size_t i = 0; i < 6; ++i)
            EXPECT_TRUE(Same(r.vertexArray->get(sources->get(r.trianglesIndices->get(i))),
                             r.GetVertexArray()->get(r.trianglesIndices->get(i))));
    }
}

TEST(QMOFeatureExtractionResult, CreaseSplitAppendsSegmentEnds)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.SplitNodes();
    ASSERT_TRUE(r.IsSplit());
    ASSERT_EQ(6u, r.GetVertexArray()->size());  // flat: 4 vertices, then 2 segment ends
    EXPECT_EQ((std::vector<unsigned int>{4, 5}), Items(r.linesIndices.p()));
    const std::vector<unsigned int> sources = Items(r.GetSplittedNodeSourceIndices());
    // Vertex 3 is also a triangle corner, yet the segment gets its own copy of it, so source 3
    // appears again at position 4.
    EXPECT_EQ(3u, sources[4]);
    EXPECT_EQ(4u, sources[5]);
    EXPECT_TRUE(Same(V3(2, 2, 0), r.GetVertexArray()->get(5)));
}

TEST(QMOFeatureExtractionResult, AppendOffsetsIndicesAndCreatesMissingParts)
{
    QMFeatureExtractionResult other;
    other.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    other.trianglesIndices = UInts({0, 1, 2});
    other.trianglesSourceElementIndices = UInts({11});
    other.linesIndices = UInts({1, 2});
    other.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {6, 7});

    QMFeatureExtractionResult r;
    FillSquare(r);
    // Dropping the fifth vertex and the segment leaves 4 vertices, so the appended indices move up
    // by 4: the triangle 0, 1, 2 becomes 4, 5, 6 and the segment 1, 2 becomes 5, 6.
    r.vertexArray->resize(4);
    r.linesIndices = nullptr;
    r.linesSourceElementIndices = nullptr;
    r.Append(other);
    EXPECT_EQ(7u, r.vertexArray->size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 4, 5, 6}), Items(r.trianglesIndices.p()));
    EXPECT_EQ((std::vector<unsigned int>{7, 8, 11}), Items(r.trianglesSourceElementIndices.p()));
    EXPECT_EQ((std::vector<unsigned int>{5, 6}), Items(r.linesIndices.p()));
    EXPECT_TRUE(r.linesSourceElementIndices.isNull());  // the other has none
    // This result had no scalar of its own, so Append creates one that takes over the other's
    // mapping and its two values.
    ASSERT_NE(nullptr, r.mapScalarResult);
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT, r.mapScalarResult->GetMapping());
    EXPECT_EQ(2, r.mapScalarResult->GetNumValues());
    EXPECT_EQ(7.0, r.mapScalarResult->GetValue(1));

    QMFeatureExtractionResult empty;
    // With no vertices present the offset is 0 and the indices arrive unchanged.
    empty.Append(other);
    EXPECT_EQ(3u, empty.vertexArray->size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2}), Items(empty.trianglesIndices.p()));
    EXPECT_EQ((std::vector<unsigned int>{1, 2}), Items(empty.linesIndices.p()));
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT, empty.mapScalarResult->GetMapping());
}

TEST(QMOFeatureExtractionResult, AppendRefusesEmptyAndSplitResults)
{
    QMFeatureExtractionResult r, empty, split;
    FillSquare(r);
    FillSquare(split);
    split.SplitNodes();
    // Collecting the reports lets the test go on after each refusal and check that the 5 vertices
    // and 6 triangle indices are untouched.
    qdltest::ExpectAsserts asserts;
    r.Append(empty);
    EXPECT_TRUE(asserts.saw("other.vertexArray.notNull() && other.vertexArray->size() > 0"));
    r.Append(split);
    EXPECT_TRUE(asserts.saw("!m_splittedNodes && !other.m_splittedNodes"));
    EXPECT_EQ(5u, r.vertexArray->size());
    EXPECT_EQ(6u, r.trianglesIndices->size());
}

TEST(QMOFeatureExtractionResult, NodeAveragingOfElementValues)
{
    struct Case {
        QMFEMResultMappingType mapping;
        std::vector<double> values;
        std::vector<double> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the first case vertex 0 gets (2 + 4) / 2 = 3 and vertex 3 gets (4 + 10) / 2 = 7 from the
    // second triangle and the segment. With corner values, vertex 2 gets (3 + 6) / 2 = 4.5 and
    // vertex 3 gets (7 + 8) / 2 = 7.5. A skipped value does not count in the divisor either, and a
    // vertex left with no value at all stays undefined.
    const Case cases[] = {
        // Triangles A = 2, B = 4 share 0 and 2; the segment 3-4 carries 10.
        {QMFEM_RESMAPPING_ELEMENT, {2, 4, 10}, {3, 2, 3, 7, 10}},
        {QMFEM_RESMAPPING_ELEMENT_SURFACES, {2, 4, 10}, {3, 2, 3, 7, 10}},
        // Corner values, then the segment's two values after both triangles.
        {QMFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 5, 6, 7, 8, 9}, {3, 2, 4.5, 7.5, 9}},
        // Undefined values, NaN and values missing at the end are skipped.
        {QMFEM_RESMAPPING_ELEMENT, {2, U}, {2, 2, 2, U, U}},
        {QMFEM_RESMAPPING_ELEMENT_NODES, {1, nan, 3, 5, 6, 7}, {3, U, 4.5, 7, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping);
        QMFeatureExtractionResult r;
        FillSquare(r);
        r.mapScalarResult = Scalar(c.mapping, c.values);
        r.ComputeNodeAveragedResults();
        EXPECT_EQ(c.expected, NodeAverages(r.mapScalarResult));
    }
}

TEST(QMOFeatureExtractionResult, NodeAveragingFollowsTheSplitAndLeavesIsolatedVerticesUndefined)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.linesIndices = nullptr;
    r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {2, 4});
    r.contourResult = Scalar(QMFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5});
    // The split gives each triangle its own corners, so averaging over the new indices would mix
    // nothing. The averages must still come out per original vertex, 5 of them, with 3 at the
    // shared vertices 0 and 2.
    r.SplitNodes();
    r.ComputeNodeAveragedResults();
    EXPECT_EQ((std::vector<double>{3, 2, 3, 4, U}), NodeAverages(r.mapScalarResult));
    // The contour values are per node already, so no averages are made for them.
    EXPECT_EQ(0, r.contourResult->GetNumNodeAverageValues());
}

TEST(QMOFeatureExtractionResult, NodeAveragingReportsAnUnsupportedMapping)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.mapScalarResult = Scalar(static_cast<QMFEMResultMappingType>(7), {1, 2, 3});
    qdltest::ExpectAsserts asserts;
    r.ComputeNodeAveragedResult(r.mapScalarResult);
    EXPECT_EQ((std::vector<double>{U, U, U, U, U}), NodeAverages(r.mapScalarResult));
    const std::vector<std::string> texts = asserts.exprs();
    // The mapping is reported once for each primitive, not once for each call.
    ASSERT_EQ(3u, texts.size());  // two triangles and a segment
    for (const std::string& text : texts) EXPECT_NE(std::string::npos, text.find("Result mapping not supported!"));
}

TEST(QMOFeatureExtractionResult, PointOnTriangle)
{
    // The tolerance is a distance from the plane and is exclusive: 0.25 passes, 0.5 does not. It
    // does not widen the triangle sideways: (0.75, 0.75) is only about 0.35 from the slanted edge
    // and still fails. A triangle with its corners on one line contains no point, not even one
    // lying on that line.
    const V3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    EXPECT_TRUE(QMFeatureExtractionResult::IsPointOnTriangle(a, b, c, QMVector(0.25, 0.25, 0.25), 0.5));
    EXPECT_FALSE(QMFeatureExtractionResult::IsPointOnTriangle(a, b, c, QMVector(0.25, 0.25, 0.5), 0.5));
    EXPECT_FALSE(QMFeatureExtractionResult::IsPointOnTriangle(a, b, c, QMVector(0.75, 0.75, 0), 0.5));
    EXPECT_FALSE(QMFeatureExtractionResult::IsPointOnTriangle(a, b, V3(2, 0, 0), QMVector(0.5, 0, 0), 0.5));
}

TEST(QMOFeatureExtractionResult, ScalarValueAtAPoint)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {2, 4, 10});
    EXPECT_EQ(U, r.GetScalarValue(QMVector(0.75, 0.25, 0), -1, 1e-6));  // before the split
    r.SplitNodes();
    // The diagonal y = x parts the square: points below it lie on triangle 0 and points above it
    // on triangle 1.
    EXPECT_EQ(1, r.FindTriangle(QMVector(0.25, 0.75, 0), 1e-6));
    EXPECT_EQ(2.0, r.GetScalarValue(QMVector(0.75, 0.25, 0), -1, 1e-6));
    EXPECT_EQ(4.0, r.GetScalarValue(QMVector(0.25, 0.75, 0), -1, 1e-6));
    // A given triangle index skips the search, so the point may lie far away. With -1 the triangle
    // is searched for.
    EXPECT_EQ(4.0, r.GetScalarValue(QMVector(5, 5, 5), 1, 1e-6));  // the caller's triangle
    EXPECT_EQ(U, r.GetScalarValue(QMVector(0.75, 0.25, 1e-3), -1, 1e-6));
    EXPECT_EQ(U, r.GetScalarValue(QMVector(0.75, 0.25, 0), 2, 1e-6));  // no such triangle

    QMFeatureExtractionResult nodes;
    FillSquare(nodes);
    // Node values are weighted by the inverse squared distance to each corner. The centroid is at
    // squared distances 5/9, 2/9 and 5/9, which gives (1 * 9/5 + 2 * 9/2 + 3 * 9/5) / (81/10) = 2.
    nodes.mapScalarResult = Scalar(QMFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5});
    nodes.SplitNodes();
    // At the centroid of (0, 1, 2) the weights are 9/5, 9/2 and 9/5.
    EXPECT_NEAR(2.0, nodes.GetScalarValue(QMVector(2.0 / 3, 1.0 / 3, 0), -1, 1e-6), 1e-6);

    QMFeatureExtractionResult corners;
    FillSquare(corners);
    corners.linesIndices = nullptr;
    // Vertices 0 and 2 have different values in each triangle, so the lookup must read entries 3
    // to 5 of the list: (5 * 9/5 + 6 * 9/5 + 7 * 9/2) / (81/10) = 19/3.
    corners.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 5, 6, 7});
    corners.SplitNodes();
    // The second triangle's own corner values 5, 6, 7, weighted 9/5, 9/5, 9/2.
    EXPECT_NEAR(19.0 / 3, corners.GetScalarValue(QMVector(1.0 / 3, 2.0 / 3, 0), -1, 1e-6), 1e-6);
}

TEST(QMOFeatureExtractionResult, VectorValueAtAPoint)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    r.vectorResult = new QMDataPartVectorResult;
    r.vectorResult->SetMapping(QMFEM_RESMAPPING_ELEMENT);
    // One vector for each triangle and a third for the segment, which is left unset because no
    // lookup here reads it.
    r.vectorResult->SetNumVectors(3);
    r.vectorResult->SetVector(0, QMVector(1, 0, 0));
    r.vectorResult->SetVector(1, QMVector(0, 1, 0));
    EXPECT_TRUE(r.GetVectorValue(QMVector(0.25, 0.75, 0), -1).IsUndefined());
    r.SplitNodes();
    EXPECT_EQ(1.0, r.GetVectorValue(QMVector(0.25, 0.75, 0), -1).y);
    // The search tolerance is 1e-10: a point 1e-9 off the plane is on no triangle.
    EXPECT_TRUE(r.GetVectorValue(QMVector(0.25, 0.75, 1e-9), -1).IsUndefined());
    EXPECT_EQ(1.0, r.GetVectorValue(QMVector(0.75, 0.25, 5e-11), -1).x);
}

TEST(QMOFeatureExtractionResult, GatherVerticesChecksIndices)
{
    qdl::ref<qdl::Vec3fArray> vertices = Points({V3(1, 0, 0), V3(2, 0, 0)});
    // The output has one vertex per index, in index order, and an index may repeat.
    qdl::ref<qdl::Vec3fArray> gathered = QMFeatureExtractionResult::GatherVertices(*vertices, *UInts({1, 1, 0}));
    ASSERT_EQ(3u, gathered->size());
    EXPECT_TRUE(Same(V3(2, 0, 0), gathered->get(0)));
    EXPECT_TRUE(Same(V3(1, 0, 0), gathered->get(2)));
    EXPECT_EQ(0u, QMFeatureExtractionResult::GatherVertices(*vertices, *UInts({}))->size());
    qdltest::ExpectAsserts asserts;
    // Index 5 is beyond the two vertices. It is reported once, and its slot holds the origin, so
    // the output keeps its length.
    gathered = QMFeatureExtractionResult::GatherVertices(*vertices, *UInts({5}));
    EXPECT_EQ(1u, asserts.count());
    EXPECT_TRUE(Same(V3(0, 0, 0), gathered->get(0)));
}

} // namespace

} // namespace test_QMOFeatureExtractionResult
