// Entries of FileSettings, File and QMFxComponent.

#include "qmfxPyConvert.h"
#include "qmfxPyKept.h"
#include "qmfxPyMethods.h"
#include "qmfxPyUnlocked.h"

#include "zekInstance.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxQMFxComponent.h"

#include <memory>

using zek::qmfx::Case;
using zek::qmfx::Database;
using zek::qmfx::File;
using zek::qmfx::FileSettings;
using zek::qmfx::QMFxComponent;

namespace qmfxpy {

namespace {

// Exposes file settings, files and the component's static functions to Python. Operations on a
// file hold a reference of their own and work on copies of their arguments, so they do not depend
// on Python objects while they run; opening, creating and closing go through guardedUnlocked,
// short queries through guardedShortOn with the file. Settings are either the caller's own or kept
// by a file, and accessSettings tells the two apart for the field entries. A file is announced
// with fileMade once its proxy exists and with fileDeleted before it is released, and proxies of
// its settings depend on that.
const char* const SETTINGS = "zek::qmfx::FileSettings *";
const char* const FILE_PTR = "zek::qmfx::File *";
const char* const CONST_FILE = "zek::qmfx::File const *";

// ---- FileSettings ------------------------------------------------------------------

PyObject* newFileSettings(PyObject*, PyObject* args)
{
    // No argument is expected, so there is no array for unpack to fill.
    if (unpack(args, "new_FileSettings", 0, 0, nullptr) < 0) return nullptr;
    FileSettings* s = nullptr;
    if (!guarded([&] { s = new FileSettings(); })) return nullptr;
    // No reference is added, unlike in newFile: settings are not reference counted here and end
    // with a plain delete in deleteFileSettings.
    return newPointerObj(s, type(T_zek__qmfx__FileSettings), true, true);
}

// The settings object of a field entry; None gives null (setters then assign nothing).
bool settingsArg(Args& a, PyObject* obj, FileSettings** out)
{
    return a.ptr(obj, 1, T_zek__qmfx__FileSettings, SETTINGS, out);
}

// Used by the getters and, unlike settingsArg, not meant to give null: they read through the
// pointer without testing it.
bool settingsSelf(Args& a, PyObject* obj, FileSettings** out)
{
    return a.self(obj, T_zek__qmfx__FileSettings, SETTINGS, out);
}

// Reads or writes the settings the proxy shows: the caller's own at once, those a file
// keeps under the file's lock (RuntimeError once it was deleted). The access touches no
// Python object.
template <typename F>
bool accessSettings(PyObject* obj, F&& access)
{
    // Stays null for settings that belong to the caller, which need no lock.
    File* file = nullptr;
    // False means that the file is gone. The entry must stop here, because the settings pointer it
    // holds went with the file.
    if (!settingsFile(obj, &file)) return false;
    if (!file) return guarded(access);
    // The lambda never uses held by name. It is there for its reference, which keeps the file
    // alive during the access even if another thread deletes the file's proxy.
    return guardedShortOn(file, [&, held = zek::PtrRef<File>(file)] { access(); });
}

// The field is a template argument, so a setter for another bool needs one line only. The same
// holds for getFlag and the text templates.
template <bool FileSettings::*FIELD>
PyObject* setFlag(PyObject* args, const char* entry)
{
    PyObject* o[2];
    Args a(entry);
    FileSettings* s;
    bool v;
    if (unpack(args, entry, 2, 2, o) < 0 || !settingsArg(a, o[0], &s) || !a.boolean(o[1], 2, &v)) return nullptr;
    // The proxy o[0] is handed over rather than s, because the owning file is looked up from the
    // proxy. With None for the settings nothing is assigned and the entry still returns None.
    if (s && !accessSettings(o[0], [&] { s->*FIELD = v; })) return nullptr;
    Py_RETURN_NONE;
}

template <bool FileSettings::*FIELD>
PyObject* getFlag(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    FileSettings* s;
    if (unpack(args, entry, 1, 1, o) < 0 || !settingsSelf(a, o[0], &s)) return nullptr;
    bool r = false;
    // The value is read into a local and made a Python object only afterwards, since the access
    // may run under a file's lock and must touch no Python object.
    if (!accessSettings(o[0], [&] { r = s->*FIELD; })) return nullptr;
    return fromBool(r);
}

PyObject* binarySet(PyObject*, PyObject* args)
{
    return setFlag<&FileSettings::binary>(args, "FileSettings_binary_set");
}

PyObject* binaryGet(PyObject*, PyObject* args)
{
    return getFlag<&FileSettings::binary>(args, "FileSettings_binary_get");
}

PyObject* signatureSet(PyObject*, PyObject* args)
{
    return setFlag<&FileSettings::createDigitalSignature>(args, "FileSettings_createDigitalSignature_set");
}

PyObject* signatureGet(PyObject*, PyObject* args)
{
    return getFlag<&FileSettings::createDigitalSignature>(args, "FileSettings_createDigitalSignature_get");
}

// Spelled out because setFlag fits bool fields only. The level is stored as given; no range is
// checked here.
PyObject* levelSet(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("FileSettings_compressionLevel_set");
    FileSettings* s;
    int v;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !settingsArg(a, o[0], &s) || !a.integer(o[1], 2, &v)) return nullptr;
    if (s && !accessSettings(o[0], [&] { s->compressionLevel = v; })) return nullptr;
    Py_RETURN_NONE;
}

// The int counterpart of getFlag, with the same order of steps: find the settings, read under the
// right lock, then convert.
PyObject* levelGet(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("FileSettings_compressionLevel_get");
    FileSettings* s;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !settingsSelf(a, o[0], &s)) return nullptr;
    int r = 0;
    if (!accessSettings(o[0], [&] { r = s->compressionLevel; })) return nullptr;
    return fromInt(r);
}

