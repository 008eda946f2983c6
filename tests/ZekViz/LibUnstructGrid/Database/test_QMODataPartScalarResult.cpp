// Scalar results: ranges, undefined values, queries by node, element,
// element node and surface under every mapping, node averaging, and the
// whole result's ranges.
#include "QMODataPartScalarResult.h"
#include "QMODataScalarResult.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <numeric>
#include <vector>

namespace test_QMODataPartScalarResult {

using namespace qmresulttest;

namespace {

// A plain aggregate, so the case tables can write an expected range in braces as minimum, maximum
// and their two indices.
struct Range {
    double min, max;
    int minIndex, maxIndex;
};

// Compares exactly, which suits ranges whose extremes are stored values. The averaging test
// compares with a tolerance itself.
void ExpectRange(const Range& expected, const QMRealMinMaxIdx& range)
{
    EXPECT_EQ(expected.min, range.min);
    EXPECT_EQ(expected.max, range.max);
    EXPECT_EQ(expected.minIndex, range.minIndex);
    EXPECT_EQ(expected.maxIndex, range.maxIndex);
}

// The minimum lies above the maximum, so the first defined value replaces both. The index -1
// stands for no value.
const Range kReset = {1e300, -1e300, -1, -1};

// A part whose first iNumValues values (-1: all) count; the others stay in
// the array's storage, where a read past the count would find them.
qdl::ref<QMDataPartScalarResult> Scalars(QMFEMResultMappingType mapping, const std::vector<double>& values,
                                         int iNumValues = -1)
{
    qdl::ref<QMDataPartScalarResult> part(new QMDataPartScalarResult);
    part->SetMapping(mapping);
    part->CopyData(Reals(values));
    // The count is lowered on the array itself, behind the part's back, so the range has to be
    // recomputed. For {0, 0, 0, 0, 1, 5, 100} cut to 6 values, the maximum goes from 100 to 5.
    if (iNumValues >= 0) {
        part->GetData()->SetNumItems(iNumValues);
        part->ComputeRange();
    }
    return part;
}

// Node values: node n holds 10 n.
std::vector<double> TenTimes(int iNumNodes)
{
    std::vector<double> v(static_cast<size_t>(iNumNodes));
    for (int i = 0; i < iNumNodes; ++i) v[static_cast<size_t>(i)] = 10.0 * i;
    return v;
}

} // namespace

TEST(QMODataPartScalarResult, ANewPartHasNothing)
{
    QMDataPartScalarResult part;
    EXPECT_EQ(QMFEM_RESMAPPING_UNKNOWN, part.GetMapping());
    // The value array exists from the start and is merely empty, whereas the node average array is
    // null until there are averages. Code that uses the averages has to check for null.
    ASSERT_NE(nullptr, part.GetData());
    EXPECT_EQ(0, part.GetNumValues());
    EXPECT_EQ(nullptr, part.GetNodeAverageData());
    EXPECT_EQ(0, part.GetNumNodeAverageValues());
    ExpectRange(kReset, part.GetRange());
    ExpectRange(kReset, part.GetNodeAverageRange());
}

TEST(QMODataPartScalarResult, SetNumValuesPadsWithUndefinedAndKeepsTheRange)
{
    qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_NODES, {1, 2});
    // The new third value is undefined, and undefined values do not enter the range, so it stays 1
    // .. 2.
    EXPECT_TRUE(part->SetNumValues(3));
    EXPECT_EQ((std::vector<double>{1, 2, U}), Items(part->GetData()));
    ExpectRange({1, 2, 0, 1}, part->GetRange());
    // Index 2 holds a stored undefined value and index 3 lies past the end. Both give the same
    // answer, so a caller cannot tell them apart by the value.
    EXPECT_EQ(U, part->GetValue(2));
    EXPECT_EQ(U, part->GetValue(3));
    // Cutting off the value 2 removes the old maximum, so the range must shrink with the array.
    EXPECT_TRUE(part->SetNumValues(1));
    EXPECT_EQ(std::vector<double>{1}, Items(part->GetData()));
    ExpectRange({1, 1, 0, 0}, part->GetRange());
    EXPECT_TRUE(part->SetNumValues(0));
    // A count of zero also releases the storage.
    EXPECT_EQ(0, part->GetData()->GetNumAllocated());
    ExpectRange(kReset, part->GetRange());
    // All new values are undefined: the range stays reset.
    EXPECT_TRUE(part->SetNumValues(2));
    ExpectRange(kReset, part->GetRange());

    qdltest::ExpectAsserts asserts;
    // A negative count is refused and the two values stay. A negative index asserts too, but still
    // answers with the undefined value.
    EXPECT_FALSE(part->SetNumValues(-1));
    EXPECT_EQ(U, part->GetValue(-1));
    EXPECT_EQ(2, part->GetNumValues());
    EXPECT_TRUE(asserts.saw("iNumResults >= 0"));
    EXPECT_TRUE(asserts.saw("iIndex >= 0"));
}

