// QMFxResultBlock: meta data, sorted attributes and states written and read
// back, meta data read while parsing, state lookups and hand-written documents.

#include "QMFxResultBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

namespace test_QMFxResultBlock {

using namespace qmfxtest;

// Sets a block up in memory, writes it, looks at the stored XML and then reads it back through a
// reopened file, so that no value can come from the first block object.
TEST(QMFxResultBlock, ResultReadsBackEqual)
{
    BlockFile f(false);
    {
        QMFxResultBlock block(f.db.get(), 3);
        block.SetName(QMString(L"Stress"));
        block.SetResultType(5);
        block.SetResultMapping(2);
        block.SetResultID(QMResultID(12, 1));
        // FLT_MAX stands for a factor that is not defined. It is written as the word Undefined and
        // must come back as FLT_MAX.
        block.SetDefaultScaleFactor(FLT_MAX);
        block.SetRelativeDisplacements(true);
        block.SetBaseResultID(4);
        block.SetBaseResultType(2);
        block.AddAttribute(QMString(L"a"), QMString(L"3"));
        block.AddAttribute(QMString(L"B"), QMString(L"2"));
        block.AddAttribute(QMString(L"A"), QMString(L"1"));
        // The name A is already taken. The first value stays, so the block ends with three
        // attributes from four calls and A reads back as 1.
        block.AddAttribute(QMString(L"A"), QMString(L"kept?"));
        // The block is given the pointer itself, and the test does not delete it after AddState.
        QMFxResultState* pState = new QMFxResultState;
        pState->m_iStateID = 1;
        pState->m_aiBlockIDs = Ints({7, 8});
        ASSERT_TRUE(block.AddState(pState));
        // A state without block IDs is legal and is written as an empty element, which the search
        // for the State with ID 2 below relies on.
        QMFxResultState* pBare = new QMFxResultState;
        pBare->m_iStateID = 2;
        ASSERT_TRUE(block.AddState(pBare));
        EXPECT_EQ(Values(block.GetStateIDs()), std::vector<int>({1, 2}));
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("Results\\Results0003.xml");
    // The strain type was not set, so its attribute is left out of the document. Reading the block
    // then gives 0.
    EXPECT_EQ(xml.find("StrainType"), std::string::npos) << xml;
    EXPECT_NE(xml.find("DefaultScaleFactor=\"Undefined\""), std::string::npos) << xml;
    // The attributes were added as a, B, A but are stored by character code, where capitals come
    // before small letters: A, B, a.
    const size_t a = xml.find("Name=\"A\""), b = xml.find("Name=\"B\""), c = xml.find("Name=\"a\"");
    EXPECT_TRUE(a < b && b < c) << xml;
    EXPECT_NE(xml.find("<State ID=\"2\" />"), std::string::npos) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");

    ASSERT_TRUE(f.Reopen());
    QMFxResultBlock* pBlock = f.Block<QMFxResultBlock>(QMFX_RESULTS, 3);
    ASSERT_TRUE(pBlock);
    // The meta data came with the parse, the states not yet.
    EXPECT_EQ(Utf8(pBlock->GetName()), "Stress");
    EXPECT_EQ(pBlock->GetResultID(), QMResultID(12, 1));
    // States are loaded on demand. Code that needs them has to call ReadBlock first, although the
    // name and result ID are there after the parse.
    EXPECT_EQ(pBlock->GetNumStates(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetResultType(), 5);
    EXPECT_EQ(pBlock->GetStrainType(), 0);
    EXPECT_EQ(pBlock->GetResultMapping(), 2);
    EXPECT_EQ(pBlock->GetDefaultScaleFactor(), FLT_MAX);
    EXPECT_TRUE(pBlock->GetRelativeDisplacements());
    EXPECT_EQ(pBlock->GetBaseResultID(), 4);
    EXPECT_EQ(pBlock->GetBaseResultType(), 2);
    EXPECT_EQ(pBlock->GetDeriveOperation(), 0);
    EXPECT_EQ(Utf8(pBlock->GetAttribute(QMString(L"A"))), "1");
    EXPECT_EQ(Utf8(pBlock->GetAttribute(QMString(L"missing"))), "");
    EXPECT_EQ(pBlock->GetAttributeNames().GetNumItems(), 3);
    ASSERT_EQ(pBlock->GetNumStates(), 2);
    EXPECT_EQ(Values(pBlock->FindState(1)->m_aiBlockIDs), std::vector<int>({7, 8}));
    EXPECT_EQ(pBlock->FindState(2)->m_aiBlockIDs.GetNumItems(), 0);
    // FindState looks for an ID, not a position. With two states an unknown ID gives null.
    EXPECT_EQ(pBlock->FindState(5), nullptr);

    // Releasing drops the states, and a second read brings back the same two.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumStates(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumStates(), 2);
}

TEST(QMFxResultBlock, HandWrittenDocuments)
{
    BlockFile f(false);
    {
        // A plain block is written first so that the database has an entry for it; its document is
        // then replaced by hand.
        QMFxResultBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    // The document leaves out the scale factor, which then reads as 1, and repeats an attribute
    // name, where the first value wins. Child elements of ResultValues count whatever they are
    // called, so Value0 and Other give the block IDs 4 and 5.
    ASSERT_TRUE(f.Put("Results\\Results0001.xml",
                      "<Results ID=\"1\"><Attribute Name=\"x\" Value=\"first\"/><Attribute Name=\"x\" Value=\"second\"/>"
                      "<State><ResultValues><Value0>4</Value0><Other>5</Other></ResultValues></State></Results>"));
    ASSERT_TRUE(f.Reopen());
    QMFxResultBlock* pBlock = f.Block<QMFxResultBlock>(QMFX_RESULTS, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetDefaultScaleFactor(), 1.0f);
    EXPECT_EQ(Utf8(pBlock->GetAttribute(QMString(L"x"))), "first");
    ASSERT_EQ(pBlock->GetNumStates(), 1);
    EXPECT_EQ(Values(pBlock->GetState(0)->m_aiBlockIDs), std::vector<int>({4, 5}));
    // Unlike the lookup with two states above, a single state without an ID answers a request for
    // 42.
    EXPECT_EQ(pBlock->FindState(42), pBlock->GetState(0));  // the only state, ID -1
}

// A state id is read as a whole decimal integer only; another text reads as
// -1 and is written back as it was stored, so that the close can name it.
TEST(QMFxResultBlock, StateIdsAreWholeIntegersAndOtherTextsStayAsStored)
{
    // The last field tells whether the text is accepted as a number. The rows include both ends of
    // the int range and 2147483648, one past the upper end, which is refused and not wrapped.
    // Signs other than a leading minus, blanks, fractions and exponents are refused as well, while
    // leading zeros are accepted.
    const struct {
        const char* text;
        int id;
        bool read;
    } ids[] = {{"7", 7, true},          {"-7", -7, true},   {"007", 7, true},     {"2147483647", 2147483647, true},
               {"-2147483648", INT_MIN, true}, {"2147483648", -1, false}, {"2.5", -1, false}, {"1e3", -1, false},
               {"0x2", -1, false},      {"abc", -1, false}, {"", -1, false},      {" 2", -1, false},
               {"+2", -1, false},       {"2 ", -1, false}};
    for (const auto& id : ids) {
        SCOPED_TRACE(std::string("ID \"") + id.text + "\"");
        BlockFile f(false);
        {
            QMFxResultBlock block(f.db.get(), 1);
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        ASSERT_TRUE(f.Put("Results\\Results0001.xml", std::string("<Results ID=\"1\"><State ID=\"1\"/><State ID=\"") +
                                                           id.text + "\"><ResultValues><V>4</V></ResultValues></State>"
                                                                     "</Results>"));
        ASSERT_TRUE(f.Reopen());
        QMFxResultBlock* pBlock = f.Block<QMFxResultBlock>(QMFX_RESULTS, 1);
        ASSERT_TRUE(pBlock && pBlock->ReadBlock());
        ASSERT_EQ(pBlock->GetNumStates(), 2);
        const QMFxResultState* pState = pBlock->GetState(1);
        EXPECT_EQ(pState->m_iStateID, id.id);
        // The flag is needed besides the ID and the text: an empty ID leaves the stored text empty
        // too, just as an accepted number does.
        EXPECT_EQ(pState->m_bIDUnread, !id.read);
        EXPECT_EQ(pState->m_sUnreadID.toStdUtf8(), id.read ? "" : id.text);
        // Written into another file as read.
        BlockFile g(false);
        QMFxResultBlock copy(g.db.get(), 1);
        for (int i = 0; i < pBlock->GetNumStates(); ++i)
            ASSERT_TRUE(copy.AddState(new QMFxResultState(*pBlock->GetState(i))));
        ASSERT_TRUE(copy.WriteToDatabase(g.db.get()));
        const std::string xml = g.Get("Results\\Results0001.xml");
        // An accepted number is written from its value, so 007 becomes 7, while a refused text
        // such as 2.5 comes back letter by letter.
        const std::string written = std::string("<State ID=\"") + (id.read ? std::to_string(id.id) : id.text) + "\">";
        EXPECT_NE(xml.find(written), std::string::npos) << xml;
    }
}

} // namespace test_QMFxResultBlock
