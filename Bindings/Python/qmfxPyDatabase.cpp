// Entries of Case, Block and Database.

#include "qmfxPyConvert.h"
#include "qmfxPyKept.h"
#include "qmfxPyMethods.h"
#include "qmfxPyUnlocked.h"

#include "zekImage.h"
#include "zekPropertySetCollection.h"
#include "zekqmfxBlock.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

using zek::qmfx::Block;
using zek::qmfx::Case;
using zek::qmfx::Database;
using zek::qmfx::File;

namespace qmfxpy {

namespace {

// These texts only fill argument error messages. The conversion itself goes by the TypeId passed
// beside them, so a const and a non-const text accept the same proxies.
const char* const CASE_PTR = "zek::qmfx::Case *";
const char* const CONST_CASE = "zek::qmfx::Case const *";
const char* const DATABASE_PTR = "zek::qmfx::Database *";
const char* const CONST_DATABASE = "zek::qmfx::Database const *";
const char* const CONST_BLOCK = "zek::qmfx::Block const *";
const char* const BLOCK_TYPE = "zek::qmfx::Block::BlockType";

// A new image the operation made for the caller, with the reference the call took on
// it: the proxy holds it, so the image goes with the proxy.
PyObject* handedImage(const zek::Image* image)
{
    // No image means no reference was taken either, so None is returned and there is nothing to
    // release.
    if (!image) Py_RETURN_NONE;
    // The proxy is made owning, but no addRef happens here, unlike in ownedNew: the caller's
    // closure has already counted the image once. A second addRef would leave it with a reference
    // nobody drops.
    PyObject* proxy = newPointerObj(const_cast<zek::Image*>(image), type(T_zek__Image), true);
    // Without a proxy the reference the caller took has no holder left, so it is dropped here
    // before null goes back to Python.
    if (!proxy) image->release();
    return proxy;
}

// ---- Case --------------------------------------------------------------------------

PyObject* newCase(PyObject*, PyObject* args)
{
    // Static, so the same slot serves every call of this entry. Its content must be copied before
    // the native call starts, which the capture `caseName` below does.
    static StrSlot name;
    PyObject* o[4];
    Args a("new_Case");
    File* file;
    const zek::Str* text;
    int caseId, databaseId;
    // The tests run left to right and stop at the first failure, so the error raised is that of
    // the first bad argument. Argument numbers count from 1: o[0] is argument 1. A None file
    // passes ptr() and arrives as null.
    if (unpack(args, a.entry(), 4, 4, o) < 0 || !a.ptr(o[0], 1, T_zek__qmfx__File, "zek::qmfx::File *", &file) ||
        !a.str(o[1], 2, name, &text) || !a.integer(o[2], 3, &caseId) || !a.integer(o[3], 4, &databaseId))
        return nullptr;
    Case* c = nullptr;
    // The init-captures are evaluated while the closure is built, before the call runs. `held`
    // keeps the file referenced for the length of the call, and `caseName` is a copy, so the
    // constructor does not depend on the slot or on a Str proxy's string.
    const bool ok = guardedUnlocked([&, held = zek::PtrRef<File>(file), caseName = *text] {
        c = new Case(held.get(), caseName, caseId, databaseId);
    });
    // If the constructor throws, `c` is still null and the language has freed the memory already,
    // so there is nothing to delete here.
    if (!ok) return nullptr;
    // The new case has no reference from this entry yet. ownedNew adds the proxy's one, or deletes
    // the case when no proxy can be made.
    return ownedNew(c, T_zek__qmfx__Case);
}

// Drops the one reference that belongs to the proxy. A case that is also referenced elsewhere
// lives on, but this proxy can no longer reach it.
PyObject* deleteCase(PyObject*, PyObject* args)
{
    return releaseEntry<Case>(args, "delete_Case", T_zek__qmfx__Case, CASE_PTR);
}

// Converts argument 1 to a case and refuses None. `isConst` picks only the type text of the
// message, to match the constness of the wrapped member function.
bool caseSelf(Args& a, PyObject* obj, bool isConst, Case** out)
{
    return a.self(obj, T_zek__qmfx__Case, isConst ? CONST_CASE : CASE_PTR, out);
}

// Shared body of the getters that return an int. The member function is a template argument, so
// each getter is its own instantiation and needs no more than its entry name for messages.
template <int (Case::*OP)() const>
PyObject* caseInt(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    Case* c;
    if (unpack(args, entry, 1, 1, o) < 0 || !caseSelf(a, o[0], true, &c)) return nullptr;
    int r = 0;
    // The parentheses around `held.get()->*OP` are required, since a call binds tighter than
    // `->*`. The result leaves through `r`, captured by reference, because the guard itself
    // reports only success or failure.
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] { r = (held.get()->*OP)(); })) return nullptr;
    return fromInt(r);
}

