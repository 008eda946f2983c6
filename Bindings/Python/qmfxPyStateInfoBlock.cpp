// Entries of StateInfoBlock.

#include "qmfxPyContainers.h"
#include "qmfxPyMethods.h"

#include "zekqmfxStateInfoBlock.h"

using zek::qmfx::StateInfoBlock;

namespace qmfxpy {

namespace {

// Both texts only name the expected type to the argument conversion; the type id decides what is
// accepted.
const char* const STATE_INFO_PTR = "zek::qmfx::StateInfoBlock *";
const char* const CONST_STATE_INFO = "zek::qmfx::StateInfoBlock const *";

// Shared self conversion. Entries that change the block pass isConst as false and reading entries
// pass true. The type id is the same either way, so the flag changes the type text and not which
// objects are accepted.
bool stateInfoSelf(Args& a, PyObject* obj, bool isConst, StateInfoBlock** out)
{
    return a.self(obj, T_zek__qmfx__StateInfoBlock, isConst ? CONST_STATE_INFO : STATE_INFO_PTR, out);
}

// Takes no arguments, so unpack gets the range 0 to 0 and no array to fill. It uses guarded and
// not guardedOn because no block exists yet to guard on. The pointer is wrapped as an owned proxy
// only after construction has succeeded.
PyObject* newStateInfoBlock(PyObject*, PyObject* args)
{
    if (unpack(args, "new_StateInfoBlock", 0, 0, nullptr) < 0) return nullptr;
    StateInfoBlock* b = nullptr;
    if (!guarded([&] { b = new StateInfoBlock(); })) return nullptr;
    return ownedNew(b, T_zek__qmfx__StateInfoBlock);
}

PyObject* deleteStateInfoBlock(PyObject*, PyObject* args)
{
    return releaseEntry<StateInfoBlock>(args, "delete_StateInfoBlock", T_zek__qmfx__StateInfoBlock, STATE_INFO_PTR);
}

// Arguments are converted from left to right and the first failure ends the entry with null,
// before the block is touched. The bool is the block's own answer: a refusal reaches Python as
// False, while a failed call returns null.
PyObject* addStateInfo(PyObject*, PyObject* args)
{
    // Static, so all calls of this entry share one slot. While one thread waits inside the block,
    // a second call may convert its own name into the same slot, which is why the guarded call
    // uses the copy in text and never name.
    static StrSlot stateName;
    PyObject* o[5];
    Args a("StateInfoBlock_addStateInfo");
    StateInfoBlock* b;
    int id, kind;
    const zek::Str* name;
    float value;
    if (unpack(args, a.entry(), 5, 5, o) < 0 || !stateInfoSelf(a, o[0], false, &b) || !a.integer(o[1], 2, &id) ||
        !a.str(o[2], 3, stateName, &name) || !a.real(o[3], 4, &value) ||
        !a.integer(o[4], 5, &kind, "zek::qmfx::StateInfoBlock::ReferenceValueType"))
        return nullptr;
    // Out of the slot: the call may wait without the interpreter lock.
    const zek::Str text = *name;
    bool r = false;
    // Python passes the enum as a plain int. The type text given to a.integer serves to describe
    // the argument, and the conversion to the enum happens here.
    const auto kindOf = static_cast<StateInfoBlock::ReferenceValueType>(kind);
    if (!guardedOn(b, [&] { r = b->addStateInfo(id, text, value, kindOf); })) return nullptr;
    return fromBool(r);
}

// Same pattern as addStateInfo, with a list of state ids in place of the value and its type. The
// name is copied out of its shared slot, but the ids need no such copy because their storage
// belongs to this call.
PyObject* addGroupInfo(PyObject*, PyObject* args)
{
    static StrSlot groupName;
    PyObject* o[4];
    Args a("StateInfoBlock_addGroupInfo");
    StateInfoBlock* b;
    int id;
    const zek::Str* name;
    // Storage for a vector that the conversion may have to build from the Python argument. The
    // code below reads only through stateIds, which may point here, so tmp must live until the
    // guarded call has returned.
    std::vector<int> tmp;
    const std::vector<int>* stateIds;
    if (unpack(args, a.entry(), 4, 4, o) < 0 || !stateInfoSelf(a, o[0], false, &b) || !a.integer(o[1], 2, &id) ||
        !a.str(o[2], 3, groupName, &name) ||
        !vectorArg(a, o[3], 4, "std::vector< int,std::allocator< int > > const &", tmp, &stateIds))
        return nullptr;
    const zek::Str text = *name;  // out of the slot
    bool r = false;
    if (!guardedOn(b, [&] { r = b->addGroupInfo(id, text, *stateIds); })) return nullptr;
    return fromBool(r);
}

// A result as Python object: the reference value type as its int code.
template <typename R>
PyObject* toPython(const R& r)
{
    // The branch has to be chosen at compile time. For ReferenceValueType the else part is
    // discarded, so no Elem for the enum is needed; for size_t or zek::Str the fromInt call is
    // never instantiated.
    if constexpr (std::is_enum<R>::value)
        return fromInt(r);
    else
        return Elem<R>::to(r);
}

// The const entries without arguments: counts and the validity check.
template <typename R, R (StateInfoBlock::*OP)() const>
PyObject* ofBlock(PyObject* args, const char* entry)
{
    // OP is a template argument, so each wrapper below names its member function at compile time
    // and R must match that function's return type exactly.
    PyObject* o[1];
    Args a(entry);
    StateInfoBlock* b;
    if (unpack(args, entry, 1, 1, o) < 0 || !stateInfoSelf(a, o[0], true, &b)) return nullptr;
    // R must be default constructible and assignable, since the result is assigned inside the
    // lambda. The initial value, such as 0 for a count, never reaches Python: a failed call
    // returns before the conversion.
    R r{};
    if (!guardedOn(b, [&] { r = (b->*OP)(); })) return nullptr;
    // The conversion stays outside the guarded call. It creates Python objects, which needs the
    // interpreter lock, and the guarded call may wait without that lock.
    return toPython(r);
}

// The const entries reading the state or group at an index.
template <typename R, R (StateInfoBlock::*OP)(size_t) const>
PyObject* atIndex(PyObject* args, const char* entry)
{
    // Like ofBlock, with one more argument. The index is converted to size_t before the call, so a
    // value that cannot be converted is reported as argument 2 and the block is not asked.
    PyObject* o[2];
    Args a(entry);
    StateInfoBlock* b;
    size_t index;
    if (unpack(args, entry, 2, 2, o) < 0 || !stateInfoSelf(a, o[0], true, &b) || !a.size(o[1], 2, &index))
        return nullptr;
    // Holds the result by value. Names and id vectors are therefore copies, and converting them no
    // longer depends on the block.
    R r{};
    if (!guardedOn(b, [&] { r = (b->*OP)(index); })) return nullptr;
    return toPython(r);
}

PyObject* stateCount(PyObject*, PyObject* args)
{
    return ofBlock<size_t, &StateInfoBlock::stateCount>(args, "StateInfoBlock_stateCount");
}

// Written out because neither template fits: the argument is an int id and not a size_t index.
// Whatever index the block returns for the id is passed on unchanged.
PyObject* stateIndex(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("StateInfoBlock_stateIndex");
    StateInfoBlock* b;
    int id;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !stateInfoSelf(a, o[0], true, &b) || !a.integer(o[1], 2, &id))
        return nullptr;
    size_t r = 0;
    if (!guardedOn(b, [&] { r = b->stateIndex(id); })) return nullptr;
    return fromSizeT(r);
}

// The opposite direction of stateIndex: an index goes in and an int id comes out.
PyObject* stateId(PyObject*, PyObject* args)
{
    return atIndex<int, &StateInfoBlock::stateId>(args, "StateInfoBlock_stateId");
}

PyObject* stateName(PyObject*, PyObject* args)
{
    return atIndex<zek::Str, &StateInfoBlock::stateName>(args, "StateInfoBlock_stateName");
}

PyObject* stateReferenceValue(PyObject*, PyObject* args)
{
    return atIndex<float, &StateInfoBlock::stateReferenceValue>(args, "StateInfoBlock_stateReferenceValue");
}

// toPython turns the enum into its int code, the same form that addStateInfo accepts as its last
// argument, so a value read here can be passed back there.
PyObject* stateReferenceValueType(PyObject*, PyObject* args)
{
    return atIndex<StateInfoBlock::ReferenceValueType, &StateInfoBlock::stateReferenceValueType>(
        args, "StateInfoBlock_stateReferenceValueType");
}

PyObject* groupCount(PyObject*, PyObject* args)
{
    return ofBlock<size_t, &StateInfoBlock::groupCount>(args, "StateInfoBlock_groupCount");
}

PyObject* groupId(PyObject*, PyObject* args)
{
    return atIndex<int, &StateInfoBlock::groupId>(args, "StateInfoBlock_groupId");
}

PyObject* groupName(PyObject*, PyObject* args)
{
    return atIndex<zek::Str, &StateInfoBlock::groupName>(args, "StateInfoBlock_groupName");
}

// The list is made from a copy of the group's ids, so changing it in Python does not change the
// block.
PyObject* groupStateIds(PyObject*, PyObject* args)
{
    return atIndex<std::vector<int>, &StateInfoBlock::groupStateIds>(args, "StateInfoBlock_groupStateIds");
}

// An invalid block gives False as a normal result; null is returned only when the arguments or the
// call itself fail.
PyObject* stateInfoCheckValidity(PyObject*, PyObject* args)
{
    return ofBlock<bool, &StateInfoBlock::checkValidity>(args, "StateInfoBlock_checkValidity");
}

// Stores the Python class for this type. Proxies made for it afterwards are instances of that
// class.
PyObject* registerStateInfoBlock(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__StateInfoBlock, args);
}

} // namespace

