// Partition planes and the partitioner by planes: positions, the count rule,
// segments, polygons, boxes, elements, the view frustum and offsets.
#include "QMOBoundingBox.h"
#include "QMOCoord.h"
#include "QMOMatrix.h"
#include "QMOPartitionerPlanes.h"
#include "qdlTestSupport.h"
#include "../FEM/test_QMOFEMGeometryModels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_QMOPartitioner {

namespace {

const unsigned char kPos = QMPartitionPlane::POSITIVE;
const unsigned char kOn = QMPartitionPlane::ON;
const unsigned char kNeg = QMPartitionPlane::NEGATIVE;

QMPartitionPlane Plane(double a, double b, double c, double d, unsigned char ubMask, bool bMandatory = false,
                       int iID = -1)
{
    QMPartitionPlane p;
    p.SetPlane(QMPlane(a, b, c, d));
    p.SetPositionMask(ubMask);
    p.SetMandatory(bMandatory);
    p.SetID(iID);
    return p;
}

QMVectorArray Points(const std::vector<QMVector>& v)
{
    QMVectorArray a;
    for (const QMVector& p : v) a.Append(p);
    return a;
}

// The slab 0 <= x <= 1 (two planes, both required), with the given masks.
QMPartitionerPlanes Slab(unsigned char ubMask = kPos)
{
    QMPartitionerPlanes p;
    p.AddPlane(Plane(1, 0, 0, 0, ubMask));
    p.AddPlane(Plane(-1, 0, 0, 1, ubMask));
    return p;
}

TEST(QMOPartitioner, PlanePositionsOfPointsAndSets)
{
    QMPartitionPlane p;
    EXPECT_EQ(p.GetID(), -1);
    EXPECT_EQ(p.GetPlane().c, 1.0);
    EXPECT_EQ(p.GetPositionMask(), 0);
    EXPECT_FALSE(p.IsMandatory());

    p = Plane(0, 0, 1, 0, kPos);
    EXPECT_EQ(p.GetPosition(QMVector(0, 0, 1e-61)), kOn);
    EXPECT_EQ(p.GetPosition(QMVector(0, 0, 1e-59)), kPos);
    EXPECT_EQ(p.GetPosition(QMVector(0, 0, -1e-59)), kNeg);
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 0, 1e-61)));
    p.SetPositionMask(kOn);
    EXPECT_TRUE(p.IsPointInside(QMVector(0, 0, 1e-61)));

    // One vertex on the plane makes the set ON; points on both sides too.
    const QMVectorArray tri = Points({{0, 0, 0}, {1, 0, 1}, {0, 1, 1}});
    const QMVectorArray across = Points({{0, 0, -1}, {1, 0, 1}});
    const QMVectorArray above = Points({{0, 0, 1}, {1, 0, 2}});
    const QMVectorArray below = Points({{0, 0, -1}, {1, 0, -2}});
    struct Case {
        const QMVectorArray* points;
        unsigned char mask;
        bool accepted;
    };
    const Case cases[] = {
        {&tri, kPos, false},    {&tri, kOn, true},      {&across, kPos | kNeg, false}, {&across, kOn, true},
        {&above, kPos, true},   {&above, kOn, false},   {&below, kNeg, true},          {&below, kPos | kOn, false},
    };
    for (const Case& c : cases) {
        QMPartitionPlane q = Plane(0, 0, 1, 0, c.mask);
        EXPECT_EQ(q.ArePointsInside(*c.points), c.accepted) << int(c.mask);
        const int all[3] = {0, 1, 2};
        EXPECT_EQ(q.ArePointsInside(*c.points, all, c.points->GetNumItems()), c.accepted);
    }
    // The indexed form takes only the indexed points.
    const int first[1] = {1};
    EXPECT_TRUE(Plane(0, 0, 1, 0, kPos).ArePointsInside(tri, first, 1));
    EXPECT_FALSE(Plane(0, 0, 1, 0, kPos).ArePointsInside(tri, first, 0));

    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(Plane(0, 0, 1, 0, 0).IsPointInside(QMVector(0, 0, 1)));
    EXPECT_TRUE(expect.saw("m_ubPositionMask != 0"));
    EXPECT_FALSE(Plane(0, 0, 1, 0, kPos).ArePointsInside(QMVectorArray()));
    EXPECT_TRUE(expect.saw("aCoords.GetNumItems() > 0"));
    EXPECT_FALSE(Plane(0, 0, 1, 0, kPos).ArePointsInside(tri, nullptr, 2));
    EXPECT_TRUE(expect.saw("piIndices"));
    const int outside[2] = {1, 3};
    EXPECT_FALSE(Plane(0, 0, 1, 0, kOn | kPos | kNeg).ArePointsInside(tri, outside, 2));
    EXPECT_TRUE(expect.saw("(piIndices[i] >= 0) && (piIndices[i] < aCoords.GetNumItems())"));
}

