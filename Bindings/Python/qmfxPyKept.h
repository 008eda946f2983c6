#pragma once
// Proxies of what a file hands out by pointer: its databases, cases and settings, and a
// case's properties. Python holds them as the non-owning proxies they are (own flag
// 0), and may keep them past the file's close or deletion; each keeps beside its
// pointer what makes that safe (a Companion of its proxy object):
// - a counted object (Database, Case, PropertySetCollection): a reference of the
//   proxy's own, so that the object lives as long as the proxy (a database or case
//   then answers as one whose file is closed);
// - the settings a File keeps, which go with it: the file's life. A call on them after
//   delete_File raises RuntimeError with closedFileError's sentence; before, they are
//   read and written under the file's lock.

#include "qmfxPyRuntime.h"
#include "qmfxPyUnlocked.h"

#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"

#include <new>
#include <type_traits>

namespace qmfxpy {

// The reference a proxy keeps: dropped as a short call of the object's mutex.
struct KeptReference {
    const zek::RefCountedObject* object;
    CallMutex mutex;
    static void drop(void* data);
};

// A non-owning proxy of `pointer` (an object, or a record inside one) that keeps a
// reference on its owner: the caller's, taken under the lock of the call that gave the
// pointer (so that no close came between), which the proxy takes over (or drops when it
// cannot be made). None for a null pointer (the owner's reference then goes).
template <typename T>
PyObject* keptProxyInside(void* pointer, TypeId id, T* owner)
{
    if (!pointer) {
        releaseHeld(owner);
        Py_RETURN_NONE;
    }
    auto* kept = new (std::nothrow) KeptReference{owner, callMutexOf(owner)};
    PyObject* proxy = kept ? newPointerObj(pointer, type(id), false) : nullptr;
    if (!proxy || !attachCompanion(proxy, Companion{kept, KeptReference::drop})) {
        if (!kept) PyErr_NoMemory();
        else if (proxy && !PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "UNKNOWN");
        Py_XDECREF(proxy);
        delete kept;
        releaseHeld(owner);
        return nullptr;
    }
    return proxy;
}

// The same for the object itself. None for null.
template <typename T>
PyObject* keptProxy(T* object, TypeId id)
{
    if (!object) Py_RETURN_NONE;
    return keptProxyInside(const_cast<std::remove_const_t<T>*>(object), id, object);
}

// A file's life, from new_File to delete_File.
void fileMade(const zek::qmfx::File* file);
void fileDeleted(const zek::qmfx::File* file);

// A non-owning proxy of the settings the file keeps, which knows the file's life.
PyObject* fileSettingsProxy(const zek::qmfx::File* file, const zek::qmfx::FileSettings* settings);
// The file whose settings the proxy shows: null for settings of the caller's own. False,
// with RuntimeError, when that file was deleted.
bool settingsFile(PyObject* obj, zek::qmfx::File** file);

// RuntimeError "This <className> object belongs to a file that was closed and deleted.":
// the one sentence of a call on what a deleted file kept.
void closedFileError(const char* className);

} // namespace qmfxpy
