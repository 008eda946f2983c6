/*
 * Links this module to the type table that SWIG modules share in one interpreter, and implements
 * the proxy objects in which Python holds C++ pointers. registerTypes has to run first: it builds
 * the cast lists, finds or publishes the shared table, joins the ring of modules and picks the
 * record in use for each type. registerClass then attaches Python classes to those records. From
 * there newPointerObj wraps pointers going out, convertPtr unwraps them coming in, and
 * proxyDealloc calls the class's destroy function for owned ones. The records can belong to
 * another module, so their layout and links must suit the others too.
 */
#include "qmfxPyRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qmfxpy {

namespace {

// ---- the type table ----------------------------------------------------------------

TypeRecord s_types[] = {
#define QMFXPY_TYPE(id, mangled, human) {mangled, human, nullptr, nullptr, nullptr, 0},
#include "qmfxPyTypes.def"
#undef QMFXPY_TYPE
};

// A second list of the names, taken from the same definitions, because the records in s_types
// aren't constants and can't be checked at compile time.
constexpr const char* s_mangled[] = {
#define QMFXPY_TYPE(id, mangled, human) mangled,
#include "qmfxPyTypes.def"
#undef QMFXPY_TYPE
};

// Stands in for strcmp, which can't be relied on in a constant expression. Comparing as unsigned
// char gives the same order as the strcmp in findInModule, also for bytes above 127.
constexpr int byteCompare(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

constexpr bool sortedByName()
{
    for (size_t i = 1; i < sizeof(s_mangled) / sizeof(s_mangled[0]); ++i) {
        // Equal neighbours fail as well, so the check rules out duplicate names along with wrong
        // order.
        if (byteCompare(s_mangled[i - 1], s_mangled[i]) >= 0) return false;
    }
    return true;
}
// findInModule searches by halving, so a record out of order could be missed without any error.
static_assert(sortedByName(), "type records must stay in byte order of their mangled names");
static_assert(TYPE_COUNT == 106, "the module carries 106 type records");

// Every converter gives the pointer unchanged: each class has a single base.
void* sameAddress(void* ptr, int*)
{
    return ptr;
}

// Cast lists: the type itself, then the types that may stand in for it.
const TypeId s_refCountedDerived[] = {
    T_zek__PropertySetCollection, T_zek__LogManager, T_zek__qmfx__File, T_zek__qmfx__ElementBlock,
    T_zek__qmfx__ResultBlock, T_zek__qmfx__TransformationResultBlock, T_zek__LogDestinationFile,
    T_zek__qmfx__ResultValuesBlock, T_zek__qmfx__TransformationResultValuesBlock, T_zek__ImageResources,
    T_zek__qmfx__SetBlock, T_zek__qmfx__NodeBlock, T_zek__LogDestination, T_zek__LogDestinationConsole,
    T_zek__qmfx__GeometryInfoBlock, T_zek__qmfx__StateInfoBlock, T_zek__qmfx__SetItemGroup, T_zek__Instance,
    T_zek__qmfx__Case, T_zek__qmfx__GeometryBlock, T_zek__qmfx__Database, T_zek__PropertySet, T_zek__Image,
    T_zek__qmfx__Block};
// castCheck looks at one list only and doesn't follow base classes further up. That is why these
// types also appear in s_refCountedDerived, and a new block type has to be added to both lists.
const TypeId s_blockDerived[] = {
    T_zek__qmfx__GeometryBlock, T_zek__qmfx__GeometryInfoBlock, T_zek__qmfx__ResultValuesBlock,
    T_zek__qmfx__StateInfoBlock, T_zek__qmfx__TransformationResultValuesBlock, T_zek__qmfx__NodeBlock,
    T_zek__qmfx__SetBlock, T_zek__qmfx__ElementBlock, T_zek__qmfx__ResultBlock,
    T_zek__qmfx__TransformationResultBlock};
const TypeId s_tensorDerived[] = {T_zek__SharedMemorySymmetricTensor};

// Each type needs two entries, one for itself and one to end its run: 106 * 2 = 212, plus 24 + 10
// + 1 = 35 derived types, makes 247.
constexpr size_t CAST_COUNT = TYPE_COUNT * 2 + sizeof(s_refCountedDerived) / sizeof(TypeId) +
                              sizeof(s_blockDerived) / sizeof(TypeId) + sizeof(s_tensorDerived) / sizeof(TypeId);
static_assert(CAST_COUNT - TYPE_COUNT * 2 == 35, "35 cast entries besides the types themselves");

// One flat store holds the runs of all types, and s_castInitial points to the start of each run.
// s_typeInitial lists this module's own records, s_typeInUse the ones chosen in registerTypes,
// with one more slot for the closing null.
CastRecord s_castStore[CAST_COUNT];
CastRecord* s_castInitial[TYPE_COUNT];
TypeRecord* s_typeInitial[TYPE_COUNT];
TypeRecord* s_typeInUse[TYPE_COUNT + 1];

// A null next link marks a module that isn't registered yet; registerTypes and queryType both test
// for it.
ModuleRecord s_module = {s_typeInUse, TYPE_COUNT, nullptr, s_typeInitial, s_castInitial, nullptr};

void buildInitialCasts()
{
    size_t pos = 0;
    // Writes one run: the type itself without a converter, the derived types with sameAddress,
    // then an entry with a null type, which stops the loop in registerTypes. Block, with ten
    // derived types, takes 12 entries; a type without any takes 2.
    auto add = [&](TypeId id, const TypeId* derived, size_t n) {
        s_castInitial[id] = &s_castStore[pos];
        s_castStore[pos++] = {&s_types[id], nullptr, nullptr, nullptr};
        for (size_t i = 0; i < n; ++i) s_castStore[pos++] = {&s_types[derived[i]], sameAddress, nullptr, nullptr};
        s_castStore[pos++] = {nullptr, nullptr, nullptr, nullptr};
    };
    for (int i = 0; i < TYPE_COUNT; ++i) {
        s_typeInitial[i] = &s_types[i];
        const TypeId id = static_cast<TypeId>(i);
        if (id == T_zek__RefCountedObject)
            add(id, s_refCountedDerived, sizeof(s_refCountedDerived) / sizeof(TypeId));
        else if (id == T_zek__qmfx__Block)
            add(id, s_blockDerived, sizeof(s_blockDerived) / sizeof(TypeId));
        else if (id == T_zek__SymmetricTensor)
            add(id, s_tensorDerived, sizeof(s_tensorDerived) / sizeof(TypeId));
        else
            add(id, nullptr, 0);
    }
}

// Binary search of one module's sorted array.
TypeRecord* findInModule(ModuleRecord* module, const char* name)
{
    // Searches the half-open range from lo up to but not including hi, so an empty module gives
    // null at once.
    size_t lo = 0;
    size_t hi = module->size;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        TypeRecord* t = module->types[mid];
        // An empty slot has no name to compare, so the search can't tell which half to take and
        // gives up.
        if (!t || !t->name) break;
        const int c = std::strcmp(name, t->name);
        if (c == 0) return t;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// The modules after `start` up to (not including) `end`.
TypeRecord* findInOthers(ModuleRecord* start, ModuleRecord* end, const char* name)
{
    // The excluded end lets registerTypes start at its successor in the ring and visit the other
    // modules without searching its own.
    for (ModuleRecord* m = start; m && m != end; m = m->next) {
        if (TypeRecord* t = findInModule(m, name)) return t;
    }
    return nullptr;
}

// The readable name [first, last) equals the name, blanks ignored on both sides.
bool sameReadableName(const char* first, const char* last, const char* name)
{
    for (;;) {
        while (first != last && *first == ' ') ++first;
        while (*name == ' ') ++name;
        // Stops when either side runs out; the names match only if both did. "Foo *" thus equals
        // "Foo*", while "Foo" and "Foo*" differ.
        if (first == last || !*name) break;
        if (*first != *name) return false;
        ++first;
        ++name;
    }
    return first == last && !*name;
}

// A record may carry several readable names separated by '|'. Each is compared as a whole, so "A
// *|B *" matches "A *" and "B *" but not the joined text.
bool hasReadableName(const TypeRecord* t, const char* name)
{
    if (!t || !t->str) return false;
    for (const char* alt = t->str;;) {
        const char* end = std::strchr(alt, '|');
        if (!end) end = alt + std::strlen(alt);
        if (sameReadableName(alt, end, name)) return true;
        if (!*end) return false;
        alt = end + 1;
    }
}

// Finds the entry for the named type in the cast list of ty and moves it to the front, so that
// repeated conversions find it quickly. Names are compared, not record addresses, because modules
// can hold separate records for one type. As the list is reordered, don't call this while walking
// the same list.
CastRecord* castCheck(const char* name, TypeRecord* ty)
{
    if (!ty) return nullptr;
    for (CastRecord* iter = ty->cast; iter; iter = iter->next) {
        if (std::strcmp(iter->type->name, name) != 0) continue;
        // An entry that isn't first has a valid prev, which the relinking needs; registerTypes
        // sets these links when it builds the list.
        if (iter != ty->cast) {
            iter->prev->next = iter->next;
            if (iter->next) iter->next->prev = iter->prev;
            iter->next = ty->cast;
            iter->prev = nullptr;
            ty->cast->prev = iter;
            ty->cast = iter;
        }
        return iter;
    }
    return nullptr;
}

// ---- "this" and the capsule -------------------------------------------------------

void* s_capsulePointer = nullptr;
// The import is tried once and a failure is remembered too. publishTable later sets the pointer
// directly, so no second lookup is needed.
bool s_capsuleLooked = false;
// PyCapsule_Import splits this name into module and attribute, so it must match the module and
// attribute names used in publishTable.
const char* const CAPSULE_NAME = "swig_runtime_data4.type_pointer_capsule";

// Drops the references used for creating and destroying instances. klass and the record's memory
// aren't touched; registerClass deals with both when it replaces a record.
void releaseClassRecord(ClassRecord* data)
{
    Py_CLEAR(data->newraw);
    Py_CLEAR(data->newargs);
    Py_CLEAR(data->destroy);
}

void destroyCapsule(PyObject* capsule)
{
    auto* module = static_cast<ModuleRecord*>(PyCapsule_GetPointer(capsule, CAPSULE_NAME));
    if (!module) {
        PyErr_Clear();
        return;
    }
    for (size_t i = 0; i < module->size; ++i) {
        TypeRecord* t = module->types[i];
        // registerClass can lend one class record to equivalent types. Only the type marked
        // owndata releases it, so the references aren't dropped twice.
        if (t && t->owndata && t->clientdata) releaseClassRecord(static_cast<ClassRecord*>(t->clientdata));
    }
    Py_CLEAR(g_thisName);
}

void* sharedTable()
{
    if (!s_capsuleLooked) {
        s_capsuleLooked = true;
        s_capsulePointer = PyCapsule_Import(CAPSULE_NAME, 0);
        // Finding no table is normal for the first module to load, so the error is cleared and
        // null tells registerTypes to publish its own.
        if (PyErr_Occurred()) {
            PyErr_Clear();
            s_capsulePointer = nullptr;
        }
    }
    return s_capsulePointer;
}

void publishTable()
{
    PyObject* holder = PyImport_AddModule("swig_runtime_data4");  // borrowed
    PyObject* capsule = PyCapsule_New(&s_module, CAPSULE_NAME, destroyCapsule);
    // PyModule_AddObject takes over the capsule reference only on success; that is why the failure
    // path below releases it and the success path doesn't.
    if (holder && capsule && PyModule_AddObject(holder, "type_pointer_capsule", capsule) == 0) {
        s_capsulePointer = &s_module;
        return;
    }
    Py_XDECREF(capsule);
    PyErr_Clear();
}

// ---- proxy objects -----------------------------------------------------------------

PyTypeObject* proxyType();

// PyObject_New leaves the fields after the object header uninitialised, so each one is set here.
// own is 1 when the proxy is to destroy the C++ object.
PyObject* newProxyObject(void* ptr, TypeRecord* ty, int own)
{
    ProxyObject* s = PyObject_New(ProxyObject, proxyType());
    if (!s) return nullptr;
    s->ptr = ptr;
    s->ty = ty;
    s->own = own;
    s->next = nullptr;
    return reinterpret_cast<PyObject*>(s);
}

// Gives the part after the last '|', so "A *|B *" yields "B *". Without a readable name it falls
// back to the mangled one.
const char* lastHumanName(TypeRecord* ty)
{
    if (!ty) return "unknown";
    if (!ty->str || !*ty->str) return ty->name;
    const char* last = ty->str;
    for (const char* s = ty->str; *s; ++s) {
        if (*s == '|') last = s + 1;
    }
    return last;
}

void proxyDealloc(PyObject* v)
{
    auto* s = reinterpret_cast<ProxyObject*>(v);
    // next and the pointer value are read before the proxy's memory is released, as both are still
    // needed after that.
    PyObject* next = s->next;
    // What a proxy with a companion holds, the companion holds: an own flag set on such a
    // proxy (acquire) destroys nothing more.
    const Companion companion = calls::table().detach(s);
    const void* shown = s->ptr;
    if (s->own == 1 && !companion.drop) {
        TypeRecord* ty = s->ty;
        auto* data = ty ? static_cast<ClassRecord*>(ty->clientdata) : nullptr;
        PyObject* destroy = data ? data->destroy : nullptr;
        if (destroy) {
            PyObject *errType, *errValue, *errTrace;
            // A proxy can die while an exception is on its way. The pending error is put aside for
            // the destroy call and restored afterwards, so neither affects the other.
            PyErr_Fetch(&errType, &errValue, &errTrace);
            PyObject* res = nullptr;
            if (data->delargs) {
                // v has no references left and can't go through a normal call, so a temporary
                // proxy carries the pointer. It doesn't own it; otherwise its own end would
                // destroy the object again.
                PyObject* tmp = newProxyObject(s->ptr, ty, 0);
                if (tmp) {
                    res = PyObject_CallFunctionObjArgs(destroy, tmp, nullptr);
                    Py_DECREF(tmp);
                }
            } else {
                // A METH_O function can be called directly with v, since no argument tuple is
                // built that would take a reference to it. registerClass clears delargs only for
                // such functions.
                PyCFunction meth = PyCFunction_GET_FUNCTION(destroy);
                res = meth(PyCFunction_GET_SELF(destroy), v);
            }
            // A deallocator can't pass an exception to a caller, so the error is reported and
            // dropped.
            if (!res) PyErr_WriteUnraisable(destroy);
            PyErr_Restore(errType, errValue, errTrace);
            Py_XDECREF(res);
        } else if (!_Py_IsFinalizing()) {
            // (at shutdown the class records may be gone before the last proxies)
            std::printf("swig/python detected a memory leak of type '%s', no destructor found.\n", lastHumanName(ty));
        }
    }
    Py_XDECREF(next);
    PyObject_Free(v);
    // Comes last, after the proxy is gone; it uses only the values saved above.
    calls::table().dropCompanion(companion, shown);
}

PyObject* proxyRepr(PyObject* v)
{
    auto* s = reinterpret_cast<ProxyObject*>(v);
    // The address shown is that of the proxy, not of the C++ object. Further proxies in the chain
    // append their own text through the recursive repr.
    PyObject* repr = PyUnicode_FromFormat("<Swig Object of type '%s' at %p>", lastHumanName(s->ty), v);
    if (repr && s->next) {
        PyObject* nrep = PyObject_Repr(s->next);
        if (!nrep) {
            Py_DECREF(repr);
            return nullptr;
        }
        PyObject* joined = PyUnicode_Concat(repr, nrep);
        Py_DECREF(nrep);
        Py_DECREF(repr);
        repr = joined;
    }
    return repr;
}

PyObject* proxyRichCompare(PyObject* v, PyObject* w, int op)
{
    if ((op != Py_EQ && op != Py_NE) || !isProxyObject(w)) Py_RETURN_NOTIMPLEMENTED;
    // Two proxies are equal when they hold the same address; type and ownership don't count. For
    // != on equal addresses, the line below compares false with true and gives False.
    const bool same = reinterpret_cast<ProxyObject*>(v)->ptr == reinterpret_cast<ProxyObject*>(w)->ptr;
    return PyBool_FromLong((op == Py_EQ) == same);
}

// Hashes the same address that equality compares, so equal proxies land in the same dictionary
// slot.
Py_hash_t proxyHash(PyObject* v)
{
    return _Py_HashPointer(reinterpret_cast<ProxyObject*>(v)->ptr);
}

PyObject* proxyDisown(PyObject* v, PyObject*)
{
    reinterpret_cast<ProxyObject*>(v)->own = 0;
    Py_RETURN_NONE;
}

PyObject* proxyAcquire(PyObject* v, PyObject*)
{
    // Sets the flag only. proxyDealloc still skips the destroy call when a companion says drop.
    reinterpret_cast<ProxyObject*>(v)->own = 1;
    Py_RETURN_NONE;
}

PyObject* proxyOwn(PyObject* v, PyObject* args)
{
    PyObject* val = nullptr;
    if (!PyArg_UnpackTuple(args, "own", 0, 1, &val)) return nullptr;
    auto* s = reinterpret_cast<ProxyObject*>(v);
    // The old state is taken before the flag changes, as it is the return value. Called without an
    // argument, the method only reports.
    PyObject* old = PyBool_FromLong(s->own);
    if (val) {
        const int truth = PyObject_IsTrue(val);
        if (truth < 0) {
            Py_DECREF(old);
            return nullptr;
        }
        // Stored as exactly 1 or 0 because proxyDealloc tests for the value 1.
        s->own = truth ? 1 : 0;
    }
    return old;
}

PyObject* proxyAppend(PyObject* v, PyObject* next)
{
    // convertPtr and next rely on the chain holding proxies, so other objects are refused here.
    if (!isProxyObject(next)) {
        PyErr_SetString(PyExc_TypeError, "Attempt to append a non SwigPyObject");
        return nullptr;
    }
    auto* s = reinterpret_cast<ProxyObject*>(v);
    // The new reference is taken before the old one is dropped, so appending the proxy that is
    // already there doesn't free it. An earlier next is replaced, not extended.
    Py_INCREF(next);
    Py_XSETREF(s->next, next);
    Py_RETURN_NONE;
}

PyObject* proxyNext(PyObject* v, PyObject*)
{
    auto* s = reinterpret_cast<ProxyObject*>(v);
    if (!s->next) Py_RETURN_NONE;
    Py_INCREF(s->next);
    return s->next;
}

PyMethodDef s_proxyMethods[] = {
    {"disown", proxyDisown, METH_NOARGS, "releases ownership of the pointer"},
    {"acquire", proxyAcquire, METH_NOARGS, "acquires ownership of the pointer"},
    {"own", proxyOwn, METH_VARARGS, "returns/sets ownership of the pointer"},
    {"append", proxyAppend, METH_O, "appends another 'this' object"},
    {"next", proxyNext, METH_NOARGS, "returns the next 'this' object"},
    {nullptr, nullptr, 0, nullptr}};

// The type is set up at the first call and then reused.
PyTypeObject* proxyType()
{
    static PyTypeObject storage;
    static PyTypeObject* type = staticType(storage, [](PyTypeObject& t) {
        t.tp_name = "SwigPyObject";
        t.tp_basicsize = sizeof(ProxyObject);
        t.tp_dealloc = proxyDealloc;
        t.tp_repr = proxyRepr;
        t.tp_hash = proxyHash;
        t.tp_doc = "Swig object carries a C/C++ instance pointer";
        t.tp_richcompare = proxyRichCompare;
        t.tp_methods = s_proxyMethods;
    });
    return type;
}

} // namespace

// Other modules read these records through the shared table, so a field added or moved here breaks
// them even when this module compiles.
static_assert(sizeof(ClassRecord) == 48, "class record layout of the shared runtime");
static_assert(sizeof(ProxyObject) == 48, "proxy object layout of the shared runtime");

PyTypeObject* staticType(PyTypeObject& storage, void (*fill)(PyTypeObject&))
{
    std::memset(&storage, 0, sizeof storage);
    Py_SET_REFCNT(&storage, 1);
    // Set before fill runs, so that a caller's fill can add flags of its own. The reference count
    // of 1 stands for the static storage, which isn't freed.
    storage.tp_flags = Py_TPFLAGS_DEFAULT;
    fill(storage);
    return PyType_Ready(&storage) < 0 ? nullptr : &storage;
}

TypeRecord* type(TypeId id)
{
    // Until registerTypes has filled the slot, the module's own record is used.
    return s_typeInUse[id] ? s_typeInUse[id] : &s_types[id];
}

const char* readableName(TypeId id)
{
    return lastHumanName(&s_types[id]);
}

TypeRecord* queryType(const char* name)
{
    // Without registration there is no ring to walk and the slots are still empty.
    if (!name || !s_module.next) return nullptr;
    ModuleRecord* m = &s_module;
    // Tries mangled names through the whole ring first, as each module can be searched by halving.
    // Readable names need the slower scan below. Both loops test at the end because the start is
    // also the stopping point.
    do {
        if (TypeRecord* t = findInModule(m, name)) return t;
        m = m->next;
    } while (m && m != &s_module);
    m = &s_module;
    do {
        for (size_t i = 0; i < m->size; ++i) {
            if (hasReadableName(m->types[i], name)) return m->types[i];
        }
        m = m->next;
    } while (m && m != &s_module);
    return nullptr;
}

PyObject* errorType(int status, bool fromArgument)
{
    switch (status) {
    case IO_ERROR: return PyExc_IOError;
    case RUNTIME_ERROR: return PyExc_RuntimeError;
    case INDEX_ERROR: return PyExc_IndexError;
    case TYPE_ERROR: return PyExc_TypeError;
    case DIVISION_BY_ZERO: return PyExc_ZeroDivisionError;
    case OVERFLOW_ERROR: return PyExc_OverflowError;
    case SYNTAX_ERROR: return PyExc_SyntaxError;
    case VALUE_ERROR: return PyExc_ValueError;
    case SYSTEM_ERROR: return PyExc_SystemError;
    case ATTRIBUTE_ERROR: return PyExc_AttributeError;
    case MEMORY_ERROR: return PyExc_MemoryError;
    // Other codes, the plain ERROR among them, give TypeError for a bad argument and RuntimeError
    // elsewhere.
    default: return fromArgument ? PyExc_TypeError : PyExc_RuntimeError;
    }
}

void registerTypes(PyObject*)
{
    bool init = false;
    // The initial casts are built once only; on a later call they are already linked into live
    // lists, and rebuilding would cut those links.
    if (!s_module.next) {
        buildInitialCasts();
        s_module.next = &s_module;
        init = true;
    }
    auto* head = static_cast<ModuleRecord*>(sharedTable());
    if (!head) {
        publishTable();
    } else {
        ModuleRecord* iter = head;
        do {
            if (iter == &s_module) return;  // already in the list
            iter = iter->next;
        } while (iter != head);
        // Inserts this module right after the head. A ring with head alone becomes head, this
        // module, head.
        s_module.next = head->next;
        head->next = &s_module;
    }
    if (!init) return;
    for (size_t i = 0; i < TYPE_COUNT; ++i) {
        TypeRecord* initial = s_module.typeInitial[i];
        TypeRecord* inUse = nullptr;
        // A record that another module already has is preferred, so that both use the same address
        // for one type and convertPtr can match without a cast search.
        if (s_module.next != &s_module) inUse = findInOthers(s_module.next, &s_module, initial->name);
        if (inUse) {
            if (initial->clientdata) inUse->clientdata = initial->clientdata;
        } else {
            inUse = initial;
        }
        for (CastRecord* cast = s_module.castInitial[i]; cast->type; ++cast) {
            TypeRecord* found = nullptr;
            if (s_module.next != &s_module) found = findInOthers(s_module.next, &s_module, cast->type->name);
            if (found) {
                // When this module's record stays in use, its cast entry is pointed at the other
                // module's record and found is cleared so the entry gets linked. When the other
                // module's record is in use, the entry is linked only if that record's list lacks
                // the type.
                if (inUse == initial) {
                    cast->type = found;
                    found = nullptr;
                } else if (!castCheck(found->name, inUse)) {
                    found = nullptr;
                }
            }
            if (!found) {
                // New entries go to the front, so the list ends up in reverse order of the store,
                // with the type itself last if all were added. Setting prev here is what castCheck
                // relies on.
                if (inUse->cast) {
                    inUse->cast->prev = cast;
                    cast->next = inUse->cast;
                }
                inUse->cast = cast;
            }
        }
        s_module.types[i] = inUse;
    }
    s_module.types[TYPE_COUNT] = nullptr;
}

bool attachCompanion(PyObject* obj, Companion companion)
{
    return calls::table().attach(obj, companion);
}

Companion companionOf(PyObject* obj)
{
    return calls::table().find(obj);
}

int convertPtr(PyObject* obj, void** ptr, TypeRecord* expected, int flags)
{
    if (!obj) return ERROR;
    // None converts to a null pointer and counts as success. Callers that need an object have to
    // test for null themselves.
    if (obj == Py_None) {
        *ptr = nullptr;
        return OK;
    }
    for (ProxyObject* s = proxyOf(obj); s;) {
        // Walks the chain of proxies and stops at the first that is of the expected type or listed
        // in its casts. The address test is the quick path; castCheck also accepts another
        // module's record of the same name.
        if (s->ty == expected) {
            *ptr = s->ptr;
        } else if (CastRecord* tc = s->ty ? castCheck(s->ty->name, expected) : nullptr) {
            int newMemory = 0;
            *ptr = tc->converter ? tc->converter(s->ptr, &newMemory) : s->ptr;
        } else {
            s = (s->next && isProxyObject(s->next)) ? reinterpret_cast<ProxyObject*>(s->next) : nullptr;
            continue;
        }
        // Ownership is given up only by the proxy that matched; others in the chain keep theirs.
        if (flags & DISOWN) s->own = 0;
        calls::take(*ptr);
        return OK;
    }
    return ERROR;
}

bool canConvertPtr(PyObject* obj, TypeRecord* expected)
{
    // The pointer is thrown away, so None gives true as well. The entries use this to choose an
    // overload and convert again for the call.
    void* ptr = nullptr;
    return convertPtr(obj, &ptr, expected) == OK;
}

PyObject* newPointerObj(void* ptr, TypeRecord* ty, bool own, bool made)
{
    if (!ptr) Py_RETURN_NONE;
    PyObject* robj = newProxyObject(ptr, ty, own ? 1 : 0);
    auto* data = ty ? static_cast<ClassRecord*>(ty->clientdata) : nullptr;
    // The bare proxy is returned when the caller asks for it with made, or when no Python class is
    // registered for the type.
    if (!robj || made || !data || !data->newargs) return robj;
    PyObject* inst = nullptr;
    if (data->newraw) {
        inst = PyObject_Call(data->newraw, data->newargs, nullptr);
    } else if (PyType_Check(data->newargs)) {
        // Python 3 classes are types: allocate without running the initialiser.
        auto* cls = reinterpret_cast<PyTypeObject*>(data->newargs);
        PyObject* noArgs = PyTuple_New(0);
        if (noArgs) inst = cls->tp_new(cls, noArgs, nullptr);
        Py_XDECREF(noArgs);
    }
    // The instance takes its own reference to the proxy, so the local one is dropped next. If no
    // instance was made, that drop ends the proxy, and an owning one then runs its destroy
    // function.
    if (inst && PyObject_SetAttr(inst, thisName(), robj) < 0) Py_CLEAR(inst);
    Py_DECREF(robj);
    return inst;
}

PyObject* registerClass(TypeId id, PyObject* args)
{
    PyObject* obj = nullptr;
    if (!PyArg_ParseTuple(args, "O:swigregister", &obj)) return nullptr;
    // malloc'd: whichever runtime owns the shared table frees the records with free().
    auto* data = static_cast<ClassRecord*>(std::calloc(1, sizeof(ClassRecord)));
    if (!data) return PyErr_NoMemory();
    // klass and newargs each hold a reference, as they are released at different places.
    Py_INCREF(obj);
    data->klass = obj;
    Py_INCREF(obj);
    data->newargs = obj;
    // A class without this attribute is accepted: the error is cleared and destroy stays null,
    // which proxyDealloc tests for.
    data->destroy = PyObject_GetAttrString(obj, "__swig_destroy__");
    if (!data->destroy) PyErr_Clear();
    data->delargs = !(data->destroy && PyCFunction_Check(data->destroy) &&
                      (PyCFunction_GET_FLAGS(data->destroy) & METH_O));
    TypeRecord* ty = type(id);
    // A class registered again (by this module or by its peer) replaces the record.
    if (ty->owndata && ty->clientdata) {
        auto* old = static_cast<ClassRecord*>(ty->clientdata);
        // The old record may have been copied to types in several modules, so each use is
        // redirected before the record is released and freed below.
        for (ModuleRecord* m = &s_module;;) {
            for (size_t i = 0; i < m->size; ++i) {
                if (m->types[i] && m->types[i]->clientdata == old) m->types[i]->clientdata = data;
            }
            m = m->next;
            if (!m || m == &s_module) break;
        }
        releaseClassRecord(old);
        Py_CLEAR(old->klass);
        std::free(old);
    }
    ty->clientdata = data;
    for (CastRecord* cast = ty->cast; cast; cast = cast->next) {
        // Equivalent types, those listed without a converter, share the class record if they have
        // none. They aren't marked as owners, so only ty releases it.
        if (!cast->converter && cast->type != ty && !cast->type->clientdata) cast->type->clientdata = data;
    }
    ty->owndata = 1;
    Py_RETURN_NONE;
}

PyObject* instanceMethodNew(PyObject*, PyObject* func)
{
    // Python doesn't bind plain C functions stored in a class; this wrapper makes them receive the
    // instance as first argument.
    return PyInstanceMethod_New(func);
}

Py_ssize_t unpack(PyObject* args, const char* entry, Py_ssize_t min, Py_ssize_t max, PyObject** objs)
{
    if (!PyTuple_Check(args)) {
        PyErr_SetString(PyExc_SystemError, "new style getargs format but argument is not a tuple");
        return -1;
    }
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    if (n < min || n > max) {
        const Py_ssize_t want = n < min ? min : max;
        // With both limits 2 and one argument, the text reads "takes exactly 2 arguments (1
        // given)"; with limits 1 and 2 and three arguments, "takes at most 2 arguments (3 given)".
        PyErr_Format(PyExc_TypeError, "%.150s() takes %s %zd argument%s (%zd given)", entry,
                     min == max ? "exactly" : n < min ? "at least" : "at most", want, want == 1 ? "" : "s", n);
        return -1;
    }
    // The references are borrowed from the tuple, so callers don't release them. Slots beyond n
    // aren't written, which matters when min and max differ.
    for (Py_ssize_t i = 0; i < n; ++i) objs[i] = PyTuple_GET_ITEM(args, i);
    return n;
}

} // namespace qmfxpy