TEST(QMOPartitioner, CountRuleWithNeedAndMandatoryPlanes)
{
    // Planes x > 0, y > 0 and z > 0; the third mandatory.
    QMPartitionerPlanes p;
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 0, 0)));
    EXPECT_EQ(p.AddPlane(Plane(1, 0, 0, 0, kPos)), 0);
    EXPECT_EQ(p.AddPlane(Plane(0, 1, 0, 0, kPos)), 1);
    EXPECT_EQ(p.AddPlane(Plane(0, 0, 1, 0, kPos, true)), 2);
    const QMVector firstOnly(1, -1, -1);
    EXPECT_FALSE(p.IsPointInside(firstOnly)); // all required
    EXPECT_TRUE(p.IsPointInside(QMVector(1, 1, 1)));
    p.SetNumRequired(1);
    EXPECT_TRUE(p.IsPointInside(firstOnly)); // the mandatory third is never asked
    EXPECT_TRUE(p.IsPointInside(QMVector(-1, -1, 1)));   // the mandatory plane counts too
    EXPECT_FALSE(p.IsPointInside(QMVector(-1, -1, -1))); // and rejects when it is reached
    p.SetNumRequired(0);
    EXPECT_TRUE(p.IsPointInside(QMVector(-1, -1, -1)));
    p.GetPlane(0)->SetMandatory(true);
    EXPECT_FALSE(p.IsPointInside(QMVector(-1, -1, -1)));

    // The set forms: the corners of a triangle straddling y = 0 are ON there.
    p.SetNumRequired(-1);
    p.GetPlane(0)->SetMandatory(false);
    const QMVectorArray pts = Points({{1, -1, 1}, {1, 1, 1}, {2, 1, 1}});
    EXPECT_FALSE(p.ArePointsInside(pts));
    const int idx[3] = {0, 1, 2};
    EXPECT_FALSE(p.IsPolygonInside(pts, idx, 3));
    p.GetPlane(1)->SetPositionMask(kPos | kOn);
    EXPECT_TRUE(p.ArePointsInside(pts));
    EXPECT_TRUE(p.IsPolygonInside(pts, idx, 3));
    EXPECT_TRUE(p.IsPolygonInside(pts, idx + 1, 2));
    EXPECT_FALSE(p.IsPolygonInside(pts, idx, 0));
}

TEST(QMOPartitioner, SegmentsReachTheRegionThroughACrossing)
{
    QMPartitionerPlanes slab = Slab();
    EXPECT_TRUE(slab.IsLineIntersecting(QMVector(0.2, 0, 0), QMVector(0.8, 5, 5)));
    EXPECT_TRUE(slab.IsLineIntersecting(QMVector(0.5, 0, 0), QMVector(3, 0, 0)));
    EXPECT_TRUE(slab.IsLineIntersecting(QMVector(-1, 0, 0), QMVector(2, 0, 0)));
    EXPECT_FALSE(slab.IsLineIntersecting(QMVector(-2, 0, 0), QMVector(-1, 0, 0)));
    EXPECT_FALSE(slab.IsLineIntersecting(QMVector(-1, 0, 0), QMVector(-1, 5, 0))); // parallel
    EXPECT_FALSE(QMPartitionerPlanes().IsLineIntersecting(QMVector(0, 0, 0), QMVector(1, 0, 0)));

    // Need 1 of x > 0 and a mandatory y > 0: the end (1, -1) passes the count
    // rule without the mandatory plane being asked, but the crossing with
    // x = 0 is asked of every plane, and the mandatory one rejects it.
    QMPartitionerPlanes p;
    p.AddPlane(Plane(1, 0, 0, 0, kPos));
    p.AddPlane(Plane(0, 1, 0, 0, kPos, true));
    p.SetNumRequired(1);
    EXPECT_TRUE(p.IsPointInside(QMVector(1, -1, 0)));
    EXPECT_FALSE(p.IsLineIntersecting(QMVector(-1, -1, 0), QMVector(1, -1, 0)));
    EXPECT_TRUE(p.IsLineIntersecting(QMVector(-1, 1, 0), QMVector(-1, -1, 0)));
}

