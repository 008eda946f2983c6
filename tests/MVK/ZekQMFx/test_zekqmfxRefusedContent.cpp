// Database::writeBlock refuses the content that the reader refuses as damaged:
// each case is tried once through writeBlock and once forged into a file by
// hand (Python's zipfile rewrites the entry of a valid twin), and both must
// agree, with the same message.

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace test_zekqmfxRefusedContent {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// The ids of the node block and the element block that the cases share. The expected messages and
// the zip entry names spell them out again, as in "Element block 20" and Elements0020-0001.dat, so
// a change here needs the same change in those strings.
const int kNodes = 10;
const int kElements = 20;
// The reader's refusals are looked for among this logger's messages, with a CaptureLogger. What
// writeBlock reports is taken with takeErrors instead.
const char kStorageLogger[] = "zek.qdl.unstruct.qmfx";

// One addElements call. Messages and entry names count groups from 1, while elementGroup and the
// vectors here count from 0, so the second group of a case is groups[1] but "element group 2".
struct Group {
    ElementBlock::ElementType type;
    std::vector<int> nodes;
};

// A case is the content of element block 20 and what should become of it. Tests that loop over
// cases build file names from what, so it has to be unique within its table and usable as a file
// name.
struct Connectivity {
    const char* what;
    bool byIds;           // the connectivity names node ids, not indices
    bool nodesWritten;    // node block 10 (4 nodes, ids 101 to 104) written first
    std::vector<Group> groups;
    // Also decides the expected result: writeBlock should return true exactly when this is empty.
    // Otherwise the text has to equal a logged message to the letter.
    std::string refusal;  // empty: written and read back as it stands
};

// Whether the storage logger's messages hold the refusal (they are printed when not).
::testing::AssertionResult holdsRefusal(const std::vector<std::string>& messages, const std::string& refusal)
{
    // Looks for one message equal to the refusal as a whole, and lets other messages stand beside
    // it, since the reader may log more than the refusal.
    if (std::find(messages.begin(), messages.end(), refusal) != messages.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(messages);
}

// Gives a list such as "1,2,3", without spaces, which the Python script in forge splits at the
// commas. An empty vector gives an empty string, which forge never passes on: an empty group
// equals its twin and is skipped there.
std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

class RefusedContentTest : public ApiTest {
protected:
    // The valid twin of a group: every value that names no node made one
    // that does.
    static std::vector<int> twin(const Connectivity& c, const std::vector<int>& nodes)
    {
        // Clamps each value into the range that node block 10 holds, so {101, 102, 103, 102, 103,
        // 105} becomes {101, 102, 103, 102, 103, 104}, and index -7 becomes 0. Values already in
        // range stay, and the length stays too, which lets forge swap the bytes in place without
        // changing the size of the entry.
        std::vector<int> fixed = nodes;
        for (int& v : fixed) v = c.byIds ? std::min(std::max(v, 101), 104) : std::min(std::max(v, 0), 3);
        return fixed;
    }

    // Node block 10: 4 nodes, ids 101 to 104.
    static void writeNodes(Database& database)
    {
        // Three coordinates per node, so the twelve floats make four nodes. The ids are the range
        // that twin clamps to; the two have to change together.
        NodeBlock nodes(kNodes, true);
        EXPECT_TRUE(nodes.setNodes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {101, 102, 103, 104}));
        EXPECT_TRUE(database.writeBlock(&nodes));
    }

    // Writes nodes (when the case asks), the element block, what more
    // writes, and the blocks that close needs; gives what writeBlock said of
    // the element block.
    bool writeFile(const std::string& path, const Connectivity& c, bool asTwin,
                   const std::function<void(Database&)>& more = nullptr, const FileSettings& settings = FileSettings())
    {
        // The checks here are EXPECT_ and not ASSERT_, because a failing ASSERT_ returns without a
        // value, which a function returning bool cannot do.
        File file;
        EXPECT_TRUE(file.create(zek::Str(path.c_str()), settings));
        Database database(&file, "Model", 0);
        // The node block goes first so that the element block is checked against it as it is
        // written. Without it, writeBlock has no node count or ids to compare with, and cases with
        // nodesWritten false rest on that.
        if (c.nodesWritten) writeNodes(database);
        ElementBlock elements(kElements, false, c.byIds);
        elements.setNodeBlockId(kNodes);
        for (const Group& g : c.groups) EXPECT_TRUE(elements.addElements(g.type, asTwin ? twin(c, g.nodes) : g.nodes));
        // Kept and not checked here, because a refusal is the expected outcome of many cases. The
        // session then goes on to a normal close, so that the file can be opened and shown to lack
        // the block.
        const bool written = database.writeBlock(&elements);
        // Runs after the element block and before the close, so more can replace the node block
        // while an element block of the same session refers to it.
        if (more) more(database);
        const TestStateInfoBlock states(1);
        const TestGeometryBlock geometry(1);
        EXPECT_TRUE(database.writeBlock(&states));
        EXPECT_TRUE(database.writeBlock(&geometry));
        EXPECT_TRUE(file.close());
        return written;
    }

    // The element block of the file, read; its connectivity per group, or
    // nothing when the reader refuses it.
    bool readBack(const std::string& path, std::vector<std::vector<int>>* groups)
    {
        // Gives false for a refused block, an absent one and a file without exactly one database
        // alike, so a caller that needs the reason has to look at the logged messages. Groups are
        // added to the vector without clearing it first; a caller that reads twice into one vector
        // clears it in between.
        File file;
        EXPECT_TRUE(file.open(zek::Str(path.c_str())));
        if (file.databaseCount() != 1) return false;
        const zek::PtrRef<Block> block = file.database(0)->blockById(Block::ELEMENTS, kElements);
        // A dynamic_cast of a null pointer gives null, so the one test below covers both a block
        // that was not delivered and one of another type. The pointer refers to the object that
        // block holds, so block stays in scope while it is used.
        const ElementBlock* elements = dynamic_cast<const ElementBlock*>(block.get());
        if (!elements) return false;
        for (size_t g = 0; g < elements->elementGroupCount(); ++g) {
            std::vector<int> nodes, ids;
            EXPECT_TRUE(elements->elementGroup(g, &nodes, &ids));
            groups->push_back(nodes);
        }
        return true;
    }

    // The names and CRCs of the node block's entries, from Python's zipfile,
    // which first tests every entry of the archive.
    std::vector<std::string> nodeEntries(const std::string& path)
    {
        // Two equal lists mean the same entries, in the same order, with the same checksums, which
        // is how a test shows that a refused write left the stored node block as it was.
        return PythonLines(m_dir,
                           "import sys, zipfile\n"
                           "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                           "    assert z.testzip() is None\n"
                           "    for i in z.infolist():\n"
                           "        if i.filename.startswith('Database000/Nodes/'): print(i.filename, i.CRC)\n",
                           {path});
    }

    // Replaces, in the connectivity entry of each group, the twin's values
    // by the case's (stored one-based for indices), with Python's zipfile.
    void forge(const std::string& path, const Connectivity& c)
    {
        // Works on a file written with asTwin true, as the script looks for the twin's bytes.
        // Groups whose values the twin did not change are skipped, so in a case with a bad second
        // group the first entry is copied unaltered.
        for (size_t g = 0; g < c.groups.size(); ++g) {
            std::vector<int> from = twin(c, c.groups[g].nodes), to = c.groups[g].nodes;
            if (from == to) continue;
            // Both lists are shifted, or the search would miss the stored bytes. For {0, 1, 2, 1,
            // -1, 3} the twin is stored as 1, 2, 3, 2, 1, 4 and is replaced by 1, 2, 3, 2, 0, 4:
            // the stored 0 is what the reader reports as index -1. Ids are stored as they are and
            // need no shift.
            if (!c.byIds)
                for (std::vector<int>* values : {&from, &to})
                    for (int& v : *values) ++v;
            char entry[64];
            // For block 20 and the first group this gives
            // Database000/Elements/Elements0020-0001.dat, 42 characters, which fits the buffer.
            // The group number is g + 1 because entries count from 1.
            std::snprintf(entry, sizeof entry, "Database000/Elements/Elements%04d-%04zu.dat", kElements, g + 1);
            // Packs the values as little-endian 32-bit integers and asserts that the old bytes
            // occur exactly once, so a changed storage format fails here and does not leave the
            // file unforged. Writing the entry anew gives it a matching CRC, so the archive stays
            // valid and the reader has to judge the values themselves. The result is built beside
            // the file and then moved over it.
            const RunResult r = Python(m_dir,
                                       "import sys, zipfile, struct, os\n"
                                       "path, entry = sys.argv[1], sys.argv[2]\n"
                                       "pack = lambda t: struct.pack('<%di' % len(t.split(',')),"
                                       " *map(int, t.split(',')))\n"
                                       "old, new = pack(sys.argv[3]), pack(sys.argv[4])\n"
                                       "with zipfile.ZipFile(path) as zin, zipfile.ZipFile(path + '.f', 'w') as zout:\n"
                                       "    for info in zin.infolist():\n"
                                       "        data = zin.read(info)\n"
                                       "        if info.filename == entry:\n"
                                       "            assert data.count(old) == 1, (entry, data)\n"
                                       "            data = data.replace(old, new)\n"
                                       "        zout.writestr(info, data)\n"
                                       "os.replace(path + '.f', path)\n",
                                       {path, entry, joined(from), joined(to)});
            ASSERT_EQ(r.rc, 0) << r.out;
        }
    }
};

// Each case is first written as it stands. A case that expects a refusal is then written as its
// twin, forged and read, so that writer and reader are held to one and the same message text.
TEST_F(RefusedContentTest, ConnectivityTheReaderRefusesIsNotWritten)
{
    const auto T = ElementBlock::TRIANGLES;
    const auto TET = ElementBlock::TETRAHEDRONS;
    // The connectivity entry in a message counts from 0 and starts again in each group: in {0, 1,
    // 2, 1, -1, 3} the -1 is entry 4, and the 9 of the second group is entry 3 of group 2, not
    // entry 6. A negative index is refused even without a node block, since no node count could
    // make it valid, while index 40 passes then.
    const std::vector<Connectivity> cases = {
        {"negative index", false, true, {{T, {0, 1, 2, 1, -1, 3}}},
         "Element block 20: node index -1 in element group 1 (connectivity entry 4) is negative."},
        {"negative index without the node block", false, false, {{T, {0, 1, 2, -7, 1, 2}}},
         "Element block 20: node index -7 in element group 1 (connectivity entry 3) is negative."},
        {"index at the node count", false, true, {{T, {0, 1, 2, 1, 2, 4}}},
         "Element block 20: node index 4 in element group 1 (connectivity entry 5) is not below the 4 nodes of "
         "node block 10."},
        {"index past the count in the second group", false, true, {{T, {0, 1, 2}}, {TET, {0, 1, 2, 9}}},
         "Element block 20: node index 9 in element group 2 (connectivity entry 3) is not below the 4 nodes of "
         "node block 10."},
        {"unknown node id", true, true, {{T, {101, 102, 103, 102, 103, 105}}},
         "Element block 20: node id 105 in element group 1 (connectivity entry 5) is not held by node block 10."},
        {"node index given as id", true, true, {{TET, {101, 102, 103, 0}}},
         "Element block 20: node id 0 in element group 1 (connectivity entry 3) is not held by node block 10."},
        // What no written node block can judge is written and read as it stands.
        {"last node index", false, true, {{T, {0, 1, 2, 1, 2, 3}}}, ""},
        {"index past any count, node block not written", false, false, {{T, {0, 1, 2, 1, 2, 40}}}, ""},
        {"any id, node block not written", true, false, {{T, {101, 102, 7}}}, ""},
    };
    for (const Connectivity& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = m_dir.file(std::string(c.what) + ".qmfx");
        // Empties the collected errors, so that the exact comparison below sees this case's
        // messages alone.
        takeErrors();
        EXPECT_EQ(writeFile(written, c, false), c.refusal.empty());
        const std::vector<std::string> names = ZipEntryNames(m_dir, written);
        // Looks for entries of any element group, not just the bad one. In the case with a bad
        // second group the first group is valid, and its entry would be left behind if groups were
        // written before all of them had been checked.
        const bool anyElementEntry = std::any_of(names.begin(), names.end(), [](const std::string& name) {
            return name.find("/Elements/") != std::string::npos;
        });
        std::vector<std::vector<int>> read;
        if (!c.refusal.empty()) {
            // The full list is compared: the refusal first, then the general message that names
            // the block and database. A further message or another order fails the test.
            EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                        c.refusal, "Error writing block to database. (block id 20, database id 0)."}));
            EXPECT_FALSE(anyElementEntry) << ::testing::PrintToString(names);
            EXPECT_FALSE(readBack(written, &read));
        } else {
            EXPECT_TRUE(takeErrors().empty());
            ASSERT_TRUE(readBack(written, &read));
            ASSERT_EQ(read.size(), c.groups.size());
            // The groups come back zero-based as they were given, so the shift to one-based
            // storage has been undone by the reader.
            for (size_t g = 0; g < read.size(); ++g) EXPECT_EQ(read[g], c.groups[g].nodes) << "group " << g;
            continue;
        }

        // The same content forged into the valid twin: the reader refuses it
        // with the writer's message.
        const std::string forged = m_dir.file(std::string(c.what) + "-forged.qmfx");
        // The twin has to be accepted, or the later refusal could come from something other than
        // the forged values. It is written with the same nodesWritten as the case, so the negative
        // index without a node block is also forged into a file that has none.
        ASSERT_TRUE(writeFile(forged, c, true));
        forge(forged, c);
        // Created after the twin is written and forged, so that the messages it holds come from
        // the reading alone.
        qdltest::CaptureLogger storage(kStorageLogger);
        EXPECT_FALSE(readBack(forged, &read));
        const std::vector<std::string> messages = storage.messages();
        EXPECT_TRUE(holdsRefusal(messages, c.refusal));
        takeErrors();
    }
}

