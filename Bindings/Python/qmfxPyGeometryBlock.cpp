// Entries of GeometryBlock.

#include "qmfxPyContainers.h"
#include "qmfxPyMethods.h"

#include "zekqmfxGeometryBlock.h"

using zek::qmfx::GeometryBlock;

namespace qmfxpy {

namespace {

// Exposes zek::qmfx::GeometryBlock to Python as flat functions, listed in geometryBlockMethods. A
// typical entry unpacks the argument tuple, converts self and the other arguments by position,
// runs the native call inside guarded or guardedOn, and converts the result back. A failure at any
// of these steps returns nullptr, which the interpreter takes as a raised exception, while a false
// from a native method is an ordinary result and arrives as Python False. Two templates carry the
// getters that differ just in the member function they call; the entries that change the block are
// written out because their argument lists differ.
const char* const GEOMETRY_PTR = "zek::qmfx::GeometryBlock *";
const char* const CONST_GEOMETRY = "zek::qmfx::GeometryBlock const *";
const char* const INT_VECTOR = "std::vector< int,std::allocator< int > > const &";

// isConst selects just the type text handed to a.self; the descriptor and the non-const out
// pointer are the same either way. Entries calling const methods pass true, those that modify the
// block pass false, so the text follows the native signature.
bool geometrySelf(Args& a, PyObject* obj, bool isConst, GeometryBlock** out)
{
    return a.self(obj, T_zek__qmfx__GeometryBlock, isConst ? CONST_GEOMETRY : GEOMETRY_PTR, out);
}

PyObject* newGeometryBlock(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("new_GeometryBlock");
    size_t count;
    // The || chain stops at the first failure, so count is read further down only once its
    // conversion has succeeded. The same pattern protects the uninitialised locals of the other
    // entries.
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.size(o[0], 1, &count)) return nullptr;
    GeometryBlock* g = nullptr;
    // Uses guarded rather than guardedOn because there is no existing object to name yet. If the
    // constructor throws, g is never assigned and nothing needs freeing here.
    if (!guarded([&] { g = new GeometryBlock(count); })) return nullptr;
    return ownedNew(g, T_zek__qmfx__GeometryBlock);
}

PyObject* deleteGeometryBlock(PyObject*, PyObject* args)
{
    return releaseEntry<GeometryBlock>(args, "delete_GeometryBlock", T_zek__qmfx__GeometryBlock, GEOMETRY_PTR);
}

// OP is a template argument, so each getter gets its own instantiation and a member with another
// signature fails to compile. Results are fixed to size_t, which is why checkValidity, returning
// bool, has its own function.
template <size_t (GeometryBlock::*OP)() const>
PyObject* geometryCount(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    GeometryBlock* g;
    if (unpack(args, entry, 1, 1, o) < 0 || !geometrySelf(a, o[0], true, &g)) return nullptr;
    size_t r = 0;
    if (!guardedOn(g, [&] { r = (g->*OP)(); })) return nullptr;
    return fromSizeT(r);
}

PyObject* geometryCountPerState(PyObject*, PyObject* args)
{
    return geometryCount<&GeometryBlock::geometryCountPerState>(args, "GeometryBlock_geometryCountPerState");
}

PyObject* stateCount(PyObject*, PyObject* args)
{
    return geometryCount<&GeometryBlock::stateCount>(args, "GeometryBlock_stateCount");
}

// The entries reading one geometry of the state at a position.
template <typename R, R (GeometryBlock::*OP)(size_t, size_t) const>
PyObject* ofGeometryInState(PyObject* args, const char* entry)
{
    PyObject* o[3];
    Args a(entry);
    GeometryBlock* g;
    size_t geometryIndex, stateIndex;
    if (unpack(args, entry, 3, 3, o) < 0 || !geometrySelf(a, o[0], true, &g) || !a.size(o[1], 2, &geometryIndex) ||
        !a.size(o[2], 3, &stateIndex))
        return nullptr;
    // Value-initialised because the result is assigned inside the lambda: R must be default
    // constructible and assignable, and needs an Elem<R> conversion. For partCount it starts as 0,
    // for elementBlockIds as an empty vector.
    R r{};
    if (!guardedOn(g, [&] { r = (g->*OP)(geometryIndex, stateIndex); })) return nullptr;
    return Elem<R>::to(r);
}

PyObject* partCount(PyObject*, PyObject* args)
{
    return ofGeometryInState<size_t, &GeometryBlock::partCount>(args, "GeometryBlock_partCount");
}

PyObject* elementBlockIds(PyObject*, PyObject* args)
{
    return ofGeometryInState<std::vector<int>, &GeometryBlock::elementBlockIds>(args, "GeometryBlock_elementBlockIds");
}

PyObject* setElementBlocks(PyObject*, PyObject* args)
{
    PyObject* o[4];
    Args a("GeometryBlock_setElementBlocks");
    GeometryBlock* g;
    size_t geometryIndex;
    // Declared at function scope, since vectorArg receives them together with the pointers it
    // sets: whatever it stores here has to live until the native call has finished.
    std::vector<int> blockTmp, partTmp;
    const std::vector<int>* blockIds;
    const std::vector<int>* partIds;
    // Argument numbers count from 1 with self included, so o[i] is reported as i + 1: the geometry
    // index in o[1] is argument 2, the part ids in o[3] argument 4.
    if (unpack(args, a.entry(), 4, 4, o) < 0 || !geometrySelf(a, o[0], false, &g) ||
        !a.size(o[1], 2, &geometryIndex) || !vectorArg(a, o[2], 3, INT_VECTOR, blockTmp, &blockIds) ||
        !vectorArg(a, o[3], 4, INT_VECTOR, partTmp, &partIds))
        return nullptr;
    bool r = false;
    if (!guardedOn(g, [&] { r = g->setElementBlocks(geometryIndex, *blockIds, *partIds); })) return nullptr;
    return fromBool(r);
}

PyObject* setElementBlocksForState(PyObject*, PyObject* args)
{
    PyObject* o[5];
    Args a("GeometryBlock_setElementBlocksForState");
    GeometryBlock* g;
    size_t geometryIndex;
    int stateId;
    std::vector<int> blockTmp, partTmp;
    const std::vector<int>* blockIds;
    const std::vector<int>* partIds;
    // The state id stands between the two lists, in Python as in the native call. With (g, 0, [1,
    // 2], 5, [7, 8]), o[3] gives stateId 5 and o[4] gives the part ids 7 and 8.
    if (unpack(args, a.entry(), 5, 5, o) < 0 || !geometrySelf(a, o[0], false, &g) ||
        !a.size(o[1], 2, &geometryIndex) || !vectorArg(a, o[2], 3, INT_VECTOR, blockTmp, &blockIds) ||
        !a.integer(o[3], 4, &stateId) || !vectorArg(a, o[4], 5, INT_VECTOR, partTmp, &partIds))
        return nullptr;
    bool r = false;
    if (!guardedOn(g, [&] { r = g->setElementBlocksForState(geometryIndex, *blockIds, stateId, *partIds); }))
        return nullptr;
    return fromBool(r);
}

PyObject* addElementBlock(PyObject*, PyObject* args)
{
    PyObject* o[4];
    Args a("GeometryBlock_addElementBlock");
    GeometryBlock* g;
    size_t geometryIndex;
    int blockId, partId;
    if (unpack(args, a.entry(), 4, 4, o) < 0 || !geometrySelf(a, o[0], false, &g) ||
        !a.size(o[1], 2, &geometryIndex) || !a.integer(o[2], 3, &blockId) || !a.integer(o[3], 4, &partId))
        return nullptr;
    bool r = false;
    if (!guardedOn(g, [&] { r = g->addElementBlock(geometryIndex, blockId, partId); })) return nullptr;
    return fromBool(r);
}

PyObject* addElementBlockForState(PyObject*, PyObject* args)
{
    PyObject* o[5];
    Args a("GeometryBlock_addElementBlockForState");
    GeometryBlock* g;
    size_t geometryIndex;
    int blockId, stateId, partId;
    // Three plain ints follow the index, so swapping two of them would still compile. With (g, 0,
    // 3, 7, 1) the call gets blockId 3, stateId 7 and partId 1; keep this order in step with the
    // native parameters.
    if (unpack(args, a.entry(), 5, 5, o) < 0 || !geometrySelf(a, o[0], false, &g) ||
        !a.size(o[1], 2, &geometryIndex) || !a.integer(o[2], 3, &blockId) || !a.integer(o[3], 4, &stateId) ||
        !a.integer(o[4], 5, &partId))
        return nullptr;
    bool r = false;
    if (!guardedOn(g, [&] { r = g->addElementBlockForState(geometryIndex, blockId, stateId, partId); })) return nullptr;
    return fromBool(r);
}

PyObject* geometryCheckValidity(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("GeometryBlock_checkValidity");
    GeometryBlock* g;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !geometrySelf(a, o[0], true, &g)) return nullptr;
    bool r = false;
    if (!guardedOn(g, [&] { r = g->checkValidity(); })) return nullptr;
    return fromBool(r);
}

