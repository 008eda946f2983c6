// Entries of SetItemGroup and SetBlock.
//
// Every SetItemGroup proxy holds a reference of its own, also one that
// SetBlock_itemGroup returns: the group keeps its items record after the set block
// is gone, so such a proxy stays usable.

#include "qmfxPyKept.h"
#include "qmfxPyMember.h"
#include "qmfxPyMethods.h"

#include "zekqmfxSetBlock.h"
#include "zekqmfxSetItemGroup.h"

using zek::qmfx::SetBlock;
using zek::qmfx::SetItemGroup;

namespace qmfxpy {

// An explicit specialization has to be declared before the first use that would instantiate
// EnumText for this enum, so it stands ahead of the itemType and setItemType entries below. It
// also has to stay outside the unnamed namespace, because a specialization cannot be declared in a
// namespace that does not enclose its primary template.
template <>
struct EnumText<SetBlock::ItemType> {
    static constexpr const char* text = "zek::qmfx::SetBlock::ItemType";
};

namespace {

// Pairs the id used to look up the type record with the texts that name the expected type, so
// generated and handwritten entries of one class describe their arguments alike.
const ClassArg GROUP = {T_zek__qmfx__SetItemGroup, "zek::qmfx::SetItemGroup *", "zek::qmfx::SetItemGroup const *"};
const ClassArg SET = {T_zek__qmfx__SetBlock, "zek::qmfx::SetBlock *", "zek::qmfx::SetBlock const *"};

// ---- SetItemGroup ------------------------------------------------------------------

QMFXPY_NEW(SetItemGroup, GROUP)
QMFXPY_DELETE(SetItemGroup, GROUP)
QMFXPY_MEMBER(SetItemGroup, blockId, GROUP)
QMFXPY_MEMBER(SetItemGroup, setBlockId, GROUP)
QMFXPY_MEMBER(SetItemGroup, blockType, GROUP)
QMFXPY_MEMBER(SetItemGroup, setBlockType, GROUP)
QMFXPY_MEMBER(SetItemGroup, itemCount, GROUP)
QMFXPY_MEMBER(SetItemGroup, itemIdOrIndex, GROUP)
QMFXPY_MEMBER(SetItemGroup, setItems, GROUP)
QMFXPY_MEMBER(SetItemGroup, addItems, GROUP)
QMFXPY_MEMBER(SetItemGroup, addItem, GROUP)

// The group's own record as an opaque pointer; the proxy keeps a reference on the group,
// which owns the record.
PyObject* SetItemGroup_internal_qmfxSetBlockItems(PyObject*, PyObject* args)
{
    // unpack fills o only when exactly one argument came in. The short-circuit in the test below
    // keeps o[0] from being read after a failed unpack.
    PyObject* o[1];
    Args a("SetItemGroup_internal_qmfxSetBlockItems");
    SetItemGroup* g;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], GROUP.id, GROUP.ptrText, &g)) return nullptr;
    QMFxSetBlockItems* r = nullptr;
    // Fetching the record and taking the reference happen in one guarded step, with addRef last.
    // If the fetch fails, no reference has been taken and the plain null return has nothing to
    // undo.
    if (!guardedOn(g, [&] {
            r = g->internal_qmfxSetBlockItems();
            g->addRef();
        }))
        return nullptr;
    // The reference taken above now belongs to the proxy, so this function does not release it. A
    // release here could end the group while Python still holds a pointer to its record.
    return keptProxyInside(r, T_QMFxSetBlockItems, g);
}

QMFXPY_REGISTER(SetItemGroup, GROUP)

// ---- SetBlock ----------------------------------------------------------------------

QMFXPY_NEW(SetBlock, SET, int, bool)
QMFXPY_DELETE(SetBlock, SET)
QMFXPY_MEMBER(SetBlock, setId, SET)
QMFXPY_MEMBER(SetBlock, setSetId, SET)
QMFXPY_MEMBER(SetBlock, setName, SET)
QMFXPY_MEMBER(SetBlock, setSetName, SET)
QMFXPY_MEMBER(SetBlock, itemType, SET)
QMFXPY_MEMBER(SetBlock, setItemType, SET)
QMFXPY_MEMBER(SetBlock, totalItemCount, SET)
QMFXPY_MEMBER(SetBlock, itemGroupCount, SET)

