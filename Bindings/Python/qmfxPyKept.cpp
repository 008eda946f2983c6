/*
 * Ties what a file hands out to how long the file lives. fileMade opens a life record per file,
 * each settings proxy holds a shared pointer to it, and fileDeleted marks the record, so a later
 * settingsFile call on that proxy fails with a Python error instead of reaching freed memory.
 */
#include "qmfxPyKept.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace qmfxpy {

void KeptReference::drop(void* data)
{
    // Frees the record on leaving, after the release below has used its mutex.
    std::unique_ptr<KeptReference> kept(static_cast<KeptReference*>(data));
    const zek::RefCountedObject* object = kept->object;
    guardedShort(CallMutexes(kept->mutex), [object] { object->release(); });
}

namespace {

// Whether a file lives; shared by the proxies of its settings.
struct FileLife {
    zek::qmfx::File* file;
    bool deleted = false;
};
using Life = std::shared_ptr<FileLife>;

// The lives of the files that live (used under the interpreter lock). Never freed.
std::unordered_map<const zek::qmfx::File*, Life>& lives()
{
    static auto* map = new std::unordered_map<const zek::qmfx::File*, Life>;
    return *map;
}

void dropLife(void* data)
{
    delete static_cast<Life*>(data);
}

} // namespace

void fileMade(const zek::qmfx::File* file)
{
    // Assigning replaces an entry left at a reused address; older proxies keep their own record.
    lives()[file] = std::make_shared<FileLife>(FileLife{const_cast<zek::qmfx::File*>(file)});
}

void fileDeleted(const zek::qmfx::File* file)
{
    const auto it = lives().find(file);
    if (it == lives().end()) return;
    // Mark before erasing: the map may hold the last reference.
    it->second->deleted = true;
    lives().erase(it);
}

PyObject* fileSettingsProxy(const zek::qmfx::File* file, const zek::qmfx::FileSettings* settings)
{
    if (!settings) Py_RETURN_NONE;
    Life& life = lives()[file];
    // A file not registered through fileMade gets its life at its first proxy.
    if (!life) life = std::make_shared<FileLife>(FileLife{const_cast<zek::qmfx::File*>(file)});
    auto* held = new Life(life);
    PyObject* proxy =
        newPointerObj(const_cast<zek::qmfx::FileSettings*>(settings), type(T_zek__qmfx__FileSettings), false);
    if (!proxy || !attachCompanion(proxy, Companion{held, dropLife})) {
        delete held;
        if (proxy && !PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "UNKNOWN");
        Py_XDECREF(proxy);
        return nullptr;
    }
    return proxy;
}

bool settingsFile(PyObject* obj, zek::qmfx::File** file)
{
    *file = nullptr;
    const Companion companion = companionOf(obj);
    // The drop function identifies the companion's kind, so the cast below depends on this test.
    if (companion.drop != dropLife) return true;
    const FileLife& life = **static_cast<Life*>(companion.data);
    if (life.deleted) {
        closedFileError("FileSettings");
        return false;
    }
    *file = life.file;
    return true;
}

void closedFileError(const char* className)
{
    PyErr_Format(PyExc_RuntimeError, "This %s object belongs to a file that was closed and deleted.", className);
}

} // namespace qmfxpy
