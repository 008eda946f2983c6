// QMFxTransformationResultValuesBlock and QMFxTransformationResultsBlock:
// matrices as rows and per-state block lists written and read back.

#include "QMFxTransformationResultValuesBlock.h"
#include "QMFxTransformationResultsBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

namespace test_QMFxTransformationBlocks {

using namespace qmfxtest;

// Blocks are written in an inner scope, the stored texts are checked, and then the file is opened
// again and the same content is read through new block objects.
TEST(QMFxTransformationBlocks, MatricesAndStatesReadBackEqual)
{
    BlockFile f(false);
    {
        // No matrix and no mapped block are set here, so the document shows the construction
        // values: an identity matrix, block ID -1 and the type text INVALID_BLOCK.
        QMFxTransformationResultValuesBlock identity(f.db.get(), 1);
        ASSERT_TRUE(identity.WriteToDatabase(f.db.get()));
        QMFxTransformationResultValuesBlock moved(f.db.get(), 2);
        QMMatrix4 m;
        m.SetIdentity();
        // The first index is the column and the second the row, so m[3] holds the translation. In
        // the document each row is written across the columns: Row1 becomes 1 0 0 1.5, and Row4
        // stays 0 0 0 1.
        m[3][0] = 1.5;
        m[3][1] = -2.0;
        m[3][2] = 3.25;
        moved.SetMatrix(m);
        moved.SetMapToBlockID(4);
        moved.SetMapToBlockType(QMFX_ELEMENTS);
        ASSERT_TRUE(moved.WriteToDatabase(f.db.get()));

        QMFxTransformationResultsBlock results(f.db.get(), 1);
        results.SetName(QMString(L"Rigid"));
        results.SetResultID(9);
        // The state ID is left at its construction value, which is -1; FindState(-1) finds this
        // state again below.
        QMFxResultState* pState = new QMFxResultState;
        pState->m_aiBlockIDs = Ints({1, 2});
        ASSERT_TRUE(results.AddState(pState));
        // A state without block IDs is stored as a bare element with its ID and must come back
        // with an empty list, not be dropped.
        QMFxResultState* pBare = new QMFxResultState;
        pBare->m_iStateID = 3;
        ASSERT_TRUE(results.AddState(pBare));
        ASSERT_TRUE(results.WriteToDatabase(f.db.get()));
    }
    const std::string identityXml = f.Get("TransformationResultValues\\TransformationResultValues0001.xml");
    EXPECT_NE(identityXml.find("MapToBlockID=\"-1\" MapToBlockType=\"INVALID_BLOCK\""), std::string::npos)
        << identityXml;
    EXPECT_NE(identityXml.find("<Row1>1.000000 0.000000 0.000000 0.000000</Row1>"), std::string::npos) << identityXml;
    const std::string movedXml = f.Get("TransformationResultValues\\TransformationResultValues0002.xml");
    EXPECT_NE(movedXml.find("<Row1>1.000000 0.000000 0.000000 1.500000</Row1>"), std::string::npos) << movedXml;
    EXPECT_NE(movedXml.find("<Row4>0.000000 0.000000 0.000000 1.000000</Row4>"), std::string::npos) << movedXml;
    const std::string resultsXml = f.Get("TransformationResults\\TransformationResults0001.xml");
    EXPECT_NE(resultsXml.find("<State ID=\"3\" />"), std::string::npos) << resultsXml;

    ASSERT_TRUE(f.Reopen());
    QMFxTransformationResultValuesBlock* pIdentity =
        f.Block<QMFxTransformationResultValuesBlock>(QMFX_TRANSFORMATION_RESULT_VALUES, 1);
    ASSERT_TRUE(pIdentity && pIdentity->ReadBlock());
    EXPECT_EQ(pIdentity->GetMapToBlockType(), QMFX_INVALID_BLOCK_TYPE);
    QMFxTransformationResultValuesBlock* pMoved =
        f.Block<QMFxTransformationResultValuesBlock>(QMFX_TRANSFORMATION_RESULT_VALUES, 2);
    ASSERT_TRUE(pMoved && pMoved->ReadBlock());
    EXPECT_EQ(pMoved->GetMapToBlockID(), 4);
    EXPECT_EQ(pMoved->GetMapToBlockType(), QMFX_ELEMENTS);
    QMMatrix4* pMatrix = nullptr;
    ASSERT_TRUE(pMoved->GetMatrixPointer(&pMatrix));
    // A null target is refused with false instead of being written through.
    EXPECT_FALSE(pMoved->GetMatrixPointer(nullptr));
    EXPECT_EQ((*pMatrix)[3][0], 1.5);
    EXPECT_EQ((*pMatrix)[3][2], 3.25);
    EXPECT_EQ((*pMatrix)[0][0], 1.0);

    QMFxTransformationResultsBlock* pResults = f.Block<QMFxTransformationResultsBlock>(QMFX_TRANSFORMATION_RESULTS, 1);
    ASSERT_TRUE(pResults);
    // The result ID must be known here, ahead of ReadBlock; the states are checked only after it.
    EXPECT_EQ(pResults->GetResultID(), 9);  // meta data from the parse
    ASSERT_TRUE(pResults->ReadBlock());
    EXPECT_EQ(Utf8(pResults->GetName()), "Rigid");
    ASSERT_EQ(pResults->GetNumStates(), 2);
    EXPECT_EQ(Values(pResults->FindState(-1)->m_aiBlockIDs), std::vector<int>({1, 2}));
    EXPECT_EQ(pResults->FindState(3)->m_aiBlockIDs.GetNumItems(), 0);
    EXPECT_EQ(pResults->FindState(7), nullptr);
    // Reading again after a release must replace the states: a count of 4 would mean that they had
    // been appended to the old ones.
    pResults->ReleaseData();
    ASSERT_TRUE(pResults->ReadBlock());
    EXPECT_EQ(pResults->GetNumStates(), 2);
}

// The blocks are written first so that the database knows them, and their documents are then
// exchanged for hand-written ones before the file is opened again.
TEST(QMFxTransformationBlocks, HandWrittenAndDamagedDocuments)
{
    BlockFile f(false);
    {
        QMFxTransformationResultValuesBlock values(f.db.get(), 1);
        ASSERT_TRUE(values.WriteToDatabase(f.db.get()));
        QMFxTransformationResultValuesBlock broken(f.db.get(), 2);
        ASSERT_TRUE(broken.WriteToDatabase(f.db.get()));
    }
    // The type text is in lower case, Row2 has three numbers instead of four, and Row3 and Row4
    // are missing. The block must still be read.
    ASSERT_TRUE(f.Put("TransformationResultValues\\TransformationResultValues0001.xml",
                      "<TransformationResultValues ID=\"1\" MapToBlockType=\"elements\">"
                      "<Row1>2 0 0 5</Row1><Row2>0 2 0</Row2></TransformationResultValues>"));
    // The text ends within the first tag and cannot be parsed.
    ASSERT_TRUE(f.Put("TransformationResultValues\\TransformationResultValues0002.xml", "<Transfor"));
    ASSERT_TRUE(f.Reopen());
    QMFxTransformationResultValuesBlock* pValues =
        f.Block<QMFxTransformationResultValuesBlock>(QMFX_TRANSFORMATION_RESULT_VALUES, 1);
    ASSERT_TRUE(pValues && pValues->ReadBlock());
    // Block type texts are matched with regard to case: "elements" is not accepted and gives the
    // invalid type, but it does not make the read fail.
    EXPECT_EQ(pValues->GetMapToBlockType(), QMFX_INVALID_BLOCK_TYPE);
    EXPECT_EQ(pValues->GetMatrix()[0][0], 2.0);
    // The fourth number of Row1 goes to column 3, row 0.
    EXPECT_EQ(pValues->GetMatrix()[3][0], 5.0);
    EXPECT_EQ(pValues->GetMatrix()[2][2], 1.0);  // no Row3: unchanged
    QMFxTransformationResultValuesBlock* pBroken =
        f.Block<QMFxTransformationResultValuesBlock>(QMFX_TRANSFORMATION_RESULT_VALUES, 2);
    ASSERT_TRUE(pBroken);
    // The logger is captured just before the read, so the last message belongs to ReadBlock and
    // not to opening the file.
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(pBroken->ReadBlock());
    ASSERT_FALSE(cap.messages().empty());
    EXPECT_EQ(cap.messages().back(), "Invalid XML");
}

} // namespace test_QMFxTransformationBlocks