// Both overloads take (size_t); the non-const one is called. The proxy holds its own
// reference to the group.
PyObject* SetBlock_itemGroup(PyObject*, PyObject* args)
{
    // Listed for the noOverload message; the null pointer ends the list.
    static const char* const prototypes[] = {"zek::qmfx::SetBlock::itemGroup(size_t)",
                                             "zek::qmfx::SetBlock::itemGroup(size_t) const", nullptr};
    const char* const entry = "SetBlock_itemGroup";
    size_t index = 0;
    // Arguments are tested by hand instead of through unpack so that a wrong count, a wrong self
    // and an unusable index all end in the same noOverload error. The order matters:
    // PyTuple_GET_ITEM checks nothing itself, so the tuple and its size of 2 must be confirmed
    // first. asSizeT also stores the converted value, so index is ready for the call and is not
    // converted again.
    if (!PyTuple_Check(args) || PyTuple_GET_SIZE(args) != 2 ||
        !canConvertPtr(PyTuple_GET_ITEM(args, 0), type(SET.id)) || asSizeT(PyTuple_GET_ITEM(args, 1), &index) != OK)
        return noOverload(entry, prototypes);
    Args a(entry);
    SetBlock* s;
    // canConvertPtr only answers yes or no, so the pointer itself is fetched here. None passes the
    // earlier test, since it converts to a null pointer with status OK, and is left for a.self to
    // deal with.
    if (!a.self(PyTuple_GET_ITEM(args, 0), SET.id, SET.ptrText, &s)) return nullptr;
    SetItemGroup* g = nullptr;
    if (!guardedOn(s, [&] { g = s->itemGroup(index); })) return nullptr;
    // There is no addRef in this function, unlike in SetItemGroup_internal_qmfxSetBlockItems:
    // giving the proxy its reference is part of making a counted proxy.
    return countedProxy(g, GROUP.id);
}

// Converts both proxies, then hands the native group to the block. The group is reported as
// argument 2 because self counts as argument 1. This entry changes no reference count of the group
// itself, so whatever hold the block needs on it has to come from the block's own addItemGroup.
PyObject* SetBlock_addItemGroup(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("SetBlock_addItemGroup");
    SetBlock* s;
    SetItemGroup* g;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !a.self(o[0], SET.id, SET.ptrText, &s) ||
        !a.ptr(o[1], 2, GROUP.id, GROUP.ptrText, &g))
        return nullptr;
    if (!guardedOn(s, [&] { s->addItemGroup(g); })) return nullptr;
    Py_RETURN_NONE;
}

QMFXPY_MEMBER(SetBlock, addItem, SET)

// The count form: no item values cross, so the operation may read none; a count
// other than 0 is refused before the call.
PyObject* SetBlock_addItems(PyObject*, PyObject* args)
{
    // Three Python arguments stand for four native ones. The numbers given to the converters count
    // self as 1, the item pointer as 2, the count as 3 and the group id as 4, so o[1] is reported
    // as argument 3 and o[2] as argument 4. Number 2 is missing because Python passes no item
    // pointer.
    PyObject* o[3];
    Args a("SetBlock_addItems");
    SetBlock* s;
    size_t count;
    int groupId;
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !a.self(o[0], SET.id, SET.ptrText, &s) || !a.size(o[1], 3, &count) ||
        !a.integer(o[2], 4, &groupId))
        return nullptr;
    // With a count of 5, for example, Python gets a ValueError ending in "not 5" and the block is
    // left untouched. With 0 the call goes on to the block, together with the group id.
    if (count != 0) {
        PyErr_Format(PyExc_ValueError,
                     "in method '%s', argument 3 of type 'size_t': this form passes no items, so the count must be 0, "
                     "not %zu",
                     a.entry(), count);
        return nullptr;
    }
    // Gives the call a valid, non-null address although the count is 0. It is a local captured by
    // reference, so it outlives the guarded call.
    int none = 0;
    if (!guardedOn(s, [&] { s->addItems(&none, 0, groupId); })) return nullptr;
    Py_RETURN_NONE;
}

QMFXPY_REGISTER(SetBlock, SET)

} // namespace

