// Vector results: length ranges, the absent vector array, element queries,
// node averaging, interpolation and copies.
#include "QMODataPartVectorResult.h"
#include "QMODataVectorResult.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace test_QMODataPartVectorResult {

using namespace qmresulttest;

namespace {

const QMVector UV = QM_UNDEFINED_VECTOR;

// Expected values in the order min, max, minIndex, maxIndex, so that a test can write {1, 5, 1, 0}
// for a shortest vector of length 1 at index 1 and a longest of length 5 at index 0.
struct Range {
    double min, max;
    int minIndex, maxIndex;
};

// Lengths are compared with a tolerance of a few units in the last place because they come from
// square roots, while the indexes must match exactly.
void ExpectRange(const Range& expected, const QMRealMinMaxIdx& range)
{
    EXPECT_DOUBLE_EQ(expected.min, range.min);
    EXPECT_DOUBLE_EQ(expected.max, range.max);
    EXPECT_EQ(expected.minIndex, range.minIndex);
    EXPECT_EQ(expected.maxIndex, range.maxIndex);
}

// The range of a part with no defined vector: min lies above max, and -1 says that no vector
// supplied either end.
const Range kReset = {1e300, -1e300, -1, -1};

// A part whose first iNumVectors vectors (-1: all) count; the others stay in
// the array's storage, where a read past the count would find them.
qdl::ref<QMDataPartVectorResult> VectorsOf(QMFEMResultMappingType mapping, const std::vector<QMVector>& vectors,
                                           int iNumVectors = -1)
{
    qdl::ref<QMDataPartVectorResult> part(new QMDataPartVectorResult);
    part->SetMapping(mapping);
    part->CopyData(Vectors(vectors));
    if (iNumVectors >= 0) {
        // Shortening the array directly goes past the part, which therefore has to be told to
        // recompute its range over the vectors that still count.
        part->GetVectors()->SetNumItems(iNumVectors);
        part->ComputeRange();
    }
    return part;
}

} // namespace

TEST(QMODataPartVectorResult, ANewPartMapsToNodesAndMayLoseItsArray)
{
    QMDataPartVectorResult part;
    EXPECT_EQ(QMFEM_RESMAPPING_NODES, part.GetMapping());
    ASSERT_NE(nullptr, part.GetVectors());
    EXPECT_EQ(0, part.GetNumVectors());
    ExpectRange(kReset, part.GetRange());
    // A count of zero removes the array itself, so GetVectors returns null from here on and
    // callers have to expect that; a new part, by contrast, starts with an empty array.
    EXPECT_TRUE(part.SetNumVectors(0));
    EXPECT_EQ(nullptr, part.GetVectors());
    EXPECT_EQ(0, part.GetNumVectors());
    EXPECT_EQ(UV, part.GetVector(0));

    EXPECT_TRUE(part.SetNumVectors(2));
    EXPECT_EQ((std::vector<QMVector>{UV, UV}), Items(part.GetVectors()));
    part.SetVector(1, QMVector(0, 3, 4));
    // Growing keeps the two existing vectors and pads with an undefined one. Only (0, 3, 4) has a
    // length, 5, so index 1 is both the shortest and the longest.
    EXPECT_TRUE(part.SetNumVectors(3));
    EXPECT_EQ((std::vector<QMVector>{UV, QMVector(0, 3, 4), UV}), Items(part.GetVectors()));
    ExpectRange({5, 5, 1, 1}, part.GetRange());

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(part.SetNumVectors(-1));
    // Valid indexes are 0 to 2. Reading at 3 yields the undefined vector, and writing there
    // changes nothing, not even the count.
    EXPECT_EQ(UV, part.GetVector(3));
    part.SetVector(3, QMVector(1, 0, 0));
    EXPECT_EQ(3, part.GetNumVectors());
    EXPECT_TRUE(asserts.saw("iNumVectors >= 0"));
    EXPECT_TRUE(asserts.saw("iIndex < m_paData->GetNumItems()"));
}

TEST(QMODataPartVectorResult, TheRangeHoldsLengthsOfTheFirstShortestAndLongestVectors)
{
    qdl::ref<QMDataPartVectorResult> part =
        VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(3, 4, 0), QMVector(0, 0, 1), UV, QMVector(0, 5, 0)});
    // The lengths are 5, 1, undefined and 5. The undefined vector is skipped, and of the two
    // vectors of length 5 the first one, at index 0, is reported.
    ExpectRange({1, 5, 1, 0}, part->GetRange());
}

