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
#include <string>
#include <vector>

namespace test_zekqmfxRefusedContent {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const int kNodes = 10;
const int kElements = 20;
const char kStorageLogger[] = "zek.qdl.unstruct.qmfx";

struct Group {
    ElementBlock::ElementType type;
    std::vector<int> nodes;
};

struct Connectivity {
    const char* what;
    bool byIds;           // the connectivity names node ids, not indices
    bool nodesWritten;    // node block 10 (4 nodes, ids 101 to 104) written first
    std::vector<Group> groups;
    std::string refusal;  // empty: written and read back as it stands
};

// Whether the storage logger's messages hold the refusal (they are printed when not).
::testing::AssertionResult holdsRefusal(const std::vector<std::string>& messages, const std::string& refusal)
{
    if (std::find(messages.begin(), messages.end(), refusal) != messages.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(messages);
}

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
        std::vector<int> fixed = nodes;
        for (int& v : fixed) v = c.byIds ? std::min(std::max(v, 101), 104) : std::min(std::max(v, 0), 3);
        return fixed;
    }

    // Node block 10: 4 nodes, ids 101 to 104.
    static void writeNodes(Database& database)
    {
        NodeBlock nodes(kNodes, true);
        EXPECT_TRUE(nodes.setNodes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {101, 102, 103, 104}));
        EXPECT_TRUE(database.writeBlock(&nodes));
    }

    // Writes nodes (when the case asks), the element block and the blocks
    // that close needs; gives what writeBlock said of the element block.
    bool writeFile(const std::string& path, const Connectivity& c, bool asTwin)
    {
        File file;
        EXPECT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        if (c.nodesWritten) writeNodes(database);
        ElementBlock elements(kElements, false, c.byIds);
        elements.setNodeBlockId(kNodes);
        for (const Group& g : c.groups) EXPECT_TRUE(elements.addElements(g.type, asTwin ? twin(c, g.nodes) : g.nodes));
        const bool written = database.writeBlock(&elements);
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
        File file;
        EXPECT_TRUE(file.open(zek::Str(path.c_str())));
        if (file.databaseCount() != 1) return false;
        const zek::PtrRef<Block> block = file.database(0)->blockById(Block::ELEMENTS, kElements);
        const ElementBlock* elements = dynamic_cast<const ElementBlock*>(block.get());
        if (!elements) return false;
        for (size_t g = 0; g < elements->elementGroupCount(); ++g) {
            std::vector<int> nodes, ids;
            EXPECT_TRUE(elements->elementGroup(g, &nodes, &ids));
            groups->push_back(nodes);
        }
        return true;
    }

    // Replaces, in the connectivity entry of each group, the twin's values
    // by the case's (stored one-based for indices), with Python's zipfile.
    void forge(const std::string& path, const Connectivity& c)
    {
        for (size_t g = 0; g < c.groups.size(); ++g) {
            std::vector<int> from = twin(c, c.groups[g].nodes), to = c.groups[g].nodes;
            if (from == to) continue;
            if (!c.byIds)
                for (std::vector<int>* values : {&from, &to})
                    for (int& v : *values) ++v;
            char entry[64];
            std::snprintf(entry, sizeof entry, "Database000/Elements/Elements%04d-%04zu.dat", kElements, g + 1);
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

TEST_F(RefusedContentTest, ConnectivityTheReaderRefusesIsNotWritten)
{
    const auto T = ElementBlock::TRIANGLES;
    const auto TET = ElementBlock::TETRAHEDRONS;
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
        takeErrors();
        EXPECT_EQ(writeFile(written, c, false), c.refusal.empty());
        const std::vector<std::string> names = ZipEntryNames(m_dir, written);
        const bool anyElementEntry = std::any_of(names.begin(), names.end(), [](const std::string& name) {
            return name.find("/Elements/") != std::string::npos;
        });
        std::vector<std::vector<int>> read;
        if (!c.refusal.empty()) {
            EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                        c.refusal, "Error writing block to database. (block id 20, database id 0)."}));
            EXPECT_FALSE(anyElementEntry) << ::testing::PrintToString(names);
            EXPECT_FALSE(readBack(written, &read));
        } else {
            EXPECT_TRUE(takeErrors().empty());
            ASSERT_TRUE(readBack(written, &read));
            ASSERT_EQ(read.size(), c.groups.size());
            for (size_t g = 0; g < read.size(); ++g) EXPECT_EQ(read[g], c.groups[g].nodes) << "group " << g;
            continue;
        }

        // The same content forged into the valid twin: the reader refuses it
        // with the writer's message.
        const std::string forged = m_dir.file(std::string(c.what) + "-forged.qmfx");
        ASSERT_TRUE(writeFile(forged, c, true));
        forge(forged, c);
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
    const std::string path = m_dir.file("append.qmfx");
    const Connectivity valid = {"valid", true, true, {{ElementBlock::TRIANGLES, {101, 102, 103}}}, ""};
    ASSERT_TRUE(writeFile(path, valid, false));
    {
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
                EXPECT_EQ(takeErrors().front(), a.refusal);
            }
        }
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database& database = *file.database(0);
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
        ASSERT_TRUE(writeFile(twinPath, c, true));
        ASSERT_TRUE(writeFile(forged, c, true));
        forge(forged, c);
        // The node block read first, or not at all: then the first element
        // read learns its ids and the second reuses them.
        for (const bool nodesFirst : {true, false})
            for (const std::string& path : {twinPath, forged}) {
                SCOPED_TRACE(nodesFirst ? "nodes read first" : "nodes never read");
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
                        EXPECT_EQ(read, twin(c, c.groups[0].nodes));
                    }
                    takeErrors();
                }
            }
    }
}

