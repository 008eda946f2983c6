/*
 * Checks the crinkle drawables, which show the whole faces of the elements a cut passes through
 * instead of the cut itself. The path runs from the cut's triangles through their source element
 * indices to the element and node arrays of the model, whose faces are then split into triangles
 * or outlined. Colour values come from the part's scalar, looked up by element or node, except
 * when the cut's scalar is marked constant. Creating the crinkle also records the source element
 * of each triangle it produces, and creating the plain surface drawable clears that record.
 */
#include "QMODataPartScalarResult.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOScalarMapper.h"
#include "featureExtractionTestData.h"
#include "qdlDrawableGeo.h"
#include "qdlTestSupport.h"
#include "../FEM/test_QMOFEMGeometryModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace test_QMOFeatureExtractionResultCrinkle {

namespace {

typedef qdl::Vector3<float> V3;
using fetest::FakeMapper;
using fetest::Points;
using fetest::Scalar;
using fetest::UInts;

// A unit hexahedron (element 1, after a tetrahedron) cut at z = 0.5 into two triangles.
struct CutHex {
    qmfemgeo::Model model;
    QMFeatureExtractionResult result;

    CutHex()
    {
        // The tetrahedron comes first so that the cut element has index 1 and its nodes start at
        // 4. A lookup that forgot either offset would then read the wrong value.
        qmfemgeo::AddUnitElement(model, QMFEM_TETRAHEDRONS, QMVector(5, 0, 0));
        qmfemgeo::AddUnitElement(model, QMFEM_HEXAHEDRONS);
        result.vertexArray = Points({V3(0, 0, 0.5f), V3(1, 0, 0.5f), V3(1, 1, 0.5f), V3(0, 1, 0.5f)});
        result.trianglesIndices = UInts({0, 1, 2, 0, 2, 3});
        // Both cut triangles name the same element, which must nevertheless be drawn once.
        result.trianglesSourceElementIndices = UInts({1, 1});
    }
};

TEST(QMOFeatureExtractionResultCrinkle, CrinkleOfACutHexahedronIsItsSixFaces)
{
    CutHex c;
    FakeMapper mapper;
    c.result.mapScalarResult = Scalar(QMFEM_RESMAPPING_ELEMENT, {3, 3});
    // The part holds 7 for element 1 while the cut holds 3 throughout, so the coordinates show
    // which of the two was read.
    std::unique_ptr<QMDataPartScalarResult> part(Scalar(QMFEM_RESMAPPING_ELEMENT, {6, 7}));
    qdl::ref<qdl::DrawableGeo> geo = c.result.CreateCrinkleDrawable(c.model.elements, c.model.nodes, part.get(), &mapper, false);
    ASSERT_TRUE(geo.notNull());
    // Six quadrilateral faces give two triangles each, 12 in all, and with unshared corners 12 * 3
    // = 36 vertices.
    EXPECT_EQ(12u, geo->triangleCount());
    EXPECT_EQ(36u, geo->vertexCount());
    ASSERT_TRUE(c.result.crinkleTrianglesSourceElementIndices.notNull());
    EXPECT_EQ(std::vector<unsigned int>(12, 1), fetest::Items(c.result.crinkleTrianglesSourceElementIndices.p()));
    const qdl::Vec2fArray* coords = geo->textureCoordArray();
    ASSERT_NE(nullptr, coords);
    ASSERT_EQ(36u, coords->size());
    for (size_t i = 0; i < coords->size(); ++i) EXPECT_EQ(7.0f, coords->get(i).x());  // the element's part value

    // The plain surface drawable clears the crinkle's element indices again.
    c.result.CreateSurfaceDrawable(nullptr, false);
    EXPECT_TRUE(c.result.crinkleTrianglesSourceElementIndices.isNull());
}

TEST(QMOFeatureExtractionResultCrinkle, CrinkleValuesByMapping)
{
    struct Case {
        QMFEMResultMappingType mapping;
        bool constant;
        // A negative number means that no single value is expected and the range check below
        // applies.
        float expectedFirst;
    };
    // The hexahedron's node 0 is node 4 of the part, its element-node entry 4.
    const Case cases[] = {
        {QMFEM_RESMAPPING_NODES, false, -2},  // looked up per node below
        {QMFEM_RESMAPPING_ELEMENT_NODES, false, -2},
        {QMFEM_RESMAPPING_ELEMENT, true, 3},  // constant: the result's first value
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mapping);
        CutHex c;
        FakeMapper mapper;
        // The cut's values are all 3, far from the part's 100 to 111, so a value taken from the
        // wrong source is noticed.
        c.result.mapScalarResult = Scalar(k.mapping, {3, 3, 3, 3});
        if (k.constant) c.result.SetMapScalarConstant();
        std::vector<double> partValues;
        // Twelve values cover the 4 nodes of the tetrahedron and the 8 of the hexahedron, so the
        // hexahedron owns entries 4 to 11, which are 104 to 111.
        for (int i = 0; i < 12; ++i) partValues.push_back(100 + i);
        std::unique_ptr<QMDataPartScalarResult> part(Scalar(k.mapping, partValues));
        qdl::ref<qdl::DrawableGeo> geo =
            c.result.CreateCrinkleDrawable(c.model.elements, c.model.nodes, part.get(), &mapper, true);
        ASSERT_TRUE(geo.notNull());
        const qdl::Vec2fArray* coords = geo->textureCoordArray();
        ASSERT_NE(nullptr, coords);
        for (size_t i = 0; i < coords->size(); ++i) {
            const float u = coords->get(i).x();
            if (k.expectedFirst >= 0) {
                EXPECT_EQ(k.expectedFirst, u);
            } else {
                // Node and element-node values of the hexahedron: entries 4 .. 11.
                EXPECT_GE(u, 104.0f);
                EXPECT_LE(u, 111.0f);
            }
        }
    }
}