PyObject* caseId(PyObject*, PyObject* args)
{
    return caseInt<&Case::id>(args, "Case_id");
}

PyObject* caseDatabaseId(PyObject*, PyObject* args)
{
    return caseInt<&Case::databaseId>(args, "Case_databaseId");
}

// Shared body of the getters that return a Str. The text is fetched by value inside the guarded
// call, and the proxy is built only after that call has ended.
template <zek::Str (Case::*OP)() const>
PyObject* caseText(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    Case* c;
    if (unpack(args, entry, 1, 1, o) < 0 || !caseSelf(a, o[0], true, &c)) return nullptr;
    zek::Str r;
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] { r = (held.get()->*OP)(); })) return nullptr;
    // Moves the local string into a heap copy owned by the proxy. Python therefore holds a
    // snapshot: a later Case_setName does not change a name fetched earlier.
    return ownedCopy(std::move(r), T_zek__Str);
}

// Shared body of the Str setters. The slot comes from the entry, so that each entry has its own
// and a name never shares storage with a description.
template <void (Case::*OP)(const zek::Str&)>
PyObject* caseSetText(PyObject* args, const char* entry, StrSlot& slot)
{
    PyObject* o[2];
    Args a(entry);
    Case* c;
    const zek::Str* text;
    if (unpack(args, entry, 2, 2, o) < 0 || !caseSelf(a, o[0], false, &c) || !a.str(o[1], 2, slot, &text))
        return nullptr;
    // `value` is copied out of `*text` when the closure is built, because the text may sit in the
    // entry's static slot, which the next call of the same entry fills again.
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c), value = *text] { (held.get()->*OP)(value); }))
        return nullptr;
    Py_RETURN_NONE;
}

PyObject* caseName(PyObject*, PyObject* args)
{
    return caseText<&Case::name>(args, "Case_name");
}

PyObject* caseSetName(PyObject*, PyObject* args)
{
    static StrSlot name;
    return caseSetText<&Case::setName>(args, "Case_setName", name);
}

PyObject* caseDescription(PyObject*, PyObject* args)
{
    return caseText<&Case::description>(args, "Case_description");
}

PyObject* caseSetDescription(PyObject*, PyObject* args)
{
    static StrSlot descriptionHtml;
    return caseSetText<&Case::setDescription>(args, "Case_setDescription", descriptionHtml);
}

PyObject* caseSnapshot(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Case_snapshot");
    Case* c;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !caseSelf(a, o[0], true, &c)) return nullptr;
    const zek::Image* image = nullptr;
    const bool ok = guardedUnlocked([&, held = zek::PtrRef<Case>(c)] {
        image = held->snapshot();
        // Counted inside the call, before the pointer leaves it. handedImage passes exactly this
        // reference to the proxy; without it the proxy would later drop a reference that was never
        // taken.
        if (image) image->addRef();
    });
    if (!ok) return nullptr;
    return handedImage(image);
}

PyObject* caseSetSnapshot(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Case_setSnapshot");
    Case* c;
    zek::Image* image;
    // The image goes through ptr(), not ref(), so None is accepted and reaches setSnapshot as a
    // null pointer. The case itself may not be None.
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !caseSelf(a, o[0], false, &c) ||
        !a.ptr(o[1], 2, T_zek__Image, "zek::Image *", &image))
        return nullptr;
    // Both objects are referenced by the closure, the case that is changed and the image given to
    // it, so neither depends on its proxy alone while the call runs.
    const bool ok = guardedShortOn(c,
        [&, held = zek::PtrRef<Case>(c), given = zek::PtrRef<zek::Image>(image)] { held->setSnapshot(given.get()); });
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

