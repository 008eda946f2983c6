// Container proxies (vectors and maps of the module's value types) and their iterator.
// An iterator holds the proxy object that showed its container (the container's
// "this"), so that the container lives as long as the iterator whatever becomes of the
// Python object around it (a new "this" from __init__ included); a deletion of the
// container clears that proxy object, and the iterator then raises instead of reading.
// Its position is checked against the container's size at every step, so a changed
// container never makes one read outside it.

#include "qmfxPyContainers.h"
#include "qmfxPyMethods.h"

#include <deque>
#include <iterator>
#include <string>

namespace qmfxpy {

namespace {

// ---- the iterator ------------------------------------------------------------------

struct Iterator {
    ProxyObject* seq;  // owned reference to the proxy object that showed the container
    // A borrowed address that is compared with seq->ptr before the container is read. A deletion
    // sets that pointer to null, so a mismatch means that the container is gone.
    const void* container;
    // These two functions carry the container's real type, so one untyped struct serves both
    // vectors and maps. The item function also tells what the iterator shows: the key, value and
    // pair iterators of a map differ in nothing but this pointer.
    size_t (*size)(const void*);
    PyObject* (*item)(const void*, size_t);
    std::ptrdiff_t pos;  // 0 .. size, in the iterator's direction
    bool reverse;

    // Gives back the reference taken in iteratorOver(). It may be the last one on the proxy
    // object, so an Iterator must be deleted while the interpreter lock is held.
    ~Iterator() { Py_XDECREF(seq); }
    bool sameKind(const Iterator& o) const
    {
        // Positions of two iterators mean the same thing only when all three agree: a reverse
        // position counts from the other end, and a map's key iterator shows something else than
        // its pair iterator.
        return container == o.container && item == o.item && reverse == o.reverse;
    }
    // The container's size; -1 with ValueError once the container was deleted.
    std::ptrdiff_t count() const
    {
        // seq itself stays readable because the iterator holds a reference on it; what changes on
        // a deletion is the pointer inside it.
        if (seq->ptr != container) {
            PyErr_SetString(PyExc_ValueError, "This iterator's container was deleted.");
            return -1;
        }
        // The size is asked for afresh on each call and not remembered, because Python code may
        // grow or shrink the container between two steps.
        return static_cast<std::ptrdiff_t>(size(container));
    }
    // The item at position p, without moving the iterator. A null result carries either ValueError
    // (container deleted), StopIteration (no element there) or the error of the conversion.
    PyObject* at(std::ptrdiff_t p) const
    {
        const std::ptrdiff_t n = count();
        if (n < 0) return nullptr;
        // p equal to n is the end position. A greater p occurs when the container shrank after the
        // iterator was made or moved, and it ends the iteration in the same way.
        if (p < 0 || p >= n) {
            PyErr_SetNone(PyExc_StopIteration);
            return nullptr;
        }
        // A reverse position is turned into an index here: with 3 elements, p = 0 reads index 2
        // and p = 2 reads index 0. Because n is the current size, an append makes the same reverse
        // position show a different element.
        return item(container, static_cast<size_t>(reverse ? n - 1 - p : p));
    }
    // Moves by n, which may be negative, or leaves pos as it was and raises. Callers may thus
    // return null at once without undoing anything.
    bool move(std::ptrdiff_t n)
    {
        const std::ptrdiff_t target = pos + n;
        const std::ptrdiff_t end = count();
        if (end < 0) return false;
        // The end itself is a valid target, although nothing can be read there. With 4 elements
        // and pos = 2, a move of 2 gives pos = 4, while a move of 3 would give 5 and raises
        // StopIteration.
        if (target < 0 || target > end) {
            PyErr_SetNone(PyExc_StopIteration);
            return false;
        }
        pos = target;
        return true;
    }
};

// The type record under which iterators are wrapped and recognised. One record serves the
// iterators of all containers here, so an entry that needs an iterator of its own container has to
// check the fields too.
TypeRecord* iterType()
{
    return type(T_swig__SwigPyIterator);
}

// An iterator over the container that the proxy object `seq` shows.
PyObject* iteratorOver(ProxyObject* seq, const void* container, size_t (*size)(const void*),
                       PyObject* (*item)(const void*, size_t), std::ptrdiff_t pos, bool reverse)
{
    // The reference on seq is taken after the allocation succeeded, so the failing path has
    // nothing to give back. The constructed object already counts on that reference, hence nothing
    // may delete it before the Py_INCREF below.
    auto* it = new (std::nothrow) Iterator{seq, container, size, item, pos, reverse};
    if (!it) return PyErr_NoMemory();
    Py_INCREF(seq);
    // The proxy is made as the owner of the iterator, which in turn keeps seq alive.
    return newPointerObj(it, iterType(), true);
}

// An iterator over the container an entry converted from `obj`.
PyObject* newIterator(PyObject* obj, const void* container, size_t (*size)(const void*),
                      PyObject* (*item)(const void*, size_t), std::ptrdiff_t pos, bool reverse)
{
    // An object can have several proxy objects chained behind it, so the one that shows exactly
    // this container is looked for. It is null when the pointer has been cleared since the entry
    // converted its argument.
    ProxyObject* seq = proxyShowing(obj, container);
    if (!seq) {
        PyErr_SetString(PyExc_ValueError, "This iterator's container was deleted.");
        return nullptr;
    }
    return iteratorOver(seq, container, size, item, pos, reverse);
}

// A second iterator at the same position. It takes its own reference on the proxy object, so
// either iterator may go first, and moving one does not move the other.
PyObject* copyIterator(const Iterator& it)
{
    return iteratorOver(it.seq, it.container, it.size, it.item, it.pos, it.reverse);
}

// The iterator of an entry; its container is taken with it (a deletion of the
// container waits for the entry).
bool iterSelf(Args& a, PyObject* obj, Iterator** out)
{
    // The conversion must succeed before the next line, which reads the container's address out of
    // the iterator.
    if (!a.self(obj, T_swig__SwigPyIterator, "swig::SwigPyIterator *", out)) return false;
    calls::take((*out)->container);
    return true;
}

// The second iterator of a comparison or a difference. Its container is not noted on the call: the
// callers read its position and compare its fields, but never reach into the container through it.
bool iterArg(Args& a, PyObject* obj, int argNo, Iterator** out)
{
    return a.ref(obj, argNo, T_swig__SwigPyIterator, "swig::SwigPyIterator const &", out);
}

// For entries where a mismatch is an error. The operators == and != use the member of the same
// name instead and treat a mismatch as unequal.
bool sameKind(const Iterator& a, const Iterator& b)
{
    if (a.sameKind(b)) return true;
    PyErr_SetString(PyExc_ValueError, "bad iterator type");
    return false;
}

PyObject* iterValue(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("SwigPyIterator_value");
    Iterator* it;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !iterSelf(a, o[0], &it)) return nullptr;
    // Reads without moving, so repeated calls give the same position's item; at the end it raises
    // StopIteration.
    return it->at(it->pos);
}

// The iterator moved in place; the iterator's own object back (its proxy owns the
// iterator, so a kept result outlives any other name of it).
PyObject* stepBy(PyObject* args, const char* entry, int sign)
{
    PyObject* o[2];
    Args a(entry);
    Iterator* it;
    // n is the number of arguments given, and it decides below whether o[1] may be looked at.
    const Py_ssize_t n = unpack(args, entry, 1, 2, o);
    if (n < 0 || !iterSelf(a, o[0], &it)) return nullptr;
    // Without a second argument the iterator moves by one. The count is unsigned, and the
    // direction comes from sign alone: incr passes 1 and decr passes -1.
    size_t steps = 1;
    if (n == 2 && !a.size(o[1], 2, &steps)) return nullptr;
    if (!it->move(sign * static_cast<std::ptrdiff_t>(steps))) return nullptr;
    // The result is the caller's own object, so it needs a new reference of its own.
    Py_INCREF(o[0]);
    return o[0];
}

PyObject* iterIncr(PyObject*, PyObject* args)
{
    return stepBy(args, "SwigPyIterator_incr", 1);
}

PyObject* iterDecr(PyObject*, PyObject* args)
{
    return stepBy(args, "SwigPyIterator_decr", -1);
}

PyObject* iterDistance(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("SwigPyIterator_distance");
    Iterator *it, *other;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !iterSelf(a, o[0], &it) || !iterArg(a, o[1], 2, &other) ||
        !sameKind(*it, *other))
        return nullptr;
    // Counts from this iterator to the other: begin.distance(end) is the size, and the reverse
    // call gives the negative size. The subtraction operator has the opposite sign, as end - begin
    // is the size there.
    return PyLong_FromSsize_t(other->pos - it->pos);
}

PyObject* iterEqual(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("SwigPyIterator_equal");
    Iterator *it, *other;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !iterSelf(a, o[0], &it) || !iterArg(a, o[1], 2, &other) ||
        !sameKind(*it, *other))
        return nullptr;
    // Iterators of different containers or kinds never get here: they raise ValueError in
    // sameKind(), where __eq__ would answer False.
    return fromBool(it->pos == other->pos);
}

PyObject* iterCopy(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("SwigPyIterator_copy");
    Iterator* it;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !iterSelf(a, o[0], &it)) return nullptr;
    return copyIterator(*it);
}

// Shared by next and __next__, which differ in the entry name used for their messages.
PyObject* nextOf(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    Iterator* it;
    if (unpack(args, entry, 1, 1, o) < 0 || !iterSelf(a, o[0], &it)) return nullptr;
    // The item is read first and pos moves after that succeeded. At the end, pos therefore stays
    // at the size, and an item whose conversion failed is not skipped. An element appended after
    // StopIteration is found by the next call.
    PyObject* v = it->at(it->pos);
    if (v) ++it->pos;
    return v;
}

PyObject* iterNext(PyObject*, PyObject* args)
{
    return nextOf(args, "SwigPyIterator_next");
}

PyObject* iterNextPy(PyObject*, PyObject* args)
{
    return nextOf(args, "SwigPyIterator___next__");
}

PyObject* iterPrevious(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("SwigPyIterator_previous");
    Iterator* it;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !iterSelf(a, o[0], &it)) return nullptr;
    const std::ptrdiff_t n = it->count();
    if (n < 0) return nullptr;
    // Position 0 has nothing before it. A position above n means that the container shrank under
    // the iterator; that is reported as StopIteration too, and the position is left alone.
    if (it->pos <= 0 || it->pos > n) {
        PyErr_SetNone(PyExc_StopIteration);
        return nullptr;
    }
    // The mirror image of next: move first, then read. From the end of 3 elements, pos goes from 3
    // to 2 and the last element is returned.
    --it->pos;
    return it->at(it->pos);
}

