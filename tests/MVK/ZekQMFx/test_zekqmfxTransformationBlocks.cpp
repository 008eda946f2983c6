/*
 * Exercises the two blocks that store transformation results: a values block holds a 4x4 matrix
 * and the id of the block it applies to, and a result block holds a result id and, per state, a
 * list of values block ids. The earlier tests work on objects in memory and observe refused calls
 * through return values, asserts and log messages. The later tests use a fixture that writes both
 * blocks through a database, then searches the XML entries of the archive or opens the file again
 * and compares. One test edits the archive between writing and reading, to reach contents that the
 * setters refuse.
 */
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"
#include "qdlTestSupport.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_zekqmfxTransformationBlocks {

using namespace zek::qmfx;

namespace {

// The largest size_t. stateIndex() returns it for a state id that is not there, and the tests also
// pass it in as an index that is out of range.
const size_t kNoIndex = static_cast<size_t>(-1);

// Lets a list be written inside a gtest macro: the preprocessor would split a bare {8, 9} at its
// comma, but the parentheses of the call keep it one argument.
std::vector<int> ids(std::initializer_list<int> l) { return std::vector<int>(l); }

// Relies on a default Mat4d being the identity, so the result has ones on the diagonal and the
// value at row 0, column 3. With 5.0 the first row is 1 0 0 5.
zek::Mat4d matrixWith03(double value)
{
    zek::Mat4d m;
    m.setRowCol(0, 3, value);
    return m;
}

} // namespace

// The default name is built from the block id, 12, and does not follow the result id: setting that
// to 3 leaves the name alone. A result id of -1 means none is set. An empty name is kept as given
// and does not bring the default back.
TEST(TransformationResultBlock, DefaultNameCarriesTheBlockId)
{
    TransformationResultBlock block(12);
    EXPECT_EQ("Transformation result 12", block.name().toStdString());
    EXPECT_EQ(-1, block.resultId());
    EXPECT_EQ(0u, block.stateCount());
    block.setResultId(3);
    EXPECT_EQ(3, block.resultId());
    EXPECT_EQ("Transformation result 12", block.name().toStdString());
    EXPECT_EQ(Block::TRANSFORMATIONRESULT, block.blockType());
    block.setName(zek::Str(L"Rigid \u00e9 motion"));
    EXPECT_EQ(std::wstring(L"Rigid \u00e9 motion"), block.name().toStdWString());
    block.setName(zek::Str(""));
    EXPECT_TRUE(block.name().toStdWString().empty());
}

// Adding an id that the state already has succeeds without storing it again, so 8, 8, 9 gives the
// list 8, 9. Uniqueness holds within a state: 8 goes into state 4 as well. Without a state id the
// call means state 1.
TEST(TransformationResultBlock, AddKeepsIdsUniquePerState)
{
    TransformationResultBlock block(1);
    EXPECT_TRUE(block.addTransformationResultValuesBlock(8));
    EXPECT_TRUE(block.addTransformationResultValuesBlock(8));
    EXPECT_TRUE(block.addTransformationResultValuesBlock(9));
    EXPECT_TRUE(block.addTransformationResultValuesBlock(8, 4));
    ASSERT_EQ(2u, block.stateCount());
    EXPECT_EQ(1, block.stateId(0));
    EXPECT_EQ(4, block.stateId(1));
    EXPECT_EQ(ids({8, 9}), block.transformationResultValuesBlocks(0));
    EXPECT_EQ(2, block.transformationResultValuesBlockCount(0));
    EXPECT_EQ(1, block.transformationResultValuesBlockCount(1));
    // Index 2 is one past the two states. The count getter answers -1 there, which tells a missing
    // state from an empty one, while the list getter answers with an empty list.
    EXPECT_EQ(-1, block.transformationResultValuesBlockCount(2));
    EXPECT_TRUE(block.transformationResultValuesBlocks(2).empty());
    EXPECT_TRUE(block.transformationResultValuesBlocks(kNoIndex).empty());
    EXPECT_EQ(-1, block.stateId(block.stateCount()));
    EXPECT_EQ(1u, block.stateIndex(4));
    EXPECT_EQ(kNoIndex, block.stateIndex(99));
    EXPECT_EQ(kNoIndex, block.stateIndex(-1));
}