TEST(QMODataPartVectorResult, SetVectorKeepsTheRangeAsARecomputationWould)
{
    const std::vector<QMVector> vectors = {QMVector(3, 4, 0), QMVector(0, 0, 1), QMVector(0, 2, 0)};
    struct Case {
        int iIndex;
        QMVector vector;
        Range expected;
    };
    // Every case starts from lengths 5, 1 and 2, that is from the range {1, 5, 1, 0}. The first
    // two replace the vector that held an end of the range, so the new end has to be searched for
    // among the others: with index 1 grown to 3, the shortest is the 2 at index 2.
    const Case cases[] = {
        {0, UV, {1, 2, 1, 2}},                // the longest becomes undefined
        {1, QMVector(0, 0, 3), {2, 5, 2, 0}}, // the shortest grows
        {2, QMVector(6, 0, 0), {1, 6, 1, 2}}, // a new longest elsewhere
        {1, QMVector(0, 0, 0), {0, 5, 1, 0}}, // the shortest shrinks in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iIndex);
        qdl::ref<QMDataPartVectorResult> part = VectorsOf(QMFEM_RESMAPPING_NODES, vectors);
        part->SetVector(c.iIndex, c.vector);
        ExpectRange(c.expected, part->GetRange());
        EXPECT_EQ(c.vector, part->GetVector(c.iIndex));
        // This is a copy, taken before the full recomputation overwrites the part's range, so the
        // incremental result can be compared with the recomputed one.
        const QMRealMinMaxIdx kept = part->GetRange();
        part->ComputeRange();
        ExpectRange({kept.min, kept.max, kept.minIndex, kept.maxIndex}, part->GetRange());
    }
}

TEST(QMODataPartVectorResult, SetDataOfTheHeldArrayChangesNothingAndNullDropsTheVectors)
{
    qdl::ref<QMDataPartVectorResult> part = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(1, 0, 0)});
    QMVectorArray* paHeld = part->GetVectors();
    // Writing through the array leaves the part's range at length 1. If SetData did any work for
    // the array it already holds, the range would become 2, so the stale value below proves that
    // the call returns early.
    paHeld->Set(0, QMVector(2, 0, 0));
    part->SetData(paHeld);
    ExpectRange({1, 1, 0, 0}, part->GetRange());
    part->SetData(nullptr);
    EXPECT_EQ(nullptr, part->GetVectors());
    ExpectRange(kReset, part->GetRange());
    // A different array is taken over and measured at once, with no separate ComputeRange call.
    part->SetData(new QMVectorArray(Vectors({QMVector(0, 0, 2)})));
    ExpectRange({2, 2, 0, 0}, part->GetRange());
}

TEST(QMODataPartVectorResult, CopyVectorsCopiesARangeOfAnotherPart)
{
    qdl::ref<QMDataPartVectorResult> source =
        VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(1, 0, 0), QMVector(2, 0, 0), QMVector(3, 0, 0)});
    qdl::ref<QMDataPartVectorResult> part = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(9, 0, 0)});
    // The part grows from one vector to three: its own vector stays at index 0 and source vectors
    // 1 and 2 land at the same indexes, giving lengths 9, 2 and 3.
    part->CopyVectors(*source, 1, 1, 2);
    EXPECT_EQ((std::vector<QMVector>{QMVector(9, 0, 0), QMVector(2, 0, 0), QMVector(3, 0, 0)}),
              Items(part->GetVectors()));
    ExpectRange({2, 9, 1, 0}, part->GetRange());
    // Without an array the part gets one.
    part->SetData(nullptr);
    // A last argument of -1 takes all the source's vectors from the start index on.
    part->CopyVectors(*source, 0, 0, -1);
    EXPECT_EQ(3, part->GetNumVectors());
}

TEST(QMODataPartVectorResult, ConvertUndefinedVectorsTurnsTheFloatMarkerUndefined)
{
    const double dFloatMax = static_cast<double>(FLT_MAX);
    qdl::ref<QMDataPartVectorResult> part =
        VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(1, 0, 0), QMVector(0, dFloatMax, 0), QMVector(0, 0, 2)});
    // Until it is converted, the marker counts as an ordinary, very long vector and spoils the
    // range. One component equal to FLT_MAX is enough for the conversion to make the whole vector
    // undefined.
    EXPECT_EQ(1, part->GetRange().maxIndex);
    part->ConvertUndefinedVectors();
    EXPECT_EQ(UV, part->GetVector(1));
    ExpectRange({1, 2, 0, 2}, part->GetRange());
}

