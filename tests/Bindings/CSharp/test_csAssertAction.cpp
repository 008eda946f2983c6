// A failed precondition of the API under the two actions a process can start the
// component with. The component takes its action once, at its first start, so each
// action needs a process of its own: ctest runs every test in one.
#include "CsQmfxSupport.h"

#include "csQmfxComponent.h"
#include "csResultValuesBlock.h"

namespace test_csAssertAction {

using namespace cstest;

namespace {

const char* const kDimensionAssert = "m_resultValuesBlock->GetDimension() == ResultValuesBlock::VECTOR3D";

class CsAssertActionTest : public CsTest {};

TEST_F(CsAssertActionTest, UnderTheThrowingActionTheAssertionBecomesAnApplicationException)
{
    if (CS_QMFX(QMFxComponent_isInitialized)())
        GTEST_SKIP() << "the component was started earlier in this process; run this test alone";
    const zek::PtrRef<zek::Instance> instance =
        coretest::startCore(zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    ASSERT_EQ(CS_QMFX(QMFxComponent_initialize)(instance.get()), 1u);

    zek::qmfx::ResultValuesBlock* block = CS_QMFX(new_ResultValuesBlock)(1, 1, 0);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_1)(block, 1, 2, 3), 0u);
    const std::vector<Report> reports = takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].table, Report::Exception);
    EXPECT_EQ(reports[0].slot, 0);
    EXPECT_NE(reports[0].message.find(std::string("Assertion: ") + kDimensionAssert), std::string::npos)
        << reports[0].message;
    takeCoreAsserts();
    CS_QMFX(delete_ResultValuesBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

class CsContinueActionTest : public CsQmfxTest {};

TEST_F(CsContinueActionTest, UnderTheContinueActionTheExportReturnsZeroWithoutAReport)
{
    zek::qmfx::ResultValuesBlock* block = CS_QMFX(new_ResultValuesBlock)(1, 1, 0);
    EXPECT_EQ(CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_1)(block, 1, 2, 3), 0u);
    EXPECT_TRUE(takeReports().empty());
    EXPECT_TRUE(oneCoreAssert(kDimensionAssert));
    CS_QMFX(delete_ResultValuesBlock)(block);
}

} // namespace

} // namespace test_csAssertAction