// Appending, the node block stored in the file is the one the new element
// blocks are checked against (its ids read from the file).
TEST_F(RefusedContentTest, AppendedConnectivityIsCheckedAgainstTheStoredNodeBlock)
{
    // The stored file holds node block 10 and element block 20. Neither is written again in the
    // append session, so the checks below have to take the node count and ids from the file.
    const std::string path = m_dir.file("append.qmfx");
    const Connectivity valid = {"valid", true, true, {{ElementBlock::TRIANGLES, {101, 102, 103}}}, ""};
    ASSERT_TRUE(writeFile(path, valid, false));
    {
        // The inner scope ends the append session's File before the same path is opened for
        // reading below.
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        ASSERT_EQ(file.databaseCount(), 1u);
        Database& database = *file.database(0);
        struct Appended {
            int id;
            bool byIds;
            std::vector<int> nodes;
            std::string refusal;
        };
        // Block 21 goes by index although the node block has ids, so it is checked against the
        // count: 4 is not below 4. Block 22 names id 105 at entry 1. Block 23 comes last and is
        // valid, which shows that two refusals do not stop later writes in the session.
        const std::vector<Appended> appended = {
            {21, false, {0, 1, 4},
             "Element block 21: node index 4 in element group 1 (connectivity entry 2) is not below the 4 nodes of "
             "node block 10."},
            {22, true, {101, 105, 102},
             "Element block 22: node id 105 in element group 1 (connectivity entry 1) is not held by node block 10."},
            {23, true, {104, 103, 102}, ""},
        };
        for (const Appended& a : appended) {
            ElementBlock elements(a.id, false, a.byIds);
            elements.setNodeBlockId(kNodes);
            ASSERT_TRUE(elements.addElements(ElementBlock::TRIANGLES, a.nodes));
            takeErrors();
            EXPECT_EQ(database.writeBlock(&elements), a.refusal.empty()) << a.id;
            if (!a.refusal.empty()) {
                // Just the first message is compared; it is the refusal, with the general write
                // error after it. takeErrors hands over the whole list, so nothing is carried into
                // the next block.
                EXPECT_EQ(takeErrors().front(), a.refusal);
            }
        }
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    // Blocks 20 and 23. The refused 21 and 22 must not be listed, as an entry in the block list
    // without content would be damage of its own.
    EXPECT_EQ(database.blockCount(Block::ELEMENTS), 2u);
    const zek::PtrRef<Block> block = database.blockById(Block::ELEMENTS, 23);
    const ElementBlock* elements = dynamic_cast<const ElementBlock*>(block.get());
    ASSERT_NE(elements, nullptr);
    std::vector<int> nodes, ids;
    ASSERT_TRUE(elements->elementGroup(0, &nodes, &ids));
    EXPECT_EQ(nodes, (std::vector<int>{104, 103, 102}));
}

// The element block read after its node block was read and released in the
// same open file, or read twice without it, is judged as when read alone:
// damaged connectivity refused with the same message, its valid twin read as
// it stands.
TEST_F(RefusedContentTest, ConnectivityReadAfterItsNodeBlockIsJudgedTheSame)
{
    const std::vector<Connectivity> cases = {
        {"unknown node id", true, true, {{ElementBlock::TRIANGLES, {101, 102, 103, 102, 103, 105}}},
         "Element block 20: node id 105 in element group 1 (connectivity entry 5) is not held by node block 10."},
        {"index at the node count", false, true, {{ElementBlock::TRIANGLES, {0, 1, 2, 1, 2, 4}}},
         "Element block 20: node index 4 in element group 1 (connectivity entry 5) is not below the 4 nodes of "
         "node block 10."},
    };
    for (const Connectivity& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string twinPath = m_dir.file(std::string(c.what) + "-twin.qmfx");
        const std::string forged = m_dir.file(std::string(c.what) + "-forged.qmfx");
        // Both files start as the same valid twin and one is then forged, so they differ in the
        // connectivity values alone and any difference in the reader's verdict comes from those.
        ASSERT_TRUE(writeFile(twinPath, c, true));
        ASSERT_TRUE(writeFile(forged, c, true));
        forge(forged, c);
        // The node block read first, or not at all: then the first element
        // read learns its ids and the second reuses them.
        for (const bool nodesFirst : {true, false})
            for (const std::string& path : {twinPath, forged}) {
                SCOPED_TRACE(nodesFirst ? "nodes read first" : "nodes never read");
                // Opened anew for each combination, so that what one reading learned about the
                // node ids cannot help the next.
                File file;
                ASSERT_TRUE(file.open(zek::Str(path.c_str())));
                Database& database = *file.database(0);
                if (nodesFirst) {
                    const zek::PtrRef<Block> block = database.blockById(Block::NODES, kNodes);
                    const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
                    ASSERT_NE(nodes, nullptr);
                    EXPECT_EQ(nodes->nodeIds(), (std::vector<int>{101, 102, 103, 104}));
                }
                for (int time = 0; time < (nodesFirst ? 1 : 2); ++time) {
                    // A new capture for each read, so the second read of a damaged block has to
                    // report the refusal again and cannot pass on the message of the first.
                    qdltest::CaptureLogger storage(kStorageLogger);
                    const zek::PtrRef<Block> block = database.blockById(Block::ELEMENTS, kElements);
                    const ElementBlock* elements = dynamic_cast<const ElementBlock*>(block.get());
                    const std::vector<std::string> messages = storage.messages();
                    if (path == forged) {
                        EXPECT_EQ(elements, nullptr);
                        EXPECT_TRUE(holdsRefusal(messages, c.refusal));
                    } else {
                        ASSERT_NE(elements, nullptr) << ::testing::PrintToString(messages);
                        std::vector<int> read, ids;
                        ASSERT_TRUE(elements->elementGroup(0, &read, &ids));
                        // Compared with the twin's values, since the file was written from those:
                        // the case's own list ends in 105 or 4, the twin's in 104 or 3.
                        EXPECT_EQ(read, twin(c, c.groups[0].nodes));
                    }
                    takeErrors();
                }
            }
    }
}

// A node block read and then written again with other ids: element blocks
// are judged against the ids written last.
TEST_F(RefusedContentTest, ConnectivityIsJudgedAgainstTheNodeBlockWrittenAfterItWasRead)
{
    const std::string path = m_dir.file("renumbered.qmfx");
    const Connectivity valid = {"valid", true, true, {{ElementBlock::TRIANGLES, {101, 102, 103}}}, ""};
    ASSERT_TRUE(writeFile(path, valid, false));
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    {
        // The read comes before the replacement on purpose: if the database keeps the ids it has
        // read, it now holds 101 to 104, and the write below has to put the new ones in their
        // place.
        const zek::PtrRef<Block> block = database.blockById(Block::NODES, kNodes);
        ASSERT_NE(dynamic_cast<const NodeBlock*>(block.get()), nullptr);
    }
    NodeBlock renumbered(kNodes, true);
    // Node 104 becomes 204. Stored element block 20 uses 101 to 103, which remain, so the
    // replacement itself is accepted.
    ASSERT_TRUE(renumbered.setNodes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {101, 102, 103, 204}));
    ASSERT_TRUE(database.writeBlock(&renumbered));
    EXPECT_NE(database.blockById(Block::ELEMENTS, kElements).get(), nullptr);
    ElementBlock elements(21, false, true);
    elements.setNodeBlockId(kNodes);
    // Both directions are needed. Accepting 204 shows that the new ids are known, and refusing 104
    // in block 22 shows that the old ones are gone; a check against old and new ids together would
    // pass the first and fail the second.
    ASSERT_TRUE(elements.addElements(ElementBlock::TRIANGLES, {101, 204, 103}));
    EXPECT_TRUE(database.writeBlock(&elements));
    ElementBlock stale(22, false, true);
    stale.setNodeBlockId(kNodes);
    ASSERT_TRUE(stale.addElements(ElementBlock::TRIANGLES, {101, 104, 103}));
    takeErrors();
    EXPECT_FALSE(database.writeBlock(&stale));
    EXPECT_EQ(takeErrors().front(),
              "Element block 22: node id 104 in element group 1 (connectivity entry 1) is not held by node block 10.");
    EXPECT_TRUE(file.close());
    takeErrors();
}

