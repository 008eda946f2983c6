#pragma once
// The module's runtime: the type table it shares with the core library's module
// (records of the SWIG runtime, type-table version 4, in their native layout),
// the proxy objects that carry native pointers (their layout, and the calls that take
// them, in qmfxPyCalls.h), and the error helpers.

#include "qmfxPyCalls.h"

#include <cstddef>
#include <string>

namespace qmfxpy {

typedef void* (*CastFunc)(void* ptr, int* newMemory);
struct TypeRecord;
typedef TypeRecord* (*DynamicCastFunc)(void** ptr);

struct CastRecord {
    TypeRecord* type;
    CastFunc converter;
    CastRecord* next;
    CastRecord* prev;
};

struct TypeRecord {
    const char* name;
    const char* str;
    DynamicCastFunc dcast;
    CastRecord* cast;
    void* clientdata;
    int owndata;
};

struct ModuleRecord {
    TypeRecord** types;
    size_t size;
    ModuleRecord* next;
    TypeRecord** typeInitial;
    CastRecord** castInitial;
    void* clientdata;
};

// Client data of a registered type: the Python class and how to make and destroy one.
struct ClassRecord {
    PyObject* klass;
    PyObject* newraw;
    PyObject* newargs;
    PyObject* destroy;
    int delargs;
    int implicitconv;
    PyTypeObject* pytype;
};

// A value packed by copy ("SwigPyPacked"): the bytes, their type and their count.
struct PackedObject {
    PyObject_HEAD
    void* pack;
    TypeRecord* ty;
    size_t size;
};

enum TypeId {
#define QMFXPY_TYPE(id, mangled, human) T_##id,
#include "qmfxPyTypes.def"
#undef QMFXPY_TYPE
    TYPE_COUNT
};

// A type object of the module in static storage: zeroed, given the default flags, filled
// by `fill` and made ready. Null when it cannot be made ready.
PyTypeObject* staticType(PyTypeObject& storage, void (*fill)(PyTypeObject&));

// The record in use for a type (the shared one once the module is initialised).
TypeRecord* type(TypeId id);
// The type as the module's own table spells it plainly ("zek::Str *").
const char* readableName(TypeId id);
// The record of a type by name over every module of the shared table: by mangled name
// first, then by any "|"-separated readable name, blanks ignored. Null when none.
TypeRecord* queryType(const char* name);

// Status of a conversion; negative values select the Python exception.
enum Status {
    OK = 0,
    ERROR = -1,
    IO_ERROR = -2,
    RUNTIME_ERROR = -3,
    INDEX_ERROR = -4,
    TYPE_ERROR = -5,
    DIVISION_BY_ZERO = -6,
    OVERFLOW_ERROR = -7,
    SYNTAX_ERROR = -8,
    VALUE_ERROR = -9,
    SYSTEM_ERROR = -10,
    ATTRIBUTE_ERROR = -11,
    MEMORY_ERROR = -12
};
// ERROR counts as TypeError for argument conversions.
PyObject* errorType(int status, bool fromArgument = true);

// Pointer conversion flags.
enum { DISOWN = 1 };

// Registers the type table with the shared one; called once by the module initialiser.
void registerTypes(PyObject* module);

// Gives the object's proxy object the companion (Companion, qmfxPyCalls.h); false
// (nothing kept, the caller drops the data) when the object is no proxy.
bool attachCompanion(PyObject* obj, Companion companion);
// The companion of the object's proxy object (data null when none).
Companion companionOf(PyObject* obj);

// OK with the native pointer (null for None), converted to the expected type through
// the cast lists and noted as taken by the running call (calls::take); ERROR when the
// object is no proxy of an accepted type.
int convertPtr(PyObject* obj, void** ptr, TypeRecord* expected, int flags = 0);
// Same test, the pointer not given (but noted as taken).
bool canConvertPtr(PyObject* obj, TypeRecord* expected);
// A proxy for the pointer (None for null), an instance of the type's registered class
// when there is one. A constructor's result (`made`) is the bare proxy object, which
// the class's initialiser stores as its "this".
PyObject* newPointerObj(void* ptr, TypeRecord* ty, bool own, bool made = false);

// "_" + the bytes in hex, two lowercase digits each in memory order, + the name: how a
// packed value or pointer is written in text.
std::string packedText(const void* data, size_t size, const char* name);
// A new packed object holding a copy of the bytes (a new reference, null on failure).
PyObject* newPackedObj(const void* data, size_t size, TypeRecord* ty);
// A packed object's bytes copied out when its type is accepted as the expected one and
// its size is the one asked for; ERROR otherwise.
int convertPacked(PyObject* obj, void* out, size_t size, TypeRecord* expected);

// A constant of the module's constant table: a pointer (given to Python as a proxy
// object) or a packed value (a packed object of the bytes). A null name ends the table.
struct ConstantInfo {
    enum Kind { POINTER = 4, BINARY = 5 };
    int kind;
    const char* name;
    void* value;
    size_t size;  // BINARY: the byte count of value
    TypeId type;
};
// Replaces each "swig_ptr: <name>" of the method table's texts that names a pointer
// constant of the table by the constant's packed pointer text ("_" + the address's
// bytes in hex + the mangled type name); other texts stay as they are.
void fixMethods(PyMethodDef* methods, const ConstantInfo* constants);
// Adds the table's constants to the dictionary. False with the Python error set.
bool installConstants(PyObject* dict, const ConstantInfo* constants);

// `<Class>_swigregister` and `SWIG_PyInstanceMethod_New`.
PyObject* registerClass(TypeId id, PyObject* args);
PyObject* instanceMethodNew(PyObject* self, PyObject* func);

// Unpacks exactly (or between min and max) positional arguments, with Python's own
// message for a wrong count. Returns the count, -1 on error.
Py_ssize_t unpack(PyObject* args, const char* entry, Py_ssize_t min, Py_ssize_t max, PyObject** objs);

} // namespace qmfxpy
