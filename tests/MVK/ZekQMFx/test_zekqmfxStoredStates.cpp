// The close judges what the session changes. A block the session writes on a
// state the file's state info block will lack is refused, with a remedy that
// can be followed to the letter (a state info block of every state in use;
// the block without the state only where it keeps another; a group's id
// named as such). What the file held wrong before the session (a stored
// result or transformation result on a state the stored state info block
// did not list, or on an id that is none: "-7", "abc", "", "2147483648",
// "2.5", "1e3", "0x2", as another tool or damage leaves it) and the session
// leaves as it was gets a warning instead, and the file stays appendable and
// keeps the stored text; an id that is none is refused only where the session
// brings it. Each file is read back by the SDK and by zipfile.

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_zekqmfxStoredStates {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// Result block r lists values block 100 r + s in state s; transformation
// result block t lists transformation values block 500 + 10 t + s.
void writeValues(Database& database, int result, int state)
{
    ResultValuesBlock values(100 * result + state, ResultValuesBlock::SCALAR1D, false);
    EXPECT_TRUE(values.setMapToBlockId(1, Block::NODES));
    EXPECT_TRUE(values.setResultValues({static_cast<float>(state), 2.0f, 3.0f}));
    EXPECT_TRUE(database.writeBlock(&values));
}

bool writeResult(Database& database, int result, const std::vector<int>& states)
{
    for (int state : states) writeValues(database, result, state);
    ResultBlock block(result, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    block.setResultId(result);
    for (int state : states) EXPECT_TRUE(block.setResultValuesBlocks({100 * result + state}, state));
    return database.writeBlock(&block);
}

bool writeTransformation(Database& database, int id, const std::vector<int>& states)
{
    TransformationResultBlock block(id);
    block.setResultId(id);
    for (int state : states) {
        TransformationResultValuesBlock values(500 + 10 * id + state);
        EXPECT_TRUE(values.setMapToBlockId(1, Block::ELEMENTS));
        EXPECT_TRUE(database.writeBlock(&values));
        EXPECT_TRUE(block.addTransformationResultValuesBlock(500 + 10 * id + state, state));
    }
    return database.writeBlock(&block);
}

bool writeStates(Database& database, const std::vector<int>& states, const std::vector<int>& groups = {})
{
    StateInfoBlock block;
    for (int id : states) EXPECT_TRUE(block.addStateInfo(id, "", 0.1f * static_cast<float>(id), StateInfoBlock::TIME));
    for (int id : groups) EXPECT_TRUE(block.addGroupInfo(id, "", {}));
    return database.writeBlock(&block);
}

// The README's C++ step on result block 1: read, a values block for the
// state added, written again.
bool extendStoredResult(Database& database, int state)
{
    writeValues(database, 1, state);
    const zek::PtrRef<Block> stored = database.blockById(Block::RESULT, 1);
    ResultBlock* result = dynamic_cast<ResultBlock*>(stored.get());
    EXPECT_NE(result, nullptr);
    return result && result->addResultValuesBlock(100 + state, state) && database.writeBlock(result);
}

// The stored file: states 1 and 2, result 1 and transformation result 1 on
// both.
void writeBase(Database& database)
{
    EXPECT_TRUE(writeStates(database, {1, 2}));
    EXPECT_TRUE(writeResult(database, 1, {1, 2}));
    EXPECT_TRUE(writeTransformation(database, 1, {1, 2}));
}

using Blocks = std::function<void(Database&)>;

struct Row {
    const char* what;
    std::string storedId;  // the text that another tool wrote for state 2 of the stored block; empty: none
    std::string entry;     // "Results0001", "TransformationResults0001"
    Blocks session;        // an append to the stored file, else a create
    std::string refusal;   // empty: the close is true
    Blocks fix;            // after the refusal
    std::vector<std::string> warnings;
    std::vector<std::string> read;  // by zipfile and by the SDK: "Results0001: 1 2" and the like
};

std::string unlisted(int id, int state) { return unlistedStateRefusal("Result block", id, state); }

std::string heldBefore(const std::string& block, int id, const std::string& state, const std::string& what)
{
    return "Database 0: " + block + " " + std::to_string(id) + " refers to state " + state + what +
           "; the file held it so before this session, and keeps it.";
}
const char kUnlisted[] = ", which the state info block does not list";
const char kNoId[] = ", which is no state id (a state id is a whole number, 0 or more)";
const char kGroup[] = ", which the state info block lists as a group, not as a state";

std::vector<Row> rows()
{
    const auto session = [](const Blocks& blocks) { return blocks; };
    std::vector<Row> table = {
        {"create: a result on a missing state alone; the remedy has no block without it", "", "",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {1}));
             EXPECT_TRUE(writeResult(d, 1, {2}));
         }),
         unlistedStateRefusal("Result block", 1, 2, false), session([](Database& d) { writeStates(d, {1, 2}); }),
         {},
         {"StateInfo0001: 1 2", "Results0001: 2"}},
        {"create: a state info block of the missing state alone misses the others", "", "",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {2}));
             EXPECT_TRUE(writeResult(d, 1, {1, 2}));
         }),
         unlisted(1, 1), session([](Database& d) { writeStates(d, {1, 2}); }), {},
         {"StateInfo0001: 1 2", "Results0001: 1 2"}},
        {"create: a result on a group's id alone", "", "",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {1, 2}, {3}));
             EXPECT_TRUE(writeResult(d, 1, {3}));
         }),
         groupStateRefusal("Result block", 1, 3, false),
         session([](Database& d) { writeStates(d, {1, 2, 3}, {4}); }), {},
         {"StateInfo0001: 1 2 3 g4", "Results0001: 3"}},
        {"create: a result on states and a group's id", "", "",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {1, 2}, {3}));
             EXPECT_TRUE(writeResult(d, 1, {1, 3}));
         }),
         groupStateRefusal("Result block", 1, 3),
         session([](Database& d) { writeResult(d, 1, {1}); }),
         {"Database 0: no result block refers to result values block 103 any more, but it stays in the file."},
         {"StateInfo0001: 1 2 g3", "Results0001: 1"}},
        {"create: a transformation result on a missing state alone", "", "",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {1}));
             EXPECT_TRUE(writeTransformation(d, 1, {99}));
         }),
         unlistedStateRefusal("Transformation result block", 1, 99, false),
         session([](Database& d) { writeStates(d, {1, 99}); }), {},
         {"StateInfo0001: 1 99", "TransformationResults0001: 99"}},
        {"append, stored result on unlisted state 99: the README's Python step", "99", "Results0001",
         session([](Database& d) { EXPECT_TRUE(writeStates(d, {1, 2, 3})); }), "", nullptr,
         {heldBefore("result block", 1, "99", kUnlisted)},
         {"StateInfo0001: 1 2 3", "Results0001: 1 99", "TransformationResults0001: 1 2"}},
        {"append, stored result on unlisted state 99: the README's C++ step keeps it", "99", "Results0001",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {1, 2, 3}));
             EXPECT_TRUE(extendStoredResult(d, 3));
         }),
         "", nullptr, {heldBefore("result block", 1, "99", kUnlisted)},
         {"StateInfo0001: 1 2 3", "Results0001: 1 99 3", "TransformationResults0001: 1 2"}},
        {"append, stored result on unlisted state 99: a new missing state is the session's", "99", "Results0001",
         session([](Database& d) {
             EXPECT_TRUE(writeStates(d, {1, 2, 3}));
             EXPECT_TRUE(extendStoredResult(d, 5));
         }),
         unlisted(1, 5), session([](Database& d) { writeStates(d, {1, 2, 3, 5}); }),
         {heldBefore("result block", 1, "99", kUnlisted)},
         {"StateInfo0001: 1 2 3 5", "Results0001: 1 99 5", "TransformationResults0001: 1 2"}},
        {"append, stored transformation result on unlisted state 99", "99", "TransformationResults0001",
         session([](Database& d) { EXPECT_TRUE(writeStates(d, {1, 2, 3})); }), "", nullptr,
         {heldBefore("transformation result block", 1, "99", kUnlisted)},
         {"StateInfo0001: 1 2 3", "Results0001: 1 2", "TransformationResults0001: 1 99"}},
        {"append without a state info block: the stored blocks stand as they were judged", "99",
         "TransformationResults0001", session([](Database& d) { EXPECT_TRUE(writeResult(d, 2, {1})); }), "",
         nullptr, {}, {"StateInfo0001: 1 2", "Results0001: 1 2", "Results0002: 1", "TransformationResults0001: 1 99"}},
        {"append, stored result on a group's id", "9", "Results0001",
         session([](Database& d) { EXPECT_TRUE(writeStates(d, {1, 2}, {9})); }), "", nullptr,
         {heldBefore("result block", 1, "9", kGroup)},
         {"StateInfo0001: 1 2 g9", "Results0001: 1 9", "TransformationResults0001: 1 2"}},
    };
    // Ids that are none, as the SDK reads them (-1 for a text that is no whole integer).
    const struct {
        const char* text;
        const char* shown;
        const char* read;
    } noIds[] = {{"-7", "-7", "-7"},           {"abc", "\"abc\"", "-1"},  {"", "\"\"", "-1"},
                 {"2147483648", "\"2147483648\"", "-1"}, {"2.5", "\"2.5\"", "-1"},  {"1e3", "\"1e3\"", "-1"},
                 {"0x2", "\"0x2\"", "-1"}};
    for (const auto& id : noIds) {
        for (const bool cpp : {false, true}) {
            Row row{cpp ? "append, stored result on an id that is none: the README's C++ step keeps it"
                        : "append, stored result on an id that is none: the README's Python step",
                    id.text,
                    "Results0001",
                    nullptr,
                    "",
                    nullptr,
                    {heldBefore("result block", 1, id.shown, kNoId)},
                    {"StateInfo0001: 1 2 3", std::string("Results0001: 1 ") + id.text + (cpp ? " 3" : ""),
                     "TransformationResults0001: 1 2",
                     std::string("read Results0001: 1 ") + id.read + (cpp ? " 3" : "")}};
            row.session = [cpp](Database& d) {
                EXPECT_TRUE(writeStates(d, {1, 2, 3}));
                if (cpp) {
                    EXPECT_TRUE(extendStoredResult(d, 3));
                }
            };
            table.push_back(row);
        }
    }
    return table;
}

