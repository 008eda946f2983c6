// The finite-element geometry: its list of owned parts, node operations,
// totals and look-ups.
#include "QMOBoundingBox.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "QMOMatrix.h"
#include "QMONodes.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataFEMGeometry {

namespace {

// Each handle holds one counted reference, the baseline for the counts below: a part that only the
// test holds reads refCount() 1, and 2 once a geometry has taken it.
typedef qdl::ref<QMDataFEMGeometry> Geometry;
typedef qdl::ref<QMDataFEMPart> Part;

Part MakePart(int iID)
{
    Part part(new QMDataFEMPart);
    part->SetID(iID);
    return part;
}

// A part whose nodes (IDs iFirstID ..) lie on the x axis at the given places.
Part PartWithNodes(int iID, const std::vector<double>& xs, int iFirstID = -1)
{
    Part part = MakePart(iID);
    // IDs are switched on only for a first ID of 0 or more; otherwise each node is added with the
    // ID -1. With iFirstID 200 and two places the nodes get 200 and 201.
    qdl::ref<QMNodes> nodes(new QMNodes(iFirstID >= 0, false));
    for (size_t i = 0; i < xs.size(); ++i)
        nodes->AddNode(QMVector(xs[i], 0, 0), iFirstID >= 0 ? iFirstID + static_cast<int>(i) : -1);
    part->SetNodes(nodes.p());
    return part;
}

// Builds geometry 9 with the parts 10, 11 and 12 at the indices 0, 1 and 2. The caller's vector
// shares ownership, so the tests can still inspect the parts after the geometry has dropped them
// or is gone.
Geometry ThreeParts(std::vector<Part>& parts)
{
    Geometry g(new QMDataFEMGeometry);
    g->SetID(9);
    for (int id : {10, 11, 12}) {
        parts.push_back(MakePart(id));
        EXPECT_EQ(id - 10, g->AddPart(parts.back().p()));
    }
    return g;
}

} // namespace

TEST(QMODataFEMGeometry, AddPartCountsOwnsAndRefusesDuplicateIDs)
{
    std::vector<Part> parts;
    Geometry g = ThreeParts(parts);
    EXPECT_EQ(2, parts[1]->refCount());
    EXPECT_EQ(g.p(), parts[1]->GetOwnerGeometry());
    // Geometry ID and index come through the owner link; a part without an owner asserts and gives
    // -1 for both.
    EXPECT_EQ(9, parts[1]->GetGeometryID());
    EXPECT_EQ(1, parts[1]->GetIndexInGeometry());
    EXPECT_EQ(QMGeoPartID(9, 12), parts[2]->GetGeoPartID());

    // The twin has the ID of the part at index 1. The refusal must leave it untouched, with no
    // reference taken and no owner set, or it would point at a geometry that does not list it.
    Part twin = MakePart(11);
    EXPECT_EQ(-1, g->AddPart(twin.p()));
    EXPECT_EQ(1, twin->refCount());
    EXPECT_EQ(nullptr, twin->GetOwnerGeometry());

    // A null part is an empty entry, which the look-ups pass over.
    EXPECT_EQ(3, g->AddPart(nullptr));
    // The empty entry counts as a part, so GetPart can give null for an index below GetNumParts().
    EXPECT_EQ(4, g->GetNumParts());
    EXPECT_EQ(nullptr, g->GetPart(3));
    // -1 is also the ID of a part that was never given one; it must not match the empty entry.
    EXPECT_EQ(-1, g->GetPartIndex(-1));
    EXPECT_EQ(2, g->GetPartIndex(12));
    EXPECT_EQ(parts[0].p(), g->GetPartByID(10));
    EXPECT_EQ(nullptr, g->GetPartByID(13));
}

