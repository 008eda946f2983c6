// Entries of GeometryInfoBlock.

#include "qmfxPyContainers.h"
#include "qmfxPyMethods.h"

#include "zekqmfxGeometryInfoBlock.h"

using zek::qmfx::GeometryInfoBlock;

namespace qmfxpy {

namespace {

// Exposes zek::qmfx::GeometryInfoBlock to Python as flat functions, listed in
// geometryInfoBlockMethods. Arguments are converted by position, the native call runs inside
// guarded or guardedOn, and a failure at any step returns nullptr to the interpreter. The getters
// for a single part share one template, and addPartInfo is the one entry that modifies an existing
// block. Its text argument passes through a slot shared between calls, so it is copied before the
// native call starts.
const char* const INFO_PTR = "zek::qmfx::GeometryInfoBlock *";
const char* const CONST_INFO = "zek::qmfx::GeometryInfoBlock const *";

// Converts self for the entries below; isConst changes the type text passed on, not the descriptor
// or the type of the pointer returned.
bool infoSelf(Args& a, PyObject* obj, bool isConst, GeometryInfoBlock** out)
{
    return a.self(obj, T_zek__qmfx__GeometryInfoBlock, isConst ? CONST_INFO : INFO_PTR, out);
}

PyObject* newGeometryInfoBlock(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("new_GeometryInfoBlock");
    size_t count;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.size(o[0], 1, &count)) return nullptr;
    GeometryInfoBlock* g = nullptr;
    if (!guarded([&] { g = new GeometryInfoBlock(count); })) return nullptr;
    return ownedNew(g, T_zek__qmfx__GeometryInfoBlock);
}

PyObject* deleteGeometryInfoBlock(PyObject*, PyObject* args)
{
    return releaseEntry<GeometryInfoBlock>(args, "delete_GeometryInfoBlock", T_zek__qmfx__GeometryInfoBlock, INFO_PTR);
}

// The GeometryBlock bindings define functions of this name and of partCount as well; the unnamed
// namespace gives each file its own, so the two sets do not clash at link time.
PyObject* geometryCountPerState(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("GeometryInfoBlock_geometryCountPerState");
    GeometryInfoBlock* g;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !infoSelf(a, o[0], true, &g)) return nullptr;
    size_t r = 0;
    if (!guardedOn(g, [&] { r = g->geometryCountPerState(); })) return nullptr;
    return fromSizeT(r);
}

// Takes a geometry index alone, with no state index, unlike the GeometryBlock entry of the same
// name.
PyObject* partCount(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("GeometryInfoBlock_partCount");
    GeometryInfoBlock* g;
    size_t geometryIndex;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !infoSelf(a, o[0], true, &g) || !a.size(o[1], 2, &geometryIndex))
        return nullptr;
    size_t r = 0;
    if (!guardedOn(g, [&] { r = g->partCount(geometryIndex); })) return nullptr;
    return fromSizeT(r);
}

// The entries reading one part info of a geometry.
template <typename R, R (GeometryInfoBlock::*OP)(size_t, size_t) const>
PyObject* ofPart(PyObject* args, const char* entry)
{
    PyObject* o[3];
    Args a(entry);
    GeometryInfoBlock* g;
    size_t geometryIndex, partIndex;
    if (unpack(args, entry, 3, 3, o) < 0 || !infoSelf(a, o[0], true, &g) || !a.size(o[1], 2, &geometryIndex) ||
        !a.size(o[2], 3, &partIndex))
        return nullptr;
    R r{};
    if (!guardedOn(g, [&] { r = (g->*OP)(geometryIndex, partIndex); })) return nullptr;
    return Elem<R>::to(r);
}

PyObject* partId(PyObject*, PyObject* args)
{
    return ofPart<int, &GeometryInfoBlock::partId>(args, "GeometryInfoBlock_partId");
}

PyObject* partName(PyObject*, PyObject* args)
{
    return ofPart<zek::Str, &GeometryInfoBlock::partName>(args, "GeometryInfoBlock_partName");
}

PyObject* addPartInfo(PyObject*, PyObject* args)
{
    // Static, so one slot serves every call of this entry, whichever thread makes it. The pointer
    // set by a.str is therefore to be used up before another call can run.
    static StrSlot name;
    PyObject* o[4];
    Args a("GeometryInfoBlock_addPartInfo");
    GeometryInfoBlock* g;
    size_t geometryIndex;
    int id;
    const zek::Str* text;
    if (unpack(args, a.entry(), 4, 4, o) < 0 || !infoSelf(a, o[0], false, &g) || !a.size(o[1], 2, &geometryIndex) ||
        !a.integer(o[2], 3, &id) || !a.str(o[3], 4, name, &text))
        return nullptr;
    // The local hides the entry function partName within this body. The lambda captures it by
    // reference, which works because it lives until guardedOn has returned.
    const zek::Str partName = *text;  // out of the slot: the call may wait without the interpreter lock
    if (!guardedOn(g, [&] { g->addPartInfo(geometryIndex, id, partName); })) return nullptr;
    // The native result is not used, so success is reported as None and failure can be told from
    // it by the nullptr above.
    Py_RETURN_NONE;
}

PyObject* registerGeometryInfoBlock(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__GeometryInfoBlock, args);
}

} // namespace

// The names carry the class prefix because the functions are flat: both classes have a partCount,
// and the prefix keeps the two Python names apart.
PyMethodDef geometryInfoBlockMethods[] = {
    {"new_GeometryInfoBlock", newGeometryInfoBlock, METH_VARARGS,
     "new_GeometryInfoBlock(size_t geometryCountPerState) -> GeometryInfoBlock"},
    {"delete_GeometryInfoBlock", deleteGeometryInfoBlock, METH_VARARGS,
     "delete_GeometryInfoBlock(GeometryInfoBlock self)"},
    {"GeometryInfoBlock_geometryCountPerState", geometryCountPerState, METH_VARARGS,
     "GeometryInfoBlock_geometryCountPerState(GeometryInfoBlock self) -> size_t"},
    {"GeometryInfoBlock_partCount", partCount, METH_VARARGS,
     "GeometryInfoBlock_partCount(GeometryInfoBlock self, size_t geometryIndex) -> size_t"},
    {"GeometryInfoBlock_partId", partId, METH_VARARGS,
     "GeometryInfoBlock_partId(GeometryInfoBlock self, size_t geometryIndex, size_t partIndex) -> int"},
    {"GeometryInfoBlock_partName", partName, METH_VARARGS,
     "GeometryInfoBlock_partName(GeometryInfoBlock self, size_t geometryIndex, size_t partIndex) -> Str"},
    {"GeometryInfoBlock_addPartInfo", addPartInfo, METH_VARARGS,
     "GeometryInfoBlock_addPartInfo(GeometryInfoBlock self, size_t geometryIndex, int id, Str name)"},
    {"GeometryInfoBlock_swigregister", registerGeometryInfoBlock, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
