// Partition sets of parts and geometries, and results mapped onto cut
// surfaces through the element tree or the point search.
#include "QMOCutSurface.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMODataSet.h"
#include "QMODataSetItem.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "QMONodes.h"
#include "QMOPartitionerPlanes.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMCubeMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace test_QMODataFEMPartPartition {

namespace {

using qmcubemesh::MakeCubePart;

// Builds a partitioner with a single plane whose positive side is the half space below the given
// x. With x = 0.6 a node at 0.5 lies on the positive side by 0.1 and a node at 1 on the negative
// side by 0.4. The mask decides which positions relative to the plane are accepted.
QMPartitionerPlanes BelowX(double x, unsigned char ubMask)
{
    QMPartitionPlane plane;
    plane.SetPlane(QMPlane(-1, 0, 0, x)); // positive where x is below
    plane.SetPositionMask(ubMask);
    QMPartitionerPlanes planes;
    planes.AddPlane(plane);
    return planes;
}

QMDataSet ElementSet()
{
    QMDataSet set;
    set.SetType(QM_ITEM_ELEMENT);
    return set;
}

// Keeps the order and the repeats of the set, so a comparison with this list also checks the order
// of collection and finds an element that was added twice.
std::vector<int> Elements(const QMDataSet& set)
{
    std::vector<int> v;
    for (int i = 0; i < set.GetNumItems(); ++i) v.push_back(set.GetItem(i).GetElementIndex());
    return v;
}

// Accepts a polygon with a node at x below 0.25; counts the polygons asked.
class NearXZero : public QMPartitioner {
public:
    // Mutable because the partitioner interface asks through const methods, and the test reads the
    // count from a const object. A clone takes over the count so far and then counts for itself.
    mutable int iAsked = 0;
    QMPartitioner* Clone() const override { return new NearXZero(*this); }
    void Transform(const QMMatrix4&) override {}
    bool IsPolygonInside(const QMVectorArray& c, const int* p, int n) const override
    {
        // Shares the answer and the counter with the intersection test, so the count is right
        // whichever of the two the part calls.
        return IsPolygonIntersecting(c, p, n);
    }
    bool ArePointsInside(const QMVectorArray&) const override { return false; }
    bool IsPointInside(const QMVector& point) const override { return point.x < 0.25; }
    bool IsPolygonIntersecting(const QMVectorArray& c, const int* p, int n) const override
    {
        // Counts polygons, not nodes: a call adds one even when its first node already decides the
        // answer.
        ++iAsked;
        for (int i = 0; i < n; ++i)
            if (c.Get(p[i]).x < 0.25) return true;
        return false;
    }
};

TEST(QMODataFEMPartPartition, PlanesSelectElementsWithoutChangingThePartitioner)
{
    qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    // Inside only: the shortcut takes whole elements below x = 0.6.
    const QMPartitionerPlanes inside = BelowX(0.6, QMPartitionPlane::POSITIVE);
    QMDataSet set = ElementSet();
    EXPECT_TRUE(part->CollectElementsInPartition(&inside, &set, nullptr, 0, 0));
    // Element numbers run along x first, so the even elements fill the half from x = 0 to 0.5 and
    // the odd ones the half up to 1, which crosses the plane at 0.6.
    EXPECT_EQ(Elements(set), (std::vector<int>{0, 2, 4, 6}));
    EXPECT_EQ(inside.GetPlane(0)->GetPositionMask(), QMPartitionPlane::POSITIVE);
    EXPECT_EQ(set.GetItem(0).GetPartID(), 1);
    // Twice: appended twice.
    EXPECT_TRUE(part->CollectElementsInPartition(&inside, &set, nullptr, 0, 0));
    // The set isn't cleared and repeats aren't filtered: 4 + 4 items. A caller who wants a fresh
    // selection has to pass an empty set.
    EXPECT_EQ(set.GetNumItems(), 8);

    // Reaching the region counts with ON in the mask: every element.
    const QMPartitionerPlanes reaching = BelowX(0.6, QMPartitionPlane::POSITIVE | QMPartitionPlane::ON);
    QMDataSet all = ElementSet();
    // The odd elements span x from 0.5 to 1 and so touch the plane at 0.6. With ON allowed they
    // join the even ones.
    EXPECT_TRUE(part->CollectElementsInPartition(&reaching, &all, nullptr, 0, 0));
    EXPECT_EQ(all.GetNumItems(), 8);

    // The box test rejects the part at once; the visibility filter applies.
    const QMPartitionerPlanes none = BelowX(-1, QMPartitionPlane::POSITIVE);
    QMDataSet empty = ElementSet();
    // Finding nothing still counts as success. The return value doesn't say whether the set
    // received items.
    EXPECT_TRUE(part->CollectElementsInPartition(&none, &empty, nullptr, 0, 0));
    EXPECT_EQ(empty.GetNumItems(), 0);
    // One flag per element. The partitioner alone would accept all eight, so the filter is what
    // reduces the result to elements 2 and 3.
    const std::vector<unsigned char> flags = {0, 0, 1, 1, 0, 0, 0, 0};
    QMDataSet visible = ElementSet();
    EXPECT_TRUE(part->CollectElementsInPartition(&reaching, &visible, flags.data(), 1, 1));
    EXPECT_EQ(Elements(visible), (std::vector<int>{2, 3}));
}

TEST(QMODataFEMPartPartition, OtherPartitionersTestSurfacesUntilOneIsAcceptedAndGeometriesCollectEveryPart)
{
    qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    const NearXZero near;
    QMDataSet set = ElementSet();
    EXPECT_TRUE(part->CollectElementsInPartition(&near, &set, nullptr, 0, 0));
    EXPECT_EQ(Elements(set), (std::vector<int>{0, 2, 4, 6})); // each once
    // Eight elements with six faces make 48 possible questions. A lower count shows that an
    // element's remaining faces aren't tested once one has been accepted.
    EXPECT_LT(near.iAsked, 8 * 6);

    qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
    geometry->AddPart(part.p());
    qdl::ref<QMDataFEMPart> second = MakeCubePart(1);
    // Cube parts start with ID 1, so the second one needs its own ID for its items to be told
    // apart.
    second->SetID(2);
    geometry->AddPart(second.p());
    QMDataSet both = ElementSet();
    EXPECT_TRUE(geometry->CollectElementsInPartition(&near, &both));
    // Four elements come from the first part and one from the second, whose single element starts
    // at x = 0. Parts are visited in the order they were added, which puts the second part's
    // element last.
    ASSERT_EQ(both.GetNumItems(), 5);
    EXPECT_EQ(both.GetItem(4).GetPartID(), 2);
}

TEST(QMODataFEMPartPartition, CutSurfaceTakesValuesOfTheContainingElementByMapping)
{
    qdl::ref<QMDataFEMPart> part = MakeCubePart(2);
    qdl::ref<QMNodes> surfaceNodes(new QMNodes);
    surfaceNodes->AddNode(QMVector(0.25, 0.25, 0.25)); // element 0
    surfaceNodes->AddNode(QMVector(1, 1, 1));          // node 26 of element 7
    surfaceNodes->AddNode(QMVector(3, 3, 3));          // outside
    qdl::ref<QMIFS> ifs(new QMIFS);
    QMDataPartScalarResult fringes;
    QMDataPartVectorResult vectors;
    QMCutSurface surface;
    surface.pNodes = surfaceNodes.p();
    surface.pIFS = ifs.p();
    surface.pFringes = &fringes;
    surface.pVectors = &vectors;

    QMDataPartScalarResult elementScalars;
    elementScalars.SetMapping(QMFEM_RESMAPPING_ELEMENT);
    QMDataPartVectorResult elementVectors;
    elementVectors.SetMapping(QMFEM_RESMAPPING_ELEMENT);
    QMRealArray values;
    QMVectorArray vecs;
    for (int e = 0; e < 8; ++e) {
        // The value names its element, so a mapped result shows which element was found: 17 can
        // only come from element 7, and so can the vector (7, 0, 0).
        values.Append(10 + e);
        vecs.Append(QMVector(e, 0, 0));
    }
    elementScalars.CopyData(values);
    elementVectors.CopyData(vecs);

    // The point search, then the tree over the part's own nodes: the same.
    for (const bool bTree : {false, true}) {
        if (bTree) part->UpdateElementTree(part->GetNodes());
        fringes.SetNumValues(3);
        // Surface node 2 lies in no element. The preset 5.0 shows that the mapping leaves such a
        // node alone instead of writing a default.
        fringes.SetValue(2, 5.0);
        ASSERT_TRUE(part->MapResultsToCutSurface(&surface, nullptr, &elementScalars, &elementVectors));
        EXPECT_EQ(fringes.GetValue(0), 10.0) << bTree;
        EXPECT_EQ(fringes.GetValue(1), 17.0) << bTree;
        EXPECT_EQ(fringes.GetValue(2), 5.0) << bTree; // outside: kept
        // The test never sizes the vector result itself, so the mapping must have given it one
        // entry per surface node.
        ASSERT_EQ(vectors.GetNumVectors(), 3);
        EXPECT_EQ(vectors.GetVector(0), QMVector(0, 0, 0)) << bTree;
        EXPECT_EQ(vectors.GetVector(1), QMVector(7, 0, 0)) << bTree;
    }

    // Node values: exact at a node; a value array too short gives undefined.
    QMDataPartScalarResult nodeScalars;
    nodeScalars.SetMapping(QMFEM_RESMAPPING_NODES);
    QMRealArray nodeValues;
    // Node i carries the value i. Surface node 1 coincides with node 26, so interpolation inside
    // element 7 has to give exactly 26.
    for (int i = 0; i < 27; ++i) nodeValues.Append(i);
    nodeScalars.CopyData(nodeValues);
    ASSERT_TRUE(part->MapResultsToCutSurface(&surface, nullptr, &nodeScalars, nullptr));
    EXPECT_EQ(fringes.GetValue(1), 26.0);
    QMDataPartScalarResult shortScalars;
    shortScalars.SetMapping(QMFEM_RESMAPPING_NODES);
    QMRealArray few;
    // One value for 27 nodes: element 0 needs values that the array doesn't have. The call still
    // succeeds, and DBL_MAX marks the surface node as undefined.
    few.Append(1);
    shortScalars.CopyData(few);
    ASSERT_TRUE(part->MapResultsToCutSurface(&surface, nullptr, &shortScalars, nullptr));
    EXPECT_EQ(fringes.GetValue(0), DBL_MAX);

    // A part without a mesh has nothing to search and reports failure, unlike a surface node
    // outside the mesh, which is merely skipped.
    QMDataFEMPart bare;
    EXPECT_FALSE(bare.MapResultsToCutSurface(&surface, nullptr, &elementScalars, nullptr));
}

} // namespace

} // namespace test_QMODataFEMPartPartition