// The work behind +, +=, -= and advance, and behind - with a number. sign turns an addition into a
// subtraction; inPlace tells whether the given iterator moves or a new one is returned.
PyObject* advanceBy(PyObject* args, const char* entry, int sign, bool inPlace)
{
    PyObject* o[2];
    Args a(entry);
    Iterator* it;
    std::ptrdiff_t n = 0;
    if (unpack(args, entry, 2, 2, o) < 0 || !iterSelf(a, o[0], &it) ||
        !a.value(asPtrDiff, o[1], 2, "ptrdiff_t", &n))
        return nullptr;
    // For += and -=, Python binds the name to what the operator returns, so the same object has to
    // come back, with a new reference.
    if (inPlace) {
        if (!it->move(sign * n)) return nullptr;
        Py_INCREF(o[0]);
        return o[0];
    }
    // The range check of move() is used on the iterator itself and its position is put back
    // afterwards. When the move fails, pos was never changed, so the early return needs no
    // restoring.
    const std::ptrdiff_t from = it->pos;
    if (!it->move(sign * n)) return nullptr;
    const std::ptrdiff_t to = it->pos;
    it->pos = from;
    // The new iterator starts at the target. With pos = 1 in 5 elements, it + 2 returns an
    // iterator at 3 while this one is still at 1.
    return iteratorOver(it->seq, it->container, it->size, it->item, to, it->reverse);
}

PyObject* iterAdvance(PyObject*, PyObject* args)
{
    return advanceBy(args, "SwigPyIterator_advance", 1, false);
}

PyObject* iterIAdd(PyObject*, PyObject* args)
{
    return advanceBy(args, "SwigPyIterator___iadd__", 1, true);
}

PyObject* iterISub(PyObject*, PyObject* args)
{
    return advanceBy(args, "SwigPyIterator___isub__", -1, true);
}

PyObject* iterAdd(PyObject*, PyObject* args)
{
    return advanceBy(args, "SwigPyIterator___add__", 1, false);
}

// Comparison that does not raise for a mismatch: iterators of different containers, kinds or
// directions are simply unequal.
PyObject* compareIterators(PyObject* args, const char* entry, bool equal)
{
    PyObject* o[2];
    Args a(entry);
    Iterator *it, *other;
    if (unpack(args, entry, 2, 2, o) < 0 || !iterSelf(a, o[0], &it) || !iterArg(a, o[1], 2, &other)) return nullptr;
    const bool same = it->sameKind(*other) && it->pos == other->pos;
    // same is the truth about the pair and equal is the question asked. For unequal iterators, ==
    // gives false == true, so False, and != gives false == false, so True.
    return fromBool(same == equal);
}

PyObject* iterEq(PyObject*, PyObject* args)
{
    return compareIterators(args, "SwigPyIterator___eq__", true);
}

PyObject* iterNe(PyObject*, PyObject* args)
{
    return compareIterators(args, "SwigPyIterator___ne__", false);
}

// Two operations under one name: iterator minus number gives an iterator, iterator minus iterator
// gives a number. The type of the second argument decides.
PyObject* iterSub(PyObject*, PyObject* args)
{
    PyObject* o[2];
    if (unpack(args, "SwigPyIterator___sub__", 2, 2, o) < 0) return nullptr;
    std::ptrdiff_t n = 0;
    // The number is tried first. advanceBy() unpacks and converts the arguments again, so the n
    // read here serves as a test only.
    if (asPtrDiff(o[1], &n) == OK) return advanceBy(args, "SwigPyIterator___sub__", -1, false);
    Args a("SwigPyIterator___sub__");
    Iterator *it, *other;
    // None is ruled out by hand, since a pointer conversion can accept it without giving an
    // iterator. It then ends in the overload error below.
    if (canConvertPtr(o[1], iterType()) && o[1] != Py_None && iterSelf(a, o[0], &it) &&
        iterArg(a, o[1], 2, &other)) {
        if (!sameKind(*it, *other)) return nullptr;
        return PyLong_FromSsize_t(it->pos - other->pos);
    }
    // When the conversions above left a Python error, that error is the more exact one and must
    // not be replaced by the general overload message.
    if (PyErr_Occurred()) return nullptr;
    static const char* const prototypes[] = {"swig::SwigPyIterator::operator -(ptrdiff_t) const",
                                             "swig::SwigPyIterator::operator -(swig::SwigPyIterator const &) const",
                                             nullptr};
    return noOverload("SwigPyIterator___sub__", prototypes);
}

PyObject* iterDelete(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("delete_SwigPyIterator");
    Iterator* it;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_swig__SwigPyIterator, "swig::SwigPyIterator *", &it, DISOWN))
        return nullptr;
    PyObject* result;
    // When the iterator must not be freed here, freesNow() has already set the entry's result,
    // which may be null for an error. Deleting it all the same would free an iterator that a
    // running call still uses.
    if (!freesNow(o[0], it, &result)) return result;
    // The destructor gives back the reference on the container's proxy object; the container
    // itself may go with it if this was the last one.
    delete it;
    Py_RETURN_NONE;
}

PyObject* iterRegister(PyObject*, PyObject* args)
{
    return registerClass(T_swig__SwigPyIterator, args);
}

// ---- names of entries --------------------------------------------------------------

// Entry names and texts live as long as the module.
const char* keep(std::string text)
{
    // A deque, because push_back on it does not move the strings already stored. In a vector, a
    // reallocation would leave the returned c_str() pointers dangling, above all for short strings
    // kept inside the string object.
    static std::deque<std::string> store;
    store.push_back(std::move(text));
    return store.back().c_str();
}

// A method table being built. The vector may reallocate while entries are added, so its data()
// pointer is to be taken after the last one.
struct Part {
    std::vector<PyMethodDef> entries;
    void add(const std::string& name, PyCFunction f, const char* doc = nullptr)
    {
        // The name goes through keep() because PyMethodDef stores a bare pointer. doc is stored as
        // given, so the caller must pass a literal, null or a text that was kept already.
        entries.push_back({keep(name), f, METH_VARARGS, doc});
    }
};

// ---- element equality for __eq__ ---------------------------------------------------

template <typename T>
bool same(const T& a, const T& b)
{
    // The fallback for element types with their own ==, such as numbers and vectors of numbers.
    // The overloads below are preferred for the types they name.
    return a == b;
}
// Compares exactly, component by component, with no tolerance. A NaN component makes a value
// unequal even to itself, and so a vector holding it.
bool same(const zek::Vec3f& a, const zek::Vec3f& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
bool same(const zek::Vec3d& a, const zek::Vec3d& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
bool same(const zek::Vec2f& a, const zek::Vec2f& b)
{
    return a.x() == b.x() && a.y() == b.y();
}
bool same(const zek::Color3f& a, const zek::Color3f& b)
{
    return a.r() == b.r() && a.g() == b.g() && a.b() == b.b();
}
bool same(const zek::Color4f& a, const zek::Color4f& b)
{
    return a.r() == b.r() && a.g() == b.g() && a.b() == b.b() && a.a() == b.a();
}
bool same(const zek::SymmetricTensor& a, const zek::SymmetricTensor& b)
{
    return a.xx() == b.xx() && a.yy() == b.yy() && a.zz() == b.zz() && a.xy() == b.xy() && a.yz() == b.yz() &&
           a.zx() == b.zx();
}
bool same(const zek::Mat4d& a, const zek::Mat4d& b)
{
    // Stops at the first of the 16 entries that differs.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.rowCol(r, c) != b.rowCol(r, c)) return false;
        }
    }
    return true;
}
// Declared ahead of sameVectors(), which compares the arrays inside variants, while the definition
// further down calls sameVectors() in turn. Without this line the template would not see the
// overload and would fall back to ==.
bool same(const zek::Variant& a, const zek::Variant& b);
// Equal length and pairwise equal elements, in order. Two empty vectors are equal.
template <typename T>
bool sameVectors(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}
bool same(const zek::Variant& a, const zek::Variant& b)
{
    // No conversion between types takes place: an INT 1 and a UINT 1 are different. It also makes
    // the getters below fit both sides.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case zek::Variant::INT: return a.getInt() == b.getInt();
    case zek::Variant::UINT: return a.getUInt() == b.getUInt();
    case zek::Variant::DOUBLE: return a.getDouble() == b.getDouble();
    case zek::Variant::FLOAT: return a.getFloat() == b.getFloat();
    case zek::Variant::BOOL: return a.getBool() == b.getBool();
    case zek::Variant::VEC3D: return same(a.getVec3d(), b.getVec3d());
    case zek::Variant::COLOR3F: return same(a.getColor3f(), b.getColor3f());
    case zek::Variant::STRING: return a.getString() == b.getString();
    // Recurses through sameVectors(), so arrays within arrays are compared to their full depth.
    case zek::Variant::ARRAY: return sameVectors(a.getArray(), b.getArray());
    // A type without a case here is decided by the type alone.
    default: return true;
    }
}

// ---- vectors -----------------------------------------------------------------------

// Names of one container kind: the Python class and the native type of its messages,
// and the type record of its allocator.
template <typename T>
struct VecInfo {
    static const char* name;    // "IntArr"
    static const char* native;  // "std::vector< int >"
    // The record under which get_allocator wraps its result. The three members are specialised per
    // element type by the macro near the end.
    static TypeId alloc();
};

template <typename T>
using Vec = std::vector<T>;

// Builds the Python-visible name. The constructor and destructor prefixes go in front and the rest
// goes behind: for int, "new_" gives "new_IntArr" and "size" gives "IntArr_size".
template <typename T>
std::string entryName(const char* suffix)
{
    const std::string s(suffix);
    if (s == "new_" || s == "delete_") return s + VecInfo<T>::name;
    return std::string(VecInfo<T>::name) + "_" + s;
}

// Per entry: its name and the message types derived from the native type.
template <typename T>
struct VecEntry {
    // An entry keeps its VecEntry as a function-local static, so these strings are built once per
    // instantiation and the c_str() pointers handed to Args stay valid.
    std::string name;
    std::string selfType;
    std::string constSelf;
    explicit VecEntry(const char* suffix)
        : name(entryName<T>(suffix)), selfType(std::string(VecInfo<T>::native) + " *"),
          constSelf(std::string(VecInfo<T>::native) + " const *")
    {
    }
    // Names a member type in messages, as in "std::vector< int >::size_type".
    std::string member(const char* m) const { return std::string(VecInfo<T>::native) + "::" + m; }
};

// vecSize and vecItem are what a vector's Iterator calls. The untyped pointer must be a Vec<T> of
// the same T; this holds because both are passed together with the container they fit.
template <typename T>
size_t vecSize(const void* c)
{
    return static_cast<const Vec<T>*>(c)->size();
}

// No range check here: Iterator::at() has compared i with the current size before it calls this.
template <typename T>
PyObject* vecItem(const void* c, size_t i)
{
    return Elem<T>::to((*static_cast<const Vec<T>*>(c))[i]);
}

