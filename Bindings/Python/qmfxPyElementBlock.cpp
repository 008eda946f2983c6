// Entries of ElementBlock.

#include "qmfxPyContainers.h"
#include "qmfxPyMethods.h"

#include "zekqmfxElementBlock.h"

using zek::qmfx::ElementBlock;

namespace qmfxpy {

namespace {

// Exposes element blocks to Python as a table of C functions that mostly share one shape: the
// argument tuple is unpacked, the arguments are converted through an Args object that carries the
// entry's name for its messages, the operation runs inside a guarded call, and its result becomes
// a Python object. Plain queries are instantiations of a few templates that take the member
// function as a template argument. The entries that add or set elements choose between their forms
// by hand, from the number of arguments and what these can be converted to, and only then convert
// with messages for a single argument. Operations that fill vectors write straight into the
// vectors the Python caller passed.
typedef ElementBlock::ElementType ElementType;

// The declared types, spelled as the messages and prototypes write them.
#define QMFXPY_TYPE_NAME "zek::qmfx::ElementBlock::ElementType"
// These texts are macros rather than constants because the prototype lists join them with
// neighbouring literals, which the language does for string literals only.
#define QMFXPY_INTS "std::vector< int,std::allocator< int > > const &"
#define QMFXPY_TYPES "std::vector< " QMFXPY_TYPE_NAME ",std::allocator< " QMFXPY_TYPE_NAME " > > const &"
// Leaves the parenthesis open after the element type, so that a prototype can add its remaining
// parameters and close it. QMFXPY_OP("addElement") "," QMFXPY_INTS ")" becomes one literal naming
// the operation, the element type and the int vector.
#define QMFXPY_OP(name) "zek::qmfx::ElementBlock::" name "(" QMFXPY_TYPE_NAME

// The names of the self type differ by constness because the messages quote the type as the
// operation declares it; both go with the same type id.
const char* const ELEMENT_PTR = "zek::qmfx::ElementBlock *";
const char* const CONST_ELEMENT = "zek::qmfx::ElementBlock const *";
const char* const ELEMENT_TYPE = QMFXPY_TYPE_NAME;
const char* const INT_VECTOR = QMFXPY_INTS;
const char* const INT_OUTPUT = "std::vector< int,std::allocator< int > > *";
const char* const TYPE_VECTOR = QMFXPY_TYPES;

// The flag isConst changes only the type name handed on for messages. The pointer given back is
// non-const either way, so one variable serves both const and non-const operations.
bool elementSelf(Args& a, PyObject* obj, bool isConst, ElementBlock** out)
{
    return a.self(obj, T_zek__qmfx__ElementBlock, isConst ? CONST_ELEMENT : ELEMENT_PTR, out);
}

// An element type arrives from Python as an integer. It is read into an int first, since the
// conversion writes an int, and is cast afterwards; *out is written only when the conversion
// succeeded.
bool elementType(Args& a, PyObject* obj, int argNo, ElementType* out)
{
    int v;
    if (!a.integer(obj, argNo, &v, ELEMENT_TYPE)) return false;
    *out = static_cast<ElementType>(v);
    return true;
}

// A vector the dispatcher has already converted (null for None).
bool converted(Args& a, const std::vector<int>* v, int argNo)
{
    // A null vector passes the overload test, because None converts, but the operations take
    // references. It has to be caught here, before the pointer is dereferenced.
    if (v) return true;
    nullRefError(a.entry(), argNo, INT_VECTOR);
    return false;
}

// The toPython overloads let the templates below end in the same call whatever their result type R
// is. The bool form must exist on its own, or a flag would be promoted and go out through the int
// form.
PyObject* toPython(bool v)
{
    return fromBool(v);
}

PyObject* toPython(int v)
{
    return fromInt(v);
}

PyObject* toPython(size_t v)
{
    return fromSizeT(v);
}

// Python sees an element type as a plain number, the same kind of value elementType() reads back.
PyObject* toPython(ElementType v)
{
    return fromInt(v);
}

PyObject* newElementBlock(PyObject*, PyObject* args)
{
    PyObject* o[3];
    Args a("new_ElementBlock");
    int blockId;
    bool withElementIds, referNodesByIds;
    // The conditions run from left to right and stop at the first failure, so the slots of o are
    // read only after unpack has filled them.
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !a.integer(o[0], 1, &blockId) ||
        !a.boolean(o[1], 2, &withElementIds) || !a.boolean(o[2], 3, &referNodesByIds))
        return nullptr;
    ElementBlock* b = nullptr;
    // The pointer is declared outside because the lambda returns nothing. If the constructor
    // throws, guarded gives false and the entry returns null, which tells Python that an exception
    // is set.
    if (!guarded([&] { b = new ElementBlock(blockId, withElementIds, referNodesByIds); })) return nullptr;
    return ownedNew(b, T_zek__qmfx__ElementBlock);
}

// The whole deletion is done by the shared releaseEntry; this entry only supplies the C++ type,
// the type id and the two texts for messages.
PyObject* deleteElementBlock(PyObject*, PyObject* args)
{
    return releaseEntry<ElementBlock>(args, "delete_ElementBlock", T_zek__qmfx__ElementBlock, ELEMENT_PTR);
}

// Const entries without arguments.
template <typename R, R (ElementBlock::*OP)() const>
PyObject* blockValue(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    ElementBlock* b;
    if (unpack(args, entry, 1, 1, o) < 0 || !elementSelf(a, o[0], true, &b)) return nullptr;
    // Value-initialised because R may be a number, a flag or an enum, and it gets its real value
    // only inside the lambda.
    R r{};
    // The parentheses around b->*OP are required, as a call binds tighter than ->*. The block is
    // passed to guardedOn as the object worked on; the static queries further down have none and
    // use guarded.
    if (!guardedOn(b, [&] { r = (b->*OP)(); })) return nullptr;
    return toPython(r);
}

// The thin entries from here to checkValidity fix R and the member at compile time. R must be
// exactly the member's return type, otherwise the member pointer does not match the template
// parameter and the code does not compile.
PyObject* elementCount(PyObject*, PyObject* args)
{
    return blockValue<size_t, &ElementBlock::elementCount>(args, "ElementBlock_elementCount");
}

PyObject* elementNodeCount(PyObject*, PyObject* args)
{
    return blockValue<size_t, &ElementBlock::elementNodeCount>(args, "ElementBlock_elementNodeCount");
}

PyObject* hasElementIds(PyObject*, PyObject* args)
{
    return blockValue<bool, &ElementBlock::hasElementIds>(args, "ElementBlock_hasElementIds");
}

PyObject* referNodesByIds(PyObject*, PyObject* args)
{
    return blockValue<bool, &ElementBlock::referNodesByIds>(args, "ElementBlock_referNodesByIds");
}

PyObject* elementGroupCount(PyObject*, PyObject* args)
{
    return blockValue<size_t, &ElementBlock::elementGroupCount>(args, "ElementBlock_elementGroupCount");
}

// The id is a signed int, unlike the counts around it, so it takes the int overload of toPython.
PyObject* nodeBlockId(PyObject*, PyObject* args)
{
    return blockValue<int, &ElementBlock::nodeBlockId>(args, "ElementBlock_nodeBlockId");
}

// A block that is not valid gives False here, not an exception; null is returned only when the
// arguments or the call itself fail.
PyObject* checkValidity(PyObject*, PyObject* args)
{
    return blockValue<bool, &ElementBlock::checkValidity>(args, "ElementBlock_checkValidity");
}

// Const entries of one group.
template <typename R, R (ElementBlock::*OP)(size_t) const>
PyObject* groupValue(PyObject* args, const char* entry)
{
    PyObject* o[2];
    Args a(entry);
    ElementBlock* b;
    size_t groupIndex;
    // The index only has to convert to size_t. Whether such a group exists is not tested here but
    // left to the operation.
    if (unpack(args, entry, 2, 2, o) < 0 || !elementSelf(a, o[0], true, &b) || !a.size(o[1], 2, &groupIndex))
        return nullptr;
    R r{};
    if (!guardedOn(b, [&] { r = (b->*OP)(groupIndex); })) return nullptr;
    return toPython(r);
}

// Here R is the enum, so the result passes through the ElementType overload of toPython.
PyObject* elementGroupType(PyObject*, PyObject* args)
{
    return groupValue<ElementType, &ElementBlock::elementGroupType>(args, "ElementBlock_elementGroupType");
}

PyObject* elementGroupElementCount(PyObject*, PyObject* args)
{
    return groupValue<size_t, &ElementBlock::elementGroupElementCount>(args, "ElementBlock_elementGroupElementCount");
}

PyObject* elementGroupElementNodeCount(PyObject*, PyObject* args)
{
    return groupValue<size_t, &ElementBlock::elementGroupElementNodeCount>(
        args, "ElementBlock_elementGroupElementNodeCount");
}

// An output argument: an IntArr proxy filled in place, or None for a null pointer.
bool outputArg(Args& a, PyObject* obj, int argNo, std::vector<int>** out)
{
    // The pointer refers to the vector behind the caller's proxy, so what the operation writes is
    // visible in Python without copying anything back. Callers must accept a null here, since None
    // is allowed.
    return a.ptr(obj, argNo, T_std__vectorT_int_std__allocatorT_int_t_t, INT_OUTPUT, out);
}

PyObject* elementGroup(PyObject*, PyObject* args)
{
    PyObject* o[4];
    Args a("ElementBlock_elementGroup");
    ElementBlock* b;
    size_t groupIndex;
    std::vector<int>* elementNodes;
    std::vector<int>* elementIds;
    // Both outputs have to be given, as unpack asks for exactly four arguments, but either may be
    // None when the caller does not want it.
    if (unpack(args, a.entry(), 4, 4, o) < 0 || !elementSelf(a, o[0], true, &b) || !a.size(o[1], 2, &groupIndex) ||
        !outputArg(a, o[2], 3, &elementNodes) || !outputArg(a, o[3], 4, &elementIds))
        return nullptr;
    bool r = false;
    // The operation's own success flag goes to Python as a bool, apart from exceptions, which end
    // the entry with null.
    if (!guardedOn(b, [&] { r = b->elementGroup(groupIndex, elementNodes, elementIds); })) return nullptr;
    return fromBool(r);
}

// The entries filling one output for a group; const or not, as `OP` is.
template <auto OP>
PyObject* groupOutput(PyObject* args, const char* entry, bool isConst)
{
    PyObject* o[3];
    Args a(entry);
    // Non-const so that ->* accepts the operation whether or not it is a const member. For the
    // same reason OP is declared auto: a spelled-out member type would fit only one of the two
    // kinds.
    ElementBlock* b;
    size_t groupIndex;
    std::vector<int>* out;
    if (unpack(args, entry, 3, 3, o) < 0 || !elementSelf(a, o[0], isConst, &b) || !a.size(o[1], 2, &groupIndex) ||
        !outputArg(a, o[2], 3, &out))
        return nullptr;
    bool r = false;
    if (!guardedOn(b, [&] { r = (b->*OP)(groupIndex, out); })) return nullptr;
    return fromBool(r);
}

PyObject* elementIndices(PyObject*, PyObject* args)
{
    return groupOutput<&ElementBlock::elementIndices>(args, "ElementBlock_elementIndices", true);
}

// This and the other polyhedron entries pass false for isConst, so that a message about self names
// the non-const block type. The index and output handling is that of elementIndices.
PyObject* polyhedronsFaceCounts(PyObject*, PyObject* args)
{
    return groupOutput<&ElementBlock::polyhedronsFaceCounts>(args, "ElementBlock_polyhedronsFaceCounts", false);
}

PyObject* polyhedronsFaceNodeCounts(PyObject*, PyObject* args)
{
    return groupOutput<&ElementBlock::polyhedronsFaceNodeCounts>(args, "ElementBlock_polyhedronsFaceNodeCounts",
                                                                 false);
}

PyObject* polyhedronsLocalNodes(PyObject*, PyObject* args)
{
    return groupOutput<&ElementBlock::polyhedronsLocalNodes>(args, "ElementBlock_polyhedronsLocalNodes", false);
}

PyObject* polyhedronsElementNodeCounts(PyObject*, PyObject* args)
{
    return groupOutput<&ElementBlock::polyhedronsElementNodeCounts>(
        args, "ElementBlock_polyhedronsElementNodeCounts", false);
}

// The arguments of an overloaded entry, at most `N` of them; false for no tuple.
template <Py_ssize_t N>
bool overloadArgs(PyObject* args, Py_ssize_t* n, PyObject* (&o)[N])
{
    // *n is the full size of the tuple even when it exceeds N, while only the first N items are
    // stored. With N = 4 and five arguments, *n is 5 and o holds four, so callers must test *n to
    // turn the surplus down.
    if (!PyTuple_Check(args)) return false;
    *n = PyTuple_GET_SIZE(args);
    // The items are borrowed references, kept alive by the argument tuple for the length of the
    // call. Slots past *n are not touched, which is why callers start with a zeroed array.
    for (Py_ssize_t i = 0; i < *n && i < N; ++i) o[i] = PyTuple_GET_ITEM(args, i);
    return true;
}

// Works in two stages. The first only finds out whether the arguments fit one of the two forms and
// otherwise reports the prototypes; the second converts self and the types and reports a problem
// by argument number.
PyObject* setElements(PyObject*, PyObject* args)
{
    // The list ends with a null pointer because noOverload is given no length.
    static const char* const prototypes[] = {
        "zek::qmfx::ElementBlock::setElements(" QMFXPY_TYPES "," QMFXPY_INTS "," QMFXPY_INTS ")",
        "zek::qmfx::ElementBlock::setElements(" QMFXPY_TYPES "," QMFXPY_INTS ")", nullptr};
    const char* const entry = "ElementBlock_setElements";
    PyObject* o[4] = {};
    Py_ssize_t n = 0;
    // These have to live until the operation returns, since nodes and ids may point at them after
    // a conversion.
    std::vector<int> nodeTmp, idTmp;
    const std::vector<int>* nodes = nullptr;
    // Points at the empty idTmp from the start, so the form with three arguments passes an empty
    // id vector and needs no call of its own.
    const std::vector<int>* ids = &idTmp;
    // The connectivity converted by the test is the one passed.
    const bool plausible = overloadArgs(args, &n, o) && (n == 3 || n == 4) &&
                           canConvertPtr(o[0], type(T_zek__qmfx__ElementBlock));
    // A refusal ends the entry at once, so the general message about overloads does not replace
    // it. The fourth slot is looked at only when n is 4, as it is null otherwise.
    if (plausible && (refusedTextForNumbers(entry, o[2], 3, INT_VECTOR) ||
                      (n == 4 && refusedTextForNumbers(entry, o[3], 4, INT_VECTOR))))
        return nullptr;
    // With three arguments the last condition is met without touching o[3], and ids keeps pointing
    // at the empty vector.
    const bool fits = plausible && canConvertPtr(o[1], type(VectorType<ElementType>::id_())) &&
                      asVector(o[2], nodeTmp, &nodes) == OK && (n == 3 || asVector(o[3], idTmp, &ids) == OK);
    if (!fits) return noOverload(entry, prototypes);

    Args a(entry);
    ElementBlock* b;
    std::vector<ElementType>* types;
    // None for the connectivity gets as far as this: its conversion counts as fitting but leaves
    // nodes null, and converted() then reports argument 3.
    if (!elementSelf(a, o[0], false, &b) ||
        !a.ref(o[1], 2, VectorType<ElementType>::id_(), TYPE_VECTOR, &types) || !converted(a, nodes, 3) ||
        !converted(a, ids, 4))
        return nullptr;
    if (!guardedOn(b, [&] { b->setElements(*types, *nodes, *ids); })) return nullptr;
    Py_RETURN_NONE;
}

// The count forms hand the operation a local int for each array, from which it reads
// `count` values: no connectivity comes from Python, so only a count of 0 is taken.
bool countArg(Args& a, PyObject* obj, size_t* out)
{
    // The number 4 follows the C++ prototype: self, type, int pointer, size. In Python the count
    // is the third argument, since the pointer is not passed there.
    if (!a.size(obj, 4, out)) return false;
    if (*out == 0) return true;
    // A count of 5, for example, gives a ValueError that ends in "must be 0, not 5".
    PyErr_Format(PyExc_ValueError,
                 "in method '%s', argument 4 of type 'size_t': this form passes no connectivity, so the count "
                 "must be 0, not %zu",
                 a.entry(), *out);
    return false;
}

// The values of an int vector argument, in place or converted.
struct IntRun {
    // Not owned: it points into a Python array or a vector of the calling entry, and either must
    // outlive the run.
    const int* data;
    // Counted in values, not bytes.
    size_t size;
};

// Whether the raw form of addElements does what the vector form does with these
// values: it reads one id per element, so a block given fewer ids than elements
// (which the vector form refuses, naming their count) goes to the vector form. The
// raw form spares the copy of a connectivity array that arrives as int32 already.
bool rawTakes(ElementType kind, const IntRun& nodes, const IntRun& ids)
{
    // (the types of a fixed node count only: the others are reported, by either form)
    if (kind < ElementBlock::POINTS || kind > ElementBlock::PENTAHEDRONS_15) return false;
    // Asked only after the range test above, so the static query sees none but the types of a
    // fixed node count.
    const size_t perElement = ElementBlock::nodesPerElement(kind);
    // The lower bound also keeps the division from dividing by zero. With 8 nodes per element and
    // 24 nodes there are 3 elements: no ids or at least 3 ids may go raw, while 2 ids may not,
    // because the raw form would read a third one past the end. The division rounds down, so 25
    // nodes also count as 3 elements.
    return perElement >= 1 && perElement <= 64 && (ids.size == 0 || ids.size >= nodes.size / perElement);
}

// Takes one of three ways: the count form when the third of three arguments reads as a size, the
// raw form when an array can be read in place and rawTakes agrees, and otherwise the vector form.
// The arguments are tested for fit first, so that a mismatch lists the prototypes.
PyObject* addElements(PyObject*, PyObject* args)
{
    static const char* const prototypes[] = {QMFXPY_OP("addElements") "," QMFXPY_INTS "," QMFXPY_INTS ")",
                                             QMFXPY_OP("addElements") "," QMFXPY_INTS ")",
                                             QMFXPY_OP("addElements") ",int const *,size_t,int const *)",
                                             QMFXPY_OP("addElements") ",int const *,size_t)", nullptr};
    const char* const entry = "ElementBlock_addElements";
    PyObject* o[4] = {};
    Py_ssize_t n = 0;
    int v;
    size_t count;
    // The value read into v is not used; this is a test only. The element type is converted again
    // by elementType(), which can report the argument by number.
    if (!overloadArgs(args, &n, o) || n < 3 || n > 4 || !canConvertPtr(o[0], type(T_zek__qmfx__ElementBlock)) ||
        asInt(o[1], &v) != OK)
        return noOverload(entry, prototypes);

    Args a(entry);
    ElementBlock* b;
    ElementType kind;
    bool r = false;
    // Tried before the vector forms, and only with three arguments: with four, the third is always
    // taken as connectivity.
    if (n == 3 && asSizeT(o[2], &count) == OK) {
        if (!elementSelf(a, o[0], false, &b) || !elementType(a, o[1], 2, &kind) || !countArg(a, o[2], &count))
            return nullptr;
        // Only there to give the call valid pointers. countArg has let nothing but 0 through, so
        // neither is read.
        const int node = 0, id = 0;
        if (!guardedOn(b, [&] { r = b->addElements(kind, &node, count, &id); })) return nullptr;
        return fromBool(r);
    }
    std::vector<int> nodeTmp, idTmp;
    const std::vector<int>* nodes = nullptr;
    const std::vector<int>* ids = &idTmp;
    if (refusedTextForNumbers(entry, o[2], 3, INT_VECTOR) ||
        (n == 4 && refusedTextForNumbers(entry, o[3], 4, INT_VECTOR)))
        return nullptr;
    // Arrays of int32 are read in place (see rawTakes); the others are converted.
    const InPlace<int> nodesHere(o[2]), idsHere(n == 4 ? o[3] : Py_None);
    // Only what cannot be read in place is converted. For an array read in place the vector
    // pointer stays as it was, which means null for the nodes.
    if ((!nodesHere.data() && asVector(o[2], nodeTmp, &nodes) != OK) ||
        (n == 4 && !idsHere.data() && asVector(o[3], idTmp, &ids) != OK))
        return noOverload(entry, prototypes);
    // Null is tested only for converted vectors; for an array in place, nodes is still null and
    // that is no error.
    if (!elementSelf(a, o[0], false, &b) || !elementType(a, o[1], 2, &kind) ||
        (!nodesHere.data() && !converted(a, nodes, 3)) || (!idsHere.data() && !converted(a, ids, 4)))
        return nullptr;
    // The choice also protects the dereference: nodes may be used only when there is no data in
    // place.
    const IntRun nodeRun =
        nodesHere.data() ? IntRun{nodesHere.data(), nodesHere.size()} : IntRun{nodes->data(), nodes->size()};
    // With three arguments, ids still points at the empty idTmp, so the run has size 0.
    const IntRun idRun = idsHere.data() ? IntRun{idsHere.data(), idsHere.size()} : IntRun{ids->data(), ids->size()};
    // If both arguments had to be converted the vectors exist already and the raw form would spare
    // nothing, so the vector form is used directly.
    if ((nodesHere.data() || idsHere.data()) && rawTakes(kind, nodeRun, idRun)) {
        // Missing ids are passed as a null pointer. The number of ids is not passed at all, so the
        // operation cannot check it; rawTakes has to have done so before.
        if (!guardedOn(b, [&] { r = b->addElements(kind, nodeRun.data, nodeRun.size, idRun.size ? idRun.data : nullptr); }))
            return nullptr;
        return fromBool(r);
    }
    // The vector form, for what it refuses by the ids' count.
    if ((nodesHere.data() && asVector(o[2], nodeTmp, &nodes) != OK) ||
        (idsHere.data() && asVector(o[3], idTmp, &ids) != OK))
        return noOverload(entry, prototypes);
    // Both pointers are set by now: what was in place has just been converted, and the rest was
    // converted or defaulted earlier.
    if (!guardedOn(b, [&] { r = b->addElements(kind, *nodes, *ids); })) return nullptr;
    return fromBool(r);
}

// Like addElements, but for a single element whose optional last argument is an id rather than an
// array, and without reading arrays in place.
PyObject* addElement(PyObject*, PyObject* args)
{
    static const char* const prototypes[] = {QMFXPY_OP("addElement") "," QMFXPY_INTS ",int)",
                                             QMFXPY_OP("addElement") "," QMFXPY_INTS ")",
                                             QMFXPY_OP("addElement") ",int const *,size_t,int)",
                                             QMFXPY_OP("addElement") ",int const *,size_t)", nullptr};
    const char* const entry = "ElementBlock_addElement";
    PyObject* o[4] = {};
    Py_ssize_t n = 0;
    int v;
    size_t count;
    // v serves two tests and its value is dropped; the conversions that count follow in the chosen
    // branch.
    if (!overloadArgs(args, &n, o) || n < 3 || n > 4 || !canConvertPtr(o[0], type(T_zek__qmfx__ElementBlock)) ||
        asInt(o[1], &v) != OK || (n == 4 && asInt(o[3], &v) != OK))
        return noOverload(entry, prototypes);

    Args a(entry);
    ElementBlock* b;
    ElementType kind;
    // Passed on as it is when no id is given, the default the docstring names.
    int elementId = -1;
    bool r = false;
    // The fourth argument is an int in both forms, so the third alone decides, with three
    // arguments as well as with four.
    if (asSizeT(o[2], &count) == OK) {
        // The id is reported as argument 5 here, because the C++ form has a pointer and a count
        // before it. In the vector form below the same Python argument is number 4.
        if (!elementSelf(a, o[0], false, &b) || !elementType(a, o[1], 2, &kind) || !countArg(a, o[2], &count) ||
            (n == 4 && !a.integer(o[3], 5, &elementId)))
            return nullptr;
        const int node = 0;
        if (!guardedOn(b, [&] { r = b->addElement(kind, &node, count, elementId); })) return nullptr;
        return fromBool(r);
    }
    std::vector<int> nodeTmp;
    const std::vector<int>* nodes = nullptr;
    // Has to come before the conversion, so that text gets its own refusal instead of the list of
    // prototypes.
    if (refusedTextForNumbers(entry, o[2], 3, INT_VECTOR)) return nullptr;
    if (asVector(o[2], nodeTmp, &nodes) != OK) return noOverload(entry, prototypes);
    if (!elementSelf(a, o[0], false, &b) || !elementType(a, o[1], 2, &kind) || !converted(a, nodes, 3) ||
        (n == 4 && !a.integer(o[3], 4, &elementId)))
        return nullptr;
    if (!guardedOn(b, [&] { r = b->addElement(kind, *nodes, elementId); })) return nullptr;
    return fromBool(r);
}

PyObject* setNodeBlockId(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("ElementBlock_setNodeBlockId");
    ElementBlock* b;
    int id;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !elementSelf(a, o[0], false, &b) || !a.integer(o[1], 2, &id))
        return nullptr;
    // There is no result to pass on, so an exception is the only sign of failure and success gives
    // None.
    if (!guardedOn(b, [&] { b->setNodeBlockId(id); })) return nullptr;
    Py_RETURN_NONE;
}

