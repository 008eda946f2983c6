// The checks every container export makes before it calls the API: each reference
// argument null in turn (the first null one reported, nothing called, nothing changed),
// a null object, and a block of another class than the export's.
#include "CsQmfxSupport.h"

#include "csBlock.h"
#include "csCase.h"
#include "csDatabase.h"
#include "csElementBlock.h"
#include "csFile.h"
#include "csFileSettings.h"
#include "csGeometryBlock.h"
#include "csGeometryInfoBlock.h"
#include "csImage.h"
#include "csNodeBlock.h"
#include "csResultBlock.h"
#include "csResultValuesBlock.h"
#include "csStateInfoBlock.h"
#include "csTransformationResultBlock.h"
#include "csTransformationResultValuesBlock.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <type_traits>

namespace test_csQmfxChecks {

using namespace cstest;
using namespace zek::qmfx;

namespace {

// One object of each class, made through the exports, on a file open for writing, and
// valid arguments for every reference parameter.
struct World {
    // These stay null until CsQmfxChecksTest::SetUp fills them. They are raw pointers because the
    // exports hand out and take back bare addresses, and TearDown gives each one to the matching
    // delete export.
    File* file = nullptr;
    FileSettings* settings = nullptr;
    Database* database = nullptr;
    Case* view = nullptr;
    NodeBlock* nodes = nullptr;
    ElementBlock* elements = nullptr;
    GeometryBlock* geometry = nullptr;
    GeometryInfoBlock* info = nullptr;
    ResultBlock* result = nullptr;
    ResultValuesBlock* values = nullptr;
    StateInfoBlock* states = nullptr;
    TransformationResultBlock* transformation = nullptr;
    TransformationResultValuesBlock* matrix = nullptr;
    zek::Image* image = nullptr;
    // A non-null string for rows that must get past an earlier string check. It serves as a name,
    // a value or a part text, since its content doesn't matter to the checks.
    OwnedStr text = makeStr(u"x");
    // Three floats, because the values block of SetUp has dimension 3: the list is then exactly
    // one whole value, and its length gives no reason for a refusal.
    std::vector<float> floats{1, 2, 3};
    std::vector<int> ints{1};
    std::vector<zek::Vec3f> vectors{zek::Vec3f(1, 2, 3)};
    std::vector<ElementBlock::ElementType> types{ElementBlock::POINTS};
    zek::Mat4d identity;