// isConst changes the type named in the message and nothing else; the container is reached through
// a plain pointer either way.
template <typename T>
bool selfArg(Args& a, PyObject* obj, const VecEntry<T>& e, Vec<T>** out, bool isConst = false)
{
    return a.self(obj, VectorType<T>::id_(), (isConst ? e.constSelf : e.selfType).c_str(), out);
}

// One entry's call on a container: the arguments unpacked (minArgs to maxArgs of
// them) and the container given as the first, in that order, so that the first that
// fails raises its message. ok is false once the Python error is set.
template <typename E, typename C>
struct EntryCall {
    Args a;
    // Room for the longest argument list, the 4 of __setslice__ and insert. An entry with more
    // arguments needs a larger array.
    PyObject* o[4];
    Py_ssize_t n;
    // Must stay declared before ok: members are initialised in this order, and the initialiser of
    // ok writes self. Declared after it, the null here would wipe out the converted pointer.
    C* self = nullptr;
    // Test it before using self or o. When unpacking failed, selfArg() was not even called and
    // self is null.
    bool ok;
    // The selfArg() for maps is declared further down and is still found, because the call depends
    // on the template's types and their namespace is searched when the template is used.
    EntryCall(const E& e, PyObject* args, Py_ssize_t minArgs, Py_ssize_t maxArgs, bool isConst = false)
        : a(e.name.c_str()), n(unpack(args, a.entry(), minArgs, maxArgs, o)),
          ok(n >= 0 && selfArg(a, o[0], e, &self, isConst))
    {
    }
};

template <typename T>
using VecCall = EntryCall<VecEntry<T>, Vec<T>>;

// Converts an element argument. The status of a failed conversion is passed on to fail(), which
// sets the error with the argument's number and type; the entry just returns null.
template <typename T>
bool vecValue(Args& a, PyObject* obj, int argNo, const VecEntry<T>& e, T* out)
{
    const int status = Elem<T>::from(obj, *out);
    if (status == OK) return true;
    return a.fail(status, argNo, (e.member("value_type const &")).c_str());
}

// Normalised element index; IndexError "index out of range" outside.
bool checkIndex(std::ptrdiff_t i, size_t size, size_t* out)
{
    // The size is made signed first, so that adding it to a negative index works as expected.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(size);
    // Counts from the end as Python does: with 3 elements, -1 becomes 2 and -3 becomes 0. -4
    // becomes -1 and is refused by the next test, as is 3.
    if (i < 0) i += n;
    if (i < 0 || i >= n) {
        PyErr_SetString(PyExc_IndexError, "index out of range");
        return false;
    }
    *out = static_cast<size_t>(i);
    return true;
}

template <typename T>
PyObject* ownedVector(Vec<T>&& v)
{
    // The elements are moved, not copied, so the one allocation made here is the vector object
    // itself, and nothrow covers it.
    auto* p = new (std::nothrow) Vec<T>(std::move(v));
    if (!p) return PyErr_NoMemory();
    return newPointerObj(p, type(VectorType<T>::id_()), true);
}

template <typename T>
PyObject* vecIterator(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("iterator");
    VecCall<T> c(e, args, 1, 1);
    if (!c.ok) return nullptr;
    return newIterator(c.o[0], c.self, vecSize<T>, vecItem<T>, 0, false);
}

// KIND picks the entry: 0 is __nonzero__, 1 is __bool__, 2 is empty. The first two are true for a
// vector with elements, the last for one without.
template <typename T, int KIND>
PyObject* vecBool(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(KIND == 0 ? "__nonzero__" : KIND == 1 ? "__bool__" : "empty");
    VecCall<T> c(e, args, 1, 1, true);
    if (!c.ok) return nullptr;
    return fromBool(KIND == 2 ? c.self->empty() : !c.self->empty());
}

// KIND picks the entry: 0 is __len__, 1 is size, 2 is capacity. Each instantiation has its own
// static e and with it its own name in messages.
template <typename T, int KIND>
PyObject* vecCount(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(KIND == 0 ? "__len__" : KIND == 1 ? "size" : "capacity");
    VecCall<T> c(e, args, 1, 1, true);
    if (!c.ok) return nullptr;
    return fromSizeT(KIND == 2 ? c.self->capacity() : c.self->size());
}

// The slice's start, step and length for a vector of `size`.
bool sliceIndices(PyObject* slice, size_t size, Py_ssize_t* start, Py_ssize_t* step, Py_ssize_t* length)
{
    Py_ssize_t stop = 0;
    // Fails with the Python error set, for instance for a step of zero or a bound that is not an
    // integer.
    if (PySlice_Unpack(slice, start, &stop, step) < 0) return false;
    *length = PySlice_AdjustIndices(static_cast<Py_ssize_t>(size), start, &stop, *step);
    // Start and length are now clipped to the vector. For 5 elements, [1:10:2] gives start 1, step
    // 2 and length 2, which are the indices 1 and 3; a slice that selects nothing gives length 0.
    return true;
}

template <typename T>
PyObject* getSlice(Vec<T>& v, PyObject* slice)
{
    Py_ssize_t start, step, length;
    if (!sliceIndices(slice, v.size(), &start, &step, &length)) return nullptr;
    Vec<T> out;
    out.reserve(static_cast<size_t>(length));
    // The loop is bounded by k and not by i, which works for either direction. For 3 elements,
    // [::-1] starts at 2 with step -1 and reads 2, 1, 0; i then becomes -1 but is not used any
    // more.
    for (Py_ssize_t k = 0, i = start; k < length; ++k, i += step) out.push_back(v[static_cast<size_t>(i)]);
    return ownedVector(std::move(out));
}

template <typename T>
bool delSlice(Vec<T>& v, PyObject* slice)
{
    Py_ssize_t start, step, length;
    if (!sliceIndices(slice, v.size(), &start, &step, &length)) return false;
    // Nothing selected is a success, not an error, as with a Python list.
    if (length <= 0) return true;
    if (step == 1) {
        v.erase(v.begin() + start, v.begin() + start + length);
        return true;
    }
    // With another step the elements to go are not adjacent. They are marked first and the rest is
    // gathered in one pass, which keeps their order and works for negative steps too. For 5
    // elements, [::2] marks 0, 2 and 4 and keeps 1 and 3.
    std::vector<bool> drop(v.size(), false);
    for (Py_ssize_t k = 0, i = start; k < length; ++k, i += step) drop[static_cast<size_t>(i)] = true;
    Vec<T> kept;
    kept.reserve(v.size() - static_cast<size_t>(length));
    for (size_t i = 0; i < v.size(); ++i) {
        if (!drop[i]) kept.push_back(v[i]);
    }
    // The vector object stays the same and only its contents change, so proxies and iterators that
    // hold its address go on working.
    v.swap(kept);
    return true;
}

template <typename T>
bool setSlice(Vec<T>& v, PyObject* slice, const Vec<T>& items)
{
    Py_ssize_t start, step, length;
    if (!sliceIndices(slice, v.size(), &start, &step, &length)) return false;
    // A plain slice may change the vector's length: putting 4 items into [1:3] of 5 elements
    // erases 2, inserts 4 and leaves 7. An empty range erases nothing and inserts at start.
    if (step == 1) {
        const size_t from = static_cast<size_t>(start);
        const size_t to = from + static_cast<size_t>(length > 0 ? length : 0);
        Vec<T> copy(items);  // items may be v itself
        v.erase(v.begin() + from, v.begin() + to);
        v.insert(v.begin() + from, copy.begin(), copy.end());
        return true;
    }
    // An extended slice writes element by element into existing places, so the counts must match
    // exactly. This is checked before anything is written.
    if (static_cast<size_t>(length) != items.size()) {
        PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %lu to extended slice of size %lu",
                     static_cast<unsigned long>(items.size()), static_cast<unsigned long>(length));
        return false;
    }
    // The copy is needed when items is the vector itself. For v[::-1] = v with 1, 2, 3, reading
    // while writing would give 1, 2, 1 instead of 3, 2, 1.
    Vec<T> copy(items);
    for (Py_ssize_t k = 0, i = start; k < length; ++k, i += step) v[static_cast<size_t>(i)] = copy[static_cast<size_t>(k)];
    return true;
}

// Lets the old i, j entries run through the same slice code as the others, so that negative and
// too large bounds are clipped there.
PyObject* makeSlice(std::ptrdiff_t i, std::ptrdiff_t j)
{
    PyObject* start = PyLong_FromSsize_t(i);
    PyObject* stop = PyLong_FromSsize_t(j);
    PyObject* slice = (start && stop) ? PySlice_New(start, stop, nullptr) : nullptr;
    // The slice holds its own references on both numbers, so these are dropped whether or not it
    // was made.
    Py_XDECREF(start);
    Py_XDECREF(stop);
    return slice;
}

template <typename T>
bool diffArg(Args& a, PyObject* obj, int argNo, const VecEntry<T>& e, std::ptrdiff_t* out)
{
    return a.value(asPtrDiff, obj, argNo, e.member("difference_type").c_str(), out);
}

template <typename T>
bool sizeArg(Args& a, PyObject* obj, int argNo, const VecEntry<T>& e, size_t* out)
{
    return a.value(asSizeT, obj, argNo, e.member("size_type").c_str(), out);
}

// Gives the vector behind an argument. *out may point at tmp, so tmp has to stay alive and
// unchanged as long as *out is used; e is taken just to deduce T.
template <typename T>
bool seqArg(Args& a, PyObject* obj, int argNo, const VecEntry<T>&, Vec<T>& tmp, const Vec<T>** out)
{
    return vectorArg(a, obj, argNo, (std::string(VecInfo<T>::native) + " const &").c_str(), tmp, out);
}

// The slice [i:j] of the entries with indices i and j, after their further arguments
// (a new reference; null with the Python error set).
template <typename T>
PyObject* sliceIJ(VecCall<T>& c, const VecEntry<T>& e)
{
    std::ptrdiff_t i, j;
    // The container is argument 1 of the entry, so i and j are reported as arguments 2 and 3. A
    // failed EntryCall ends here as well, which is why the callers test the slice alone.
    if (!c.ok || !diffArg(c.a, c.o[1], 2, e, &i) || !diffArg(c.a, c.o[2], 3, e, &j)) return nullptr;
    return makeSlice(i, j);
}

template <typename T>
PyObject* vecGetSliceIJ(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__getslice__");
    VecCall<T> c(e, args, 3, 3);
    PyObject* slice = sliceIJ(c, e);
    if (!slice) return nullptr;
    PyObject* r = getSlice(*c.self, slice);
    Py_DECREF(slice);
    return r;
}