// Node block 10 written again while element block 20 refers to it, in the
// session that wrote both or in an append over the stored file: refused, with
// the element reader's message, when the element block would no longer read.
// Then nothing is written: the file (tested by Python's zipfile) holds the
// node block's entries as they were, and the element block reads. The same
// node block forged into the file makes the reader refuse the element block.
TEST_F(RefusedContentTest, ReplacedNodeBlockIsCheckedAgainstTheElementBlocksThatUseIt)
{
    // One attempt to write node block 10 a second time. The refusal inside elements is here the
    // one expected for that second write of the node block; the element block itself is valid
    // against the first node block and is accepted in each case.
    struct Replacement {
        const char* what;
        bool append;  // else in the session that wrote the element block
        bool binary;
        Connectivity elements;  // node block 10 written first
        int nodes;              // of the new node block
        std::vector<int> ids;   // its ids; empty: none
    };
    const auto T = ElementBlock::TRIANGLES;
    const auto TET = ElementBlock::TETRAHEDRONS;
    // The used values reach the end of the four nodes: id 104 stands at entry 5, and index 3 at
    // entry 3 of the second group. Losing the last node or its id therefore breaks the block, and
    // the message has to point at that entry.
    const Connectivity byIds = {"", true, true, {{T, {101, 102, 103, 102, 103, 104}}}, ""};
    const Connectivity byIndex = {"", false, true, {{T, {0, 1, 2}}, {TET, {0, 1, 2, 3}}}, ""};
    const std::string idGone =
        "Element block 20: node id 104 in element group 1 (connectivity entry 5) is not held by node block 10.";
    const std::string indexGone = "Element block 20: node index 3 in element group 2 (connectivity entry 3) is not "
                                  "below the 3 nodes of node block 10.";
    // Takes the case by value, so byIds and byIndex keep their empty refusal for the accepted
    // cases further down.
    const auto refusing = [](Connectivity c, const std::string& refusal) {
        c.refusal = refusal;
        return c;
    };
    // The outcome depends on what the element block uses. With index 3 in use, 3 nodes are too few
    // and 4 are enough, whatever their ids. With ids in use their order does not matter and extra
    // ones do no harm, and a node block without ids is accepted too. When several ids are gone,
    // the first one met is named: 101 at entry 0.
    const std::vector<Replacement> cases = {
        {"append, a used id gone", true, true, refusing(byIds, idGone), 4, {101, 102, 103, 105}},
        {"one session, a used id gone", false, true, refusing(byIds, idGone), 4, {101, 102, 103, 105}},
        {"text entries, all ids other", false, false,
         refusing(byIds, "Element block 20: node id 101 in element group 1 (connectivity entry 0) is not held by "
                         "node block 10."),
         4, {201, 202, 203, 204}},
        {"append, a used index gone", true, true, refusing(byIndex, indexGone), 3, {}},
        {"one session, a used index gone", false, true, refusing(byIndex, indexGone), 3, {}},
        {"text entries, append, a used index gone", true, false, refusing(byIndex, indexGone), 3, {}},
        // What the element reader accepts is written.
        {"append, used ids kept in other order", true, true, byIds, 5, {104, 103, 200, 102, 101}},
        {"append, ids dropped", true, true, byIds, 4, {}},
        {"one session, more nodes", false, true, byIndex, 6, {}},
        {"append, as many nodes with other ids", true, true, byIndex, 4, {7, 8, 9, 10}},
    };
    for (const Replacement& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir.file(std::string(c.what) + ".qmfx");
        FileSettings settings;
        settings.binary = c.binary;
        NodeBlock replacement(kNodes, !c.ids.empty());
        // Three coordinates per node, so 4 nodes need 12 floats. Their values play no part in the
        // check, so one constant will do. The id flag of the constructor follows from whether the
        // case gives ids.
        ASSERT_TRUE(replacement.setNodes(std::vector<float>(3 * static_cast<size_t>(c.nodes), 0.5f), c.ids));
        const std::string& refusal = c.elements.refusal;
        bool replaced = false;
        std::vector<std::string> before;
        // Notes the result of the write in replaced. It serves both kinds of session and also the
        // donor file further down, so replaced has to be compared with the expectation before that
        // last use sets it again.
        const auto replace = [&](Database& database) { replaced = database.writeBlock(&replacement); };
        takeErrors();
        if (c.append) {
            ASSERT_TRUE(writeFile(path, c.elements, false, nullptr, settings));
            // Taken between the two sessions, when the file holds the first node block alone. In a
            // single session there is no such moment, so before stays empty there and is not
            // compared.
            before = nodeEntries(path);
            File file;
            ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
            replace(*file.database(0));
            EXPECT_TRUE(file.close());
        } else {
            // The replacement runs inside writeFile, after the element block and before the close.
            // The returned value is that of the element block, which was checked against the first
            // node block and must be true even when the replacement is refused.
            ASSERT_TRUE(writeFile(path, c.elements, false, replace, settings));
        }
        EXPECT_EQ(replaced, refusal.empty());
        if (refusal.empty()) {
            EXPECT_TRUE(takeErrors().empty());
        } else {
            // The refusal speaks of element block 20, which would no longer read, while the
            // general message names block 10, whose write failed.
            EXPECT_EQ(takeErrors(),
                      (std::vector<std::string>{refusal, "Error writing block to database. (block id 10, database id 0)."}));
        }
        const std::vector<std::string> after = nodeEntries(path);
        if (c.append && !refusal.empty()) {
            EXPECT_EQ(after, before);
        }

        // The node block written last, and the element block as written.
        {
            File file;
            ASSERT_TRUE(file.open(zek::Str(path.c_str())));
            const zek::PtrRef<Block> block = file.database(0)->blockById(Block::NODES, kNodes);
            const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
            ASSERT_NE(nodes, nullptr);
            // After a refusal the node block of writeNodes is expected, which has ids also in the
            // cases that go by index: 4 nodes, 101 to 104.
            EXPECT_EQ(nodes->nodeCount(), refusal.empty() ? static_cast<size_t>(c.nodes) : 4u);
            EXPECT_EQ(nodes->nodeIds(), refusal.empty() ? c.ids : (std::vector<int>{101, 102, 103, 104}));
        }
        std::vector<std::vector<int>> read;
        ASSERT_TRUE(readBack(path, &read));
        ASSERT_EQ(read.size(), c.elements.groups.size());
        for (size_t g = 0; g < read.size(); ++g) EXPECT_EQ(read[g], c.elements.groups[g].nodes) << "group " << g;
        if (refusal.empty()) continue;

        // The new node block's entries forged in place of the old ones.
        const std::string nodesOnly = m_dir.file(std::string(c.what) + "-nodes.qmfx");
        // A donor file whose element block has no groups, so that nothing in it can conflict with
        // the new node block and the write refused above goes through. Its node entries are then
        // what that write would have stored.
        const Connectivity none = {"", c.elements.byIds, false, {}, ""};
        ASSERT_TRUE(writeFile(nodesOnly, none, false, replace, settings));
        ASSERT_TRUE(replaced);
        // Copies what is not a node entry from the file and the node entries from the donor. Old
        // node entries are left out, not overwritten, because an archive would otherwise hold two
        // entries of one name.
        const RunResult r = Python(m_dir,
                                   "import sys, zipfile, os\n"
                                   "path, donor, pre = sys.argv[1], sys.argv[2], 'Database000/Nodes/'\n"
                                   "with zipfile.ZipFile(path) as za, zipfile.ZipFile(donor) as zb,"
                                   " zipfile.ZipFile(path + '.f', 'w', zipfile.ZIP_DEFLATED) as out:\n"
                                   "    for info in za.infolist():\n"
                                   "        if not info.filename.startswith(pre): out.writestr(info, za.read(info))\n"
                                   "    for info in zb.infolist():\n"
                                   "        if info.filename.startswith(pre): out.writestr(info, zb.read(info))\n"
                                   "os.replace(path + '.f', path)\n",
                                   {path, nodesOnly});
        ASSERT_EQ(r.rc, 0) << r.out;
        qdltest::CaptureLogger storage(kStorageLogger);
        // readBack adds to the vector, and this one still holds the groups of the earlier reading.
        read.clear();
        EXPECT_FALSE(readBack(path, &read));
        EXPECT_TRUE(holdsRefusal(storage.messages(), refusal));
        takeErrors();
    }
}