PyObject* registerGeometryBlock(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__GeometryBlock, args);
}

} // namespace

// METH_VARARGS is what makes the interpreter pass the arguments as one tuple, as unpack expects.
// The signature texts are written by hand, so a changed argument list has to be changed here too.
// The all-null last line ends the table for code that walks it by ml_name.
PyMethodDef geometryBlockMethods[] = {
    {"new_GeometryBlock", newGeometryBlock, METH_VARARGS,
     "new_GeometryBlock(size_t geometryCountPerState) -> GeometryBlock"},
    {"delete_GeometryBlock", deleteGeometryBlock, METH_VARARGS, "delete_GeometryBlock(GeometryBlock self)"},
    {"GeometryBlock_geometryCountPerState", geometryCountPerState, METH_VARARGS,
     "GeometryBlock_geometryCountPerState(GeometryBlock self) -> size_t"},
    {"GeometryBlock_stateCount", stateCount, METH_VARARGS, "GeometryBlock_stateCount(GeometryBlock self) -> size_t"},
    {"GeometryBlock_partCount", partCount, METH_VARARGS,
     "GeometryBlock_partCount(GeometryBlock self, size_t geometryIndex, size_t stateIndex) -> size_t"},
    {"GeometryBlock_elementBlockIds", elementBlockIds, METH_VARARGS,
     "GeometryBlock_elementBlockIds(GeometryBlock self, size_t geometryIndex, size_t stateIndex) -> IntArr"},
    {"GeometryBlock_setElementBlocks", setElementBlocks, METH_VARARGS,
     "GeometryBlock_setElementBlocks(GeometryBlock self, size_t geometryIndex, IntArr elementBlockIds, IntArr partIds) "
     "-> bool"},
    {"GeometryBlock_addElementBlock", addElementBlock, METH_VARARGS,
     "GeometryBlock_addElementBlock(GeometryBlock self, size_t geometryIndex, int elementBlockId, int partId) -> bool"},
    {"GeometryBlock_setElementBlocksForState", setElementBlocksForState, METH_VARARGS,
     "GeometryBlock_setElementBlocksForState(GeometryBlock self, size_t geometryIndex, IntArr elementBlockIds, "
     "int stateId, IntArr partIds) -> bool"},
    {"GeometryBlock_addElementBlockForState", addElementBlockForState, METH_VARARGS,
     "GeometryBlock_addElementBlockForState(GeometryBlock self, size_t geometryIndex, int elementBlockId, "
     "int stateId, int partId) -> bool"},
    {"GeometryBlock_checkValidity", geometryCheckValidity, METH_VARARGS,
     "GeometryBlock_checkValidity(GeometryBlock self) -> bool"},
    {"GeometryBlock_swigregister", registerGeometryBlock, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