TEST(TransformationResultBlock, SetReplacesTheStateList)
{
    TransformationResultBlock block(1);
    EXPECT_TRUE(block.setTransformationResultValuesBlocks(ids({5, 6, 7}), 2));
    ASSERT_EQ(1u, block.stateCount());
    EXPECT_EQ(2, block.stateId(0));
    EXPECT_EQ(ids({5, 6, 7}), block.transformationResultValuesBlocks(0));
    // State 2 exists already, so its list 5, 6, 7 is replaced by 9 and no second entry for the
    // state appears.
    EXPECT_TRUE(block.setTransformationResultValuesBlocks(ids({9}), 2));
    EXPECT_EQ(1u, block.stateCount());
    EXPECT_EQ(ids({9}), block.transformationResultValuesBlocks(0));
    // The list is taken as given, duplicates and order included.
    EXPECT_TRUE(block.setTransformationResultValuesBlocks(ids({3, 1, 3})));
    // State 1 was set after state 2 and stands behind it at index 1: states keep the order in
    // which they were added and are not sorted by id.
    EXPECT_EQ(1u, block.stateIndex(1));
    EXPECT_EQ(ids({3, 1, 3}), block.transformationResultValuesBlocks(1));
}

TEST(TransformationResultBlock, FailedPreconditionsChangeNothing)
{
    TransformationResultBlock block(1);
    ASSERT_TRUE(block.addTransformationResultValuesBlock(8));
    // expr is the exact condition text that the assert reports, so rewording a condition in the
    // block means changing it here too. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    struct Case {
        const char* expr;
        bool (*call)(TransformationResultBlock&);
    } cases[] = {
        {"!transformationResultValuesBlockIds.empty() && numBlocks > 0",
         [](TransformationResultBlock& b) { return b.setTransformationResultValuesBlocks(ids({}), 1); }},
        {"stateId >= 0", [](TransformationResultBlock& b) { return b.setTransformationResultValuesBlocks(ids({1}), -2); }},
        {"transformationResultValuesBlockId >= 0",
         [](TransformationResultBlock& b) { return b.addTransformationResultValuesBlock(-4); }},
        {"stateId >= 0", [](TransformationResultBlock& b) { return b.addTransformationResultValuesBlock(2, -1); }},
    };
    // The same block goes through every case, so a refused call that still changed something would
    // show up in the checks below: it must keep its one state with the list 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        // Created anew for each case, so that the list compared below holds the asserts of this
        // one call.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(c.call(block));
        EXPECT_EQ(std::vector<std::string>{c.expr}, asserts.exprs());
        EXPECT_EQ(1u, block.stateCount());
        EXPECT_EQ(ids({8}), block.transformationResultValuesBlocks(0));
    }
}

TEST(TransformationResultBlock, ValidityNeedsStatesThenResultIdThenBlockId)
{
    qdltest::CaptureLogger log("zek.comp.qmfx");
    TransformationResultBlock block(7);
    // Neither a state nor a result id is set yet, but one message is logged: the check stops at
    // the first failure. Adding a state lets the second call get as far as the missing result id.
    EXPECT_FALSE(block.checkValidity());
    block.addTransformationResultValuesBlock(1);
    EXPECT_FALSE(block.checkValidity());
    // Zero is a valid result id; the unset value is -1.
    block.setResultId(0);
    EXPECT_TRUE(block.checkValidity());
    // The extra parentheses keep the macro from splitting the initializer list at its comma.
    EXPECT_EQ((std::vector<std::string>{"No states defined on transformation result block (block id 7).",
                                        "No result id defined for transformation result block (block id 7)."}),
              log.messages());
    // Empties the log, so that the list at the end of the test holds just what the block with the
    // negative id causes.
    log.take();

    // States and result id are in order here, which leaves the block id as the sole reason for the
    // failure. The message is expected twice over the life of this block up to the check.
    TransformationResultBlock negative(-1);
    negative.addTransformationResultValuesBlock(1);
    negative.setResultId(2);
    EXPECT_FALSE(negative.checkValidity());
    EXPECT_EQ("Transformation result -1", negative.name().toStdString());
    EXPECT_EQ((std::vector<std::string>{"Negative block id -1 supplied.", "Negative block id -1 supplied."}),
              log.messages());
}

