#pragma once
// Argument and result conversion of the wrappers, and the mapping of native
// exceptions to Python errors.

#include "qmfxPyBuffer.h"
#include "qmfxPyGuard.h"
#include "qmfxPyRuntime.h"
#include "qmfxPyUnlocked.h"

#include "zekRefCountedObject.h"
#include "zekStr.h"

#include <cstddef>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace qmfxpy {

// ---- plain values ------------------------------------------------------------------

// Integers take a Python int or an object with __index__ (numpy's integers); floats also
// a Python float or an object with __float__ that is a real number (numpy's floats,
// Fraction, Decimal). Text, bytes, complex numbers and sequences never count. A dispatch
// test uses the same conversion, so it accepts what the call converts.
int asBool(PyObject* obj, bool* out);
int asInt(PyObject* obj, int* out);
int asUInt(PyObject* obj, unsigned int* out);
int asSizeT(PyObject* obj, size_t* out);
int asPtrDiff(PyObject* obj, std::ptrdiff_t* out);
int asUChar(PyObject* obj, unsigned char* out);
int asFloat(PyObject* obj, float* out);
int asDouble(PyObject* obj, double* out);

inline PyObject* fromBool(bool v) { return PyBool_FromLong(v ? 1 : 0); }
inline PyObject* fromInt(long v) { return PyLong_FromLong(v); }
inline PyObject* fromSizeT(size_t v)
{
    return v > static_cast<size_t>(LONG_MAX) ? PyLong_FromUnsignedLongLong(v) : PyLong_FromLong(static_cast<long>(v));
}
inline PyObject* fromDouble(double v) { return PyFloat_FromDouble(v); }

// ---- strings -----------------------------------------------------------------------

// The two function-local strings an entry keeps for one `zek::Str const &` argument:
// one for text given as str, one for bytes.
struct StrSlot {
    zek::Str fromText;
    zek::Str fromBytes;
};

// str, bytes or a Str proxy. Text holding a NUL character is refused: cut at the NUL it
// would name another file.
int asStr(PyObject* obj, StrSlot& slot, const zek::Str** out);
// The dispatcher's test: a str or an object whose type is named exactly "Str".
bool looksLikeStr(PyObject* obj);

// The slot of a path argument (File's create, open, openForAppend, isQMFxFile):
// Args::str given one takes str, bytes, any os.PathLike (its __fspath__) or a Str
// proxy. Paths are UTF-8, as the SDK's file names are: a str is encoded so, bytes are
// taken as they are; a path holding a NUL, a lone surrogate (a str of undecodable
// bytes) or bytes that are not UTF-8 is refused (ValueError).
struct PathSlot {
    zek::Str text;
    StrSlot other;  // of a Str proxy or None
};

// ---- errors ------------------------------------------------------------------------

// "in method 'entry', argument n of type 'type'" with the exception of the status.
void argError(int status, const char* entry, int argNo, const char* typeText);
// "invalid null reference in method ..." (ValueError).
void nullRefError(const char* entry, int argNo, const char* typeText);

// Runs the native call; false when it threw (the Python error is set).
template <typename F>
bool guarded(F&& call, bool container = false)
{
    try {
        call();
        return true;
    } catch (...) {
        mapNativeException(container);
    }
    return false;
}

template <typename F>
bool guardedContainer(F&& call)
{
    return guarded(call, true);
}

// ---- one entry's arguments ---------------------------------------------------------

// Converts the arguments of one entry, raising the argument message of the first that
// fails. Every method returns false once the Python error is set.
class Args {
public:
    explicit Args(const char* entry) : m_entry(entry) {}
    const char* entry() const { return m_entry; }

    // The object of a member function: a proxy of the class, None refused.
    template <typename T>
    bool self(PyObject* obj, TypeId id, const char* typeText, T** out, int flags = 0)
    {
        void* p = nullptr;
        if (convertPtr(obj, &p, type(id), flags) != OK) return fail(ERROR, 1, typeText);
        if (!p) {
            nullRefError(m_entry, 1, typeText);
            return false;
        }
        *out = static_cast<T*>(p);
        return true;
    }
    // A pointer argument: None gives null.
    template <typename T>
    bool ptr(PyObject* obj, int argNo, TypeId id, const char* typeText, T** out)
    {
        void* p = nullptr;
        if (convertPtr(obj, &p, type(id)) != OK) return fail(ERROR, argNo, typeText);
        *out = static_cast<T*>(p);
        return true;
    }
    // A reference (or by-value) argument: None is a null reference.
    template <typename T>
    bool ref(PyObject* obj, int argNo, TypeId id, const char* typeText, T** out)
    {
        if (!ptr(obj, argNo, id, typeText, out)) return false;
        if (!*out) {
            nullRefError(m_entry, argNo, typeText);
            return false;
        }
        return true;
    }
    bool str(PyObject* obj, int argNo, StrSlot& slot, const zek::Str** out);
    bool str(PyObject* obj, int argNo, PathSlot& slot, const zek::Str** out);