PyObject* caseImageCount(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Case_imageCount");
    Case* c;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !caseSelf(a, o[0], true, &c)) return nullptr;
    size_t r = 0;
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] { r = held->imageCount(); })) return nullptr;
    // A count above LONG_MAX takes the unsigned route in fromSizeT. Where long has 32 bits,
    // 3000000000 exceeds 2147483647 and would not survive the cast to long; smaller counts go
    // through PyLong_FromLong.
    return fromSizeT(r);
}

PyObject* caseImageName(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Case_imageName");
    Case* c;
    size_t index;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !caseSelf(a, o[0], true, &c) || !a.size(o[1], 2, &index))
        return nullptr;
    zek::Str r;
    // The index is handed on as converted. This entry does not compare it with imageCount(), so
    // the answer for an index past the end is up to the case.
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] { r = held->imageName(index); })) return nullptr;
    return ownedCopy(std::move(r), T_zek__Str);
}

PyObject* caseImage(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Case_image");
    Case* c;
    size_t index;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !caseSelf(a, o[0], true, &c) || !a.size(o[1], 2, &index))
        return nullptr;
    const zek::Image* image = nullptr;
    // Works like Case_snapshot: the reference is taken inside the call and handedImage gives it to
    // the proxy, while a null image skips addRef and becomes None.
    const bool ok = guardedUnlocked([&, held = zek::PtrRef<Case>(c)] {
        image = held->image(index);
        if (image) image->addRef();
    });
    if (!ok) return nullptr;
    return handedImage(image);
}

PyObject* caseAddImage(PyObject*, PyObject* args)
{
    static StrSlot imageName;
    PyObject* o[3];
    Args a("Case_addImage");
    Case* c;
    const zek::Str* name;
    zek::Image* image;
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !caseSelf(a, o[0], false, &c) || !a.str(o[1], 2, imageName, &name) ||
        !a.ptr(o[2], 3, T_zek__Image, "zek::Image *", &image))
        return nullptr;
    bool r = false;
    // The closure carries all it needs: a reference on the case, a copy of the name and a
    // reference on the image. A None image arrives as null.
    const bool ok = guardedUnlocked(
        [&, held = zek::PtrRef<Case>(c), entry = *name, given = zek::PtrRef<zek::Image>(image)] {
            r = held->addImage(entry, given.get());
        });
    if (!ok) return nullptr;
    // A false from addImage is an ordinary result and becomes Python's False. Null is returned
    // only for a failed conversion, call or result object, so callers have to look at the value as
    // well as catch exceptions.
    return fromBool(r);
}

PyObject* caseProperties(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Case_properties");
    Case* c;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !caseSelf(a, o[0], true, &c)) return nullptr;
    // Kept by the proxy: a setProperties or the case's end would free them.
    const zek::PropertySetCollection* r = nullptr;
    // Reading the pointer and counting it belong in one guarded call. Split in two, a
    // setProperties in between could free the collection before the reference is taken.
    const bool ok = guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] {
        r = held->properties();
        if (r) r->addRef();
    });
    if (!ok) return nullptr;
    return keptProxy(r, T_zek__PropertySetCollection);
}

PyObject* caseSetProperties(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Case_setProperties");
    Case* c;
    zek::PropertySetCollection* collection;
    // None is accepted for the collection and reaches setProperties as null.
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !caseSelf(a, o[0], false, &c) ||
        !a.ptr(o[1], 2, T_zek__PropertySetCollection, "zek::PropertySetCollection *", &collection))
        return nullptr;
    bool r = false;
    const bool ok = guardedShortOn(c,
        [&, held = zek::PtrRef<Case>(c), given = zek::PtrRef<zek::PropertySetCollection>(collection)] {
            r = held->setProperties(given.get());
        });
    if (!ok) return nullptr;
    return fromBool(r);
}

PyObject* caseDerivedResultsDisabled(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Case_derivedResultsDisabled");
    Case* c;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !caseSelf(a, o[0], true, &c)) return nullptr;
    bool r = false;
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] { r = held->derivedResultsDisabled(); })) return nullptr;
    return fromBool(r);
}