TEST(TransformationResultValuesBlock, NewBlockHasIdentityAndNoTarget)
{
    qdltest::CaptureLogger log("zek.comp.qmfx");
    TransformationResultValuesBlock block(4);
    EXPECT_EQ(Block::TRANSFORMATIONRESULTVALUES, block.blockType());
    const zek::Mat4d m = block.matrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(r == c ? 1.0 : 0.0, m.rowCol(r, c));

    qdltest::ExpectAsserts asserts;
    // Starts from a type that is not expected back, so that the comparison with NODES proves that
    // the call wrote to it.
    Block::BlockType type = Block::SET;
    EXPECT_EQ(-1, block.mapToBlockId(&type));
    EXPECT_EQ(Block::NODES, type);
    EXPECT_EQ((std::vector<std::string>{"ASSERT:  'Invalid enum value given(QMFxBlockType). Check log for more info.'",
                                        "(Block::ELEMENTS == iBlockType)"}),
              asserts.exprs());
    // Unlike the result block's check, this one does not stop at the first failure: it reports
    // both the missing target id and the invalid type. The enum message ahead of them comes from
    // the mapToBlockId() call above.
    EXPECT_FALSE(block.checkValidity());
    EXPECT_EQ((std::vector<std::string>{
                  "Invalid type enum 999999 given (QMFxBlockType)",
                  "Target block id for mapping not set on transformation result values block (block id 4).",
                  "Invalid target block type set on transformation result values block (block id 4), must be "
                  "_ELEMENTS or NODES."}),
              log.messages());
}

