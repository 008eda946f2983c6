// Query specifications: components per result type, copies, and the
// resolution of part and item IDs into indices under each mapping.
#include "QMOFEMQuerySpec.h"
#include "qdlTestSupport.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOFEMQuerySpec {

// Feeds query specifications with items that carry IDs, indices or both, and checks what
// UpdateItemIndices makes of them against a small two-part geometry. The part is resolved first,
// then the item within that part, as a node or an element depending on the result mapping. IDs are
// fixed offsets from indices, so expected values can be worked out by hand. Further tests cover
// the component count per result type and the geometry reference that a specification and its
// copies hold.
QMFEMQueryItem Item(int iPartIndex, int iPartID, int iItemIndex, int iItemID)
{
    QMFEMQueryItem item;
    item.part.Set(iPartIndex, iPartID);
    item.item.Set(iItemIndex, iItemID);
    item.iSubItem = 9;
    return item;
}

// A geometry of parts 10 and 20, each two hexahedra (IDs 100 + e) over
// twelve nodes with IDs 1000 + n.
qdl::ref<QMDataFEMPart> PartWithIDs(int iID)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    QMIntArray aiIDs;
    for (int n = 0; n < 12; ++n) {
        // Lays the nodes out as a 3 by 2 by 2 grid with x running fastest. Node 7, for example,
        // lands at (1, 0, 1).
        nodes->AddNode(QMVector(n % 3, (n / 3) % 2, n / 6));
        // The index of a node is its ID minus 1000, so ID 1003 must resolve to 3.
        aiIDs.Append(1000 + n);
    }
    nodes->SetIDs(aiIDs);
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements(false, true, false, 0));
    for (int e = 0; e < 2; ++e) {
        // Four corners of the lower layer, then the same four shifted by 6 into the upper one.
        // Element 0 uses 0, 1, 4, 3, 6, 7, 10, 9 and element 1 uses each number plus one, so they
        // share the face 1, 4, 7, 10.
        const int a[8] = {e, e + 1, e + 4, e + 3, e + 6, e + 7, e + 10, e + 9};
        elements->AddElement(QMFEM_HEXAHEDRONS, a, 8, 100 + e, -1);
    }
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    part->SetID(iID);
    return part;
}

qdl::ref<QMDataFEMGeometry> Model()
{
    // Part 10 gets index 0 and part 20 index 1. Both carry the same node and element IDs, so a
    // mix-up of parts shows in the part index and not in the item index.
    qdl::ref<QMDataFEMPart> a = PartWithIDs(10), b = PartWithIDs(20);
    qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
    geometry->AddPart(a.p());
    geometry->AddPart(b.p());
    return geometry;
}

TEST(QMOFEMQuerySpec, ComponentsFollowTheResultType)
{
    QMFEMQuerySpec spec;
    EXPECT_EQ(QMFEM_RESMAPPING_UNKNOWN, spec.GetResultMapping());
    EXPECT_EQ(-1, spec.GetFirstID());
    EXPECT_EQ(-1, spec.GetSecondID());
    // Pairs of result type and expected component count. The spec is reused, so type 4 must bring
    // the count from 6 back to -1 instead of leaving the old value.
    const int aai[][2] = {{1, 1}, {2, 3}, {3, 3}, {5, 6}, {4, -1}, {0, -1}, {6, -1}};
    for (const auto& c : aai) {
        spec.SetResultType(c[0]);
        EXPECT_EQ(c[1], spec.GetNumComponents()) << "type " << c[0];
    }
}

