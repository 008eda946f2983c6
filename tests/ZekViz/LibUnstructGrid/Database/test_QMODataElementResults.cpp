// Element results: the part result's owned entries (sizing, deletion,
// insertion, copies, ranges) and the one- and three-dimensional entries.
#include "QMODataElementResults.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataElementResults {

using namespace qmresulttest;

namespace {

// A one-dimensional entry holding the values at positions (i, 0, 0).
QMElement1DResult* Entry1D(const std::vector<double>& values)
{
    // The new entry has no owner yet. A part that accepts it deletes it later; an entry that is
    // refused or never handed over must be deleted by the caller.
    QMElement1DResult* pEntry = new QMElement1DResult;
    pEntry->SetNumValues(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        // SetValue and SetPosition write into existing slots, so SetNumValues has to come first.
        pEntry->SetValue(static_cast<int>(i), values[i]);
        pEntry->SetPosition(static_cast<int>(i), QMVector(static_cast<double>(i), 0, 0));
    }
    return pEntry;
}

QMElement3DResult* Entry3D(const std::vector<QMVector>& vectors)
{
    QMElement3DResult* pEntry = new QMElement3DResult;
    // Each vector sits at the origin and carries its list index as tag, so {a, b} yields tags 0
    // and 1.
    for (size_t i = 0; i < vectors.size(); ++i) pEntry->AddVector(QMVector(0, 0, 0), vectors[i], static_cast<int>(i));
    return pEntry;
}

// A part result with n one- and n three-dimensional entries.
qdl::ref<QMDataPartElementResult> Filled(int n, std::vector<QMElement1DResult*>* pa1D,
                                         std::vector<QMElement3DResult*>* pa3D)
{
    // Entry i holds the value i, or the vector (i, 0, 0). The two vectors receive the raw
    // addresses so that tests can check which entries survive; the part owns the entries, so
    // addresses of deleted ones may be compared but not dereferenced.
    qdl::ref<QMDataPartElementResult> part(new QMDataPartElementResult);
    for (int i = 0; i < n; ++i) {
        pa1D->push_back(Entry1D({static_cast<double>(i)}));
        pa3D->push_back(Entry3D({QMVector(i, 0, 0)}));
        part->Add1DResult(pa1D->back());
        part->Add3DResult(pa3D->back());
    }
    return part;
}

std::vector<const void*> Entries1D(const QMDataPartElementResult& part)
{
    // Collecting plain addresses lets one comparison check the count, the order, the identity of
    // the entries and the null slots together.
    std::vector<const void*> v;
    for (int i = 0; i < part.GetNum1DResults(); ++i) v.push_back(part.Get1DResult(i));
    return v;
}

std::vector<const void*> Entries3D(const QMDataPartElementResult& part)
{
    std::vector<const void*> v;
    for (int i = 0; i < part.GetNum3DResults(); ++i) v.push_back(part.Get3DResult(i));
    return v;
}

} // namespace

TEST(QMODataElementResults, ANewPartResultHasItsInitialDisplayValues)
{
    QMDataPartElementResult part;
    EXPECT_EQ(0, part.GetNum1DResults());
    EXPECT_EQ(0, part.GetNum3DResults());
    EXPECT_TRUE(part.GetFlag());
    for (int r = 1; r <= 3; ++r) {
        // The initial range is wide open, from minus to plus 1e30. The odd digits are the float
        // 1e30f widened to double, which is why 1.0e30 would not compare equal.
        EXPECT_EQ(-1.0000000150474662e30, part.GetRange(r).min);
        EXPECT_EQ(1.0000000150474662e30, part.GetRange(r).max);
    }
    EXPECT_EQ(QMByteColor(255, 255, 255), part.GetColor());
    EXPECT_EQ(1.0f, part.GetFactor());
}