// A replaced node block is checked against the last write of each element
// block that refers to it: the stored one until it is written again, then
// the new one, which may refer to another node block. The refusal names the
// first element block, in ID order, that would no longer read.
TEST_F(RefusedContentTest, ReplacedNodeBlockIsCheckedAgainstTheLastWriteOfEachElementBlock)
{
    const std::string path = m_dir.file("last-writes.qmfx");
    const auto T = ElementBlock::TRIANGLES;
    // The blocks go by id, and the node block is a parameter because one of them is later moved to
    // another. The result of writeBlock is handed back for the caller to check.
    const auto writeElements = [](Database& database, int id, int nodeBlock, const std::vector<int>& ids) {
        ElementBlock elements(id, false, true);
        elements.setNodeBlockId(nodeBlock);
        EXPECT_TRUE(elements.addElements(ElementBlock::TRIANGLES, ids));
        return database.writeBlock(&elements);
    };
    const Connectivity first = {"", true, true, {{T, {101, 102, 103}}}, ""};
    // Three stored blocks refer to node block 10: 20 does not use node 104, 21 has it at entry 2
    // and 22 at entry 0. The different entries let the messages show which block was checked.
    ASSERT_TRUE(writeFile(path, first, false, [&](Database& database) {
        EXPECT_TRUE(writeElements(database, 21, kNodes, {102, 103, 104}));
        EXPECT_TRUE(writeElements(database, 22, kNodes, {104, 101, 102}));
    }));
    NodeBlock replacement(kNodes, true);
    // Drops 104 for 105. The same object is written three times below, and what changes between
    // the attempts is just the element blocks.
    ASSERT_TRUE(replacement.setNodes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {101, 102, 103, 105}));
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        Database& database = *file.database(0);
        takeErrors();
        // Both 21 and 22 would break, and 21 is named since it has the lower id. Block 20 passes.
        EXPECT_FALSE(database.writeBlock(&replacement));
        EXPECT_EQ(takeErrors().front(),
                  "Element block 21: node id 104 in element group 1 (connectivity entry 2) is not held by node block "
                  "10.");
        // Block 21 without node 104, and block 22 on another node block.
        EXPECT_TRUE(writeElements(database, 21, kNodes, {103, 102, 101}));
        // Block 21 has been written again without 104, so its stored connectivity no longer counts
        // and the check moves on to block 22.
        EXPECT_FALSE(database.writeBlock(&replacement));
        EXPECT_EQ(takeErrors().front(),
                  "Element block 22: node id 104 in element group 1 (connectivity entry 0) is not held by node block "
                  "10.");
        // Block 22 keeps node 104 but now refers to node block 11, which has not been written, so
        // its ids are accepted and node block 10 no longer has to hold them.
        EXPECT_TRUE(writeElements(database, 22, 11, {104, 101, 102}));
        EXPECT_TRUE(database.writeBlock(&replacement));
        EXPECT_TRUE(takeErrors().empty());
        EXPECT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    const zek::PtrRef<Block> nodes = database.blockById(Block::NODES, kNodes);
    ASSERT_NE(nodes.get(), nullptr);
    EXPECT_EQ(dynamic_cast<const NodeBlock*>(nodes.get())->nodeIds(), (std::vector<int>{101, 102, 103, 105}));
    // The blocks have to read as last written: 20 from the first session, 21 with its new
    // connectivity, and 22 still with 104, which is valid as it no longer depends on node block
    // 10.
    for (const auto& expected : std::vector<std::pair<int, std::vector<int>>>{
             {20, {101, 102, 103}}, {21, {103, 102, 101}}, {22, {104, 101, 102}}}) {
        const zek::PtrRef<Block> block = database.blockById(Block::ELEMENTS, expected.first);
        const ElementBlock* elements = dynamic_cast<const ElementBlock*>(block.get());
        ASSERT_NE(elements, nullptr) << expected.first;
        std::vector<int> read, ids;
        ASSERT_TRUE(elements->elementGroup(0, &read, &ids));
        EXPECT_EQ(read, expected.second) << expected.first;
    }
}

