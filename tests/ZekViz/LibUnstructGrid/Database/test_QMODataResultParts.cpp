// The slot rules that every whole result shares: counted slots, their
// release order, null slots, mappings and initial identities.
#include "QMODataDisplacements.h"
#include "QMODataElementResult.h"
#include "QMODataScalarResult.h"
#include "QMODataTensorResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"
#include "QMODataVisibilityResult.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace test_QMODataResultParts {

// A part of the whole result W that logs its id when it is destroyed.
template <class W>
using PartOf = typename std::remove_pointer<decltype(std::declval<W&>().GetPart(0))>::type;

// The base is whatever part type W's GetPart returns, so one tracker serves all the whole results.
// The destructor overrides the base's virtual one, so releasing a part through a base pointer
// still writes the id. pLog must outlive the part.
template <class W>
class TrackedPart : public PartOf<W> {
public:
    TrackedPart(int iID, std::vector<int>* pLog) : m_iID(iID), m_pLog(pLog) {}
    ~TrackedPart() override { m_pLog->push_back(m_iID); }

private:
    int m_iID;
    std::vector<int>* m_pLog;
};

// Detects SetNumParts by substitution: the specialisation below is chosen when the call with an
// int compiles for T; otherwise this primary template answers false.
template <class T, class = void>
struct HasSetNumParts : std::false_type {};
template <class T>
struct HasSetNumParts<T, decltype(void(std::declval<T&>().SetNumParts(1)))> : std::true_type {};

static_assert(!HasSetNumParts<QMDataTensorResult>::value, "the tensor result appends its slots with AddPart only");
static_assert(HasSetNumParts<QMDataScalarResult>::value && HasSetNumParts<QMDataElementResult>::value,
              "the other whole results can be sized");

template <class W>
class ResultSlots : public ::testing::Test {
protected:
    // A whole result with one tracked part per id, each referenced by the
    // result only.
    qdl::ref<W> Filled(const std::vector<int>& ids)
    {
        // The result holds the sole reference to a part made here, so dropping or replacing its
        // slot destroys the part at once and the log shows it.
        qdl::ref<W> result(new W);
        for (int id : ids) result->AddPart(new TrackedPart<W>(id, &m_log));
        return result;
    }
    // Ids of the destroyed parts in order of destruction. As a fixture member it outlives the
    // references local to a test body, which still write to it while they are released.
    std::vector<int> m_log;
};

using AllResults = ::testing::Types<QMDataScalarResult, QMDataVectorResult, QMDataTensorResult, QMDataDisplacements,
                                    QMDataVisibilityResult, QMDataElementResult>;
TYPED_TEST_SUITE(ResultSlots, AllResults);

TYPED_TEST(ResultSlots, SetPartCountsANewPartOnlyAndReleasesTheOldOne)
{
    qdl::ref<TypeParam> result = this->Filled({1});
    PartOf<TypeParam>* pFirst = result->GetPart(0);
    EXPECT_EQ(1, pFirst->refCount());
    // Storing the part that is already in the slot must leave its count at 1. Releasing it before
    // taking the new reference would destroy it, and the log would then hold 1.
    result->SetPart(0, pFirst);
    EXPECT_EQ(1, pFirst->refCount());
    EXPECT_TRUE(this->m_log.empty());

    qdl::ref<PartOf<TypeParam>> second(new TrackedPart<TypeParam>(2, &this->m_log));
    // The slot held the last reference to part 1, so replacing it logs 1 and pFirst must not be
    // used afterwards. The new part counts 2: the local reference and the slot.
    result->SetPart(0, second.p());
    EXPECT_EQ(std::vector<int>{1}, this->m_log);
    EXPECT_EQ(2, second->refCount());
    EXPECT_EQ(second.p(), result->GetPart(0));
    // Null gives up the slot's reference, leaving only the local one, while index 0 stays a
    // readable slot.
    result->SetPart(0, nullptr);
    EXPECT_EQ(1, second->refCount());
    EXPECT_EQ(nullptr, result->GetPart(0));
}

