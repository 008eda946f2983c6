// The set block: item IDs and one-based indices, the ASCII lists and
// counts, round trips in every form (empty lists too), the binary
// sub-headers, building in memory and the writer's refusal.

#include "QMOQMFSetBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace test_QMOQMFSetBlock {

using namespace qmftest;

namespace {

// Checks one list of a block, whether read or built in memory. ASSERT_ in a helper leaves only the
// helper: a null list ends this call before it is dereferenced, but the calling test runs on. The
// count is compared ahead of the loop so that no index can run past the end of the list.
void ExpectItems(const QMFSetBlock& block, int iList, int iBlockID, const std::vector<int>& aiItems)
{
    const QMFSetBlockItems* p = block.GetItemBlock(iList);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->iBlockID, iBlockID);
    ASSERT_EQ(p->aiItems.GetNumItems(), static_cast<int>(aiItems.size()));
    for (size_t i = 0; i < aiItems.size(); ++i) EXPECT_EQ(p->aiItems[static_cast<int>(i)], aiItems[i]) << i;
}

} // namespace

TEST(QMOQMFSetBlock, AsciiItemsAndWrittenForm)
{
    const struct {
        const char* pszMapping;
        std::vector<int> aiItems;
    } cases[] = {
        {"%MAP_ITEM_INDICES", {0, 1, 2}},
        {"%MAP_ITEM_IDS", {1, 2, 3}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszMapping);
        // A keyword line between data lines is no item.
        ParsedFile f(std::string("*QMF-1.00\n*SET 1\n%SET_ID 2\n") + c.pszMapping +
                     "\n%BLOCK #5\n1\n%TOTAL_NUM_ITEMS 0\n2\n3 9\n");
        ASSERT_TRUE(f.ok);
        QMFSetBlock* p = f.Get<QMFSetBlock>(QMF_SET, 1);
        // Until the block is read its item count is reported as INT_MAX, even though a
        // "%TOTAL_NUM_ITEMS 0" line has been parsed. The read then counts the three items.
        EXPECT_EQ(p->GetNumItems(), INT_MAX);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetNumItems(), 3);
        ASSERT_EQ(p->GetNumItemBlocks(), 1);
        // The line "3 9" adds one item: the first number on the line counts and the 9 is dropped.
        ExpectItems(*p, 0, 5, c.aiItems);
        bool bWritten = false;
        // Writing adds the one back to indices, so 0, 1, 2 turn into 1, 2, 3 and both mappings
        // give the same data lines. The total comes from the stored items, not from the 0 in the
        // input.
        EXPECT_EQ(WriteBlocks(dir.Path("s.qmf"), false, false, {p}, &bWritten),
                  std::string("*QMF-1.00\n\n*SET 1\n%SET_ID 2\n%TOTAL_NUM_ITEMS 3\n%ELEMENT_SET\n") + c.pszMapping +
                      "\n%BLOCK #5\n1\n2\n3\n\n");
        EXPECT_TRUE(bWritten);
    }
}

