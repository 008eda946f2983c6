// One part of a finite-element geometry: blocks and their modification
// counts, node and element records, and the cached element tree.
#include "QMOBBTreeFEMElements.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "QMONodes.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMODataFEMPart {

namespace {

using namespace qmfemtest;

// A unit hexahedron on nodes with IDs 100 .. 107, offset in x.
qdl::ref<QMNodes> CubeNodes(double dx)
{
    qdl::ref<QMNodes> nodes(new QMNodes(true, false));
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) nodes->AddNode(QMVector(c[i][0] + dx, c[i][1], c[i][2]), 100 + i);
    return nodes;
}

qdl::ref<QMDataFEMElements> OneHex(const std::vector<int>& nodes = Sequence(0, 8))
{
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    elements->AddElement(QMFEM_HEXAHEDRONS, nodes.data(), static_cast<int>(nodes.size()), 7, -1);
    return elements;
}

// The element the part's tree finds at the point, -1 for none.
int TreeHit(const QMDataFEMPart& part, double x)
{
    int iElement = -1;
    if (!part.GetElementTree()) return -2;
    part.GetElementTree()->FindElement(QMVector(x, 0.5, 0.5), &iElement, 1e-9);
    return iElement;
}

} // namespace

TEST(QMODataFEMPart, SettingABlockCountsItAndRaisesItsModificationCount)
{
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    qdl::ref<QMNodes> nodes = CubeNodes(0);
    qdl::ref<QMNodes> other = CubeNodes(0);
    part->SetNodes(nodes.p());
    EXPECT_EQ(2, nodes->refCount());
    EXPECT_EQ(1, part->GetNodesModificationCount());
    // The same pointer again: no second reference, but the count moves.
    part->SetNodes(nodes.p());
    EXPECT_EQ(2, nodes->refCount());
    EXPECT_EQ(2, part->GetNodesModificationCount());
    part->SetNodes(other.p());
    EXPECT_EQ(1, nodes->refCount());
    EXPECT_EQ(2, other->refCount());
    EXPECT_EQ(8, part->GetNumNodes());
    part->SetNodes(nullptr);
    EXPECT_EQ(1, other->refCount());
    EXPECT_EQ(0, part->GetNumNodes());
    EXPECT_EQ(4, part->GetNodesModificationCount());

    qdl::ref<QMDataFEMElements> elements = OneHex();
    qdl::ref<QMIFS> ifs(new QMIFS);
    part->SetElements(elements.p());
    part->SetElements(elements.p());
    part->SetIFS(ifs.p());
    EXPECT_EQ(2, elements->refCount());
    EXPECT_EQ(2, ifs->refCount());
    EXPECT_EQ(2, part->GetElementsModificationCount());
    EXPECT_EQ(1, part->GetIFSModificationCount());
    EXPECT_EQ(1, part->GetNumElements());
    part = nullptr;
    EXPECT_EQ(1, elements->refCount());
    EXPECT_EQ(1, ifs->refCount());
}

TEST(QMODataFEMPart, IdentityWithoutAGeometry)
{
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    EXPECT_EQ(-1, part->GetID());
    {
        qdltest::ExpectAsserts asserts;
        part->SetID(-3);
        EXPECT_TRUE(asserts.saw("iID >= 0"));
    }
    EXPECT_EQ(-3, part->GetID());
    part->SetID(4);
    EXPECT_EQ(QMGeoPartID(-1, 4), part->GetGeoPartID());
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(-1, part->GetGeometryID());
    EXPECT_EQ(-1, part->GetIndexInGeometry());
    EXPECT_EQ(2u, asserts.count());
    EXPECT_TRUE(asserts.saw("m_pParentGeometry"));

    EXPECT_EQ(nullptr, part->GetTransformation());
    QMMatrix4 m;
    m.SetIdentity();
    m.Translate(1, 2, 3);
    part->SetTransformation(m);
    ASSERT_NE(nullptr, part->GetTransformation());
    EXPECT_EQ(m, *part->GetTransformation());
}

