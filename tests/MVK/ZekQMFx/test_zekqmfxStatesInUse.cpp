// A state info block that no longer lists a state that a result block of
// its database refers to (the result block's last write in the session, else
// the stored one) is taken by writeBlock and refused by the close, which
// names the result block and the state and keeps the session open; a result
// block written again with fewer states is taken, and the file's close names
// the values blocks that no result block refers to any more. (The orders of
// a session and its other mistakes: test_zekqmfxSessionOrders.cpp.)

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace test_zekqmfxStatesInUse {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// Node block 1 (three nodes) and a geometry.
void writeModel(Database& database)
{
    const TestNodeBlock nodes(1);
    const TestGeometryBlock geometry(1);
    EXPECT_TRUE(database.writeBlock(&nodes));
    EXPECT_TRUE(database.writeBlock(&geometry));
}

// Result blocks by id: per state id, its values block ids.
using States = std::vector<std::pair<int, std::vector<int>>>;

bool writeResult(Database& database, int id, const States& states)
{
    ResultBlock result(id, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Temperature");
    result.setResultId(id);
    for (const auto& state : states) EXPECT_TRUE(result.setResultValuesBlocks(state.second, state.first));
    return database.writeBlock(&result);
}

bool writeValues(Database& database, int id)
{
    ResultValuesBlock values(id, ResultValuesBlock::SCALAR1D, false);
    EXPECT_TRUE(values.setMapToBlockId(1, Block::NODES));
    EXPECT_TRUE(values.setResultValues({static_cast<float>(id), 2.0f, 3.0f}));
    return database.writeBlock(&values);
}

// The states, and empty groups of the group ids.
bool writeStates(Database& database, const std::vector<int>& states, const std::vector<int>& groups = {})
{
    StateInfoBlock block;
    for (int id : states) EXPECT_TRUE(block.addStateInfo(id, "", 0.1f * static_cast<float>(id), StateInfoBlock::TIME));
    for (int id : groups) EXPECT_TRUE(block.addGroupInfo(id, "", {}));
    return database.writeBlock(&block);
}

std::vector<int> stateIds(Database& database)
{
    const zek::PtrRef<Block> block = database.blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(block.get());
    std::vector<int> ids;
    if (!states) return ids;
    for (size_t i = 0; i < states->stateCount(); ++i) ids.push_back(states->stateId(i));
    return ids;
}

States resultStates(Database& database, int id)
{
    const zek::PtrRef<Block> block = database.blockById(Block::RESULT, id);
    const ResultBlock* result = dynamic_cast<const ResultBlock*>(block.get());
    States states;
    if (!result) return states;
    for (size_t i = 0; i < result->stateCount(); ++i)
        states.push_back({result->stateId(i), result->resultValuesBlocks(i)});
    return states;
}

// What a reader of the file finds, by Python's zipfile: the states of
// state info block 1 (not its groups) and those of result block 30.
std::vector<std::string> storedStates(const TempDir& dir, const std::string& path)
{
    return PythonLines(dir,
                       "import sys, zipfile, xml.etree.ElementTree as ET\n"
                       "ns = {'q': 'http://www.zek.com/QMFx'}\n"
                       "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                       "    for doc in ('StateInfo/StateInfo0001.xml', 'Results/Results0030.xml'):\n"
                       "        root = ET.fromstring(z.read('Database000/' + doc))\n"
                       "        print(' '.join(s.get('ID') for s in root.iterfind('q:State', ns) if s.get('Group') != 'true'))\n",
                       {path});
}

class StatesInUseTest : public ApiTest {
protected:
    // Results 30 (states 1, 2: values 41, 42) and 31 (states 1, 2: values
    // 51, 52), states 1 and 2.
    std::string writeTwoStates()
    {
        const std::string path = m_dir.file("two-states.qmfx");
        File file;
        EXPECT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        EXPECT_TRUE(writeStates(database, {1, 2}));
        for (int id : {41, 42, 51, 52}) EXPECT_TRUE(writeValues(database, id));
        EXPECT_TRUE(writeResult(database, 30, {{1, {41}}, {2, {42}}}));
        EXPECT_TRUE(writeResult(database, 31, {{1, {51}}, {2, {52}}}));
        EXPECT_TRUE(file.close());
        EXPECT_TRUE(takeErrors().empty());
        return path;
    }

    // The state info entry's name and CRC, by Python's zipfile.
    std::vector<std::string> stateInfoEntry(const std::string& path)
    {
        return ZipEntryCrcs(m_dir, path, "Database000/StateInfo/");
    }
};

} // namespace

// In an append, the stored result blocks hold the states until they are
// written again: a state info block that drops one is taken, and the close
// refuses the session, naming the result block and the state, with the file
// as it was, until a state info block lists every state in use.
TEST_F(StatesInUseTest, AppendedStateInfoMustListTheStatesOfTheStoredResults)
{
    const std::string path = writeTwoStates();
    const std::string before = Shell("cksum < '" + path + "'").out;
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        Database& database = *file.database(0);
        const struct {
            std::vector<int> states;
            std::vector<int> groups;
            std::string refusal;
        } cases[] = {
            {{3}, {}, unlistedStateRefusal("Result block", 30, 1)},
            {{1, 3}, {}, unlistedStateRefusal("Result block", 30, 2)},
            // state 2 held by a group only is no state
            {{1, 3}, {2}, groupStateRefusal("Result block", 30, 2)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.refusal);
            EXPECT_TRUE(writeStates(database, c.states, c.groups));
            EXPECT_TRUE(takeErrors().empty());
            EXPECT_FALSE(file.close());
            EXPECT_EQ(takeErrors(), (std::vector<std::string>{c.refusal, kDatabaseNotWritten}));
            EXPECT_EQ(Shell("cksum < '" + path + "'").out, before);
        }
        EXPECT_TRUE(writeStates(database, {1, 2, 3}));
        EXPECT_TRUE(file.close());
        EXPECT_TRUE(takeErrors().empty());
    }
    EXPECT_EQ(storedStates(m_dir, path), (std::vector<std::string>{"1 2 3", "1 2"}));
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    EXPECT_EQ(stateIds(*file.database(0)), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(takeErrors().empty());
}

// The solver's step and the caller who drops states: result blocks written
// again decide for themselves, the others as stored. Values blocks that no
// result block lists any more stay in the file, and the close says so.
TEST_F(StatesInUseTest, ResultBlocksWrittenWithFewerStatesLetTheStatesGo)
{
    const std::string path = writeTwoStates();
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        Database& database = *file.database(0);
        EXPECT_TRUE(writeValues(database, 43));
        EXPECT_TRUE(writeResult(database, 30, {{3, {43}}}));
        // Taken while result block 31 still names state 1: the close judges.
        EXPECT_TRUE(writeStates(database, {3}));
        EXPECT_TRUE(writeValues(database, 53));
        // 41 is taken over by result 31; 52 is dropped.
        EXPECT_TRUE(writeResult(database, 31, {{1, {51, 41}}, {3, {53}}}));
        EXPECT_TRUE(writeStates(database, {1, 3}));
        EXPECT_TRUE(takeErrors().empty());
        EXPECT_TRUE(file.close());
        EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                    "Database 0: no result block refers to result values blocks 42, 52 any more, but "
                                    "they stay in the file."}));
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    EXPECT_EQ(stateIds(database), (std::vector<int>{1, 3}));
    EXPECT_EQ(resultStates(database, 30), (States{{3, {43}}}));
    EXPECT_EQ(resultStates(database, 31), (States{{1, {51, 41}}, {3, {53}}}));
    EXPECT_EQ(database.blockCount(Block::RESULTVALUES), 6u);
    const std::vector<std::string> names = ZipEntryNames(m_dir, path);
    for (const char* entry : {"Database000/ResultValues/ResultValues0042.dat",
                              "Database000/ResultValues/ResultValues0052.dat"})
        EXPECT_NE(std::find(names.begin(), names.end(), entry), names.end()) << entry;
}

// In one session the result blocks are judged by their last write; a values
// block that a result block stops listing is named at close, one that was
// never written is not.
TEST_F(StatesInUseTest, ResultsAreJudgedByTheirLastWriteInTheSession)
{
    const std::string path = m_dir.file("one-session.qmfx");
    File file;
    ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
    Database database(&file, "Model", 0);
    writeModel(database);
    for (int id : {41, 42}) ASSERT_TRUE(writeValues(database, id));
    ASSERT_TRUE(writeResult(database, 30, {{5, {41, 99}}, {6, {42}}}));
    EXPECT_TRUE(writeStates(database, {5}));
    ASSERT_TRUE(writeResult(database, 30, {{5, {42}}}));
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(file.close());
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"Database 0: no result block refers to result values block "
                                                      "41 any more, but it stays in the file."}));
}

} // namespace test_zekqmfxStatesInUse