// String fields take a Str proxy only, copied by assignment; None has no text to copy.
template <zek::Str FileSettings::*FIELD>
PyObject* setText(PyObject* args, const char* entry)
{
    PyObject* o[2];
    Args a(entry);
    FileSettings* s;
    zek::Str* v;
    // The text is checked even when the settings are None, so a wrong second argument is reported
    // in either case.
    if (unpack(args, entry, 2, 2, o) < 0 || !settingsArg(a, o[0], &s) ||
        !a.ref(o[1], 2, T_zek__Str, "zek::Str *", &v))
        return nullptr;
    if (!s) Py_RETURN_NONE;
    zek::Str text;
    // Copied in two steps. The source string belongs to a Python proxy, so it is copied first,
    // outside any file lock; the access then assigns from the local copy and needs no Python
    // object.
    if (!guarded([&] { text = *v; }) || !accessSettings(o[0], [&] { s->*FIELD = text; })) return nullptr;
    Py_RETURN_NONE;
}

// A copy of the field: it outlives the settings object, and another thread's create or
// close may change the field of the settings a file keeps (read under the file's lock).
template <zek::Str FileSettings::*FIELD>
PyObject* getText(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    FileSettings* s;
    if (unpack(args, entry, 1, 1, o) < 0 || !settingsSelf(a, o[0], &s)) return nullptr;
    File* file = nullptr;
    if (!settingsFile(o[0], &file)) return nullptr;
    zek::Str r;
    if (!accessSettings(o[0], [&] { r = s->*FIELD; })) return nullptr;
    // The local string is no longer needed, so it is moved on instead of being copied a second
    // time.
    return ownedCopy(std::move(r), T_zek__Str);
}

// The vendor, application and password entries differ only in the field they name; the handling of
// None, the copying and the locking are those of setText and getText.
PyObject* vendorSet(PyObject*, PyObject* args)
{
    return setText<&FileSettings::vendorName>(args, "FileSettings_vendorName_set");
}

PyObject* vendorGet(PyObject*, PyObject* args)
{
    return getText<&FileSettings::vendorName>(args, "FileSettings_vendorName_get");
}

PyObject* applicationSet(PyObject*, PyObject* args)
{
    return setText<&FileSettings::applicationName>(args, "FileSettings_applicationName_set");
}

PyObject* applicationGet(PyObject*, PyObject* args)
{
    return getText<&FileSettings::applicationName>(args, "FileSettings_applicationName_get");
}

