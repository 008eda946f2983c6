// The step block base: the index mapping, the sorted step list and the
// ASCII step structure in both passes (on the scalar step block).

#include "QMOQMFTarvinScalarBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMOQMFStepBlockBase {

using namespace qmftest;

namespace {

// The caller owns the step until AddStep accepts it; a step that is refused has to be deleted by
// the caller.
QMFResultStepInfo* NewStep(int iNumber)
{
    QMFResultStepInfo* p = new QMFResultStepInfo;
    p->iStepNumber = iNumber;
    return p;
}

// Keeps the order of the block's list, so a comparison checks the sorting as well as the numbers.
std::vector<int> Numbers(const QMFStepBlockBase& block)
{
    QMIntArray ai;
    block.GetStepNumbers(&ai);
    return std::vector<int>(ai.GetDataPointer(), ai.GetDataPointer() + ai.GetNumItems());
}

} // namespace

TEST(QMOQMFStepBlockBase, FindStepIndexOverStepNumbers)
{
    // The index is zero-based and looks for step number index + 1. Index 3 wants step 4 and, in 1,
    // 5, 10, falls back to step 1 at position 0; index 4 finds step 5 at position 1. Nothing at or
    // below the wanted number gives -1. An exact match is found even in an unsorted list, the last
    // one if repeated: index 2 in 1, 3, 3, 5 gives position 2. INT_MAX must not overflow when one
    // is added.
    const struct {
        std::vector<int> aiNumbers;
        int iIndex;
        int iExpected;
    } cases[] = {
        {{1, 5, 10}, 0, 0}, {{1, 5, 10}, 3, 0},  {{1, 5, 10}, 4, 1}, {{1, 5, 10}, 25, 2},
        {{3, 5}, 0, -1},    {{5, 1, 3}, 2, 2},   {{5, 1, 3}, 1, -1}, {{1, 3, 3, 5}, 2, 2},
        {{1, 2}, -1, -1},   {{1}, INT_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iIndex);
        EXPECT_EQ(QMFFindStepIndex(c.iIndex, c.aiNumbers.data(), static_cast<int>(c.aiNumbers.size())), c.iExpected);
    }
    EXPECT_EQ(QMFFindStepIndex(0, nullptr, 3), -1);
    const int iOne = 1;
    EXPECT_EQ(QMFFindStepIndex(0, &iOne, 0), -1);
}

TEST(QMOQMFStepBlockBase, SortedListAndLookups)
{
    QMFTarvinScalarBlock block(nullptr, 1);
    EXPECT_EQ(block.FindStepIndex(1), -1);
    EXPECT_EQ(block.GetInsertIndex(4), 0);
    EXPECT_EQ(block.GetLastStepNumber(), -1);
    for (int n : {5, 1, 3}) ASSERT_TRUE(block.AddStep(NewStep(n)));
    EXPECT_EQ(Numbers(block), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(block.GetInsertIndex(0), 0);
    // The insert index is the place before the first larger number: 4 goes ahead of the 5 at
    // position 2. A number above all others gets the list's length.
    EXPECT_EQ(block.GetInsertIndex(4), 2);
    EXPECT_EQ(block.GetInsertIndex(6), 3);
    EXPECT_EQ(block.FindStepIndex(3), 1);
    // The block's own lookup wants an exact match. Step 7 is not found, where QMFFindStepIndex
    // would fall back to an earlier step.
    EXPECT_EQ(block.FindStepIndex(7), -1);
    EXPECT_EQ(block.GetStepByNumber(5), block.GetStep(2));
    EXPECT_EQ(block.GetLastStepNumber(), 5);
    // A duplicate stays the caller's.
    QMFLog log;
    QMFResultStepInfo* pDuplicate = NewStep(3);
    EXPECT_FALSE(block.AddStep(pDuplicate));
    EXPECT_TRUE(log.Has("Step already defined")) << log.All();
    delete pDuplicate;
    EXPECT_EQ(block.GetNumSteps(), 3);
}

TEST(QMOQMFStepBlockBase, AsciiStepLinesInBothPasses)
{
    // Data without a "%STEP" line go into step 1, and a "%STEP" line without a number means step
    // 0.
    const struct {
        const char* pszLines;
        std::vector<int> aiNumbers;  // after the parse
        bool bReads;
        std::vector<std::vector<int>> aaiIDs;
    } cases[] = {
        {"4\n", {1}, true, {{4}}},
        {"%STEP 4\n4\n", {4}, true, {{4}}},
        // Every "%STEP" line before the first data line addresses the first record.
        {"%STEP 2\n%STEP 3\n7\n", {3}, true, {{7}}},
        {"%STEP\n7\n", {0}, true, {{7}}},
        {"%STEP 1\n7\n%STEP 2\n8, 9\n", {1, 2}, true, {{7}, {8, 9}}},
        // Out of order or repeated: the parse sorts or refuses, the read fails.
        {"%STEP 5\n7\n%STEP 1\n8\n", {1, 5}, false, {}},
        {"%STEP 2\n7\n%STEP 2\n8\n", {2}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*TARVINSCALAR 1\n") + c.pszLines);
        ASSERT_TRUE(f.ok) << log.All();
        QMFTarvinScalarBlock* p = f.Get<QMFTarvinScalarBlock>(QMF_TARVINSCALAR, 1);
        EXPECT_EQ(Numbers(*p), c.aiNumbers);
        // The text gives no state ID, so it takes the step number.
        EXPECT_EQ(p->GetStep(0)->iStateID, c.aiNumbers[0]);
        // The read goes through the "%STEP" lines again and holds them against the list made by
        // the parse. With steps 5 and 1 in the file the list is 1, 5, so the first line already
        // disagrees.
        ASSERT_EQ(p->ReadBlock(), c.bReads) << log.All();
        if (!c.bReads) {
            EXPECT_TRUE(log.Has("Step lines do not match the steps of the block.")) << log.All();
            continue;
        }
        for (size_t s = 0; s < c.aaiIDs.size(); ++s) {
            const QMIntArray& ai = p->GetStep(static_cast<int>(s))->aiBlockIDs;
            EXPECT_EQ(std::vector<int>(ai.GetDataPointer(), ai.GetDataPointer() + ai.GetNumItems()), c.aaiIDs[s]) << s;
        }
    }
    // The name and time lines have no "%STEP" before them and belong to the implied first step.
    ParsedFile f("*QMF-1.00\n*TARVINSCALAR 1\n%STEPNAME \"first\"\n%STEPTIME 0.5\n1\n");
    QMFTarvinScalarBlock* p = f.Get<QMFTarvinScalarBlock>(QMF_TARVINSCALAR, 1);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(Text(p->GetStep(0)->sStepName), "first");
    EXPECT_EQ(p->GetStep(0)->fStepTime, 0.5f);
}

} // namespace test_QMOQMFStepBlockBase