TEST(QMOFEMQuerySpec, UpdateItemIndicesResolvesIDsByMapping)
{
    qdl::ref<QMDataFEMGeometry> geometry = Model();
    struct Case {
        int iMapping;
        QMFEMQueryItem in;
        int iPartIndex, iItemIndex;
    };
    // The last two numbers are the expected part and item index. An unknown item ID overwrites the
    // given index 5 with -1, whereas a missing part, a missing item ID or another mapping leaves
    // the given 7 alone.
    const Case cases[] = {
        {QMFEM_RESMAPPING_NODES, Item(-1, 20, -1, 1003), 1, 3},
        {QMFEM_RESMAPPING_NODES, Item(-1, 20, 5, 999), 1, -1},     // an unknown node ID
        {QMFEM_RESMAPPING_ELEMENT, Item(-1, 10, -1, 101), 0, 1},
        {QMFEM_RESMAPPING_ELEMENT_NODES, Item(-1, 10, -1, 101), 0, 1},
        {QMFEM_RESMAPPING_ELEMENT_SURFACES, Item(-1, 20, -1, 100), 1, 0},
        {QMFEM_RESMAPPING_ELEMENT, Item(1, -1, 7, 100), 1, 0},     // the part index as given
        {QMFEM_RESMAPPING_ELEMENT, Item(-1, 30, 7, 100), -1, 7},   // no such part: the item stays
        {QMFEM_RESMAPPING_ELEMENT, Item(0, 10, 7, -1), 0, 7},      // no item ID
        {7, Item(-1, 10, 7, 100), 0, 7},                           // another mapping
    };
    for (const Case& c : cases) {
        QMFEMQuerySpec spec;
        spec.SetFEMGeometry(geometry.p());
        spec.SetResultMapping(c.iMapping);
        spec.SetItem(c.in);
        // The call returns true even for rows whose part or item is not found, so callers must
        // look at the indices.
        EXPECT_TRUE(spec.UpdateItemIndices());
        const QMFEMQueryItem out = spec.GetItem(0);
        EXPECT_EQ(c.iPartIndex, out.part.iIndex) << "mapping " << c.iMapping << ", part ID " << c.in.part.iID;
        EXPECT_EQ(c.iItemIndex, out.item.iIndex) << "mapping " << c.iMapping << ", item ID " << c.in.item.iID;
        EXPECT_EQ(c.in.part.iID, out.part.iID);
        // The sub-item set by the helper has to pass through untouched.
        EXPECT_EQ(9, out.iSubItem);
    }
}

TEST(QMOFEMQuerySpec, UpdateItemIndicesReportsWhatItCannotResolve)
{
    QMFEMQuerySpec spec;
    spec.SetItem(Item(-1, 10, 4, 100));
    // Without a geometry there is nothing to resolve against: the call fails and the part index
    // stays -1.
    EXPECT_FALSE(spec.UpdateItemIndices());
    EXPECT_EQ(-1, spec.GetItem(0).part.iIndex);

    qdl::ref<QMDataFEMGeometry> geometry = Model();
    spec.SetFEMGeometry(geometry.p());
    qdltest::ExpectAsserts asserts;
    // No mapping has been set, so the item cannot be resolved and index 4 stays. The part does not
    // depend on the mapping and still goes from ID 10 to index 0.
    EXPECT_TRUE(spec.UpdateItemIndices());
    EXPECT_TRUE(asserts.saw("ASSERT:  'Unhandled result mapping type'"));
    EXPECT_EQ(0, spec.GetItem(0).part.iIndex);
    EXPECT_EQ(4, spec.GetItem(0).item.iIndex);

    // A part index past the geometry's parts.
    spec.SetResultMapping(QMFEM_RESMAPPING_ELEMENT);
    // With part ID -1 the index 5 is taken as given, but the geometry has two parts, so the lookup
    // is reported and the item left alone.
    spec.SetItem(Item(5, -1, 4, 100));
    EXPECT_TRUE(spec.UpdateItemIndices());
    EXPECT_TRUE(asserts.saw("pPart"));
    EXPECT_EQ(4, spec.GetItem(0).item.iIndex);
}

TEST(QMOFEMQuerySpec, CopiesTakeTheirOwnGeometryReferenceAndTheItems)
{
    qdl::ref<QMDataFEMGeometry> geometry = Model();
    QMFEMQuerySpec spec;
    spec.SetFEMGeometry(geometry.p());
    spec.SetFEMGeometry(geometry.p());
    // One reference belongs to the local variable and one to the spec. Setting the same geometry
    // again must neither add a second nor lose the first.
    EXPECT_EQ(2, geometry->refCount());
    spec.SetResultType(QM_RESTYPE_TENSOR);
    spec.SetFirstID(3);
    // Appends through the returned list. GetFirstID still gives 3, the front entry.
    spec.GetFirstIDs().Append(4);
    QMFEMQueryItemArray items;
    items.Add(Item(0, 10, 1, 2));
    items.Add(Item(1, 20, 3, 4));
    spec.SetItems(items);
    {
        const QMFEMQuerySpec copy(spec);
        EXPECT_EQ(3, geometry->refCount());
        EXPECT_EQ(6, copy.GetNumComponents());
        EXPECT_EQ(3, copy.GetFirstID());
        QMFEMQueryItemArray out;
        copy.GetItems(&out);
        ASSERT_EQ(2, out.GetSize());
        EXPECT_EQ(4, out.GetAt(1).item.iID);
    }
    // The copy released its own reference at the end of the block, and the original's is intact.
    EXPECT_EQ(2, geometry->refCount());
    spec.SetFEMGeometry(nullptr);
    EXPECT_EQ(1, geometry->refCount());
    qdltest::ExpectAsserts asserts;
    spec.GetItems(nullptr);
    EXPECT_TRUE(asserts.saw("paItems"));
}

} // namespace test_QMOFEMQuerySpec