// An element block written before the first write of its node block is
// checked against it too.
TEST_F(RefusedContentTest, FirstNodeBlockIsCheckedAgainstTheElementBlocksWrittenBeforeIt)
{
    const std::string path = m_dir.file("elements-first.qmfx");
    // With nodesWritten false the element block is accepted unchecked. Its highest index is 5, so
    // the node block that follows needs at least 6 nodes.
    const Connectivity elements = {"", false, false, {{ElementBlock::TRIANGLES, {0, 1, 2, 1, 2, 5}}}, ""};
    // Each starts at the opposite of the value expected, so the checks below fail if the lambda
    // never runs.
    bool few = true, enough = false;
    takeErrors();
    ASSERT_TRUE(writeFile(path, elements, false, [&](Database& database) {
        NodeBlock nodes(kNodes, false);
        // Five nodes are one too few, as index 5 is not below 5. With 6 nodes the same object is
        // accepted, which also shows that a refused first write does not block the id for a later
        // one.
        EXPECT_TRUE(nodes.setNodes(std::vector<float>(3 * 5, 1.0f)));
        few = database.writeBlock(&nodes);
        EXPECT_EQ(takeErrors().front(), "Element block 20: node index 5 in element group 1 (connectivity entry 5) is "
                                        "not below the 5 nodes of node block 10.");
        EXPECT_TRUE(nodes.setNodes(std::vector<float>(3 * 6, 1.0f)));
        enough = database.writeBlock(&nodes);
    }));
    EXPECT_FALSE(few);
    EXPECT_TRUE(enough);
    std::vector<std::vector<int>> read;
    ASSERT_TRUE(readBack(path, &read));
    EXPECT_EQ(read, (std::vector<std::vector<int>>{{0, 1, 2, 1, 2, 5}}));
}

