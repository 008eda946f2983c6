// QMFxNodeBlock: nodes and ids written and read back in both data modes,
// lookups by id, the room of Allocate, and damaged documents and entries.

#include "QMFxNodeBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_QMFxNodeBlock {

using namespace qmfxtest;

namespace {

// Three nodes as consecutive x, y, z. The values are exact in binary and short in decimal, so both
// data modes can be compared with plain equality.
const float kNodes[] = {0.f, 0.f, 0.f, 1.5f, 0.f, 0.f, 1.5f, -2.25f, 3.f};
// The ids differ from the positions 0 to 2, so a lookup that returned the id or took it for an
// index would be noticed.
const int kIDs[] = {10, 20, 30};

// Replaces the first occurrence only, and records a failure when the text is absent. Otherwise a
// damage that no longer matches the document would leave it intact unnoticed.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        s.replace(pos, from.size(), to);
    return s;
}

// The parameter is the data mode: true for text entries (.txt), false for binary ones (.dat).
class NodeBlockModes : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(NodeBlockModes, NodesAndIDsReadBackEqual)
{
    BlockFile f(GetParam());
    {
        // The blocks live in a scope of their own and are gone before the file is reopened, so
        // what is read later comes from the archive.
        QMFxNodeBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.SetNodes(kNodes, 3, kIDs));
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        QMFxNodeBlock empty(f.db.get(), 2);
        ASSERT_TRUE(empty.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("Nodes\\Nodes0001.xml");
    EXPECT_NE(xml.find("WithID=\"true\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<File Filename=\"Nodes\\Nodes0001" + f.Ext() + "\" NumItems=\"3\" IDs=\"Nodes\\Nodes0001-IDs" +
                       f.Ext() + "\""),
              std::string::npos)
        << xml;
    // A block without nodes still gets a document, but no File element, and reading it back must
    // succeed with nothing to load.
    const std::string emptyXml = f.Get("Nodes\\Nodes0002.xml");
    EXPECT_NE(emptyXml.find("WithID=\"false\""), std::string::npos);
    EXPECT_EQ(emptyXml.find("<File"), std::string::npos);
    if (GetParam()) {
        EXPECT_EQ(f.Get("Nodes\\Nodes0001-IDs.txt"), "10\n20\n30\n");
    }

    ASSERT_TRUE(f.Reopen());
    QMFxNodeBlock* pBlock = f.Block<QMFxNodeBlock>(QMFX_NODES, 1);
    ASSERT_TRUE(pBlock);
    // The count is available before ReadBlock has loaded the node data, as the document states
    // NumItems.
    EXPECT_EQ(pBlock->GetNumNodes(), 3);  // from the document
    ASSERT_TRUE(pBlock->ReadBlock());
    ASSERT_EQ(pBlock->GetNodes()->GetNumItems(), 3);
    // Node i takes the floats 3i to 3i+2, so node 2 is made of the floats 6 to 8: 1.5, -2.25 and
    // 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*pBlock->GetNodes())[i], QMVectorFloat(kNodes[3 * i], kNodes[3 * i + 1], kNodes[3 * i + 2]));
    ASSERT_TRUE(pBlock->HasNodeIDs());
    EXPECT_EQ(Values(*pBlock->GetNodeIDs()), std::vector<int>({10, 20, 30}));
    EXPECT_EQ(pBlock->GetNodeIndex(20), 1);
    EXPECT_EQ(pBlock->GetNodeIndex(25), -1);

    QMFxNodeBlock* pEmpty = f.Block<QMFxNodeBlock>(QMFX_NODES, 2);
    ASSERT_TRUE(pEmpty);
    EXPECT_TRUE(pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetNumNodes(), 0);
    EXPECT_FALSE(pEmpty->HasNodeIDs());

    // Released data is read from the archive again.
    pBlock->ReleaseData();
    // The array is emptied, not removed: GetNodes() can still be dereferenced after a release.
    EXPECT_EQ(pBlock->GetNodes()->GetNumItems(), 0);
    EXPECT_FALSE(pBlock->HasNodeIDs());
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumNodes(), 3);
    EXPECT_EQ(pBlock->GetNodeIndex(30), 2);
}

