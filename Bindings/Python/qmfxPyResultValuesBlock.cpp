// Entries of ResultValuesBlock.

#include "qmfxPyMember.h"
#include "qmfxPyMethods.h"

#include "zekqmfxResultValuesBlock.h"

using zek::qmfx::ResultValuesBlock;

namespace qmfxpy {

// Declared in qmfxpy itself and ahead of the macros, because a specialization can't sit in the
// unnamed namespace below and must precede its first use.
template <>
struct EnumText<ResultValuesBlock::ResultValueDimension> {
    static constexpr const char* text = "zek::qmfx::ResultValuesBlock::ResultValueDimension";
};

namespace {

// Passed to each macro and optionalLast call below, so the type id and the two texts for self are
// kept in one place.
const ClassArg VALUES = {T_zek__qmfx__ResultValuesBlock, "zek::qmfx::ResultValuesBlock *",
                         "zek::qmfx::ResultValuesBlock const *"};

// The listed types are the constructor's parameters in order: block id, dimension, and whether
// values map to item ids. The text of the new_ResultValuesBlock row repeats that order.
QMFXPY_NEW(ResultValuesBlock, VALUES, int, ResultValuesBlock::ResultValueDimension, bool)
QMFXPY_DELETE(ResultValuesBlock, VALUES)
QMFXPY_MEMBER(ResultValuesBlock, mapToBlockId, VALUES)
QMFXPY_MEMBER(ResultValuesBlock, setMapToBlockId, VALUES)
QMFXPY_MEMBER(ResultValuesBlock, mapToItemIds, VALUES)
QMFXPY_MEMBER(ResultValuesBlock, hasMapToItemIds, VALUES)
QMFXPY_MEMBER(ResultValuesBlock, dimension, VALUES)
QMFXPY_MEMBER(ResultValuesBlock, resultValues, VALUES)

// The dispatcher's test converts the lists once; the call takes them as they are.
PyObject* ResultValuesBlock_setResultValues(PyObject*, PyObject* args)
{
    // The longer form is listed first and the null pointer ends the list. Only the error text
    // depends on these strings.
    static const char* const prototypes[] = {
        "zek::qmfx::ResultValuesBlock::setResultValues(std::vector< float,std::allocator< float > > const &,"
        "std::vector< int,std::allocator< int > > const &)",
        "zek::qmfx::ResultValuesBlock::setResultValues(std::vector< float,std::allocator< float > > const &)", nullptr};
    // The last argument stands in for missing item ids: setResultValues then receives an empty
    // vector, since a member pointer carries no C++ default arguments.
    return optionalLast<&ResultValuesBlock::setResultValues>(args, "ResultValuesBlock_setResultValues", VALUES,
                                                             prototypes, std::vector<int>());
}

// Has no optional argument, so the macro is enough; the hand-written entries around it exist only
// for theirs.
QMFXPY_MEMBER(ResultValuesBlock, allocateResultValues, VALUES)

PyObject* ResultValuesBlock_addResultValue1d(PyObject*, PyObject* args)
{
    static const char* const prototypes[] = {"zek::qmfx::ResultValuesBlock::addResultValue1d(float,int)",
                                             "zek::qmfx::ResultValuesBlock::addResultValue1d(float)", nullptr};
    // With the default of -1, a Python call with 2.5 alone becomes addResultValue1d(2.5, -1). The
    // value must agree with mapToItemId=-1 in the table's text.
    return optionalLast<&ResultValuesBlock::addResultValue1d>(args, "ResultValuesBlock_addResultValue1d", VALUES,
                                                              prototypes, -1);
}

PyObject* ResultValuesBlock_addResultValue3d(PyObject*, PyObject* args)
{
    // The three components are required together; only the item id may be left out.
    static const char* const prototypes[] = {"zek::qmfx::ResultValuesBlock::addResultValue3d(float,float,float,int)",
                                             "zek::qmfx::ResultValuesBlock::addResultValue3d(float,float,float)",
                                             nullptr};
    // Passing 1, 2 and 3 gives addResultValue3d(1, 2, 3, -1); a fourth number takes the place of
    // the -1. Keep this default equal to the one in the table's text.
    return optionalLast<&ResultValuesBlock::addResultValue3d>(args, "ResultValuesBlock_addResultValue3d", VALUES,
                                                              prototypes, -1);
}

// Takes only self, so the macro covers it. Its Python name is built from the class and member
// names, and the row in the table has to use the same pair.
QMFXPY_MEMBER(ResultValuesBlock, checkValidity, VALUES)

QMFXPY_REGISTER(ResultValuesBlock, VALUES)

} // namespace

// Each function above is reachable from Python only through its row here. Rows for members with an
// optional argument describe both forms in one text, including the default, so a default changed
// above has to be changed here too. The row of nulls ends the table and must stay last.
PyMethodDef resultValuesBlockMethods[] = {
    {"new_ResultValuesBlock", new_ResultValuesBlock, METH_VARARGS,
     "new_ResultValuesBlock(int blockId, zek::qmfx::ResultValuesBlock::ResultValueDimension dimension, "
     "bool mapToItemIds) -> ResultValuesBlock"},
    {"delete_ResultValuesBlock", delete_ResultValuesBlock, METH_VARARGS,
     "delete_ResultValuesBlock(ResultValuesBlock self)"},
    QMFXPY_ENTRY(ResultValuesBlock, mapToBlockId, "ResultValuesBlock_mapToBlockId(ResultValuesBlock self) -> int"),
    QMFXPY_ENTRY(ResultValuesBlock, setMapToBlockId,
                 "ResultValuesBlock_setMapToBlockId(ResultValuesBlock self, int blockId, "
                 "zek::qmfx::Block::BlockType blockType) -> bool"),
    QMFXPY_ENTRY(ResultValuesBlock, mapToItemIds, "ResultValuesBlock_mapToItemIds(ResultValuesBlock self) -> IntArr"),
    QMFXPY_ENTRY(ResultValuesBlock, hasMapToItemIds,
                 "ResultValuesBlock_hasMapToItemIds(ResultValuesBlock self) -> bool"),
    QMFXPY_ENTRY(ResultValuesBlock, dimension,
                 "ResultValuesBlock_dimension(ResultValuesBlock self) -> "
                 "zek::qmfx::ResultValuesBlock::ResultValueDimension"),
    QMFXPY_ENTRY(ResultValuesBlock, resultValues, "ResultValuesBlock_resultValues(ResultValuesBlock self) -> FloatArr"),
    QMFXPY_ENTRY(ResultValuesBlock, setResultValues,
                 "\nsetResultValues(FloatArr resultValues, IntArr mapToItemIds) -> bool\n"
                 "ResultValuesBlock_setResultValues(ResultValuesBlock self, FloatArr resultValues) -> bool\n"),
    QMFXPY_ENTRY(ResultValuesBlock, allocateResultValues,
                 "ResultValuesBlock_allocateResultValues(ResultValuesBlock self, int numResultValues) -> bool"),
    QMFXPY_ENTRY(ResultValuesBlock, addResultValue1d,
                 "\naddResultValue1d(float scalarResultValue, int mapToItemId=-1) -> bool\n"
                 "ResultValuesBlock_addResultValue1d(ResultValuesBlock self, float scalarResultValue) -> bool\n"),
    QMFXPY_ENTRY(ResultValuesBlock, addResultValue3d,
                 "\naddResultValue3d(float vectorResultValueX, float vectorResultValueY, float vectorResultValueZ, "
                 "int mapToItemId=-1) -> bool\n"
                 "ResultValuesBlock_addResultValue3d(ResultValuesBlock self, float vectorResultValueX, "
                 "float vectorResultValueY, float vectorResultValueZ) -> bool\n"),
    QMFXPY_ENTRY(ResultValuesBlock, checkValidity, "ResultValuesBlock_checkValidity(ResultValuesBlock self) -> bool"),
    QMFXPY_ENTRY(ResultValuesBlock, swigregister, nullptr),
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