    template <typename T>
    bool value(int (*conv)(PyObject*, T*), PyObject* obj, int argNo, const char* typeText, T* out)
    {
        const int status = conv(obj, out);
        return status == OK ? true : fail(status, argNo, typeText);
    }
    bool boolean(PyObject* obj, int argNo, bool* out) { return value(asBool, obj, argNo, "bool", out); }
    bool integer(PyObject* obj, int argNo, int* out, const char* typeText = "int")
    {
        return value(asInt, obj, argNo, typeText, out);
    }
    bool size(PyObject* obj, int argNo, size_t* out) { return value(asSizeT, obj, argNo, "size_t", out); }
    bool real(PyObject* obj, int argNo, float* out) { return value(asFloat, obj, argNo, "float", out); }

    bool fail(int status, int argNo, const char* typeText)
    {
        argError(status, m_entry, argNo, typeText);
        return false;
    }

private:
    const char* m_entry;
};

// A proxy owning a heap copy of a value, moved from one the caller gives up (a counted
// class gets the proxy's reference). Null with the Python error (MemoryError for want
// of memory) when the copy or the proxy cannot be made; the copy then goes.
template <typename V>
PyObject* ownedCopy(V&& value, TypeId id)
{
    using T = std::decay_t<V>;
    constexpr bool counted = std::is_base_of<zek::RefCountedObject, T>::value;
    T* copy = nullptr;
    if (!guarded([&] { copy = new T(std::forward<V>(value)); })) return nullptr;
    if constexpr (counted) copy->addRef();
    // Made without ownership, so that a proxy failing half-way destroys nothing, then
    // given it.
    PyObject* proxy = newPointerObj(copy, type(id), false);
    ProxyObject* inner = proxy ? proxyOf(proxy) : nullptr;
    if (!inner) {
        Py_XDECREF(proxy);
        if (!PyErr_Occurred()) PyErr_NoMemory();
        if constexpr (counted)
            copy->release();
        else
            delete copy;
        return nullptr;
    }
    inner->own = 1;
    return proxy;
}

// A new counted object: an owning proxy holding one reference.
template <typename T>
PyObject* ownedNew(T* object, TypeId id)
{
    PyObject* proxy = newPointerObj(object, type(id), true, true);
    if (proxy)
        object->addRef();
    else
        delete object;
    return proxy;
}

// The deletion an entry makes of the object it converted (disowned) from `obj`
// (calls::deletion): true when the entry frees it now; else false with `*result` None
// (nothing more to do: its companion went, or the deletion is held while a running call
// took it) or null (the Python error set). The proxy's pointer is cleared either way, so
// a later call on it (a second delete too) is refused as a null object.
inline bool freesNow(PyObject* obj, void* object, PyObject** result)
{
    const int deletion = calls::deletion(obj, object);
    if (deletion == calls::FREE) return true;
    *result = deletion == calls::DONE ? Py_NewRef(Py_None) : nullptr;
    return false;
}

// `delete_<Class>` of a counted class: disowns the proxy, then drops its reference (a
// non-owning proxy that keeps one beside its pointer drops that one) as a short call of
// the object's mutex, once no running call holds it.
template <typename T>
PyObject* releaseEntry(PyObject* args, const char* entry, TypeId id, const char* typeText)
{
    PyObject* o[1];
    Args a(entry);
    T* object;
    if (unpack(args, entry, 1, 1, o) < 0 || !a.self(o[0], id, typeText, &object, DISOWN)) return nullptr;
    PyObject* result;
    if (!freesNow(o[0], object, &result)) return result;
    if (!releaseHeld(object)) return nullptr;
    Py_RETURN_NONE;
}

// Raises NotImplementedError for an overloaded entry without a matching form.
PyObject* noOverload(const char* entry, const char* const* prototypes);

} // namespace qmfxpy