PyObject* caseSetDerivedResultsDisabled(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Case_setDerivedResultsDisabled");
    Case* c;
    bool disable;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !caseSelf(a, o[0], false, &c) || !a.boolean(o[1], 2, &disable))
        return nullptr;
    if (!guardedShortOn(c, [&, held = zek::PtrRef<Case>(c)] { held->setDerivedResultsDisabled(disable); }))
        return nullptr;
    Py_RETURN_NONE;
}

PyObject* registerCase(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__Case, args);
}

// ---- Block -------------------------------------------------------------------------

PyObject* deleteBlock(PyObject*, PyObject* args)
{
    return releaseEntry<Block>(args, "delete_Block", T_zek__qmfx__Block, "zek::qmfx::Block *");
}

// The Block getters use guardedOn with the plain pointer, where the Case getters use
// guardedShortOn and a PtrRef in the closure. Keep the two patterns apart when copying an entry.
PyObject* blockId(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Block_blockId");
    Block* b;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__Block, CONST_BLOCK, &b)) return nullptr;
    int r = 0;
    if (!guardedOn(b, [&] { r = b->blockId(); })) return nullptr;
    return fromInt(r);
}

PyObject* blockType(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Block_blockType");
    Block* b;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__Block, CONST_BLOCK, &b)) return nullptr;
    int r = 0;
    // The enumerator converts to int on assignment, so Python sees a plain number. The Database
    // entries take the block type back in the same form and cast it to the enum.
    if (!guardedOn(b, [&] { r = b->blockType(); })) return nullptr;
    return fromInt(r);
}

PyObject* blockCheckValidity(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Block_checkValidity");
    Block* b;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__Block, CONST_BLOCK, &b)) return nullptr;
    bool r = false;
    if (!guardedOn(b, [&] { r = b->checkValidity(); })) return nullptr;
    return fromBool(r);
}

PyObject* registerBlock(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__Block, args);
}

// ---- Database ----------------------------------------------------------------------

