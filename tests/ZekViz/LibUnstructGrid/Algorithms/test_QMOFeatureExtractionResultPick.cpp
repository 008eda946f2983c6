// Picking on a feature extraction result: its own triangles (nearest hit),
// its drawables (element index from the matching source array), and the
// result's placement.
#include "QMOFeatureExtractionResult.h"
#include "QMOPickResult.h"
#include "featureExtractionTestData.h"
#include "qdlDrawableGeo.h"
#include "qdlRay.h"
#include "qdlTestSupport.h"
#include "../FEM/test_QMOFEMGeometryModels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_QMOFeatureExtractionResultPick {

namespace {

typedef qdl::Vector3<float> V3;
using fetest::Points;
using fetest::UInts;

// The direction is a unit vector along -z, so a hit's distance is simply the origin's z minus the
// z of the hit point, as in 10 - 2 = 8.
qdl::Ray DownRay(double x, double y, double z)
{
    qdl::Ray ray;
    ray.setOrigin(qdl::Vec3d(x, y, z));
    ray.setDirection(qdl::Vec3d(0, 0, -1));
    return ray;
}

// The part's identity as the FEM part fills it.
void SetPart(QMFeatureExtractionResult& r)
{
    // The picks read this back in pieces: 2 as the FEM model ID, 3 as the geometry ID and 40,
    // paired with the part index 4, as the part's QMIndexID(4, 40). Four different numbers make a
    // swapped field show up.
    r.partID = QMStatePartID(1, 2, 3, 40);
    r.partIndex = 4;
}

// The tolerance of 1e-6 leaves room for single-precision vertices and for the placement being
// applied and undone; the label names the checked vector in a failure message.
void ExpectVector(const QMVector& v, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-6) << what;
    EXPECT_NEAR(v.y, y, 1e-6) << what;
    EXPECT_NEAR(v.z, z, 1e-6) << what;
}

// The unit square (0, 1, 2), (0, 2, 3) at z = 0 with the segment (0, 1) -
// (2, 2), elements 5, 6 for the triangles and 9 for the segment.
void FillSquare(QMFeatureExtractionResult& r)
{
    SetPart(r);
    // Vertex 3 belongs to both the second triangle and the segment, while vertex 4 is used by the
    // segment alone.
    r.vertexArray = Points({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 2, 0)});
    r.trianglesIndices = UInts({0, 1, 2, 0, 2, 3});
    r.linesIndices = UInts({3, 4});
    // One entry per triangle and, below, one per segment. The three element numbers differ, so a
    // pick that reads the wrong array or entry gives a wrong number.
    r.trianglesSourceElementIndices = UInts({5, 6});
    r.linesSourceElementIndices = UInts({9});
}

} // namespace

// The ray goes through both triangles, so stopping at the first one found would fail in one of the
// two orders.
TEST(QMOFeatureExtractionResultPick, PickKeepsTheNearestTriangleWhateverTheOrder)
{
    // Two triangles over the same area, at z = 0 and z = 2.
    const std::vector<V3> low = {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)};
    const std::vector<V3> high = {V3(0, 0, 2), V3(1, 0, 2), V3(0, 1, 2)};
    for (bool highFirst : {false, true}) {
        SCOPED_TRACE(highFirst ? "high first" : "low first");
        QMFeatureExtractionResult r;
        SetPart(r);
        std::vector<V3> vertices = highFirst ? high : low;
        // The condition is repeated so that begin and end come from the same vector; iterators of
        // two different vectors would not form a valid range.
        vertices.insert(vertices.end(), (highFirst ? low : high).begin(), (highFirst ? low : high).end());
        r.vertexArray = Points(vertices);
        r.trianglesIndices = UInts({0, 1, 2, 3, 4, 5});
        // The element numbers are swapped along with the vertices, so the high triangle is element
        // 11 in both orders while its index changes.
        r.trianglesSourceElementIndices = UInts({highFirst ? 11u : 10u, highFirst ? 10u : 11u});
        QMPickResult result;
        // The last two arguments are the part type, stored in the item as it is, and a base that
        // is added to the index of the hit triangle.
        ASSERT_TRUE(r.Pick(DownRay(0.25, 0.25, 10), result, 7, 100));
        ASSERT_EQ(result.GetNumItems(), 1);
        const QMPickItem& item = *result.GetFirstItem();
        // With the high triangle first the index is 100 + 0, otherwise 100 + 1.
        EXPECT_EQ(item.m_iPolygonIndex, highFirst ? 100 : 101);
        EXPECT_EQ(item.m_element.iIndex, 11);
        EXPECT_EQ(item.m_dDistance, 8.0);
        ExpectVector(item.m_intersectionPoint, 0.25, 0.25, 2, "point");
        ExpectVector(item.m_intersectionNormal, 0, 0, 1, "normal");
        EXPECT_EQ(item.m_ubPartType, 7);
        EXPECT_EQ(item.m_iGeometryID, 3);
        EXPECT_EQ(item.m_iFEMModelID, 2);
        EXPECT_EQ(item.m_part, QMIndexID(4, 40));
        // What picking does not know stays at the defaults.
        EXPECT_EQ(item.m_element.iID, -1);
        // A default QMIndexID marks node and frame as unset, and the 255 and 1 below are the
        // item's own initial values, so code that reads an item must not take them for pick
        // results.
        EXPECT_EQ(item.m_node, QMIndexID());
        EXPECT_EQ(item.m_frame, QMIndexID());
        EXPECT_EQ(item.m_ubElementFace, 255);
        EXPECT_EQ(item.m_iTag1, 1);
    }
}