TEST(QMODataPartScalarResult, TheRangeKeepsTheFirstIndexOfAnExtreme)
{
    // The maximum 5 occurs at 0 and 1 and the minimum 1 at 2 and 4. The first index is kept in
    // both cases, and the undefined value at 3 is skipped.
    qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_NODES, {5, 5, 1, U, 1});
    ExpectRange({1, 5, 2, 0}, part->GetRange());
}

TEST(QMODataPartScalarResult, SetValueKeepsTheRangeAsARecomputationWould)
{
    struct Case {
        std::vector<double> values;
        int iIndex;
        double dValue;
        Range expected;
    };
    // Overwriting an extreme can require a new search: with {1, 5, 3}, setting index 1 to 2 leaves
    // {1, 2, 3}, whose maximum is now at index 2. Setting index 2 of {1, 3, 2} to 1 only ties the
    // minimum, so index 0 keeps it.
    const Case cases[] = {
        {{1, 5, 3}, 1, 2, {1, 3, 0, 2}},     // the maximum shrinks: recomputed
        {{1, 5, 3}, 2, 7, {1, 7, 0, 2}},     // a new maximum elsewhere
        {{1, 5, 3}, 0, 0.5, {0.5, 5, 0, 1}}, // the minimum moves down in place
        {{1, 5, 3}, 0, U, {3, 5, 2, 1}},     // the minimum becomes undefined
        {{1, 5, 3}, 3, 9, {1, 5, 0, 1}},     // past the values: nothing
        {{5, 5, 1}, 1, 5, {1, 5, 2, 0}},     // a tie keeps the first index
        {{1, 3, 2}, 2, 1, {1, 3, 0, 1}},
        {{4}, 0, 2, {2, 2, 0, 0}}, // minimum and maximum at one index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iIndex);
        qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_NODES, c.values);
        part->SetValue(c.iIndex, c.dValue);
        ExpectRange(c.expected, part->GetRange());
        // Taken by value, because ComputeRange() overwrites the part's range. The comparison below
        // would otherwise test the new range against itself.
        const QMRealMinMaxIdx kept = part->GetRange();
        part->ComputeRange();
        ExpectRange({kept.min, kept.max, kept.minIndex, kept.maxIndex}, part->GetRange());
    }
}

TEST(QMODataPartScalarResult, SetDataOwnsANewArrayAndEmptiesForNull)
{
    QMDataPartScalarResult part;
    // Allocated with new because SetData() takes ownership; the test does not delete it.
    QMRealArray* paValues = new QMRealArray(Reals({3, 1}));
    part.SetData(paValues);
    EXPECT_EQ(paValues, part.GetData());
    ExpectRange({1, 3, 1, 0}, part.GetRange());
    // Null empties the array already held and does not drop it, so GetData() stays non-null. The
    // range is reset along with it.
    part.SetData(nullptr);
    EXPECT_EQ(paValues, part.GetData());
    EXPECT_EQ(0, part.GetNumValues());
    ExpectRange(kReset, part.GetRange());

    // SetAllValues fills every allocated item of both arrays.
    part.SetNumValues(2);
    // Three averages against two values: the two arrays have independent lengths.
    part.SetNodeAverageData(new QMRealArray(Reals({0, 0, 0})));
    // Both ranges are brought up to date as well. With equal values throughout, both extremes are
    // at index 0.
    part.SetAllValues(4);
    EXPECT_EQ((std::vector<double>{4, 4}), Items(part.GetData()));
    EXPECT_EQ((std::vector<double>{4, 4, 4}), Items(part.GetNodeAverageData()));
    ExpectRange({4, 4, 0, 0}, part.GetNodeAverageRange());
}

TEST(QMODataPartScalarResult, ConvertUndefinedValuesTurnsTheFloatMarkerUndefined)
{
    QMFloatArray afValues;
    for (float f : {1.0f, FLT_MAX, 3.0f}) afValues.Append(f);
    QMDataPartScalarResult part;
    // The floats are widened unchanged, so FLT_MAX arrives as an ordinary large number and becomes
    // the maximum.
    part.CopyData(afValues);
    EXPECT_EQ(static_cast<double>(FLT_MAX), part.GetValue(1));
    ExpectRange({1, static_cast<double>(FLT_MAX), 0, 1}, part.GetRange());
    // Changes the stored values and recomputes the range. The call has to follow CopyData() when
    // the source marks gaps with FLT_MAX, or the marker distorts the range.
    part.ConvertUndefinedValues();
    EXPECT_EQ(U, part.GetValue(1));
    ExpectRange({1, 3, 0, 2}, part.GetRange());
}