TEST(QMODataFEMGeometry, DroppedPartsAreReleasedAndLoseTheirOwner)
{
    {
        std::vector<Part> parts;
        Geometry g = ThreeParts(parts);
        // The inner call appends an empty entry and returns its index 3; removing an entry that
        // holds no part reports false.
        EXPECT_FALSE(g->RemovePart(g->AddPart(nullptr)));
        EXPECT_TRUE(g->RemovePart(0));
        EXPECT_EQ(1, parts[0]->refCount());
        EXPECT_EQ(nullptr, parts[0]->GetOwnerGeometry());
        // Removal closes the gap: part 11 moves from index 1 to 0, so an index kept across
        // RemovePart no longer names the same part.
        EXPECT_EQ(parts[1].p(), g->GetPart(0));
        // The removed part joins another geometry without complaint.
        Geometry other(new QMDataFEMGeometry);
        EXPECT_EQ(0, other->AddPart(parts[0].p()));
        EXPECT_EQ(other.p(), parts[0]->GetOwnerGeometry());
    }
    {
        std::vector<Part> parts;
        Geometry g = ThreeParts(parts);
        Part replacement = MakePart(20);
        // SetPart replaces in place. The old part has to lose both its reference and its owner
        // link, just as after RemovePart.
        g->SetPart(1, replacement.p());
        EXPECT_EQ(1, parts[1]->refCount());
        EXPECT_EQ(nullptr, parts[1]->GetOwnerGeometry());
        EXPECT_EQ(g.p(), replacement->GetOwnerGeometry());
        // Growing from three to five appends empty entries; shrinking to zero must release the
        // parts and clear their owner.
        EXPECT_TRUE(g->SetNumParts(5));
        EXPECT_EQ(5, g->GetNumParts());
        EXPECT_EQ(nullptr, g->GetPart(4));
        EXPECT_TRUE(g->SetNumParts(0));
        EXPECT_EQ(0, g->GetNumParts());
        for (const Part* p : {&parts[0], &parts[2], &replacement}) {
            EXPECT_EQ(1, (*p)->refCount());
            EXPECT_EQ(nullptr, (*p)->GetOwnerGeometry());
        }
    }
    {
        // A part that outlives its geometry keeps no link to it.
        std::vector<Part> parts;
        // The returned reference is a temporary, so the geometry dies at the end of this statement
        // while the vector still holds its parts.
        ThreeParts(parts);
        for (const Part& p : parts) {
            EXPECT_EQ(1, p->refCount());
            EXPECT_EQ(nullptr, p->GetOwnerGeometry());
        }
    }
}

TEST(QMODataFEMGeometry, OnlyTheOwnerClearsTheOwnerLink)
{
    // After continued assertions a part sits in two geometries and names the second.
    Part part = MakePart(1);
    Geometry first(new QMDataFEMGeometry);
    Geometry second(new QMDataFEMGeometry);
    first->AddPart(part.p());
    {
        qdltest::ExpectAsserts asserts;
        // The empty entry creates index 0, which SetPart then fills.
        second->AddPart(nullptr);
        second->SetPart(0, part.p());
        EXPECT_TRUE(asserts.saw("pPart->GetOwnerGeometry() == NULL"));
    }
    EXPECT_EQ(second.p(), part->GetOwnerGeometry());
    {
        qdltest::ExpectAsserts asserts;
        // Dropping the last reference destroys the first geometry, which finds a part that names
        // another owner. It asserts and leaves the link alone; clearing it would cut the part off
        // from the second geometry, which still holds it.
        first = nullptr;
        EXPECT_TRUE(asserts.saw("pPart->GetOwnerGeometry() == this"));
    }
    EXPECT_EQ(second.p(), part->GetOwnerGeometry());
    second = nullptr;
    EXPECT_EQ(nullptr, part->GetOwnerGeometry());
    // Both geometries took a reference and both gave it back, so only the test's own is left.
    EXPECT_EQ(1, part->refCount());
}

TEST(QMODataFEMGeometry, SetPartAssertsButStoresAndTheLowerIndexWins)
{
    std::vector<Part> parts;
    Geometry g = ThreeParts(parts);
    Part twin = MakePart(10);
    {
        qdltest::ExpectAsserts asserts;
        // AddPart refuses a duplicate ID with -1, but SetPart stores it after the assert. ID 10
        // then sits at the indices 0 and 2.
        g->SetPart(2, twin.p());
        EXPECT_TRUE(asserts.saw("GetPartIndex(pPart->GetID()) == -1"));
    }
    EXPECT_EQ(twin.p(), g->GetPart(2));
    EXPECT_EQ(0, g->GetPartIndex(10));
}