PyObject* passwordSet(PyObject*, PyObject* args)
{
    return setText<&FileSettings::password>(args, "FileSettings_password_set");
}

PyObject* passwordGet(PyObject*, PyObject* args)
{
    return getText<&FileSettings::password>(args, "FileSettings_password_get");
}

PyObject* deleteFileSettings(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("delete_FileSettings");
    FileSettings* s;
    // DISOWN takes the object away from the proxy as part of the conversion, so the proxy will not
    // free it a second time.
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__FileSettings, SETTINGS, &s, DISOWN))
        return nullptr;
    // The settings a file keeps are the file's: the proxy only lets go of them (its
    // companion).
    PyObject* result;
    // When the object is not to be freed now, result already holds what the entry has to return,
    // and s must not be deleted.
    if (!freesNow(o[0], s, &result)) return result;
    if (!guarded([&] { delete s; })) return nullptr;
    Py_RETURN_NONE;
}

// Passes the Python class on together with the type id it stands for, as the other register
// entries do.
PyObject* registerFileSettings(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__FileSettings, args);
}

// ---- File --------------------------------------------------------------------------

PyObject* newFile(PyObject*, PyObject* args)
{
    if (unpack(args, "new_File", 0, 0, nullptr) < 0) return nullptr;
    File* f = nullptr;
    // Python has no password forms of open: a protected file is refused as such.
    if (!guarded([&] {
            // Held by a unique_ptr until it is fully set up, so an exception from the next call
            // does not leak the file.
            std::unique_ptr<File> made(new File());
            made->setBindingWithoutPasswords("Python");
            // Ownership passes to the plain pointer only after everything that can throw has run.
            f = made.release();
        }))
        return nullptr;
    PyObject* proxy = newPointerObj(f, type(T_zek__qmfx__File), true, true);
    if (!proxy) {
        // A plain delete is right at this point, since no reference has been added yet. After
        // addRef the file must be given up through release instead.
        delete f;
        return nullptr;
    }
    // This is the proxy's reference, and deleteFile gives it back with release.
    f->addRef();
    // Comes last, so that only a file with a working proxy is announced; fileDeleted is its
    // counterpart.
    fileMade(f);
    return proxy;
}

PyObject* deleteFile(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("delete_File");
    File* f;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__File, FILE_PTR, &f, DISOWN)) return nullptr;
    // The settings it keeps go with it (their proxies raise from now on); the last
    // reference closes a file still open.
    fileDeleted(f);
    // fileDeleted has run by now whatever freesNow answers, so the settings proxies are cut off
    // even if the file itself is not released here.
    PyObject* result;
    if (!freesNow(o[0], f, &result)) return result;
    // Drops the proxy's reference only. If another thread is inside a call on this file, that
    // call's PtrRef still holds one, and the file ends when the call does. The pointer is captured
    // by value, as nothing else is needed.
    if (!guardedUnlocked([f] { f->release(); })) return nullptr;
    Py_RETURN_NONE;
}

// File entries taking one path: open, openForAppend.
template <bool (File::*OP)(const zek::Str&)>
PyObject* withName(PyObject* args, const char* entry, PathSlot& slot)
{
    PyObject* o[2];
    Args a(entry);
    File* f;
    const zek::Str* name;
    // The slot comes from the calling entry and may hold the converted text that name points at,
    // so it has to outlive this function's use of name.
    if (unpack(args, entry, 2, 2, o) < 0 || !a.self(o[0], T_zek__qmfx__File, FILE_PTR, &f) || !a.str(o[1], 2, slot, &name))
        return nullptr;
    bool r = false;
    // The path is copied into the lambda because name may point into a static slot, which a later
    // call of the same entry can use again while this one is still running. The file is held by
    // reference count for the same span. file.get() is needed because ->* is applied to the plain
    // pointer.
    if (!guardedUnlocked([&, file = zek::PtrRef<File>(f), path = *name] { r = (file.get()->*OP)(path); }))
        return nullptr;
    // False means the operation itself said no; an exception has already left with null above.
    return fromBool(r);
}

