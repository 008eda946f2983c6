#include "qmfxPyConvert.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace qmfxpy {

int asBool(PyObject* obj, bool* out)
{
    if (!PyBool_Check(obj)) return ERROR;
    *out = obj == Py_True;
    return OK;
}

namespace {

// A Python int as T, read as long or unsigned long (W, as T is signed or not):
// TYPE_ERROR for anything else, OVERFLOW_ERROR where the value leaves W or T.
// A complex number that is not a real one (numpy's complex types have __float__, which
// drops the imaginary part), by the numbers module's classes. The last type found real
// is remembered: the items of an array are all of one type.
bool isComplexNotReal(PyObject* obj)
{
    static PyObject* complexClass = nullptr;
    static PyObject* realClass = nullptr;
    static PyTypeObject* lastReal = nullptr;
    if (Py_TYPE(obj) == lastReal) return false;
    if (!complexClass) {
        PyObject* numbers = PyImport_ImportModule("numbers");
        if (numbers) {
            complexClass = PyObject_GetAttrString(numbers, "Complex");
            realClass = PyObject_GetAttrString(numbers, "Real");
            Py_DECREF(numbers);
        }
        if (!complexClass || !realClass) {
            PyErr_Clear();
            Py_CLEAR(complexClass);
            Py_CLEAR(realClass);
            return false;
        }
    }
    const int complexNumber = PyObject_IsInstance(obj, complexClass);
    const int realNumber = complexNumber == 1 ? PyObject_IsInstance(obj, realClass) : 1;
    PyErr_Clear();
    if (complexNumber == 1 && realNumber != 1) return true;
    lastReal = Py_TYPE(obj);  // a type object lives as long as its instances (and past them)
    return false;
}

// An object that stands for a number without being a Python int or float: one with
// __index__ (numpy's integers) or __float__ (numpy's floats, Fraction, Decimal), but
// neither text, bytes, a complex number nor a sequence (a one-item array is no number).
bool isOtherNumber(PyObject* obj, bool integral)
{
    if (PyUnicode_Check(obj) || PyBytes_Check(obj) || PyByteArray_Check(obj) || PyComplex_Check(obj) ||
        PySequence_Check(obj))
        return false;
    if (PyIndex_Check(obj)) return true;
    const PyNumberMethods* number = Py_TYPE(obj)->tp_as_number;
    return !integral && number && number->nb_float && !isComplexNotReal(obj);
}

template <typename T>
int asInteger(PyObject* obj, T* out)
{
    using W = typename std::conditional<std::is_signed<T>::value, long, unsigned long>::type;
    PyObject* index = nullptr;  // the int of an object with __index__
    if (!PyLong_Check(obj)) {
        if (!isOtherNumber(obj, true)) return TYPE_ERROR;
        index = PyNumber_Index(obj);
        if (!index) {
            PyErr_Clear();
            return TYPE_ERROR;
        }
        obj = index;
    }
    W v;
    if constexpr (std::is_signed<T>::value)
        v = PyLong_AsLong(obj);
    else
        v = PyLong_AsUnsignedLong(obj);
    Py_XDECREF(index);
    if (v == static_cast<W>(-1) && PyErr_Occurred()) {
        PyErr_Clear();
        return OVERFLOW_ERROR;
    }
    if constexpr (sizeof(T) < sizeof(W)) {
        if (v > static_cast<W>(std::numeric_limits<T>::max())) return OVERFLOW_ERROR;
        if constexpr (std::is_signed<T>::value) {
            if (v < static_cast<W>(std::numeric_limits<T>::min())) return OVERFLOW_ERROR;
        }
    }
    *out = static_cast<T>(v);
    return OK;
}

} // namespace

int asInt(PyObject* obj, int* out)
{
    return asInteger(obj, out);
}

int asUInt(PyObject* obj, unsigned int* out)
{
    return asInteger(obj, out);
}

int asSizeT(PyObject* obj, size_t* out)
{
    return asInteger(obj, out);
}

int asPtrDiff(PyObject* obj, std::ptrdiff_t* out)
{
    return asInteger(obj, out);
}

int asUChar(PyObject* obj, unsigned char* out)
{
    return asInteger(obj, out);
}

int asDouble(PyObject* obj, double* out)
{
    if (PyFloat_Check(obj)) {
        *out = PyFloat_AsDouble(obj);
        return OK;
    }
    if (PyLong_Check(obj)) {
        const double v = PyLong_AsDouble(obj);
        if (v == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return TYPE_ERROR;
        }
        *out = v;
        return OK;
    }
    if (isOtherNumber(obj, false)) {
        const double v = PyFloat_AsDouble(obj);
        if (v == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return TYPE_ERROR;
        }
        *out = v;
        return OK;
    }
    return TYPE_ERROR;
}

int asFloat(PyObject* obj, float* out)
{
    double v = 0.0;
    const int status = asDouble(obj, &v);
    if (status != OK) return status;
    if (std::isfinite(v) && (v < -FLT_MAX || v > FLT_MAX)) return OVERFLOW_ERROR;
    *out = static_cast<float>(v);
    return OK;
}

