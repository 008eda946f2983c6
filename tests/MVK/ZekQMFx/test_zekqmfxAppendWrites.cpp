// What an append writes of the databases it read: a table of contents is
// written again only when the session listed a new block or a block under
// another document, and then lists each block once. Python's zipfile and
// ElementTree read the tables of contents; a table that lists a block twice
// (as appends used to leave them) reads as its last entry says.

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test_zekqmfxAppendWrites {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// Per table of contents: its local header's offset and its entries
// ("Type ID File", in order).
struct Table {
    std::string offset;
    std::vector<std::string> entries;
};

std::map<std::string, Table> Tables(const TempDir& dir, const std::string& path)
{
    const std::vector<std::string> lines = PythonLines(
        dir,
        "import sys, zipfile, xml.etree.ElementTree as ET\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist():\n"
        "    if i.filename.endswith('/Database-TOC.xml'):\n"
        "        print(i.filename, 'at', i.header_offset)\n"
        "        for e in ET.fromstring(z.read(i)):\n"
        "            print(i.filename, e.tag.split('}')[-1], e.get('ID'), e.get('File'))\n",
        {path});
    std::map<std::string, Table> tables;
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        const std::string name = line.substr(0, space), rest = line.substr(space + 1);
        if (rest.compare(0, 3, "at ") == 0)
            tables[name].offset = rest.substr(3);
        else
            tables[name].entries.push_back(rest);
    }
    return tables;
}

void WriteDatabase(File& file, int id)
{
    Database database(&file, zek::Str(("D" + std::to_string(id)).c_str()), id);
    const TestNodeBlock nodes(1);
    const TestStateInfoBlock states(1);
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(database.writeBlock(&nodes) && database.writeBlock(&states) && database.writeBlock(&geometry));
}

class AppendWritesTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_path = m_dir.file("appended.qmfx");
        File file;
        ASSERT_TRUE(file.create(zek::Str(m_path.c_str()), FileSettings()));
        WriteDatabase(file, 0);
        WriteDatabase(file, 1);
        ASSERT_TRUE(file.close());
    }
    // Opens for append, lets change work on the file, closes.
    template <class F>
    void append(F&& change)
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
        ASSERT_EQ(file.databaseCount(), 2u);
        change(file);
        ASSERT_TRUE(file.close());
        EXPECT_TRUE(takeErrors().empty());
    }
    std::string m_path;
};

const std::vector<std::string> kWritten = {"Nodes 1 Nodes\\Nodes0001.xml", "StateInfo 1 StateInfo\\StateInfo0001.xml",
                                           "Geometry 1 Geometry\\Geometry0001.xml"};

TEST_F(AppendWritesTest, ATableOfContentsIsWrittenOnlyWhenItsListChanges)
{
    const std::string toc0 = "Database000/Database-TOC.xml", toc1 = "Database001/Database-TOC.xml";
    const std::map<std::string, Table> created = Tables(m_dir, m_path);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created.at(toc0).entries, kWritten);

    // A text, then a block written again under its own document: no table
    // of contents moves.
    append([](File& file) { ASSERT_TRUE(file.addUserTextFile("note.txt", "x")); });
    append([](File& file) {
        for (int step = 0; step < 3; ++step) {
            const TestStateInfoBlock states(1);
            ASSERT_TRUE(file.database(1)->writeBlock(&states));
        }
    });
    std::map<std::string, Table> now = Tables(m_dir, m_path);
    EXPECT_EQ(now.at(toc0).offset, created.at(toc0).offset);
    EXPECT_EQ(now.at(toc1).offset, created.at(toc1).offset);
    EXPECT_EQ(now.at(toc1).entries, kWritten);

    // A new block in one database: its table alone is written, each block once.
    append([](File& file) {
        const TestNodeBlock nodes(2);
        const TestStateInfoBlock states(1);
        ASSERT_TRUE(file.database(1)->writeBlock(&nodes) && file.database(1)->writeBlock(&states));
    });
    now = Tables(m_dir, m_path);
    EXPECT_EQ(now.at(toc0).offset, created.at(toc0).offset);
    EXPECT_NE(now.at(toc1).offset, created.at(toc1).offset);
    std::vector<std::string> expected = kWritten;
    expected.push_back("Nodes 2 Nodes\\Nodes0002.xml");
    EXPECT_EQ(now.at(toc1).entries, expected);

    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    EXPECT_EQ(file.database(0)->blockCount(Block::NODES), 1u);
    EXPECT_EQ(file.database(1)->blockCount(Block::NODES), 2u);
    EXPECT_EQ(file.database(1)->blockCount(Block::STATEINFO), 1u);
    ASSERT_TRUE(file.close());
    expectZipToolsPass(m_dir, m_path);
}