// The fourth argument selects the result: 0 the average, 1 the minimum, 2 the maximum, and another
// number the undefined value. The index reported with an extreme is a node number for the two node
// mappings and -1 for surfaces. It is left untouched when no value is found.
TEST(QMODataPartScalarResult, GetElementValueOverEachMapping)
{
    // Seven nodes on the x axis, triangles (4, 5, 6) and (0, 1, 2).
    qdl::ref<QMDataFEMPart> triangles = PartOf(QMFEM_TRIANGLES, 7, {{4, 5, 6}, {0, 1, 2}});
    // Two hexahedra: element 1's surfaces are 6 .. 11.
    qdl::ref<QMDataFEMPart> hexes = HexRow(2);
    // Without the surface numbering, an element's surfaces cannot be matched to values, so the
    // result must be undefined although values exist.
    qdl::ref<QMDataFEMPart> hexesWithoutTable = HexRow(2, 0, false);
    struct Case {
        const char* szWhat;
        const QMDataFEMPart* pPart;
        QMFEMResultMappingType mapping;
        std::vector<double> values;
        int iElement;
        double dAverage, dMin, dMax;
        int iMinIndex, iMaxIndex;
        int iNumValues = -1;
    };
    // Element 0's six surfaces stay undefined. Element 1 has 6, 7, 9, 10 and 11 after surface 8 is
    // taken out, which gives the average 43 / 5 = 8.6.
    std::vector<double> surfaces(12, U);
    for (int s = 6; s < 12; ++s) surfaces[static_cast<size_t>(s)] = s;
    surfaces[8] = U;
    // In \"a node past the values\" six values count, so node 6 with its 100 is ignored and the
    // average is (1 + 5) / 2 = 3. In \"element nodes\" the entries {4, U, 8} belong to the nodes
    // 4, 5 and 6, so the indices are 4 and 6, not the entry positions 0 and 2. In \"surfaces past
    // the values\" only surfaces 6 and 7 remain, giving (1 + 3) / 2 = 2.
    const Case cases[] = {
        {"nodes", triangles.p(), QMFEM_RESMAPPING_NODES, {0, 0, 0, 0, 1, U, 3}, 0, 2, 1, 3, 4, 6},
        {"nodes all undefined", triangles.p(), QMFEM_RESMAPPING_NODES, {0, 0, 0, 0, U, U, U}, 0, U, U, U, 99, 99},
        {"a node past the values", triangles.p(), QMFEM_RESMAPPING_NODES, {0, 0, 0, 0, 1, 5, 100}, 0, 3, 1, 5, 4, 5, 6},
        {"element nodes", triangles.p(), QMFEM_RESMAPPING_ELEMENT_NODES, {4, U, 8, 1, 1, 1}, 0, 6, 4, 8, 4, 6},
        {"element nodes past the values", triangles.p(), QMFEM_RESMAPPING_ELEMENT_NODES, {1, 1, 1, 2, 6, 100}, 1, 4, 2,
         6, 0, 1, 5},
        {"surfaces", hexes.p(), QMFEM_RESMAPPING_ELEMENT_SURFACES, surfaces, 1, 8.6, 6, 11, -1, -1},
        {"surfaces past the values", hexes.p(), QMFEM_RESMAPPING_ELEMENT_SURFACES, {0, 0, 0, 0, 0, 0, 1, 3, 100}, 1,
         2, 1, 3, -1, -1, 8},
        {"surfaces without numbering", hexesWithoutTable.p(), QMFEM_RESMAPPING_ELEMENT_SURFACES, surfaces, 1, U, U, U,
         99, 99},
        {"an element outside", triangles.p(), QMFEM_RESMAPPING_NODES, {1, 1, 1, 1, 1, 1, 1}, 2, U, U, U, 99, 99},
        {"no mapping", triangles.p(), QMFEM_RESMAPPING_UNKNOWN, {1, 1, 1, 1, 1, 1, 1}, 0, U, U, U, 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        qdl::ref<QMDataPartScalarResult> part = Scalars(c.mapping, c.values, c.iNumValues);
        const QMDataFEMElements* pElements = c.pPart->GetElements();
        // Starts as false so that the true below must come from the call. It is true even in the
        // cases whose result is undefined.
        bool bAveraged = false;
        // 99 is none of the expected node numbers, so it shows whether the call wrote an index.
        int iIndex = 99;
        EXPECT_DOUBLE_EQ(c.dAverage, part->GetElementValue(c.iElement, pElements, &bAveraged, 0, &iIndex));
        EXPECT_TRUE(bAveraged);
        // An average belongs to no single node, so no index is written for type 0.
        EXPECT_EQ(99, iIndex);
        EXPECT_EQ(c.dMin, part->GetElementValue(c.iElement, pElements, nullptr, 1, &iIndex));
        EXPECT_EQ(c.iMinIndex, iIndex);
        iIndex = 99;
        EXPECT_EQ(c.dMax, part->GetElementValue(c.iElement, pElements, nullptr, 2, &iIndex));
        EXPECT_EQ(c.iMaxIndex, iIndex);
        // Type 3 selects nothing. Null is accepted for both output pointers.
        EXPECT_EQ(U, part->GetElementValue(c.iElement, pElements, nullptr, 3, nullptr));
    }
}

TEST(QMODataPartScalarResult, GetElementValueOfAnElementMappingIsTheStoredValue)
{
    qdl::ref<QMDataFEMPart> triangles = PartOf(QMFEM_TRIANGLES, 3, {{0, 1, 2}, {0, 1, 2}});
    qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_ELEMENT, {7, U});
    bool bAveraged = true;
    int iIndex = 99;
    // An element has just one value under this mapping, so average, minimum and maximum agree. The
    // value is not averaged, and no index is reported.
    for (int iType : {0, 1, 2}) {
        EXPECT_EQ(7, part->GetElementValue(0, triangles->GetElements(), &bAveraged, iType, &iIndex));
        EXPECT_EQ(U, part->GetElementValue(1, triangles->GetElements(), &bAveraged, iType, &iIndex));
    }
    EXPECT_FALSE(bAveraged);
    EXPECT_EQ(99, iIndex);
    // Past the values (there are more elements than values) and before them.
    part->SetNumValues(1);
    EXPECT_EQ(U, part->GetElementValue(1, triangles->GetElements(), nullptr, 0, nullptr));
    EXPECT_EQ(U, part->GetElementValue(-1, triangles->GetElements(), nullptr, 0, nullptr));
}