TEST(QMOPartitioner, PolygonsReachTheRegionThroughAnEdge)
{
    QMPartitionerPlanes slab = Slab(kPos | kOn);
    const QMVectorArray pts = Points({{-1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}});
    const int across[3] = {0, 1, 2};
    const int away[3] = {3, 4, 5};
    EXPECT_TRUE(slab.IsPolygonIntersecting(pts, across, 3));
    EXPECT_FALSE(slab.IsPolygonIntersecting(pts, away, 3));

    // A triangle enclosing a small box region without an edge reaching it
    // passes the count rule and is still rejected.
    QMPartitionerPlanes box;
    box.AddPlane(Plane(1, 0, 0, 1, kPos | kOn));
    box.AddPlane(Plane(-1, 0, 0, 1, kPos | kOn));
    box.AddPlane(Plane(0, 1, 0, 1, kPos | kOn));
    box.AddPlane(Plane(0, -1, 0, 1, kPos | kOn));
    const QMVectorArray big = Points({{-100, -100, 0}, {100, -100, 0}, {0, 100, 0}});
    const int tri[3] = {0, 1, 2};
    EXPECT_TRUE(box.IsPolygonInside(big, tri, 3));
    EXPECT_FALSE(box.IsPolygonIntersecting(big, tri, 3));

    // A node index outside the coordinates rejects the polygon, whatever the
    // count rule would say.
    QMPartitionerPlanes any;
    any.AddPlane(Plane(1, 0, 0, 0, kPos));
    any.SetNumRequired(0);
    const int bad[3] = {0, 1, 6};
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(any.IsPolygonInside(pts, bad, 3));
    EXPECT_FALSE(any.IsPolygonIntersecting(pts, bad, 3));
    EXPECT_TRUE(expect.saw("(piIndices[i] >= 0) && (piIndices[i] < aCoords.GetNumItems())"));
}

TEST(QMOPartitioner, BoxesReachTheRegion)
{
    QMPartitionerPlanes slab = Slab(kPos | kOn);
    EXPECT_TRUE(slab.IsBoxIntersecting(QMBoundingBox(0.2, 0, 0, 0.8, 1, 1)));   // inside
    EXPECT_TRUE(slab.IsBoxIntersecting(QMBoundingBox(-5, 0, 0, 0.5, 1, 1)));    // across one plane
    EXPECT_TRUE(slab.IsBoxIntersecting(QMBoundingBox(-5, -5, -5, 5, 5, 5)));    // around the slab
    EXPECT_FALSE(slab.IsBoxIntersecting(QMBoundingBox(2, 0, 0, 3, 1, 1)));      // beside it
    EXPECT_FALSE(QMPartitionerPlanes().IsBoxIntersecting(QMBoundingBox(0, 0, 0, 1, 1, 1)));

    QMPartitionerPlanes positive = Slab(kPos);
    qdltest::ExpectAsserts expect;
    positive.IsBoxIntersecting(QMBoundingBox(0.2, 0, 0, 0.8, 1, 1));
    EXPECT_TRUE(expect.saw("GetPlane(i)->GetPositionMask() & QMPartitionPlane::ON"));
}