// The ids of the states in each document, as zipfile reads them: states
// and groups (g) of the state info block, then the result and transformation
// result blocks, "Results0001: 1 2".
std::vector<std::string> storedIds(const TempDir& dir, const std::string& path)
{
    return PythonLines(dir,
                       "import re, sys, zipfile, xml.etree.ElementTree as ET\n"
                       "ns = {'q': 'http://www.zek.com/QMFx'}\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "assert z.testzip() is None\n"
                       "for name in sorted(z.namelist()):\n"
                       "    m = re.fullmatch('Database000/(StateInfo|Results|TransformationResults)/'\n"
                       "                     '(\\\\w+)\\\\.xml', name)\n"
                       "    if not m: continue\n"
                       "    ids = [('g' if s.get('Group') == 'true' else '') + s.get('ID')\n"
                       "           for s in ET.fromstring(z.read(name)).iterfind('q:State', ns)]\n"
                       "    print(' '.join([m.group(2) + ':'] + ids))\n",
                       {path});
}

// The states of the blocks of one type through the SDK, "read Results0001:
// 1 -1": each found by its id again, with its values blocks.
template <class B>
void readStates(Database& database, Block::BlockType type, const char* name, std::vector<std::string>* lines)
{
    for (size_t i = 0; i < database.blockCount(type); ++i) {
        const zek::PtrRef<Block> block = database.blockByIndex(type, i);
        const B* read = dynamic_cast<const B*>(block.get());
        EXPECT_NE(read, nullptr);
        if (!read) continue;
        std::ostringstream line;
        line << "read " << name << std::setw(4) << std::setfill('0') << read->blockId() << ":";
        for (size_t s = 0; s < read->stateCount(); ++s) {
            line << " " << read->stateId(s);
            EXPECT_EQ(read->stateIndex(read->stateId(s)), s);
        }
        lines->push_back(line.str());
    }
}

