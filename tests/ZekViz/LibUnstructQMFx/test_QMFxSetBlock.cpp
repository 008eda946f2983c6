// QMFxSetBlock: element sets with their item groups written and read back in
// both data modes, totals, item types and damaged documents and entries.

#include "QMFxSetBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace test_QMFxSetBlock {

using namespace qmfxtest;

namespace {
// The parameter goes to BlockFile and picks the stored form of the item lists, binary for false
// and text for true.
class SetBlockModes : public ::testing::TestWithParam<bool> {};
} // namespace

TEST_P(SetBlockModes, GroupsReadBackEqual)
{
    BlockFile f(GetParam());
    {
        QMFxSetBlock block(f.db.get(), 1);
        // INT_MAX is the total of a block that has no items yet. After the first items it is the
        // real sum.
        EXPECT_EQ(block.GetTotalNumItems(), INT_MAX);
        block.SetSetID(5);
        block.SetName(QMString(L"Welds"));
        block.SetItemsSpecifiedAsIDs(true);
        // An unsupported type is refused and the previous one, 4, stays. The document shows it as
        // Element.
        EXPECT_FALSE(block.SetItemType(0));
        EXPECT_EQ(block.GetItemType(), 4);
        const int aiItems[] = {11, 12};
        ASSERT_TRUE(block.AddItems(aiItems, 2, 3));
        QMFxSetBlockItems* pSecond = new QMFxSetBlockItems;
        pSecond->m_iBlockID = 3;
        pSecond->m_iBlockType = QMFX_ELEMENTS;
        // Two groups may name the same block. They are not merged, and the total is not changed by
        // an empty one.
        ASSERT_TRUE(block.AddSetBlockItems(pSecond));  // same block, stays empty
        ASSERT_TRUE(block.AddItem(13, 3));             // goes to the first group
        // No group exists for block 4, so AddItem makes the third one. The total is then 3 + 0 + 1
        // = 4.
        ASSERT_TRUE(block.AddItem(7, 4));
        EXPECT_EQ(block.GetNumSetBlockItems(), 3);
        EXPECT_EQ(block.GetTotalNumItems(), 4);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("Set\\Set0001.xml");
    EXPECT_NE(xml.find("SetID=\"5\" Name=\"Welds\" ItemsSpecifiedAsIDs=\"true\" TotalNumItems=\"4\" ItemType=\"Element\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Items BlockID=\"3\" BlockType=\"Elements\" />"), std::string::npos) << xml;
    EXPECT_NE(f.Get("Set\\Set0001-0001" + f.Ext()), "<unreadable>");
    // An empty group has no data entry but still uses up its number, which is why the third group
    // is stored under 0003.
    EXPECT_EQ(f.Get("Set\\Set0001-0002" + f.Ext()), "<unreadable>");
    EXPECT_NE(f.Get("Set\\Set0001-0003" + f.Ext()), "<unreadable>");

    ASSERT_TRUE(f.Reopen());
    QMFxSetBlock* pBlock = f.Block<QMFxSetBlock>(QMFX_SET, 1);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(pBlock->GetSetID(), 5);  // meta data from the parse
    // The total comes from the document, so it is known before any item list is loaded.
    EXPECT_EQ(pBlock->GetTotalNumItems(), 4);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(Utf8(pBlock->GetName()), "Welds");
    EXPECT_TRUE(pBlock->GetItemsSpecifiedAsIDs());
    ASSERT_EQ(pBlock->GetNumSetBlockItems(), 3);
    EXPECT_EQ(Values(pBlock->GetSetBlockItems(0)->m_aiItems), std::vector<int>({11, 12, 13}));
    EXPECT_EQ(pBlock->GetSetBlockItems(1)->m_aiItems.GetNumItems(), 0);
    EXPECT_EQ(pBlock->GetSetBlockItems(2)->m_iBlockID, 4);

    // A re-read refills the kept records instead of adding groups.
    const QMFxSetBlockItems* pFirst = pBlock->GetSetBlockItems(0);
    // Release empties the item lists but keeps the group records, so pointers to them stay usable
    // across a release and a new read.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumSetBlockItems(), 3);
    EXPECT_EQ(pFirst->m_aiItems.GetNumItems(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumSetBlockItems(), 3);
    // The same address proves that the record was refilled and not replaced.
    EXPECT_EQ(pBlock->GetSetBlockItems(0), pFirst);
    EXPECT_EQ(Values(pFirst->m_aiItems), std::vector<int>({11, 12, 13}));
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, SetBlockModes, ::testing::Values(false, true));

TEST(QMFxSetBlock, ItemTypesTotalsAndDamagedDocuments)
{
    const std::string head = "<Set ID=\"1\"";
    // The total is what the block reports after a successful read. In the nodes group row the
    // document says 3, the group left out has 2, and 1 remains. In the white space row 9 is taken
    // from the document although there are no groups.
    const struct {
        const char* what;
        std::string xml;
        const char* message;  // null: reads
        int total;
        const char* warning;  // of a read, when one is due
    } cases[] = {
        {"upper case", head + " ItemType=\"ELEMENT\"/>", nullptr, 0, nullptr},
        {"white space", head + " ItemType=\" element \" TotalNumItems=\"9\"/>", nullptr, 9, nullptr},
        {"no item type", head + "><Items BlockType=\"Elements\"/></Set>", nullptr, 0, nullptr},
        {"elements", head + " ItemType=\"Elements\"/>", "Only element sets are supported", 0, nullptr},
        {"node", head + " ItemType=\"node\"/>", "Only element sets are supported", 0, nullptr},
        // A group of another block type is left out; its items leave the total.
        {"nodes group",
         head + " SetID=\"3\" Name=\"Corner\" TotalNumItems=\"3\"><Items BlockID=\"1\" BlockType=\"Elements\"/>"
                "<Items BlockID=\"2\" BlockType=\"Nodes\"><File Filename=\"Set\\Set0001-0002.dat\" NumItems=\"2\"/>"
                "</Items></Set>",
         nullptr, 1,
         "Set block 1 (set 3, \"Corner\"): item group 2 (block 2) is of block type Nodes, which a set does not hold; "
         "the group is left out."},
        {"missing entry",
         head + "><Items BlockType=\"Elements\"><File Filename=\"Set\\Set0001-0009.dat\" NumItems=\"2\"/></Items></Set>",
         "Error reading set data", 0, nullptr},
        {"broken", head, "Invalid XML", 0, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        BlockFile f(false);
        {
            QMFxSetBlock block(f.db.get(), 1);
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        // The block written above gives the database its entry; only then is the document replaced
        // by the one of this row.
        ASSERT_TRUE(f.Put("Set\\Set0001.xml", k.xml));
        ASSERT_TRUE(f.db->WriteTOC());
        ASSERT_TRUE(f.c.Reopen(QM_ZIP_READ_ONLY));
        // Read directly: a refused meta data read makes the parse fail.
        QMFxDatabase db(&f.c.access);
        QMFxSetBlock block(&db, 1);
        QMFxInfoDatabase info;
        // Supplies the file name that Parse needs for the first database in the file.
        ASSERT_TRUE(f.c.access.GetDatabaseByID(1, &info));
        qdltest::CaptureLogger cap(kQmfxLogger);
        // The result is not checked, because rows with a refused document are expected to fail
        // here already.
        db.Parse(info.sFilename, nullptr);
        // This block was made by hand and not by the parse, so it has to be told which entry to
        // read.
        block.SetFileName(QMString(L"Set\\Set0001.xml"));
        EXPECT_EQ(block.ReadBlock(), k.message == nullptr);
        if (k.message) {
            ASSERT_FALSE(cap.messages().empty());
            // An error must be the last message logged, while a warning may stand anywhere in the
            // list.
            EXPECT_EQ(cap.messages().back(), k.message);
        } else {
            EXPECT_EQ(block.GetTotalNumItems(), k.total);
            const std::vector<std::string> messages = cap.messages();
            EXPECT_EQ(std::find(messages.begin(), messages.end(), k.warning ? k.warning : "") != messages.end(),
                      k.warning != nullptr);
            if (k.warning) {
                // The element group stays; only the group of nodes is gone.
                EXPECT_EQ(block.GetNumSetBlockItems(), 1);
            }
        }
        // The database of the fixture goes first, before the local block and db and then the
        // fixture itself end with the scope.
        f.db.reset();
    }
}

} // namespace test_QMFxSetBlock