TEST(QMODataFEMGeometry, BoundingBoxOverPartsWithNodes)
{
    Geometry g(new QMDataFEMGeometry);
    QMBoundingBox box;
    EXPECT_FALSE(g->GetBoundingBox(&box));
    // The temporary handle goes at the end of the statement; the geometry's reference keeps the
    // part alive.
    g->AddPart(MakePart(1).p()); // no nodes
    g->AddPart(nullptr);
    EXPECT_FALSE(g->GetBoundingBox(&box));
    // Without any nodes the box is inverted, its minimum above its maximum, and so cannot be
    // mistaken for a point at the origin.
    EXPECT_TRUE(box.GetMin().x > box.GetMax().x);

    g->AddPart(PartWithNodes(2, {0, 1}).p());
    // The part's transformation enters the box: its nodes at 0 and 2 count as 5 and 7, which with
    // the other part's 0 to 1 gives 0 to 7.
    Part moved = PartWithNodes(3, {0, 2});
    QMMatrix4 m;
    m.SetIdentity();
    m.Translate(5, 0, 0);
    moved->SetTransformation(m);
    g->AddPart(moved.p());
    EXPECT_TRUE(g->GetBoundingBox(&box));
    EXPECT_EQ(QMVector(0, 0, 0), box.GetMin());
    EXPECT_EQ(QMVector(7, 0, 0), box.GetMax());
}

TEST(QMODataFEMGeometry, NodeOperationsRaiseTheNodesModificationCounts)
{
    Geometry g(new QMDataFEMGeometry);
    Part bare = MakePart(1);
    Part withNodes = PartWithNodes(2, {1, 2});
    g->AddPart(bare.p());
    g->AddPart(nullptr);
    g->AddPart(withNodes.p());
    g->Translate(QMVector(1, 0, 0));
    // The operations differ for a part without nodes: Translate leaves its count at 0, Scale
    // raises it. The other part starts at 1 from SetNodes, so one Translate makes 2.
    EXPECT_EQ(0, bare->GetNodesModificationCount());
    EXPECT_EQ(2, withNodes->GetNodesModificationCount());
    EXPECT_EQ(QMVector(3, 0, 0), withNodes->GetNodes()->Get(1));
    g->Scale(2.0);
    EXPECT_EQ(1, bare->GetNodesModificationCount());
    EXPECT_EQ(3, withNodes->GetNodesModificationCount());
    EXPECT_EQ(QMVector(6, 0, 0), withNodes->GetNodes()->Get(1));
    g->Scale(1, 2, 3);
    EXPECT_EQ(2, bare->GetNodesModificationCount());
}

TEST(QMODataFEMGeometry, TotalsAndLookUpsOverTheParts)
{
    Geometry g(new QMDataFEMGeometry);
    Part first = PartWithNodes(1, {0, 1, 2}, 100);
    Part second = PartWithNodes(2, {0, 1}, 200);
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    const int aiLine[2] = {0, 1};
    elements->AddElement(QMFEM_BEAMS, aiLine, 2, 55, -1);
    second->SetElements(elements.p());
    qdl::ref<QMIFS> ifs(new QMIFS);
    const int aiTriangle[3] = {0, 1, 2};
    ifs->AddPolygon(aiTriangle, 3, -1);
    first->SetIFS(ifs.p());
    g->AddPart(first.p());
    g->AddPart(nullptr);
    g->AddPart(second.p());

    // The nodes are 3 + 2; the beam brings two connects and the triangle three. The empty entry
    // between the parts adds nothing.
    EXPECT_EQ(5, g->GetTotalNumNodes());
    EXPECT_EQ(1, g->GetTotalNumElements());
    EXPECT_EQ(2, g->GetTotalNumConnects());
    EXPECT_EQ(1, g->GetTotalNumIFSPolygons());
    EXPECT_EQ(3, g->GetTotalNumIFSConnects());

    int iIndex = -9;
    int iPart = -9;
    // The index is the node's place within its own part: the IDs there start at 200, so 201 is at
    // 1.
    EXPECT_TRUE(g->FindNode(201, &iIndex, &iPart));
    EXPECT_EQ(1, iIndex);
    EXPECT_EQ(2, iPart);
    // Both outputs are optional.
    EXPECT_TRUE(g->FindNode(100, nullptr, nullptr));
    EXPECT_TRUE(g->FindElement(55, &iIndex, &iPart));
    EXPECT_EQ(0, iIndex);
    EXPECT_EQ(2, iPart);
    // Fresh markers show that a failed look-up writes to neither output.
    iIndex = iPart = -9;
    EXPECT_FALSE(g->FindNode(300, &iIndex, &iPart));
    EXPECT_FALSE(g->FindElement(56, &iIndex, &iPart));
    EXPECT_EQ(-9, iIndex);
    EXPECT_EQ(-9, iPart);
}

} // namespace test_QMODataFEMGeometry