TYPED_TEST(ResultSlots, AddPartOfNullAppendsANullSlot)
{
    qdl::ref<TypeParam> result = this->Filled({1});
    result->AddPart(nullptr);
    ASSERT_EQ(2, result->GetNumParts());
    EXPECT_EQ(nullptr, result->GetPart(1));
    EXPECT_NE(nullptr, result->GetPart(0));
}

TYPED_TEST(ResultSlots, DestructionReleasesEverySlotInAscendingOrder)
{
    {
        // The inner block ends the result's life before the log is read. Its slots are 1, 2, null
        // and 3; the null slot is passed over, which leaves 1, 2, 3.
        qdl::ref<TypeParam> result = this->Filled({1, 2});
        result->AddPart(nullptr);
        result->AddPart(new TrackedPart<TypeParam>(3, &this->m_log));
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), this->m_log);
}

TYPED_TEST(ResultSlots, APartHeldByTwoResultsSurvivesEither)
{
    qdl::ref<TypeParam> first = this->Filled({7});
    qdl::ref<TypeParam> second(new TypeParam);
    // Both results now share one part, hence a count of 2. Dropping the first result lowers it to
    // 1 and logs nothing; the id 7 appears only when the second goes too.
    second->AddPart(first->GetPart(0));
    EXPECT_EQ(2, second->GetPart(0)->refCount());
    first = nullptr;
    EXPECT_TRUE(this->m_log.empty());
    EXPECT_EQ(1, second->GetPart(0)->refCount());
    second = nullptr;
    EXPECT_EQ(std::vector<int>{7}, this->m_log);
}

TYPED_TEST(ResultSlots, ASlotOutsideIsReportedAndReadsNull)
{
    qdl::ref<TypeParam> result = this->Filled({1});
    qdl::ref<PartOf<TypeParam>> part(new TrackedPart<TypeParam>(2, &this->m_log));
    // Bad indices raise an assertion, so the accesses run while this object expects them; saw then
    // looks for the text of the condition.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(nullptr, result->GetPart(1));
    EXPECT_EQ(nullptr, result->GetPart(-1));
    // Index 1 is one past the only slot. The call must neither grow the result nor take a
    // reference, so the part's count stays 1.
    result->SetPart(1, part.p());
    EXPECT_EQ(1, part->refCount());
    EXPECT_EQ(1, result->GetNumParts());
    EXPECT_TRUE(asserts.saw("nIndex >= 0 && nIndex < m_nSize"));
}

// Adds nothing to the base fixture; a separate name is needed to bind the same helpers to a
// shorter type list. The tensor result is left out because it has no SetNumParts.
template <class W>
class SizedResultSlots : public ResultSlots<W> {};

using SizedResults = ::testing::Types<QMDataScalarResult, QMDataVectorResult, QMDataDisplacements,
                                      QMDataVisibilityResult, QMDataElementResult>;
TYPED_TEST_SUITE(SizedResultSlots, SizedResults);

TYPED_TEST(SizedResultSlots, SetNumPartsReleasesExactlyTheDroppedPartsInAscendingOrder)
{
    qdl::ref<TypeParam> result = this->Filled({10, 11, 12, 13});
    PartOf<TypeParam>* pKept = result->GetPart(0);
    // Asking for the current count changes nothing and still succeeds.
    EXPECT_TRUE(result->SetNumParts(4));
    EXPECT_TRUE(this->m_log.empty());
    // Shrinking from 4 to 1 keeps slot 0 and releases 11, 12 and 13, lowest index first.
    EXPECT_TRUE(result->SetNumParts(1));
    EXPECT_EQ((std::vector<int>{11, 12, 13}), this->m_log);
    ASSERT_EQ(1, result->GetNumParts());
    EXPECT_EQ(pKept, result->GetPart(0));

    // Growing from 1 to 3 keeps the part in slot 0 and fills the new slots with null; the dropped
    // parts don't come back.
    EXPECT_TRUE(result->SetNumParts(3));
    ASSERT_EQ(3, result->GetNumParts());
    EXPECT_EQ(pKept, result->GetPart(0));
    EXPECT_EQ(nullptr, result->GetPart(1));
    EXPECT_EQ(nullptr, result->GetPart(2));
}