// The fourth argument of GetElementVector selects the result: 0 for the average, 1 for the
// shortest and 2 for the longest vector of the element.
TEST(QMODataPartVectorResult, GetElementVectorOverEachMapping)
{
    // Element 0 uses nodes 1, 2 and 3 and element 1 uses nodes 0, 1 and 2, so node numbers and
    // corner positions differ for element 0.
    qdl::ref<QMDataFEMPart> triangles = PartOf(QMFEM_TRIANGLES, 4, {{1, 2, 3}, {0, 1, 2}});
    const QMDataFEMElements* pElements = triangles->GetElements();
    const QMVector x(1, 0, 0);
    const QMVector y2(0, 2, 0);
    const QMVector far(100, 0, 0);
    struct Case {
        const char* szWhat;
        QMFEMResultMappingType mapping;
        std::vector<QMVector> vectors;
        int iNumVectors;
        int iElement;
        QMVector average, shortest, longest;
        int iShortestIndex, iLongestIndex;
    };
    // In the first case element 0 reads x, y2 and an undefined vector; only the two defined ones
    // are averaged, giving (0.5, 1, 0). In the element nodes case element 1 starts at array
    // position 1 * 3 = 3 and reads y2 and x, while far at position 5 is past the count of 5. The
    // indexes reported there are 1 and 0, not the array positions 4 and 3.
    const Case cases[] = {
        {"nodes", QMFEM_RESMAPPING_NODES, {UV, x, y2, UV}, -1, 0, QMVector(0.5, 1, 0), x, y2, 1, 2},
        {"a node past the vectors", QMFEM_RESMAPPING_NODES, {UV, x, y2, far}, 3, 0, QMVector(0.5, 1, 0), x, y2, 1, 2},
        {"element nodes", QMFEM_RESMAPPING_ELEMENT_NODES, {UV, UV, UV, y2, x, far}, 5, 1, QMVector(0.5, 1, 0), x, y2,
         1, 0},
        {"all undefined", QMFEM_RESMAPPING_NODES, {UV, UV, UV, UV}, -1, 0, UV, UV, UV, 99, 99},
        {"no mapping", QMFEM_RESMAPPING_UNKNOWN, {x, x, x, x}, -1, 0, UV, UV, UV, 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        qdl::ref<QMDataPartVectorResult> part = VectorsOf(c.mapping, c.vectors, c.iNumVectors);
        bool bAveraged = false;
        // 99 is a value no lookup here can return, so finding it afterwards shows that the index
        // is left untouched when no defined vector is found.
        int iIndex = 99;
        EXPECT_EQ(c.average, part->GetElementVector(c.iElement, pElements, &bAveraged, 0, &iIndex));
        EXPECT_TRUE(bAveraged);
        EXPECT_EQ(c.shortest, part->GetElementVector(c.iElement, pElements, nullptr, 1, &iIndex));
        EXPECT_EQ(c.iShortestIndex, iIndex);
        iIndex = 99;
        EXPECT_EQ(c.longest, part->GetElementVector(c.iElement, pElements, nullptr, 2, &iIndex));
        EXPECT_EQ(c.iLongestIndex, iIndex);
        // A selector outside 0 to 2 gives the undefined vector, and both output pointers may be
        // null.
        EXPECT_EQ(UV, part->GetElementVector(c.iElement, pElements, nullptr, 3, nullptr));
    }

    // With one vector per element nothing is averaged, so the flag has to be cleared; it starts as
    // true to make that visible. The count of 2 hides far, which is why element 2 reads as
    // undefined.
    qdl::ref<QMDataPartVectorResult> elementMapped = VectorsOf(QMFEM_RESMAPPING_ELEMENT, {UV, y2, far}, 2);
    bool bAveraged = true;
    EXPECT_EQ(UV, elementMapped->GetElementVector(0, pElements, &bAveraged, 1, nullptr));
    EXPECT_FALSE(bAveraged);
    EXPECT_EQ(y2, elementMapped->GetElementVector(1, pElements, nullptr, 0, nullptr));
    EXPECT_EQ(UV, elementMapped->GetElementVector(2, pElements, nullptr, 0, nullptr));
}

TEST(QMODataPartVectorResult, NodeAveragingAddsVectorsComponentwise)
{
    qdl::ref<QMDataFEMPart> hexes = HexRow(2, 1);
    // The third vector is past the count of 2 and must not reach any node.
    qdl::ref<QMDataPartVectorResult> part =
        VectorsOf(QMFEM_RESMAPPING_ELEMENT, {QMVector(2, 0, 0), QMVector(0, 2, 0), QMVector(0, 0, 9)}, 2);
    EXPECT_TRUE(part->ComputeNodeAverage(hexes.p()));
    const QMVectorArray* paAverages = part->GetDataForMapping(QMFEM_RESMAPPING_NODES);
    ASSERT_NE(nullptr, paAverages);
    ASSERT_EQ(13, part->GetNumNodeAverageVectors());
    EXPECT_EQ(QMVector(2, 0, 0), paAverages->Get(0));
    // Node 1 is shared by both elements: (2, 0, 0) and (0, 2, 0) add up to (2, 2, 0), and half of
    // that is (1, 1, 0). Nodes 0 and 2 each belong to one element and take its vector unchanged,
    // and node 12 gets no contribution.
    EXPECT_EQ(QMVector(1, 1, 0), paAverages->Get(1));
    EXPECT_EQ(QMVector(0, 2, 0), paAverages->Get(2));
    EXPECT_EQ(UV, paAverages->Get(12));

    // A vector count that falls short leaves the nodes without contributions undefined.
    qdl::ref<QMDataPartVectorResult> empty = VectorsOf(QMFEM_RESMAPPING_ELEMENT_NODES, {});
    EXPECT_TRUE(empty->ComputeNodeAverage(hexes.p()));
    EXPECT_EQ(std::vector<QMVector>(13, UV), Items(empty->GetDataForMapping(QMFEM_RESMAPPING_NODES)));

    // Node-mapped vectors have no averages; without vectors the old ones stay.
    qdl::ref<QMDataPartVectorResult> nodeMapped = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(1, 0, 0)});
    EXPECT_TRUE(nodeMapped->ComputeNodeAverage(hexes.p()));
    EXPECT_EQ(0, nodeMapped->GetNumNodeAverageVectors());
    // Dropping the vectors does not drop the averages computed from them, and computing again
    // without vectors succeeds without touching them. Code that wants them gone has to call
    // DeleteNodeAverageData.
    part->SetData(nullptr);
    EXPECT_TRUE(part->ComputeNodeAverage(hexes.p()));
    EXPECT_EQ(13, part->GetNumNodeAverageVectors());
    part->DeleteNodeAverageData();
    EXPECT_EQ(nullptr, part->GetDataForMapping(QMFEM_RESMAPPING_NODES));
}

