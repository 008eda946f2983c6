// The node set, its framework view, and the node and element records.
#include "QMONodes.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMONodes {

namespace {

using namespace qmfemtest;

// Ten nodes i at (i, 2i, 0) with ID 100 + i and source index 200 + i.
qdl::ref<QMNodes> TenNodes()
{
    qdl::ref<QMNodes> pNodes(new QMNodes(true, true));
    for (int i = 0; i < 10; ++i) pNodes->AddNode(QMVector(i, 2.0 * i, 0), 100 + i, 200 + i);
    return pNodes;
}

TEST(QMONodes, IDsAndSourceIndices)
{
    QMNodes withIDs(true, false);
    // In a set with IDs, -1 marks a node that has none.
    withIDs.AddNode(QMVector(0, 0, 0), -1, -1);
    withIDs.AddNode(QMVector(1, 0, 0), 7, -1);
    withIDs.AddNode(QMVector(2, 0, 0), 7, -1);
    EXPECT_EQ(withIDs.GetNodeID(0), -1);
    EXPECT_EQ(withIDs.GetSourceIndex(0), -1);
    // Nodes 1 and 2 share ID 7, and the search returns the first of them.
    EXPECT_EQ(withIDs.FindNodeIndex(7), 1);
    EXPECT_EQ(withIDs.FindNodeIndex(8), -1);
    QMNodes plain;
    plain.AddNode(QMVector(0, 0, 0));
    EXPECT_EQ(plain.GetNodeID(0), -1);
    // A set without an ID array finds nothing, not even -1, although GetNodeID reports -1 for its
    // node.
    EXPECT_EQ(plain.FindNodeIndex(-1), -1);
    QMNode node;
    withIDs.GetNode(2, &node);
    EXPECT_EQ(node.GetID(), 7);
    EXPECT_EQ(node.GetSourceIndex(), -1);
    EXPECT_EQ(node.GetCoord().x, 2.0);
    qdltest::ExpectAsserts expect;
    // This set has no array to hold the ID, so the call asserts. The node is still added, as the
    // final count of 2 shows.
    plain.AddNode(QMVector(1, 1, 1), 5, -1);
    EXPECT_TRUE(expect.saw("iID < 0 || m_paiIDs"));
    plain.SetSourceIndex(0, 3);
    EXPECT_TRUE(expect.saw("m_paiSourceIndices"));
    EXPECT_EQ(plain.GetNumNodes(), 2);
}

TEST(QMONodes, BoundingBoxState)
{
    QMNodes empty;
    QMBoundingBox box(9, 9, 9, 9, 9, 9);
    // Without nodes there is no box: the result is null and the caller's box keeps its old values.
    EXPECT_EQ(empty.GetBoundingBox(&box), nullptr);
    EXPECT_EQ(box.GetMin().x, 9.0);

    QMNodes nodes;
    nodes.AddNode(QMVector(0, 0, 0));
    nodes.AddNode(QMVector(1, 2, 3));
    const int iCount = nodes.GetChangeCount();
    // The non-const call brings the box up to date after the two AddNode calls. The const one used
    // below only hands out what is there.
    const QMBoundingBox* pBox = nodes.GetBoundingBox();
    ASSERT_TRUE(pBox);
    EXPECT_FALSE(pBox->IsDirty());
    EXPECT_EQ(pBox->GetMax().z, 3.0);
    // InsertNode widens a clean box and keeps it clean; the counter stays.
    EXPECT_TRUE(nodes.InsertNode(0, QMVector(-5, 0, 0), -1, -1));
    // Read through the const overload, which does not recompute, so the clean state must come from
    // InsertNode itself.
    EXPECT_FALSE(static_cast<const QMNodes&>(nodes).GetBoundingBox()->IsDirty());
    EXPECT_EQ(nodes.GetBoundingBox()->GetMin().x, -5.0);
    EXPECT_EQ(nodes.GetChangeCount(), iCount);
    // Unlike InsertNode, AddNode leaves the box dirty, and the const overload then asserts.
    nodes.AddNode(QMVector(0, 0, 9));
    {
        qdltest::ExpectAsserts expect;
        static_cast<const QMNodes&>(nodes).GetBoundingBox();
        EXPECT_TRUE(expect.saw("!m_boundingBox.IsDirty()"));
    }
    nodes.Translate(QMVector(1, 0, 0));
    nodes.Scale(2.0);
    // The largest z is 9 and the shift leaves it alone, so doubling gives 18. The x of node 0 goes
    // from -5 to -4 and then to -8.
    EXPECT_EQ(nodes.GetBoundingBox()->GetMax().z, 18.0);
    EXPECT_EQ(nodes.Get(0).x, -8.0);
}

TEST(QMONodes, RemoveAndResizeKeepTheArraysInStep)
{
    qdl::ref<QMNodes> pNodes = TenNodes();
    // The arguments are the first index and a count: nodes 2, 3 and 4 go. Coordinates, IDs and
    // source indices must close the gap together, or a node would carry another node's ID.
    EXPECT_TRUE(pNodes->RemoveNodes(2, 3));
    ASSERT_EQ(pNodes->GetNumNodes(), 7);
    const std::vector<int> kept = {0, 1, 5, 6, 7, 8, 9};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pNodes->Get(i).x, kept[i]);
        EXPECT_EQ(pNodes->GetNodeID(i), 100 + kept[i]);
        EXPECT_EQ(pNodes->GetSourceIndex(i), 200 + kept[i]);
    }
    {
        qdltest::ExpectAsserts expect;
        // With seven nodes, 5 + 3 runs past the end and 7 is one past the last index. InsertNode
        // refuses 7 too, so it cannot be used to append.
        EXPECT_FALSE(pNodes->RemoveNodes(5, 3));
        EXPECT_FALSE(pNodes->RemoveNode(7));
        EXPECT_FALSE(pNodes->InsertNode(7, QMVector(0, 0, 0), 1, 1));
        EXPECT_GE(expect.count(), 3u);
    }
    EXPECT_EQ(pNodes->GetNumNodes(), 7);
    // Growing fills the new places with zero coordinates and ID -1, and the ID array grows along.
    EXPECT_TRUE(pNodes->SetNumNodes(9));
    EXPECT_EQ(pNodes->GetNodeID(8), -1);
    EXPECT_EQ(pNodes->Get(8).y, 0.0);
    EXPECT_EQ(pNodes->GetIDArray()->GetNumItems(), 9);
    EXPECT_TRUE(pNodes->SetNumNodes(0));
    EXPECT_EQ(pNodes->GetNumNodes(), 0);
    // Emptying the set removes the nodes but keeps the ID array, so the set still counts as one
    // with IDs.
    EXPECT_TRUE(pNodes->HasIDs());
}

