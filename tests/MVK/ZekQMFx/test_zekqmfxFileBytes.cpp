// What the bytes of a written file hold: its entries, one directory and its end
// record, and nothing of an entry that an append replaced or removed. Python's
// zipfile gives the offsets; unzip, 7z and zipfile test the files.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_zekqmfxFileBytes {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// argv[2] names a file of the replaced entries' data, each 64 bytes long at
// least, joined by one NUL line. Prints, for each that the file still holds
// (its bytes as they are, or deflated from any offset), where.
const char* const kRecoverScript =
    "import sys, zlib\n"
    "data = open(sys.argv[1], 'rb').read()\n"
    "olds = [o[:64] for o in open(sys.argv[2], 'rb').read().split(b'\\n\\0\\n') if o]\n"
    "for k, old in enumerate(olds):\n"
    "    if data.find(old) >= 0: print('old data %d stored at %d' % (k, data.find(old)))\n"
    "for at in range(len(data)):\n"
    "    d = zlib.decompressobj(-15)\n"
    "    try:\n"
    "        out = d.decompress(data[at:at + 4096], 1 << 16)\n"
    "    except zlib.error:\n"
    "        continue\n"
    "    for k, old in enumerate(olds):\n"
    "        if old in out: print('old data %d inflates from %d' % (k, at))\n";

// The data entries of node block 11 (coordinates and ids; its description
// stays the same), joined as the recover script takes them.
const char* const kNodeDataScript =
    "import re, sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "parts = [z.read(i) for i in z.infolist() "
    "         if re.search(r'/Nodes/Nodes0011[-.]', i.filename) and not i.filename.endswith('.xml')]\n"
    "assert parts and all(len(p) >= 64 for p in parts)\n"
    "open(sys.argv[2], 'wb').write(b'\\n\\0\\n'.join(parts))\n"
    "print(len(parts))\n";

// The data entries whose names match argv[3] (a regular expression), joined
// into argv[2] as the recover script takes them; prints their names.
const char* const kMatchingDataScript =
    "import re, sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "infos = [i for i in z.infolist() if re.search(sys.argv[3], i.filename)]\n"
    "parts = [z.read(i) for i in infos]\n"
    "assert parts and all(len(p) >= 64 for p in parts)\n"
    "open(sys.argv[2], 'wb').write(b'\\n\\0\\n'.join(parts))\n"
    "for i in infos: print(i.filename)\n";

// Node coordinates of a pattern of its own per seed, and ids from base on.
std::vector<float> coordinates(size_t count, float seed)
{
    std::vector<float> xyz(3 * count);
    for (size_t i = 0; i < xyz.size(); ++i)
        xyz[i] = seed + static_cast<float>(i % 977) * 0.25f + static_cast<float>(i / 977) * 1000.0f;
    return xyz;
}

std::vector<int> ids(size_t count, int base)
{
    std::vector<int> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = base + static_cast<int>(3 * i);
    return v;
}

// Writes node block 11 of count nodes, coordinates of the seed, ids from firstId on.
void writeNodes(Database& database, size_t count, float seed, int firstId)
{
    NodeBlock nodes(11, true);
    ASSERT_TRUE(nodes.setNodes(coordinates(count, seed), ids(count, firstId)));
    ASSERT_TRUE(database.writeBlock(&nodes));
}

class FileBytesTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_path = m_dir.file("model.qmfx");
    }

    zek::Str name() const { return zek::Str(m_path.c_str()); }

    // "accounted" when every byte lies in an entry's record, the directory or
    // the end record; else where the gaps are.
    std::string account() const
    {
        const RunResult r = Shell("/usr/bin/python3 '" QMFX_ZIP_LAYOUT_SCRIPT "' '" + m_path + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        return r.out;
    }

    // The peers test every entry (with the password where there is one).
    void expectPeersRead(const std::string& password = std::string()) const
    {
        const RunResult py = Python(m_dir,
                                    "import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "if not any(i.flag_bits & 1 for i in z.infolist()):\n"
                                    "    assert z.testzip() is None\n",
                                    {m_path});
        EXPECT_EQ(py.rc, 0) << py.out;
        if (password.empty()) {
            const RunResult unzip = Shell("unzip -tq '" + m_path + "'");
            EXPECT_EQ(unzip.rc, 0) << unzip.out;
        }
        if (HaveTool("7z")) {
            const RunResult sevenZip = Shell("7z t -p'" + password + "' '" + m_path + "'");
            EXPECT_EQ(sevenZip.rc, 0) << sevenZip.out;
            EXPECT_NE(sevenZip.out.find("Everything is Ok"), std::string::npos) << sevenZip.out;
            EXPECT_EQ(sevenZip.out.find("WARNING"), std::string::npos) << sevenZip.out;
        }
    }

    std::string m_path;
};

} // namespace