// The same through the SDK, where a state's id reads otherwise than its
// text: "read Results0001: 1 -1".
std::vector<std::string> readIds(const std::string& path)
{
    std::vector<std::string> lines;
    File file;
    EXPECT_TRUE(file.open(zek::Str(path.c_str())));
    if (file.databaseCount() != 1) return lines;
    readStates<ResultBlock>(*file.database(0), Block::RESULT, "Results", &lines);
    readStates<TransformationResultBlock>(*file.database(0), Block::TRANSFORMATIONRESULT, "TransformationResults",
                                          &lines);
    EXPECT_TRUE(file.close());
    return lines;
}

// What the SDK reads: the zipfile lines of the result and transformation
// result blocks, marked "read", but where the row says otherwise (an id that
// is none reads as -1); sorted.
std::vector<std::string> expectedRead(const std::vector<std::string>& stored, const std::vector<std::string>& row)
{
    std::vector<std::string> read;
    for (const std::string& line : stored) {
        if (line.compare(0, 9, "StateInfo") == 0) continue;
        std::string expected = "read " + line;
        const std::string block = expected.substr(0, expected.find(':') + 1);
        for (const std::string& given : row)
            if (given.compare(0, block.size(), block) == 0) expected = given;
        read.push_back(expected);
    }
    std::sort(read.begin(), read.end());
    return read;
}

