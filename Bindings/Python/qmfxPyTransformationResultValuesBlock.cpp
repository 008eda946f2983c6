// Entries of TransformationResultValuesBlock.

#include "qmfxPyMember.h"
#include "qmfxPyMethods.h"

#include "zekqmfxTransformationResultValuesBlock.h"

using zek::qmfx::Block;
using zek::qmfx::TransformationResultValuesBlock;

namespace qmfxpy {

namespace {

const ClassArg VALUES = {T_zek__qmfx__TransformationResultValuesBlock, "zek::qmfx::TransformationResultValuesBlock *",
                         "zek::qmfx::TransformationResultValuesBlock const *"};

// The functions these macros give are named again in the table at the end; mapToBlockId is written
// out because it has to return two values.
QMFXPY_NEW(TransformationResultValuesBlock, VALUES, int)
QMFXPY_DELETE(TransformationResultValuesBlock, VALUES)

// [target id, target type]: the type is the operation's output parameter, given as
// an unsigned value after the result.
PyObject* TransformationResultValuesBlock_mapToBlockId(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("TransformationResultValuesBlock_mapToBlockId");
    TransformationResultValuesBlock* b;
    // The order matters: o[0] is filled by unpack, so it is converted to b only once unpack has
    // accepted the argument count.
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], VALUES.id, VALUES.constText, &b)) return nullptr;
    Block::BlockType written = Block::ILLEGAL;
    int id = 0;
    // guardedOn holds a counted reference and the block's mutex during the call and turns an
    // exception into a Python error, so nullptr is all that is left to return. The results land in
    // locals and become Python objects afterwards.
    if (!guardedOn(b, [&] { id = b->mapToBlockId(&written); })) return nullptr;
    PyObject* list = PyList_New(2);
    if (!list) return nullptr;
    PyObject* first = fromInt(id);
    // A block mapped to id 3 of type ELEMENTS gives [3, 1].
    PyObject* second = PyLong_FromUnsignedLong(static_cast<unsigned int>(written));
    // Both numbers are made before either is stored, so one branch covers each way to fail:
    // Py_XDECREF accepts the null one, and the list is dropped with its slots still empty.
    if (!first || !second) {
        Py_XDECREF(first);
        Py_XDECREF(second);
        Py_DECREF(list);
        return nullptr;
    }
    // PyList_SET_ITEM takes over the reference, so first and second must not be released after
    // this.
    PyList_SET_ITEM(list, 0, first);
    PyList_SET_ITEM(list, 1, second);
    return list;
}

QMFXPY_MEMBER(TransformationResultValuesBlock, setMapToBlockId, VALUES)
QMFXPY_MEMBER(TransformationResultValuesBlock, matrix, VALUES)
QMFXPY_MEMBER(TransformationResultValuesBlock, setMatrix, VALUES)
QMFXPY_MEMBER(TransformationResultValuesBlock, checkValidity, VALUES)

QMFXPY_REGISTER(TransformationResultValuesBlock, VALUES)

} // namespace

// The row of nulls ends the table for CPython. The swigregister row has no text, which a null doc
// pointer allows.
PyMethodDef transformationResultValuesBlockMethods[] = {
    {"new_TransformationResultValuesBlock", new_TransformationResultValuesBlock, METH_VARARGS,
     "new_TransformationResultValuesBlock(int blockId) -> TransformationResultValuesBlock"},
    {"delete_TransformationResultValuesBlock", delete_TransformationResultValuesBlock, METH_VARARGS,
     "delete_TransformationResultValuesBlock(TransformationResultValuesBlock self)"},
    QMFXPY_ENTRY(TransformationResultValuesBlock, mapToBlockId,
                 "TransformationResultValuesBlock_mapToBlockId(TransformationResultValuesBlock self) -> int"),
    QMFXPY_ENTRY(TransformationResultValuesBlock, setMapToBlockId,
                 "TransformationResultValuesBlock_setMapToBlockId(TransformationResultValuesBlock self, int blockId, "
                 "zek::qmfx::Block::BlockType blockType) -> bool"),
    QMFXPY_ENTRY(TransformationResultValuesBlock, matrix,
                 "TransformationResultValuesBlock_matrix(TransformationResultValuesBlock self) -> Mat4d"),
    QMFXPY_ENTRY(TransformationResultValuesBlock, setMatrix,
                 "TransformationResultValuesBlock_setMatrix(TransformationResultValuesBlock self, Mat4d matrix)"),
    QMFXPY_ENTRY(TransformationResultValuesBlock, checkValidity,
                 "TransformationResultValuesBlock_checkValidity(TransformationResultValuesBlock self) -> bool"),
    QMFXPY_ENTRY(TransformationResultValuesBlock, swigregister, nullptr),
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