PyObject* fileOpen(PyObject*, PyObject* args)
{
    // Static, so it stays for the next call. Each of the two entries has its own slot and passes
    // it to the shared template.
    static PathSlot filename;
    return withName<&File::open>(args, "File_open", filename);
}

PyObject* fileOpenForAppend(PyObject*, PyObject* args)
{
    static PathSlot filename;
    return withName<&File::openForAppend>(args, "File_openForAppend", filename);
}

// Works on private copies of both the path and the settings, so neither can change under it while
// the file is being written.
PyObject* fileCreate(PyObject*, PyObject* args)
{
    static PathSlot filename;
    PyObject* o[3];
    Args a("File_create");
    File* f;
    const zek::Str* name;
    FileSettings* s;
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !a.self(o[0], T_zek__qmfx__File, FILE_PTR, &f) ||
        !a.str(o[1], 2, filename, &name) ||
        !a.ref(o[2], 3, T_zek__qmfx__FileSettings, "zek::qmfx::FileSettings const &", &s))
        return nullptr;
    // Needed for calls such as f.create(name, f.settings()): those settings are kept by a file and
    // may be changed by the create itself, so it must not read from them directly.
    FileSettings settings;
    // Takes the lock of the file that keeps the settings, if there is one, and is done with it
    // before create starts.
    if (!accessSettings(o[2], [&] { settings = *s; })) return nullptr;
    bool r = false;
    // The settings copy is moved in, so the lambda owns all it uses apart from r, which carries
    // the result out.
    const bool ok = guardedUnlocked([&, file = zek::PtrRef<File>(f), path = *name, settings = std::move(settings)] {
        r = file->create(path, settings);
    });
    // Tells an exception, which returns null, from a create that ran and gave false, which returns
    // False.
    if (!ok) return nullptr;
    return fromBool(r);
}

PyObject* fileClose(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("File_close");
    File* f;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__File, FILE_PTR, &f)) return nullptr;
    bool r = false;
    // The reference keeps the file in being until close has returned, even if its proxy is deleted
    // meanwhile.
    if (!guardedUnlocked([&, file = zek::PtrRef<File>(f)] { r = file->close(); })) return nullptr;
    return fromBool(r);
}

// Const File entries without arguments giving a count or an id.
template <typename R, R (File::*OP)() const>
PyObject* fileNumber(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    File* f;
    if (unpack(args, entry, 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__File, CONST_FILE, &f)) return nullptr;
    R r{};
    // These queries take the file's lock for a moment, so a count is not read while another
    // thread's operation on the same file is half done.
    if (!guardedShortOn(f, [&, file = zek::PtrRef<File>(f)] { r = (file.get()->*OP)(); })) return nullptr;
    // Decided at compile time by R: counts go out as size_t, ids as int. A new result type would
    // fall into the int branch, so it needs a branch of its own if int cannot hold it.
    if constexpr (std::is_same<R, size_t>::value)
        return fromSizeT(r);
    else
        return fromInt(r);
}

PyObject* userTextFileCount(PyObject*, PyObject* args)
{
    return fileNumber<size_t, &File::userTextFileCount>(args, "File_userTextFileCount");
}

PyObject* databaseCount(PyObject*, PyObject* args)
{
    return fileNumber<size_t, &File::databaseCount>(args, "File_databaseCount");
}

// Ids are int, so this and unusedFileCaseId take the other branch of fileNumber than the counts
// do.
PyObject* unusedDatabaseId(PyObject*, PyObject* args)
{
    return fileNumber<int, &File::unusedDatabaseId>(args, "File_unusedDatabaseId");
}

PyObject* fileCaseCount(PyObject*, PyObject* args)
{
    return fileNumber<size_t, &File::fileCaseCount>(args, "File_fileCaseCount");
}

PyObject* unusedFileCaseId(PyObject*, PyObject* args)
{
    return fileNumber<int, &File::unusedFileCaseId>(args, "File_unusedFileCaseId");
}

