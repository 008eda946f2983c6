// Displacements: ranges from squared distances, scale factors applied from
// vectors or by rescaling, copies, and the whole result's range and box.
#include "QMOBoundingBox.h"
#include "QMODataDisplacements.h"
#include "QMODataPartDisplacements.h"
#include "QMODataVectorResult.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataPartDisplacements {

using namespace qmresulttest;

namespace {

// Computes the bounding box right away, so the nodes have one before a part receives them. Callers
// often pass the result's p() straight on; the temporary reference ends with that statement, and
// the receiver must hold its own.
qdl::ref<QMNodes> NodesAt(const std::vector<QMVector>& points)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    for (const QMVector& p : points) nodes->AddNode(p);
    nodes->ComputeBoundingBox();
    return nodes;
}

// A null node set gives an empty vector, which keeps the comparisons free of null checks.
std::vector<QMVector> Points(const QMNodes* pNodes)
{
    std::vector<QMVector> v;
    for (int i = 0; pNodes && i < pNodes->GetNumNodes(); ++i) v.push_back(pNodes->Get(i));
    return v;
}

// The points are the positions already displaced with dFactor. SetScaleFactor() records the factor
// without moving the nodes, so the caller has to pass points that match it.
qdl::ref<QMDataPartDisplacements> Displaced(const std::vector<QMVector>& points, double dFactor = 1.0)
{
    qdl::ref<QMDataPartDisplacements> part(new QMDataPartDisplacements);
    part->SetDisplacedNodes(NodesAt(points).p());
    part->SetScaleFactor(dFactor);
    return part;
}

struct Range {
    double min, max;
    int minIndex, maxIndex;
};

// The extremes are lengths, so they are compared with the few units of rounding that
// EXPECT_DOUBLE_EQ allows. The indices must match exactly.
void ExpectRange(const Range& expected, const QMRealMinMaxIdx& range)
{
    EXPECT_DOUBLE_EQ(expected.min, range.min);
    EXPECT_DOUBLE_EQ(expected.max, range.max);
    EXPECT_EQ(expected.minIndex, range.minIndex);
    EXPECT_EQ(expected.maxIndex, range.maxIndex);
}

// The minimum lies above the maximum, so the first value taken in replaces both, and -1 stands for
// no index. This differs from a range computed over no nodes, which is {0, 0, -1, -1}.
const Range kReset = {1e300, -1e300, -1, -1};

// The default mapping is the one ApplyScaleFactor() can use. Another mapping is passed to make
// vectors it must refuse.
qdl::ref<QMDataPartVectorResult> NodeVectors(const std::vector<QMVector>& vectors,
                                             QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES)
{
    qdl::ref<QMDataPartVectorResult> part(new QMDataPartVectorResult);
    part->SetMapping(mapping);
    part->CopyData(Vectors(vectors));
    return part;
}

} // namespace

TEST(QMODataPartDisplacements, ANewPartDoesNothing)
{
    QMDataPartDisplacements part;
    EXPECT_EQ(1.0, part.GetScaleFactor());
    EXPECT_EQ(nullptr, part.GetDisplacedNodes());
    qdl::ref<QMNodes> nodes = NodesAt({QMVector(0, 0, 0)});
    // Without displaced nodes both calls return early. The range stays reset, and the factor stays
    // 1 although 2 was asked for.
    part.ComputeRange(nodes.p());
    part.ApplyScaleFactor(2.0, nodes.p(), nullptr);
    ExpectRange(kReset, part.GetRange());
    EXPECT_EQ(1.0, part.GetScaleFactor());
}

TEST(QMODataPartDisplacements, SetDisplacedNodesCountsTheNodes)
{
    qdl::ref<QMNodes> nodes = NodesAt({QMVector(0, 0, 0)});
    qdl::ref<QMDataPartDisplacements> part(new QMDataPartDisplacements);
    part->SetDisplacedNodes(nodes.p());
    // Setting the same nodes twice must not count them twice: one reference is held by the local
    // variable and one by the part.
    part->SetDisplacedNodes(nodes.p());
    EXPECT_EQ(2, nodes->refCount());
    // Null releases the part's reference and leaves the local one.
    part->SetDisplacedNodes(nullptr);
    EXPECT_EQ(1, nodes->refCount());
}

