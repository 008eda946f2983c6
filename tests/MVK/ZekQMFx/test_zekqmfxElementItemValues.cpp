// Values mapped to element nodes or element faces: writeBlock takes, for the
// element block their result maps them to, one item per node reference of
// its elements (in element order) or one per element face, and with item ids
// that many items for each element id they name. Every other count is
// refused, in the session that writes the element block and in an append
// over it; the refused block leaves no entry (Python's zipfile) and the
// reader does not find it.

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "QMFxElementBlock.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test_zekqmfxElementItemValues {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const int kNodes = 10;
const int kElements = 20;
const int kResult = 30;
const int kValues = 40;
const int kNodeCount = 100;

// An element block 20 over node block 10 (100 nodes), with its exact counts
// of elements, node references and faces.
struct Mesh {
    const char* what;
    int elements;
    int elementNodes;
    int faces;
    std::function<void(Database&)> write;
};

std::vector<int> indices(size_t count)
{
    std::vector<int> nodes(count);
    for (size_t i = 0; i < count; ++i) nodes[i] = static_cast<int>(i % kNodeCount);
    return nodes;
}

std::vector<int> idsFrom(int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

// Writes an element block of the public API (element ids when given).
void writeElements(Database& database, const std::function<void(ElementBlock&)>& fill)
{
    ElementBlock elements(kElements, true, false);
    elements.setNodeBlockId(kNodes);
    fill(elements);
    EXPECT_TRUE(database.writeBlock(&elements));
}

// 324 hexahedra, ids 1001 to 1324.
const Mesh kHexahedra = {"324 hexahedra", 324, 324 * 8, 324 * 6, [](Database& database) {
                             writeElements(database, [](ElementBlock& e) {
                                 EXPECT_TRUE(e.addElements(ElementBlock::HEXAHEDRONS, indices(324 * 8),
                                                           idsFrom(1001, 324)));
                             });
                         }};

// 30 ten-node tetrahedra, ids 1 to 30.
const Mesh kTetrahedra = {"30 tetrahedra", 30, 300, 120, [](Database& database) {
                              writeElements(database, [](ElementBlock& e) {
                                  EXPECT_TRUE(
                                      e.addElements(ElementBlock::TETRAHEDRONS_10, indices(300), idsFrom(1, 30)));
                              });
                          }};

// Hexahedra, wedges, a pyramid, quads, a triangle, beams and a point, ids 701
// to 712: 16 + 18 + 5 + 8 + 3 + 4 + 1 node references, 12 + 15 + 5 + 2 + 1
// faces (beams and points have none).
const Mesh kMixed = {"mixed block", 12, 55, 35, [](Database& database) {
                         writeElements(database, [](ElementBlock& e) {
                             const auto H = ElementBlock::HEXAHEDRONS, W = ElementBlock::PENTAHEDRONS,
                                        P = ElementBlock::PYRAMIDS, Q = ElementBlock::QUADS,
                                        T = ElementBlock::TRIANGLES, B = ElementBlock::BEAMS,
                                        O = ElementBlock::POINTS;
                             e.setElements({H, W, Q, B, H, W, P, W, Q, T, B, O}, indices(55), idsFrom(701, 12));
                             EXPECT_EQ(e.elementCount(), 12u);
                         });
                     }};

// Three polyhedrons (a tetrahedron, a pyramid and a wedge given by their
// faces), ids 501 to 503: 4 + 5 + 6 node references, 4 + 5 + 5 faces. The
// public API adds no polyhedrons: the storage's block is written through it.
const Mesh kPolyhedrons = {"polyhedrons", 3, 15, 14, [](Database& database) {
                               TestBlock<QMFxElementBlock> elements(kElements);
                               elements.internal()->SetNodeBlockID(kNodes);
                               QMFxElementBlockGroup* group = new QMFxElementBlockGroup;
                               group->iElementType = QMFEM_POLYHEDRONS;
                               group->iNumElements = 3;
                               const auto fill = [](QMIntArray& array, const std::vector<int>& values) {
                                   array.SetData(values.data(), static_cast<int>(values.size()), 0);
                               };
                               fill(group->aiConnects, indices(15));
                               fill(group->aiElementIDs, {501, 502, 503});
                               fill(group->aiPolyhedronElementNodeCounts, {4, 5, 6});
                               fill(group->aiPolyhedronFaceCounts, {4, 5, 5});
                               fill(group->aiPolyhedronFaceNodeCounts, {3, 3, 3, 3, 4, 3, 3, 3, 3, 3, 3, 4, 4, 4});
                               fill(group->aiPolyhedronFaceLocalNodes,
                                    {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2,                          //
                                     0, 3, 2, 1, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4,              //
                                     0, 2, 1, 3, 4, 5, 0, 1, 4, 3, 1, 2, 5, 4, 2, 0, 3, 5});
                               ASSERT_TRUE(elements.internal()->AddElementGroup(group));
                               EXPECT_TRUE(database.writeBlock(&elements));
                           }};

void writeNodes(Database& database)
{
    NodeBlock nodes(kNodes, false);
    EXPECT_TRUE(nodes.setNodes(std::vector<float>(3 * kNodeCount, 0.25f)));
    EXPECT_TRUE(database.writeBlock(&nodes));
}

void writeMesh(Database& database, const Mesh& mesh)
{
    writeNodes(database);
    mesh.write(database);
    const TestStateInfoBlock states(1);
    const TestGeometryBlock geometry(1);
    EXPECT_TRUE(database.writeBlock(&states));
    EXPECT_TRUE(database.writeBlock(&geometry));
}

ResultBlock::ResultType resultType(ResultValuesBlock::ResultValueDimension dimension)
{
    return dimension == ResultValuesBlock::SCALAR1D   ? ResultBlock::SCALAR
           : dimension == ResultValuesBlock::VECTOR3D ? ResultBlock::VECTOR
                                                      : ResultBlock::TENSOR;
}

// One result 30 in state 1 with values block 40 mapped to element block 20.
struct Values {
    ResultBlock::ResultMapping mapping;
    ResultValuesBlock::ResultValueDimension dimension;
    int items;                // without ids
    std::vector<int> ids;     // one per item; empty: no ids
    bool valuesFirst = false; // then the result block is the one refused

    int count() const { return ids.empty() ? items : static_cast<int>(ids.size()); }
    std::vector<float> values() const
    {
        std::vector<float> v(static_cast<size_t>(count()) * dimension);
        for (size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * static_cast<float>(i);
        return v;
    }
};

// Writes result 30 and values block 40; gives the id of the block that
// writeBlock refused, or 0.
int writeValues(Database& database, const Values& v)
{
    ResultBlock result(kResult, resultType(v.dimension), v.mapping);
    result.setName("Stress");
    result.setResultId(7);
    EXPECT_TRUE(result.addResultValuesBlock(kValues, 1));
    ResultValuesBlock values(kValues, v.dimension, !v.ids.empty());
    EXPECT_TRUE(values.setMapToBlockId(kElements, Block::ELEMENTS));
    EXPECT_TRUE(values.setResultValues(v.values(), v.ids));
    const Block* order[] = {&result, &values};
    if (v.valuesFirst) std::swap(order[0], order[1]);
    int refused = 0;
    for (const Block* block : order)
        if (!database.writeBlock(block)) refused = block->blockId();
    return refused;
}

// What the reader finds of values block 40: its values, or nothing; and
// whether it finds result block 30.
bool readValues(const std::string& path, std::vector<float>* values, bool* result = nullptr)
{
    File file;
    EXPECT_TRUE(file.open(zek::Str(path.c_str())));
    if (file.databaseCount() != 1) return false;
    Database& database = *file.database(0);
    if (result) *result = database.blockCount(Block::RESULT) == 1 && database.blockById(Block::RESULT, kResult).get();
    if (database.blockCount(Block::RESULTVALUES) == 0) return false;
    const zek::PtrRef<Block> block = database.blockById(Block::RESULTVALUES, kValues);
    const ResultValuesBlock* read = dynamic_cast<const ResultValuesBlock*>(block.get());
    if (!read) return false;
    *values = read->resultValues();
    return true;
}

std::string itemsOf(int count, const char* what)
{
    return "the " + std::to_string(count) + " element " + what + " of element block " + std::to_string(kElements);
}

struct Case {
    const Mesh* mesh;
    Values values;
    std::string refusal;  // empty: written
};

class ElementItemValuesTest : public ApiTest {
protected:
    // For each file: whether Python's zipfile, after testing every entry,
    // finds an entry of values block 40.
    std::map<std::string, bool> valuesEntries(const std::vector<std::string>& paths)
    {
        std::map<std::string, bool> found;
        for (const std::string& line :
             PythonLines(m_dir,
                         "import sys, zipfile\n"
                         "for path in sys.argv[1:]:\n"
                         "    with zipfile.ZipFile(path) as z:\n"
                         "        assert z.testzip() is None, path\n"
                         "        names = z.namelist()\n"
                         "    print(any(n.startswith('Database000/ResultValues/ResultValues0040') for n in names),"
                         " path)\n",
                         paths)) {
            const size_t blank = line.find(' ');
            found[line.substr(blank + 1)] = line.substr(0, blank) == "True";
        }
        return found;
    }

    // Each case in a file of its own: in the session that writes the mesh, or
    // in an append over a file that holds it.
    void runCases(const std::vector<Case>& cases, bool append)
    {
        std::vector<std::string> paths;
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            std::ostringstream trace;
            trace << c.mesh->what << ", case " << i << (append ? ", append" : ", one session");
            SCOPED_TRACE(trace.str());
            const std::string path = m_dir.file((append ? "append-" : "session-") + std::to_string(i) + ".qmfx");
            paths.push_back(path);
            takeErrors();
            int refused = 0;
            {
                File file;
                ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
                Database database(&file, "Model", 0);
                writeMesh(database, *c.mesh);
                if (!append) refused = writeValues(database, c.values);
                ASSERT_TRUE(file.close());
            }
            if (append) {
                File file;
                ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
                refused = writeValues(*file.database(0), c.values);
                ASSERT_TRUE(file.close());
            }
            const std::vector<std::string> errors = takeErrors();
            std::vector<float> read;
            bool result = false;
            const bool found = readValues(path, &read, &result);
            EXPECT_EQ(result, c.refusal.empty() || !c.values.valuesFirst);
            if (c.refusal.empty()) {
                EXPECT_EQ(refused, 0);
                EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
                ASSERT_TRUE(found);
                EXPECT_EQ(read, c.values.values());
                continue;
            }
            const int block = c.values.valuesFirst ? kResult : kValues;
            EXPECT_EQ(refused, block);
            EXPECT_EQ(errors, (std::vector<std::string>{c.refusal, "Error writing block to database. (block id " +
                                                                       std::to_string(block) + ", database id 0)."}));
            // A refused result block leaves the values without a result that
            // maps them; refused values are not there at all.
            EXPECT_EQ(found, c.values.valuesFirst);
            takeErrors();
        }
        const std::map<std::string, bool> entries = valuesEntries(paths);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(entries.at(paths[i]), cases[i].refusal.empty() || cases[i].values.valuesFirst)
                << cases[i].mesh->what << ", case " << i;
    }
};

const auto NODES = ResultBlock::ELEMENT_NODE_MAPPING;
const auto FACES = ResultBlock::ELEMENT_FACE_MAPPING;
const auto S = ResultValuesBlock::SCALAR1D;
const auto V = ResultValuesBlock::VECTOR3D;
const auto T6 = ResultValuesBlock::TENSOR6D;

std::string countRefusal(int items, ResultBlock::ResultMapping mapping, const Mesh& mesh)
{
    return "Result values block 40 holds " + std::to_string(items) + " items, but result block 30 maps it to " +
           (mapping == NODES ? itemsOf(mesh.elementNodes, "nodes") : itemsOf(mesh.faces, "faces")) + ".";
}

// Per mesh and mapping, the one count of items taken and a few others, in
// all three dimensions; the 324 hexahedra with the counts that were all
// taken before, 324 to 2592.
std::vector<Case> countCases()
{
    std::vector<Case> cases;
    const ResultValuesBlock::ResultValueDimension dimensions[] = {S, V, T6};
    int d = 0;
    for (const Mesh* mesh : {&kHexahedra, &kTetrahedra, &kMixed, &kPolyhedrons}) {
        std::vector<int> counts = {mesh->elements, mesh->elementNodes, mesh->faces, mesh->elementNodes + 1};
        if (mesh == &kHexahedra) counts = {324, 1000, 1296, 1944, 2268, 2592};
        for (const ResultBlock::ResultMapping mapping : {NODES, FACES}) {
            const int expected = mapping == NODES ? mesh->elementNodes : mesh->faces;
            for (const int count : counts) {
                const ResultValuesBlock::ResultValueDimension dimension = dimensions[d++ % 3];
                cases.push_back({mesh, {mapping, dimension, count, {}},
                                 count == expected ? "" : countRefusal(count, mapping, *mesh)});
            }
        }
    }
    return cases;
}

TEST_F(ElementItemValuesTest, ItemCountsOtherThanTheElementBlocksAreRefusedInOneSession)
{
    runCases(countCases(), false);
}

TEST_F(ElementItemValuesTest, ItemCountsOtherThanTheStoredElementBlocksAreRefusedInAnAppend)
{
    runCases(countCases(), true);
}

// Written before its result block, the values are judged when the result
// block comes: the result block is refused with the same counts.
TEST_F(ElementItemValuesTest, ResultBlockWrittenAfterItsValuesIsRefusedForTheirCount)
{
    Values faces = {FACES, V, 1000, {}, true};
    Values nodes = {NODES, S, 55, {}, true};
    Values polyhedronFaces = {FACES, T6, 15, {}, true};
    const std::vector<Case> cases = {
        {&kHexahedra, faces,
         "Result block 30: result values block 40 holds 1000 items, but the result maps it to " +
             itemsOf(1944, "faces") + "."},
        {&kMixed, nodes, ""},
        {&kPolyhedrons, polyhedronFaces,
         "Result block 30: result values block 40 holds 15 items, but the result maps it to " +
             itemsOf(14, "faces") + "."},
    };
    runCases(cases, false);
    runCases(cases, true);
}

// With item ids, each id names an element of the block and comes with its
// node (or face) count of items; elements left out are allowed, as for
// node and element values with ids.
TEST_F(ElementItemValuesTest, ItemsWithIdsComeAsManyAsTheirElementHas)
{
    const auto repeat = [](std::vector<std::pair<int, int>> runs) {
        std::vector<int> ids;
        for (const auto& run : runs) ids.insert(ids.end(), static_cast<size_t>(run.second), run.first);
        return ids;
    };
    const std::string holds = "Result values block 40 holds ";
    const std::vector<Case> cases = {
        {&kHexahedra, {NODES, S, 0, repeat({{1001, 8}, {1324, 8}})}, ""},
        {&kHexahedra, {FACES, V, 0, repeat({{1002, 6}})}, ""},
        {&kHexahedra, {NODES, S, 0, repeat({{1001, 8}, {1002, 7}})},
         holds + "7 items with element id 1002, but result block 30 maps it to the 8 element nodes of element 1002 "
                 "of element block 20."},
        {&kHexahedra, {FACES, S, 0, repeat({{1003, 8}})},
         holds + "8 items with element id 1003, but result block 30 maps it to the 6 element faces of element 1003 "
                 "of element block 20."},
        {&kHexahedra, {NODES, T6, 0, repeat({{1001, 8}, {999, 8}})},
         holds + "8 items with element id 999, but result block 30 maps it to element block 20, which holds no "
                 "element with id 999."},
        // The items of one element need not follow one another.
        {&kMixed, {NODES, S, 0, {703, 712, 703, 703, 703}}, ""},
        {&kMixed, {FACES, S, 0, repeat({{701, 6}, {709, 1}, {702, 5}})}, ""},
        {&kMixed, {FACES, S, 0, repeat({{701, 6}, {704, 2}})},
         holds + "2 items with element id 704, but result block 30 maps it to the 0 element faces of element 704 "
                 "of element block 20."},
        {&kPolyhedrons, {NODES, V, 0, repeat({{503, 6}, {501, 4}})}, ""},
        {&kPolyhedrons, {FACES, S, 0, repeat({{502, 4}})},
         holds + "4 items with element id 502, but result block 30 maps it to the 5 element faces of element 502 "
                 "of element block 20."},
        // Written before the result block, the values are judged when it comes.
        {&kPolyhedrons, {NODES, S, 0, repeat({{502, 5}}), true}, ""},
        {&kPolyhedrons, {FACES, S, 0, repeat({{502, 6}}), true},
         "Result block 30: result values block 40 holds 6 items with element id 502, but the result maps it to the "
         "5 element faces of element 502 of element block 20."},
    };
    runCases(cases, false);
    runCases(cases, true);
}

// An element block written without element ids holds no element that ids
// can name.
TEST_F(ElementItemValuesTest, ItemsWithIdsOnAnElementBlockWithoutIdsAreRefused)
{
    const Mesh withoutIds = {"tetrahedra without ids", 5, 20, 20, [](Database& database) {
                                 ElementBlock elements(kElements, false, false);
                                 elements.setNodeBlockId(kNodes);
                                 EXPECT_TRUE(elements.addElements(ElementBlock::TETRAHEDRONS, indices(20)));
                                 EXPECT_TRUE(database.writeBlock(&elements));
                             }};
    const std::vector<Case> cases = {
        {&withoutIds, {NODES, S, 0, {1, 1, 1, 1}},
         "Result values block 40 holds 4 items with element id 1, but result block 30 maps it to element block 20, "
         "which holds no element with id 1."},
        {&withoutIds, {NODES, S, 20, {}}, ""},
    };
    runCases(cases, false);
    runCases(cases, true);
}

// A values block written again with a refused count leaves the stored one
// as it was: its entries (their CRCs by Python's zipfile) and its values.
TEST_F(ElementItemValuesTest, RefusedValuesLeaveTheStoredBlockAsItWas)
{
    const std::string path = m_dir.file("stored.qmfx");
    const Values good = {NODES, S, 2592, {}};
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeMesh(database, kHexahedra);
        ASSERT_EQ(writeValues(database, good), 0);
        ASSERT_TRUE(file.close());
    }
    const std::vector<std::string> before = ZipEntryCrcs(m_dir, path, "Database000/ResultValues/");
    ASSERT_FALSE(before.empty());
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
        takeErrors();
        EXPECT_EQ(writeValues(*file.database(0), {NODES, S, 1944, {}}), kValues);
        EXPECT_EQ(takeErrors(), (std::vector<std::string>{countRefusal(1944, NODES, kHexahedra),
                                                           "Error writing block to database. (block id 40, database "
                                                           "id 0)."}));
        ASSERT_TRUE(file.close());
    }
    EXPECT_EQ(ZipEntryCrcs(m_dir, path, "Database000/ResultValues/"), before);
    std::vector<float> read;
    ASSERT_TRUE(readValues(path, &read));
    EXPECT_EQ(read, good.values());
}

} // namespace
} // namespace test_zekqmfxElementItemValues
