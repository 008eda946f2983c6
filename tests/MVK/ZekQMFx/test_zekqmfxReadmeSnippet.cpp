// The README's C++ append step, compiled as it stands (the build takes it
// from README.md, with the step's number the test's): on a file of state 1 it
// adds state 2, also on a file of earlier code, with a warning, and steps 2 to
// 20 one after the other add a state each, named and timed by its step, which
// the reader and Python's zipfile find; a write it cannot make stops it with
// the block named.

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxBlock.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test_zekqmfxReadmeSnippet {

using namespace qmfxapitest;

namespace {

void appendStepAsTheReadmeDoes(int readmeStep, const std::vector<float>& nodeTemperatures)
{
#include "readme_append_step.inc"
}

// The README's starting point in the working folder: state 1, temperature
// result 1 with values block 101 on node block 1 (three nodes).
void writeFirstState(const std::string& path)
{
    using namespace zek::qmfx;
    File file;
    ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
    Database database(&file, "Solver", 0);
    const TestNodeBlock nodes(1);
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(database.writeBlock(&nodes));
    ASSERT_TRUE(database.writeBlock(&geometry));
    StateInfoBlock states;
    ASSERT_TRUE(states.addStateInfo(1, "Step 1", 0.1f, StateInfoBlock::TIME));
    ASSERT_TRUE(database.writeBlock(&states));
    ResultValuesBlock values(101, ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(values.setMapToBlockId(1, Block::NODES));
    ASSERT_TRUE(values.setResultValues({20.0f, 21.0f, 22.0f}));
    ASSERT_TRUE(database.writeBlock(&values));
    ResultBlock result(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Temperature");
    result.setResultId(1);
    ASSERT_TRUE(result.addResultValuesBlock(101, 1));
    ASSERT_TRUE(database.writeBlock(&result));
    ASSERT_TRUE(file.close());
}

// Per state of the state info block, its id, name and time (a group's text as
// stored) and the values of the values block that result block 1 lists there,
// by Python's zipfile.
std::vector<std::string> statesAndValues(const TempDir& dir, const std::string& path)
{
    return PythonLines(dir,
                       "import struct, sys, zipfile, xml.etree.ElementTree as ET\n"
                       "ns = {'q': 'http://www.zek.com/QMFx'}\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "doc = lambda name: ET.fromstring(z.read('Database000/' + name))\n"
                       "result = doc('Results/Results0001.xml')\n"
                       "def value(text):\n"
                       "    try:\n"
                       "        return '%g' % float(text)\n"
                       "    except ValueError:\n"
                       "        return text\n"
                       "for state in doc('StateInfo/StateInfo0001.xml').iterfind('q:State', ns):\n"
                       "    ids = [int(v.text) for s in result.iterfind('q:State', ns) if s.get('ID') == state.get('ID')"
                       " for v in s.find('q:ResultValues', ns)]\n"
                       "    line = [state.get('ID'), state.get('Name'), 'at', value(state.get('RefValue'))]\n"
                       "    for i in ids:\n"
                       "        entry = doc('ResultValues/ResultValues%04d.xml' % i).find('q:File', ns).get('Filename')\n"
                       "        data = z.read('Database000/' + entry.replace('\\\\', '/'))\n"
                       "        line += ['%g' % f for f in struct.unpack('<%df' % (len(data) // 4), data)]\n"
                       "    print(' '.join(line))\n",
                       {path});
}

class ReadmeSnippetTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_cwd = cwd;
        ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
        writeFirstState("solver.qmfx");
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(m_cwd.c_str()), 0);
        ApiTest::TearDown();
    }

    std::string m_cwd;
};

} // namespace

TEST_F(ReadmeSnippetTest, AppendsTheStep)
{
    appendStepAsTheReadmeDoes(2, {30.0f, 31.0f, 32.0f});
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_EQ(statesAndValues(m_dir, m_dir.file("solver.qmfx")),
              (std::vector<std::string>{"1 Step 1 at 0.1 20 21 22", "2 Step 2 at 0.2 30 31 32"}));
    zek::qmfx::File file;
    ASSERT_TRUE(file.open(zek::Str("solver.qmfx")));
    const zek::PtrRef<zek::qmfx::Block> block = file.database(0)->blockById(zek::qmfx::Block::RESULT, 1);
    const zek::qmfx::ResultBlock* result = dynamic_cast<const zek::qmfx::ResultBlock*>(block.get());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->stateCount(), 2u);
    EXPECT_EQ(result->resultValuesBlocks(result->stateIndex(2)), std::vector<int>{102});
}