TEST(QMODataPartScalarResult, GetElementNodeValueAnswersWithTheNodeAverageUnlessElementNodeMapped)
{
    qdl::ref<QMDataFEMPart> hexes = HexRow(2);
    const QMDataFEMElements* pElements = hexes->GetElements();
    // Values per element do not say anything about single nodes. The call answers from the node
    // averages, which are undefined until ComputeNodeAverage() has run.
    qdl::ref<QMDataPartScalarResult> elementMapped = Scalars(QMFEM_RESMAPPING_ELEMENT, {1, 3});
    bool bAveraged = false;
    // Local node 1 of element 0 is node 1, shared with element 1.
    EXPECT_EQ(U, elementMapped->GetElementNodeValue(0, 1, pElements, &bAveraged));
    EXPECT_TRUE(bAveraged);
    elementMapped->ComputeNodeAverage(hexes.p());
    // Node 1 belongs to both elements, so its average is (1 + 3) / 2 = 2. Node 0 belongs to
    // element 0 only and keeps that element's 1. Local node 8 is outside a hexahedron's 0 .. 7.
    EXPECT_EQ(2, elementMapped->GetElementNodeValue(0, 1, pElements, &bAveraged));
    EXPECT_EQ(1, elementMapped->GetElementNodeValue(0, 0, pElements, &bAveraged));
    EXPECT_EQ(U, elementMapped->GetElementNodeValue(0, 8, pElements, &bAveraged));

    std::vector<double> entries(16);
    std::iota(entries.begin(), entries.end(), 0.0);
    qdl::ref<QMDataPartScalarResult> entryMapped = Scalars(QMFEM_RESMAPPING_ELEMENT_NODES, entries);
    // Entries are stored element after element, eight for each hexahedron: element 1, local node 3
    // is entry 8 + 3 = 11.
    EXPECT_EQ(11, entryMapped->GetElementNodeValue(1, 3, pElements, &bAveraged));
    EXPECT_FALSE(bAveraged);
    // A local node past the element's eight reads no other element's entry.
    EXPECT_EQ(U, entryMapped->GetElementNodeValue(0, 8, pElements, &bAveraged));
    EXPECT_EQ(U, entryMapped->GetElementNodeValue(2, 0, pElements, &bAveraged));
    // Entry 11 lies past the ten values that now count, although it is still in the storage.
    entryMapped->GetData()->SetNumItems(10);
    EXPECT_EQ(U, entryMapped->GetElementNodeValue(1, 3, pElements, &bAveraged));

    qdl::ref<QMDataPartScalarResult> nodeMapped = Scalars(QMFEM_RESMAPPING_NODES, TenTimes(12));
    // Local node 6 of element 1 is node 11, which holds 110. The value is read directly, so the
    // flag becomes false.
    EXPECT_EQ(110, nodeMapped->GetElementNodeValue(1, 6, pElements, &bAveraged));
    EXPECT_FALSE(bAveraged);
}