// Creates the file at path with database 0 of node block 1 and a geometry;
// null when the create fails.
std::unique_ptr<Database> createModel(File& file, const std::string& path)
{
    if (!file.create(zek::Str(path.c_str()), FileSettings())) return nullptr;
    std::unique_ptr<Database> database(new Database(&file, "Model", 0));
    const TestNodeBlock nodes(1);
    const TestGeometryBlock geometry(1);
    EXPECT_TRUE(database->writeBlock(&nodes));
    EXPECT_TRUE(database->writeBlock(&geometry));
    return database;
}

class StoredStatesTest : public ApiTest {
protected:
    // The file at path, its model and the blocks.
    void writeFile(const std::string& path, const Blocks& blocks)
    {
        File file;
        const std::unique_ptr<Database> database = createModel(file, path);
        ASSERT_TRUE(database);
        blocks(*database);
        ASSERT_TRUE(file.close());
    }

    // State 2 of the entry ("Results0001") written as the text by zipfile, as
    // another tool would.
    void writeStateId(const std::string& path, const std::string& entry, const std::string& text)
    {
        const RunResult edit = Python(m_dir,
                                      "import sys, zipfile\n"
                                      "path, entry, text = sys.argv[1:4]\n"
                                      "with zipfile.ZipFile(path) as z:\n"
                                      "    items = [(i.filename, z.read(i)) for i in z.infolist()]\n"
                                      "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                      "    for name, data in items:\n"
                                      "        if name == 'Database000/' + entry.rstrip('0123456789') + '/' + entry + "
                                      "'.xml':\n"
                                      "            assert data.count(b'<State ID=\"2\">') == 1\n"
                                      "            data = data.replace(b'<State ID=\"2\">',\n"
                                      "                                ('<State ID=\"%s\">' % text).encode())\n"
                                      "        z.writestr(name, data)\n",
                                      {path, entry, text});
        ASSERT_EQ(edit.rc, 0) << edit.out;
    }

    // The stored file of a row: the base, its state 2 of the entry written
    // as the row's text.
    void writeStored(const std::string& path, const Row& row)
    {
        writeFile(path, writeBase);
        writeStateId(path, row.entry, row.storedId);
    }
};

} // namespace