// The static queries of an element type.
template <typename R, R (*OP)(ElementType)>
PyObject* typeValue(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    ElementType kind;
    // There is no self in a static query, so the element type is argument 1 here and not 2 as in
    // the entries on a block.
    if (unpack(args, entry, 1, 1, o) < 0 || !elementType(a, o[0], 1, &kind)) return nullptr;
    R r{};
    if (!guarded([&] { r = OP(kind); })) return nullptr;
    return toPython(r);
}

// The same query that rawTakes relies on to work out the number of elements.
PyObject* nodesPerElement(PyObject*, PyObject* args)
{
    return typeValue<size_t, &ElementBlock::nodesPerElement>(args, "ElementBlock_nodesPerElement");
}

PyObject* isVolumeElement(PyObject*, PyObject* args)
{
    return typeValue<bool, &ElementBlock::isVolumeElement>(args, "ElementBlock_isVolumeElement");
}

PyObject* surfacesPerElement(PyObject*, PyObject* args)
{
    return typeValue<size_t, &ElementBlock::surfacesPerElement>(args, "ElementBlock_surfacesPerElement");
}

// Written out because it has a second argument and a vector result, which typeValue does not
// cover. The surface index is converted but not compared with surfacesPerElement.
PyObject* elementSurface(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("ElementBlock_elementSurface");
    ElementType kind;
    size_t surfaceIndex;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !elementType(a, o[0], 1, &kind) || !a.size(o[1], 2, &surfaceIndex))
        return nullptr;
    std::vector<unsigned int> r;
    if (!guarded([&] { r = ElementBlock::elementSurface(kind, surfaceIndex); })) return nullptr;
    // The indices leave as a tuple, built from a local vector, so changing anything on the Python
    // side does not reach the library.
    return toTuple(r);
}