// An element block whose connectivity cannot be read cannot be checked: the
// node block it refers to is not written again until it is.
TEST_F(RefusedContentTest, ReplacedNodeBlockIsRefusedWhenAnElementBlockThatUsesItCannotBeRead)
{
    const std::string path = m_dir.file("unreadable.qmfx");
    const Connectivity valid = {"", true, true, {{ElementBlock::TRIANGLES, {101, 102, 103}}}, ""};
    ASSERT_TRUE(writeFile(path, valid, false));
    // Removes the connectivity of group 1 of block 20 and copies the other entries, so the block
    // is still known to refer to node block 10 but its node ids cannot be had.
    const RunResult r = Python(m_dir,
                               "import sys, zipfile, os\n"
                               "path = sys.argv[1]\n"
                               "with zipfile.ZipFile(path) as zin, zipfile.ZipFile(path + '.f', 'w') as zout:\n"
                               "    for info in zin.infolist():\n"
                               "        if info.filename != 'Database000/Elements/Elements0020-0001.dat':\n"
                               "            zout.writestr(info, zin.read(info))\n"
                               "os.replace(path + '.f', path)\n",
                               {path});
    ASSERT_EQ(r.rc, 0) << r.out;
    // Taken after the entry was removed, so that the comparison at the end covers the append
    // session alone.
    const std::vector<std::string> before = nodeEntries(path);
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
    NodeBlock nodes(kNodes, true);
    // The same ids as stored, which would keep the element block valid. The refusal therefore
    // comes from the missing connectivity and not from a conflict between the two blocks.
    ASSERT_TRUE(nodes.setNodes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {101, 102, 103, 104}));
    takeErrors();
    EXPECT_FALSE(file.database(0)->writeBlock(&nodes));
    EXPECT_EQ(takeErrors().front(), "Node block 10: element block 20, which refers to it, cannot be read to check its "
                                    "connectivity.");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(nodeEntries(path), before);
}