TEST(QMOFeatureExtractionResultPick, PickMissesAndMissingData)
{
    QMFeatureExtractionResult r;
    QMPickResult result;
    EXPECT_FALSE(r.Pick(DownRay(0.5, 0.25, 10), result, 0, 0));  // no triangles, no vertices
    FillSquare(r);
    EXPECT_FALSE(r.Pick(DownRay(5, 5, 10), result, 0, 0));
    // The ray starts at z = -1 and looks down, so the plane z = 0 would be met at a negative
    // distance, which does not count as a hit.
    EXPECT_FALSE(r.Pick(DownRay(0.5, 0.25, -1), result, 0, 0));  // the square lies behind the ray
    // The failed picks above have added no item to the shared result.
    EXPECT_EQ(result.GetNumItems(), 0);

    // A triangle with an index past the vertices is passed over; source
    // entries are read only where they exist.
    r.trianglesIndices = UInts({0, 1, 99, 0, 2, 3});
    // Just one source entry for two triangles: triangle 0 has one and triangle 1 does not.
    r.trianglesSourceElementIndices = UInts({5});
    // The point (0.75, 0.25) lies below the diagonal, in the area of triangle 0. That triangle now
    // names vertex 99 of 5, so nothing is hit there.
    EXPECT_FALSE(r.Pick(DownRay(0.75, 0.25, 10), result, 0, 0));
    // The point (0.25, 0.75) lies above the diagonal, in triangle 1. The broken triangle before it
    // neither ends the search nor shifts the index, which stays 1.
    ASSERT_TRUE(r.Pick(DownRay(0.25, 0.75, 10), result, 0, 0));
    EXPECT_EQ(result.GetFirstItem()->m_iPolygonIndex, 1);
    // Entry 1 is past the end of the one-entry source array, so the element index stays at -1
    // although the hit itself is good.
    EXPECT_EQ(result.GetFirstItem()->m_element.iIndex, -1);
}