TEST(QMODataPartVectorResult, InterpolateMakesNewVectorsAndDropsTheNodeAverages)
{
    QMDataPartVectorResult none;
    none.SetNumVectors(0);
    qdl::ref<QMDataPartVectorResult> part = VectorsOf(QMFEM_RESMAPPING_ELEMENT, {QMVector(9, 9, 9)});
    // Two sources that both lack an array are a valid pair, and the part loses its own array to
    // match them.
    part->Interpolate(none, none, 0.5);
    EXPECT_EQ(nullptr, part->GetVectors());

    qdl::ref<QMDataPartVectorResult> res0 = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(0, 0, 0), UV});
    qdl::ref<QMDataPartVectorResult> res1 = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(2, 2, 2), QMVector(1, 1, 1)});
    qdl::ref<QMDataFEMPart> triangle = PartOf(QMFEM_TRIANGLES, 3, {{0, 1, 2}});
    // The part has no array after the previous step, so one is made again, and averages are
    // computed, to give the next Interpolate call something to drop.
    part->SetNumVectors(1);
    part->SetVector(0, QMVector(1, 0, 0));
    part->ComputeNodeAverage(triangle.p());
    ASSERT_EQ(3, part->GetNumNodeAverageVectors());
    // The first vector is 0 + 0.25 * (2 - 0) = 0.5 in each component, with length sqrt(0.75). The
    // second is undefined because one of its sources is. Mapping is not taken from the sources:
    // both map to nodes, yet the part stays element-mapped.
    part->Interpolate(*res0, *res1, 0.25);
    EXPECT_EQ((std::vector<QMVector>{QMVector(0.5, 0.5, 0.5), UV}), Items(part->GetVectors()));
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT, part->GetMapping());
    EXPECT_EQ(0, part->GetNumNodeAverageVectors());
    ExpectRange({std::sqrt(0.75), std::sqrt(0.75), 0, 0}, part->GetRange());

    qdltest::ExpectAsserts asserts;
    // Both refused calls, one source without an array and then two sources of different lengths,
    // must leave the earlier result as it was.
    part->Interpolate(*res0, none, 0.5);
    qdl::ref<QMDataPartVectorResult> shorter = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(1, 1, 1)});
    part->Interpolate(*res0, *shorter, 0.5);
    EXPECT_EQ((std::vector<QMVector>{QMVector(0.5, 0.5, 0.5), UV}), Items(part->GetVectors()));
    EXPECT_TRUE(asserts.saw("(res0.m_paData && res1.m_paData) || (!res0.m_paData && !res1.m_paData)"));
    EXPECT_TRUE(asserts.saw("res0.m_paData->GetNumItems() == res1.m_paData->GetNumItems()"));
}