    // What the exports could change, as one text.
    std::string state() const
    {
        // The text is compared before and after a refused call, so it needs to be stable but not
        // readable. It holds names, texts and counts plus one matrix cell. A new row whose export
        // changes something not listed here needs that value added, or the comparison can't see
        // the change.
        std::ostringstream out;
        out << file->databaseCount() << ' ' << file->fileCaseCount() << ' ' << file->userTextFileCount() << ' '
            << settings->vendorName.toStdString() << settings->applicationName.toStdString()
            << settings->password.toStdString() << ' ' << view->name().toStdString() << ' '
            << view->description().toStdString() << ' ' << view->imageCount() << ' ' << nodes->nodeCount() << ' '
            << elements->elementCount() << ' ' << geometry->stateCount() << ' ' << info->partCount(0) << ' '
            << result->name().toStdString() << ' ' << result->stateCount() << ' ' << result->attributeNames().size()
            << ' ' << values->resultValues().size() << ' ' << states->stateCount() << ' ' << states->groupCount()
            << ' ' << transformation->name().toStdString() << ' ' << transformation->stateCount() << ' '
            << matrix->matrix().rowCol(0, 3);
        return out.str();
    }
};

// What an export returned, as a number: 0 and null alike.
template <typename T>
std::uintptr_t wire(T value)
{
    // The branch has to be chosen at compile time, because reinterpret_cast doesn't compile for a
    // float and the other branch would lose a pointer's address. Numbers are compared with 0
    // instead of being converted: 0.5f gives 1, where a plain conversion would cut it to 0 and
    // pass for a refusal. Likewise -1 gives 1, so an export that answers "none" with -1 doesn't
    // count as having returned nothing.
    if constexpr (std::is_pointer<T>::value) return reinterpret_cast<std::uintptr_t>(value);
    else return static_cast<std::uintptr_t>(value != 0);
}

// One refused call. The tables of rows are built once, before a fixture exists, so a row can't
// hold the objects themselves: it keeps a function that gets the World of the running test.
struct Row {
    // The source text of the call, printed with each failed expectation, as the rows share one
    // loop and would otherwise look alike.
    const char* call;
    // The whole text of the expected report. It is compared for equality, so a partial text
    // doesn't match.
    const char* message;
    // Returns the export's result after wire, which lets exports with integer, float and pointer
    // results share one table.
    std::function<std::uintptr_t(World&)> run;
};

// These texts are matched character by character, including the spaces inside the angle brackets
// and before the ampersand.
const char* const kStr = "zek::Str const & type is null";
const char* const kSettings = "zek::qmfx::FileSettings const & type is null";
const char* const kInts = "std::vector< int > const & type is null";
const char* const kFloats = "std::vector< float > const & type is null";
const char* const kVectors = "std::vector< zek::Vec3f > const & type is null";
const char* const kTypes = "std::vector< zek::qmfx::ElementBlock::ElementType > const & type is null";
const char* const kMatrix = "zek::Mat4d const & type is null";
// Worded differently from the others: this is the form cs::val produces for a null class argument
// in test_csRuntime.cpp, while cs::cref produces the "const & type is null" form. Both addNode
// rows expect it.
const char* const kVec3f = "Attempt to dereference null zek::Vec3f";

// The stringized argument isn't macro-expanded, so a failure shows the call as it is written in
// the row. The commas of the call are harmless because they sit inside its parentheses; a bare
// comma outside them would split the macro argument. The cast to void is for rows that don't use
// w, such as File_isQMFxFile(nullptr) and the null object rows.
#define CHECKS_ROW(message, call) {#call, message, [](World& w) { (void)w; return wire(call); }}
// For exports without a result, which wire can't take. The fixed 0 makes the result check in
// expectRefused pass by itself, so for these rows the proof lies in the report, the unchanged
// state and the empty logs.
#define CHECKS_VOID_ROW(message, call) {#call, message, [](World& w) { call; return std::uintptr_t(0); }}

// Every export with a reference argument: all of them null (the first is reported),
// then each later one null alone.
const Row kNullRows[] = {
    CHECKS_ROW(kStr, CS_QMFX(File_open)(w.file, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(File_create)(w.file, nullptr, nullptr)),
    CHECKS_ROW(kSettings, CS_QMFX(File_create)(w.file, w.text.get(), nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(File_openForAppend)(w.file, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(File_addUserTextFile)(w.file, nullptr, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(File_addUserTextFile)(w.file, w.text.get(), nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(File_isQMFxFile)(nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(FileSettings_VendorName_set)(w.settings, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(FileSettings_ApplicationName_set)(w.settings, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(FileSettings_Password_set)(w.settings, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(new_Database__SWIG_0)(w.file, nullptr, 5, 0, 0, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(new_Database__SWIG_0)(w.file, w.text.get(), 5, 0, 0, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(new_Database__SWIG_1)(w.file, nullptr, 5, 0, 0)),
    CHECKS_ROW(kStr, CS_QMFX(new_Database__SWIG_2)(w.file, nullptr, 5, 0)),
    CHECKS_ROW(kStr, CS_QMFX(new_Database__SWIG_3)(w.file, nullptr, 5)),
    CHECKS_ROW(kStr, CS_QMFX(new_Case)(w.file, nullptr, 5, 0)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(Case_Name_set)(w.view, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(Case_Description_set)(w.view, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(Case_addImage)(w.view, nullptr, w.image)),
    CHECKS_ROW(kFloats, CS_QMFX(NodeBlock_setNodes__SWIG_0)(w.nodes, nullptr, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(NodeBlock_setNodes__SWIG_0)(w.nodes, &w.floats, nullptr)),
    CHECKS_ROW(kFloats, CS_QMFX(NodeBlock_setNodes__SWIG_1)(w.nodes, nullptr)),
    CHECKS_ROW(kVectors, CS_QMFX(NodeBlock_setNodes__SWIG_2)(w.nodes, nullptr, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(NodeBlock_setNodes__SWIG_2)(w.nodes, &w.vectors, nullptr)),
    CHECKS_ROW(kVectors, CS_QMFX(NodeBlock_setNodes__SWIG_3)(w.nodes, nullptr)),
    CHECKS_ROW(kVec3f, CS_QMFX(NodeBlock_addNode__SWIG_2)(w.nodes, nullptr, 1)),
    CHECKS_ROW(kVec3f, CS_QMFX(NodeBlock_addNode__SWIG_3)(w.nodes, nullptr)),
    CHECKS_VOID_ROW(kTypes, CS_QMFX(ElementBlock_setElements__SWIG_0)(w.elements, nullptr, nullptr, nullptr)),
    CHECKS_VOID_ROW(kInts, CS_QMFX(ElementBlock_setElements__SWIG_0)(w.elements, &w.types, nullptr, nullptr)),
    CHECKS_VOID_ROW(kInts, CS_QMFX(ElementBlock_setElements__SWIG_0)(w.elements, &w.types, &w.ints, nullptr)),
    CHECKS_VOID_ROW(kTypes, CS_QMFX(ElementBlock_setElements__SWIG_1)(w.elements, nullptr, nullptr)),
    CHECKS_VOID_ROW(kInts, CS_QMFX(ElementBlock_setElements__SWIG_1)(w.elements, &w.types, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(ElementBlock_addElements__SWIG_0)(w.elements, 0, nullptr, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(ElementBlock_addElements__SWIG_0)(w.elements, 0, &w.ints, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(ElementBlock_addElements__SWIG_1)(w.elements, 0, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(ElementBlock_addElement__SWIG_0)(w.elements, 0, nullptr, 1)),
    CHECKS_ROW(kInts, CS_QMFX(ElementBlock_addElement__SWIG_1)(w.elements, 0, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(GeometryBlock_setElementBlocks)(w.geometry, 0, nullptr, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(GeometryBlock_setElementBlocks)(w.geometry, 0, &w.ints, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(GeometryBlock_setElementBlocksForState)(w.geometry, 0, nullptr, 1, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(GeometryBlock_setElementBlocksForState)(w.geometry, 0, &w.ints, 1, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(GeometryInfoBlock_addPartInfo)(w.info, 0, 1, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(ResultBlock_Name_set)(w.result, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_0)(w.result, nullptr, 1)),
    CHECKS_ROW(kInts, CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_1)(w.result, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(ResultBlock_addAttribute)(w.result, nullptr, nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(ResultBlock_addAttribute)(w.result, w.text.get(), nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(ResultBlock_attribute)(w.result, nullptr)),
    CHECKS_ROW(kFloats, CS_QMFX(ResultValuesBlock_setResultValues__SWIG_0)(w.values, nullptr, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(ResultValuesBlock_setResultValues__SWIG_0)(w.values, &w.floats, nullptr)),
    CHECKS_ROW(kFloats, CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(w.values, nullptr)),
    CHECKS_ROW(kStr, CS_QMFX(StateInfoBlock_addStateInfo)(w.states, 1, nullptr, 0.0f, 0)),
    CHECKS_ROW(kStr, CS_QMFX(StateInfoBlock_addGroupInfo)(w.states, 1, nullptr, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(StateInfoBlock_addGroupInfo)(w.states, 1, w.text.get(), nullptr)),
    CHECKS_VOID_ROW(kStr, CS_QMFX(TransformationResultBlock_Name_set)(w.transformation, nullptr)),
    CHECKS_ROW(kInts, CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_0)(
                          w.transformation, nullptr, 1)),
    CHECKS_ROW(kInts, CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_1)(
                          w.transformation, nullptr)),
    CHECKS_VOID_ROW(kMatrix, CS_QMFX(TransformationResultValuesBlock_Matrix_set)(w.matrix, nullptr)),
};

// A null object of each class (one export each; FileSettings skips a null object).
const Row kNullObjectRows[] = {
    CHECKS_ROW("zek::qmfx::File object is null", CS_QMFX(File_close)(nullptr)),
    CHECKS_ROW("zek::qmfx::Database object is null", CS_QMFX(Database_blockCount)(nullptr, 0)),
    CHECKS_ROW("zek::qmfx::Case object is null", CS_QMFX(Case_Name_get)(nullptr)),
    CHECKS_ROW("zek::qmfx::Block object is null", CS_QMFX(Block_blockType)(nullptr)),
    CHECKS_ROW("zek::qmfx::NodeBlock object is null", CS_QMFX(NodeBlock_NodeCount_get)(nullptr)),
    CHECKS_ROW("zek::qmfx::ElementBlock object is null", CS_QMFX(ElementBlock_checkValidity)(nullptr)),
    CHECKS_ROW("zek::qmfx::GeometryBlock object is null", CS_QMFX(GeometryBlock_StateCount_get)(nullptr)),
    CHECKS_ROW("zek::qmfx::GeometryInfoBlock object is null", CS_QMFX(GeometryInfoBlock_partCount)(nullptr, 0)),
    CHECKS_ROW("zek::qmfx::ResultBlock object is null", CS_QMFX(ResultBlock_Type_get)(nullptr)),
    CHECKS_ROW("zek::qmfx::ResultValuesBlock object is null", CS_QMFX(ResultValuesBlock_Dimension_get)(nullptr)),
    CHECKS_ROW("zek::qmfx::StateInfoBlock object is null", CS_QMFX(StateInfoBlock_groupCount)(nullptr)),
    CHECKS_ROW("zek::qmfx::TransformationResultBlock object is null",
               CS_QMFX(TransformationResultBlock_StateCount_get)(nullptr)),
    CHECKS_ROW("zek::qmfx::TransformationResultValuesBlock object is null",
               CS_QMFX(TransformationResultValuesBlock_Matrix_get)(nullptr)),
    CHECKS_ROW("std::vector< zek::qmfx::ElementBlock::ElementType > object is null",
               CS_QMFX(ElementTypeArr_size)(nullptr)),
};

// A block of another class given to each class's exports, as a wrong cast of the
// managed side passes it.
template <typename T>
T* as(Block* block)
{
    // Keeps the address as it is and looks at nothing, so the export receives a pointer whose
    // declared type is wrong. The result may only be handed on to an export; using it here as a T
    // would be undefined behaviour.
    return reinterpret_cast<T*>(block);
}

// The remaining arguments are valid, for example &w.ints beside the node block passed as an
// ElementBlock, so the class of the block is the one thing left to refuse. If one of them were
// null, the row could meet a null report instead of the expected text.
const Row kWrongClassRows[] = {
    CHECKS_ROW("The block is not a zek::qmfx::NodeBlock", CS_QMFX(NodeBlock_NodeCount_get)(as<NodeBlock>(w.elements))),
    CHECKS_ROW("The block is not a zek::qmfx::ElementBlock",
               CS_QMFX(ElementBlock_addElements__SWIG_1)(as<ElementBlock>(w.nodes), 0, &w.ints)),
    CHECKS_ROW("The block is not a zek::qmfx::GeometryBlock",
               CS_QMFX(GeometryBlock_StateCount_get)(as<GeometryBlock>(w.info))),
    CHECKS_VOID_ROW("The block is not a zek::qmfx::GeometryInfoBlock",
                    CS_QMFX(GeometryInfoBlock_addPartInfo)(as<GeometryInfoBlock>(w.geometry), 0, 1, w.text.get())),
    CHECKS_ROW("The block is not a zek::qmfx::ResultBlock", CS_QMFX(ResultBlock_Name_get)(as<ResultBlock>(w.values))),
    CHECKS_ROW("The block is not a zek::qmfx::ResultValuesBlock",
               CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(as<ResultValuesBlock>(w.result), &w.floats)),
    CHECKS_ROW("The block is not a zek::qmfx::StateInfoBlock",
               CS_QMFX(StateInfoBlock_StateCount_get)(as<StateInfoBlock>(w.matrix))),
    CHECKS_ROW("The block is not a zek::qmfx::TransformationResultBlock",
               CS_QMFX(TransformationResultBlock_StateCount_get)(as<TransformationResultBlock>(w.matrix))),
    CHECKS_VOID_ROW("The block is not a zek::qmfx::TransformationResultValuesBlock",
                    CS_QMFX(TransformationResultValuesBlock_Matrix_set)(
                        as<TransformationResultValuesBlock>(w.transformation), &w.identity)),
};

#undef CHECKS_ROW
#undef CHECKS_VOID_ROW

// Builds one World per test, runs a table of rows against it and deletes it again. The rows of a
// table share the same objects, which works only because a refused call leaves them as they were:
// the state check protects the following rows as well as judging its own.
class CsQmfxChecksTest : public CsQmfxTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so it surrounds every export
        // call the test makes.
        CsQmfxTest::SetUp();
        w.file = CS_QMFX(new_File)();
        w.settings = CS_QMFX(new_FileSettings)();
        // The exports take the bare pointer from get(), so the owner has to live in a named
        // variable at least until File_create returns.
        const OwnedStr name = asciiStr(path("checks.qmfx"));
        // Fatal on failure, because the database and the case below are made on this file. The
        // test body doesn't run after a fatal failure in SetUp.
        ASSERT_EQ(CS_QMFX(File_create)(w.file, name.get(), w.settings), 1u);
        w.database = CS_QMFX(new_Database__SWIG_3)(w.file, w.text.get(), 0);
        w.view = CS_QMFX(new_Case)(w.file, w.text.get(), 1, 0);
        // The first argument of the block constructors is the block id, 1 throughout. The state
        // info block takes no id, yet the last test expects 1 from it too. No block is added to
        // the database, so the fixture keeps ownership of all of them.
        w.nodes = CS_QMFX(new_NodeBlock)(1, 0);
        w.elements = CS_QMFX(new_ElementBlock)(1, 0, 0);
        w.geometry = CS_QMFX(new_GeometryBlock)(1);
        w.info = CS_QMFX(new_GeometryInfoBlock)(1);
        w.result = CS_QMFX(new_ResultBlock)(1, 0, 0);
        // Dimension 3 and no item ids, the same shape as the block called plain in
        // test_csResultBlocks.cpp.
        w.values = CS_QMFX(new_ResultValuesBlock)(1, 3, 0);
        w.states = CS_QMFX(new_StateInfoBlock)();
        w.transformation = CS_QMFX(new_TransformationResultBlock)(1);
        w.matrix = CS_QMFX(new_TransformationResultValuesBlock)(1);
        // A real image for Case_addImage, so that the null name is the only thing wrong in that
        // row.
        w.image = CS_CORE(new_Image__SWIG_0)();
        // Setting up must not have reported anything. Taking the reports also empties the
        // recorder, so the first row starts with a clean list.
        ASSERT_TRUE(takeReports().empty());
    }

    void TearDown() override
    {
        // Exact reverse of the order in SetUp: the case and the database, which were made on the
        // file, go before the file does.
        CS_CORE(delete_Image)(w.image);
        CS_QMFX(delete_TransformationResultValuesBlock)(w.matrix);
        CS_QMFX(delete_TransformationResultBlock)(w.transformation);
        CS_QMFX(delete_StateInfoBlock)(w.states);
        CS_QMFX(delete_ResultValuesBlock)(w.values);
        CS_QMFX(delete_ResultBlock)(w.result);
        CS_QMFX(delete_GeometryInfoBlock)(w.info);
        CS_QMFX(delete_GeometryBlock)(w.geometry);
        CS_QMFX(delete_ElementBlock)(w.elements);
        CS_QMFX(delete_NodeBlock)(w.nodes);
        CS_QMFX(delete_Case)(w.view);
        CS_QMFX(delete_Database)(w.database);
        CS_QMFX(delete_FileSettings)(w.settings);
        CS_QMFX(delete_File)(w.file);  // not closed: nothing is written
        // Drops whatever was logged while the objects were deleted, before the base fixture's own
        // TearDown.
        takeErrors();
        CsQmfxTest::TearDown();
    }

    // Each row: result 0, the one report, the objects unchanged and nothing logged.
    template <size_t N>
    void expectRefused(const Row (&rows)[N], Report (*report)(const std::string&))
    {
        // The array is taken by reference, so its length N comes from the table and rows can be
        // added without a count to maintain.
        for (const Row& row : rows) {
            // Taken anew for each row. With a single snapshot before the loop, one call that
            // changed something would make all later rows fail too.
            const std::string before = w.state();
            // Non-fatal expectations are used throughout, so one wrong row doesn't hide the
            // results of the rest.
            EXPECT_EQ(row.run(w), 0u) << row.call;
            // Comparing with a list of exactly one report catches a missing report as well as a
            // second one. File_create with both its name and its settings null must yield just the
            // zek::Str report, not one for each argument.
            EXPECT_EQ(takeReports(), std::vector<Report>{report(row.message)}) << row.call;
            EXPECT_EQ(w.state(), before) << row.call;
            // The error log is how the API speaks for itself, as when setStrainType is given 5 in
            // test_csResultBlocks.cpp. An empty log here supports the claim that the call never
            // got that far. Taking the entries also clears them for the next row.
            EXPECT_EQ(takeErrors(), std::vector<std::string>()) << row.call;
            EXPECT_EQ(takeCoreAsserts(), std::vector<std::string>()) << row.call;
        }
    }

    // The test framework creates a new fixture object for each test, so no test sees the World of
    // another.
    World w;
};

TEST_F(CsQmfxChecksTest, ANullReferenceIsReportedByItsDeclaredTypeAndNothingIsCalled)
{
    // Where two arguments have the same type the text can't tell which one was meant, so the
    // second row settles it. File_addUserTextFile with two nulls reports kStr, and with w.text
    // first it must still report kStr, which can then only come from the last argument.
    expectRefused(kNullRows, argumentNull);
}

TEST_F(CsQmfxChecksTest, ANullObjectIsRefused)
{
    // The same kind of report as for a null reference, but the text says "object is null" after
    // the class name. These rows pass no object of the World at all.
    expectRefused(kNullObjectRows, argumentNull);
}

TEST_F(CsQmfxChecksTest, ABlockOfAnotherClassIsRefused)
{
    // Reported as an application error rather than a null argument: the pointer is present, but
    // the object behind it has the wrong class.
    expectRefused(kWrongClassRows, applicationError);
    // The Block exports take a block of any class.
    for (Block* block : std::initializer_list<Block*>{w.nodes, w.elements, w.geometry, w.info, w.result, w.values,
                                                       w.states, w.transformation, w.matrix})
        EXPECT_EQ(CS_QMFX(Block_blockId)(block), 1);
    // Neither block was given any content, yet the same export accepts the node block and refuses
    // the state info block, so the answer must depend on the actual class behind the Block
    // pointer.
    EXPECT_EQ(CS_QMFX(Block_checkValidity)(w.nodes), 1u);
    EXPECT_EQ(CS_QMFX(Block_checkValidity)(w.states), 0u);  // judged by its own class
    // This refusal comes from the API's validity check, so it appears as a logged error and not as
    // a report to the managed side.
    EXPECT_TRUE(oneError("No state information supplied to state info block."));
}

} // namespace

} // namespace test_csQmfxChecks