int asStr(PyObject* obj, StrSlot& slot, const zek::Str** out)
{
    if (PyUnicode_Check(obj)) {
        Py_ssize_t length = 0;
        std::unique_ptr<wchar_t, void (*)(void*)> wide(PyUnicode_AsWideCharString(obj, &length), PyMem_Free);
        if (!wide) {
            throwIfOutOfMemory();
            PyErr_Clear();
            PyErr_SetString(PyExc_ValueError, "Unicode conversion to wide character failed");
            return VALUE_ERROR;
        }
        if (std::wcslen(wide.get()) != static_cast<size_t>(length)) return VALUE_ERROR;
        slot.fromText = zek::Str(wide.get());
        *out = &slot.fromText;
        return OK;
    }
    if (PyBytes_Check(obj)) {
        char* text = nullptr;
        Py_ssize_t length = 0;
        if (PyBytes_AsStringAndSize(obj, &text, &length) < 0 || !text) {
            PyErr_Clear();
            PyErr_SetString(PyExc_ValueError, "str conversion to char* failed");
            return VALUE_ERROR;
        }
        if (std::strlen(text) != static_cast<size_t>(length)) return VALUE_ERROR;
        slot.fromBytes = zek::Str(text);
        *out = &slot.fromBytes;
        return OK;
    }
    void* p = nullptr;
    if (convertPtr(obj, &p, type(T_zek__Str)) != OK) return ERROR;
    *out = static_cast<const zek::Str*>(p);
    return OK;
}

bool looksLikeStr(PyObject* obj)
{
    return PyUnicode_Check(obj) || std::strcmp(Py_TYPE(obj)->tp_name, "Str") == 0;
}

void argError(int status, const char* entry, int argNo, const char* typeText)
{
    PyErr_Format(errorType(status), "in method '%s', argument %d of type '%s'", entry, argNo, typeText);
}

void nullRefError(const char* entry, int argNo, const char* typeText)
{
    PyErr_Format(PyExc_ValueError, "invalid null reference in method '%s', argument %d of type '%s'", entry, argNo,
                 typeText);
}

bool Args::str(PyObject* obj, int argNo, StrSlot& slot, const zek::Str** out)
{
    static const char* const typeText = "zek::Str const &";
    const int status = asStr(obj, slot, out);
    if (status == OK) {
        if (*out) return true;
        nullRefError(m_entry, argNo, typeText);
        return false;
    }
    if (PyErr_Occurred()) return false;  // the conversion's own message
    if (status == VALUE_ERROR) {
        PyErr_Format(PyExc_ValueError, "embedded null character in method '%s', argument %d of type '%s'", m_entry,
                     argNo, typeText);
        return false;
    }
    return fail(status, argNo, typeText);
}

namespace {

bool isPath(PyObject* obj)
{
    return PyUnicode_Check(obj) || PyBytes_Check(obj) ||
           PyObject_HasAttrString(reinterpret_cast<PyObject*>(Py_TYPE(obj)), "__fspath__");
}

// The bytes of a path object, a str encoded as UTF-8 (a new reference); null with the
// Python error set: what __fspath__ raised or returned wrongly, or a UnicodeEncodeError.
PyObject* pathBytes(PyObject* obj)
{
    PyObject* path = PyOS_FSPath(obj);
    if (!path || !PyUnicode_Check(path)) return path;
    PyObject* bytes = PyUnicode_AsUTF8String(path);
    Py_DECREF(path);
    return bytes;
}

} // namespace

bool Args::str(PyObject* obj, int argNo, PathSlot& slot, const zek::Str** out)
{
    if (!isPath(obj)) return str(obj, argNo, slot.other, out);
    auto refuse = [&](const char* what) {
        PyErr_Format(PyExc_ValueError, "%s in method '%s', argument %d of type 'zek::Str const &'", what, m_entry,
                     argNo);
        return false;
    };
    using Owned = std::unique_ptr<PyObject, void (*)(PyObject*)>;
    auto release = [](PyObject* o) { Py_XDECREF(o); };
    const Owned bytes(pathBytes(obj), release);
    if (!bytes) {
        throwIfOutOfMemory();
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return false;  // __fspath__'s own error
        PyErr_Clear();
        return refuse("path that is not valid UTF-8");
    }
    const char* text = PyBytes_AS_STRING(bytes.get());
    const Py_ssize_t length = PyBytes_GET_SIZE(bytes.get());
    if (std::strlen(text) != static_cast<size_t>(length)) return refuse("embedded null character");
    const Owned decoded(PyUnicode_DecodeUTF8(text, length, "strict"), release);
    if (!decoded) {
        throwIfOutOfMemory();
        PyErr_Clear();
        return refuse("path that is not valid UTF-8");
    }
    slot.text = zek::Str(text);
    *out = &slot.text;
    return true;
}

PyObject* noOverload(const char* entry, const char* const* prototypes)
{
    std::string text = std::string("Wrong number or type of arguments for overloaded function '") + entry +
                       "'.\n  Possible C/C++ prototypes are:\n";
    for (const char* const* p = prototypes; *p; ++p) text += std::string("    ") + *p + "\n";
    PyErr_SetString(PyExc_NotImplementedError, text.c_str());
    return nullptr;
}

} // namespace qmfxpy