TEST(QMOPartitioner, ElementsReachTheRegionThroughTheirEdges)
{
    using namespace qmfemgeo;
    Model m;
    AddUnitElement(m, QMFEM_HEXAHEDRONS, QMVector(0.5, 0, 0)); // across x = 1
    AddUnitElement(m, QMFEM_HEXAHEDRONS, QMVector(3, 0, 0));   // beside the slab
    AddUnitElement(m, QMFEM_TETRAHEDRONS); // inside, touching both planes
    const QMVectorArray& coords = *m.nodes.GetNodeArray();
    QMPartitionerPlanes slab = Slab(kPos | kOn);
    EXPECT_TRUE(slab.IsElementIntersecting(&m.elements, 0, coords));
    EXPECT_FALSE(slab.IsElementIntersecting(&m.elements, 1, coords));
    EXPECT_TRUE(slab.IsElementIntersecting(&m.elements, 2, coords));

    Model bad;
    bad.AddElement(QMFEM_TETRAHEDRONS, {0, 1, 2, 40});
    AddUnitElement(bad, QMFEM_TETRAHEDRONS);
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(slab.IsElementIntersecting(&bad.elements, 0, *bad.nodes.GetNodeArray()));
    EXPECT_TRUE(expect.saw("(piIndices[i] >= 0) && (piIndices[i] < aCoords.GetNumItems())"));
    EXPECT_FALSE(slab.IsElementIntersecting(nullptr, 0, coords));
    EXPECT_TRUE(expect.saw("pElements"));
}

TEST(QMOPartitioner, ViewFrustum)
{
    const QMFloatRect window(-1, -1, 1, 1);
    QMMatrix4 identity;
    identity.SetIdentity();
    QMPartitionerPlanes p;
    EXPECT_TRUE(p.SetViewFrustum(window, 1.0f, 10.0f, identity));
    EXPECT_EQ(p.GetNumPlanes(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.GetPlane(i)->GetPositionMask(), kPos);
        EXPECT_TRUE(p.GetPlane(i)->IsMandatory());
        EXPECT_EQ(p.GetPlane(i)->GetID(), -1);
    }
    EXPECT_TRUE(p.IsPointInside(QMVector(0, 0, -5)));
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 0, -0.5)));
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 0, -11)));
    EXPECT_FALSE(p.IsPointInside(QMVector(2, 0, -1.5)));
    EXPECT_TRUE(p.IsPointInside(QMVector(4, 0, -5)));
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 6, -5)));

    // A view matrix from world to eye: the eye at z = 10 looking down -z.
    QMMatrix4 view;
    view.SetIdentity();
    view.Translate(0, 0, -10);
    QMPartitionerPlanes moved;
    moved.AddPlane(Plane(0, 0, 1, 0, kPos, false, 7)); // z > 0 in eye coordinates
    EXPECT_TRUE(moved.SetViewFrustum(window, 1.0f, 10.0f, view));
    EXPECT_EQ(moved.GetNumPlanes(), 7);
    EXPECT_TRUE(moved.IsPointInside(QMVector(0, 0, 5)));
    EXPECT_FALSE(moved.IsPointInside(QMVector(0, 0, -5)));
    // The plane that was there moved with them: z > 10 in world coordinates.
    EXPECT_TRUE(moved.FindPlane(7)->IsPointInside(QMVector(0, 0, 10.5)));
    EXPECT_FALSE(moved.FindPlane(7)->IsPointInside(QMVector(0, 0, 9.5)));

    // Near 0 or a singular view matrix: false, nothing changes.
    QMPartitionerPlanes q;
    q.AddPlane(Plane(0, 0, 1, 0, kPos));
    EXPECT_FALSE(q.SetViewFrustum(window, 0.0f, 10.0f, identity));
    EXPECT_FALSE(q.SetViewFrustum(window, 1.0f, 10.0f, QMMatrix4(0.0)));
    EXPECT_EQ(q.GetNumPlanes(), 1);
    EXPECT_EQ(q.GetPlane(0)->GetPlane().c, 1.0);
    EXPECT_TRUE(q.IsPointInside(QMVector(0, 0, 1))); // still all (one) required, not 6
}