TEST(QMODataPartDisplacements, TheRangeHoldsDistancesToTheUndisplacedNodes)
{
    qdl::ref<QMNodes> undisplaced = NodesAt({QMVector(0, 0, 0), QMVector(1, 0, 0)});
    struct Case {
        const char* szWhat;
        std::vector<QMVector> displaced;
        Range expected;
    };
    // In \"moved\", node 0 goes from the origin to (0, 0, 3), a distance of 3, and node 1 from (1,
    // 0, 0) to (1, 4, 0), a distance of 4. In the tie both distances are 2, so both extremes name
    // node 0.
    const Case cases[] = {
        {"moved", {QMVector(0, 0, 3), QMVector(1, 4, 0)}, {3, 4, 0, 1}},
        {"unmoved", {QMVector(0, 0, 0), QMVector(1, 0, 0)}, {0, 0, 0, 0}},
        {"ties keep the first", {QMVector(0, 2, 0), QMVector(1, 2, 0)}, {2, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        qdl::ref<QMDataPartDisplacements> part = Displaced(c.displaced);
        part->ComputeRange(undisplaced.p());
        ExpectRange(c.expected, part->GetRange());
    }
    // Node sets that are present but empty count as computed: the extremes become zero and no
    // longer hold the reset values.
    qdl::ref<QMDataPartDisplacements> empty = Displaced({});
    empty->ComputeRange(NodesAt({}).p());
    ExpectRange({0, 0, -1, -1}, empty->GetRange());
}

TEST(QMODataPartDisplacements, MismatchedOrUndefinedNodesAreReportedAndLeftOut)
{
    qdl::ref<QMNodes> undisplaced = NodesAt({QMVector(0, 0, 0), QMVector(1, 0, 0)});
    qdl::ref<QMDataPartDisplacements> part = Displaced({QMVector(0, 0, 1), QMVector(1, 0, 2)});
    // Sets the range to 1 .. 2, which the refused calls below must leave as it is.
    part->ComputeRange(undisplaced.p());
    qdl::ref<QMNodes> fewer = NodesAt({QMVector(0, 0, 0)});
    {
        // The block ends this collector before another one is created further down.
        qdltest::ExpectAsserts asserts;
        part->ComputeRange(fewer.p());
        // The node counts differ, two against one, so positions and factor must stay unchanged,
        // not just the range.
        part->ApplyScaleFactor(3.0, fewer.p(), nullptr);
        EXPECT_TRUE(asserts.saw("pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes()"));
        EXPECT_TRUE(asserts.saw("pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes()"));
    }
    ExpectRange({1, 2, 0, 1}, part->GetRange());
    EXPECT_EQ(1.0, part->GetScaleFactor());
    EXPECT_EQ((std::vector<QMVector>{QMVector(0, 0, 1), QMVector(1, 0, 2)}), Points(part->GetDisplacedNodes()));

    // Node 0 is undefined and is reported, then skipped. Only node 1 counts, with its distance of
    // 2, so it gives both extremes.
    qdl::ref<QMDataPartDisplacements> holed = Displaced({QM_UNDEFINED_VECTOR, QMVector(1, 0, 2)});
    qdltest::ExpectAsserts asserts;
    holed->ComputeRange(undisplaced.p());
    EXPECT_TRUE(asserts.saw("!m_pDisplacedNodes->Get(i).IsUndefined()"));
    ExpectRange({2, 2, 1, 1}, holed->GetRange());
}

TEST(QMODataPartDisplacements, RescalingScalesTheDisplacementsByTheFactorsRatio)
{
    qdl::ref<QMNodes> undisplaced = NodesAt({QMVector(0, 0, 0), QMVector(1, 0, 0)});
    qdl::ref<QMDataPartDisplacements> part = Displaced({QMVector(0, 0, 1), QMVector(1, 2, 0)});
    // Each offset from the undisplaced node is multiplied by the new factor over the old one, here
    // 2 / 1. Node 1 has the offset (0, 2, 0), which becomes (0, 4, 0) and gives (1, 4, 0).
    part->ApplyScaleFactor(2.0, undisplaced.p(), nullptr);
    EXPECT_EQ(2.0, part->GetScaleFactor());
    EXPECT_EQ((std::vector<QMVector>{QMVector(0, 0, 2), QMVector(1, 4, 0)}), Points(part->GetDisplacedNodes()));
    const QMNodes* pNodes = part->GetDisplacedNodes();
    ASSERT_NE(nullptr, pNodes->GetBoundingBox());
    // The box was computed for the old positions, so rescaling has to renew it. The new positions
    // (0, 0, 2) and (1, 4, 0) span this box.
    EXPECT_EQ(QMBoundingBox(0, 0, 0, 1, 4, 2), *pNodes->GetBoundingBox());

    // The stored factor again, or within the relative 1e-12 of it: nothing.
    const int iChanges = pNodes->GetChangeCount();
    part->ApplyScaleFactor(2.0, undisplaced.p(), nullptr);
    // The relative difference is 1e-13, which lies below the tolerance.
    part->ApplyScaleFactor(2.0 * (1 + 1e-13), undisplaced.p(), nullptr);
    // The change count would also reveal a rewrite that stored equal positions.
    EXPECT_EQ(iChanges, pNodes->GetChangeCount());
    // The nearly equal factor is not stored, so repeated small differences cannot make the
    // recorded factor drift.
    EXPECT_EQ(2.0, part->GetScaleFactor());
    // The length range waits for ComputeRange.
    ExpectRange(kReset, part->GetRange());
}

TEST(QMODataPartDisplacements, AFactorOfZeroCanOnlyBeLeftWithVectors)
{
    qdl::ref<QMNodes> undisplaced = NodesAt({QMVector(0, 0, 0), QMVector(1, 0, 0)});
    qdl::ref<QMDataPartDisplacements> part = Displaced({QMVector(0, 0, 0), QMVector(1, 0, 0)}, 0.0);
    // At factor 0 the displaced nodes equal the undisplaced ones, so their offsets carry no
    // direction, and the ratio 2 / 0 does not exist. Nodes and factor are left alone.
    part->ApplyScaleFactor(2.0, undisplaced.p(), nullptr);
    EXPECT_EQ(0.0, part->GetScaleFactor());
    EXPECT_EQ((std::vector<QMVector>{QMVector(0, 0, 0), QMVector(1, 0, 0)}), Points(part->GetDisplacedNodes()));

    qdl::ref<QMDataPartVectorResult> vectors = NodeVectors({QMVector(0, 1, 0), QMVector(0, 0, 1)});
    // With vectors the positions are built anew as undisplaced node plus factor times vector,
    // without the old factor. Node 1 becomes (1, 0, 0) + 3 * (0, 0, 1) = (1, 0, 3).
    part->ApplyScaleFactor(3.0, undisplaced.p(), vectors.p());
    EXPECT_EQ(3.0, part->GetScaleFactor());
    EXPECT_EQ((std::vector<QMVector>{QMVector(0, 3, 0), QMVector(1, 0, 3)}), Points(part->GetDisplacedNodes()));
    EXPECT_EQ(QMBoundingBox(0, 0, 0, 1, 3, 3), *part->GetDisplacedNodes()->GetBoundingBox());
}

TEST(QMODataPartDisplacements, VectorsThatDoNotFitTheNodesAreNotRead)
{
    qdl::ref<QMNodes> undisplaced = NodesAt({QMVector(0, 0, 0), QMVector(1, 0, 0)});
    // The first entry has enough vectors but the wrong mapping. The second has the right mapping
    // but one vector for two nodes.
    const qdl::ref<QMDataPartVectorResult> unfit[] = {
        NodeVectors({QMVector(0, 1, 0), QMVector(0, 0, 1)}, QMFEM_RESMAPPING_ELEMENT),
        NodeVectors({QMVector(0, 1, 0)}),
    };
    for (const qdl::ref<QMDataPartVectorResult>& vectors : unfit) {
        // Scaling changes the part, so each case starts from a new one at factor 1.
        qdl::ref<QMDataPartDisplacements> part = Displaced({QMVector(0, 0, 1), QMVector(1, 0, 1)});
        qdltest::ExpectAsserts asserts;
        part->ApplyScaleFactor(2.0, undisplaced.p(), vectors.p());
        EXPECT_TRUE(asserts.saw("pVectors->GetMapping() == QMFEM_RESMAPPING_NODES && "
                                "pVectors->GetNumVectors() >= pNodes->GetNumNodes()"));
        // Rescaled instead.
        EXPECT_EQ((std::vector<QMVector>{QMVector(0, 0, 2), QMVector(1, 0, 2)}), Points(part->GetDisplacedNodes()));
        // The requested factor is stored even though the vectors were refused, because the
        // rescaling reached it.
        EXPECT_EQ(2.0, part->GetScaleFactor());
    }
}

TEST(QMODataPartDisplacements, CopyMakesItsOwnNodes)
{
    qdl::ref<QMNodes> undisplaced = NodesAt({QMVector(0, 0, 0)});
    qdl::ref<QMDataPartDisplacements> source = Displaced({QMVector(0, 0, 5)}, 4.0);
    source->ComputeRange(undisplaced.p());
    // The target already has nodes, a factor and a reset range, each of which the copy must
    // replace.
    qdl::ref<QMDataPartDisplacements> part = Displaced({QMVector(9, 9, 9)});
    EXPECT_TRUE(part->Copy(*source));
    // Separate node sets mean that rescaling one part later does not move the other's nodes.
    EXPECT_NE(source->GetDisplacedNodes(), part->GetDisplacedNodes());
    EXPECT_EQ(std::vector<QMVector>{QMVector(0, 0, 5)}, Points(part->GetDisplacedNodes()));
    EXPECT_EQ(4.0, part->GetScaleFactor());
    ExpectRange({5, 5, 0, 0}, part->GetRange());
    EXPECT_FALSE(part->GetDisplacedNodes()->HasIDs());

    // Copying a part onto itself must not release or empty the nodes it is about to read.
    EXPECT_TRUE(part->Copy(*part));
    EXPECT_EQ(std::vector<QMVector>{QMVector(0, 0, 5)}, Points(part->GetDisplacedNodes()));
    QMDataPartDisplacements empty;
    // An empty source clears the target: its nodes are dropped and its factor goes back to 1.
    EXPECT_TRUE(part->Copy(empty));
    EXPECT_EQ(nullptr, part->GetDisplacedNodes());
    EXPECT_EQ(1.0, part->GetScaleFactor());
}

TEST(QMODataDisplacements, TheRangeIsTheUnionOfThePartsWithNodes)
{
    qdl::ref<QMDataFEMPart> first = PartOf(QMFEM_BEAMS, 2, {{0, 1}});
    qdl::ref<QMDataFEMPart> second = PartOf(QMFEM_BEAMS, 3, {{0, 1}, {1, 2}});
    // A geometry part without nodes, and the null part after it, offer nothing to measure
    // distances against.
    qdl::ref<QMDataFEMPart> noNodes(new QMDataFEMPart);
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({first.p(), second.p(), noNodes.p(), nullptr});
    qdl::ref<QMDataDisplacements> result(new QMDataDisplacements);
    result->AddPart(Displaced({QMVector(0, 1, 0), QMVector(1, 0, 2)}).p());
    result->AddPart(Displaced({QMVector(0, 0, 3), QMVector(1, 0.5, 0), QMVector(2, 0, 1)}).p());
    // This part and the next have displaced nodes but no undisplaced ones at their index. They are
    // left out of the union, and their own ranges stay reset.
    result->AddPart(Displaced({QMVector(5, 5, 5)}).p());
    result->AddPart(Displaced({QMVector(6, 6, 6)}).p());
    // Passing true recomputes the parts' ranges first. An index in the result is a node number
    // within its own part; the range does not say which part that is.
    result->ComputeRange(geometry.p(), true);
    // Parts [1, 2] and [0.5, 3]: the minimum from the second part's node 1,
    // the maximum from its node 0.
    ExpectRange({0.5, 3, 1, 0}, result->GetRange());
    ExpectRange({1, 2, 0, 1}, result->GetPart(0)->GetRange());
    ExpectRange(kReset, result->GetPart(2)->GetRange());

    // Without recomputing, the parts' ranges as they are.
    result->ComputeRange(geometry.p(), false);
    ExpectRange({0.5, 3, 1, 0}, result->GetRange());

    qdltest::ExpectAsserts asserts;
    // A fifth part against four geometry parts makes the counts differ. That call and the one with
    // a null geometry are both refused, so the earlier range stays.
    result->AddPart(nullptr);
    result->ComputeRange(geometry.p(), true);
    result->ComputeRange(nullptr, true);
    EXPECT_TRUE(asserts.saw("GetNumParts() == pGeometry->GetNumParts()"));
    EXPECT_TRUE(asserts.saw("pGeometry"));
    ExpectRange({0.5, 3, 1, 0}, result->GetRange());
}

TEST(QMODataDisplacements, ThePartsWithEmptyNodeSetsGiveZero)
{
    qdl::ref<QMDataFEMPart> empty(new QMDataFEMPart);
    empty->SetNodes(NodesAt({}).p());
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({empty.p()});
    qdl::ref<QMDataDisplacements> result(new QMDataDisplacements);
    result->AddPart(Displaced({}).p());
    // The only part has the range {0, 0, -1, -1}. The union takes over its zeros although there is
    // no node to name.
    result->ComputeRange(geometry.p(), true);
    ExpectRange({0, 0, -1, -1}, result->GetRange());
}

TEST(QMODataDisplacements, TheBoxEnclosesEveryDisplacedNodeSet)
{
    qdl::ref<QMDataDisplacements> result(new QMDataDisplacements);
    // Filled with values that no node set here produces, so a change by a failing call would show,
    // and so would a union with the old content.
    QMBoundingBox box(7, 7, 7, 8, 8, 8);
    EXPECT_FALSE(result->GetBoundingBox(&box));
    // Neither a null part, a part without nodes nor an empty node set contributes a box, so the
    // answer is still false and the box keeps its values.
    result->AddPart(nullptr);
    result->AddPart(new QMDataPartDisplacements);
    result->AddPart(Displaced({}).p());
    EXPECT_FALSE(result->GetBoundingBox(&box));
    EXPECT_EQ(QMBoundingBox(7, 7, 7, 8, 8, 8), box);

    result->AddPart(Displaced({QMVector(0, 1, 2)}).p());
    result->AddPart(Displaced({QMVector(-1, 5, 0), QMVector(0, 0, 0)}).p());
    EXPECT_TRUE(result->GetBoundingBox(&box));
    // The two node sets span x from -1 to 0, y from 0 to 5 and z from 0 to 2. The earlier 7 .. 8
    // box is replaced and not merged.
    EXPECT_EQ(QMBoundingBox(-1, 0, 0, 0, 5, 2), box);
}

TEST(QMODataDisplacements, ApplyScaleFactorGivesEachPartItsVectorsOrRescales)
{
    qdl::ref<QMDataFEMPart> first = PartOf(QMFEM_BEAMS, 2, {{0, 1}});
    qdl::ref<QMDataFEMPart> second = PartOf(QMFEM_BEAMS, 2, {{0, 1}});
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({first.p(), second.p()});
    qdl::ref<QMDataDisplacements> result(new QMDataDisplacements);
    result->AddPart(Displaced({QMVector(0, 0, 1), QMVector(1, 0, 1)}).p());
    result->AddPart(Displaced({QMVector(0, 0, 1), QMVector(1, 0, 1)}).p());
    // The third part has no counterpart in the geometry, so it cannot be scaled and keeps factor
    // 1.
    result->AddPart(Displaced({QMVector(0, 0, 1)}).p());
    qdl::ref<QMDataVectorResult> vectors(new QMDataVectorResult);
    // Vectors exist for the first part only, so the second must be rescaled.
    vectors->AddPart(NodeVectors({QMVector(0, 1, 0), QMVector(0, 1, 0)}).p());
    // Part 0 is rebuilt from its vectors: the new y offset of 3 replaces the old z offset of 1 and
    // is not added to it. Part 1 has its z offset multiplied by 3 / 1.
    result->ApplyScaleFactor(3.0, geometry.p(), vectors.p());
    EXPECT_EQ((std::vector<QMVector>{QMVector(0, 3, 0), QMVector(1, 3, 0)}),
              Points(result->GetPart(0)->GetDisplacedNodes()));
    EXPECT_EQ((std::vector<QMVector>{QMVector(0, 0, 3), QMVector(1, 0, 3)}),
              Points(result->GetPart(1)->GetDisplacedNodes()));
    EXPECT_EQ(1.0, result->GetPart(2)->GetScaleFactor());
    // Scaling does not update the range; the caller has to call ComputeRange() afterwards.
    ExpectRange(kReset, result->GetRange());
}

} // namespace test_QMODataPartDisplacements