TEST(QMONodes, CopyInterpolateAndView)
{
    qdl::ref<QMNodes> pA = TenNodes();
    QMNodes b(false, false);
    // The target was made without IDs or source indices; assignment brings both arrays over.
    // Assigning the set to itself afterwards must not lose them.
    b = *pA;
    const QMNodes& self = b;
    b = self;
    EXPECT_EQ(b.GetNodeID(9), 109);
    b.Scale(3.0);
    QMNodes mid;
    EXPECT_TRUE(mid.Interpolate(*pA, b, 0.5, true));
    // Node 4 has y = 8 in the first set and 24 in the scaled one, and halfway between them is 16.
    EXPECT_EQ(mid.Get(4).y, 16.0);
    EXPECT_EQ(mid.GetNodeID(4), 104);
    EXPECT_EQ(mid.GetSourceIndex(4), 204);
    EXPECT_FALSE(mid.GetBoundingBox()->IsDirty());
    // Factor 0 gives the first set: x of node 9 is 9 and not 27. The last argument is false this
    // time, so the IDs from the call before are dropped.
    EXPECT_TRUE(mid.Interpolate(*pA, b, 0.0, false));
    EXPECT_FALSE(mid.HasIDs());
    EXPECT_EQ(mid.Get(9).x, 9.0);
    QMNodes none0, none1;
    EXPECT_TRUE(mid.Interpolate(none0, none1, 0.5, false));
    EXPECT_EQ(mid.GetNumNodes(), 0);
    {
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(mid.Interpolate(*pA, none0, 0.5, false));
        EXPECT_TRUE(expect.saw("nodes0.GetNumNodes() == nodes1.GetNumNodes()"));
    }

    QMNodesValueArray view(pA.p());
    EXPECT_EQ(view.size(), 10u);
    EXPECT_EQ(view.val(3).y(), 6.0f);
    // A view on no node set is allowed and has size 0.
    QMNodesValueArray noNodes(nullptr);
    EXPECT_EQ(noNodes.size(), 0u);
}

TEST(QMONodes, RawBuffersAreTakenOver)
{
    QMVector* pCoords = new QMVector[2]{QMVector(1, 0, 0), QMVector(2, 0, 0)};
    int* piIDs = new int[2]{5, 6};
    // The set takes over both buffers, which is why they come from new[] and are not deleted here.
    qdl::ref<QMNodes> pNodes(new QMNodes(pCoords, 2, piIDs, nullptr));
    EXPECT_EQ(pNodes->FindNodeIndex(6), 1);
    EXPECT_FALSE(pNodes->HasSourceIndices());
    {
        qdltest::ExpectAsserts expect;
        qdl::ref<QMNodes> pBad(new QMNodes(new QMVector[1], 0, new int[1], nullptr));
        EXPECT_TRUE(expect.saw("iNumItems > 0"));
        EXPECT_EQ(pBad->GetNumNodes(), 0);
    }
    QMVectorArray aNew;
    aNew.Append(QMVector(7, 7, 7));
    // One coordinate for two nodes overwrites the first node only; the number of nodes stays 2.
    EXPECT_TRUE(pNodes->SetNodes(aNew));
    EXPECT_EQ(pNodes->Get(0).x, 7.0);
    EXPECT_EQ(pNodes->GetNumNodes(), 2);
    pNodes->SetSourceIndices(Ints({1, 2}));
    EXPECT_EQ(pNodes->GetSourceIndex(1), 2);
}