TEST(QMODataFEMPart, RecordsWithoutBlocksStayUntouched)
{
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    qdltest::CaptureLogger log("zek.qdl.unstruct");
    QMNode node(QMVector(1, 2, 3), 77, 5);
    QMElement element;
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(part->GetNode(0, &node));
        part->SetNodes(CubeNodes(0).p());
        EXPECT_FALSE(part->GetElement(0, &element, false, true));
    }
    EXPECT_EQ(77, node.GetID());
    EXPECT_EQ(QMFEM_NULL_ELEMENT, element.GetType());
    EXPECT_EQ(nullptr, element.GetConnects());
    EXPECT_EQ((std::vector<std::string>{"No nodes available", "No elements or nodes available"}), log.messages());
}

TEST(QMODataFEMPart, ElementRecordsCarryIndicesIDsOrNodes)
{
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(CubeNodes(0).p());
    // Connect 99 lies outside the eight nodes.
    part->SetElements(OneHex({0, 1, 2, 3, 4, 5, 6, 99}).p());

    QMElement element;
    ASSERT_TRUE(part->GetElement(0, &element, false, false));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 99}), Items(element.GetConnects()));
    EXPECT_EQ(7, element.GetID());

    // Node IDs win over node records.
    ASSERT_TRUE(part->GetElement(0, &element, true, true));
    EXPECT_EQ((std::vector<int>{100, 101, 102, 103, 104, 105, 106, -1}), Items(element.GetConnects()));
    EXPECT_EQ(nullptr, element.GetNodes());

    ASSERT_TRUE(part->GetElement(0, &element, false, true));
    EXPECT_EQ(nullptr, element.GetConnects());
    ASSERT_NE(nullptr, element.GetNodes());
    EXPECT_EQ(106, element.GetNodes()[6].GetID());
    EXPECT_EQ(QMVector(1, 1, 1), element.GetNodes()[6].GetCoord());
    EXPECT_EQ(-1, element.GetNodes()[7].GetID());
    EXPECT_TRUE(element.GetNodes()[7].GetCoord().IsUndefined());

    QMNode node;
    ASSERT_TRUE(part->GetNode(2, &node));
    EXPECT_EQ(102, node.GetID());
}

TEST(QMODataFEMPart, ElementTreeIsRebuiltWhenItsInputsMove)
{
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    qdl::ref<QMNodes> nodes = CubeNodes(0);
    part->SetNodes(nodes.p());
    part->SetElements(OneHex().p());
    EXPECT_TRUE(part->UpdateElementTree(nodes.p()));
    ASSERT_NE(nullptr, part->GetElementTree());
    EXPECT_TRUE(part->GetElementTree()->GetUseLeafGroups());
    EXPECT_EQ(0, TreeHit(*part, 0.5));

    // Moved without a new count: the tree is kept, its boxes at the old place.
    nodes->Translate(QMVector(10, 0, 0));
    part->UpdateElementTree(nodes.p());
    EXPECT_EQ(-1, TreeHit(*part, 10.5));
    // Handing in the same node set again raises the count: rebuilt.
    part->SetNodes(nodes.p());
    part->UpdateElementTree(nodes.p());
    EXPECT_EQ(0, TreeHit(*part, 10.5));

    // Another node set; the tree keeps it alive after its last outside holder goes.
    part->UpdateElementTree(CubeNodes(20).p());
    EXPECT_EQ(0, TreeHit(*part, 20.5));
    // New elements leave the tree on the old ones, which it keeps alive.
    part->SetElements(OneHex().p());
    EXPECT_EQ(0, TreeHit(*part, 20.5));

    part->DeleteElementTree();
    EXPECT_EQ(nullptr, part->GetElementTree());
    // Without elements no tree is made.
    part->SetElements(nullptr);
    part->UpdateElementTree(nodes.p());
    EXPECT_EQ(nullptr, part->GetElementTree());
}

} // namespace test_QMODataFEMPart