// A result's values per node (or element) of the target block: another item
// count is refused when the result block, the values block and the target
// are all written, whichever of the two result blocks comes last.
TEST_F(RefusedContentTest, ResultValuesCountOtherThanTheirTargetsIsNotWritten)
{
    struct Values {
        const char* what;
        ResultBlock::ResultMapping mapping;
        ResultValuesBlock::ResultValueDimension dimension;
        bool valuesFirst;   // the values block is written before the result block
        bool targetWritten;
        // With item ids the values name the nodes they belong to, so fewer items than nodes are in
        // order: ids {102, 104} with 2 items pass on 4 nodes.
        std::vector<int> ids;  // empty: no item ids
        int items;
        // The block written last, as the mismatch shows when the second of the two arrives: 40
        // when the result block goes first, 30 when the values block does. The wording of the
        // refusal differs accordingly.
        int refusedBlock;  // 0: both written
        std::string refusal;
    };
    const auto NODE = ResultBlock::NODE_MAPPING;
    const auto ELEMENT = ResultBlock::ELEMENT_MAPPING;
    const auto S = ResultValuesBlock::SCALAR1D;
    const auto V = ResultValuesBlock::VECTOR3D;
    // Items are counted, not floats: 5 vectors are 15 floats and are reported as 5 items. The node
    // target has 4 items and the element target 3. Where the target is not written there is no
    // count to compare with, and 5 values are accepted.
    const std::vector<Values> cases = {
        {"one value too many", NODE, S, false, true, {}, 5, 40,
         "Result values block 40 holds 5 items, but result block 30 maps it to the 4 nodes of node block 10."},
        {"values first, one short", NODE, S, true, true, {}, 3, 30,
         "Result block 30: result values block 40 holds 3 items, but the result maps it to the 4 nodes of node "
         "block 10."},
        {"vectors counted as items", NODE, V, false, true, {}, 5, 40,
         "Result values block 40 holds 5 items, but result block 30 maps it to the 4 nodes of node block 10."},
        {"per element", ELEMENT, S, false, true, {}, 4, 40,
         "Result values block 40 holds 4 items, but result block 30 maps it to the 3 elements of element block 20."},
        {"per element, values first", ELEMENT, V, true, true, {}, 2, 30,
         "Result block 30: result values block 40 holds 2 items, but the result maps it to the 3 elements of "
         "element block 20."},
        {"one per node", NODE, V, false, true, {}, 4, 0, ""},
        {"one per element, values first", ELEMENT, S, true, true, {}, 3, 0, ""},
        {"target not written", NODE, S, false, false, {}, 5, 0, ""},
        {"some nodes by id", NODE, S, true, true, {102, 104}, 2, 0, ""},
    };
    for (const Values& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir.file(std::string(c.what) + ".qmfx");
        const int target = c.mapping == NODE ? kNodes : kElements;
        takeErrors();
        {
            File file;
            ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
            Database database(&file, "Model", 0);
            // Both possible targets are written, whichever one the case maps to, because the
            // element block needs the node block. Otherwise neither is.
            if (c.targetWritten) {
                writeNodes(database);
                ElementBlock elements(kElements, false, false);
                elements.setNodeBlockId(kNodes);
                // Nine indices make three triangles, which is the count of 3 elements in the
                // messages.
                ASSERT_TRUE(elements.addElements(ElementBlock::TRIANGLES, std::vector<int>{0, 1, 2, 1, 2, 3, 0, 2, 3}));
                ASSERT_TRUE(database.writeBlock(&elements));
            }
            ResultBlock result(30, c.dimension == S ? ResultBlock::SCALAR : ResultBlock::VECTOR, c.mapping);
            result.setName("Temperature");
            result.setResultId(5);
            ASSERT_TRUE(result.addResultValuesBlock(40, 1));
            ResultValuesBlock values(40, c.dimension, !c.ids.empty());
            ASSERT_TRUE(values.setMapToBlockId(target, c.mapping == NODE ? Block::NODES : Block::ELEMENTS));
            // The dimension serves as the number of floats per item, so 2 items of VECTOR3D take 6
            // floats.
            ASSERT_TRUE(values.setResultValues(std::vector<float>(static_cast<size_t>(c.items) * c.dimension, 1.5f),
                                               c.ids));
            const Block* order[] = {&result, &values};
            // The first of the two is always accepted, as its partner is not there yet to disagree
            // with. The loop expects false for refusedBlock alone; with refusedBlock 0 both writes
            // have to succeed.
            if (c.valuesFirst) std::swap(order[0], order[1]);
            for (const Block* block : order)
                EXPECT_EQ(database.writeBlock(block), block->blockId() != c.refusedBlock) << block->blockId();
            const TestStateInfoBlock states(1);
            const TestGeometryBlock geometry(1);
            ASSERT_TRUE(database.writeBlock(&states));
            ASSERT_TRUE(database.writeBlock(&geometry));
            ASSERT_TRUE(file.close());
        }
        // Taken after the close, so the list also shows that the close adds no message when one of
        // the two result blocks is absent.
        const std::vector<std::string> errors = takeErrors();
        if (c.refusal.empty()) {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        } else {
            EXPECT_EQ(errors, (std::vector<std::string>{c.refusal, "Error writing block to database. (block id " +
                                                                       std::to_string(c.refusedBlock) +
                                                                       ", database id 0)."}));
        }
        // Python's zipfile: the refused block left no entry.
        const std::vector<std::string> names = ZipEntryNames(m_dir, path);
        for (const char* prefix : {"Database000/Results/Results0030", "Database000/ResultValues/ResultValues0040"}) {
            // A prefix that contains "Values" belongs to block 40, the other to block 30. With
            // refusedBlock 0 neither counts as refused and both have to be present.
            const bool refused = c.refusedBlock == (std::string(prefix).find("Values") == std::string::npos ? 30 : 40);
            // rfind from position 0 tests whether the name starts with the prefix, so any entry of
            // the block is found, whatever follows the number in its name.
            const bool present = std::any_of(names.begin(), names.end(), [prefix](const std::string& name) {
                return name.rfind(prefix, 0) == 0;
            });
            EXPECT_NE(present, refused) << prefix << " in " << ::testing::PrintToString(names);
        }
    }
}

} // namespace
} // namespace test_zekqmfxRefusedContent