TEST(QMOFeatureExtractionResultPick, PlacementMapsTheHitBackAndASingularOneRefusesThePick)
{
    qdl::Matrix4<double> singular;
    // A default matrix is the identity, as the first case uses it. Zeroing this diagonal entry
    // flattens z, which leaves no inverse to bring the ray into local space.
    singular.setRowCol(2, 2, 0.0);
    qdl::Matrix4<double> rotation = qdl::Matrix4<double>::fromRotation(qdl::Vec3d(1, 0, 0), 3.14159265358979323846);
    // Set after the rotation, this fills in the translation and keeps the turn: a local point (x,
    // y, z) goes to (x, -y, 3 - z).
    rotation.setTranslation(qdl::Vec3d(0, 0, 3));
    struct Case {
        const char* what;
        qdl::Matrix4<double> transformation;
        qdl::Vec3d origin;  // of the ray down the z axis, in the world
        bool hit;
        qdl::Vec3d point;   // the world hit point
        qdl::Vec3d normal;
    };
    // The first three rays all reach local (0.75, 0.25, 0), so one pair of expected indices serves
    // every case that hits.
    const Case cases[] = {
        {"identity", qdl::Matrix4<double>(), qdl::Vec3d(0.75, 0.25, 10), true, qdl::Vec3d(0.75, 0.25, 0),
         qdl::Vec3d(0, 0, 1)},
        {"translation", qdl::Matrix4<double>::fromTranslation(qdl::Vec3d(10, 20, 30)), qdl::Vec3d(10.75, 20.25, 40),
         true, qdl::Vec3d(10.75, 20.25, 30), qdl::Vec3d(0, 0, 1)},
        // Turned upside down about x and raised by 3: local (0.75, 0.25)
        // lies at world (0.75, -0.25, 3), the normal facing up again.
        {"half turn", rotation, qdl::Vec3d(0.75, -0.25, 10), true, qdl::Vec3d(0.75, -0.25, 3), qdl::Vec3d(0, 0, 1)},
        {"singular", singular, qdl::Vec3d(0.75, 0.25, 10), false, qdl::Vec3d(), qdl::Vec3d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMFeatureExtractionResult r;
        FillSquare(r);
        r.transformation = c.transformation;
        qdl::ref<qdl::DrawableGeo> surface = r.CreateSurfaceDrawable(nullptr, false);
        ASSERT_TRUE(surface.notNull());
        const qdl::Ray ray = DownRay(c.origin.x(), c.origin.y(), c.origin.z());
        // Both ways of picking must agree: Pick tests the result's own triangles, PickDrawable the
        // surface built from them. Each gets a fresh QMPickResult, so the item count is 1 or 0.
        for (bool onDrawable : {false, true}) {
            QMPickResult result;
            const bool picked = onDrawable ? r.PickDrawable(surface.p(), ray, &result, 1, 0) : r.Pick(ray, result, 1, 0);
            EXPECT_EQ(picked, c.hit) << (onDrawable ? "drawable" : "triangles");
            ASSERT_EQ(result.GetNumItems(), c.hit ? 1 : 0);
            if (!c.hit) continue;
            const QMPickItem& item = *result.GetFirstItem();
            ExpectVector(item.m_intersectionPoint, c.point.x(), c.point.y(), c.point.z(), "point");
            ExpectVector(item.m_intersectionNormal, c.normal.x(), c.normal.y(), c.normal.z(), "normal");
            // The distance is measured in the world: 40 - 30 = 10 for the translation and 10 - 3 =
            // 7 for the half turn.
            EXPECT_NEAR(item.m_dDistance, (c.origin - c.point).length(), 1e-5);
            // Local (0.75, 0.25) lies in triangle 0, whose source element is 5.
            EXPECT_EQ(item.m_iPolygonIndex, 0);
            EXPECT_EQ(item.m_element.iIndex, 5);
        }
    }
}

TEST(QMOFeatureExtractionResultPick, DistanceIsStoredInSinglePrecision)
{
    QMFeatureExtractionResult r;
    FillSquare(r);
    QMPickResult result;
    // The ray starts 0.1 above the square. Rounded to float and widened again, that is not the
    // double 0.1, so the exact comparison below proves the rounding.
    ASSERT_TRUE(r.Pick(DownRay(0.75, 0.25, 0.1), result, 0, 0));
    EXPECT_EQ(result.GetFirstItem()->m_dDistance, static_cast<double>(0.1f));
}

// The element index of a drawable's face comes from the source array of the
// faces it was built from, only when that array holds one entry per face.
TEST(QMOFeatureExtractionResultPick, PickDrawableTakesTheElementFromTheMatchingSources)
{
    typedef std::function<void(QMFeatureExtractionResult&)> Change;
    struct Case {
        const char* what;
        const char* drawable;  // "surface", "lines" or "mesh"
        Change change;
        int element;
    };
    const Change none;
    // The surface cases show the order of choice: crinkle sources if their length equals the face
    // count, else triangle sources under the same condition, else -1. With 2 faces, {20, 21} wins
    // and gives 21, while 12 crinkle entries are passed over and triangle source 6 is taken.
    const std::vector<Case> cases = {
        {"triangles", "surface", none, 6},
        {"segment, not the first triangle's element", "lines", none, 9},
        {"triangle sources of another length", "surface",
         [](QMFeatureExtractionResult& r) { r.trianglesSourceElementIndices = UInts({5, 6, 7}); }, -1},
        {"no triangle sources", "surface",
         [](QMFeatureExtractionResult& r) { r.trianglesSourceElementIndices = nullptr; }, -1},
        {"crinkle sources of the face count come first", "surface",
         [](QMFeatureExtractionResult& r) { r.crinkleTrianglesSourceElementIndices = UInts({20, 21}); }, 21},
        {"crinkle sources of another drawable are passed over", "surface",
         [](QMFeatureExtractionResult& r) { r.crinkleTrianglesSourceElementIndices = UInts(std::vector<unsigned int>(12, 20)); },
         6},
        {"line sources of another length", "lines",
         [](QMFeatureExtractionResult& r) { r.linesSourceElementIndices = UInts({9, 9}); }, -1},
        {"triangle sources never serve lines", "lines",
         [](QMFeatureExtractionResult& r) { r.linesSourceElementIndices = nullptr; }, -1},
        {"mesh lines have no sources", "mesh", none, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMFeatureExtractionResult r;
        FillSquare(r);
        const std::string kind = c.drawable;
        qdl::ref<qdl::DrawableGeo> geo = kind == "surface" ? r.CreateSurfaceDrawable(nullptr, false)
                                         : kind == "lines" ? r.CreateLinesDrawable(nullptr, false)
                                                           : r.CreateMeshLinesDrawable(nullptr);
        ASSERT_TRUE(geo.notNull());
        // The sources are changed after the drawable is built, so its face count stays as it was
        // and the lookup meets the changed arrays during the pick. An empty function means no
        // change.
        if (c.change) c.change(r);
        // On the second triangle, or on the segment (and the square's border
        // for the mesh lines) at (1, 1.5) and (0.5, 1) within the tolerance.
        qdl::Ray ray = DownRay(kind == "surface" ? 0.25 : 0.5, kind == "surface" ? 0.75 : (kind == "lines" ? 1.25 : 1.0), 10);
        // Lines have no area, so the ray needs a tolerance to hit them. The segment follows y = 1
        // + x / 2, so x = 0.5 gives y = 1.25; the mesh ray meets the square's border at y = 1.
        qdl::PickTolerance tolerance;
        tolerance.pickSizeInPixels = 0.01;
        ray.setPickTolerance(tolerance);
        QMPickResult result;
        ASSERT_TRUE(r.PickDrawable(geo.p(), ray, &result, 2, 50));
        const QMPickItem& item = *result.GetFirstItem();
        EXPECT_EQ(item.m_element.iIndex, c.element);
        if (kind != "mesh") {
            // The base is 50: triangle 1 of the surface gives 51, the single segment gives 50.
            EXPECT_EQ(item.m_iPolygonIndex, kind == "surface" ? 51 : 50);
        }
        EXPECT_EQ(item.m_ubPartType, 2);
    }
}

TEST(QMOFeatureExtractionResultPick, PickDrawableOnTheCrinkleAndItsMisses)
{
    qmfemgeo::Model model;
    qmfemgeo::AddUnitElement(model, QMFEM_HEXAHEDRONS);
    QMFeatureExtractionResult r;
    SetPart(r);
    r.vertexArray = Points({V3(0, 0, 0.5f), V3(1, 0, 0.5f), V3(1, 1, 0.5f), V3(0, 1, 0.5f)});
    r.trianglesIndices = UInts({0, 1, 2, 0, 2, 3});
    // Both triangles of the cut come from element 0, the one hexahedron in the model.
    r.trianglesSourceElementIndices = UInts({0, 0});
    qdl::ref<qdl::DrawableGeo> surface = r.CreateSurfaceDrawable(nullptr, false);
    qdl::ref<qdl::DrawableGeo> crinkle = r.CreateCrinkleDrawable(model.elements, model.nodes, nullptr, nullptr, false);
    ASSERT_TRUE(surface.notNull() && crinkle.notNull());
    // Six faces of the hexahedron, two triangles each.
    ASSERT_EQ(crinkle->faceCount(), 12u);
    r.trianglesSourceElementIndices = UInts({7, 7});  // tells the two sources apart

    QMPickResult result;
    ASSERT_TRUE(r.PickDrawable(crinkle.p(), DownRay(0.25, 0.75, 10), &result, 0, 0));
    // The whole element is drawn, so the ray from above meets its top at z = 1 before the height
    // of the cut at 0.5.
    ExpectVector(result.GetItem(0)->m_intersectionPoint, 0.25, 0.75, 1, "crinkle top face");
    EXPECT_EQ(result.GetItem(0)->m_element.iIndex, 0);
    // Picking into the same result appends, so this hit becomes item 1 and item 0 is kept.
    ASSERT_TRUE(r.PickDrawable(surface.p(), DownRay(0.25, 0.75, 10), &result, 0, 0));
    ExpectVector(result.GetItem(1)->m_intersectionPoint, 0.25, 0.75, 0.5, "cut surface");
    EXPECT_EQ(result.GetItem(1)->m_element.iIndex, 7);

    EXPECT_FALSE(r.PickDrawable(surface.p(), DownRay(5, 5, 10), &result, 0, 0));
    {
        // Records the asserts raised until the end of this block; the two calls with a null
        // argument must raise one each and return false.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(r.PickDrawable(nullptr, DownRay(0.25, 0.75, 10), &result, 0, 0));
        EXPECT_FALSE(r.PickDrawable(surface.p(), DownRay(0.25, 0.75, 10), nullptr, 0, 0));
        EXPECT_EQ(asserts.count(), 2u);
        EXPECT_TRUE(asserts.saw("geo && pPickResult"));
    }
    // The miss and the two refused calls have added nothing to the two hits.
    EXPECT_EQ(result.GetNumItems(), 2);
}

} // namespace test_QMOFeatureExtractionResultPick