PyObject* newDatabase(PyObject*, PyObject* args)
{
    // One slot for each string argument, because both texts are in use at the same time. With a
    // shared slot, converting the description could overwrite the name before either is copied.
    static StrSlot databaseName;
    static StrSlot description;
    // The accepted forms, longest first, for the message of noOverload. That function gets no
    // count, so the closing nullptr has to stay last.
    static const char* const prototypes[] = {
        "zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int,zek::qmfx::Database::SimulationType,"
        "zek::qmfx::Database::SolutionType,zek::Str const &)",
        "zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int,zek::qmfx::Database::SimulationType,"
        "zek::qmfx::Database::SolutionType)",
        "zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int,zek::qmfx::Database::SimulationType)",
        "zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int)",
        nullptr};
    const char* const entry = "new_Database";
    // Must come first: PyTuple_GET_SIZE and PyTuple_GET_ITEM do not check what they are given.
    if (!PyTuple_Check(args)) return noOverload(entry, prototypes);
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    // Zeroed, and filled with at most six borrowed references. With four arguments o[4] and o[5]
    // stay null, so every later use of an optional element is preceded by a test of `n`. A longer
    // tuple is cut here and then refused by `fits`, which looks at `n` itself.
    PyObject* o[6] = {};
    for (Py_ssize_t i = 0; i < n && i < 6; ++i) o[i] = PyTuple_GET_ITEM(args, i);
    // The dispatcher's tests convert nothing.
    auto fits = [&] {
        if (n < 3 || n > 6) return false;
        // looksLikeStr passes a str or an object whose type is named Str, so a bytes name finds no
        // matching form here, although Args::str alone would convert it.
        if (!canConvertPtr(o[0], type(T_zek__qmfx__File)) || !looksLikeStr(o[1])) return false;
        int v;
        // Covers the id and the two enum arguments, as far as they were given: n = 4 tests o[2]
        // and o[3], n = 6 tests o[2] to o[4]. The value in `v` is thrown away; the real conversion
        // follows below.
        for (Py_ssize_t i = 2; i < n && i < 5; ++i) {
            if (asInt(o[i], &v) != OK) return false;
        }
        // The description is examined only when there are six arguments; otherwise o[5] is null
        // and must not reach looksLikeStr.
        return n < 6 || looksLikeStr(o[5]);
    };
    // From here on a failure is reported for a single argument. A name containing a NUL, for
    // example, passes the dispatch test and is then refused by Args::str with its argument number.
    if (!fits()) return noOverload(entry, prototypes);

    Args a(entry);
    File* file;
    const zek::Str* name;
    // Stays null when no description was given, which the capture below turns into an empty Str.
    const zek::Str* text = nullptr;
    int id;
    // These two defaults let one constructor call serve all four forms. With three arguments
    // neither is overwritten; with four only `simulation` is.
    int simulation = Database::SIMULATION_TYPE_OTHER;
    int solution = Database::SOLUTION_TYPE_OTHER;
    // Each optional conversion is guarded by its own count. For n = 4 the tests `n > 4` and `n >
    // 5` are false, so o[4] and o[5] are never touched.
    if (!a.ptr(o[0], 1, T_zek__qmfx__File, "zek::qmfx::File *", &file) || !a.str(o[1], 2, databaseName, &name) ||
        !a.integer(o[2], 3, &id) ||
        (n > 3 && !a.integer(o[3], 4, &simulation, "zek::qmfx::Database::SimulationType")) ||
        (n > 4 && !a.integer(o[4], 5, &solution, "zek::qmfx::Database::SolutionType")) ||
        (n > 5 && !a.str(o[5], 6, description, &text)))
        return nullptr;
    Database* d = nullptr;
    // Inside the closure `databaseName` and `description` name the copied strings and hide the
    // static slots of the same names. The initialisers still see the outer scope, and the copies
    // free the constructor from the slots' later use.
    const bool ok = guardedUnlocked(
        [&, held = zek::PtrRef<File>(file), databaseName = *name, description = text ? *text : zek::Str()] {
            d = new Database(held.get(), databaseName, id, static_cast<Database::SimulationType>(simulation),
                             static_cast<Database::SolutionType>(solution), description);
        });
    if (!ok) return nullptr;
    return ownedNew(d, T_zek__qmfx__Database);
}

PyObject* deleteDatabase(PyObject*, PyObject* args)
{
    return releaseEntry<Database>(args, "delete_Database", T_zek__qmfx__Database, DATABASE_PTR);
}

PyObject* databaseId(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Database_id");
    Database* d;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__Database, CONST_DATABASE, &d))
        return nullptr;
    int r = 0;
    if (!guardedShortOn(d, [&, held = zek::PtrRef<Database>(d)] { r = held->id(); })) return nullptr;
    return fromInt(r);
}

PyObject* databaseName(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("Database_name");
    Database* d;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !a.self(o[0], T_zek__qmfx__Database, CONST_DATABASE, &d))
        return nullptr;
    zek::Str r;
    if (!guardedShortOn(d, [&, held = zek::PtrRef<Database>(d)] { r = held->name(); })) return nullptr;
    return ownedCopy(std::move(r), T_zek__Str);
}

PyObject* writeBlock(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Database_writeBlock");
    Database* d;
    Block* b;
    // The block goes through ptr(), so None is let through and `b` is null in the steps below.
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !a.self(o[0], T_zek__qmfx__Database, DATABASE_PTR, &d) ||
        !a.ptr(o[1], 2, T_zek__qmfx__Block, CONST_BLOCK, &b))
        return nullptr;
    bool r = false;
    // The file's mutex and the block's, as the call takes them.
    const CallMutexes mutexes(callMutexOf(d), callMutexOf(b));
    // Two objects take part, so the mutexes are collected beforehand and passed as a set, where
    // guardedShortOn takes a single object. The closure references both the database and the block
    // for the length of the call.
    const bool ok = guardedShort(mutexes, [&, held = zek::PtrRef<Database>(d), block = zek::PtrRef<Block>(b)] {
        r = held->writeBlock(block.get());
    });
    if (!ok) return nullptr;
    return fromBool(r);
}