TEST(QMODataPartScalarResult, GetElementSurfaceValueOverEachMapping)
{
    qdl::ref<QMDataFEMPart> hexes = HexRow(2);
    const QMDataFEMElements* pElements = hexes->GetElements();
    std::vector<double> entries(16);
    std::iota(entries.begin(), entries.end(), 0.0);
    struct Case {
        const char* szWhat;
        QMFEMResultMappingType mapping;
        std::vector<double> values;
        int iElement;
        unsigned char ubSurface;
        double dExpected;
        bool bAveraged;
        int iNumValues = -1;
    };
    // Element 1's surface 0 runs over its local nodes 0, 3, 2, 1: nodes 1, 4, 5, 2.
    const Case cases[] = {
        {"nodes", QMFEM_RESMAPPING_NODES, TenTimes(12), 1, 0, 30, true},
        {"nodes partly undefined", QMFEM_RESMAPPING_NODES, {0, 10, U, 0, 20, 100}, 1, 0, 15, true, 5},
        {"element nodes", QMFEM_RESMAPPING_ELEMENT_NODES, entries, 1, 0, 9.5, true},
        {"element", QMFEM_RESMAPPING_ELEMENT, {1, 3}, 1, 4, 3, false},
        {"surfaces", QMFEM_RESMAPPING_ELEMENT_SURFACES, std::vector<double>(12, 2), 1, 5, 2, false},
        {"surface 255", QMFEM_RESMAPPING_NODES, TenTimes(12), 1, 255, U, true},
        {"a surface the element lacks", QMFEM_RESMAPPING_ELEMENT_NODES, entries, 1, 6, U, true},
        {"a surface past its element's", QMFEM_RESMAPPING_ELEMENT_SURFACES, std::vector<double>(12, 2), 0, 6, U,
         false},
        {"no mapping", QMFEM_RESMAPPING_UNKNOWN, entries, 1, 0, U, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The stored value of an element or a surface is returned as it is and the flag is false.
        // Node and element node values are averaged over the surface, and the flag is true even if
        // nothing could be averaged.
        qdl::ref<QMDataPartScalarResult> part = Scalars(c.mapping, c.values, c.iNumValues);
        bool bAveraged = false;
        EXPECT_DOUBLE_EQ(c.dExpected, part->GetElementSurfaceValue(c.iElement, c.ubSurface, pElements, &bAveraged));
        EXPECT_EQ(c.bAveraged, bAveraged);
    }
}

TEST(QMODataPartScalarResult, GetElementSurfaceValueTakesWholeLongFacesAndTypesWithoutSurfaces)
{
    // One polyhedron of 255 nodes whose only face lists them all.
    qdl::ref<QMDataFEMElements> polyhedron(new QMDataFEMElements);
    polyhedron->Allocate(1, 255, false, false, false, 0, true);
    polyhedron->SetCommonElementType(QMFEM_POLYHEDRONS);
    std::vector<int> nodes(255);
    std::iota(nodes.begin(), nodes.end(), 0);
    polyhedron->SetElementNodes(0, 255, nodes.data());
    polyhedron->SetNumPolyhedrons(1);
    polyhedron->SetElementPolyhedronIndex(0, 0);
    polyhedron->SetPolyhedronFaceCounts({1});
    polyhedron->SetPolyhedronFaceNodeCounts({255});
    // Local node numbers are bytes here, and 0 .. 254 just fits, so a loop over the face that
    // stopped early or wrapped would change the result.
    std::vector<unsigned char> face(255);
    std::iota(face.begin(), face.end(), static_cast<unsigned char>(0));
    polyhedron->SetPolyhedronFaceLocalNodes(face);
    std::vector<double> values(255);
    std::iota(values.begin(), values.end(), 0.0);
    qdl::ref<QMDataPartScalarResult> nodeMapped = Scalars(QMFEM_RESMAPPING_NODES, values);
    // The mean of 0 .. 254 is 127, which is reached only if the whole face is taken in.
    EXPECT_DOUBLE_EQ(127, nodeMapped->GetElementSurfaceValue(0, 0, polyhedron.p(), nullptr));
    // Per element node, a polyhedron has no surface descriptions of its type.
    qdl::ref<QMDataPartScalarResult> entryMapped = Scalars(QMFEM_RESMAPPING_ELEMENT_NODES, values);
    EXPECT_EQ(U, entryMapped->GetElementSurfaceValue(0, 0, polyhedron.p(), nullptr));

    qdl::ref<QMDataFEMPart> beams = PartOf(QMFEM_BEAMS, 2, {{0, 1}});
    qdl::ref<QMDataPartScalarResult> beamEntries = Scalars(QMFEM_RESMAPPING_ELEMENT_NODES, {1, 2});
    bool bAveraged = false;
    // Beams have no surfaces, so surface 0 gives the undefined value even though both entries are
    // defined. The flag still reports averaging.
    EXPECT_EQ(U, beamEntries->GetElementSurfaceValue(0, 0, beams->GetElements(), &bAveraged));
    EXPECT_TRUE(bAveraged);
}

TEST(QMODataPartScalarResult, NodeAveragingGivesEachNodeTheMeanOfItsContributions)
{
    // Two hexahedra sharing the nodes 1, 4, 7, 10; node 12 belongs to none.
    qdl::ref<QMDataFEMPart> hexes = HexRow(2, 1);
    // Element 0's eight entries are 2 and element 1's are 4, so a shared node has to come out as
    // 3.
    std::vector<double> entries(16, 2);
    std::fill(entries.begin() + 8, entries.end(), 4.0);
    // Powers of two make each sum tell which surfaces contributed: node 0 has (1 + 4 + 32) / 3 =
    // 37 / 3.
    std::vector<double> surfaces = {1, 2, 4, 8, 16, 32};
    qdl::ref<QMDataFEMPart> oneHex = HexRow(1);
    struct Case {
        const char* szWhat;
        const QMDataFEMPart* pPart;
        QMFEMResultMappingType mapping;
        std::vector<double> values;
        std::vector<double> averages;
        Range range;
        int iNumValues = -1;
    };
    // Undefined values and values past the count are left out of both the sum and the divisor.
    // With one of two elements undefined, shared node 1 gets 1 and not 0.5, and a node without
    // contributions is undefined. In \"element nodes past the values\" the ninth entry is element
    // 1's local node 0, which is node 1, so only that node gets (2 + 4) / 2 = 3.
    const Case cases[] = {
        {"elements", hexes.p(), QMFEM_RESMAPPING_ELEMENT, {1, 3}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, U},
         {1, 3, 0, 2}},
        {"an undefined element", hexes.p(), QMFEM_RESMAPPING_ELEMENT, {1, U}, {1, 1, U, 1, 1, U, 1, 1, U, 1, 1, U, U},
         {1, 1, 0, 0}},
        {"elements past the values", hexes.p(), QMFEM_RESMAPPING_ELEMENT, {5, 100},
         {5, 5, U, 5, 5, U, 5, 5, U, 5, 5, U, U}, {5, 5, 0, 0}, 1},
        {"element nodes", hexes.p(), QMFEM_RESMAPPING_ELEMENT_NODES, entries, {2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, U},
         {2, 4, 0, 2}},
        {"element nodes past the values", hexes.p(), QMFEM_RESMAPPING_ELEMENT_NODES,
         entries, {2, 3, U, 2, 2, U, 2, 2, U, 2, 2, U, U}, {2, 3, 0, 1}, 9},
        // Node 0 lies on surfaces 0, 2 and 5; node 7 (local 6) on 1, 3 and 4.
        {"surfaces", oneHex.p(), QMFEM_RESMAPPING_ELEMENT_SURFACES, surfaces,
         {37.0 / 3, 13.0 / 3, 49.0 / 3, 25.0 / 3, 38.0 / 3, 14.0 / 3, 50.0 / 3, 26.0 / 3}, {13.0 / 3, 50.0 / 3, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        qdl::ref<QMDataPartScalarResult> part = Scalars(c.mapping, c.values, c.iNumValues);
        part->ComputeNodeAverage(c.pPart);
        // The array has one entry for each node of the part, including those that belong to no
        // element. The ASSERT ends the test on a wrong length before the loop reads items.
        ASSERT_EQ(c.averages.size(), static_cast<size_t>(part->GetNumNodeAverageValues()));
        for (size_t i = 0; i < c.averages.size(); ++i)
            EXPECT_DOUBLE_EQ(c.averages[i], part->GetNodeAverageValue(static_cast<int>(i))) << i;
        const QMRealMinMaxIdx& range = part->GetNodeAverageRange();
        EXPECT_DOUBLE_EQ(c.range.min, range.min);
        EXPECT_DOUBLE_EQ(c.range.max, range.max);
        EXPECT_EQ(c.range.minIndex, range.minIndex);
        EXPECT_EQ(c.range.maxIndex, range.maxIndex);
        // For the node mapping the averages stand in for the values, and for the part's own
        // mapping the original values are returned.
        EXPECT_EQ(part->GetNodeAverageData(), part->GetDataForMapping(QMFEM_RESMAPPING_NODES));
        EXPECT_EQ(part->GetData(), part->GetDataForMapping(c.mapping));
    }
}

TEST(QMODataPartScalarResult, NodeAveragingSkipsConnectsOutsideTheNodes)
{
    // Nodes 7 and -1 do not exist in a part of three nodes and must not be written to. The
    // remaining connects give node 0 the value 2, node 1 the mean (2 + 4) / 2 = 3 and node 2 the
    // value 4.
    qdl::ref<QMDataFEMPart> part = PartOf(QMFEM_TRIANGLES, 3, {{0, 1, 7}, {-1, 2, 1}});
    qdl::ref<QMDataPartScalarResult> scalars = Scalars(QMFEM_RESMAPPING_ELEMENT, {2, 4});
    scalars->ComputeNodeAverage(part.p());
    EXPECT_EQ((std::vector<double>{2, 3, 4}), Items(scalars->GetNodeAverageData()));
}

TEST(QMODataPartScalarResult, NodeAveragingLeavesNoAveragesWhereNothingIsToAverage)
{
    qdl::ref<QMDataFEMPart> hexes = HexRow(1);
    qdl::ref<QMDataFEMPart> noNodes(new QMDataFEMPart);
    qdl::ref<QMDataFEMPart> noElements(new QMDataFEMPart);
    // This part has nodes but no elements, while the part above it has neither.
    qdl::ref<QMNodes> nodes(new QMNodes);
    nodes->AddNode(QMVector(0, 0, 0));
    noElements->SetNodes(nodes.p());
    struct Case {
        const char* szWhat;
        const QMDataFEMPart* pPart;
        QMFEMResultMappingType mapping;
        std::vector<double> values;
    };
    // Node mapped values need no averaging, and the other cases lack values, nodes or elements.
    const Case cases[] = {
        {"node mapped", hexes.p(), QMFEM_RESMAPPING_NODES, TenTimes(8)},
        {"no values", hexes.p(), QMFEM_RESMAPPING_ELEMENT, {}},
        {"no nodes", noNodes.p(), QMFEM_RESMAPPING_ELEMENT, {1}},
        {"no elements", noElements.p(), QMFEM_RESMAPPING_ELEMENT, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        qdl::ref<QMDataPartScalarResult> part = Scalars(c.mapping, {});
        part->SetData(new QMRealArray(Reals(c.values)));
        // Gives the part an old average, so the test shows that ComputeNodeAverage() removes stale
        // data and does not simply return early.
        part->SetNodeAverageData(new QMRealArray(Reals({1})));
        part->ComputeNodeAverage(c.pPart);
        EXPECT_EQ(nullptr, part->GetNodeAverageData());
        ExpectRange(kReset, part->GetNodeAverageRange());
    }
}

TEST(QMODataPartScalarResult, GetNodeValueReadsValuesOrNodeAverages)
{
    qdl::ref<QMDataPartScalarResult> nodeMapped = Scalars(QMFEM_RESMAPPING_NODES, {1, 2});
    bool bAveraged = true;
    EXPECT_EQ(2, nodeMapped->GetNodeValue(1, &bAveraged));
    EXPECT_FALSE(bAveraged);
    // Index 2 lies just past the two values and -1 before them; both give the undefined value.
    EXPECT_EQ(U, nodeMapped->GetNodeValue(2, &bAveraged));
    EXPECT_EQ(U, nodeMapped->GetNodeValue(-1, &bAveraged));

    qdl::ref<QMDataPartScalarResult> elementMapped = Scalars(QMFEM_RESMAPPING_ELEMENT, {1});
    // The averages are missing here, yet the flag already says that the answer would come from
    // them.
    EXPECT_EQ(U, elementMapped->GetNodeValue(0, &bAveraged));
    EXPECT_TRUE(bAveraged);
    // Two averages against a single element value: the node index is checked against the average
    // array, not against the values.
    elementMapped->SetNodeAverageData(new QMRealArray(Reals({6, 7})));
    EXPECT_EQ(7, elementMapped->GetNodeValue(1, &bAveraged));
    EXPECT_EQ(U, elementMapped->GetNodeValue(2, &bAveraged));
    EXPECT_EQ(7, elementMapped->GetNodeAverageValue(1));
    EXPECT_EQ(U, elementMapped->GetNodeAverageValue(2));
    // The handed-over array's range waits for a recomputation.
    ExpectRange(kReset, elementMapped->GetNodeAverageRange());
    elementMapped->ComputeNodeAverageRange();
    ExpectRange({6, 7, 0, 1}, elementMapped->GetNodeAverageRange());
    // Removes the array and resets its range together, so no range is left that describes deleted
    // data.
    elementMapped->DeleteNodeAverageData();
    EXPECT_EQ(nullptr, elementMapped->GetNodeAverageData());
    ExpectRange(kReset, elementMapped->GetNodeAverageRange());
}

TEST(QMODataPartScalarResult, InterpolateMixesValuesAndNodeAveragesItemByItem)
{
    qdl::ref<QMDataPartScalarResult> res0 = Scalars(QMFEM_RESMAPPING_ELEMENT, {2, U, 0});
    qdl::ref<QMDataPartScalarResult> res1 = Scalars(QMFEM_RESMAPPING_ELEMENT, {4, 1, U});
    // The target differs in mapping and length, and both must be taken over from the inputs.
    qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_NODES, {9});
    // Each item is res0 plus the factor times the difference to res1: 2 + 0.5 * (4 - 2) = 3. An
    // item that is undefined in either input is undefined in the result, so the range covers item
    // 0 alone.
    part->Interpolate(*res0, *res1, 0.5);
    EXPECT_EQ((std::vector<double>{3, U, U}), Items(part->GetData()));
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT, part->GetMapping());
    ExpectRange({3, 3, 0, 0}, part->GetRange());
    EXPECT_EQ(nullptr, part->GetNodeAverageData());

    res0->SetNodeAverageData(new QMRealArray(Reals({0, 10})));
    res1->SetNodeAverageData(new QMRealArray(Reals({10, 20})));
    // A factor of 0.25 stays nearer to res0: 0 and 10 give 2.5, and 10 and 20 give 12.5.
    part->Interpolate(*res0, *res1, 0.25);
    EXPECT_EQ((std::vector<double>{2.5, 12.5}), Items(part->GetNodeAverageData()));
    ExpectRange({2.5, 12.5, 0, 1}, part->GetNodeAverageRange());
    // Without node averages in res0 the part drops its own.
    qdl::ref<QMDataPartScalarResult> plain = Scalars(QMFEM_RESMAPPING_ELEMENT, {0, 0, 0});
    // The same object may serve as both inputs.
    part->Interpolate(*plain, *plain, 0.5);
    EXPECT_EQ(nullptr, part->GetNodeAverageData());

    qdltest::ExpectAsserts asserts;
    // Only res0 has node averages here. The two inputs must both have them or both lack them,
    // otherwise the call asserts.
    part->Interpolate(*res0, *plain, 0.5);
    EXPECT_TRUE(asserts.saw("(res0.m_pafNodeAverageData && res1.m_pafNodeAverageData) || "
                            "(!res0.m_pafNodeAverageData && !res1.m_pafNodeAverageData)"));
}

TEST(QMODataPartScalarResult, CopyTakesValuesNodeAveragesAndRangesButNotTheMapping)
{
    qdl::ref<QMDataPartScalarResult> source = Scalars(QMFEM_RESMAPPING_ELEMENT, {3, 1});
    source->SetNodeAverageData(new QMRealArray(Reals({5})));
    // SetNodeAverageData() does not compute the range, so this call is needed before the copy can
    // be checked for it.
    source->ComputeNodeAverageRange();
    qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_NODES, {8});
    part->Copy(*source);
    EXPECT_EQ((std::vector<double>{3, 1}), Items(part->GetData()));
    EXPECT_EQ(std::vector<double>{5}, Items(part->GetNodeAverageData()));
    // The averages are copied into an array of the target's own, so deleting the source's array
    // below does not touch it.
    EXPECT_NE(source->GetNodeAverageData(), part->GetNodeAverageData());
    ExpectRange({1, 3, 1, 0}, part->GetRange());
    ExpectRange({5, 5, 0, 0}, part->GetNodeAverageRange());
    // The values came from an element mapping but the target still says nodes. A caller that
    // copies between mappings has to set the mapping itself.
    EXPECT_EQ(QMFEM_RESMAPPING_NODES, part->GetMapping());

    source->DeleteNodeAverageData();
    // A source without averages removes those the target had from the first copy.
    part->Copy(*source);
    EXPECT_EQ(nullptr, part->GetNodeAverageData());
}