TEST_F(FileBytesTest, AFileThatOneSessionWroteHoldsOnlyItsEntriesAndOneDirectory)
{
    struct Form {
        const char* what;
        bool binary;
        bool sign;
        const char* password;
        size_t nodes;  // a node block of more than 64 KiB goes to the file as it comes
    };
    const Form forms[] = {
        {"binary, signed", true, true, "", 4},
        {"text", false, false, "", 4},
        {"binary, signed, password", true, true, "secret", 4},
        {"binary, large nodes", true, false, "", 8000},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        FileSettings settings;
        settings.binary = form.binary;
        settings.createDigitalSignature = form.sign;
        settings.password = form.password;
        {
            File file;
            ASSERT_TRUE(file.create(name(), settings));
            Database first(&file, "First", 0);
            writeModel(first);
            writeNodes(first, form.nodes, 1.0f, 1);
            Database second(&file, "Second", 4);
            writeModel(second);
            Case a(&file, "A", 0, 0);
            a.setDescription("a");
            Case b(&file, "B", 1, 4);
            ASSERT_TRUE(file.addUserTextFile("notes", "some notes"));
            ASSERT_TRUE(file.close());
        }
        EXPECT_TRUE(takeErrors().empty());
        EXPECT_EQ(account(), "accounted\n");
        expectPeersRead(form.password);
        File file;
        ASSERT_TRUE(file.open(name(), zek::Str(form.password)));
        ASSERT_EQ(file.databaseCount(), 2u);
        checkModel(*file.database(1));
    }
}

TEST_F(FileBytesTest, AnAppendThatReplacesNodesLeavesTheOldCoordinatesNowhere)
{
    // Small node blocks and one past 64 KiB, binary and text; ids change too.
    const struct {
        bool binary;
        size_t nodes;
    } forms[] = {{true, 40}, {true, 8000}, {false, 40}};
    for (const auto& form : forms) {
        SCOPED_TRACE(testing::Message() << (form.binary ? "binary " : "text ") << form.nodes);
        FileSettings settings;
        settings.binary = form.binary;
        settings.createDigitalSignature = true;
        {
            File file;
            ASSERT_TRUE(file.create(name(), settings));
            Database database(&file, "Model", 0);
            writeModel(database);
            writeNodes(database, form.nodes, 1.0f, 1);
            ASSERT_TRUE(file.close());
        }
        const std::string old = m_dir.file("old.bin");
        const std::vector<std::string> saved = PythonLines(m_dir, kNodeDataScript, {m_path, old});
        ASSERT_EQ(saved, std::vector<std::string>{"2"});
        {
            File file;
            ASSERT_TRUE(file.openForAppend(name()));
            writeNodes(*file.database(0), form.nodes, 7.0f, 500001);
            ASSERT_TRUE(file.close());
        }
        EXPECT_TRUE(takeErrors().empty());
        const RunResult found = Python(m_dir, kRecoverScript, {m_path, old});
        EXPECT_EQ(found.rc, 0) << found.out;
        EXPECT_EQ(found.out, "");
        expectPeersRead();

        File file;
        ASSERT_TRUE(file.open(name()));
        ASSERT_EQ(file.databaseCount(), 1u);
        const zek::PtrRef<Block> read = file.database(0)->blockById(Block::NODES, 11);
        const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(read.get());
        ASSERT_TRUE(nodes);
        ASSERT_EQ(nodes->nodeCount(), form.nodes);
        EXPECT_EQ(nodes->nodes()[form.nodes - 1].z(), coordinates(form.nodes, 7.0f).back());
        EXPECT_EQ(nodes->nodeIds().front(), 500001);
    }
}

