// The solver's road of the README: the model and the first state written with
// the file, then one append per step, each reading the stored state info and
// result blocks, extending them by the new state and writing them again with
// the new values blocks. Every state reads back, through the reader and
// through Python's zipfile reading the documents and data entries.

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

#include <sstream>
#include <string>
#include <vector>

namespace test_zekqmfxSolverRoad {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// State 1 comes from the session that creates the file, and states 2 to 5 from one append each, so
// this value means four appends.
const int kSteps = 5;
// Each id is used three ways: as the block id, as the result id and, times 100, as the base of the
// values block ids. The Python script below names the ids 1 and 2 literally, so it has to change
// with them.
const int kTemperature = 1;  // result block id, result id
const int kStress = 2;
// A grid of 3 by 2 by 2 nodes. The four nodes between the two hexahedra are stored once.
const int kNodeCount = 12;   // two hexahedra side by side
// Eight corners for each of the two elements. Shared nodes count once per element here, which is
// why this is 16 and not 12.
const int kElementNodes = 16;

// Values block ids: 100 and 200 plus the step.
int valuesId(int result, int step) { return 100 * result + step; }

// Temperature per node, one stress component pair per element node (as
// x, y, z vectors).
std::vector<float> values(int result, int step)
{
    // Each number encodes its origin, so a mixed-up step or position shows in the failure text.
    // Node 3 in step 2 has temperature 20 + 20 + 3 = 43, and component 1 at element node 3 in step
    // 2 is 2000 + 30 + 1 = 2031. All are small whole numbers, which a float holds exactly, so the
    // checks can compare for equality.
    std::vector<float> v;
    if (result == kTemperature)
        for (int n = 0; n < kNodeCount; ++n) v.push_back(20.0f + static_cast<float>(step * 10 + n));
    else
        for (int k = 0; k < kElementNodes; ++k)
            for (int c = 0; c < 3; ++c) v.push_back(static_cast<float>(step * 1000 + k * 10 + c));
    return v;
}

// The ASSERT macros need a function that returns void. A failure leaves only this function, not
// the test that called it.
void writeModel(Database& database)
{
    NodeBlock nodes(1, true);
    std::vector<float> xyz;
    std::vector<int> ids;
    for (int n = 0; n < kNodeCount; ++n) {
        // x runs fastest, then y, then z: n = 7 gives (1, 0, 1) and gets id 1008.
        xyz.insert(xyz.end(), {static_cast<float>(n % 3), static_cast<float>(n / 3 % 2), static_cast<float>(n / 6)});
        ids.push_back(1001 + n);
    }
    ASSERT_TRUE(nodes.setNodes(xyz, ids));
    ASSERT_TRUE(database.writeBlock(&nodes));
    ElementBlock elements(1, true, true);
    elements.setNodeBlockId(1);
    // Corners are listed by node id, not by index: four around the square at z = 0, then the four
    // above them in the same order. The second element starts at 1002 and shares 1002, 1005, 1008
    // and 1011 with the first. The last list holds the element ids.
    ASSERT_TRUE(elements.addElements(ElementBlock::HEXAHEDRONS,
                                     {1001, 1002, 1005, 1004, 1007, 1008, 1011, 1010, 1002, 1003, 1006, 1005, 1008,
                                      1009, 1012, 1011},
                                     {1, 2}));
    ASSERT_TRUE(database.writeBlock(&elements));
    GeometryBlock geometry(1);
    // Geometry 0 gets element block 1 as part 1, for state 1 only. The appends below don't write
    // the geometry again.
    ASSERT_TRUE(geometry.setElementBlocksForState(0, {1}, 1, {1}));
    ASSERT_TRUE(database.writeBlock(&geometry));
}

void writeValues(Database& database, int step)
{
    ResultValuesBlock temperature(valuesId(kTemperature, step), ResultValuesBlock::SCALAR1D, false);
    // Both values blocks map to a block with id 1. The type argument tells node block 1 from
    // element block 1.
    ASSERT_TRUE(temperature.setMapToBlockId(1, Block::NODES));
    ASSERT_TRUE(temperature.setResultValues(values(kTemperature, step)));
    ASSERT_TRUE(database.writeBlock(&temperature));
    ResultValuesBlock stress(valuesId(kStress, step), ResultValuesBlock::VECTOR3D, false);
    ASSERT_TRUE(stress.setMapToBlockId(1, Block::ELEMENTS));
    // 16 vectors of three components make 48 floats, in the order of the corner list given to the
    // element block.
    ASSERT_TRUE(stress.setResultValues(values(kStress, step)));
    ASSERT_TRUE(database.writeBlock(&stress));
}

// The writing, the reader's check and the lines expected from Python all take the name from here,
// so they can't drift apart.
std::string stateName(int step) { return "Step " + std::to_string(step); }

class SolverRoadTest : public ApiTest {};

} // namespace