// Each TEST_P of this fixture runs in both modes, including the one defined further down.
INSTANTIATE_TEST_SUITE_P(BinaryAndText, NodeBlockModes, ::testing::Values(false, true));

TEST(QMFxNodeBlock, LookupsAndRoomInMemory)
{
    QMFxNodeBlock block(nullptr, 1);
    ASSERT_TRUE(block.SetNodes(kNodes, 3, nullptr));
    EXPECT_EQ(block.GetNumNodes(), 3);
    // Without ids a node's index serves as its id: 2 is the last of three nodes and 3 is not
    // found.
    EXPECT_EQ(block.GetNodeIndex(2), 2);
    EXPECT_EQ(block.GetNodeIndex(3), -1);

    // The finder follows new ids.
    ASSERT_TRUE(block.SetNodes(kNodes, 3, kIDs));
    EXPECT_EQ(block.GetNodeIndex(30), 2);
    QMIntArray ids = Ints({7, 8, 9});
    // The source is the block's own node array, so SetNodes has to cope with input that is also
    // its storage.
    ASSERT_TRUE(block.SetNodes(*block.GetNodes(), &ids));
    EXPECT_EQ(block.GetNodeIndex(30), -1);
    EXPECT_EQ(block.GetNodeIndex(8), 1);

    // Setting fewer nodes replaces everything, so nodes and ids keep one count.
    ASSERT_TRUE(block.SetNodes(kNodes, 2, kIDs));
    EXPECT_EQ(block.GetNumNodes(), 2);
    EXPECT_EQ(block.GetNodeIDs()->GetNumItems(), 2);

    // A request for no room is refused and must leave the two nodes in place.
    EXPECT_FALSE(block.Allocate(0, true));
    EXPECT_EQ(block.GetNumNodes(), 2);
    // Allocating discards the old nodes and reserves room without counting it, so the number
    // starts at 0 and grows with each AddNode.
    ASSERT_TRUE(block.AllocateNodes(2, true));
    EXPECT_EQ(block.GetNumNodes(), 0);
    EXPECT_TRUE(block.AddNode(QMVectorFloat(1.f, 2.f, 3.f), 5));
    EXPECT_TRUE(block.AddNode(QMVectorFloat(4.f, 5.f, 6.f), -1));
    // Room was made for two nodes, so the third is refused instead of enlarging the arrays.
    EXPECT_FALSE(block.AddNode(QMVectorFloat(7.f, 8.f, 9.f), 6));
    EXPECT_EQ(block.GetNumNodes(), 2);
    EXPECT_EQ(block.GetNodeIndex(5), 0);

    ASSERT_TRUE(block.Allocate(1, false));
    EXPECT_FALSE(block.HasNodeIDs());
    EXPECT_FALSE(block.AddNode(QMVectorFloat(1.f, 1.f, 1.f), 3));  // no id array: the node stays
    // A false result from AddNode does not mean that nothing was added: the node counts although
    // its id had no place.
    EXPECT_EQ(block.GetNumNodes(), 1);

    QMVectorArray doubles;
    block.GetNodes(&doubles);
    ASSERT_EQ(doubles.GetNumItems(), 1);
    EXPECT_EQ(doubles[0].x, 1.0);

    QMMatrix4 m;
    m.SetIdentity();
    // The translation sits in the fourth row of the matrix: adding 1 to x moves the node (1, 1, 1)
    // to (2, 1, 1).
    m[3][0] = 1.0;
    block.TransformNodes(m);
    EXPECT_EQ((*block.GetNodes())[0], QMVectorFloat(2.f, 1.f, 1.f));

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(block.SetNodes(nullptr, 1, nullptr));
    block.GetNodes(nullptr);
    EXPECT_TRUE(asserts.saw("pfNodes && (iNumNodes >= 0)"));
    EXPECT_TRUE(asserts.saw("pNodeVectorArray"));
}