template <typename T>
PyObject* vecSetSliceIJ(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__setslice__");
    VecCall<T> c(e, args, 3, 4);
    PyObject* slice = sliceIJ(c, e);
    if (!slice) return nullptr;
    Vec<T> tmp;
    const Vec<T>* items = &tmp;
    // With three arguments items still points at the empty tmp, so the assignment removes the
    // range [i:j].
    bool ok = c.n < 4 || seqArg(c.a, c.o[3], 4, e, tmp, &items);
    if (ok) {
        bool set = false;
        // Two different failures meet here: false from guardedContainer() when the container
        // operation did not go through, and false in set when setSlice() refused. The lambda has
        // run before set is read.
        ok = guardedContainer([&] { set = setSlice(*c.self, slice, *items); }) && set;
    }
    // The slice is dropped on the failing path too, so this has to come before the return.
    Py_DECREF(slice);
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecDelSliceIJ(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__delslice__");
    VecCall<T> c(e, args, 3, 3);
    PyObject* slice = sliceIJ(c, e);
    if (!slice) return nullptr;
    const bool ok = delSlice(*c.self, slice);
    Py_DECREF(slice);
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecDelItem(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__delitem__");
    VecCall<T> c(e, args, 2, 2);
    if (!c.ok) return nullptr;
    // One entry serves both v[i] and v[i:j:k]; a slice object is recognised before the argument is
    // tried as an index.
    if (PySlice_Check(c.o[1])) {
        if (!delSlice(*c.self, c.o[1])) return nullptr;
        Py_RETURN_NONE;
    }
    std::ptrdiff_t i;
    size_t idx;
    // The index is converted first and checked against the size read afterwards, because the
    // conversion may run Python code that changes the vector.
    if (!diffArg(c.a, c.o[1], 2, e, &i) || !checkIndex(i, c.self->size(), &idx)) return nullptr;
    c.self->erase(c.self->begin() + static_cast<std::ptrdiff_t>(idx));
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecGetItem(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__getitem__");
    VecCall<T> c(e, args, 2, 2);
    if (!c.ok) return nullptr;
    if (PySlice_Check(c.o[1])) return getSlice(*c.self, c.o[1]);
    std::ptrdiff_t i;
    size_t idx;
    if (!diffArg(c.a, c.o[1], 2, e, &i) || !checkIndex(i, c.self->size(), &idx)) return nullptr;
    // Unlike the slice above, which clips its bounds, a single index outside the vector has raised
    // IndexError by now.
    return Elem<T>::to((*c.self)[idx]);
}

// Takes three forms: slice with a value assigns, slice alone deletes, and index with a value
// replaces one element. An index alone is refused.
template <typename T>
PyObject* vecSetItem(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__setitem__");
    VecCall<T> c(e, args, 2, 3);
    if (!c.ok) return nullptr;
    if (PySlice_Check(c.o[1])) {
        if (c.n == 2) {
            if (!delSlice(*c.self, c.o[1])) return nullptr;
            Py_RETURN_NONE;
        }
        Vec<T> tmp;
        const Vec<T>* items = nullptr;
        // The values are converted in full before the vector is touched, so an argument that does
        // not convert leaves it as it was.
        if (!seqArg(c.a, c.o[2], 3, e, tmp, &items)) return nullptr;
        bool ok = false;
        if (!guardedContainer([&] { ok = setSlice(*c.self, c.o[1], *items); }) || !ok) return nullptr;
        Py_RETURN_NONE;
    }
    if (c.n == 2) {
        PyErr_SetString(PyExc_TypeError, "Slice object expected.");
        return nullptr;
    }
    std::ptrdiff_t i;
    size_t idx;
    T value{};
    // The range check comes last on purpose. Converting the index or the value may run Python code
    // that shrinks the vector, and idx must fit the size it has at the moment of the write.
    if (!diffArg(c.a, c.o[1], 2, e, &i) || !vecValue(c.a, c.o[2], 3, e, &value) || !checkIndex(i, c.self->size(), &idx))
        return nullptr;
    (*c.self)[idx] = value;
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecPop(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("pop");
    VecCall<T> c(e, args, 1, 1);
    if (!c.ok) return nullptr;
    if (c.self->empty()) {
        PyErr_SetString(PyExc_IndexError, "pop from empty container");
        return nullptr;
    }
    // The element is converted before it is removed. If the conversion fails, the vector still has
    // it and nothing is lost.
    PyObject* r = Elem<T>::to(c.self->back());
    if (r) c.self->pop_back();
    return r;
}

template <typename T, bool APPEND>
PyObject* vecPush(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(APPEND ? "append" : "push_back");
    T value{};
    VecCall<T> c(e, args, 2, 2);
    if (!c.ok || !vecValue(c.a, c.o[1], 2, e, &value))
        return nullptr;
    // value is a finished copy, so the push itself is the one step left that can fail, and that is
    // what guardedContainer() is there for.
    if (!guardedContainer([&] { c.self->push_back(value); })) return nullptr;
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecSwap(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("swap");
    Vec<T>* other;
    VecCall<T> c(e, args, 2, 2);
    if (!c.ok ||
        !c.a.ref(c.o[1], 2, VectorType<T>::id_(), (std::string(VecInfo<T>::native) + " &").c_str(), &other))
        return nullptr;
    // The two vectors exchange their contents, while each object keeps its address. An iterator
    // holds the address and a position, so it goes on over what its container has received.
    c.self->swap(*other);
    Py_RETURN_NONE;
}

// KIND is 0 for begin, 1 for end, 2 for rbegin and 3 for rend.
template <typename T, int KIND>
PyObject* vecEnds(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(KIND == 0 ? "begin" : KIND == 1 ? "end" : KIND == 2 ? "rbegin" : "rend");
    VecCall<T> c(e, args, 1, 1);
    if (!c.ok) return nullptr;
    // Positions count in the iterator's own direction, so rend is at the size just like end, and
    // rbegin is at 0 like begin. With 3 elements, rbegin at 0 reads index 2.
    const bool atEnd = KIND == 1 || KIND == 3;
    return newIterator(c.o[0], c.self, vecSize<T>, vecItem<T>, atEnd ? static_cast<std::ptrdiff_t>(c.self->size()) : 0,
                       KIND >= 2);
}

// POP selects pop_back, which removes the last element without returning it; otherwise all
// elements go.
template <typename T, bool POP>
PyObject* vecClear(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(POP ? "pop_back" : "clear");
    VecCall<T> c(e, args, 1, 1);
    if (!c.ok) return nullptr;
    if (!POP) {
        c.self->clear();
    } else if (c.self->empty()) {
        PyErr_SetString(PyExc_IndexError, "pop from empty container");
        return nullptr;
    } else {
        c.self->pop_back();
    }
    Py_RETURN_NONE;
}

// std::allocator is stateless: one shared instance per type serves every call.
template <typename A>
PyObject* allocatorOf(PyObject* args, const char* entry, TypeId id)
{
    PyObject* o[1];
    if (unpack(args, entry, 1, 1, o) < 0) return nullptr;
    static A allocator;
    // Made as a non-owning proxy, since the static instance must not be freed when the Python
    // object goes.
    return newPointerObj(&allocator, type(id), false);
}

template <typename T>
PyObject* vecAllocator(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("get_allocator");
    VecCall<T> c(e, args, 1, 1, true);
    if (!c.ok) return nullptr;
    return allocatorOf<std::allocator<T>>(args, c.a.entry(), VecInfo<T>::alloc());
}

// An iterator argument of this vector: its forward position, checked.
template <typename T>
bool vecPosition(Args& a, PyObject* obj, int argNo, const VecEntry<T>& e, const Vec<T>* v, size_t* out,
                 bool allowEnd)
{
    void* p = nullptr;
    // p stays null when nothing was converted, and a null iterator is refused below together with
    // a failed conversion.
    auto* it = convertPtr(obj, &p, iterType()) == OK ? static_cast<Iterator*>(p) : nullptr;
    // The iterator must walk this very vector, and forwards. A reverse position counts from the
    // other end and would name the wrong element if used as an index.
    if (!it || it->container != v || it->item != vecItem<T> || it->reverse)
        return a.fail(ERROR, argNo, e.member("iterator").c_str());
    const size_t pos = static_cast<size_t>(it->pos);
    // The position may have become stale since the iterator was made, as the vector can have
    // shrunk. The end is accepted where the caller allows it: for inserting and for the bounds of
    // a range.
    if (it->pos < 0 || pos > v->size() || (!allowEnd && pos == v->size())) {
        PyErr_SetString(PyExc_IndexError, "index out of range");
        return false;
    }
    *out = pos;
    return true;
}

template <typename T>
PyObject* vecErase(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("erase");
    VecCall<T> c(e, args, 2, 3);
    if (!c.ok) return nullptr;
    size_t first = 0, last = 0;
    // Erasing a single element needs a real one, so the end is refused. As the start of a range
    // the end is allowed, because [end, end) is a valid empty range.
    if (!vecPosition(c.a, c.o[1], 2, e, c.self, &first, c.n == 3)) return nullptr;
    if (c.n == 3) {
        if (!vecPosition(c.a, c.o[2], 3, e, c.self, &last, true)) return nullptr;
        // std::vector requires first not to come after last; the iterators come from Python, so
        // this has to be tested.
        if (last < first) {
            PyErr_SetString(PyExc_ValueError, "invalid range");
            return nullptr;
        }
    } else {
        last = first + 1;
    }
    c.self->erase(c.self->begin() + static_cast<std::ptrdiff_t>(first),
                  c.self->begin() + static_cast<std::ptrdiff_t>(last));
    // The position of the first erased element now shows the one that followed the range. Erasing
    // 1 to 3 out of 5 elements leaves 3, and position 1 shows the former element 3.
    return newIterator(c.o[0], c.self, vecSize<T>, vecItem<T>, static_cast<std::ptrdiff_t>(first), false);
}

// No argument gives an empty vector, one argument gives a count or a vector to copy, and two give
// a count and a fill value. The new vector is built locally and moved to the heap once all of it
// succeeded.
template <typename T>
PyObject* vecNew(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("new_");
    PyObject* o[2];
    const Py_ssize_t n = unpack(args, e.name.c_str(), 0, 2, o);
    if (n < 0) return nullptr;
    Args a(e.name.c_str());
    Vec<T> made;
    bool ok = true;
    if (n == 1) {
        size_t count = 0;
        Vec<T> tmp;
        const Vec<T>* other = nullptr;
        // A number is tried first and read as a count, so new_IntArr(3) holds three zeros and not
        // the single element 3.
        if (asSizeT(o[0], &count) == OK) {
            ok = guardedContainer([&] { made.resize(count); });
        } else if (isNumberVector<T>() &&
                   refusedTextForNumbers(e.name.c_str(), o[0], 1, (std::string(VecInfo<T>::native) + " const &").c_str())) {
            return nullptr;
        } else if (asVector(o[0], tmp, &other) == OK && other) {
            // When the argument had to be converted, its elements are in tmp and can be taken
            // over. Otherwise other is a vector that belongs to somebody else and has to be
            // copied.
            if (other == &tmp)
                made.swap(tmp);
            else
                made = *other;
        } else {
            static const std::string p1 = std::string(VecInfo<T>::native) + "::vector()";
            static const std::string p2 = std::string(VecInfo<T>::native) + "::vector(" + VecInfo<T>::native + " const &)";
            static const std::string p3 = std::string(VecInfo<T>::native) + "::vector(" + VecInfo<T>::native + "::size_type)";
            static const std::string p4 = std::string(VecInfo<T>::native) + "::vector(" + VecInfo<T>::native +
                                          "::size_type," + VecInfo<T>::native + "::value_type const &)";
            // The list ends with a null pointer, by which noOverload() can find its end.
            const char* const prototypes[] = {p1.c_str(), p2.c_str(), p3.c_str(), p4.c_str(), nullptr};
            return noOverload(e.name.c_str(), prototypes);
        }
    } else if (n == 2) {
        size_t count = 0;
        T value{};
        if (!sizeArg(a, o[0], 1, e, &count) || !vecValue(a, o[1], 2, e, &value)) return nullptr;
        ok = guardedContainer([&] { made.assign(count, value); });
    }
    if (!ok) return nullptr;
    auto* p = new (std::nothrow) Vec<T>(std::move(made));
    if (!p) return PyErr_NoMemory();
    // From here on the proxy owns the vector.
    return newPointerObj(p, type(VectorType<T>::id_()), true, true);
}

template <typename T, bool BACK>
PyObject* vecEnd(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(BACK ? "back" : "front");
    VecCall<T> c(e, args, 1, 1, true);
    if (!c.ok) return nullptr;
    // front() and back() are undefined on an empty std::vector, so the case raises IndexError
    // instead.
    if (c.self->empty()) {
        PyErr_SetString(PyExc_IndexError, "index out of range");
        return nullptr;
    }
    return Elem<T>::to(BACK ? c.self->back() : c.self->front());
}

template <typename T, bool ASSIGN>
PyObject* vecResize(PyObject*, PyObject* args)
{
    static const VecEntry<T> e(ASSIGN ? "assign" : "resize");
    // assign needs its fill value, whereas resize may go without one and then fills new places
    // with the element type's default value.
    VecCall<T> c(e, args, ASSIGN ? 3 : 2, 3);
    size_t count = 0;
    T value{};
    if (!c.ok || !sizeArg(c.a, c.o[1], 2, e, &count) ||
        (c.n == 3 && !vecValue(c.a, c.o[2], 3, e, &value)))
        return nullptr;
    // Both may have to allocate, and the count comes straight from Python, so a huge one is to be
    // expected. Shrinking with resize drops the elements at the end.
    const bool ok = guardedContainer([&] {
        if (ASSIGN)
            c.self->assign(count, value);
        else if (c.n == 3)
            c.self->resize(count, value);
        else
            c.self->resize(count);
    });
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

// With three arguments one value is inserted before the position, with four a number of copies of
// it. The end is a valid position and appends.
template <typename T>
PyObject* vecInsert(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("insert");
    VecCall<T> c(e, args, 3, 4);
    size_t pos = 0, count = 1;
    T value{};
    if (!c.ok || !vecPosition(c.a, c.o[1], 2, e, c.self, &pos, true)) return nullptr;
    if (c.n == 4 && !sizeArg(c.a, c.o[2], 3, e, &count)) return nullptr;
    // The value is the last argument in both forms: o[2] as argument 3, or o[3] as argument 4.
    // That is why both numbers are derived from n.
    if (!vecValue(c.a, c.o[c.n - 1], static_cast<int>(c.n), e, &value)) return nullptr;
    if (!guardedContainer([&] { c.self->insert(c.self->begin() + static_cast<std::ptrdiff_t>(pos), count, value); }))
        return nullptr;
    if (c.n == 4) Py_RETURN_NONE;
    // Shows the element just inserted: it has taken the position pos, and what was there moved up
    // by one. The form with a count has returned None above.
    return newIterator(c.o[0], c.self, vecSize<T>, vecItem<T>, static_cast<std::ptrdiff_t>(pos), false);
}

template <typename T>
PyObject* vecReserve(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("reserve");
    size_t count = 0;
    VecCall<T> c(e, args, 2, 2);
    if (!c.ok || !sizeArg(c.a, c.o[1], 2, e, &count))
        return nullptr;
    // Changes the capacity but not the size, so positions held by iterators keep their meaning
    // even if the elements move in memory.
    if (!guardedContainer([&] { c.self->reserve(count); })) return nullptr;
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecEq(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("__eq__");
    Vec<T> tmp;
    const Vec<T>* other = nullptr;
    VecCall<T> c(e, args, 2, 2, true);
    // The other side is converted like any vector argument. One that does not convert raises its
    // argument error here instead of comparing as unequal.
    if (!c.ok || !seqArg(c.a, c.o[1], 2, e, tmp, &other))
        return nullptr;
    return fromBool(sameVectors(*c.self, *other));
}

template <typename T>
PyObject* vecDelete(PyObject*, PyObject* args)
{
    static const VecEntry<T> e("delete_");
    PyObject* o[1];
    Args a(e.name.c_str());
    Vec<T>* v;
    if (unpack(args, a.entry(), 1, 1, o) < 0 ||
        !a.self(o[0], VectorType<T>::id_(), e.selfType.c_str(), &v, DISOWN))
        return nullptr;
    PyObject* result;
    // The proxy has let go of the vector by now. If a running call still uses it, it must not be
    // freed here, and the result set by freesNow() is returned.
    if (!freesNow(o[0], v, &result)) return result;
    delete v;
    Py_RETURN_NONE;
}

template <typename T>
PyObject* vecRegister(PyObject*, PyObject* args)
{
    return registerClass(VectorType<T>::id_(), args);
}

// Registers all entries of one vector type. WITH_EQ adds __eq__, and allDocs gives each entry its
// signature as the doc text, apart from swigregister, which has none.
template <typename T, bool WITH_EQ>
void addVector(Part& part, bool allDocs)
{
    const std::string n = VecInfo<T>::name;
    // The text is kept because the table stores a bare pointer to it. Without allDocs the entry
    // gets null, which is a valid doc in a PyMethodDef.
    auto doc = [&](const std::string& text) { return allDocs ? keep(text) : nullptr; };
    const std::string self = n + " self";
    part.add(n + "_iterator", vecIterator<T>, doc(n + "_iterator(" + self + ") -> SwigPyIterator"));
    part.add(n + "___nonzero__", vecBool<T, 0>, doc(n + "___nonzero__(" + self + ") -> bool"));
    part.add(n + "___bool__", vecBool<T, 1>, doc(n + "___bool__(" + self + ") -> bool"));
    part.add(n + "___len__", vecCount<T, 0>, doc(n + "___len__(" + self + ") -> size_type"));
    part.add(n + "___getslice__", vecGetSliceIJ<T>, doc(n + "___getslice__(" + self + ", difference_type i, difference_type j) -> " + n));
    part.add(n + "___setslice__", vecSetSliceIJ<T>, doc(n + "___setslice__(" + self + ", difference_type i, difference_type j, " + n + " v)"));
    part.add(n + "___delslice__", vecDelSliceIJ<T>, doc(n + "___delslice__(" + self + ", difference_type i, difference_type j)"));
    part.add(n + "___delitem__", vecDelItem<T>, doc(n + "___delitem__(" + self + ", difference_type i)"));
    part.add(n + "___getitem__", vecGetItem<T>, doc(n + "___getitem__(" + self + ", difference_type i) -> value_type const &"));
    part.add(n + "___setitem__", vecSetItem<T>, doc(n + "___setitem__(" + self + ", difference_type i, value_type const & x)"));
    part.add(n + "_pop", vecPop<T>, doc(n + "_pop(" + self + ") -> value_type"));
    part.add(n + "_append", vecPush<T, true>, doc(n + "_append(" + self + ", value_type const & x)"));
    part.add(n + "_empty", vecBool<T, 2>, doc(n + "_empty(" + self + ") -> bool"));
    part.add(n + "_size", vecCount<T, 1>, doc(n + "_size(" + self + ") -> size_type"));
    part.add(n + "_swap", vecSwap<T>, doc(n + "_swap(" + self + ", " + n + " v)"));
    part.add(n + "_begin", vecEnds<T, 0>, doc(n + "_begin(" + self + ") -> iterator"));
    part.add(n + "_end", vecEnds<T, 1>, doc(n + "_end(" + self + ") -> iterator"));
    part.add(n + "_rbegin", vecEnds<T, 2>, doc(n + "_rbegin(" + self + ") -> reverse_iterator"));
    part.add(n + "_rend", vecEnds<T, 3>, doc(n + "_rend(" + self + ") -> reverse_iterator"));
    part.add(n + "_clear", vecClear<T, false>, doc(n + "_clear(" + self + ")"));
    part.add(n + "_get_allocator", vecAllocator<T>, doc(n + "_get_allocator(" + self + ") -> allocator_type"));
    part.add(n + "_pop_back", vecClear<T, true>, doc(n + "_pop_back(" + self + ")"));
    part.add(n + "_erase", vecErase<T>, doc(n + "_erase(" + self + ", iterator pos) -> iterator"));
    part.add("new_" + n, vecNew<T>, doc("new_" + n + "() -> " + n));
    part.add(n + "_push_back", vecPush<T, false>, doc(n + "_push_back(" + self + ", value_type const & x)"));
    part.add(n + "_front", vecEnd<T, false>, doc(n + "_front(" + self + ") -> value_type const &"));
    part.add(n + "_back", vecEnd<T, true>, doc(n + "_back(" + self + ") -> value_type const &"));
    part.add(n + "_assign", vecResize<T, true>, doc(n + "_assign(" + self + ", size_type n, value_type const & x)"));
    part.add(n + "_resize", vecResize<T, false>, doc(n + "_resize(" + self + ", size_type new_size)"));
    part.add(n + "_insert", vecInsert<T>, doc(n + "_insert(" + self + ", iterator pos, value_type const & x) -> iterator"));
    part.add(n + "_reserve", vecReserve<T>, doc(n + "_reserve(" + self + ", size_type n)"));
    part.add(n + "_capacity", vecCount<T, 2>, doc(n + "_capacity(" + self + ") -> size_type"));
    // With if constexpr, vecEq<T> is not instantiated when WITH_EQ is false, so an element type
    // without any equality, neither an overload above nor ==, still compiles.
    if constexpr (WITH_EQ) part.add(n + "___eq__", vecEq<T>, doc(n + "___eq__(" + self + ", " + n + " other) -> bool"));
    // This doc is kept whatever allDocs says.
    part.add("delete_" + n, vecDelete<T>, keep("delete_" + n + "(" + self + ")"));
    part.add(n + "_swigregister", vecRegister<T>);
}

// ---- maps --------------------------------------------------------------------------

template <typename K, typename V>
using Map = std::map<K, V>;

template <typename K, typename V>
struct MapInfo {
    static const char* name;
    static const char* native;
    static TypeId id();
    static TypeId alloc();
    // The record of the map's std::less, which the constructor accepts as an argument.
    static TypeId less();
};

template <typename K, typename V>
struct MapEntry {
    std::string name;
    std::string selfType;
    // Follows the same naming as the vectors: "new_StrStrMap" but "StrStrMap_size".
    explicit MapEntry(const char* suffix)
    {
        const std::string s(suffix);
        name = (s == "new_" || s == "delete_") ? s + MapInfo<K, V>::name : std::string(MapInfo<K, V>::name) + "_" + s;
        selfType = std::string(MapInfo<K, V>::native) + " *";
    }
    std::string member(const char* m) const { return std::string(MapInfo<K, V>::native) + "::" + m; }
};

// The references a map's values hold: none, but a counted image's (StrImageMap keeps
// each image it holds alive).
template <typename V>
void takeValue(const V&)
{
}
// For any other value type there is nothing to give back. The overloads for images below are
// preferred when the map's value is an image pointer.
template <typename V>
void dropValue(const V&)
{
}
// The rule kept by all map entries: each map entry that holds an image accounts for one reference
// on it. Whoever puts a value in calls takeValue(), and whoever removes or replaces one calls
// dropValue().
inline void takeValue(const zek::Image* image)
{
    if (image) image->addRef();
}
// A null image is a permitted value, as a new slot starts out that way, and it holds no reference.
inline void dropValue(const zek::Image* image)
{
    if (image) image->release();
}

// Gives back the references but leaves the pointers in the map, so the map must be deleted or
// discarded right after.
template <typename K, typename V>
void dropValues(const Map<K, V>& map)
{
    for (const auto& kv : map) dropValue(kv.second);
}

// Erases the key's entry, dropping what its value held; the count erased.
template <typename K, typename V>
size_t eraseKey(Map<K, V>& map, const K& key)
{
    const auto it = map.find(key);
    if (it == map.end()) return 0;
    // The value is copied out first and released last. At the time of the release the map no
    // longer has the entry, so it never shows an image that may just have been freed.
    const V value = it->second;
    map.erase(it);
    dropValue(value);
    return 1;
}

template <typename K, typename V>
size_t mapSize(const void* c)
{
    return static_cast<const Map<K, V>*>(c)->size();
}

template <typename K, typename V>
typename Map<K, V>::const_iterator mapAt(const void* c, size_t i)
{
    // Map iterators can only step one by one, so this costs time in proportion to i. In return an
    // Iterator stores a plain position, which can be checked against the size after a change,
    // where a stored map iterator could dangle.
    return std::next(static_cast<const Map<K, V>*>(c)->begin(), static_cast<std::ptrdiff_t>(i));
}

// mapKey, mapValue and mapPair are the three item functions of a map's iterators. They rely on
// Iterator::at() for the range check, since the end of the map must not be dereferenced.
template <typename K, typename V>
PyObject* mapKey(const void* c, size_t i)
{
    return Elem<K>::to(mapAt<K, V>(c, i)->first);
}

template <typename K, typename V>
PyObject* mapValue(const void* c, size_t i)
{
    return Elem<V>::to(mapAt<K, V>(c, i)->second);
}

template <typename K, typename V>
PyObject* pairOf(const K& k, const V& v)
{
    PyObject* key = Elem<K>::to(k);
    // Each step is made only if the one before succeeded, so the first error is the one reported.
    PyObject* value = key ? Elem<V>::to(v) : nullptr;
    PyObject* pair = value ? PyTuple_Pack(2, key, value) : nullptr;
    // The tuple holds its own references, so both objects are dropped here on success as well as
    // on failure.
    Py_XDECREF(key);
    Py_XDECREF(value);
    return pair;
}

template <typename K, typename V>
PyObject* mapPair(const void* c, size_t i)
{
    auto it = mapAt<K, V>(c, i);
    return pairOf<K, V>(it->first, it->second);
}

// Maps have no const entries: isConst is not used.
template <typename K, typename V>
bool selfArg(Args& a, PyObject* obj, const MapEntry<K, V>& e, Map<K, V>** out, bool = false)
{
    // The unnamed last parameter is there because EntryCall passes four arguments and a flag for
    // vectors and maps alike.
    return a.self(obj, MapInfo<K, V>::id(), e.selfType.c_str(), out);
}

template <typename K, typename V>
using MapCall = EntryCall<MapEntry<K, V>, Map<K, V>>;

// Converts a key and names it as the map's key_type in the error message; mappedArg() does the
// same for values.
template <typename K, typename V>
bool keyArg(Args& a, PyObject* obj, int argNo, const MapEntry<K, V>& e, K* out)
{
    const int status = Elem<K>::from(obj, *out);
    return status == OK ? true : a.fail(status, argNo, e.member("key_type const &").c_str());
}

template <typename K, typename V>
bool mappedArg(Args& a, PyObject* obj, int argNo, const MapEntry<K, V>& e, V* out)
{
    const int status = Elem<V>::from(obj, *out);
    return status == OK ? true : a.fail(status, argNo, e.member("mapped_type const &").c_str());
}

// A missing key raises IndexError, not Python's KeyError, so calling code has to catch that one.
void keyNotFound()
{
    PyErr_SetString(PyExc_IndexError, "key not found");
}

// Entries taking the map only.
template <typename K, typename V, int KIND>
PyObject* mapNoArg(PyObject*, PyObject* args)
{
    // KIND is the index into this list, so its order, the case labels below and the numbers in
    // addMap() belong together. KIND 4, 5, 6 and 9 have no case and go on below the switch.
    static const char* const suffixes[] = {"iterator", "__nonzero__", "__bool__", "__len__", "keys", "values",
                                           "items", "key_iterator", "value_iterator", "asdict", "empty", "size",
                                           "begin", "end", "rbegin", "rend", "clear", "get_allocator"};
    static const MapEntry<K, V> e(suffixes[KIND]);
    MapCall<K, V> c(e, args, 1, 1);
    if (!c.ok) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(c.self->size());
    switch (KIND) {
    case 0:
    case 7: return newIterator(c.o[0], c.self, mapSize<K, V>, mapKey<K, V>, 0, false);
    case 8: return newIterator(c.o[0], c.self, mapSize<K, V>, mapValue<K, V>, 0, false);
    case 1:
    case 2: return fromBool(!c.self->empty());
    case 10: return fromBool(c.self->empty());
    case 3:
    case 11: return fromSizeT(c.self->size());
    // begin, end, rbegin and rend show key and value pairs, while iterator and key_iterator show
    // keys. Mixing the two in equal or distance raises ValueError.
    case 12: return newIterator(c.o[0], c.self, mapSize<K, V>, mapPair<K, V>, 0, false);
    case 13: return newIterator(c.o[0], c.self, mapSize<K, V>, mapPair<K, V>, n, false);
    case 14: return newIterator(c.o[0], c.self, mapSize<K, V>, mapPair<K, V>, 0, true);
    case 15: return newIterator(c.o[0], c.self, mapSize<K, V>, mapPair<K, V>, n, true);
    case 16: {
        // The contents are moved to a local map first, so the visible map is already empty when
        // the references are given back.
        Map<K, V> cleared;
        cleared.swap(*c.self);
        dropValues(cleared);
        Py_RETURN_NONE;
    }
    case 17: return allocatorOf<typename Map<K, V>::allocator_type>(args, c.a.entry(), MapInfo<K, V>::alloc());
    default: break;
    }
    // Reached by keys, values, items and asdict, which build a whole Python container at once.
    if (c.self->size() > static_cast<size_t>(INT_MAX)) {
        PyErr_SetString(PyExc_OverflowError, "map size not valid in python");
        return nullptr;
    }
    if (KIND == 9) {
        PyObject* dict = PyDict_New();
        for (const auto& kv : *c.self) {
            PyObject* key = Elem<K>::to(kv.first);
            PyObject* value = key ? Elem<V>::to(kv.second) : nullptr;
            // The dict takes its own references on key and value, so both are dropped after each
            // turn, whether it succeeded or not.
            const bool ok = value && PyDict_SetItem(dict, key, value) == 0;
            Py_XDECREF(key);
            Py_XDECREF(value);
            if (!ok) {
                Py_DECREF(dict);
                return nullptr;
            }
        }
        return dict;
    }
    PyObject* list = PyList_New(n);
    if (!list) return nullptr;
    Py_ssize_t i = 0;
    for (const auto& kv : *c.self) {
        PyObject* item = KIND == 4 ? Elem<K>::to(kv.first) : KIND == 5 ? Elem<V>::to(kv.second)
                                                                       : pairOf<K, V>(kv.first, kv.second);
        if (!item) {
            // The list may be partly filled at this point. Its remaining places are null, which a
            // list accepts when it is freed.
            Py_DECREF(list);
            return nullptr;
        }
        // Hands the reference on item over to the list, so there is no Py_DECREF after it.
        PyList_SET_ITEM(list, i++, item);
    }
    return list;
}

// Entries taking the map and one key.
template <typename K, typename V, int KIND>
PyObject* mapKeyArg(PyObject*, PyObject* args)
{
    static const char* const suffixes[] = {"__getitem__", "has_key", "__contains__", "count", "find",
                                           "lower_bound", "upper_bound"};
    static const MapEntry<K, V> e(suffixes[KIND]);
    K key{};
    MapCall<K, V> c(e, args, 2, 2);
    if (!c.ok || !keyArg(c.a, c.o[1], 2, e, &key))
        return nullptr;
    // Turns a native map iterator into a position by counting from the beginning. For the keys a,
    // b and d, lower_bound of c gives position 2, while find of c gives 3, the end, where reading
    // raises StopIteration.
    auto position = [&](typename Map<K, V>::iterator it) {
        return newIterator(c.o[0], c.self, mapSize<K, V>, mapPair<K, V>, std::distance(c.self->begin(), it), false);
    };
    switch (KIND) {
    case 0: {
        // find() and not operator[], because the latter would insert an empty entry for a missing
        // key.
        auto it = c.self->find(key);
        if (it == c.self->end()) {
            keyNotFound();
            return nullptr;
        }
        return Elem<V>::to(it->second);
    }
    case 1:
    // Serves has_key and __contains__; a missing key is an answer here, not an error.
    case 2: return fromBool(c.self->count(key) != 0);
    case 3: return fromSizeT(c.self->count(key));
    case 4: return position(c.self->find(key));
    case 5: return position(c.self->lower_bound(key));
    default: return position(c.self->upper_bound(key));
    }
}

template <typename K, typename V>
PyObject* mapDelItem(PyObject*, PyObject* args)
{
    static const MapEntry<K, V> e("__delitem__");
    K key{};
    MapCall<K, V> c(e, args, 2, 2);
    if (!c.ok || !keyArg(c.a, c.o[1], 2, e, &key))
        return nullptr;
    // Here a missing key raises, unlike in __setitem__ without a value, which removes the key if
    // it is there and is content if not.
    if (eraseKey(*c.self, key) == 0) {
        keyNotFound();
        return nullptr;
    }
    Py_RETURN_NONE;
}

template <typename K, typename V>
PyObject* mapSetItem(PyObject*, PyObject* args)
{
    static const MapEntry<K, V> e("__setitem__");
    K key{};
    MapCall<K, V> c(e, args, 2, 3);
    if (!c.ok || !keyArg(c.a, c.o[1], 2, e, &key)) return nullptr;
    if (c.n == 2) {
        eraseKey(*c.self, key);
        Py_RETURN_NONE;
    }
    V value{};
    // Converted before the map is touched, so a wrong value does not leave a new empty entry
    // behind.
    if (!mappedArg(c.a, c.o[2], 3, e, &value)) return nullptr;
    V replaced{};
    if (!guardedContainer([&] {
            // Creates the entry when the key is new. Its value is then the type's default, a null
            // pointer for an image, so replaced is null as well and dropping it does nothing.
            V& slot = (*c.self)[key];
            replaced = slot;
            slot = value;
        }))
        return nullptr;
    // The new value is taken before the old one is dropped. When a key is assigned the image it
    // already has, a count of 1 goes to 2 and back to 1; the other way round it would reach 0 and
    // the image would be freed while in use.
    takeValue(value);
    dropValue(replaced);
    Py_RETURN_NONE;
}

// A map argument: a proxy of the map type, or a dict whose items all convert.
template <typename K, typename V>
int asMap(PyObject* obj, Map<K, V>& out)
{
    if (PyDict_Check(obj)) {
        PyObject *key, *value;
        Py_ssize_t pos = 0;
        // The key and value given by PyDict_Next are borrowed, so nothing is to be released here.
        while (PyDict_Next(obj, &pos, &key, &value)) {
            K k{};
            V v{};
            // Earlier items are already in out at this point, so after ERROR the caller must not
            // use it. No references on values were taken yet.
            if (Elem<K>::from(key, k) != OK || Elem<V>::from(value, v) != OK) return ERROR;
            // If two Python keys convert to the same native key, the later one in the dict's order
            // wins.
            out[k] = v;
        }
        return OK;
    }
    void* p = nullptr;
    // A null pointer counts as a failure, so None is not taken for a map.
    if (convertPtr(obj, &p, type(MapInfo<K, V>::id())) != OK || !p) return ERROR;
    out = *static_cast<Map<K, V>*>(p);
    return OK;
}

template <typename K, typename V>
PyObject* mapNew(PyObject*, PyObject* args)
{
    static const MapEntry<K, V> e("new_");
    PyObject* o[1];
    const Py_ssize_t n = unpack(args, e.name.c_str(), 0, 1, o);
    if (n < 0) return nullptr;
    Map<K, V> made;
    // A std::less object is accepted as the sole argument and leaves the map empty, since the
    // comparison has no state to copy. None is excluded, as it could pass for a null pointer.
    if (n == 1 && asMap(o[0], made) != OK && !(canConvertPtr(o[0], type(MapInfo<K, V>::less())) && o[0] != Py_None)) {
        static const std::string native = MapInfo<K, V>::native;
        // Cuts the key type out of the native name: "std::map< " has 10 characters, so for
        // "std::map< int,..." the comma is at 13 and the 3 characters from 10 on are "int".
        static const std::string p1 = native + "::map(std::less< " + native.substr(10, native.find(',') - 10) + " > const &)";
        static const std::string p2 = native + "::map()";
        static const std::string p3 = native + "::map(" + native + " const &)";
        const char* const prototypes[] = {p1.c_str(), p2.c_str(), p3.c_str(), nullptr};
        // A failed conversion may have left its own Python error, which the list of accepted forms
        // replaces.
        PyErr_Clear();
        return noOverload(e.name.c_str(), prototypes);
    }
    auto* p = new (std::nothrow) Map<K, V>(std::move(made));
    if (!p) return PyErr_NoMemory();
    // Neither asMap() nor copying the pointers took references, so each entry's reference is taken
    // here, once, when the map is in its final place.
    for (const auto& kv : *p) takeValue(kv.second);
    PyObject* proxy = newPointerObj(p, type(MapInfo<K, V>::id()), true, true);
    // Without a proxy nobody owns the map, so the references are given back and it is freed here.
    if (!proxy) {
        dropValues(*p);
        delete p;
    }
    return proxy;
}

template <typename K, typename V>
PyObject* mapSwap(PyObject*, PyObject* args)
{
    static const MapEntry<K, V> e("swap");
    Map<K, V>* other;
    MapCall<K, V> c(e, args, 2, 2);
    if (!c.ok ||
        !c.a.ref(c.o[1], 2, MapInfo<K, V>::id(), (std::string(MapInfo<K, V>::native) + " &").c_str(), &other))
        return nullptr;
    // Each value stays in an entry of one of the two maps, so the references move along with the
    // contents and none has to be taken or dropped.
    c.self->swap(*other);
    Py_RETURN_NONE;
}

// erase(key) -> count; erase(iterator); erase(first, last).
template <typename K, typename V>
PyObject* mapErase(PyObject*, PyObject* args)
{
    static const MapEntry<K, V> e("erase");
    MapCall<K, V> c(e, args, 2, 3);
    if (!c.ok) return nullptr;
    auto position = [&](PyObject* obj, int argNo, bool allowEnd, size_t* out) {
        void* p = nullptr;
        auto* it = (convertPtr(obj, &p, iterType()) == OK) ? static_cast<Iterator*>(p) : nullptr;
        // The item function is not compared, so an iterator over keys, values or pairs will do:
        // all three count the same entries in the same order. A reverse one does not.
        if (!it || it->container != c.self || it->reverse)
            return c.a.fail(ERROR, argNo, e.member("iterator").c_str());
        const size_t pos = static_cast<size_t>(it->pos);
        if (it->pos < 0 || pos > c.self->size() || (!allowEnd && pos == c.self->size())) {
            PyErr_SetString(PyExc_IndexError, "index out of range");
            return false;
        }
        *out = pos;
        return true;
    };
    // Whatever is not an iterator is tried as a key. This form returns how many entries went, 0 or
    // 1, and does not raise for a missing key; the iterator forms return None.
    if (c.n == 2 && !(canConvertPtr(c.o[1], iterType()) && c.o[1] != Py_None)) {
        K key{};
        if (!keyArg(c.a, c.o[1], 2, e, &key)) return nullptr;
        return fromSizeT(eraseKey(*c.self, key));
    }
    size_t first = 0, last = 0;
    // A single position must show an entry, while the start of a range may be the end of the map.
    if (!position(c.o[1], 2, c.n == 3, &first)) return nullptr;
    if (c.n == 3) {
        if (!position(c.o[2], 3, true, &last)) return nullptr;
    } else {
        last = first + 1;
    }
    // An empty range, or one whose last position comes before its first, erases nothing.
    if (last > first) {
        auto begin = std::next(c.self->begin(), static_cast<std::ptrdiff_t>(first));
        // Counted on from begin rather than from the start of the map. With first = 1 and last =
        // 3, the entries 1 and 2 go and 3 stays.
        const auto end = std::next(begin, static_cast<std::ptrdiff_t>(last - first));
        std::vector<V> erased;
        // Erasing destroys the entries, so the values are copied beforehand and dropped once the
        // map no longer shows them.
        for (auto it = begin; it != end; ++it) erased.push_back(it->second);
        c.self->erase(begin, end);
        for (const V& value : erased) dropValue(value);
    }
    Py_RETURN_NONE;
}

template <typename K, typename V>
PyObject* mapDelete(PyObject*, PyObject* args)
{
    static const MapEntry<K, V> e("delete_");
    PyObject* o[1];
    Args a(e.name.c_str());
    Map<K, V>* m;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], MapInfo<K, V>::id(), e.selfType.c_str(), &m, DISOWN))
        return nullptr;
    PyObject* result;
    if (!freesNow(o[0], m, &result)) return result;
    // Deleting the map frees its pointers but not what they point at, so the references must be
    // given back first, and only when the map really goes now.
    dropValues(*m);
    delete m;
    Py_RETURN_NONE;
}

template <typename K, typename V>
PyObject* mapRegister(PyObject*, PyObject* args)
{
    return registerClass(MapInfo<K, V>::id(), args);
}

// Registers all entries of one map type. The number in each line picks the suffix, and so the name
// in messages; it must be the one that belongs to the name registered here.
template <typename K, typename V>
void addMap(Part& part)
{
    const std::string n = MapInfo<K, V>::name;
    part.add(n + "_iterator", mapNoArg<K, V, 0>);
    part.add(n + "___nonzero__", mapNoArg<K, V, 1>);
    part.add(n + "___bool__", mapNoArg<K, V, 2>);
    part.add(n + "___len__", mapNoArg<K, V, 3>);
    part.add(n + "___getitem__", mapKeyArg<K, V, 0>);
    part.add(n + "___delitem__", mapDelItem<K, V>);
    part.add(n + "_has_key", mapKeyArg<K, V, 1>);
    part.add(n + "_keys", mapNoArg<K, V, 4>);
    part.add(n + "_values", mapNoArg<K, V, 5>);
    part.add(n + "_items", mapNoArg<K, V, 6>);
    part.add(n + "___contains__", mapKeyArg<K, V, 2>);
    part.add(n + "_key_iterator", mapNoArg<K, V, 7>);
    part.add(n + "_value_iterator", mapNoArg<K, V, 8>);
    part.add(n + "___setitem__", mapSetItem<K, V>);
    part.add(n + "_asdict", mapNoArg<K, V, 9>);
    part.add("new_" + n, mapNew<K, V>);
    part.add(n + "_empty", mapNoArg<K, V, 10>);
    part.add(n + "_size", mapNoArg<K, V, 11>);
    part.add(n + "_swap", mapSwap<K, V>);
    part.add(n + "_begin", mapNoArg<K, V, 12>);
    part.add(n + "_end", mapNoArg<K, V, 13>);
    part.add(n + "_rbegin", mapNoArg<K, V, 14>);
    part.add(n + "_rend", mapNoArg<K, V, 15>);
    part.add(n + "_clear", mapNoArg<K, V, 16>);
    part.add(n + "_get_allocator", mapNoArg<K, V, 17>);
    part.add(n + "_count", mapKeyArg<K, V, 3>);
    part.add(n + "_erase", mapErase<K, V>);
    part.add(n + "_find", mapKeyArg<K, V, 4>);
    part.add(n + "_lower_bound", mapKeyArg<K, V, 5>);
    part.add(n + "_upper_bound", mapKeyArg<K, V, 6>);
    part.add("delete_" + n, mapDelete<K, V>, keep("delete_" + n + "(" + n + " self)"));
    part.add(n + "_swigregister", mapRegister<K, V>);
}

} // namespace

// ---- names of the container types --------------------------------------------------

#define QMFXPY_VEC_INFO(T, pyName, nativeName, allocId) \
    template <>                                         \
    const char* VecInfo<T>::name = pyName;              \
    template <>                                         \
    const char* VecInfo<T>::native = nativeName;        \
    template <>                                         \
    TypeId VecInfo<T>::alloc() { return allocId; }
// Each type given to addVector() needs a line here, since the templates declare these members
// without defining them. The Python name is the stem of its entries: "IntArr" leads to new_IntArr,
// IntArr_size and so on.
QMFXPY_VEC_INFO(int, "IntArr", "std::vector< int >", T_std__allocatorT_int_t)
QMFXPY_VEC_INFO(unsigned int, "UIntArr", "std::vector< unsigned int >", T_std__allocatorT_unsigned_int_t)
QMFXPY_VEC_INFO(size_t, "SizeTArr", "std::vector< size_t >", T_std__allocatorT_size_t_t)
QMFXPY_VEC_INFO(unsigned char, "UCharArr", "std::vector< unsigned char >", T_std__allocatorT_unsigned_char_t)
QMFXPY_VEC_INFO(std::vector<unsigned int>, "ArrUIntArr", "std::vector< std::vector< unsigned int > >",
                T_std__allocatorT_std__vectorT_unsigned_int_std__allocatorT_unsigned_int_t_t_t)
QMFXPY_VEC_INFO(double, "DoubleArr", "std::vector< double >", T_std__allocatorT_double_t)
QMFXPY_VEC_INFO(float, "FloatArr", "std::vector< float >", T_std__allocatorT_float_t)
QMFXPY_VEC_INFO(std::vector<double>, "ArrDoubleArr", "std::vector< std::vector< double > >",
                T_std__allocatorT_std__vectorT_double_std__allocatorT_double_t_t_t)
QMFXPY_VEC_INFO(bool, "BoolArr", "std::vector< bool >", T_std__allocatorT_bool_t)
QMFXPY_VEC_INFO(zek::Str, "StrArr", "std::vector< zek::Str >", T_std__allocatorT_zek__Str_t)
QMFXPY_VEC_INFO(zek::Vec2d, "Vec2dArr", "std::vector< zek::Vec2d >", T_std__allocatorT_zek__Vec2d_t)
QMFXPY_VEC_INFO(zek::Vec2f, "Vec2fArr", "std::vector< zek::Vec2f >", T_std__allocatorT_zek__Vec2f_t)
QMFXPY_VEC_INFO(zek::Vec3d, "Vec3dArr", "std::vector< zek::Vec3d >", T_std__allocatorT_zek__Vec3d_t)
QMFXPY_VEC_INFO(zek::Vec3f, "Vec3fArr", "std::vector< zek::Vec3f >", T_std__allocatorT_zek__Vec3f_t)
QMFXPY_VEC_INFO(zek::Mat4d, "Mat4dArr", "std::vector< zek::Mat4d >", T_std__allocatorT_zek__Mat4d_t)
QMFXPY_VEC_INFO(zek::SymmetricTensor, "SymmetricTensorArr", "std::vector< zek::SymmetricTensor >",
                T_std__allocatorT_zek__SymmetricTensor_t)
QMFXPY_VEC_INFO(zek::Color3f, "Color3fArr", "std::vector< zek::Color3f >", T_std__allocatorT_zek__Color3f_t)
QMFXPY_VEC_INFO(zek::Color4f, "Color4fArr", "std::vector< zek::Color4f >", T_std__allocatorT_zek__Color4f_t)
QMFXPY_VEC_INFO(zek::Variant, "VariantArr", "std::vector< zek::Variant >", T_std__allocatorT_zek__Variant_t)
QMFXPY_VEC_INFO(zek::Image, "ImageArr", "std::vector< zek::Image >", T_std__allocatorT_zek__Image_t)
QMFXPY_VEC_INFO(zek::qmfx::ElementBlock::ElementType, "ElementTypeArr",
                "std::vector< zek::qmfx::ElementBlock::ElementType >",
                T_std__allocatorT_zek__qmfx__ElementBlock__ElementType_t)
#undef QMFXPY_VEC_INFO

#define QMFXPY_MAP_INFO(K, V, pyName, nativeName, mapId, allocId, lessId) \
    template <>                                                          \
    const char* MapInfo<K, V>::name = pyName;                            \
    template <>                                                          \
    const char* MapInfo<K, V>::native = nativeName;                      \
    template <>                                                          \
    TypeId MapInfo<K, V>::id() { return mapId; }                         \
    template <>                                                          \
    TypeId MapInfo<K, V>::alloc() { return allocId; }                    \
    template <>                                                          \
    TypeId MapInfo<K, V>::less() { return lessId; }
QMFXPY_MAP_INFO(zek::Str, zek::Str, "StrStrMap", "std::map< zek::Str,zek::Str >",
                T_std__mapT_zek__Str_zek__Str_std__lessT_zek__Str_t_std__allocatorT_std__pairT_zek__Str_const_zek__Str_t_t_t,
                T_std__allocatorT_std__pairT_zek__Str_const_zek__Str_t_t, T_std__lessT_zek__Str_t)
QMFXPY_MAP_INFO(int, std::vector<double>, "IntDoubleArrMap", "std::map< int,std::vector< double > >",
                T_std__mapT_int_std__vectorT_double_std__allocatorT_double_t_t_std__lessT_int_t_std__allocatorT_std__pairT_int_const_std__vectorT_double_std__allocatorT_double_t_t_t_t_t,
                T_std__allocatorT_std__pairT_int_const_std__vectorT_double_std__allocatorT_double_t_t_t_t,
                T_std__lessT_int_t)
QMFXPY_MAP_INFO(zek::Str, const zek::Image*, "StrImageMap", "std::map< zek::Str,zek::Image const * >",
                T_std__mapT_zek__Str_zek__Image_const_p_std__lessT_zek__Str_t_std__allocatorT_std__pairT_zek__Str_const_zek__Image_const_p_t_t_t,
                T_std__allocatorT_std__pairT_zek__Str_const_zek__Image_const_p_t_t, T_std__lessT_zek__Str_t)
#undef QMFXPY_MAP_INFO

PyMethodDef iteratorMethods[] = {
    {"SwigPyIterator_value", iterValue, METH_VARARGS, nullptr},
    {"SwigPyIterator_incr", iterIncr, METH_VARARGS, nullptr},
    {"SwigPyIterator_decr", iterDecr, METH_VARARGS, nullptr},
    {"SwigPyIterator_distance", iterDistance, METH_VARARGS, nullptr},
    {"SwigPyIterator_equal", iterEqual, METH_VARARGS, nullptr},
    {"SwigPyIterator_copy", iterCopy, METH_VARARGS, nullptr},
    {"SwigPyIterator_next", iterNext, METH_VARARGS, nullptr},
    {"SwigPyIterator___next__", iterNextPy, METH_VARARGS, nullptr},
    {"SwigPyIterator_previous", iterPrevious, METH_VARARGS, nullptr},
    {"SwigPyIterator_advance", iterAdvance, METH_VARARGS, nullptr},
    {"SwigPyIterator___eq__", iterEq, METH_VARARGS, nullptr},
    {"SwigPyIterator___ne__", iterNe, METH_VARARGS, nullptr},
    {"SwigPyIterator___iadd__", iterIAdd, METH_VARARGS, nullptr},
    {"SwigPyIterator___isub__", iterISub, METH_VARARGS, nullptr},
    {"SwigPyIterator___add__", iterAdd, METH_VARARGS, nullptr},
    {"SwigPyIterator___sub__", iterSub, METH_VARARGS, nullptr},
    {"delete_SwigPyIterator", iterDelete, METH_VARARGS, nullptr},
    {"SwigPyIterator_swigregister", iterRegister, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// The entries of the vectors and maps other than ElementTypeArr. The table is built by the first
// call, and later calls return the same one.
PyMethodDef* coreContainerMethodTable()
{
    // Static, because the returned pointer leads into the vector held here. Nothing is added after
    // the lambda has returned, so the pointer stays valid.
    static Part part = [] {
        Part p;
        addMap<zek::Str, zek::Str>(p);
        addVector<int, true>(p, false);
        addVector<unsigned int, true>(p, false);
        // False leaves out __eq__, here and for the vectors of double vectors, Vec2d and Image.
        addVector<size_t, false>(p, false);
        addVector<unsigned char, true>(p, false);
        addVector<std::vector<unsigned int>, true>(p, false);
        addVector<double, true>(p, false);
        addVector<float, true>(p, false);
        addVector<std::vector<double>, false>(p, false);
        addVector<bool, true>(p, false);
        addVector<zek::Str, true>(p, false);
        addMap<int, std::vector<double>>(p);
        addVector<zek::Vec2d, false>(p, false);
        addVector<zek::Vec3d, true>(p, false);
        addVector<zek::Vec2f, true>(p, false);
        addVector<zek::Vec3f, true>(p, false);
        addVector<zek::SymmetricTensor, true>(p, false);
        addVector<zek::Mat4d, true>(p, false);
        addVector<zek::Color3f, true>(p, false);
        addVector<zek::Color4f, true>(p, false);
        addVector<zek::Variant, true>(p, false);
        addVector<zek::Image, false>(p, false);
        addMap<zek::Str, const zek::Image*>(p);
        // The entry with a null name ends the table, as Python expects of a PyMethodDef array, so
        // it must be added last.
        p.entries.push_back({nullptr, nullptr, 0, nullptr});
        return p;
    }();
    return part.entries.data();
}

PyMethodDef* elementTypeArrMethodTable()
{
    static Part part = [] {
        Part p;
        // The one vector registered with doc texts for its entries, and without __eq__.
        addVector<zek::qmfx::ElementBlock::ElementType, false>(p, true);
        p.entries.push_back({nullptr, nullptr, 0, nullptr});
        return p;
    }();
    // As above, the pointer leads into the static table, so the caller must not free it.
    return part.entries.data();
}

} // namespace qmfxpy