template <zek::Str (File::*OP)(size_t) const>
PyObject* userText(PyObject* args, const char* entry)
{
    PyObject* o[2];
    Args a(entry);
    File* f;
    size_t index;
    // The index is converted but not compared with userTextFileCount; an index out of range is
    // left to the operation.
    if (unpack(args, entry, 2, 2, o) < 0 || !a.self(o[0], T_zek__qmfx__File, CONST_FILE, &f) ||
        !a.size(o[1], 2, &index))
        return nullptr;
    zek::Str r;
    // The string is taken by value into a local while the file is locked, and becomes a Python
    // object only after that.
    if (!guardedShortOn(f, [&, file = zek::PtrRef<File>(f)] { r = (file.get()->*OP)(index); })) return nullptr;
    return ownedCopy(std::move(r), T_zek__Str);
}

// Both text queries share userText and differ only in the member they call.
PyObject* userTextFileName(PyObject*, PyObject* args)
{
    return userText<&File::userTextFileName>(args, "File_userTextFileName");
}

PyObject* userTextFileContent(PyObject*, PyObject* args)
{
    return userText<&File::userTextFileContent>(args, "File_userTextFileContent");
}

PyObject* addUserTextFile(PyObject*, PyObject* args)
{
    // Two slots are needed because both texts are in use at once; with one, converting the content
    // could overwrite the file name.
    static StrSlot filename;
    static StrSlot content;
    PyObject* o[3];
    Args a("File_addUserTextFile");
    File* f;
    const zek::Str *name, *text;
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !a.self(o[0], T_zek__qmfx__File, FILE_PTR, &f) ||
        !a.str(o[1], 2, filename, &name) || !a.str(o[2], 3, content, &text))
        return nullptr;
    bool r = false;
    // Both strings are copied into the lambda, for the same reason as the path in withName: the
    // slots are shared between calls.
    const bool ok = guardedShortOn(f, [&, file = zek::PtrRef<File>(f), entry = *name, content = *text] {
        r = file->addUserTextFile(entry, content);
    });
    if (!ok) return nullptr;
    return fromBool(r);
}

PyObject* fileDatabase(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("File_database");
    File* f;
    size_t index;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !a.self(o[0], T_zek__qmfx__File, FILE_PTR, &f) ||
        !a.size(o[1], 2, &index))
        return nullptr;
    // The proxy's reference is taken under the file's lock: no close comes between.
    Database* d = nullptr;
    const bool ok = guardedShortOn(f, [&, file = zek::PtrRef<File>(f)] {
        // The pointer given back belongs to the file, so it is good only as long as the file keeps
        // the database. The reference added next makes it independent of that.
        d = file->database(index);
        if (d) d->addRef();
    });
    if (!ok) return nullptr;
    // A null database is handed on as well, as no reference was added for it.
    return keptProxy(d, T_zek__qmfx__Database);
}

PyObject* fileCase(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("File_fileCase");
    File* f;
    size_t index;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !a.self(o[0], T_zek__qmfx__File, CONST_FILE, &f) ||
        !a.size(o[1], 2, &index))
        return nullptr;
    const Case* c = nullptr;
    const bool ok = guardedShortOn(f, [&, file = zek::PtrRef<File>(f)] {
        // The cast makes this a call on a const File, so the const fileCase is chosen and the case
        // stays const as far as the proxy call.
        c = static_cast<const File*>(file.get())->fileCase(index);
        // Taken under the lock for the same reason as in fileDatabase: a close in between could
        // drop the case before the proxy holds it.
        if (c) c->addRef();
    });
    if (!ok) return nullptr;
    return keptProxy(c, T_zek__qmfx__Case);
}

PyObject* fileSettings(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("File_settings");
    File* f;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__File, CONST_FILE, &f)) return nullptr;
    const FileSettings* s = nullptr;
    // Only the pointer is fetched here. The fields are read later, one at a time, through
    // accessSettings with its own lock.
    if (!guardedShortOn(f, [&, file = zek::PtrRef<File>(f)] { s = file->settings(); })) return nullptr;
    // Not a copy: the proxy shows the file's own settings and is tied to f, which lets
    // settingsFile find the file again and refuse access once it was deleted.
    return fileSettingsProxy(f, s);
}