TEST(QMOQMFSetBlock, AsciiListsAndCounts)
{
    // Two "%BLOCK" lines in a row: an empty list, then the next.
    ParsedFile f("*QMF-1.00\n*SET 1\n%NAME \"corner\"\n%GEOMETRY_ID 4\n%BLOCK #5\n%BLOCK #6\n4\n5\n"
                 "*SET 2\n%TOTAL_NUM_ITEMS 10\n%BLOCK #1\n1\n*SET 3\n%ELEMENT_SET\n");
    ASSERT_TRUE(f.ok);
    QMFSetBlock* p = f.Get<QMFSetBlock>(QMF_SET, 1);
    ASSERT_TRUE(f.parser.ReadBlocks());
    ASSERT_EQ(p->GetNumItemBlocks(), 2);
    ExpectItems(*p, 0, 5, {});
    // With no mapping line the data are taken as one-based indices: 4 and 5 are kept as 3 and 4.
    ExpectItems(*p, 1, 6, {3, 4});
    EXPECT_EQ(Text(p->GetName()), "corner");
    EXPECT_EQ(p->GetGeometryID(), 4);
    // "%GEOMETRY_ID" leaves the set ID alone; -1 means that the file gave none.
    EXPECT_EQ(p->GetSetID(), -1);
    EXPECT_EQ(p->GetNumItems(), 2);
    // A total above zero wins over the list: set 2 declares 10 and holds a single item.
    EXPECT_EQ(f.Get<QMFSetBlock>(QMF_SET, 2)->GetNumItems(), 10);
    // Without lists: read at once, and nothing to write.
    QMFSetBlock* pEmpty = f.Get<QMFSetBlock>(QMF_SET, 3);
    EXPECT_TRUE(pEmpty->IsRead());
    EXPECT_EQ(pEmpty->GetNumItems(), 0);
    TempDir dir;
    ExpectWriteRefused(dir.Path("e.qmf"), pEmpty, false, "No item blocks in block\nBlock Type: *SET. ID: 3");
    // Releasing empties the items but keeps the lists and their IDs, so list 1 can still be
    // fetched and still answers to ID 6.
    p->ReleaseData();
    EXPECT_EQ(p->GetItemBlock(1)->aiItems.GetNumItems(), 0);
    EXPECT_EQ(p->GetItemBlock(1)->iBlockID, 6);
}