TEST_F(SolverRoadTest, OneStatePerAppendReadsBackEveryState)
{
    const std::string path = m_dir.file("solver.qmfx");
    // The file: the model, state 1, its results.
    {
        // The scope ends this File and its Database before the first append opens the same path.
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        // Database number 0 is the folder Database000 that the Python script reads.
        Database database(&file, "Solver", 0);
        writeModel(database);
        StateInfoBlock states;
        ASSERT_TRUE(states.addStateInfo(1, stateName(1).c_str(), 0.1f, StateInfoBlock::TIME));
        ASSERT_TRUE(database.writeBlock(&states));
        writeValues(database, 1);
        ResultBlock temperature(kTemperature, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
        temperature.setName("Temperature");
        temperature.setResultId(kTemperature);
        // The values block id comes first and the state id second: block 101 belongs to state 1.
        ASSERT_TRUE(temperature.addResultValuesBlock(valuesId(kTemperature, 1), 1));
        ASSERT_TRUE(database.writeBlock(&temperature));
        ResultBlock stress(kStress, ResultBlock::VECTOR, ResultBlock::ELEMENT_NODE_MAPPING);
        stress.setName("Principal stress");
        stress.setResultId(kStress);
        ASSERT_TRUE(stress.addResultValuesBlock(valuesId(kStress, 1), 1));
        ASSERT_TRUE(database.writeBlock(&stress));
        ASSERT_TRUE(file.close());
    }
    // One append per step: the stored blocks read, extended and written again.
    for (int step = 2; step <= kSteps; ++step) {
        SCOPED_TRACE(stateName(step));
        // A new File in each round means that a step knows earlier states only from what was
        // stored on disk.
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        Database& database = *file.database(0);
        // This reference keeps the block alive while the plain pointer from the cast is in use.
        const zek::PtrRef<Block> storedStates = database.blockById(Block::STATEINFO, 1);
        StateInfoBlock* states = dynamic_cast<StateInfoBlock*>(storedStates.get());
        ASSERT_NE(states, nullptr);
        ASSERT_TRUE(states->addStateInfo(step, stateName(step).c_str(), 0.1f * static_cast<float>(step),
                                         StateInfoBlock::TIME));
        // The block keeps its id, so the longer list takes the place of the stored one. The values
        // blocks get new ids instead, and those of earlier steps stay untouched.
        ASSERT_TRUE(database.writeBlock(states));
        writeValues(database, step);
        for (int id : {kTemperature, kStress}) {
            const zek::PtrRef<Block> stored = database.blockById(Block::RESULT, id);
            ResultBlock* result = dynamic_cast<ResultBlock*>(stored.get());
            ASSERT_NE(result, nullptr);
            // For stress in step 3 this adds values block 203 to state 3, next to the stored
            // entries for states 1 and 2.
            ASSERT_TRUE(result->addResultValuesBlock(valuesId(id, step), step));
            ASSERT_TRUE(database.writeBlock(result));
        }
        ASSERT_TRUE(file.close());
        EXPECT_TRUE(takeErrors().empty());
    }

    // The reader: every state, each result's values block in it, the values.
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    const zek::PtrRef<Block> statesBlock = database.blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(statesBlock.get());
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->stateCount(), static_cast<size_t>(kSteps));
    // Two results in five states make ten values blocks; a lower count would mean that an append
    // lost earlier ones.
    EXPECT_EQ(database.blockCount(Block::RESULTVALUES), 2u * kSteps);
    for (int id : {kTemperature, kStress}) {
        const zek::PtrRef<Block> block = database.blockById(Block::RESULT, id);
        const ResultBlock* result = dynamic_cast<const ResultBlock*>(block.get());
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->stateCount(), static_cast<size_t>(kSteps));
        for (size_t s = 0; s < states->stateCount(); ++s) {
            const int step = states->stateId(s);
            EXPECT_EQ(states->stateName(s), zek::Str(stateName(step).c_str()));
            // The result block is asked by position, not by state id, so the id is turned into its
            // index first.
            const std::vector<int> ids = result->resultValuesBlocks(result->stateIndex(step));
            // This has to be an ASSERT, because the next line reads ids[0].
            ASSERT_EQ(ids, std::vector<int>{valuesId(id, step)});
            const zek::PtrRef<Block> valuesBlock = database.blockById(Block::RESULTVALUES, ids[0]);
            const ResultValuesBlock* read = dynamic_cast<const ResultValuesBlock*>(valuesBlock.get());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->resultValues(), values(id, step)) << id << " in state " << step;
        }
    }

    // Python's zipfile: the documents name each state's values block, whose
    // entry holds its values.
    std::vector<std::string> expected;
    // States outside and results inside, the same nesting as the script's loops, because the lines
    // are compared in order.
    for (int step = 1; step <= kSteps; ++step)
        for (int id : {kTemperature, kStress}) {
            std::ostringstream line;
            line << step << " " << stateName(step) << " " << id;
            // The stream's default format and the script's %g both print up to six significant
            // digits, so 5152 looks the same on both sides.
            for (float v : values(id, step)) line << " " << v;
            expected.push_back(line.str());
        }
    // testzip checks the CRC of every entry. The [ids] pattern fails unless exactly one State of
    // the result document has the wanted id, and the assert allows it only one values block. The
    // data entry is read as bare little-endian 4-byte floats, so its size alone gives the count:
    // 48 bytes are the 12 temperatures.
    EXPECT_EQ(PythonLines(m_dir,
                          "import struct, sys, zipfile, xml.etree.ElementTree as ET\n"
                          "ns = {'q': 'http://www.zek.com/QMFx'}\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "assert z.testzip() is None\n"
                          "doc = lambda name: ET.fromstring(z.read('Database000/' + name))\n"
                          "states = doc('StateInfo/StateInfo0001.xml').findall('q:State', ns)\n"
                          "for state in states:\n"
                          "    sid = state.get('ID')\n"
                          "    for rid in (1, 2):\n"
                          "        result = doc('Results/Results%04d.xml' % rid)\n"
                          "        [ids] = [[v.text for v in s.find('q:ResultValues', ns)] for s in"
                          " result.findall('q:State', ns) if s.get('ID') == sid]\n"
                          "        assert len(ids) == 1, ids\n"
                          "        values = doc('ResultValues/ResultValues%04d.xml' % int(ids[0]))\n"
                          "        entry = values.find('q:File', ns).get('Filename').replace('\\\\', '/')\n"
                          "        data = z.read('Database000/' + entry)\n"
                          "        floats = struct.unpack('<%df' % (len(data) // 4), data)\n"
                          "        print(sid, state.get('Name'), rid, ' '.join('%g' % f for f in floats))\n",
                          {path}),
              expected);
    // Readers from the file's start (a Java program's ZipInputStream, bsdtar
    // reading a pipe) find every entry after the appends.
    expectStreams(m_dir, path);
}

} // namespace test_zekqmfxSolverRoad