PyMethodDef setItemGroupMethods[] = {
    {"new_SetItemGroup", new_SetItemGroup, METH_VARARGS, "new_SetItemGroup() -> SetItemGroup"},
    {"delete_SetItemGroup", delete_SetItemGroup, METH_VARARGS, "delete_SetItemGroup(SetItemGroup self)"},
    QMFXPY_ENTRY(SetItemGroup, blockId, "SetItemGroup_blockId(SetItemGroup self) -> int"),
    QMFXPY_ENTRY(SetItemGroup, setBlockId, "SetItemGroup_setBlockId(SetItemGroup self, int blockId)"),
    QMFXPY_ENTRY(SetItemGroup, blockType, "SetItemGroup_blockType(SetItemGroup self) -> zek::qmfx::Block::BlockType"),
    QMFXPY_ENTRY(SetItemGroup, setBlockType,
                 "SetItemGroup_setBlockType(SetItemGroup self, zek::qmfx::Block::BlockType blockType)"),
    QMFXPY_ENTRY(SetItemGroup, itemCount, "SetItemGroup_itemCount(SetItemGroup self) -> size_t"),
    QMFXPY_ENTRY(SetItemGroup, itemIdOrIndex, "SetItemGroup_itemIdOrIndex(SetItemGroup self, size_t index) -> int"),
    QMFXPY_ENTRY(SetItemGroup, setItems, "SetItemGroup_setItems(SetItemGroup self, IntArr itemIdOrIndices)"),
    QMFXPY_ENTRY(SetItemGroup, addItems, "SetItemGroup_addItems(SetItemGroup self, IntArr itemIdOrIndices)"),
    QMFXPY_ENTRY(SetItemGroup, addItem, "SetItemGroup_addItem(SetItemGroup self, int itemIdOrIndex)"),
    QMFXPY_ENTRY(SetItemGroup, internal_qmfxSetBlockItems,
                 "SetItemGroup_internal_qmfxSetBlockItems(SetItemGroup self) -> QMFxSetBlockItems *"),
    QMFXPY_ENTRY(SetItemGroup, swigregister, nullptr),
    {nullptr, nullptr, 0, nullptr}};

// Each text is what Python shows as the docstring, so it has to follow the arguments the entry
// really unpacks. addItems, for instance, lists a count and a group id but no item values.
PyMethodDef setBlockMethods[] = {
    {"new_SetBlock", new_SetBlock, METH_VARARGS, "new_SetBlock(int blockId, bool itemsByIds) -> SetBlock"},
    {"delete_SetBlock", delete_SetBlock, METH_VARARGS, "delete_SetBlock(SetBlock self)"},
    QMFXPY_ENTRY(SetBlock, setId, "SetBlock_setId(SetBlock self) -> int"),
    QMFXPY_ENTRY(SetBlock, setSetId, "SetBlock_setSetId(SetBlock self, int setId)"),
    QMFXPY_ENTRY(SetBlock, setName, "SetBlock_setName(SetBlock self) -> Str"),
    QMFXPY_ENTRY(SetBlock, setSetName, "SetBlock_setSetName(SetBlock self, Str name)"),
    QMFXPY_ENTRY(SetBlock, itemType, "SetBlock_itemType(SetBlock self) -> zek::qmfx::SetBlock::ItemType"),
    QMFXPY_ENTRY(SetBlock, setItemType, "SetBlock_setItemType(SetBlock self, zek::qmfx::SetBlock::ItemType itemType)"),
    QMFXPY_ENTRY(SetBlock, totalItemCount, "SetBlock_totalItemCount(SetBlock self) -> size_t"),
    QMFXPY_ENTRY(SetBlock, itemGroupCount, "SetBlock_itemGroupCount(SetBlock self) -> int"),
    QMFXPY_ENTRY(SetBlock, itemGroup,
                 "\nitemGroup(size_t index) -> SetItemGroup\n"
                 "SetBlock_itemGroup(SetBlock self, size_t index) -> SetItemGroup\n"),
    QMFXPY_ENTRY(SetBlock, addItemGroup, "SetBlock_addItemGroup(SetBlock self, SetItemGroup itemGroup)"),
    QMFXPY_ENTRY(SetBlock, addItem, "SetBlock_addItem(SetBlock self, int itemIdOrIndex, int itemGroupId)"),
    QMFXPY_ENTRY(SetBlock, addItems, "SetBlock_addItems(SetBlock self, size_t itemCount, int itemGroupId)"),
    QMFXPY_ENTRY(SetBlock, swigregister, nullptr),
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