TEST(QMOPartitioner, OffsetAndDistanceTests)
{
    QMPartitionerPlanes p;
    p.AddPlane(Plane(0, 0, 1, 0, kPos));
    p.AddPlane(Plane(0, 0, -2, 8, kPos)); // z < 4, a normal of length 2
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 0, -0.4)));
    p.OffsetPlanes(0.5f);
    EXPECT_TRUE(p.IsPointInside(QMVector(0, 0, -0.4)));
    EXPECT_TRUE(p.IsPointInside(QMVector(0, 0, 4.4)));
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 0, 4.6)));

    QMPartitionerPlanes d;
    d.AddPlane(Plane(0, 0, 2, 0, 0)); // the mask plays no part
    d.AddPlane(Plane(0, 0, 0, -1, 0)); // an all-zero normal never rejects
    EXPECT_TRUE(d.IsPointWithinDistance(QMVector(0, 0, -0.1), 0.2f));
    EXPECT_FALSE(d.IsPointWithinDistance(QMVector(0, 0, -0.1), 0.05f));
    EXPECT_TRUE(d.IsPointWithinDistance(QMVector(0, 0, 7), 0.0f));
    EXPECT_TRUE(QMPartitionerPlanes().IsPointWithinDistance(QMVector(0, 0, 0), 0.0f));
}

TEST(QMOPartitioner, PlaneListCloneAndTransform)
{
    QMPartitionerPlanes p;
    p.AddPlane(Plane(1, 0, 0, 0, kPos, false, 5));
    p.AddPlane(Plane(0, 1, 0, 0, kPos, false, 5));
    p.AddPlane(Plane(0, 0, 1, 0, kPos, false, 9));
    EXPECT_EQ(p.FindPlaneIndex(5), 0);
    EXPECT_EQ(p.FindPlaneIndex(9), 2);
    EXPECT_EQ(p.FindPlaneIndex(4), -1);
    EXPECT_EQ(p.FindPlane(4), nullptr);
    EXPECT_EQ(p.FindPlane(9), p.GetPlane(2));
    EXPECT_TRUE(p.RemovePlaneByID(5));
    EXPECT_EQ(p.GetNumPlanes(), 2);
    EXPECT_EQ(p.GetPlane(0)->GetPlane().b, 1.0); // the second plane with ID 5 stays
    EXPECT_FALSE(p.RemovePlaneByID(4));

    // A clone holds copies: changing its masks leaves the source alone.
    p.SetNumRequired(1);
    std::unique_ptr<QMPartitionerPlanes> pClone(p.Clone());
    ASSERT_EQ(pClone->GetNumPlanes(), 2);
    EXPECT_TRUE(pClone->IsPointInside(QMVector(-1, 1, -1))); // need 1 copied
    for (int i = 0; i < pClone->GetNumPlanes(); ++i)
        pClone->GetPlane(i)->SetPositionMask(pClone->GetPlane(i)->GetPositionMask() | kOn);
    EXPECT_EQ(p.GetPlane(0)->GetPositionMask(), kPos);
    std::unique_ptr<QMPartitioner> pBase(static_cast<const QMPartitioner&>(p).Clone());
    EXPECT_TRUE(pBase->IsPointInside(QMVector(-1, 1, -1)));

    // Moving the region: y > 0 and z > 0 shifted by (0, 2, 3).
    QMMatrix4 shift;
    shift.SetIdentity();
    shift.Translate(0, 2, 3);
    p.SetNumRequired(-1);
    p.Transform(shift);
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 1, 1)));
    EXPECT_TRUE(p.IsPointInside(QMVector(0, 2.5, 3.5)));

    p.RemovePlane(0);
    EXPECT_EQ(p.GetNumPlanes(), 1);
    p.RemoveAllPlanes();
    EXPECT_EQ(p.GetNumPlanes(), 0);
    EXPECT_FALSE(p.IsPointInside(QMVector(0, 2.5, 3.5)));
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(p.GetPlane(0), nullptr);
    EXPECT_TRUE(expect.saw("iIndex >= 0 && iIndex < m_nSize"));
}

} // namespace

} // namespace test_QMOPartitioner