// The step as a solver runs it, once per step with its number changed: each
// state has its own name, time and values block.
TEST_F(ReadmeSnippetTest, EachStepAddsItsOwnState)
{
    const int lastStep = 20;
    std::vector<std::string> expected{"1 Step 1 at 0.1 20 21 22"};
    for (int step = 2; step <= lastStep; ++step) {
        const float t = 10.0f * step;
        appendStepAsTheReadmeDoes(step, {t, t + 1, t + 2});
        char line[80];
        std::snprintf(line, sizeof line, "%d Step %d at %g %g %g %g", step, step, 0.1f * step, t, t + 1, t + 2);
        expected.push_back(line);
    }
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_EQ(statesAndValues(m_dir, m_dir.file("solver.qmfx")), expected);

    using namespace zek::qmfx;
    File file;
    ASSERT_TRUE(file.open(zek::Str("solver.qmfx")));
    const zek::PtrRef<Block> stateBlock = file.database(0)->blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(stateBlock.get());
    const zek::PtrRef<Block> resultBlock = file.database(0)->blockById(Block::RESULT, 1);
    const ResultBlock* result = dynamic_cast<const ResultBlock*>(resultBlock.get());
    ASSERT_NE(states, nullptr);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(states->stateCount(), size_t(lastStep));
    ASSERT_EQ(result->stateCount(), size_t(lastStep));
    for (int step = 2; step <= lastStep; ++step) {
        const size_t index = states->stateIndex(step);
        ASSERT_LT(index, states->stateCount()) << "state " << step;
        EXPECT_EQ(states->stateName(index).toUtf8(), "Step " + std::to_string(step));
        // The document keeps six significant digits of a time.
        EXPECT_FLOAT_EQ(states->stateReferenceValue(index), 0.1f * step) << "state " << step;
        EXPECT_EQ(result->resultValuesBlocks(result->stateIndex(step)), std::vector<int>{100 + step});
    }
}

// A file that the code before the close judged sessions whole wrote
// (tests/data/legacy_unlisted_states.qmfx): transformation result 1 on state
// 99, which its state info block never listed, and transformation result 2 on
// its group 9. The step appends to it as to any file of state 1; the close
// names what the file held so, which stays.
TEST_F(ReadmeSnippetTest, AppendsTheStepToAFileOfEarlierCodeWithAWarning)
{
    const char* data = std::getenv("QMFX_TEST_DATA");
    ASSERT_NE(data, nullptr) << "QMFX_TEST_DATA is not set";
    ASSERT_EQ(Shell("cp '" + std::string(data) + "/legacy_unlisted_states.qmfx' solver.qmfx").rc, 0);
    const std::vector<std::string> warnings = {
        "Database 0: transformation result block 1 refers to state 99, which the state info block does not list; the "
        "file held it so before this session, and keeps it.",
        "Database 0: transformation result block 2 refers to state 9, which the state info block lists as a group, "
        "not as a state; the file held it so before this session, and keeps it."};
    appendStepAsTheReadmeDoes(2, {30.0f, 31.0f, 32.0f});
    EXPECT_EQ(takeErrors(), warnings);
    EXPECT_EQ(statesAndValues(m_dir, m_dir.file("solver.qmfx")),
              (std::vector<std::string>{"1 Step 1 at 0.1 20 21 22", "9 Load cases at Undefined",
                                        "2 Step 2 at 0.2 30 31 32"}));
    expectZipToolsPass(m_dir, m_dir.file("solver.qmfx"));
    zek::qmfx::File file;
    ASSERT_TRUE(file.open(zek::Str("solver.qmfx")));
    zek::qmfx::Database& database = *file.database(0);
    const zek::PtrRef<zek::qmfx::Block> block = database.blockById(zek::qmfx::Block::RESULT, 1);
    const zek::qmfx::ResultBlock* result = dynamic_cast<const zek::qmfx::ResultBlock*>(block.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->resultValuesBlocks(result->stateIndex(2)), std::vector<int>{102});
    for (const auto& [id, states] : std::vector<std::pair<int, std::vector<int>>>{{1, {1, 99}}, {2, {9}}}) {
        const zek::PtrRef<zek::qmfx::Block> stored = database.blockById(zek::qmfx::Block::TRANSFORMATIONRESULT, id);
        const auto* transformation = dynamic_cast<const zek::qmfx::TransformationResultBlock*>(stored.get());
        ASSERT_NE(transformation, nullptr);
        std::vector<int> read;
        for (size_t i = 0; i < transformation->stateCount(); ++i) read.push_back(transformation->stateId(i));
        EXPECT_EQ(read, states) << id;
    }
    EXPECT_TRUE(file.close());
}

// Values for two of the three nodes: the result block that maps them to the
// nodes is refused, and the step stops there, naming it.
TEST_F(ReadmeSnippetTest, AWriteItCannotMakeStopsItNamingTheBlock)
{
    try {
        appendStepAsTheReadmeDoes(2, {30.0f, 31.0f});
        ADD_FAILURE() << "the step went on";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "failed: write result block 1");
    }
    EXPECT_TRUE(logged("Result block 1: result values block 102 holds 2 items, but the result maps it to the 3 nodes "
                       "of node block 1."));
    takeErrors();
    // Result block 1 still lists state 1 alone, a state the file holds.
    const std::vector<std::string> lines = statesAndValues(m_dir, m_dir.file("solver.qmfx"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "1 Step 1 at 0.1 20 21 22");
}

} // namespace test_zekqmfxReadmeSnippet
