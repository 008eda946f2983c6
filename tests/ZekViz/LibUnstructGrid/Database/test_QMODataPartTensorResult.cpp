// Tensor results: six values per tensor, padding with undefined values, and
// the value array's ownership.
#include "QMODataPartTensorResult.h"
#include "QMODataTensorResult.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace test_QMODataPartTensorResult {

using namespace qmresulttest;

// Shrinking and then growing the part is the core of this check, because values dropped by the
// shrink must not come back when the count rises again.
TEST(QMODataPartTensorResult, TensorsAreSixValuesEachAndNewOnesAreUndefined)
{
    QMDataPartTensorResult part;
    EXPECT_EQ(0, part.GetNumTensors());
    part.SetNumTensors(2);
    EXPECT_EQ(std::vector<double>(12, U), Items(part.GetData()));
    // Distinct values from 0 to 11 show which six survive each later change of count.
    for (int i = 0; i < 12; ++i) part.GetData()->Set(i, i);
    part.SetNumTensors(1);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5}), Items(part.GetData()));
    part.SetNumTensors(2);
    // The second tensor held 6 to 11 before the shrink, so undefined values here prove that
    // growing refills the slots.
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5, U, U, U, U, U, U}), Items(part.GetData()));
    part.SetNumTensors(0);
    EXPECT_EQ(0, part.GetData()->GetNumAllocated());

    // A partial tensor does not count.
    part.SetData(new QMRealArray(Reals(std::vector<double>(13, 1.0))));
    // 13 values divided by six give 2, and the one left over is ignored.
    EXPECT_EQ(2, part.GetNumTensors());
}

TEST(QMODataPartTensorResult, CountsBeyondTheIntRangeAreRefused)
{
    QMDataPartTensorResult part;
    part.SetNumTensors(1);
    qdltest::ExpectAsserts asserts;
    part.SetNumTensors(-1);
    // With a 32-bit int, INT_MAX / 6 is 357913941; one more tensor would need 2147483652 values,
    // which is past INT_MAX.
    part.SetNumTensors(INT_MAX / 6 + 1);
    EXPECT_EQ(1, part.GetNumTensors());
    EXPECT_TRUE(asserts.saw("iNumResults >= 0"));
    EXPECT_TRUE(asserts.saw("iNumResults <= INT_MAX / 6"));
}

TEST(QMODataPartTensorResult, SetDataOfNullKeepsTheArrayEmptied)
{
    QMDataPartTensorResult part;
    part.SetNumTensors(1);
    QMRealArray* paHeld = part.GetData();
    part.SetData(nullptr);
    EXPECT_EQ(paHeld, part.GetData());
    EXPECT_EQ(0, part.GetNumTensors());
    // The part already holds this array, so SetData must not free it before storing it again.
    part.SetData(paHeld);
    EXPECT_EQ(paHeld, part.GetData());
    QMRealArray* paNew = new QMRealArray(Reals(std::vector<double>(6, 2.0)));
    // The part owns paNew from here on, so the test never deletes it, and paHeld must no longer be
    // used.
    part.SetData(paNew);
    EXPECT_EQ(paNew, part.GetData());
    EXPECT_EQ(1, part.GetNumTensors());
}

TEST(QMODataPartTensorResult, TheWholeResultTakesTheMappingOfItsOnlyPart)
{
    qdl::ref<QMDataTensorResult> result(new QMDataTensorResult);
    QMDataPartTensorResult* pPart = new QMDataPartTensorResult;
    pPart->SetMapping(QMFEM_RESMAPPING_ELEMENT_NODES);
    result->AddPart(pPart);
    EXPECT_EQ(QMFEM_RESMAPPING_ELEMENT_NODES, result->GetMapping());
}

} // namespace test_QMODataPartTensorResult