TEST(QMOQMFSetBlock, Refusals)
{
    // The two refusals come at different stages. Data ahead of the first "%BLOCK" stops the parse
    // itself, while a 0 among one-based indices, which would become -1, passes the parse and fails
    // only when the block is read.
    const struct {
        const char* pszLines;
        bool bParses;
        const char* pszMessage;
    } cases[] = {
        {"4\n%BLOCK #5\n", false, "SetBlock has data before the first %BLOCK identifier.\nBlock Type: *SET. ID: 1"},
        {"%BLOCK #5\n1\n0\n", true, "Inconsistent data. Illegal one based indices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        // The log has to exist before the file is parsed, since the first case puts out its
        // message in the ParsedFile constructor.
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*SET 1\n") + c.pszLines);
        ASSERT_EQ(f.ok, c.bParses) << log.All();
        if (c.bParses) {
            EXPECT_FALSE(f.Get<QMFSetBlock>(QMF_SET, 1)->ReadBlock());
        }
        EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
    }
}

TEST(QMOQMFSetBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    for (bool bIDs : {false, true}) {
        QMFSetBlock block(nullptr, 4);
        block.SetSetID(3);
        block.SetName(Q("clamped"));
        block.SetGeometryID(9);
        block.SetMapItemIDs(bIDs);
        // The values are unsorted and include 0, so the order and the lowest index are both
        // checked. As indices they appear in the text form as 1, 8, 3.
        const int aiValues[3] = {0, 7, 2};
        ASSERT_TRUE(block.AddItems(aiValues, 3, 12));
        // An empty list.
        ASSERT_TRUE(block.AddItems(nullptr, 0, 13));
        // List 13 was added last, yet the item goes by its block ID and joins list 12. That makes
        // two lists with 0, 7, 2, 5 in the first, and four items in all.
        ASSERT_TRUE(block.AddItem(5, 12));
        // Form 0 is text, forms 1 and 2 are binary, the last with the writer's second flag set.
        for (int iForm = 0; iForm < 3; ++iForm) {
            SCOPED_TRACE(testing::Message() << "IDs " << bIDs << " form " << iForm);
            bool bWritten = false;
            ParsedFile f(WriteBlocks(dir.Path("s.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten), false);
            ASSERT_TRUE(bWritten && f.ok);
            QMFSetBlock* p = f.Get<QMFSetBlock>(QMF_SET, 4);
            EXPECT_EQ(p->GetGeometryID(), 9);
            EXPECT_EQ(p->GetSetID(), 3);
            EXPECT_EQ(p->GetMapItemIDs(), bIDs);
            EXPECT_EQ(Text(p->GetName()), "clamped");
            ASSERT_TRUE(p->ReadBlock());
            ASSERT_EQ(p->GetNumItemBlocks(), 2);
            ExpectItems(*p, 0, 12, {0, 7, 2, 5});
            ExpectItems(*p, 1, 13, {});
            EXPECT_EQ(p->GetNumItems(), 4);
            p->ReleaseData();
            // A second read has to fill the emptied lists from the file again, without doubling
            // the items.
            ASSERT_TRUE(p->ReadBlock());
            ExpectItems(*p, 0, 12, {0, 7, 2, 5});
        }
    }
}

TEST(QMOQMFSetBlock, BinarySubHeaders)
{
    std::string sName = "binary set";
    sName.resize(80, '\0');
    // A sub-header of 16 bytes: 4 skipped in both passes.
    const struct {
        // Each list is a size in bytes, a block ID and an item count, then the items. In the first
        // case 16 bytes take in the extra 99, which is passed over, and the items are 1 and 2. The
        // refused cases are a second list that has no data left, a count of 2 with one item
        // present, and a size of 11, less than the 12 bytes of the three integers.
        std::vector<int> aiSection;
        // Goes into the block header apart from the section, so it can promise more lists than the
        // data hold.
        int iNumLists;
        bool bParses;
        const char* pszMessage;
    } cases[] = {
        {{16, 8, 2, 99, 1, 2, 12, 9, 1, 3}, 2, true, nullptr},
        {{12, 8, 1, 1}, 2, false, "Item count exceeds the data section."},
        {{12, 8, 2, 1}, 1, false, "Item count exceeds the data section."},
        {{11, 8, 0}, 1, false, "Illegal header size found."},
    };
    for (const auto& c : cases) {
        QMFLog log;
        Bytes section;
        for (int v : c.aiSection) section.Int(v);
        Bytes b;
        // The header length of 112 counts from its own field: 8 bytes for the two lengths, 4 for
        // the next integer, 80 for the name and 20 for the five integers after it.
        b.Header().Int(1033).Int(1).Int(112).Int(static_cast<int>(section.size())).Int(6).Raw(sName);
        b.Int(4).Int(1).Int(c.iNumLists).Int(9).Int(0).Raw(section.str()).Int(-999);
        ParsedFile f(b.str());
        ASSERT_EQ(f.ok, c.bParses) << log.All();
        if (!c.bParses) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
            continue;
        }
        QMFSetBlock* p = f.Get<QMFSetBlock>(QMF_SET, 1);
        EXPECT_EQ(p->GetNumItems(), INT_MAX);
        ASSERT_TRUE(p->ReadBlock()) << log.All();
        EXPECT_TRUE(p->GetMapItemIDs());
        EXPECT_EQ(Text(p->GetName()), "binary set");
        ExpectItems(*p, 0, 8, {1, 2});
        ExpectItems(*p, 1, 9, {3});
    }
}

TEST(QMOQMFSetBlock, BuildingInMemory)
{
    QMFSetBlock block(nullptr, 1);
    // The first item for ID 3 creates the list and the second joins it. No parser or file is
    // needed for this.
    EXPECT_TRUE(block.AddItem(7, 3));
    EXPECT_TRUE(block.AddItem(8, 3));
    ASSERT_EQ(block.GetNumItemBlocks(), 1);
    ExpectItems(block, 0, 3, {7, 8});
    EXPECT_EQ(block.GetItemType(), 4);
    EXPECT_FALSE(block.SetItemType(5));
    EXPECT_TRUE(block.SetItemType(4));
    EXPECT_EQ(block.GetItemType(), 4);
}

} // namespace test_QMOQMFSetBlock