PyObject* blockCount(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("Database_blockCount");
    Database* d;
    int kind;
    // BLOCK_TYPE is only the wording of the error; the argument is an ordinary integer, cast to
    // the enum inside the call.
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !a.self(o[0], T_zek__qmfx__Database, CONST_DATABASE, &d) ||
        !a.integer(o[1], 2, &kind, BLOCK_TYPE))
        return nullptr;
    size_t r = 0;
    const bool ok = guardedShortOn(
        d, [&, held = zek::PtrRef<Database>(d)] { r = held->blockCount(static_cast<Block::BlockType>(kind)); });
    if (!ok) return nullptr;
    return fromSizeT(r);
}

// A block read from the file arrives holding one reference; the proxy keeps that
// reference, so the block goes with the proxy.
PyObject* handedBlock(zek::PtrRef<Block>& held)
{
    // detach() takes the pointer out together with its reference and leaves the caller's PtrRef
    // empty, which is why that is passed by non-const reference. With get() the caller's PtrRef
    // would drop the reference on return, and the proxy would be left owning one it does not have.
    Block* b = held.detach();
    if (!b) Py_RETURN_NONE;
    PyObject* proxy = newPointerObj(b, type(T_zek__qmfx__Block), true);
    // After detach() nothing else holds this reference, so it has to be dropped by hand when the
    // proxy cannot be made.
    if (!proxy) b->release();
    return proxy;
}

PyObject* blockByIndex(PyObject*, PyObject* args)
{
    PyObject* o[3];
    Args a("Database_blockByIndex");
    Database* d;
    int kind;
    size_t index;
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !a.self(o[0], T_zek__qmfx__Database, DATABASE_PTR, &d) ||
        !a.integer(o[1], 2, &kind, BLOCK_TYPE) || !a.size(o[2], 3, &index))
        return nullptr;
    // Declared outside the closure so that the block outlives the call. In the block readers
    // `held` is the result, and the reference on the object called is named `database`.
    zek::PtrRef<Block> held;
    const bool ok = guardedShortOn(d, [&, database = zek::PtrRef<Database>(d)] {
        held = database->blockByIndex(static_cast<Block::BlockType>(kind), index);
    });
    if (!ok) return nullptr;
    return handedBlock(held);
}

PyObject* blockById(PyObject*, PyObject* args)
{
    PyObject* o[3];
    Args a("Database_blockById");
    Database* d;
    int kind;
    int id;
    // The id is converted as a signed int, unlike the size_t position of Database_blockByIndex.
    // Apart from that and the function called, the two entries follow the same path, and a null
    // block becomes None in both.
    if (unpack(args, a.entry(), 3, 3, o) < 0 || !a.self(o[0], T_zek__qmfx__Database, DATABASE_PTR, &d) ||
        !a.integer(o[1], 2, &kind, BLOCK_TYPE) || !a.integer(o[2], 3, &id))
        return nullptr;
    zek::PtrRef<Block> held;
    const bool ok = guardedShortOn(d, [&, database = zek::PtrRef<Database>(d)] {
        held = database->blockById(static_cast<Block::BlockType>(kind), id);
    });
    if (!ok) return nullptr;
    return handedBlock(held);
}

PyObject* registerDatabase(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__Database, args);
}

} // namespace