TEST_P(NodeBlockModes, DamagedDocumentsAndEntriesFailWithTheirMessage)
{
    const bool bAscii = GetParam();
    const std::string ext = bAscii ? ".txt" : ".dat";
    struct Damage {
        const char* what;
        std::string entry;  // below the database folder
        std::function<std::string(const std::string&)> change;
        // The expected end of the log. An empty list stands for a document that does not parse,
        // where only the closing "Invalid XML" is checked.
        std::vector<std::string> lastMessages;
    };
    // The row for the wrong root renames the opening and the closing tag, so the document stays
    // well formed and only the name is at fault. The ids are damaged by mode: a word among the
    // numbers in text, three bytes cut off in binary.
    const std::vector<Damage> damages = {
        {"more items than stored", "Nodes\\Nodes0001.xml",
         [](const std::string& s) { return Replace(s, "NumItems=\"3\"", "NumItems=\"4\""); },
         {"Error reading node data"}},
        {"negative count", "Nodes\\Nodes0001.xml",
         [](const std::string& s) { return Replace(s, "NumItems=\"3\"", "NumItems=\"-5\""); },
         {"Error reading node data"}},
        {"truncated nodes", "Nodes\\Nodes0001" + ext, [](const std::string& s) { return s.substr(0, s.size() - 5); },
         {"Error reading node data"}},
        {"empty nodes", "Nodes\\Nodes0001" + ext, [](const std::string&) { return std::string(); },
         {"Error reading node data"}},
        {"garbage ids", "Nodes\\Nodes0001-IDs" + ext,
         [bAscii](const std::string& s) { return bAscii ? std::string("10\nx\n30\n") : s.substr(0, s.size() - 3); },
         {"Error reading node IDs"}},
        {"wrong root", "Nodes\\Nodes0001.xml",
         [](const std::string& s) { return Replace(Replace(s, "<Nodes ", "<Elements "), "</Nodes>", "</Elements>"); },
         {"Illegal root element in Nodes block Xml 'Nodes/Nodes0001.xml'", "Invalid XML"}},
        {"broken xml", "Nodes\\Nodes0001.xml", [](const std::string& s) { return s.substr(0, s.size() / 2); }, {}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        BlockFile f(bAscii);
        QMFxNodeBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.SetNodes(kNodes, 3, kIDs));
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        // The entry is changed after writing and before reopening, so that the block is built from
        // the damaged document.
        ASSERT_TRUE(f.Put(d.entry, d.change(f.Get(d.entry))));
        ASSERT_TRUE(f.Reopen());
        QMFxNodeBlock* pBlock = f.Block<QMFxNodeBlock>(QMFX_NODES, 1);
        ASSERT_TRUE(pBlock);
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(pBlock->ReadBlock());
        const std::vector<std::string> messages = cap.messages();
        ASSERT_FALSE(messages.empty());
        if (d.lastMessages.empty()) {
            EXPECT_EQ(messages.back(), "Invalid XML");
        } else {
            // Stepping back from end() by more than the vector holds would be undefined, so the
            // size is checked first.
            ASSERT_GE(messages.size(), d.lastMessages.size());
            EXPECT_EQ(std::vector<std::string>(messages.end() - d.lastMessages.size(), messages.end()), d.lastMessages);
        }
        // Nodes and ids never disagree after a failed read.
        if (pBlock->HasNodeIDs()) {
            EXPECT_EQ(pBlock->GetNodeIDs()->GetNumItems(), pBlock->GetNodes()->GetNumItems());
        }
    }
}

TEST(QMFxNodeBlock, BlankIDsNameReadsTheNodesWithoutIDs)
{
    BlockFile f(false);
    QMFxNodeBlock block(f.db.get(), 1);
    ASSERT_TRUE(block.SetNodes(kNodes, 3, kIDs));
    ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    const std::string xml = f.Get("Nodes\\Nodes0001.xml");
    // The name becomes a single space while WithID still says "true". The blank name decides: the
    // nodes load and the ids are left out without an error.
    ASSERT_TRUE(f.Put("Nodes\\Nodes0001.xml", Replace(xml, "IDs=\"Nodes\\Nodes0001-IDs.dat\"", "IDs=\" \"")));
    ASSERT_TRUE(f.Reopen());
    QMFxNodeBlock* pBlock = f.Block<QMFxNodeBlock>(QMFX_NODES, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumNodes(), 3);
    EXPECT_FALSE(pBlock->HasNodeIDs());
}

} // namespace test_QMFxNodeBlock