PyObject* isQMFxFile(PyObject*, PyObject* args)
{
    static PathSlot filename;
    PyObject* o[1];
    Args a("File_isQMFxFile");
    const zek::Str* name;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.str(o[0], 1, filename, &name)) return nullptr;
    bool r = false;
    // Static, so there is no file to hold or lock; only the path is copied, as for open.
    if (!guardedUnlocked([&, path = *name] { r = File::isQMFxFile(path); })) return nullptr;
    return fromBool(r);
}

PyObject* registerFile(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__File, args);
}

// ---- QMFxComponent -----------------------------------------------------------------

PyObject* isInitialized(PyObject*, PyObject* args)
{
    if (unpack(args, "QMFxComponent_isInitialized", 0, 0, nullptr) < 0) return nullptr;
    bool r = false;
    if (!guarded([&] { r = QMFxComponent::isInitialized(); })) return nullptr;
    return fromBool(r);
}

// The instance may be None, which passes a null pointer on to the component.
PyObject* initialize(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("QMFxComponent_initialize");
    zek::Instance* instance;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.ptr(o[0], 1, T_zek__Instance, "zek::Instance *", &instance))
        return nullptr;
    bool r = false;
    // The result is the component's own answer; an exception gives null instead of False.
    if (!guarded([&] { r = QMFxComponent::initialize(instance); })) return nullptr;
    return fromBool(r);
}

PyObject* version(PyObject*, PyObject* args)
{
    if (unpack(args, "QMFxComponent_version", 0, 0, nullptr) < 0) return nullptr;
    unsigned int r = 0;
    if (!guarded([&] { r = QMFxComponent::version(); })) return nullptr;
    // Converted as unsigned, so a version with its top bit set does not turn negative.
    return PyLong_FromUnsignedLong(r);
}

PyObject* versionString(PyObject*, PyObject* args)
{
    if (unpack(args, "QMFxComponent_versionString", 0, 0, nullptr) < 0) return nullptr;
    zek::Str r;
    if (!guarded([&] { r = QMFxComponent::versionString(); })) return nullptr;
    // The string is returned by value and moved on, so the Python object does not depend on
    // anything inside the component.
    return ownedCopy(std::move(r), T_zek__Str);
}

// Follows the steps of deleteFileSettings: disown, ask freesNow, then delete. The functions above
// are static and need no component object.
PyObject* deleteComponent(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("delete_QMFxComponent");
    QMFxComponent* c;
    if (unpack(args, a.entry(), 1, 1, o) < 0 ||
        !a.self(o[0], T_zek__qmfx__QMFxComponent, "zek::qmfx::QMFxComponent *", &c, DISOWN))
        return nullptr;
    PyObject* result;
    if (!freesNow(o[0], c, &result)) return result;
    if (!guarded([&] { delete c; })) return nullptr;
    Py_RETURN_NONE;
}

PyObject* registerComponent(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__QMFxComponent, args);
}

} // namespace