// Ties the Python names to functions whose C++ names are mostly shorter, so a renamed function
// needs a change here while the quoted name must stay for Python callers. The record with the null
// name ends the table, and anything placed after it would not be registered.
PyMethodDef stateInfoBlockMethods[] = {
    {"new_StateInfoBlock", newStateInfoBlock, METH_VARARGS, "new_StateInfoBlock() -> StateInfoBlock"},
    {"delete_StateInfoBlock", deleteStateInfoBlock, METH_VARARGS, "delete_StateInfoBlock(StateInfoBlock self)"},
    {"StateInfoBlock_addStateInfo", addStateInfo, METH_VARARGS,
     "StateInfoBlock_addStateInfo(StateInfoBlock self, int stateId, Str stateName, float stateReferenceValue, "
     "zek::qmfx::StateInfoBlock::ReferenceValueType referenceValueType) -> bool"},
    {"StateInfoBlock_stateCount", stateCount, METH_VARARGS, "StateInfoBlock_stateCount(StateInfoBlock self) -> size_t"},
    {"StateInfoBlock_stateIndex", stateIndex, METH_VARARGS,
     "StateInfoBlock_stateIndex(StateInfoBlock self, int stateId) -> size_t"},
    {"StateInfoBlock_stateId", stateId, METH_VARARGS,
     "StateInfoBlock_stateId(StateInfoBlock self, size_t stateIndex) -> int"},
    {"StateInfoBlock_stateName", stateName, METH_VARARGS,
     "StateInfoBlock_stateName(StateInfoBlock self, size_t stateIndex) -> Str"},
    {"StateInfoBlock_stateReferenceValue", stateReferenceValue, METH_VARARGS,
     "StateInfoBlock_stateReferenceValue(StateInfoBlock self, size_t stateIndex) -> float"},
    {"StateInfoBlock_stateReferenceValueType", stateReferenceValueType, METH_VARARGS,
     "StateInfoBlock_stateReferenceValueType(StateInfoBlock self, size_t stateIndex) -> "
     "zek::qmfx::StateInfoBlock::ReferenceValueType"},
    {"StateInfoBlock_addGroupInfo", addGroupInfo, METH_VARARGS,
     "StateInfoBlock_addGroupInfo(StateInfoBlock self, int groupId, Str groupName, IntArr stateIds) -> bool"},
    {"StateInfoBlock_groupCount", groupCount, METH_VARARGS, "StateInfoBlock_groupCount(StateInfoBlock self) -> size_t"},
    {"StateInfoBlock_groupId", groupId, METH_VARARGS,
     "StateInfoBlock_groupId(StateInfoBlock self, size_t groupIndex) -> int"},
    {"StateInfoBlock_groupName", groupName, METH_VARARGS,
     "StateInfoBlock_groupName(StateInfoBlock self, size_t groupIndex) -> Str"},
    {"StateInfoBlock_groupStateIds", groupStateIds, METH_VARARGS,
     "StateInfoBlock_groupStateIds(StateInfoBlock self, size_t groupIndex) -> IntArr"},
    {"StateInfoBlock_checkValidity", stateInfoCheckValidity, METH_VARARGS,
     "StateInfoBlock_checkValidity(StateInfoBlock self) -> bool"},
    {"StateInfoBlock_swigregister", registerStateInfoBlock, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