TEST(QMODataPartVectorResult, CopyMirrorsTheSource)
{
    qdl::ref<QMDataFEMPart> triangle = PartOf(QMFEM_TRIANGLES, 3, {{0, 1, 2}});
    qdl::ref<QMDataPartVectorResult> source = VectorsOf(QMFEM_RESMAPPING_ELEMENT, {QMVector(0, 3, 4)});
    source->ComputeNodeAverage(triangle.p());
    qdl::ref<QMDataPartVectorResult> part = VectorsOf(QMFEM_RESMAPPING_NODES, {QMVector(1, 0, 0), QMVector(2, 0, 0)});
    part->Copy(*source);
    EXPECT_EQ(std::vector<QMVector>{QMVector(0, 3, 4)}, Items(part->GetVectors()));
    // Equal contents in different arrays: the copy is deep, so each part can change or free its
    // own.
    EXPECT_NE(source->GetVectors(), part->GetVectors());
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT, part->GetMapping());
    ExpectRange({5, 5, 0, 0}, part->GetRange());
    // The triangle is the only element, so each of its three nodes averages to that element's
    // vector.
    EXPECT_EQ(std::vector<QMVector>(3, QMVector(0, 3, 4)), Items(part->GetDataForMapping(QMFEM_RESMAPPING_NODES)));

    // A source without vectors or node averages leaves the part without them.
    QMDataPartVectorResult empty;
    empty.SetNumVectors(0);
    // Everything from the first copy has to be replaced, including the node averages and the
    // element mapping, which returns to the node mapping of a new part.
    part->Copy(empty);
    EXPECT_EQ(nullptr, part->GetVectors());
    EXPECT_EQ(0, part->GetNumNodeAverageVectors());
    EXPECT_EQ(QMFEM_RESMAPPING_NODES, part->GetMapping());
    ExpectRange(kReset, part->GetRange());
}

TEST(QMODataVectorResult, ComputeNodeAverageSkipsMissingPartsAndRangesAreUnions)
{
    qdl::ref<QMDataFEMPart> triangle = PartOf(QMFEM_TRIANGLES, 3, {{0, 1, 2}});
    // The geometry has two parts, the second of them null, while the result below gets three.
    // Result parts 1 and 2 therefore have no geometry to average over; they are skipped and the
    // call still succeeds.
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({triangle.p(), nullptr});
    qdl::ref<QMDataVectorResult> result(new QMDataVectorResult);
    qdl::ref<QMDataPartVectorResult> first = VectorsOf(QMFEM_RESMAPPING_ELEMENT, {QMVector(0, 0, 2)});
    qdl::ref<QMDataPartVectorResult> second = VectorsOf(QMFEM_RESMAPPING_ELEMENT, {QMVector(0, 0, 1)});
    // The null part reserves slot 0, which SetPart fills after second has taken slot 1.
    result->AddPart(nullptr);
    result->AddPart(second.p());
    result->SetPart(0, first.p());
    // The temporary reference ends with this statement, so the result must keep its own for
    // GetPart(2) to work below.
    result->AddPart(VectorsOf(QMFEM_RESMAPPING_ELEMENT, {QMVector(7, 0, 0)}).p());
    EXPECT_TRUE(result->ComputeNodeAverage(geometry.p()));
    EXPECT_EQ(3, first->GetNumNodeAverageVectors());
    EXPECT_EQ(0, second->GetNumNodeAverageVectors());
    EXPECT_EQ(0, result->GetPart(2)->GetNumNodeAverageVectors());
    // The lengths are 2, 1 and 7, so the union runs from 1 to 7. The indexes count within a part,
    // where each vector is number 0, and do not tell which part supplied it.
    ExpectRange({1, 7, 0, 0}, result->GetRange());

    qdltest::ExpectAsserts asserts;
    // A missing geometry part is tolerated, but a null geometry is an error and returns false.
    EXPECT_FALSE(result->ComputeNodeAverage(nullptr));
    EXPECT_TRUE(asserts.saw("pGeometry"));
}

} // namespace test_QMODataPartVectorResult