// The entries have internal linkage, so this table is what makes them reachable from outside.
// METH_VARARGS delivers the arguments as one tuple and rules out keywords. Python reads the table
// up to the entry with the null name, so new rows go before it.
PyMethodDef caseMethods[] = {
    {"new_Case", newCase, METH_VARARGS, "new_Case(File file, Str name, int caseId, int databaseId) -> Case"},
    {"delete_Case", deleteCase, METH_VARARGS, "delete_Case(Case self)"},
    {"Case_id", caseId, METH_VARARGS, "Case_id(Case self) -> int"},
    {"Case_databaseId", caseDatabaseId, METH_VARARGS, "Case_databaseId(Case self) -> int"},
    {"Case_name", caseName, METH_VARARGS, "Case_name(Case self) -> Str"},
    {"Case_setName", caseSetName, METH_VARARGS, "Case_setName(Case self, Str name)"},
    {"Case_description", caseDescription, METH_VARARGS, "Case_description(Case self) -> Str"},
    {"Case_setDescription", caseSetDescription, METH_VARARGS, "Case_setDescription(Case self, Str descriptionHtml)"},
    {"Case_snapshot", caseSnapshot, METH_VARARGS, "Case_snapshot(Case self) -> Image"},
    {"Case_setSnapshot", caseSetSnapshot, METH_VARARGS, "Case_setSnapshot(Case self, Image image)"},
    {"Case_imageCount", caseImageCount, METH_VARARGS, "Case_imageCount(Case self) -> size_t"},
    {"Case_imageName", caseImageName, METH_VARARGS, "Case_imageName(Case self, size_t imageIndex) -> Str"},
    {"Case_image", caseImage, METH_VARARGS, "Case_image(Case self, size_t imageIndex) -> Image"},
    {"Case_addImage", caseAddImage, METH_VARARGS, "Case_addImage(Case self, Str imageName, Image image) -> bool"},
    {"Case_properties", caseProperties, METH_VARARGS, "Case_properties(Case self) -> PropertySetCollection"},
    {"Case_setProperties", caseSetProperties, METH_VARARGS,
     "Case_setProperties(Case self, PropertySetCollection propertySetCollection) -> bool"},
    {"Case_derivedResultsDisabled", caseDerivedResultsDisabled, METH_VARARGS,
     "Case_derivedResultsDisabled(Case self) -> bool"},
    {"Case_setDerivedResultsDisabled", caseSetDerivedResultsDisabled, METH_VARARGS,
     "Case_setDerivedResultsDisabled(Case self, bool disable)"},
    {"Case_swigregister", registerCase, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// There is no new_Block row: with these tables a script gets its blocks from Database_blockByIndex
// and Database_blockById.
PyMethodDef blockMethods[] = {
    {"delete_Block", deleteBlock, METH_VARARGS, "delete_Block(Block self)"},
    {"Block_blockId", blockId, METH_VARARGS, "Block_blockId(Block self) -> int"},
    {"Block_blockType", blockType, METH_VARARGS, "Block_blockType(Block self) -> zek::qmfx::Block::BlockType"},
    {"Block_checkValidity", blockCheckValidity, METH_VARARGS, "Block_checkValidity(Block self) -> bool"},
    {"Block_swigregister", registerBlock, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// A single new_Database row stands for four forms, which newDatabase tells apart. Its help text
// lists them all and has to be kept in step with the prototypes there.
PyMethodDef databaseMethods[] = {
    {"new_Database", newDatabase, METH_VARARGS,
     "\nDatabase(File file, Str databaseName, int databaseId, zek::qmfx::Database::SimulationType simulationType, "
     "zek::qmfx::Database::SolutionType solutionType, Str description)\n"
     "Database(File file, Str databaseName, int databaseId, zek::qmfx::Database::SimulationType simulationType, "
     "zek::qmfx::Database::SolutionType solutionType)\n"
     "Database(File file, Str databaseName, int databaseId, zek::qmfx::Database::SimulationType simulationType)\n"
     "new_Database(File file, Str databaseName, int databaseId) -> Database\n"},
    {"delete_Database", deleteDatabase, METH_VARARGS, "delete_Database(Database self)"},
    {"Database_id", databaseId, METH_VARARGS, "Database_id(Database self) -> int"},
    {"Database_name", databaseName, METH_VARARGS, "Database_name(Database self) -> Str"},
    {"Database_writeBlock", writeBlock, METH_VARARGS, "Database_writeBlock(Database self, Block block) -> bool"},
    {"Database_blockCount", blockCount, METH_VARARGS,
     "Database_blockCount(Database self, zek::qmfx::Block::BlockType blockType) -> size_t"},
    {"Database_blockByIndex", blockByIndex, METH_VARARGS,
     "Database_blockByIndex(Database self, zek::qmfx::Block::BlockType blockType, size_t blockIndex) -> Block"},
    {"Database_blockById", blockById, METH_VARARGS,
     "Database_blockById(Database self, zek::qmfx::Block::BlockType blockType, int blockId) -> Block"},
    {"Database_swigregister", registerDatabase, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