// Fields appear as pairs of _set and _get entries, so a new field needs two rows here besides its
// two functions. The null row ends the table.
PyMethodDef fileSettingsMethods[] = {
    {"new_FileSettings", newFileSettings, METH_VARARGS, "new_FileSettings() -> FileSettings"},
    {"FileSettings_binary_set", binarySet, METH_VARARGS, "FileSettings_binary_set(FileSettings self, bool binary)"},
    {"FileSettings_binary_get", binaryGet, METH_VARARGS, "FileSettings_binary_get(FileSettings self) -> bool"},
    {"FileSettings_createDigitalSignature_set", signatureSet, METH_VARARGS,
     "FileSettings_createDigitalSignature_set(FileSettings self, bool createDigitalSignature)"},
    {"FileSettings_createDigitalSignature_get", signatureGet, METH_VARARGS,
     "FileSettings_createDigitalSignature_get(FileSettings self) -> bool"},
    {"FileSettings_compressionLevel_set", levelSet, METH_VARARGS,
     "FileSettings_compressionLevel_set(FileSettings self, int compressionLevel)"},
    {"FileSettings_compressionLevel_get", levelGet, METH_VARARGS,
     "FileSettings_compressionLevel_get(FileSettings self) -> int"},
    {"FileSettings_vendorName_set", vendorSet, METH_VARARGS,
     "FileSettings_vendorName_set(FileSettings self, Str vendorName)"},
    {"FileSettings_vendorName_get", vendorGet, METH_VARARGS, "FileSettings_vendorName_get(FileSettings self) -> Str"},
    {"FileSettings_applicationName_set", applicationSet, METH_VARARGS,
     "FileSettings_applicationName_set(FileSettings self, Str applicationName)"},
    {"FileSettings_applicationName_get", applicationGet, METH_VARARGS,
     "FileSettings_applicationName_get(FileSettings self) -> Str"},
    {"FileSettings_password_set", passwordSet, METH_VARARGS, "FileSettings_password_set(FileSettings self, Str password)"},
    {"FileSettings_password_get", passwordGet, METH_VARARGS, "FileSettings_password_get(FileSettings self) -> Str"},
    {"delete_FileSettings", deleteFileSettings, METH_VARARGS, "delete_FileSettings(FileSettings self)"},
    {"FileSettings_swigregister", registerFileSettings, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// The argument lists in the docstrings are text only; what is accepted is decided by the unpack
// call in the entry, so the two have to be changed together.
PyMethodDef fileMethods[] = {
    {"new_File", newFile, METH_VARARGS, "new_File() -> File"},
    {"delete_File", deleteFile, METH_VARARGS, "delete_File(File self)"},
    {"File_open", fileOpen, METH_VARARGS, "File_open(File self, Str filename) -> bool"},
    {"File_create", fileCreate, METH_VARARGS, "File_create(File self, Str filename, FileSettings fileSettings) -> bool"},
    {"File_openForAppend", fileOpenForAppend, METH_VARARGS, "File_openForAppend(File self, Str filename) -> bool"},
    {"File_close", fileClose, METH_VARARGS, "File_close(File self) -> bool"},
    {"File_userTextFileCount", userTextFileCount, METH_VARARGS, "File_userTextFileCount(File self) -> size_t"},
    {"File_userTextFileName", userTextFileName, METH_VARARGS,
     "File_userTextFileName(File self, size_t textFileIndex) -> Str"},
    {"File_userTextFileContent", userTextFileContent, METH_VARARGS,
     "File_userTextFileContent(File self, size_t textFileIndex) -> Str"},
    {"File_addUserTextFile", addUserTextFile, METH_VARARGS,
     "File_addUserTextFile(File self, Str filename, Str content) -> bool"},
    {"File_databaseCount", databaseCount, METH_VARARGS, "File_databaseCount(File self) -> size_t"},
    {"File_unusedDatabaseId", unusedDatabaseId, METH_VARARGS, "File_unusedDatabaseId(File self) -> int"},
    {"File_database", fileDatabase, METH_VARARGS, "File_database(File self, size_t databaseIndex) -> Database"},
    {"File_fileCaseCount", fileCaseCount, METH_VARARGS, "File_fileCaseCount(File self) -> size_t"},
    {"File_unusedFileCaseId", unusedFileCaseId, METH_VARARGS, "File_unusedFileCaseId(File self) -> int"},
    {"File_fileCase", fileCase, METH_VARARGS, "File_fileCase(File self, size_t caseIndex) -> Case"},
    {"File_settings", fileSettings, METH_VARARGS, "File_settings(File self) -> FileSettings"},
    {"File_isQMFxFile", isQMFxFile, METH_VARARGS, "File_isQMFxFile(Str filename) -> bool"},
    {"File_swigregister", registerFile, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// Has a delete entry but none that makes a component, as the functions listed work without an
// object.
PyMethodDef componentMethods[] = {
    {"QMFxComponent_isInitialized", isInitialized, METH_VARARGS, "QMFxComponent_isInitialized() -> bool"},
    {"QMFxComponent_initialize", initialize, METH_VARARGS, "QMFxComponent_initialize(Instance instance) -> bool"},
    {"QMFxComponent_version", version, METH_VARARGS, "QMFxComponent_version() -> unsigned int"},
    {"QMFxComponent_versionString", versionString, METH_VARARGS, "QMFxComponent_versionString() -> Str"},
    {"delete_QMFxComponent", deleteComponent, METH_VARARGS, "delete_QMFxComponent(QMFxComponent self)"},
    {"QMFxComponent_swigregister", registerComponent, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
