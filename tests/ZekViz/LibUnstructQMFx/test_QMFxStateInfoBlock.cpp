// QMFxStateInfoBlock: state records and their export settings written and read
// back, reference type texts, and damaged documents.

#include "QMFxStateInfoBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

namespace test_QMFxStateInfoBlock {

using namespace qmfxtest;

// The blocks of the inner scope write to the database and are gone before Reopen, so what the
// second half checks comes from the stored documents and not from objects still in memory.
TEST(QMFxStateInfoBlock, RecordsReadBackEqual)
{
    BlockFile f(false);
    {
        QMFxStateInfoBlock block(f.db.get(), 1);
        block.AddStateInfo(new QMFxStateInfo);  // construction values
        QMFxStateInfo* pState = new QMFxStateInfo;
        pState->m_iID = 5;
        pState->m_sName = QMString(L"Step <1>");
        pState->m_fRefValue = 0.25f;
        // Type 2 is written as a text and turned back into a number on reading; ReferenceTypeTexts
        // below shows which text belongs to it.
        pState->m_iRefValueType = 2;
        pState->m_iParentID = 9;
        pState->m_bPolygonModel = false;
        pState->m_bFirstOrderNodesOnly = true;
        pState->m_aiVisibleSetIDs = Ints({3, 4});
        pState->m_aiPartFlags = Ints({1});
        block.AddStateInfo(pState);
        QMFxStateInfo* pGroup = new QMFxStateInfo;
        pGroup->m_iID = 5;  // the same ID again: kept as it is
        pGroup->m_bGroup = true;
        // 17 lies outside the types that have a text of their own, so it is written as "Unknown".
        // Reading does not know that text and gives 3: the number does not survive the round trip.
        pGroup->m_iRefValueType = 17;
        block.AddStateInfo(pGroup);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        // A block without any state must still give a document that can be read back.
        QMFxStateInfoBlock empty(f.db.get(), 2);
        ASSERT_TRUE(empty.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("StateInfo\\StateInfo0001.xml");
    // The record with construction values shows how unset members are stored: a reference value of
    // FLT_MAX becomes the text "Undefined" and type 0 becomes "Time". Both are turned back by the
    // reader, as checked on pDefault below.
    EXPECT_NE(xml.find("<State ID=\"-1\" Name=\"\" RefValue=\"Undefined\" RefType=\"Time\" ParentID=\"-1\" "
                       "Group=\"false\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("RefType=\"Unknown\""), std::string::npos);
    // A list without IDs is written as an empty element and read back as a list of no items.
    EXPECT_NE(xml.find("<VisibleSetIDs />"), std::string::npos) << xml;
    // The name "Step <1>" holds a character that must be escaped inside an attribute; without that
    // the document would not be well formed.
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");

    ASSERT_TRUE(f.Reopen());
    // Two state info blocks are stored, and the database's own accessor gives the one with ID 1.
    EXPECT_EQ(f.db->GetStateInfoBlock(), f.db->GetBlockByID(QMFX_STATE_INFO, 1));
    QMFxStateInfoBlock* pBlock = f.Block<QMFxStateInfoBlock>(QMFX_STATE_INFO, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ASSERT_EQ(pBlock->GetNumStateInfos(), 3);
    const QMFxStateInfo* pDefault = pBlock->GetStateInfo(0);
    EXPECT_EQ(pDefault->m_fRefValue, FLT_MAX);
    EXPECT_EQ(pDefault->m_iRefValueType, 0);
    EXPECT_TRUE(pDefault->m_bPolygonModel);
    EXPECT_EQ(pDefault->m_aiVisibleSetIDs.GetNumItems(), 0);
    // ID 5 is held by the records at 1 and 2. The search gives the first in block order, so the
    // group at 2 can only be reached by its index.
    const QMFxStateInfo* pState = pBlock->FindStateInfo(5);
    ASSERT_EQ(pState, pBlock->GetStateInfo(1));
    EXPECT_EQ(Utf8(pState->m_sName), "Step <1>");
    EXPECT_EQ(pState->m_fRefValue, 0.25f);
    EXPECT_EQ(pState->m_iRefValueType, 2);
    EXPECT_EQ(pState->m_iParentID, 9);
    EXPECT_FALSE(pState->m_bPolygonModel);
    EXPECT_TRUE(pState->m_bFirstOrderNodesOnly);
    EXPECT_EQ(Values(pState->m_aiVisibleSetIDs), std::vector<int>({3, 4}));
    EXPECT_EQ(Values(pState->m_aiPartFlags), std::vector<int>({1}));
    EXPECT_TRUE(pBlock->GetStateInfo(2)->m_bGroup);
    // Written from 17 by way of "Unknown", see above.
    EXPECT_EQ(pBlock->GetStateInfo(2)->m_iRefValueType, 3);
    EXPECT_EQ(pBlock->GetStateInfoByID(77), nullptr);

    QMFxStateInfoBlock* pEmpty = f.Block<QMFxStateInfoBlock>(QMFX_STATE_INFO, 2);
    ASSERT_TRUE(pEmpty && pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetNumStateInfos(), 0);

    // ReleaseData drops the records but not the block, and a second ReadBlock loads them again
    // from the database. A count other than 3 would mean that records were lost or added twice.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumStateInfos(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumStateInfos(), 3);

    // An index equal to the number of records is just past the end: the result is null and exactly
    // one assertion is raised. The guard has to exist before the call to count it.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(pBlock->GetStateInfo(3), nullptr);
    EXPECT_EQ(asserts.count(), 1u);
}

// The two conversions are not exact inverses. Reading ignores case and maps a text it does not
// know to 3, while writing gives "Other" for 3 but "Unknown" for a number out of range.
TEST(QMFxStateInfoBlock, ReferenceTypeTexts)
{
    for (const wchar_t* text : {L"time", L"Time", L"TIME"})
        EXPECT_EQ(QMFxStateInfoBlock::ReferenceValueTypeFromText(QMString(text)), 0);
    EXPECT_EQ(QMFxStateInfoBlock::ReferenceValueTypeFromText(QMString(L"frequency")), 1);
    EXPECT_EQ(QMFxStateInfoBlock::ReferenceValueTypeFromText(QMString(L"LoadCase")), 2);
    // The blank keeps this from matching "LoadCase", so it ends as 3 like the empty text after it.
    EXPECT_EQ(QMFxStateInfoBlock::ReferenceValueTypeFromText(QMString(L"Load Case")), 3);
    EXPECT_EQ(QMFxStateInfoBlock::ReferenceValueTypeFromText(QMString(L"")), 3);
    EXPECT_EQ(Utf8(QMFxStateInfoBlock::ReferenceValueTypeToText(3)), "Other");
    EXPECT_EQ(Utf8(QMFxStateInfoBlock::ReferenceValueTypeToText(-1)), "Unknown");
}

// Both blocks are first written in the normal way so that the database lists them; then their
// documents are replaced by hand and the file is opened again.
TEST(QMFxStateInfoBlock, HandWrittenAndDamagedDocuments)
{
    BlockFile f(true);
    {
        QMFxStateInfoBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        QMFxStateInfoBlock broken(f.db.get(), 2);
        ASSERT_TRUE(broken.WriteToDatabase(f.db.get()));
    }
    const std::string head = "<?xml version=\"1.0\" ?>\n<StateInfo ID=\"1\">";
    // The first state has a reference value that is no number and lacks RefType, the second has
    // empty export settings, and the third has no attributes and uses element names of its own
    // inside PartFlags.
    ASSERT_TRUE(f.Put("StateInfo\\StateInfo0001.xml",
                      head + "<State ID=\"3\" RefValue=\"x\"/><State ID=\"4\"><QMFxExportInfo/></State>"
                             "<State><QMFxExportInfo><PartFlags><A>7</A><B>8</B></PartFlags></QMFxExportInfo></State>"
                             "</StateInfo>"));
    // The text breaks off inside a tag, so the parser must reject the document as a whole.
    ASSERT_TRUE(f.Put("StateInfo\\StateInfo0002.xml", "<StateInfo ID=\"2\"><State"));
    ASSERT_TRUE(f.Reopen());
    QMFxStateInfoBlock* pBlock = f.Block<QMFxStateInfoBlock>(QMFX_STATE_INFO, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ASSERT_EQ(pBlock->GetNumStateInfos(), 3);
    EXPECT_EQ(pBlock->GetStateInfo(0)->m_iRefValueType, 3);  // no RefType
    // "x" cannot be read as a number, which leaves the value at FLT_MAX, the same as "Undefined".
    EXPECT_EQ(pBlock->GetStateInfo(0)->m_fRefValue, FLT_MAX);
    // Settings missing from the export element keep their construction values.
    EXPECT_TRUE(pBlock->GetStateInfo(1)->m_bPolygonModel);
    EXPECT_EQ(pBlock->GetStateInfo(2)->m_iID, -1);
    // The entries are taken in document order whatever their elements are called: A and B give 7
    // and 8.
    EXPECT_EQ(Values(pBlock->GetStateInfo(2)->m_aiPartFlags), std::vector<int>({7, 8}));

    QMFxStateInfoBlock* pBroken = f.Block<QMFxStateInfoBlock>(QMFX_STATE_INFO, 2);
    // The block object can be had although its document is damaged; the failure shows only in
    // ReadBlock.
    ASSERT_TRUE(pBroken);
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(pBroken->ReadBlock());
    ASSERT_FALSE(cap.messages().empty());
    EXPECT_EQ(cap.messages().back(), "Invalid XML");
    // A failed read leaves no partly filled list behind.
    EXPECT_EQ(pBroken->GetNumStateInfos(), 0);
}

// The states alone and the groups alone, in block order, and an ID's first
// state found past a group of the ID that comes first (another writer's
// document).
TEST(QMFxStateInfoBlock, StatesAndGroupsAreIndexedApart)
{
    BlockFile f(false);
    {
        QMFxStateInfoBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    // By block index the records are: 0 group 7, 1 state 3, 2 state 7, 3 state 3, 4 group 8. The
    // states are therefore records 1, 2 and 3, and the groups are records 0 and 4.
    ASSERT_TRUE(f.Put("StateInfo\\StateInfo0001.xml",
                      "<StateInfo ID=\"1\"><State ID=\"7\" Group=\"true\"/><State ID=\"3\"/><State ID=\"7\"/>"
                      "<State ID=\"3\"/><State ID=\"8\" Group=\"true\"/></StateInfo>"));
    ASSERT_TRUE(f.Reopen());
    QMFxStateInfoBlock* pBlock = f.Block<QMFxStateInfoBlock>(QMFX_STATE_INFO, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ASSERT_EQ(pBlock->GetNumStates(), 3);
    ASSERT_EQ(pBlock->GetNumGroups(), 2);
    // GetState counts states only, so its index 1 skips the group at the front and lands on record
    // 2.
    EXPECT_EQ(pBlock->GetState(1), pBlock->GetStateInfo(2));
    EXPECT_EQ(pBlock->GetState(2), pBlock->GetStateInfo(3));
    EXPECT_EQ(pBlock->GetGroup(1), pBlock->GetStateInfo(4));
    EXPECT_EQ(pBlock->GetState(3), nullptr);
    EXPECT_EQ(pBlock->GetGroup(-1), nullptr);
    // FindStateInfo looks at states and groups alike, so ID 7 gives the group that comes first.
    EXPECT_EQ(pBlock->FindStateInfo(7), pBlock->GetStateInfo(0));
    EXPECT_EQ(pBlock->FindStateInfo(3), pBlock->GetStateInfo(1));
    // FindStateIndex answers with an index for GetState, not for GetStateInfo: ID 3 is state 0
    // although it is record 1. ID 7 passes over the group and gives state 1, and ID 8, which only
    // a group has, gives -1.
    EXPECT_EQ(pBlock->FindStateIndex(3), 0);
    EXPECT_EQ(pBlock->FindStateIndex(7), 1);
    EXPECT_EQ(pBlock->FindStateIndex(8), -1);
    EXPECT_EQ(pBlock->FindStateIndex(99), -1);
    // The IDs come sorted and with duplicates kept: the states stand in the block as 3, 7, 3.
    EXPECT_EQ(pBlock->GetIDs().aiStates, (std::vector<int>{3, 3, 7}));
    EXPECT_EQ(pBlock->GetIDs().aiGroups, (std::vector<int>{7, 8}));
    // Releasing must also empty the separate indexes of states and groups, or they would still
    // refer to records that are gone.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumStates(), 0);
    EXPECT_EQ(pBlock->FindStateInfo(7), nullptr);
    EXPECT_EQ(pBlock->FindStateIndex(3), -1);
}

} // namespace test_QMFxStateInfoBlock
