// Entries of TransformationResultBlock.

#include "qmfxPyMember.h"
#include "qmfxPyMethods.h"

#include "zekqmfxTransformationResultBlock.h"

using zek::qmfx::TransformationResultBlock;

namespace qmfxpy {

namespace {

// Gathers what the entries need to know about the class: the type id a self argument is matched
// with, and the spelling of a mutable and of a const pointer to it. Every entry in this unnamed
// namespace passes this one object on, so id and spellings stay the same from one entry to the
// next.
const ClassArg TRANSFORMATION = {T_zek__qmfx__TransformationResultBlock, "zek::qmfx::TransformationResultBlock *",
                                 "zek::qmfx::TransformationResultBlock const *"};

// Each macro line gives one entry function that the table at the end names, such as
// new_TransformationResultBlock; int is the type of the constructor's argument, the block id. A
// new member needs a line here and a row in the table: a row without its function does not
// compile, and a function without its row cannot be reached from Python.
QMFXPY_NEW(TransformationResultBlock, TRANSFORMATION, int)
QMFXPY_DELETE(TransformationResultBlock, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, name, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, setName, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, resultId, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, setResultId, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, transformationResultValuesBlocks, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, transformationResultValuesBlockCount, TRANSFORMATION)

PyObject* TransformationResultBlock_addTransformationResultValuesBlock(PyObject*, PyObject* args)
{
    // Both call shapes, the longer one first. The nullptr closes the array, which is passed on
    // without a count.
    static const char* const prototypes[] = {
        "zek::qmfx::TransformationResultBlock::addTransformationResultValuesBlock(int,int)",
        "zek::qmfx::TransformationResultBlock::addTransformationResultValuesBlock(int)", nullptr};
    // The trailing state id may be left out, which is why this entry is not a plain QMFXPY_MEMBER
    // line: both (block, 5, 2) and (block, 5) are accepted, and the table's text gives stateId=1
    // for the second.
    return optionalLast<&TransformationResultBlock::addTransformationResultValuesBlock>(
        args, "TransformationResultBlock_addTransformationResultValuesBlock", TRANSFORMATION, prototypes, 1);
}

// Handles the optional state id as the entry above does, but takes a list of block ids in place of
// a single one.
PyObject* TransformationResultBlock_setTransformationResultValuesBlocks(PyObject*, PyObject* args)
{
    // The four literals join in pairs into two prototypes. Only the comma between the pairs keeps
    // them apart; without it both would become one text.
    static const char* const prototypes[] = {
        "zek::qmfx::TransformationResultBlock::setTransformationResultValuesBlocks(std::vector< int,std::allocator< "
        "int > > const &,int)",
        "zek::qmfx::TransformationResultBlock::setTransformationResultValuesBlocks(std::vector< int,std::allocator< "
        "int > > const &)",
        nullptr};
    return optionalLast<&TransformationResultBlock::setTransformationResultValuesBlocks>(
        args, "TransformationResultBlock_setTransformationResultValuesBlocks", TRANSFORMATION, prototypes, 1);
}

// By the signatures in the table, stateIndex turns a state id into an index and stateId turns an
// index into an id. The two readers of values blocks above take an index, while the add and set
// entries take an id, so the two numbers must not be mixed up.
QMFXPY_MEMBER(TransformationResultBlock, stateCount, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, stateIndex, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, stateId, TRANSFORMATION)
QMFXPY_MEMBER(TransformationResultBlock, checkValidity, TRANSFORMATION)

QMFXPY_REGISTER(TransformationResultBlock, TRANSFORMATION)

} // namespace

// METH_VARARGS makes each function receive its arguments as one tuple, self included. The row of
// nulls is the end mark CPython looks for, so new rows go before it. The table stands outside the
// unnamed namespace so that other sources can link to it.
PyMethodDef transformationResultBlockMethods[] = {
    {"new_TransformationResultBlock", new_TransformationResultBlock, METH_VARARGS,
     "new_TransformationResultBlock(int blockId) -> TransformationResultBlock"},
    {"delete_TransformationResultBlock", delete_TransformationResultBlock, METH_VARARGS,
     "delete_TransformationResultBlock(TransformationResultBlock self)"},
    QMFXPY_ENTRY(TransformationResultBlock, name,
                 "TransformationResultBlock_name(TransformationResultBlock self) -> Str"),
    QMFXPY_ENTRY(TransformationResultBlock, setName,
                 "TransformationResultBlock_setName(TransformationResultBlock self, Str resultName)"),
    QMFXPY_ENTRY(TransformationResultBlock, resultId,
                 "TransformationResultBlock_resultId(TransformationResultBlock self) -> int"),
    QMFXPY_ENTRY(TransformationResultBlock, setResultId,
                 "TransformationResultBlock_setResultId(TransformationResultBlock self, int resultId)"),
    QMFXPY_ENTRY(
        TransformationResultBlock, transformationResultValuesBlocks,
        "TransformationResultBlock_transformationResultValuesBlocks(TransformationResultBlock self, size_t stateIndex) "
        "-> IntArr"),
    QMFXPY_ENTRY(TransformationResultBlock, transformationResultValuesBlockCount,
                 "TransformationResultBlock_transformationResultValuesBlockCount(TransformationResultBlock self, "
                 "size_t stateIndex) -> int"),
    QMFXPY_ENTRY(TransformationResultBlock, addTransformationResultValuesBlock,
                 "\naddTransformationResultValuesBlock(int transformationResultValuesBlockId, int stateId=1) -> bool\n"
                 "TransformationResultBlock_addTransformationResultValuesBlock(TransformationResultBlock self, "
                 "int transformationResultValuesBlockId) -> bool\n"),
    QMFXPY_ENTRY(
        TransformationResultBlock, setTransformationResultValuesBlocks,
        "\nsetTransformationResultValuesBlocks(IntArr transformationResultValuesBlockIds, int stateId=1) -> bool\n"
        "TransformationResultBlock_setTransformationResultValuesBlocks(TransformationResultBlock self, "
        "IntArr transformationResultValuesBlockIds) -> bool\n"),
    QMFXPY_ENTRY(TransformationResultBlock, stateCount,
                 "TransformationResultBlock_stateCount(TransformationResultBlock self) -> size_t"),
    QMFXPY_ENTRY(TransformationResultBlock, stateIndex,
                 "TransformationResultBlock_stateIndex(TransformationResultBlock self, int stateId) -> size_t"),
    QMFXPY_ENTRY(TransformationResultBlock, stateId,
                 "TransformationResultBlock_stateId(TransformationResultBlock self, size_t stateIndex) -> int"),
    QMFXPY_ENTRY(TransformationResultBlock, checkValidity,
                 "TransformationResultBlock_checkValidity(TransformationResultBlock self) -> bool"),
    QMFXPY_ENTRY(TransformationResultBlock, swigregister, nullptr),
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