TEST(QMOFeatureExtractionResultCrinkle, CrinkleOutlineAndMissingData)
{
    CutHex c;
    qdl::ref<qdl::DrawableGeo> outline = c.result.CreateCrinkleOutlineDrawable(c.model.elements, c.model.nodes);
    ASSERT_TRUE(outline.notNull());
    EXPECT_EQ(48u, outline->vertexCount());  // 6 faces, 4 segments each, own vertices
    EXPECT_EQ(24u, outline->faceCount());
    EXPECT_EQ(nullptr, outline->textureCoordArray());

    // Without source elements nothing says which elements were cut, so the result is a null
    // drawable and not an empty one.
    c.result.trianglesSourceElementIndices = nullptr;
    EXPECT_TRUE(c.result.CreateCrinkleOutlineDrawable(c.model.elements, c.model.nodes).isNull());
    QMFeatureExtractionResult empty;
    EXPECT_TRUE(empty.CreateCrinkleDrawable(c.model.elements, c.model.nodes, nullptr, nullptr, false).isNull());
}

TEST(QMOFeatureExtractionResultCrinkle, SurfaceBeyondTheBufferIsSkipped)
{
    // A polyhedron with a 90-gon face (88 fan triangles, 264 indices) and a triangle.
    qmfemgeo::Model m;
    const int numRing = 90;
    std::vector<int> nodes;
    for (int i = 0; i < numRing; ++i) {
        const double a = 2 * M_PI * i / numRing;
        nodes.push_back(m.AddNode(std::cos(a), std::sin(a), 0));
    }
    // A single element takes all 90 ring nodes. Its faces are described separately below, by a
    // face count, the node count of each face and the local nodes.
    m.elements.Allocate(1, numRing, false, false, false, 0, true);
    m.elements.SetCommonElementType(QMFEM_POLYHEDRONS);
    m.elements.SetElementNodes(0, numRing, nodes.data());
    m.elements.SetNumPolyhedrons(1);
    m.elements.SetElementPolyhedronIndex(0, 0);
    m.elements.SetPolyhedronFaceCounts({2});
    m.elements.SetPolyhedronFaceNodeCounts({static_cast<unsigned char>(numRing), 3});
    // The local nodes of all faces stand one after the other: 90 for the ring, then 0, 1, 2 for
    // the triangle. The node counts 90 and 3 tell where each face begins.
    std::vector<unsigned char> local;
    for (int i = 0; i < numRing; ++i) local.push_back(static_cast<unsigned char>(i));
    for (unsigned char i : {0, 1, 2}) local.push_back(i);
    m.elements.SetPolyhedronFaceLocalNodes(local);

    QMFeatureExtractionResult r;
    r.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    r.trianglesIndices = UInts({0, 1, 2});
    r.trianglesSourceElementIndices = UInts({0});
    // The ring face trips the buffer check, and collecting the report lets the creation go on to
    // the next face.
    qdltest::ExpectAsserts asserts;
    qdl::ref<qdl::DrawableGeo> geo = r.CreateCrinkleDrawable(m.elements, m.nodes, nullptr, nullptr, false);
    EXPECT_TRUE(asserts.saw("surfaceTriangleIndicesSize > (*numIndices) + 2"));
    ASSERT_TRUE(geo.notNull());
    EXPECT_EQ(1u, geo->triangleCount());  // only the triangle face
    EXPECT_EQ(3u, geo->vertexCount());
    // The skipped face must leave no entry here, so that the list still matches the triangles one
    // to one.
    EXPECT_EQ((std::vector<unsigned int>{0}), fetest::Items(r.crinkleTrianglesSourceElementIndices.p()));
}

} // namespace

} // namespace test_QMOFeatureExtractionResultCrinkle