// A node block read and then written again with other ids: the element block
// stored before is judged against the ids written last.
TEST_F(RefusedContentTest, ConnectivityIsJudgedAgainstTheNodeBlockWrittenAfterItWasRead)
{
    const std::string path = m_dir.file("renumbered.qmfx");
    const Connectivity valid = {"valid", true, true, {{ElementBlock::TRIANGLES, {101, 102, 103}}}, ""};
    ASSERT_TRUE(writeFile(path, valid, false));
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    {
        const zek::PtrRef<Block> block = database.blockById(Block::NODES, kNodes);
        ASSERT_NE(dynamic_cast<const NodeBlock*>(block.get()), nullptr);
    }
    NodeBlock renumbered(kNodes, true);
    ASSERT_TRUE(renumbered.setNodes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {201, 202, 203, 204}));
    ASSERT_TRUE(database.writeBlock(&renumbered));
    qdltest::CaptureLogger storage(kStorageLogger);
    EXPECT_EQ(database.blockById(Block::ELEMENTS, kElements).get(), nullptr);
    const std::vector<std::string> messages = storage.messages();
    const std::string refusal =
        "Element block 20: node id 101 in element group 1 (connectivity entry 0) is not held by node block 10.";
    EXPECT_TRUE(holdsRefusal(messages, refusal));
    takeErrors();
    ElementBlock elements(21, false, true);
    elements.setNodeBlockId(kNodes);
    ASSERT_TRUE(elements.addElements(ElementBlock::TRIANGLES, {201, 202, 204}));
    EXPECT_TRUE(database.writeBlock(&elements));
    EXPECT_TRUE(file.close());
    takeErrors();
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
        std::vector<int> ids;  // empty: no item ids
        int items;
        int refusedBlock;  // 0: both written
        std::string refusal;
    };
    const auto NODE = ResultBlock::NODE_MAPPING;
    const auto ELEMENT = ResultBlock::ELEMENT_MAPPING;
    const auto S = ResultValuesBlock::SCALAR1D;
    const auto V = ResultValuesBlock::VECTOR3D;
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
            if (c.targetWritten) {
                writeNodes(database);
                ElementBlock elements(kElements, false, false);
                elements.setNodeBlockId(kNodes);
                ASSERT_TRUE(elements.addElements(ElementBlock::TRIANGLES, std::vector<int>{0, 1, 2, 1, 2, 3, 0, 2, 3}));
                ASSERT_TRUE(database.writeBlock(&elements));
            }
            ResultBlock result(30, c.dimension == S ? ResultBlock::SCALAR : ResultBlock::VECTOR, c.mapping);
            result.setName("Temperature");
            result.setResultId(5);
            ASSERT_TRUE(result.addResultValuesBlock(40, 1));
            ResultValuesBlock values(40, c.dimension, !c.ids.empty());
            ASSERT_TRUE(values.setMapToBlockId(target, c.mapping == NODE ? Block::NODES : Block::ELEMENTS));
            ASSERT_TRUE(values.setResultValues(std::vector<float>(static_cast<size_t>(c.items) * c.dimension, 1.5f),
                                               c.ids));
            const Block* order[] = {&result, &values};
            if (c.valuesFirst) std::swap(order[0], order[1]);
            for (const Block* block : order)
                EXPECT_EQ(database.writeBlock(block), block->blockId() != c.refusedBlock) << block->blockId();
            const TestStateInfoBlock states(1);
            const TestGeometryBlock geometry(1);
            ASSERT_TRUE(database.writeBlock(&states));
            ASSERT_TRUE(database.writeBlock(&geometry));
            ASSERT_TRUE(file.close());
        }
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
            const bool refused = c.refusedBlock == (std::string(prefix).find("Values") == std::string::npos ? 30 : 40);
            const bool present = std::any_of(names.begin(), names.end(), [prefix](const std::string& name) {
                return name.rfind(prefix, 0) == 0;
            });
            EXPECT_NE(present, refused) << prefix << " in " << ::testing::PrintToString(names);
        }
    }
}

} // namespace
} // namespace test_zekqmfxRefusedContent