TEST(QMONodes, ElementRecord)
{
    QMElement element;
    EXPECT_EQ(element.GetType(), QMFEM_NULL_ELEMENT);
    EXPECT_EQ(element.GetUserProperty(2), -1);
    // One connect too few: refused, the old content kept.
    EXPECT_TRUE(element.Set(QMFEM_TRIANGLES, Ints({1, 2, 3}), 9, 4));
    // A quad needs four connects. The refused call must not leave the new type or ID behind with
    // the old connects.
    EXPECT_FALSE(element.Set(QMFEM_QUADS, Ints({1, 2, 3}), 10, 5));
    EXPECT_EQ(element.GetType(), QMFEM_TRIANGLES);
    EXPECT_EQ(element.GetID(), 9);
    EXPECT_EQ(element.GetNumNodes(), 3);

    // Connects given by node IDs become node indices, or nothing changes.
    qdl::ref<QMNodes> pNodes = TenNodes();
    QMElement byIDs;
    const int aiIDs[] = {103, 105, 109};
    byIDs.Set(QMFEM_TRIANGLES, aiIDs, 3, 1, -1);
    // IDs 103, 105 and 109 belong to the nodes at indices 3, 5 and 9.
    EXPECT_TRUE(byIDs.MapNodeIDsToIndices(pNodes.p()));
    EXPECT_EQ(Items(byIDs.GetConnects()), (std::vector<int>{3, 5, 9}));
    // 103 could be mapped, but 999 is not in the set. The list stays as IDs throughout, so it
    // never mixes IDs with indices.
    const int aiMissing[] = {103, 999, 109};
    byIDs.Set(QMFEM_TRIANGLES, aiMissing, 3, 1, -1);
    EXPECT_FALSE(byIDs.MapNodeIDsToIndices(pNodes.p()));
    EXPECT_EQ(Items(byIDs.GetConnects()), (std::vector<int>{103, 999, 109}));
    // The raw setter gives exactly the values given.
    byIDs.Set(QMFEM_BEAMS, aiIDs, 2, 1, -1);
    EXPECT_EQ(Items(byIDs.GetConnects()), (std::vector<int>{103, 105}));

    // Copies: node records, only user properties from an empty record, and
    // records whose connects do not match their type.
    QMElement withNodes;
    QMNode aNodes[2] = {QMNode(0, 0, 0, 1, -1), QMNode(1, 0, 0, 2, -1)};
    // Set with node records leaves the connects null, so a copy has to carry the nodes and cope
    // without connects.
    withNodes.Set(QMFEM_BEAMS, aNodes, 8, -1);
    QMElement copy(withNodes);
    ASSERT_TRUE(copy.GetNodes());
    EXPECT_EQ(copy.GetNodes()[1].GetID(), 2);
    EXPECT_EQ(copy.GetConnects(), nullptr);
    QMElement onlyProperties;
    onlyProperties.SetUserProperty(1, 42);
    QMElement copy2(onlyProperties);
    EXPECT_EQ(copy2.GetUserProperty(1), 42);
    EXPECT_EQ(copy2.GetType(), QMFEM_NULL_ELEMENT);
    EXPECT_EQ(copy2.GetConnects(), nullptr);
    QMElement odd;
    // The raw setter accepts three connects for a quad. A copy must go by the stored count of 3,
    // since going by the type would read a fourth value.
    odd.Set(QMFEM_QUADS, aiIDs, 3, 5, 6);
    copy2 = odd;
    EXPECT_EQ(copy2.GetType(), QMFEM_QUADS);
    EXPECT_EQ(Items(copy2.GetConnects()), (std::vector<int>{103, 105, 109}));
    EXPECT_EQ(copy2.GetGlobalIndex(), 6);
    // Assigning a record without connects has to clear those the target still holds.
    copy2 = onlyProperties;
    EXPECT_EQ(copy2.GetConnects(), nullptr);
    qdltest::ExpectAsserts expect;
    // Index 2 was accepted above and 3 is one too far: the call asserts and returns -1.
    EXPECT_EQ(element.GetUserProperty(3), -1);
    EXPECT_TRUE(expect.saw("(iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES)"));
}

} // namespace

} // namespace test_QMONodes