TEST(QMODataScalarResult, RangesAreUnionsOfThePresentParts)
{
    qdl::ref<QMDataScalarResult> result(new QMDataScalarResult);
    result->AddPart(Scalars(QMFEM_RESMAPPING_NODES, {1, 2, 3}).p());
    result->AddPart(nullptr);
    result->AddPart(Scalars(QMFEM_RESMAPPING_NODES, {4, 0.5}).p());
    // The minimum 0.5 is item 1 of the third part and the maximum 4 is its item 0. The null part
    // is skipped. As with the displacements, the index counts within a part and does not name the
    // part.
    ExpectRange({0.5, 4, 1, 0}, result->GetRange());
    ExpectRange({0.5, 4, 1, 0}, result->GetRangeForMapping(QMFEM_RESMAPPING_NODES));
    // No part has values per element and none has node averages, so these two ranges stay reset.
    ExpectRange(kReset, result->GetRangeForMapping(QMFEM_RESMAPPING_ELEMENT));
    ExpectRange(kReset, result->GetNodeAverageRange());

    qdl::ref<QMDataScalarResult> elements(new QMDataScalarResult);
    qdl::ref<QMDataPartScalarResult> part = Scalars(QMFEM_RESMAPPING_ELEMENT, {1});
    part->SetNodeAverageData(new QMRealArray(Reals({6, 2})));
    // Without this call the part's average range would still be reset, and the result's range for
    // the node mapping would have nothing to join.
    part->ComputeNodeAverageRange();
    elements->AddPart(part.p());
    ExpectRange({1, 1, 0, 0}, elements->GetRangeForMapping(QMFEM_RESMAPPING_ELEMENT));
    // For a part mapped to elements, the node mapping leads to the range of its averages, 2 at
    // node 1 and 6 at node 0. A mapping that the part has neither way gives a reset range.
    ExpectRange({2, 6, 1, 0}, elements->GetRangeForMapping(QMFEM_RESMAPPING_NODES));
    ExpectRange(kReset, elements->GetRangeForMapping(QMFEM_RESMAPPING_ELEMENT_NODES));
}

