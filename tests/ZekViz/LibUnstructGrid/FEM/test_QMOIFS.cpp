// The indexed face set, the polygon record and the removal of repeated connects.
#include "QMOBoundingBox.h"
#include "QMOGeometryMathConnects.h"
#include "QMOIFS.h"
#include "QMONodes.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOIFS {

namespace {

using namespace qmfemtest;

// Builds polygon sets in different ways (block arrays, fixed form, preallocated or growing adds)
// and checks that connects, starts, counts and source indices still agree after polygons are
// added, replaced, removed, appended or copied. Most tests compare whole lists, read through small
// helpers, with values worked out by hand. Where a call must be refused, an ExpectAsserts object
// declared beforehand collects the reported expression, and several tests then check that the
// set's contents did not change.
std::vector<int> Counts(const QMIFS& ifs)
{
    std::vector<int> v;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) v.push_back(ifs.GetNumPolygonVertices(i));
    return v;
}

std::vector<int> Starts(const QMIFS& ifs)
{
    std::vector<int> v;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) v.push_back(ifs.GetPolygonStart(i));
    return v;
}

// The block readers' order: connects, a start list taken over, counts derived.
QMIFS* BlockIFS(const std::vector<int>& connects, const std::vector<int>& starts)
{
    QMIFS* pIFS = new QMIFS;
    pIFS->SetConnects(Ints(connects));
    pIFS->SetPolygonStart(new QMIntArray(Ints(starts)));
    // Has to come last: a count is the distance to the next start, and the last polygon runs to
    // the end of the connects, so both arrays must already be set.
    pIFS->ComputeNumVerticesInPolygon();
    return pIFS;
}

TEST(QMOIFS, RemoveDuplicateConnects)
{
    struct Case {
        std::vector<int> in;
        bool consecutive;
        std::vector<int> out;
    };
    // With the flag on, runs shrink to one value and a closing value equal to the first is
    // dropped: 5 5 6 7 7 5 becomes 5 6 7. If a single distinct value is left, the result is empty.
    // With the flag off, 5 5 6 passes unchanged, but 2 2 still gives nothing.
    const Case cases[] = {
        {{5, 5, 6, 7, 7, 5}, true, {5, 6, 7}}, {{5, 6, 5}, true, {5, 6}},       {{5, 5, 7, 7, 5}, true, {5, 7}},
        {{3, 3, 3}, true, {}},                 {{4}, true, {}},                {{5, 5, 6}, false, {5, 5, 6}},
        {{2, 2}, false, {}},
    };
    for (const Case& c : cases) {
        // The -9 fill occurs in no input, so a slot that was counted but not written would show up
        // in the comparison.
        std::vector<int> out(c.in.size() + 1, -9);
        const int n = QMRemoveRepeatedConnects(c.in.data(), static_cast<int>(c.in.size()), c.consecutive, out.data());
        EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), c.out);
    }
    // In place.
    int ai[] = {1, 1, 2, 2, 3, 1};
    EXPECT_EQ(QMRemoveDuplicateConnects(ai, 6, true, ai), 3);
    EXPECT_EQ(std::vector<int>(ai, ai + 3), (std::vector<int>{1, 2, 3}));
}

