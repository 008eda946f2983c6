// Files whose zip directory names an entry twice: a text or a block document
// written again with Python's zipfile in mode "a" (the same name, or another
// letter case), and what Info-ZIP's zip -FF makes of a file that a viewer held
// open during its last append (every record it finds, in file order: the old
// records the viewer kept beside the new ones). The SDK reads the last record
// of each name, as zipfile does, and lists the name once; an append leaves the
// name once in the directory, and no reader finds the earlier record again.

#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace test_zekqmfxNameTwice {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const int kTemperature = 1;  // result block id and result id

int valuesId(int step) { return 100 + step; }

std::string stateName(int step) { return "Step " + std::to_string(step); }

// The states 1..step, the values block of each and the temperature result.
void writeStep(Database& database, int step)
{
    StateInfoBlock states;
    for (int s = 1; s <= step; ++s)
        ASSERT_TRUE(states.addStateInfo(s, stateName(s).c_str(), 0.5f * static_cast<float>(s), StateInfoBlock::TIME));
    ASSERT_TRUE(database.writeBlock(&states));
    ResultValuesBlock values(valuesId(step), ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(values.setMapToBlockId(1, Block::NODES));
    ASSERT_TRUE(values.setResultValues({10.0f * static_cast<float>(step), 1.0f, 2.0f, 3.0f}));
    ASSERT_TRUE(database.writeBlock(&values));
    ResultBlock result(kTemperature, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Temperature");
    result.setResultId(kTemperature);
    for (int s = 1; s <= step; ++s) ASSERT_TRUE(result.setResultValuesBlocks({valuesId(s)}, s));
    ASSERT_TRUE(database.writeBlock(&result));
}

// A solver's file after `steps` states, one append each after the first; a
// viewer has the file open during the last append when asked. Each append
// writes the notes again; the last adds a log.
void writeSolverFile(const std::string& path, int steps, bool viewerDuringLast)
{
    const zek::Str name(path.c_str());
    {
        File file;
        ASSERT_TRUE(file.create(name, FileSettings()));
        Database database(&file, "Solver", 0);
        NodeBlock nodes(1, false);
        ASSERT_TRUE(nodes.setNodes({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        ASSERT_TRUE(database.writeBlock(&nodes));
        ElementBlock elements(1, false, false);
        elements.setNodeBlockId(1);
        ASSERT_TRUE(elements.addElements(ElementBlock::QUADS, {0, 1, 2, 3}));
        ASSERT_TRUE(database.writeBlock(&elements));
        GeometryBlock geometry(1);
        ASSERT_TRUE(geometry.setElementBlocks(0, {1}, {}));
        ASSERT_TRUE(database.writeBlock(&geometry));
        writeStep(database, 1);
        ASSERT_TRUE(file.addUserTextFile("notes", "notes 1"));
        ASSERT_TRUE(file.close());
    }
    for (int step = 2; step <= steps; ++step) {
        std::unique_ptr<File> viewer;
        if (viewerDuringLast && step == steps) {
            viewer.reset(new File);
            ASSERT_TRUE(viewer->open(name));
        }
        File file;
        ASSERT_TRUE(file.openForAppend(name));
        writeStep(*file.database(0), step);
        ASSERT_TRUE(file.addUserTextFile("notes", ("notes " + std::to_string(step)).c_str()));
        if (step == steps) {
            ASSERT_TRUE(file.addUserTextFile("log", "the last append"));
        }
        ASSERT_TRUE(file.close());
        if (viewer) {
            ASSERT_TRUE(viewer->close());
        }
    }
}

// The lines with the texts at their end in order.
std::vector<std::string> textsSorted(std::vector<std::string> lines)
{
    std::stable_partition(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("text ", 0) != 0; });
    std::sort(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("text ", 0) == 0; }),
              lines.end());
    return lines;
}

// What the SDK reads of the file: states, the result's values blocks per
// state, the values, the user texts (sorted).
std::vector<std::string> readBack(const std::string& path)
{
    std::vector<std::string> lines;
    File file;
    if (!file.open(zek::Str(path.c_str()))) return {"not opened"};
    Database& database = *file.database(0);
    const zek::PtrRef<Block> statesBlock = database.blockById(Block::STATEINFO, 1);
    if (const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(statesBlock.get()))
        for (size_t i = 0; i < states->stateCount(); ++i)
            lines.push_back("state " + std::to_string(states->stateId(i)) + " " + states->stateName(i).toUtf8());
    const zek::PtrRef<Block> resultBlock = database.blockById(Block::RESULT, kTemperature);
    if (const ResultBlock* result = dynamic_cast<const ResultBlock*>(resultBlock.get()))
        for (size_t i = 0; i < result->stateCount(); ++i)
            for (int id : result->resultValuesBlocks(i))
                lines.push_back("result state " + std::to_string(result->stateId(i)) + " values " +
                                std::to_string(id));
    for (size_t i = 0; i < database.blockCount(Block::RESULTVALUES); ++i) {
        const zek::PtrRef<Block> block = database.blockByIndex(Block::RESULTVALUES, i);
        const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
        if (!values) continue;
        std::string line = "values " + std::to_string(values->blockId());
        for (float v : values->resultValues()) line += " " + std::to_string(v);
        lines.push_back(line);
    }
    for (size_t i = 0; i < file.userTextFileCount(); ++i)
        lines.push_back("text " + file.userTextFileName(i).toUtf8() + ": " + file.userTextFileContent(i).toUtf8());
    EXPECT_TRUE(file.close());
    // A record written again moves to the directory's end, and its text in the listing.
    return textsSorted(lines);
}

// The folded names that Python's zipfile finds more than once in the
// directory, the fillers of freed space aside.
std::vector<std::string> namesTwice(const TempDir& dir, const std::string& path)
{
    return PythonLines(dir,
                       "import collections, sys, zipfile\n"
                       "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
                       "for n, k in sorted(collections.Counter(n.lower() for n in names).items()):\n"
                       "    if k > 1 and n != '.zipkit-free': print(n)\n",
                       {path});
}

class NameTwiceTest : public ApiTest {
protected:
    // An append of another text: its directory names nothing twice, the zip
    // tools pass, and the SDK reads what it read before, and the text.
    // Readers from the file's start find each name once when asked: the
    // earlier records are fillers now.
    void appendAndCheck(const std::string& path, std::vector<std::string> expected, bool streams)
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        ASSERT_TRUE(file.addUserTextFile("other", "written by the append"));
        ASSERT_TRUE(file.close());
        expected.push_back("text other: written by the append");
        EXPECT_EQ(namesTwice(m_dir, path), std::vector<std::string>{});
        expectZipToolsPass(m_dir, path);
        if (HaveTool("7z")) {
            const RunResult sevenZip = Shell("7z t '" + path + "'");
            EXPECT_EQ(sevenZip.rc, 0) << sevenZip.out;
        }
        if (streams) expectStreams(m_dir, path);
        EXPECT_EQ(readBack(path), textsSorted(expected));
        EXPECT_TRUE(takeErrors().empty());
    }
};

} // namespace