TYPED_TEST(SizedResultSlots, ANegativeCountIsRefused)
{
    qdl::ref<TypeParam> result = this->Filled({1, 2});
    qdltest::ExpectAsserts asserts;
    // The refusal must come before any slot is touched: both parts remain and nothing is logged.
    EXPECT_FALSE(result->SetNumParts(-1));
    EXPECT_EQ(2, result->GetNumParts());
    EXPECT_TRUE(this->m_log.empty());
    EXPECT_TRUE(asserts.saw("iNumParts >= 0 && iNumParts < m_apParts.GetSize()"));
}

template <class W>
class MappedResultSlots : public ResultSlots<W> {};

using MappedResults = ::testing::Types<QMDataScalarResult, QMDataVectorResult, QMDataTensorResult>;
TYPED_TEST_SUITE(MappedResultSlots, MappedResults);

TYPED_TEST(MappedResultSlots, TheMappingIsThatOfTheFirstPresentPart)
{
    qdl::ref<TypeParam> result(new TypeParam);
    EXPECT_EQ(QMFEM_RESMAPPING_UNKNOWN, result->GetMapping());
    result->AddPart(nullptr);
    EXPECT_EQ(QMFEM_RESMAPPING_UNKNOWN, result->GetMapping());
    // An untracked part will do, since only the mapping matters here; the result takes it over in
    // AddPart.
    PartOf<TypeParam>* pNodes = new PartOf<TypeParam>;
    pNodes->SetMapping(QMFEM_RESMAPPING_NODES);
    result->AddPart(pNodes);
    PartOf<TypeParam>* pElements = new PartOf<TypeParam>;
    pElements->SetMapping(QMFEM_RESMAPPING_ELEMENT);
    result->AddPart(pElements);
    // The slots are null, nodes, element. The null is skipped and the search stops at the first
    // part, so the later, different mapping has no say.
    EXPECT_EQ(QMFEM_RESMAPPING_NODES, result->GetMapping());
}

TEST(QMODataResultParts, NewResultsAndPartsStartUndefined)
{
    EXPECT_EQ(QMResultID(-1, -1), QMDataScalarResult().GetResultID());
    EXPECT_EQ(QMResultID(-1, -1), QMDataVectorResult().GetResultID());
    EXPECT_EQ(QMResultID(-1, -1), QMDataTensorResult().GetResultID());
    EXPECT_EQ(QMResultID(-1, -1), QMDataElementResult().GetResultID());
    EXPECT_EQ(-1, QMDataDisplacements().GetID());
    EXPECT_EQ(-1, QMDataVisibilityResult().GetID());
    EXPECT_EQ(-1, QMDataTransformations().GetID());
    EXPECT_EQ(QMFEM_RESMAPPING_UNKNOWN, QMDataPartScalarResult().GetMapping());
    EXPECT_EQ(QMFEM_RESMAPPING_UNKNOWN, QMDataPartTensorResult().GetMapping());
    // Vector parts start out mapped to nodes, unlike scalar and tensor parts, which start as
    // unknown.
    EXPECT_EQ(QMFEM_RESMAPPING_NODES, QMDataPartVectorResult().GetMapping());

    QMDataScalarResult scalar;
    scalar.SetResultID(QMResultID(4, 2));
    EXPECT_EQ(QMResultID(4, 2), scalar.GetResultID());
    // The scalar result returns the index of the new slot, here 0 and then 1, even for a null
    // part. The element result below is checked only for a true return.
    EXPECT_EQ(0, scalar.AddPart(nullptr));
    EXPECT_EQ(1, scalar.AddPart(nullptr));
    QMDataElementResult element;
    element.SetID(QMResultID(5, -1));
    EXPECT_EQ(QMResultID(5, -1), element.GetResultID());
    EXPECT_TRUE(element.AddPart(nullptr));
}

} // namespace test_QMODataResultParts