TEST(QMOIFS, BlockReadingOrderAndPolygonType)
{
    // Ten connects with starts 0, 3, 6 give counts 3 - 0 = 3, 6 - 3 = 3 and 10 - 6 = 4. The
    // unequal counts make the type mixed further down.
    QMIFS* pIFS = BlockIFS({0, 1, 2, 2, 3, 4, 5, 6, 7, 8}, {0, 3, 6});
    // The set comes from new and the test has no delete; this reference keeps it alive until the
    // end of the scope and then releases it.
    qdl::ref<QMRefCountClass> hold(pIFS);
    EXPECT_EQ(pIFS->GetNumPolygons(), 3);
    EXPECT_EQ(Counts(*pIFS), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(pIFS->GetPolygonStart(2), 6);
    EXPECT_EQ(pIFS->GetPolygonType(), QM_POLYTYPE_UNKNOWN);
    EXPECT_TRUE(pIFS->UpdatePolygonType());
    EXPECT_EQ(pIFS->GetPolygonType(), QM_POLYTYPE_MIXED);

    QMIFS* pTris = BlockIFS({0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 3, 6});
    qdl::ref<QMRefCountClass> holdTris(pTris);
    EXPECT_TRUE(pTris->ComputePolygonType());
    EXPECT_EQ(pTris->GetPolygonType(), QM_POLYTYPE_TRIANGLES);

    QMIFS empty;
    EXPECT_TRUE(empty.ComputePolygonType());
    // Two polygons with neither starts nor a fixed type leave nothing to derive a type from, so
    // this fails, while the empty set above succeeds.
    QMIFS noStarts;
    noStarts.SetNumPolygons(2);
    EXPECT_FALSE(noStarts.ComputePolygonType());
}

TEST(QMOIFS, DamagedStartsGiveNoPolygonOutsideTheConnects)
{
    // Starts that go backwards or past the connects, as a damaged file may hold them.
    QMIFS* pIFS = new QMIFS;
    qdl::ref<QMRefCountClass> hold(pIFS);
    pIFS->SetConnects(Ints({0, 1, 2, 3}));
    qdltest::ExpectAsserts expect;
    // The differences are 3 - 0 = 3, 1 - 3 = -2, 400 - 1 = 399 and 4 - 400 = -396. Only the first
    // lies in 0 to 255; the others are reported and stored as 0.
    pIFS->SetPolygonStart(new QMIntArray(Ints({0, 3, 1, 400})));
    EXPECT_TRUE(pIFS->ComputeNumVerticesInPolygon());
    EXPECT_TRUE(expect.saw("iNumVerts >= 0 && iNumVerts <256"));
    EXPECT_EQ(Counts(*pIFS), (std::vector<int>{3, 0, 0, 0}));
    // The bad start of 400 is kept and only the count is 0, so the range check still fails (400 +
    // 0 > 4) and no pointer is handed out.
    EXPECT_EQ(pIFS->GetPolygonConnects(3), nullptr);
    EXPECT_TRUE(expect.saw("iStart >= 0 && iStart + iNumVerts <= GetNumConnects()"));
    QMNodes nodes;
    // Nodes 0 to 2 lie at x = 0, 1, 2, hence the maximum of 2. Connect 3 belongs to no polygon
    // after the counts above, yet it is reported, so the box is taken over the connects
    // themselves.
    for (int i = 0; i < 3; ++i) nodes.AddNode(QMVector(i, 0, 0));
    QMBoundingBox box;
    EXPECT_TRUE(pIFS->ComputeBoundingBox(&nodes, &box)); // node 3 does not exist: skipped
    EXPECT_TRUE(expect.saw("pNodes->IsValidNodeIndex(iNode)"));
    EXPECT_EQ(box.GetMax().x, 2.0);
}

TEST(QMOIFS, FixedForm)
{
    QMIFS ifs;
    ifs.SetPolygonType(QM_POLYTYPE_QUADS);
    ifs.Allocate(6, 24, false, 0, false, true, true);
    EXPECT_EQ(ifs.GetPolygonStartArray(), nullptr);
    // Without a start array the start is computed from the type: polygon 5 of quads begins at 5 *
    // 4 = 20.
    EXPECT_EQ(ifs.GetPolygonStart(5), 20);
    EXPECT_EQ(ifs.GetNumPolygonVertices(5), 4);
    QMIFS mixed;
    mixed.SetNumPolygons(1);
    mixed.SetPolygonType(QM_POLYTYPE_MIXED);
    qdltest::ExpectAsserts expect;
    // A mixed or unknown type has no fixed vertex count to compute with, so both queries report an
    // assertion and fall back to 0.
    EXPECT_EQ(mixed.GetPolygonStart(0), 0);
    EXPECT_TRUE(expect.saw("m_polygonType != QM_POLYTYPE_MIXED"));
    mixed.SetPolygonType(QM_POLYTYPE_UNKNOWN);
    EXPECT_EQ(mixed.GetNumPolygonVertices(0), 0);
    EXPECT_TRUE(expect.saw("m_polygonType != QM_POLYTYPE_UNKNOWN"));
}

TEST(QMOIFS, AddsWithoutGrowthRefusePolygonsThatDoNotFit)
{
    QMIFS ifs;
    // Room for two polygons and six connects. The triangle takes three, so the quad would need 3 +
    // 4 = 7 and is refused, while three of its nodes fit exactly.
    ifs.Allocate(2, 6, true, 3, true, false, false);
    const int aiNodes[] = {10, 11, 12, 13};
    const unsigned char aubTri[] = {0, 1, 2};
    EXPECT_TRUE(ifs.AddPolygonIndirect(aiNodes, aubTri, 3, 4, 1));
    // No source index given: -1 is stored, so the indices stay one per polygon.
    const int aiQuad[] = {1, 2, 3, 4};
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(ifs.AddPolygonChecked(false, false, aiQuad, 4, -1));
    EXPECT_TRUE(expect.saw("m_aiConnects.GetNumAllocated() >= GetNumConnects() + ubNumVerticesInPolygon"));
    EXPECT_TRUE(ifs.AddPolygonChecked(false, false, aiQuad, 3, -1));
    EXPECT_EQ(ifs.GetNumPolygons(), 2);
    EXPECT_EQ(ifs.GetSourceIndexArray()->GetNumItems(), 2);
    EXPECT_EQ(ifs.GetSourceIndex(1), -1);
    // 255 is the sub-index stored when none is given, the counterpart of -1 for the source index.
    EXPECT_EQ(ifs.GetSourceSubIndex(1), 255);
    // Full: the connects and the per-polygon arrays keep their allocation.
    EXPECT_FALSE(ifs.AddPolygonIndirect(aiNodes, aubTri, 1, 5, 0));
    // Both limits are reached: a seventh connect does not fit, nor does a third polygon entry.
    // Either check may report first, so the test accepts both.
    EXPECT_TRUE(expect.saw("m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon") ||
                expect.saw("m_iNumItems < m_iNumAllocated"));
    EXPECT_EQ(ifs.GetNumPolygons(), 2);
    EXPECT_EQ(ifs.GetNumConnects(), 6);
    EXPECT_EQ(ifs.GetConnects().GetNumAllocated(), 6);
    EXPECT_EQ(ifs.GetNumSourceFlags(), 3);
}

TEST(QMOIFS, AddPolygonCheckedDropsRepeats)
{
    QMIFS ifs;
    ifs.Allocate(4, 16, true, 0, false, false, false);
    const int aiLine[] = {4, 4, 9, 9};
    // 4 4 9 9 shrinks to the two vertices 4 9. The second flag decides whether such a line is
    // accepted; when it is refused, no connect may stay behind.
    EXPECT_FALSE(ifs.AddPolygonChecked(true, false, aiLine, 4, 0));
    EXPECT_EQ(ifs.GetNumPolygons(), 0);
    EXPECT_EQ(ifs.GetNumConnects(), 0);
    EXPECT_TRUE(ifs.AddPolygonChecked(true, true, aiLine, 4, 0));
    EXPECT_EQ(Items(ifs.GetConnects()), (std::vector<int>{4, 9}));
    const int aiPoint[] = {3, 3, 3};
    // Shrinks to a single value, which is refused even when lines are allowed.
    EXPECT_FALSE(ifs.AddPolygonChecked(true, true, aiPoint, 3, 1));
    const int aiTri[] = {1, 1, 2, 3, 1};
    EXPECT_TRUE(ifs.AddPolygonChecked(true, false, aiTri, 5, 2));
    EXPECT_EQ(Items(ifs.GetConnects()), (std::vector<int>{4, 9, 1, 2, 3}));
    EXPECT_EQ(Counts(ifs), (std::vector<int>{2, 3}));
    EXPECT_EQ(Starts(ifs), (std::vector<int>{0, 2}));
}

TEST(QMOIFS, GrowingAddsAndPolygonRecords)
{
    QMIFS ifs;
    const int aiTri[] = {0, 1, 2};
    // Nothing was allocated beforehand, so the arrays have to grow along the way; polygon 49 then
    // starts at 49 * 3 = 147.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(ifs.AddPolygon(aiTri, 3, i));
    EXPECT_EQ(ifs.GetNumPolygons(), 50);
    EXPECT_EQ(ifs.GetPolygonStart(49), 147);
    // A polygon made of this set's own connects survives the growth.
    EXPECT_TRUE(ifs.AddPolygon(ifs.GetPolygonConnects(0), 3, 50));
    EXPECT_EQ(ifs.GetPolygonConnects(50)[2], 2);

    QMPolygon quad;
    // The -1 is skipped and does not end the list: the polygon has the four vertices 5, 6, 7, 8,
    // as read back further down.
    quad.Set(5, 6, -1, 7, 8);
    EXPECT_EQ(quad.GetNumVertices(), 4);
    quad.SetSourceIndex(99);
    QMPolygon nodesOnly;
    QMNode aNodes[2];
    // A polygon can hold nodes without connects. It still knows its vertex count, but a face set
    // stores indices and therefore refuses it.
    nodesOnly.SetNodes(static_cast<const QMNode*>(aNodes), 2);
    EXPECT_EQ(nodesOnly.GetNumVertices(), 2);
    EXPECT_EQ(nodesOnly.GetConnects(), nullptr);
    QMPolygon copy(nodesOnly);
    EXPECT_EQ(copy.GetNumVertices(), 2);
    {
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(ifs.AddPolygon(nodesOnly));
        EXPECT_TRUE(expect.saw("pPolygons[i].GetConnects()"));
    }
    // The set holds 50 + 1 triangles at this point, so the quad gets index 51 and turns the type
    // into mixed.
    EXPECT_TRUE(ifs.AddPolygon(quad));
    EXPECT_EQ(ifs.GetNumPolygons(), 52);
    EXPECT_EQ(ifs.GetSourceIndex(51), 99);
    EXPECT_EQ(ifs.GetPolygonType(), QM_POLYTYPE_MIXED);
    QMPolygon back;
    ifs.GetPolygon(51, &back);
    EXPECT_EQ(Items(*back.GetConnects()), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(back.GetSourceIndex(), 99);
    // The raw setter gives exactly the values given.
    back.SetConnects(aiTri, 2);
    EXPECT_EQ(Items(*back.GetConnects()), (std::vector<int>{0, 1}));
}

TEST(QMOIFS, SetAndRemovePolygons)
{
    QMIFS* pIFS = BlockIFS({0, 1, 2, 10, 11, 12, 13, 20, 21, 22, 30, 31, 32}, {0, 3, 7, 10});
    qdl::ref<QMRefCountClass> hold(pIFS);
    pIFS->SetSourceIndices(new QMIntArray(Ints({0, 1, 2, 3})));
    EXPECT_EQ(Counts(*pIFS), (std::vector<int>{3, 4, 3, 3}));
    QMPolygon line;
    line.Set(40, 41);
    line.SetSourceIndex(7);
    // Two connects replace four, so the tail moves down by two and the later starts go from 7 and
    // 10 to 5 and 8.
    EXPECT_TRUE(pIFS->SetPolygon(1, line));
    EXPECT_EQ(Starts(*pIFS), (std::vector<int>{0, 3, 5, 8}));
    EXPECT_EQ(Items(pIFS->GetConnects()), (std::vector<int>{0, 1, 2, 40, 41, 20, 21, 22, 30, 31, 32}));
    EXPECT_EQ(pIFS->GetSourceIndex(1), 7);

    QMIFS* pRemove = BlockIFS({0, 1, 2, 10, 11, 12, 13, 20, 21, 22, 30, 31, 32}, {0, 3, 7, 10});
    qdl::ref<QMRefCountClass> holdRemove(pRemove);
    // Polygons 1 and 2 own 4 + 3 = 7 connects, so the last polygon's start moves from 10 to 3.
    EXPECT_TRUE(pRemove->RemovePolygons(1, 2));
    EXPECT_EQ(Starts(*pRemove), (std::vector<int>{0, 3}));
    EXPECT_EQ(Counts(*pRemove), (std::vector<int>{3, 3}));
    EXPECT_EQ(Items(pRemove->GetConnects()), (std::vector<int>{0, 1, 2, 30, 31, 32}));
    qdltest::ExpectAsserts expect;
    // The same call no longer fits: two polygons are left, and 1 + 2 exceeds that.
    EXPECT_FALSE(pRemove->RemovePolygons(1, 2));
    EXPECT_TRUE(expect.saw("(iStartIndex >= 0) && (iStartIndex + iNumPolygons <= m_iNumPolygons)"));
    EXPECT_FALSE(pRemove->RemovePolygon(2));
    EXPECT_TRUE(expect.saw("(iIndex >= 0) && (iIndex < m_iNumPolygons)"));
}

TEST(QMOIFS, AppendKeepsEveryArrayInStep)
{
    QMIFS* pOther = BlockIFS({0, 1, 2}, {0});
    qdl::ref<QMRefCountClass> holdOther(pOther);
    QMIFS target;
    const int aiQuad[] = {5, 6, 7, 8};
    target.Allocate(1, 4, true, 0, true, false, false);
    const unsigned char aubLoop[] = {0, 1, 2, 3};
    target.AddPolygonIndirect(aiQuad, aubLoop, 4, 3, 2);
    // The offset is added to each appended connect, 0 1 2 becoming 100 101 102. The other set has
    // no source indices, so -1 and 255 are filled in to keep one entry per polygon.
    EXPECT_TRUE(target.Append(*pOther, 100));
    EXPECT_EQ(Items(target.GetConnects()), (std::vector<int>{5, 6, 7, 8, 100, 101, 102}));
    EXPECT_EQ(target.GetSourceIndex(1), -1);
    EXPECT_EQ(target.GetSourceSubIndex(1), 255);
    EXPECT_EQ(target.GetSourceIndexArray()->GetNumItems(), 2);
    EXPECT_EQ(target.GetPolygonType(), QM_POLYTYPE_MIXED);

    // A fixed-form set with polygons is turned into the variable form first.
    QMIFS fixed;
    fixed.SetPolygonType(QM_POLYTYPE_TRIANGLES);
    fixed.Allocate(2, 6, false, 0, false, true, false);
    const unsigned char aubTri[] = {0, 1, 2};
    fixed.AddPolygonIndirect(aiQuad, aubTri, 3, -1, 0);
    {
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(fixed.AddPolygonIndirect(aiQuad, aubTri + 1, 2, -1, 0)); // not a triangle
        EXPECT_TRUE(expect.saw("iNumVerticesInPolygon == m_polygonType"));
    }
    EXPECT_EQ(fixed.GetNumPolygons(), 1);
    QMOArray<QMIFS*, QMIFS*> apSets;
    apSets.Add(&target);
    apSets.Add(nullptr);
    apSets.Add(&fixed); // this set itself, as it was
    // One offset per set, and the null entry uses up its slot too. The result is the set's own
    // triangle, the quad and triangle of target, then the own triangle again with 5 + 50 = 55 as
    // its first connect. Reading the set after target was added would give six polygons instead of
    // four.
    QMIntArray aiOffsets = Ints({0, 0, 50});
    EXPECT_TRUE(fixed.Append(apSets, aiOffsets));
    EXPECT_EQ(fixed.GetNumPolygons(), 4);
    EXPECT_EQ(Counts(fixed), (std::vector<int>{3, 4, 3, 3}));
    EXPECT_EQ(Starts(fixed), (std::vector<int>{0, 3, 7, 10}));
    EXPECT_EQ(fixed.GetPolygonConnects(3)[0], 55);
    // Refused because three sets come with one offset; an empty list of sets is refused as well.
    EXPECT_FALSE(fixed.Append(apSets, Ints({0})));
    EXPECT_FALSE(fixed.Append(QMOArray<QMIFS*, QMIFS*>(), QMIntArray()));
}

TEST(QMOIFS, CopyClearAndCounts)
{
    QMIFS* pIFS = BlockIFS({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 3, 7});
    qdl::ref<QMRefCountClass> hold(pIFS);
    QMIntArray aiCounts;
    pIFS->GetPolygonCounts(&aiCounts);
    // The index is the vertex count: two polygons with three vertices and one with four.
    EXPECT_EQ(Items(aiCounts), (std::vector<int>{0, 0, 0, 2, 1}));

    QMIFS withFlags;
    withFlags.Allocate(1, 1, false, 4, false, false, false);
    EXPECT_EQ(withFlags.GetNumSourceFlags(), 4);
    withFlags.CopyFrom(*pIFS);
    // Copying replaces the flags as well; the source has none, so the four allocated ones are
    // gone.
    EXPECT_EQ(withFlags.GetNumSourceFlags(), 0);
    EXPECT_EQ(Counts(withFlags), (std::vector<int>{3, 4, 3}));
    QMIFS copy(*pIFS);
    EXPECT_EQ(Starts(copy), (std::vector<int>{0, 3, 7}));
    copy.SetPolygonType(QM_POLYTYPE_TRIANGLES);
    // Clearing drops the polygons but keeps the type, and source lookups then return the same -1
    // and 255 as for a polygon without a source.
    copy.Clear();
    EXPECT_EQ(copy.GetNumPolygons(), 0);
    EXPECT_EQ(copy.GetPolygonType(), QM_POLYTYPE_TRIANGLES);
    EXPECT_EQ(copy.GetSourceSubIndex(0), 255);
    EXPECT_EQ(copy.GetSourceIndex(0), -1);
}

} // namespace

} // namespace test_QMOIFS