// Tables of contents that list the state info block twice, as Python writes
// them, once under its document and once under a copy whose state is named
// otherwise: the block read, and the table the next append writes, are as
// the last entry says.
TEST_F(AppendWritesTest, ABlockListedTwiceReadsAsItsLastEntry)
{
    const std::string real = "StateInfo\\StateInfo0001.xml", copy = "StateInfo\\Copy.xml";
    const struct {
        std::string first, last;
        const char* stateName;
    } cases[] = {{copy, real, "State 1"}, {real, copy, "Old state"}};
    const std::string pristine = m_dir.file("pristine.qmfx");
    ASSERT_EQ(Shell("cp '" + m_path + "' '" + pristine + "'").rc, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        const RunResult edited = Python(
            m_dir,
            "import sys, zipfile\n"
            "src, dst, first, last = sys.argv[1:5]\n"
            "folder = 'Database001/'\n"
            "entry = '<StateInfo ID=\"1\" File=\"%s\" />'\n"
            "with zipfile.ZipFile(src) as z, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as out:\n"
            "    for i in z.infolist():\n"
            "        data = z.read(i)\n"
            "        if i.filename == folder + 'Database-TOC.xml':\n"
            "            data = data.replace((entry % 'StateInfo\\\\StateInfo0001.xml').encode(), b'')\n"
            "            data = data.replace(b'</DatabaseTOC>', (entry % first + entry % last).encode() +\n"
            "                                b'</DatabaseTOC>')\n"
            "        if i.filename == folder + 'StateInfo/StateInfo0001.xml':\n"
            "            out.writestr(folder + 'StateInfo/Copy.xml', data.replace(b'State 1', b'Old state'))\n"
            "        out.writestr(i, data)\n",
            {pristine, m_path, c.first, c.last});
        ASSERT_EQ(edited.rc, 0) << edited.out;
        ASSERT_EQ(Tables(m_dir, m_path).at("Database001/Database-TOC.xml").entries.size(), 4u);

        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
        ASSERT_EQ(file.database(1)->blockCount(Block::STATEINFO), 1u);
        const zek::PtrRef<StateInfoBlock> states = readFirst<StateInfoBlock>(*file.database(1), Block::STATEINFO);
        ASSERT_TRUE(states.notNull());
        EXPECT_EQ(states->stateName(0), zek::Str(c.stateName));
        const TestNodeBlock nodes(2);
        ASSERT_TRUE(file.database(1)->writeBlock(&nodes));
        ASSERT_TRUE(file.close());
        EXPECT_TRUE(takeErrors().empty());
        const std::vector<std::string> expected = {"Nodes 1 Nodes\\Nodes0001.xml",
                                                   "Geometry 1 Geometry\\Geometry0001.xml", "StateInfo 1 " + c.last,
                                                   "Nodes 2 Nodes\\Nodes0002.xml"};
        EXPECT_EQ(Tables(m_dir, m_path).at("Database001/Database-TOC.xml").entries, expected);
    }
}

// A database stored without a table of contents is read from its folder;
// the append's close stores the table made from it.
TEST_F(AppendWritesTest, ADatabaseWithoutATableOfContentsGetsOne)
{
    const RunResult dropped = Python(m_dir,
                                     "import os, sys, zipfile\n"
                                     "src = sys.argv[1]\n"
                                     "os.rename(src, src + '.old')\n"
                                     "with zipfile.ZipFile(src + '.old') as z, zipfile.ZipFile(src, 'w') as out:\n"
                                     "    for i in z.infolist():\n"
                                     "        if i.filename != 'Database000/Database-TOC.xml':\n"
                                     "            out.writestr(i, z.read(i))\n",
                                     {m_path});
    ASSERT_EQ(dropped.rc, 0) << dropped.out;
    ASSERT_EQ(Tables(m_dir, m_path).count("Database000/Database-TOC.xml"), 0u);
    append([](File&) {});
    const std::map<std::string, Table> now = Tables(m_dir, m_path);
    ASSERT_EQ(now.count("Database000/Database-TOC.xml"), 1u);
    std::vector<std::string> listed = now.at("Database000/Database-TOC.xml").entries, expected = kWritten;
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

} // namespace

} // namespace test_zekqmfxAppendWrites