TEST(QMODataElementResults, SizingDeletesExactlyTheDroppedEntriesAndAddsNullSlots)
{
    std::vector<QMElement1DResult*> a1D;
    std::vector<QMElement3DResult*> a3D;
    qdl::ref<QMDataPartElementResult> part = Filled(4, &a1D, &a3D);
    // Storing null empties slot 1 but keeps the slot. A null slot adds nothing to the totals, so
    // four one-value entries now give 3 values, while the untouched vectors still give 4.
    part->Set1DResult(1, nullptr);
    EXPECT_EQ(3, part->GetTotalNum1DValues());
    EXPECT_EQ(4, part->GetTotalNum3DVectors());
    // One array shrinks and the other grows: going from 4 to 2 drops entries 2 and 3, and going
    // from 4 to 5 appends one null slot behind the old entries.
    EXPECT_TRUE(part->SetNum1DResults(2));
    EXPECT_TRUE(part->SetNum3DResults(5));
    EXPECT_EQ((std::vector<const void*>{a1D[0], nullptr}), Entries1D(*part));
    EXPECT_EQ((std::vector<const void*>{a3D[0], a3D[1], a3D[2], a3D[3], nullptr}), Entries3D(*part));
    // Reading at an index equal to the size, here 2 and 5, yields null.
    EXPECT_EQ(nullptr, part->Get1DResult(2));
    EXPECT_EQ(nullptr, part->Get3DResult(5));

    qdltest::ExpectAsserts asserts;
    // A negative size asserts, returns false and leaves the existing slots alone.
    EXPECT_FALSE(part->SetNum1DResults(-1));
    EXPECT_FALSE(part->SetNum3DResults(-1));
    EXPECT_EQ(2, part->GetNum1DResults());
    EXPECT_TRUE(asserts.saw("iNumResults >= 0 && iNumResults < m_ap1DResults.GetSize()"));
    EXPECT_TRUE(asserts.saw("iNumResults >= 0 && iNumResults < m_ap3DResults.GetSize()"));
}

TEST(QMODataElementResults, SetResultReplacesAnEntryAndStoresNothingOutside)
{
    std::vector<QMElement1DResult*> a1D;
    std::vector<QMElement3DResult*> a3D;
    qdl::ref<QMDataPartElementResult> part = Filled(2, &a1D, &a3D);
    // Storing the entry that the slot already holds must keep it alive. A setter that deleted the
    // old entry without comparing would leave a freed pointer in the slot.
    part->Set1DResult(0, a1D[0]);
    QMElement1DResult* pNew = Entry1D({7});
    part->Set1DResult(0, pNew);
    EXPECT_EQ(pNew, part->Get1DResult(0));
    QMElement3DResult* pNew3D = Entry3D({});
    part->Set3DResult(1, pNew3D);
    EXPECT_EQ(pNew3D, part->Get3DResult(1));

    QMElement1DResult* pOutside = Entry1D({1});
    QMElement3DResult* pOutside3D = Entry3D({});
    {
        qdltest::ExpectAsserts asserts;
        // Index 2 is one past the end and -1 lies before the start. Neither call grows the array
        // or takes over the entry.
        part->Set1DResult(2, pOutside);
        part->Set3DResult(-1, pOutside3D);
        EXPECT_EQ(nullptr, part->Get1DResult(-1));
        EXPECT_TRUE(asserts.saw("nIndex >= 0 && nIndex < m_nSize"));
    }
    EXPECT_EQ(2, part->GetNum1DResults());
    EXPECT_EQ(2, part->GetNum3DResults());
    // Refused entries stay the caller's.
    delete pOutside;
    delete pOutside3D;
}

TEST(QMODataElementResults, DeleteResultsRemovesTheListedEntriesOfEachArray)
{
    std::vector<QMElement1DResult*> a1D;
    std::vector<QMElement3DResult*> a3D;
    qdl::ref<QMDataPartElementResult> part = Filled(5, &a1D, &a3D);
    // The indices refer to the order before the call. Removing 1 and then 3 from the already
    // shortened list would take out entry 4 instead of entry 3.
    EXPECT_TRUE(part->DeleteResults(Ints({1, 3})));
    EXPECT_EQ((std::vector<const void*>{a1D[0], a1D[2], a1D[4]}), Entries1D(*part));
    EXPECT_EQ((std::vector<const void*>{a3D[0], a3D[2], a3D[4]}), Entries3D(*part));
    // An empty list counts as success and changes nothing.
    EXPECT_TRUE(part->DeleteResults(QMIntArray()));
    EXPECT_EQ(3, part->GetNum1DResults());

    // With the three-dimensional entries gone, only the others bound the indices.
    part->SetNum3DResults(0);
    // Index 2 now means the third remaining entry, the former a1D[4]. The empty array neither
    // blocks the call nor loses anything.
    EXPECT_TRUE(part->DeleteResults(Ints({2})));
    EXPECT_EQ((std::vector<const void*>{a1D[0], a1D[2]}), Entries1D(*part));
}