TEST(TransformationResultValuesBlock, OnlyElementBlocksAreTargets)
{
    TransformationResultValuesBlock block(0);
    // The third case has both a wrong type and a negative id, yet just the type's condition is
    // expected: the type is checked first. The negative id is reported once the type is ELEMENTS.
    struct Case {
        int id;
        Block::BlockType type;
        const char* expr;
    } cases[] = {
        {3, Block::NODES, "(blockType == Block::ELEMENTS)"},
        {3, Block::GEOMETRY, "(blockType == Block::ELEMENTS)"},
        {-1, Block::NODES, "(blockType == Block::ELEMENTS)"},
        {-1, Block::ELEMENTS, "blockId >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(block.setMapToBlockId(c.id, c.type));
        EXPECT_EQ(std::vector<std::string>{c.expr}, asserts.exprs());
    }
    {
        // After four refused calls the block must be as it was when new: invalid, and with -1 as
        // its target id.
        qdltest::CaptureLogger log("zek.comp.qmfx");
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(block.checkValidity());  // still no target
        Block::BlockType type = Block::SET;
        EXPECT_EQ(-1, block.mapToBlockId(&type));
        asserts.exprs();
    }

    EXPECT_TRUE(block.setMapToBlockId(3, Block::ELEMENTS));
    Block::BlockType type = Block::SET;
    EXPECT_EQ(3, block.mapToBlockId(&type));
    EXPECT_EQ(Block::ELEMENTS, type);
    qdltest::CaptureLogger log("zek.comp.qmfx");
    EXPECT_TRUE(block.checkValidity());
    EXPECT_TRUE(log.messages().empty());

    qdltest::ExpectAsserts asserts;
    // A null type pointer raises an assert and gives -1, even though the target id 3 is set.
    EXPECT_EQ(-1, block.mapToBlockId(nullptr));
    EXPECT_EQ(std::vector<std::string>{"blockType"}, asserts.exprs());

    // Setting a target works on a block with a negative id; it is checkValidity() that turns such
    // a block down.
    TransformationResultValuesBlock negative(-2);
    EXPECT_TRUE(negative.setMapToBlockId(0, Block::ELEMENTS));
    EXPECT_FALSE(negative.checkValidity());
}

TEST(TransformationResultValuesBlock, MatrixRoundTripsAllSixteenValues)
{
    TransformationResultValuesBlock block(1);
    block.setMatrix(matrixWith03(5.0));
    // Checking the mirrored position too catches a matrix whose rows and columns are swapped on
    // the way in or out.
    EXPECT_EQ(5.0, block.matrix().rowCol(0, 3));
    EXPECT_EQ(0.0, block.matrix().rowCol(3, 0));

    zek::Mat4d m;
    // Gives all sixteen cells different values, for example 23.25 at row 2, column 3, so that any
    // two cells exchanged are noticed. A quarter is exact in binary, which allows comparing
    // without a tolerance.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.setRowCol(r, c, r * 10.0 + c + 0.25);
    block.setMatrix(m);
    const zek::Mat4d back = block.matrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(r * 10.0 + c + 0.25, back.rowCol(r, c));
}

namespace {

// The two blocks are members, so a test can alter them first and then call writeFile(name) to
// store the result. Files go into the directory m_dir that the base class provides.
class TransformationFileTest : public qmfxapitest::ApiTest {
protected:
    // The pair the tests start from: values block 1 on element block 3;
    // result block 2 with result id 4 and values blocks 1 and 7 in state 1.
    TransformationFileTest() : values(1), result(2)
    {
        values.setMapToBlockId(3, Block::ELEMENTS);
        result.setResultId(4);
        // Values block 7 is never written to a file. The result block refers to values blocks by
        // id alone, and the writes in these tests succeed without it.
        result.setTransformationResultValuesBlocks(ids({1, 7}), 1);
    }

    // Returns the path for the test to open. The actual writing sits in the overload below because
    // gtest's ASSERT macros need a function that returns void.
    std::string writeFile(const std::string& name)
    {
        const std::string path = m_dir.file(name);
        writeFile(path, result, values);
        return path;
    }

    TransformationResultValuesBlock values;
    TransformationResultBlock result;

    // Writes both blocks (and what a database needs to close: states 1 and 2,
    // a geometry) into a new file.
    void writeFile(const std::string& path, const TransformationResultBlock& result,
                   const TransformationResultValuesBlock& values)
    {
        // Declared before the database, which holds a pointer to it, so that the file is destroyed
        // after the database.
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 1);
        StateInfoBlock states;
        for (int id : {1, 2}) ASSERT_TRUE(states.addStateInfo(id, "", 0.0f, StateInfoBlock::TIME));
        const qmfxapitest::TestGeometryBlock geometry(1);
        ASSERT_TRUE(database.writeBlock(&states));
        ASSERT_TRUE(database.writeBlock(&geometry));
        ASSERT_TRUE(database.writeBlock(&values));
        ASSERT_TRUE(database.writeBlock(&result));
        ASSERT_TRUE(file.close());
    }

    // Rewrites the archive with one text replaced in the entry ending in suffix.
    void patchEntry(const std::string& path, const std::string& suffix, const std::string& from,
                    const std::string& to)
    {
        // Reads all entries into memory before opening the same path for writing, since that
        // truncates the archive. The script exits with 1 unless the old text occurred exactly
        // once, so a changed XML format fails here and does not leave the test running on an
        // unpatched file.
        const qmfxapitest::RunResult r = qmfxapitest::Python(
            m_dir,
            "import sys, zipfile\n"
            "path, suffix, old, new = sys.argv[1:5]\n"
            "src = zipfile.ZipFile(path)\n"
            "items = [(i, src.read(i)) for i in src.infolist()]\n"
            "src.close()\n"
            "hits = 0\n"
            "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as dst:\n"
            "    for info, data in items:\n"
            "        if info.filename.endswith(suffix):\n"
            "            hits += data.count(old.encode())\n"
            "            data = data.replace(old.encode(), new.encode())\n"
            "        dst.writestr(info, data)\n"
            "sys.exit(0 if hits == 1 else 1)\n",
            {path, suffix, from, to});
        ASSERT_EQ(0, r.rc) << r.out;
    }

    // Finds an entry by the end of its name, so the tests need not know the folder inside the
    // archive. The size comparison comes first because the unsigned subtraction would wrap around
    // for a name shorter than the suffix.
    std::string entry(const std::string& path, const std::string& suffix)
    {
        for (const std::string& name : qmfxapitest::ZipEntryNames(m_dir, path))
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return qmfxapitest::ZipEntry(m_dir, path, name);
        // Contains none of the texts searched for, so a missing entry fails those checks and is
        // shown in their output.
        return "<missing>";
    }
};

} // namespace