TEST_F(StoredStatesTest, TheCloseJudgesWhatTheSessionChanges)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(std::string(row.what) + " [" + row.storedId + "]");
        const std::string path = m_dir.file("stored.qmfx");
        std::remove(path.c_str());
        const bool append = !row.entry.empty();
        if (append) writeStored(path, row);
        takeErrors();
        {
            File file;
            std::unique_ptr<Database> created;
            if (append) {
                ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
            } else {
                created = createModel(file, path);
                ASSERT_TRUE(created);
            }
            Database& database = created ? *created : *file.database(0);
            row.session(database);
            EXPECT_TRUE(takeErrors().empty());
            if (!row.refusal.empty()) {
                EXPECT_FALSE(file.close());
                EXPECT_EQ(takeErrors(), (std::vector<std::string>{row.refusal, kDatabaseNotWritten}));
                row.fix(database);
            }
            EXPECT_TRUE(file.close());
            EXPECT_EQ(takeErrors(), row.warnings);
        }
        std::vector<std::string> expected;
        for (const std::string& line : row.read)
            if (line.compare(0, 5, "read ") != 0) expected.push_back(line);
        std::sort(expected.begin(), expected.end());
        const std::vector<std::string> stored = storedIds(m_dir, path);
        EXPECT_EQ(stored, expected);
        std::vector<std::string> read = readIds(path);
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, expectedRead(stored, row.read));
        EXPECT_TRUE(takeErrors().empty());
        // A second append, the README's C++ step on the state info block:
        // the same warnings, nothing refused.
        if (!append || row.warnings.empty()) continue;
        File again;
        ASSERT_TRUE(again.openForAppend(zek::Str(path.c_str())));
        const zek::PtrRef<Block> storedStates = again.database(0)->blockById(Block::STATEINFO, 1);
        StateInfoBlock* states = dynamic_cast<StateInfoBlock*>(storedStates.get());
        ASSERT_NE(states, nullptr);
        EXPECT_TRUE(states->addStateInfo(4, "Step 4", 0.4f, StateInfoBlock::TIME));
        EXPECT_TRUE(again.database(0)->writeBlock(states));
        EXPECT_TRUE(again.close());
        EXPECT_EQ(takeErrors(), row.warnings);
    }
}

// A state that is no id, in a block the session writes where the file had
// none (a block read from another file): refused, with the block without the
// state where it keeps another, else the block on listed states.
TEST_F(StoredStatesTest, AStateThatIsNoIdIsRefusedWhereTheSessionBringsIt)
{
    const std::string other = m_dir.file("other.qmfx");
    writeFile(other, [](Database& d) {
        EXPECT_TRUE(writeStates(d, {1, 2}));
        EXPECT_TRUE(writeResult(d, 1, {1, 2}));
        EXPECT_TRUE(writeResult(d, 2, {2}));
    });
    writeStateId(other, "Results0001", "-7");
    writeStateId(other, "Results0002", "abc");
    File source;
    ASSERT_TRUE(source.open(zek::Str(other.c_str())));
    const std::string path = m_dir.file("copied.qmfx");
    File file;
    const std::unique_ptr<Database> created = createModel(file, path);
    ASSERT_TRUE(created);
    Database& database = *created;
    ASSERT_TRUE(writeStates(database, {1, 2}));
    for (const int id : {1, 2}) {
        const zek::PtrRef<Block> read = source.database(0)->blockById(Block::RESULT, id);
        ASSERT_NE(read.get(), nullptr);
        EXPECT_TRUE(database.writeBlock(read.get()));
    }
    EXPECT_TRUE(takeErrors().empty());
    const struct {
        std::string refusal;
        int result;
    } steps[] = {
        {"Result block 1 refers to state -7, which is no state id (a state id is a whole number, 0 or more): write "
         "the result block without state -7, then close again.",
         1},
        {"Result block 2 refers to state \"abc\", which is no state id (a state id is a whole number, 0 or more): "
         "write the result block again on states that the state info block lists, then close again.",
         2},
    };
    for (const auto& step : steps) {
        EXPECT_FALSE(file.close());
        EXPECT_EQ(takeErrors(), (std::vector<std::string>{step.refusal, kDatabaseNotWritten}));
        EXPECT_TRUE(writeResult(database, step.result, {1}));
    }
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_EQ(storedIds(m_dir, path),
              (std::vector<std::string>{"Results0001: 1", "Results0002: 1", "StateInfo0001: 1 2"}));
}

} // namespace test_zekqmfxStoredStates