TEST(QMODataElementResults, DeleteResultsRefusesIndicesThatAreNotAscendingUniqueAndInside)
{
    // The lists are descending, duplicated, one past the end and negative. {0, 5} starts with a
    // valid index, so the unchanged counts below also show that nothing is deleted before the
    // whole list has been checked.
    const std::vector<std::vector<int>> refused = {{3, 1}, {1, 1}, {0, 5}, {-1}};
    for (const std::vector<int>& indices : refused) {
        std::vector<QMElement1DResult*> a1D;
        std::vector<QMElement3DResult*> a3D;
        qdl::ref<QMDataPartElementResult> part = Filled(5, &a1D, &a3D);
        // This deletes the fifth three-dimensional entry, so its address is taken off the list as
        // well.
        part->SetNum3DResults(4);
        a3D.pop_back();
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(part->DeleteResults(Ints(indices)));
        EXPECT_TRUE(asserts.saw("aiIndices are ascending, unique and inside the entries"));
        EXPECT_EQ(5, part->GetNum1DResults());
        EXPECT_EQ(4, part->GetNum3DResults());
    }
    // Index 4 lies inside the one-dimensional entries only.
    std::vector<QMElement1DResult*> a1D;
    std::vector<QMElement3DResult*> a3D;
    qdl::ref<QMDataPartElementResult> part = Filled(5, &a1D, &a3D);
    part->SetNum3DResults(4);
    qdltest::ExpectAsserts asserts;
    // Both arrays must contain the index as long as both hold entries. The five one-dimensional
    // entries would allow 4, but the four others do not, so neither array changes.
    EXPECT_FALSE(part->DeleteResults(Ints({4})));
    EXPECT_EQ(5, part->GetNum1DResults());
}

TEST(QMODataElementResults, InsertResultsAddsNullSlotsToNonEmptyArrays)
{
    std::vector<QMElement1DResult*> a1D;
    std::vector<QMElement3DResult*> a3D;
    qdl::ref<QMDataPartElementResult> part = Filled(2, &a1D, &a3D);
    // An array without entries stays empty on insertion instead of gaining null slots.
    part->SetNum3DResults(0);
    // The arguments are index and count: two null slots go in before the old entry 1, which moves
    // to index 3.
    EXPECT_TRUE(part->InsertResults(1, 2));
    EXPECT_EQ((std::vector<const void*>{a1D[0], nullptr, nullptr, a1D[1]}), Entries1D(*part));
    EXPECT_EQ(0, part->GetNum3DResults());
    // An index equal to the size is allowed and appends, here the fifth slot at index 4.
    EXPECT_TRUE(part->InsertResults(4, 1));
    EXPECT_EQ(5, part->GetNum1DResults());
    EXPECT_TRUE(part->InsertResults(0, 0));
    EXPECT_EQ(5, part->GetNum1DResults());

    qdltest::ExpectAsserts asserts;
    // With five slots, 5 would be the last valid index. Both refused calls leave the size at 5.
    EXPECT_FALSE(part->InsertResults(6, 1));
    EXPECT_FALSE(part->InsertResults(-1, 1));
    EXPECT_EQ(5, part->GetNum1DResults());
    EXPECT_TRUE(asserts.saw("iIndex <= GetSize()"));
    EXPECT_TRUE(asserts.saw("iIndex >= 0 && iCount >= 0"));
}

TEST(QMODataElementResults, RangesWidenTheGivenRangeByDefinedValues)
{
    qdl::ref<QMDataPartElementResult> part(new QMDataPartElementResult);
    QMRealMinMax range;
    range.Reset();
    // Without a defined value to merge, the call reports false.
    EXPECT_FALSE(part->Get1DValueRange(&range));
    EXPECT_FALSE(part->Get3DLengthRange(&range));
    // The undefined value and the null entry are passed over, leaving 2 and -1 to form the range.
    part->Add1DResult(Entry1D({2, U}));
    part->Add1DResult(nullptr);
    part->Add1DResult(Entry1D({-1}));
    EXPECT_TRUE(part->Get1DValueRange(&range));
    EXPECT_EQ(-1, range.min);
    EXPECT_EQ(2, range.max);

    // The range covers vector lengths: (0, 3, 4) has length 5 and (1, 0, 0) has length 1. The
    // undefined vector does not count.
    part->Add3DResult(Entry3D({QMVector(0, 3, 4), QM_UNDEFINED_VECTOR, QMVector(1, 0, 0)}));
    range.Reset();
    EXPECT_TRUE(part->Get3DLengthRange(&range));
    EXPECT_EQ(1, range.min);
    EXPECT_EQ(5, range.max);
    // Not reset first.
    range.Set(-10, 0);
    EXPECT_TRUE(part->Get1DValueRange(&range));
    EXPECT_EQ(-10, range.min);
    EXPECT_EQ(2, range.max);
}