// zipfile in mode "a" writes a record of the name behind the directory and a
// directory listing both. The SDK reads what zipfile reads: the last record of
// the name (letter case ignored, which zipfile does not).
TEST_F(NameTwiceTest, RecordThatZipfileAppendedIsReadAndAnAppendListsItOnce)
{
    struct Case {
        const char* written;  // the name zipfile writes
        const char* old;      // the line of readBack that the record replaces
        const char* now;
    };
    const Case cases[] = {
        {"UserData/notes.txt", "text notes: notes 2", "text notes: edited notes"},
        {"USERDATA/NOTES.TXT", "text notes: notes 2", "text NOTES: edited notes"},
        {"Database000/StateInfo/StateInfo0001.xml", "state 2 Step 2", "state 2 Second step"},
        {"database000/stateinfo/STATEINFO0001.XML", "state 2 Step 2", "state 2 Second step"},
    };
    const std::string path = m_dir.file("edited.qmfx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        writeSolverFile(path, 2, false);
        std::vector<std::string> expected = readBack(path);
        ASSERT_NE(std::find(expected.begin(), expected.end(), c.old), expected.end());
        *std::find(expected.begin(), expected.end(), c.old) = c.now;
        expected = textsSorted(expected);
        // The new content: the text again, or the state info document with
        // state 2 renamed; what zipfile reads of that name afterwards.
        const std::vector<std::string> zipfileReads = PythonLines(
            m_dir,
            "import sys, warnings, zipfile\n"
            "warnings.simplefilter('ignore')  # the duplicate name is the point\n"
            "path, written = sys.argv[1], sys.argv[2]\n"
            "with zipfile.ZipFile(path) as z:\n"
            "    old = [i for i in z.infolist() if i.filename.lower() == written.lower()][-1]\n"
            "    data = z.read(old)\n"
            "new = b'edited notes\\0' if written.lower().endswith('.txt') else "
            "data.replace(b'Name=\"Step 2\"', b'Name=\"Second step\"')\n"
            "assert new != data\n"
            "with zipfile.ZipFile(path, 'a', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr(written, new)\n"
            "with zipfile.ZipFile(path) as z:\n"
            "    assert sum(n.lower() == written.lower() for n in z.namelist()) == 2\n"
            "    print(z.read(written).rstrip(b'\\0').decode() if written.lower().endswith('.txt') else\n"
            "          [l for l in z.read(written).decode().split('<') if 'ID=\"2\"' in l][0].split('Name=\"')[1]"
            ".split('\"')[0])\n",
            {path, c.written});
        ASSERT_EQ(zipfileReads.size(), 1u);
        EXPECT_NE(std::string(c.now).find(zipfileReads[0]), std::string::npos) << zipfileReads[0];
        EXPECT_EQ(readBack(path), expected);
        EXPECT_TRUE(takeErrors().empty());

        appendAndCheck(path, expected, true);
    }
}