PyObject* registerElementBlock(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__ElementBlock, args);
}

#undef QMFXPY_OP
#undef QMFXPY_TYPES
#undef QMFXPY_INTS
#undef QMFXPY_TYPE_NAME

} // namespace

// The entries are called with the module and an argument tuple, as METH_VARARGS asks, hence the
// unnamed first parameter of the functions. A name here should agree with the one its function
// gives to Args, since that is what messages quote. The all-null last row ends the table for
// Python and must stay last.
PyMethodDef elementBlockMethods[] = {
    {"new_ElementBlock", newElementBlock, METH_VARARGS,
     "new_ElementBlock(int blockId, bool withElementIds, bool referNodesByIds) -> ElementBlock"},
    {"delete_ElementBlock", deleteElementBlock, METH_VARARGS, "delete_ElementBlock(ElementBlock self)"},
    {"ElementBlock_elementCount", elementCount, METH_VARARGS, "ElementBlock_elementCount(ElementBlock self) -> size_t"},
    {"ElementBlock_elementNodeCount", elementNodeCount, METH_VARARGS,
     "ElementBlock_elementNodeCount(ElementBlock self) -> size_t"},
    {"ElementBlock_hasElementIds", hasElementIds, METH_VARARGS, "ElementBlock_hasElementIds(ElementBlock self) -> bool"},
    {"ElementBlock_referNodesByIds", referNodesByIds, METH_VARARGS,
     "ElementBlock_referNodesByIds(ElementBlock self) -> bool"},
    {"ElementBlock_elementGroupCount", elementGroupCount, METH_VARARGS,
     "ElementBlock_elementGroupCount(ElementBlock self) -> size_t"},
    {"ElementBlock_elementGroupType", elementGroupType, METH_VARARGS,
     "ElementBlock_elementGroupType(ElementBlock self, size_t groupIndex) -> zek::qmfx::ElementBlock::ElementType"},
    {"ElementBlock_elementGroupElementCount", elementGroupElementCount, METH_VARARGS,
     "ElementBlock_elementGroupElementCount(ElementBlock self, size_t groupIndex) -> size_t"},
    {"ElementBlock_elementGroupElementNodeCount", elementGroupElementNodeCount, METH_VARARGS,
     "ElementBlock_elementGroupElementNodeCount(ElementBlock self, size_t groupIndex) -> size_t"},
    {"ElementBlock_elementGroup", elementGroup, METH_VARARGS,
     "ElementBlock_elementGroup(ElementBlock self, size_t groupIndex, IntArr elementNodes, IntArr elementIds) -> "
     "bool"},
    {"ElementBlock_elementIndices", elementIndices, METH_VARARGS,
     "ElementBlock_elementIndices(ElementBlock self, size_t groupIndex, IntArr elementIndices) -> bool"},
    {"ElementBlock_polyhedronsFaceCounts", polyhedronsFaceCounts, METH_VARARGS,
     "ElementBlock_polyhedronsFaceCounts(ElementBlock self, size_t groupIndex, IntArr faceCounts) -> bool"},
    {"ElementBlock_polyhedronsFaceNodeCounts", polyhedronsFaceNodeCounts, METH_VARARGS,
     "ElementBlock_polyhedronsFaceNodeCounts(ElementBlock self, size_t groupIndex, IntArr faceNodeCounts) -> bool"},
    {"ElementBlock_polyhedronsLocalNodes", polyhedronsLocalNodes, METH_VARARGS,
     "ElementBlock_polyhedronsLocalNodes(ElementBlock self, size_t groupIndex, IntArr localNodes) -> bool"},
    {"ElementBlock_polyhedronsElementNodeCounts", polyhedronsElementNodeCounts, METH_VARARGS,
     "ElementBlock_polyhedronsElementNodeCounts(ElementBlock self, size_t groupIndex, IntArr elementNodeCounts) -> "
     "bool"},
    {"ElementBlock_setElements", setElements, METH_VARARGS,
     "\nsetElements(ElementTypeArr elementTypes, IntArr elementNodes, IntArr elementIds)\n"
     "ElementBlock_setElements(ElementBlock self, ElementTypeArr elementTypes, IntArr elementNodes)\n"},
    {"ElementBlock_addElements", addElements, METH_VARARGS,
     "\naddElements(zek::qmfx::ElementBlock::ElementType elementType, IntArr elementNodes, IntArr elementIds) -> "
     "bool\n"
     "addElements(zek::qmfx::ElementBlock::ElementType elementType, IntArr elementNodes) -> bool\n"
     "addElements(zek::qmfx::ElementBlock::ElementType elementType, size_t elementNodeCount) -> bool\n"
     "ElementBlock_addElements(ElementBlock self, zek::qmfx::ElementBlock::ElementType elementType, size_t "
     "elementNodeCount) -> bool\n"},
    {"ElementBlock_addElement", addElement, METH_VARARGS,
     "\naddElement(zek::qmfx::ElementBlock::ElementType elementType, IntArr elementNodes, int elementId=-1) -> "
     "bool\n"
     "addElement(zek::qmfx::ElementBlock::ElementType elementType, IntArr elementNodes) -> bool\n"
     "addElement(zek::qmfx::ElementBlock::ElementType elementType, size_t count, int elementId=-1) -> bool\n"
     "ElementBlock_addElement(ElementBlock self, zek::qmfx::ElementBlock::ElementType elementType, size_t count) "
     "-> bool\n"},
    {"ElementBlock_nodeBlockId", nodeBlockId, METH_VARARGS, "ElementBlock_nodeBlockId(ElementBlock self) -> int"},
    {"ElementBlock_setNodeBlockId", setNodeBlockId, METH_VARARGS,
     "ElementBlock_setNodeBlockId(ElementBlock self, int nodeBlockId)"},
    {"ElementBlock_checkValidity", checkValidity, METH_VARARGS,
     "ElementBlock_checkValidity(ElementBlock self) -> bool"},
    {"ElementBlock_nodesPerElement", nodesPerElement, METH_VARARGS,
     "ElementBlock_nodesPerElement(zek::qmfx::ElementBlock::ElementType elementType) -> size_t"},
    {"ElementBlock_isVolumeElement", isVolumeElement, METH_VARARGS,
     "ElementBlock_isVolumeElement(zek::qmfx::ElementBlock::ElementType elementType) -> bool"},
    {"ElementBlock_surfacesPerElement", surfacesPerElement, METH_VARARGS,
     "ElementBlock_surfacesPerElement(zek::qmfx::ElementBlock::ElementType elementType) -> size_t"},
    {"ElementBlock_elementSurface", elementSurface, METH_VARARGS,
     "ElementBlock_elementSurface(zek::qmfx::ElementBlock::ElementType elementType, size_t surfaceIndex) -> UIntArr"},
    {"ElementBlock_swigregister", registerElementBlock, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