TEST_F(TransformationFileTest, StoredDocumentsHoldPublicRowsTargetAndStates)
{
    values.setMatrix(matrixWith03(5.0));
    // State 2 is new to the result block, which has had state 1 since the fixture was built, so
    // the stored document must contain a second State element.
    ASSERT_TRUE(result.addTransformationResultValuesBlock(9, 2));
    const std::string path = writeFile("moved.qmfx");

    // The number in the entry name is the block id padded to four digits: values block 1 here,
    // result block 2 below.
    const std::string valuesXml = entry(path, "TransformationResultValues0001.xml");
    // Row1 is row 0 of the matrix, with the 5 in its last column. The search is for exact text,
    // six decimals and single spaces included.
    EXPECT_NE(std::string::npos, valuesXml.find("<Row1>1.000000 0.000000 0.000000 5.000000</Row1>")) << valuesXml;
    EXPECT_NE(std::string::npos, valuesXml.find("<Row4>0.000000 0.000000 0.000000 1.000000</Row4>")) << valuesXml;
    EXPECT_NE(std::string::npos, valuesXml.find("MapToBlockID=\"3\"")) << valuesXml;
    EXPECT_NE(std::string::npos, valuesXml.find("MapToBlockType=\"Elements\"")) << valuesXml;

    const std::string resultXml = entry(path, "TransformationResults0002.xml");
    EXPECT_NE(std::string::npos, resultXml.find("Name=\"Transformation result 2\"")) << resultXml;
    EXPECT_NE(std::string::npos, resultXml.find("ResultID=\"4\"")) << resultXml;
    EXPECT_NE(std::string::npos, resultXml.find("<State ID=\"2\"")) << resultXml;
}

TEST_F(TransformationFileTest, DatabaseRefusesBlocksThatFailTheirChecks)
{
    File file;
    ASSERT_TRUE(file.create(m_dir.str("refused.qmfx"), FileSettings()));
    Database database(&file, "Model", 1);
    const TransformationResultValuesBlock noTarget(1);
    EXPECT_FALSE(database.writeBlock(&noTarget));
    // Gets a state, so that the missing result id is what the check finds; without one it would
    // stop at the message about states.
    TransformationResultBlock noResultId(1);
    noResultId.addTransformationResultValuesBlock(1);
    EXPECT_FALSE(database.writeBlock(&noResultId));
    EXPECT_TRUE(logged("No result id defined for transformation result block (block id 1)."));
    EXPECT_TRUE(logged("Invalid target block type set on transformation result values block (block id 1), must be "
                       "_ELEMENTS or NODES."));
    takeErrors();
}

namespace {

// Gives null when the reference is empty or holds another kind of block, so the tests assert on
// the result before using it. The pointer is borrowed: the reference has to outlive it.
template <class T>
T* as(const zek::PtrRef<Block>& block)
{
    return dynamic_cast<T*>(block.get());
}

} // namespace

TEST_F(TransformationFileTest, BlocksReadBackAsWritten)
{
    zek::Mat4d m = matrixWith03(5.0);
    // Both values, 5 and -0.5, survive being stored as text with six decimals, so the matrix read
    // back can be compared exactly.
    m.setRowCol(2, 1, -0.5);
    values.setMatrix(m);
    result.setName(zek::Str(L"Rotor \u00fc"));
    ASSERT_TRUE(result.addTransformationResultValuesBlock(9, 2));
    const std::string path = writeFile("back.qmfx");

    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database* database = file.database(0);
    ASSERT_NE(nullptr, database);
    const zek::PtrRef<Block> readValues = database->blockById(Block::TRANSFORMATIONRESULTVALUES, 1);
    TransformationResultValuesBlock* v = as<TransformationResultValuesBlock>(readValues);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(1, v->blockId());
    const zek::Mat4d back = v->matrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.rowCol(r, c), back.rowCol(r, c)) << r << "," << c;
    Block::BlockType type = Block::SET;
    EXPECT_EQ(3, v->mapToBlockId(&type));
    EXPECT_EQ(Block::ELEMENTS, type);
    EXPECT_TRUE(v->checkValidity());

    // Fetched by position this time, where the values block was fetched by id: it is the one block
    // of its type in the file, hence index 0.
    const zek::PtrRef<Block> readResult = database->blockByIndex(Block::TRANSFORMATIONRESULT, 0);
    TransformationResultBlock* t = as<TransformationResultBlock>(readResult);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(Block::TRANSFORMATIONRESULT, t->blockType());
    EXPECT_EQ(std::wstring(L"Rotor \u00fc"), t->name().toStdWString());
    EXPECT_EQ(4, t->resultId());
    ASSERT_EQ(2u, t->stateCount());
    // Looks up the index by state id, so the check does not depend on the order in which the
    // states are read.
    EXPECT_EQ(ids({1, 7}), t->transformationResultValuesBlocks(t->stateIndex(1)));
    EXPECT_EQ(ids({9}), t->transformationResultValuesBlocks(t->stateIndex(2)));
    EXPECT_TRUE(t->checkValidity());
    EXPECT_TRUE(file.close());
}