// A viewer that has the file open keeps the records the last append replaced
// in the file. zip -FF lists every record it finds in file order, so the
// main document, the table of contents, the state info and result documents
// and the notes are there twice, the older first (and the fillers of freed
// space too). The SDK reads the state of the last append, as the original
// file holds it, and an append to the salvaged file lists each name once.
TEST_F(NameTwiceTest, ZipFixOfAFileAViewerHeldOpenReadsTheLastAppend)
{
    const std::string path = m_dir.file("solver.qmfx");
    const std::string fixed = m_dir.file("fixed.qmfx");
    writeSolverFile(path, 3, true);
    std::vector<std::string> expected = readBack(path);
    const RunResult fix = Shell("zip -FF '" + path + "' --out '" + fixed + "'");
    ASSERT_EQ(fix.rc, 0) << fix.out;
    const std::vector<std::string> twice = namesTwice(m_dir, fixed);
    for (const char* name : {"qmf.xml", "database000/database-toc.xml", "database000/stateinfo/stateinfo0001.xml",
                             "database000/results/results0001.xml", "userdata/notes.txt"})
        EXPECT_NE(std::find(twice.begin(), twice.end(), name), twice.end()) << name;
    // By zipfile: the last record of each name of the original holds its
    // bytes (same CRC), the earlier ones those of the append before.
    EXPECT_EQ(PythonLines(m_dir,
                          "import sys, zipfile\n"
                          "original = {i.filename: i.CRC for i in zipfile.ZipFile(sys.argv[1]).infolist()}\n"
                          "last = {i.filename: i.CRC for i in zipfile.ZipFile(sys.argv[2]).infolist()}\n"
                          "for n, crc in sorted(original.items()):\n"
                          "    if last.get(n) != crc: print(n)\n",
                          {path, fixed}),
              std::vector<std::string>{});
    EXPECT_EQ(readBack(fixed), expected);
    EXPECT_TRUE(takeErrors().empty());

    // The directory lists one of the fillers that zip -FF found: readers
    // from the start find the others besides, and are not asked.
    appendAndCheck(fixed, expected, false);
}

} // namespace test_zekqmfxNameTwice