TEST(QMODataScalarResult, ComputeNodeAverageSkipsMissingPartsOnEitherSide)
{
    qdl::ref<QMDataFEMPart> hexes = HexRow(1);
    qdl::ref<QMDataFEMPart> other = HexRow(1);
    // Parts are paired by index. Index 0 has both sides, index 1 lacks the geometry, index 2 lacks
    // the result, and index 3 lies beyond the geometry's three parts.
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({hexes.p(), nullptr, other.p()});
    qdl::ref<QMDataScalarResult> result(new QMDataScalarResult);
    qdl::ref<QMDataPartScalarResult> first = Scalars(QMFEM_RESMAPPING_ELEMENT, {1});
    qdl::ref<QMDataPartScalarResult> second = Scalars(QMFEM_RESMAPPING_ELEMENT, {2});
    result->AddPart(first.p());
    result->AddPart(second.p());
    result->AddPart(nullptr);
    result->AddPart(Scalars(QMFEM_RESMAPPING_ELEMENT, {3}).p());
    result->ComputeNodeAverage(geometry.p());
    EXPECT_EQ(8, first->GetNumNodeAverageValues());
    EXPECT_EQ(nullptr, second->GetNodeAverageData());
    EXPECT_EQ(nullptr, result->GetPart(3)->GetNodeAverageData());
    // Only the first part was averaged. Its eight nodes all hold 1, so both extremes name node 0.
    ExpectRange({1, 1, 0, 0}, result->GetNodeAverageRange());

    qdltest::ExpectAsserts asserts;
    // A null geometry is reported by an assert; the collector above is created only for this call.
    result->ComputeNodeAverage(nullptr);
    EXPECT_TRUE(asserts.saw("pGeometry"));
}

} // namespace test_QMODataPartScalarResult