TEST(QMODataElementResults, CopyResultsCopiesEntriesDeeplyButNotTheDisplayValues)
{
    qdl::ref<QMDataPartElementResult> source(new QMDataPartElementResult);
    source->Add1DResult(Entry1D({1, 2}));
    source->Add1DResult(nullptr);
    source->Add3DResult(Entry3D({QMVector(0, 0, 1)}));
    source->SetColor(QMByteColor(1, 2, 3));
    std::vector<QMElement1DResult*> a1D;
    std::vector<QMElement3DResult*> a3D;
    // The target starts with three entries of each kind, so the counts 2 and 1 below show that
    // copying replaces them rather than appending.
    qdl::ref<QMDataPartElementResult> part = Filled(3, &a1D, &a3D);
    part->CopyResults(*source);
    ASSERT_EQ(2, part->GetNum1DResults());
    ASSERT_EQ(1, part->GetNum3DResults());
    // The copy has to be a separate object, because each part deletes its own entries and a shared
    // one would be deleted twice.
    EXPECT_NE(source->Get1DResult(0), part->Get1DResult(0));
    EXPECT_EQ(2, part->Get1DResult(0)->GetValue(1));
    EXPECT_EQ(QMVector(1, 0, 0), part->Get1DResult(0)->GetPosition(1));
    EXPECT_EQ(nullptr, part->Get1DResult(1));
    EXPECT_EQ(QMVector(0, 0, 1), part->Get3DResult(0)->GetVector(0));
    EXPECT_EQ(QMByteColor(255, 255, 255), part->GetColor());
    // Copying a part onto itself must not lose entries, as it would if the target were cleared
    // before the source was read.
    part->CopyResults(*part);
    EXPECT_EQ(2, part->GetNum1DResults());
}

TEST(QMODataElementResults, OneDimensionalEntriesKeepValuesAtPositions)
{
    QMElement1DResult entry;
    EXPECT_TRUE(entry.GetFlag1());
    entry.AddValue(QMVector(1, 2, 3), 0.1f);
    entry.AddValue(QMVector(4, 5, 6), 5.0f);
    ASSERT_EQ(2, entry.GetNumValues());
    // The value went in as a float, so the stored double equals the widened 0.1f and not 0.1.
    EXPECT_EQ(static_cast<double>(0.1f), entry.GetValue(0));
    EXPECT_EQ(QMVector(4, 5, 6), entry.GetPosition(1));

    entry.SetValue(1, U);
    // With factor 1 the undefined value survives even with the flag off. With the flag on, factor
    // 2 doubles the defined value and leaves the undefined one as it is.
    entry.ScaleValues(1.0, false);
    EXPECT_EQ(U, entry.GetValue(1));
    entry.ScaleValues(2.0, true);
    EXPECT_EQ(2 * static_cast<double>(0.1f), entry.GetValue(0));
    EXPECT_EQ(U, entry.GetValue(1));

    // The flag starts out true, so a false flag in the copy can only have come from the source.
    entry.SetFlag1(false);
    QMElement1DResult copy;
    EXPECT_TRUE(copy.CopyFrom(entry));
    EXPECT_FALSE(copy.GetFlag1());
    EXPECT_EQ(2, copy.GetNumValues());
    EXPECT_EQ(QMVector(1, 2, 3), copy.GetPosition(0));
    entry.SetNumValues(0);
    EXPECT_EQ(0, entry.GetNumValues());
}

TEST(QMODataElementResults, ThreeDimensionalEntriesKeepVectorsAndTags)
{
    QMElement3DResult entry;
    // Slots created by sizing get the tag 1, not their index.
    entry.SetNumVectors(2);
    ASSERT_EQ(2, entry.GetNumVectors());
    EXPECT_EQ(1, entry.GetVectorTag(0));
    EXPECT_EQ(1, entry.GetVectorTag(1));
    entry.SetVector(0, QMVector(1, 0, 0));
    entry.SetVector(1, QM_UNDEFINED_VECTOR);
    entry.SetVectorTag(1, 7);
    // The factor 3 turns (1, 0, 0) into (3, 0, 0). The undefined vector must stay exactly
    // undefined, or later comparisons with it would fail.
    entry.ScaleVectors(3.0f, true);
    EXPECT_EQ(QMVector(3, 0, 0), entry.GetVector(0));
    EXPECT_EQ(QM_UNDEFINED_VECTOR, entry.GetVector(1));
    // The arguments are position, vector and tag; the new vector goes behind the two sized slots,
    // at index 2.
    entry.AddVector(QMVector(0, 0, 1), QMVector(0, 2, 0), 9);
    EXPECT_EQ(9, entry.GetVectorTag(2));
    EXPECT_EQ(QMVector(0, 0, 1), entry.GetPosition(2));

    entry.SetFlag2(true);
    QMElement3DResult copy;
    EXPECT_TRUE(copy.CopyFrom(entry));
    EXPECT_TRUE(copy.GetFlag1());
    EXPECT_TRUE(copy.GetFlag2());
    EXPECT_EQ(3, copy.GetNumVectors());
    EXPECT_EQ(7, copy.GetVectorTag(1));
    entry.SetNumVectors(0);
    EXPECT_EQ(0, entry.GetNumVectors());
}

} // namespace test_QMODataElementResults