TEST_F(TransformationFileTest, DroppingOneReadObjectKeepsTheOthersData)
{
    const std::string path = writeFile("shared.qmfx");

    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database* database = file.database(0);
    ASSERT_NE(nullptr, database);
    zek::PtrRef<Block> first = database->blockById(Block::TRANSFORMATIONRESULT, 2);
    {
        zek::PtrRef<Block> second = database->blockById(Block::TRANSFORMATIONRESULT, 2);
        ASSERT_NE(nullptr, as<TransformationResultBlock>(second));
        // Two requests for the same block give two separate objects, yet both work on the same
        // data, as the state added through the second one shows.
        EXPECT_NE(first.get(), second.get());
        as<TransformationResultBlock>(second)->addTransformationResultValuesBlock(8, 5);
    }
    TransformationResultBlock* t = as<TransformationResultBlock>(first);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(2u, t->stateCount());  // the change made through the dropped object included
    EXPECT_EQ(ids({1, 7}), t->transformationResultValuesBlocks(0));
    EXPECT_EQ(ids({8}), t->transformationResultValuesBlocks(1));
    // Releases the last object on this block, so t must not be used from here on.
    first = zek::PtrRef<Block>();
    // The last object gone, the block is read from the file again.
    zek::PtrRef<Block> again = database->blockById(Block::TRANSFORMATIONRESULT, 2);
    ASSERT_NE(nullptr, as<TransformationResultBlock>(again));
    // State 5 was added in memory and never written, so the block read anew has just the state
    // from the file.
    EXPECT_EQ(1u, as<TransformationResultBlock>(again)->stateCount());
    EXPECT_TRUE(file.close());
}

TEST_F(TransformationFileTest, StateWithoutIdAndNodesTargetFromAFile)
{
    const std::string path = writeFile("patched.qmfx");
    // Takes the id away from the state. The setters refuse negative state ids, so a state that
    // reports -1 is reached here through the file.
    patchEntry(path, "TransformationResults0002.xml", "<State ID=\"1\"", "<State");
    patchEntry(path, "TransformationResultValues0001.xml", "MapToBlockType=\"Elements\"", "MapToBlockType=\"Nodes\"");

    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database* database = file.database(0);
    ASSERT_NE(nullptr, database);
    const zek::PtrRef<Block> readResult = database->blockById(Block::TRANSFORMATIONRESULT, 2);
    TransformationResultBlock* t = as<TransformationResultBlock>(readResult);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1u, t->stateCount());
    EXPECT_EQ(-1, t->stateId(0));
    // The lookup of -1 finds this state at index 0. On a block without such a state the same call
    // returns kNoIndex.
    EXPECT_EQ(0u, t->stateIndex(-1));
    EXPECT_TRUE(t->addTransformationResultValuesBlock(6, 3));
    EXPECT_EQ(2u, t->stateCount());
    EXPECT_EQ(1u, t->stateIndex(3));
    // Adding state 3 made a new entry at index 1 and left the state without an id as it was read.
    EXPECT_EQ(ids({1, 7}), t->transformationResultValuesBlocks(0));

    const zek::PtrRef<Block> readValues = database->blockById(Block::TRANSFORMATIONRESULTVALUES, 1);
    TransformationResultValuesBlock* v = as<TransformationResultValuesBlock>(readValues);
    ASSERT_NE(nullptr, v);
    // A Nodes target passes the validity check although setMapToBlockId() refuses that type.
    EXPECT_TRUE(v->checkValidity());
    qdltest::ExpectAsserts asserts;
    Block::BlockType type = Block::SET;
    // The stored id and type are returned in full, but reading a target that is not an element
    // block still raises one assert. The enum assert seen on a block without a target is absent,
    // because Nodes is a known type.
    EXPECT_EQ(3, v->mapToBlockId(&type));
    EXPECT_EQ(Block::NODES, type);
    EXPECT_EQ(std::vector<std::string>{"(Block::ELEMENTS == iBlockType)"}, asserts.exprs());
    EXPECT_TRUE(file.close());
}

} // namespace test_zekqmfxTransformationBlocks