TEST_F(FileBytesTest, ABlockWrittenAgainWithFewerEntriesLeavesNothingOfItsEarlierForm)
{
    // Node block 11 loses its ids; element block 21 loses its second group:
    // in the session that wrote the earlier form, or through an append.
    const auto nodesWithIds = [](Database& database) {
        NodeBlock nodes(11, true);
        ASSERT_TRUE(nodes.setNodes(coordinates(40, 1.0f), ids(40, 900001)));
        ASSERT_TRUE(database.writeBlock(&nodes));
    };
    // Ids past 64 KiB go to the file as they come, not held until close.
    const auto manyNodesWithIds = [](Database& database) {
        NodeBlock nodes(11, true);
        ASSERT_TRUE(nodes.setNodes(coordinates(20000, 1.0f), ids(20000, 900001)));
        ASSERT_TRUE(database.writeBlock(&nodes));
    };
    const auto nodesWithoutIds = [](Database& database) {
        NodeBlock nodes(11, false);
        ASSERT_TRUE(nodes.setNodes(coordinates(40, 5.0f)));
        ASSERT_TRUE(database.writeBlock(&nodes));
    };
    const auto elements = [&](Database& database, bool withQuads) {
        if (withQuads)
            nodesWithoutIds(database);
        ElementBlock block(21, true, false);
        block.setNodeBlockId(11);
        ASSERT_TRUE(block.addElements(ElementBlock::TRIANGLES, std::vector<int>{0, 1, 2}, {1}));
        if (withQuads) {
            std::vector<int> quads, quadIds;
            for (int i = 0; i < 30; ++i) {
                quads.insert(quads.end(), {i, i + 1, i + 2, i + 3});
                quadIds.push_back(700001 + 7 * i);
            }
            ASSERT_TRUE(block.addElements(ElementBlock::QUADS, quads, quadIds));
        }
        ASSERT_TRUE(database.writeBlock(&block)) << testing::PrintToString(takeErrors());
    };
    const auto checkNodes = [](Database& database) {
        const zek::PtrRef<Block> read = database.blockById(Block::NODES, 11);
        const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(read.get());
        ASSERT_TRUE(nodes);
        EXPECT_EQ(nodes->nodeCount(), 40u);
        EXPECT_EQ(nodes->nodes()[39].z(), coordinates(40, 5.0f).back());
        EXPECT_TRUE(nodes->nodeIds().empty());
    };
    const auto checkElements = [](Database& database) {
        const zek::PtrRef<Block> read = database.blockById(Block::ELEMENTS, 21);
        const ElementBlock* block = dynamic_cast<const ElementBlock*>(read.get());
        ASSERT_TRUE(block);
        EXPECT_EQ(block->elementGroupCount(), 1u);
        EXPECT_EQ(block->elementCount(), 1u);
    };
    const struct {
        const char* what;
        bool binary;
        bool append;
        const char* gone;  // the entries of the earlier form that must go
        std::function<void(Database&)> before, after, check;
    } cases[] = {
        {"node ids, one session", true, false, "/Nodes/Nodes0011-IDs", nodesWithIds, nodesWithoutIds, checkNodes},
        {"node ids, append", true, true, "/Nodes/Nodes0011-IDs", nodesWithIds, nodesWithoutIds, checkNodes},
        {"many node ids, one session", true, false, "/Nodes/Nodes0011-IDs", manyNodesWithIds, nodesWithoutIds,
         checkNodes},
        {"node ids, append, text", false, true, "/Nodes/Nodes0011-IDs", nodesWithIds, nodesWithoutIds, checkNodes},
        {"element group, append", true, true, "/Elements/Elements0021-0002",
         [&](Database& d) { elements(d, true); }, [&](Database& d) { elements(d, false); }, checkElements},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileSettings settings;
        settings.binary = c.binary;
        settings.createDigitalSignature = true;
        const std::string old = m_dir.file("old.bin");
        {
            File file;
            ASSERT_TRUE(file.create(name(), settings));
            Database database(&file, "Model", 0);
            writeModel(database);
            c.before(database);
            ASSERT_TRUE(file.close());
        }
        // In one session the earlier form never reaches the file before
        // close; the file closed here shows its bytes.
        const std::vector<std::string> gone = PythonLines(m_dir, kMatchingDataScript, {m_path, old, c.gone});
        ASSERT_FALSE(gone.empty());
        if (c.append) {
            File file;
            ASSERT_TRUE(file.openForAppend(name()));
            c.after(*file.database(0));
            ASSERT_TRUE(file.close());
        } else {
            File file;
            ASSERT_TRUE(file.create(name(), settings));
            Database database(&file, "Model", 0);
            writeModel(database);
            c.before(database);
            c.after(database);
            ASSERT_TRUE(file.close());
        }
        EXPECT_TRUE(takeErrors().empty());
        const std::vector<std::string> left =
            PythonLines(m_dir,
                        "import re, sys, zipfile\n"
                        "for n in zipfile.ZipFile(sys.argv[1]).namelist():\n"
                        "    if re.search(sys.argv[2], n): print(n)\n",
                        {m_path, c.gone});
        EXPECT_TRUE(left.empty()) << left.front();
        const RunResult found = Python(m_dir, kRecoverScript, {m_path, old});
        EXPECT_EQ(found.rc, 0) << found.out;
        EXPECT_EQ(found.out, "");
        // An append leaves zeros where the removed entries were.
        if (c.append)
            EXPECT_EQ(account().find("bytes of data"), std::string::npos) << account();
        else
            EXPECT_EQ(account(), "accounted\n");
        expectPeersRead();

        File file;
        ASSERT_TRUE(file.open(name()));
        ASSERT_EQ(file.databaseCount(), 1u);
        c.check(*file.database(0));
    }
}

} // namespace test_zekqmfxFileBytes
