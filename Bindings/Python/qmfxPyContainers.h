#pragma once
// Standard containers across the module: element conversion, vectors from Python
// sequences or container proxies, tuples back, and the container proxies' entries.

#include "qmfxPyConvert.h"

#include "zekColor3f.h"
#include "zekColor4f.h"
#include "zekImage.h"
#include "zekMat4d.h"
#include "zekStr.h"
#include "zekSymmetricTensor.h"
#include "zekVariant.h"
#include "zekVec2d.h"
#include "zekVec2f.h"
#include "zekVec3d.h"
#include "zekVec3f.h"
#include "zekqmfxElementBlock.h"

#include <climits>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace qmfxpy {

// Conversion of one element: from() gives a status, to() a new reference.
template <typename T>
struct Elem;

#define QMFXPY_NUMBER_ELEM(T, conv, back)                                       \
    template <>                                                                 \
    struct Elem<T> {                                                            \
        static int from(PyObject* obj, T& out) { return conv(obj, &out); }      \
        static PyObject* to(const T& v) { return back; }                        \
    };
QMFXPY_NUMBER_ELEM(int, asInt, PyLong_FromLong(v))
QMFXPY_NUMBER_ELEM(unsigned int, asUInt, PyLong_FromUnsignedLong(v))
QMFXPY_NUMBER_ELEM(size_t, asSizeT, fromSizeT(v))
QMFXPY_NUMBER_ELEM(unsigned char, asUChar, PyLong_FromLong(v))
QMFXPY_NUMBER_ELEM(double, asDouble, PyFloat_FromDouble(v))
QMFXPY_NUMBER_ELEM(float, asFloat, PyFloat_FromDouble(v))
QMFXPY_NUMBER_ELEM(bool, asBool, PyBool_FromLong(v))
#undef QMFXPY_NUMBER_ELEM

template <>
struct Elem<zek::qmfx::ElementBlock::ElementType> {
    static int from(PyObject* obj, zek::qmfx::ElementBlock::ElementType& out)
    {
        int v = 0;
        const int status = asInt(obj, &v);
        if (status == OK) out = static_cast<zek::qmfx::ElementBlock::ElementType>(v);
        return status;
    }
    static PyObject* to(zek::qmfx::ElementBlock::ElementType v) { return PyLong_FromLong(v); }
};

template <>
struct Elem<zek::Str> {
    static int from(PyObject* obj, zek::Str& out)
    {
        StrSlot slot;
        const zek::Str* p = nullptr;
        const int status = asStr(obj, slot, &p);
        PyErr_Clear();
        if (status != OK || !p) return status == OK ? ERROR : status;
        out = *p;
        return OK;
    }
    static PyObject* to(const zek::Str& v) { return ownedCopy(v, T_zek__Str); }
};

// Classes by value: a proxy whose value is copied; owning proxies of copies back. The
// accepted type is found by its readable name ("zek::Vec3d *") in the shared table, as
// the runtime's container traits find theirs.
template <typename T, TypeId ID>
struct ClassElem {
    static TypeRecord* record()
    {
        static TypeRecord* found = nullptr;  // (the module is initialised before any call)
        if (!found) found = queryType(readableName(ID));
        return found;
    }
    static int from(PyObject* obj, T& out)
    {
        void* p = nullptr;
        TypeRecord* expected = record();
        if (!expected || convertPtr(obj, &p, expected) != OK || !p) return ERROR;
        out = *static_cast<T*>(p);
        return OK;
    }
    static PyObject* to(const T& v) { return ownedCopy(v, ID); }
};
template <>
struct Elem<zek::Vec2d> : ClassElem<zek::Vec2d, T_zek__Vec2d> {};
template <>
struct Elem<zek::Vec2f> : ClassElem<zek::Vec2f, T_zek__Vec2f> {};
template <>
struct Elem<zek::Vec3f> : ClassElem<zek::Vec3f, T_zek__Vec3f> {};
template <>
struct Elem<zek::Vec3d> : ClassElem<zek::Vec3d, T_zek__Vec3d> {};
template <>
struct Elem<zek::Mat4d> : ClassElem<zek::Mat4d, T_zek__Mat4d> {};
template <>
struct Elem<zek::Color3f> : ClassElem<zek::Color3f, T_zek__Color3f> {};
template <>
struct Elem<zek::Color4f> : ClassElem<zek::Color4f, T_zek__Color4f> {};
// A SharedMemorySymmetricTensor passes too (its values are copied).
template <>
struct Elem<zek::SymmetricTensor> : ClassElem<zek::SymmetricTensor, T_zek__SymmetricTensor> {};
template <>
struct Elem<zek::Variant> : ClassElem<zek::Variant, T_zek__Variant> {};
template <>
struct Elem<zek::Image> : ClassElem<zek::Image, T_zek__Image> {};

// Counted images (the values of StrImageMap, each of which holds a reference): in as the
// pointer, out as a proxy holding a reference of its own (None for null).
template <>
struct Elem<const zek::Image*> {
    static int from(PyObject* obj, const zek::Image*& out)
    {
        void* p = nullptr;
        if (convertPtr(obj, &p, type(T_zek__Image)) != OK) return ERROR;
        out = static_cast<const zek::Image*>(p);
        return OK;
    }
    static PyObject* to(const zek::Image* v)
    {
        if (!v) Py_RETURN_NONE;
        v->addRef();
        PyObject* proxy = newPointerObj(const_cast<zek::Image*>(v), type(T_zek__Image), true);
        if (!proxy) v->release();
        return proxy;
    }
};

// The type record of each vector type.
template <typename T>
struct VectorType;
#define QMFXPY_VECTOR_TYPE(T, id)                              \
    template <>                                                \
    struct VectorType<T> {                                     \
        static TypeId id_() { return id; }                     \
    };
QMFXPY_VECTOR_TYPE(int, T_std__vectorT_int_std__allocatorT_int_t_t)
QMFXPY_VECTOR_TYPE(unsigned int, T_std__vectorT_unsigned_int_std__allocatorT_unsigned_int_t_t)
QMFXPY_VECTOR_TYPE(size_t, T_std__vectorT_size_t_std__allocatorT_size_t_t_t)
QMFXPY_VECTOR_TYPE(unsigned char, T_std__vectorT_unsigned_char_std__allocatorT_unsigned_char_t_t)
QMFXPY_VECTOR_TYPE(double, T_std__vectorT_double_std__allocatorT_double_t_t)
QMFXPY_VECTOR_TYPE(float, T_std__vectorT_float_std__allocatorT_float_t_t)
QMFXPY_VECTOR_TYPE(bool, T_std__vectorT_bool_std__allocatorT_bool_t_t)
QMFXPY_VECTOR_TYPE(zek::Str, T_std__vectorT_zek__Str_std__allocatorT_zek__Str_t_t)
QMFXPY_VECTOR_TYPE(zek::Vec2d, T_std__vectorT_zek__Vec2d_std__allocatorT_zek__Vec2d_t_t)
QMFXPY_VECTOR_TYPE(zek::Vec2f, T_std__vectorT_zek__Vec2f_std__allocatorT_zek__Vec2f_t_t)
QMFXPY_VECTOR_TYPE(zek::Vec3d, T_std__vectorT_zek__Vec3d_std__allocatorT_zek__Vec3d_t_t)
QMFXPY_VECTOR_TYPE(zek::Vec3f, T_std__vectorT_zek__Vec3f_std__allocatorT_zek__Vec3f_t_t)
QMFXPY_VECTOR_TYPE(zek::Mat4d, T_std__vectorT_zek__Mat4d_std__allocatorT_zek__Mat4d_t_t)
QMFXPY_VECTOR_TYPE(zek::Color3f, T_std__vectorT_zek__Color3f_std__allocatorT_zek__Color3f_t_t)
QMFXPY_VECTOR_TYPE(zek::Color4f, T_std__vectorT_zek__Color4f_std__allocatorT_zek__Color4f_t_t)
QMFXPY_VECTOR_TYPE(zek::SymmetricTensor,
                   T_std__vectorT_zek__SymmetricTensor_std__allocatorT_zek__SymmetricTensor_t_t)
QMFXPY_VECTOR_TYPE(zek::Variant, T_std__vectorT_zek__Variant_std__allocatorT_zek__Variant_t_t)
QMFXPY_VECTOR_TYPE(zek::Image, T_std__vectorT_zek__Image_std__allocatorT_zek__Image_t_t)
QMFXPY_VECTOR_TYPE(std::vector<unsigned int>,
                   T_std__vectorT_std__vectorT_unsigned_int_std__allocatorT_unsigned_int_t_t_std__allocatorT_std__vectorT_unsigned_int_std__allocatorT_unsigned_int_t_t_t_t)
QMFXPY_VECTOR_TYPE(std::vector<double>,
                   T_std__vectorT_std__vectorT_double_std__allocatorT_double_t_t_std__allocatorT_std__vectorT_double_std__allocatorT_double_t_t_t_t)
QMFXPY_VECTOR_TYPE(zek::qmfx::ElementBlock::ElementType,
                   T_std__vectorT_zek__qmfx__ElementBlock__ElementType_std__allocatorT_zek__qmfx__ElementBlock__ElementType_t_t)
#undef QMFXPY_VECTOR_TYPE

// A str, bytes or bytearray object: a sequence, but of characters or bytes, never of
// numbers.
inline bool isTextOrBytes(PyObject* obj)
{
    return PyUnicode_Check(obj) || PyBytes_Check(obj) || PyByteArray_Check(obj);
}

// Vectors whose elements are numbers (text and bytes are refused for them).
template <typename T>
constexpr bool isNumberVector()
{
    return std::is_arithmetic<T>::value || std::is_enum<T>::value;
}

// A new reference, released when it goes (also when a conversion throws).
struct HeldRef {
    PyObject* obj;
    explicit HeldRef(PyObject* o) : obj(o) {}
    HeldRef(const HeldRef&) = delete;
    HeldRef& operator=(const HeldRef&) = delete;
    ~HeldRef() { Py_XDECREF(obj); }
};

// A 1-D buffer of numbers (a numpy array, memoryview, array.array) as a vector of T:
// the values read in place for vectors of numbers, refused unless empty for the
// others, whose elements no number converts to (bool among them: a number is no bool).
template <typename T>
BufferRead readBuffer(PyObject* obj, std::vector<T>& tmp)
{
    if constexpr (isNumberVector<T>() && !std::is_same<T, bool>::value) {
        return readNumbers(obj, &tmp);
    } else {
        const BufferRead read = readNoNumbers(obj);
        if (read == BufferRead::OK) tmp.clear();
        return read;
    }
}

// A vector argument: a proxy of the vector type (used in place), or a sequence whose
// elements all convert (copied into `tmp` in one pass: a buffer of numbers read
// through its memory, lists and tuples in place through the fast sequence protocol,
// other sequences through their items). TYPE_ERROR for text or bytes given for
// numbers, ERROR otherwise; None gives a null pointer.
template <typename T>
int asVector(PyObject* obj, std::vector<T>& tmp, const std::vector<T>** out)
{
    if (obj == Py_None || proxyOf(obj)) {
        void* p = nullptr;
        if (convertPtr(obj, &p, type(VectorType<T>::id_())) != OK) return ERROR;
        *out = static_cast<const std::vector<T>*>(p);
        return OK;
    }
    if constexpr (isNumberVector<T>()) {
        if (isTextOrBytes(obj)) return TYPE_ERROR;
    }
    if (!PySequence_Check(obj)) return ERROR;
    const BufferRead read = readBuffer(obj, tmp);
    if (read == BufferRead::REFUSED) return ERROR;
    if (read == BufferRead::OK) {
        *out = &tmp;
        return OK;
    }
    // new reference: obj itself for a list or tuple
    const HeldRef seq(PySequence_Fast(obj, ""));
    if (!seq.obj) {
        throwIfOutOfMemory();
        PyErr_Clear();
        return ERROR;
    }
    int status = OK;
    tmp.clear();
    tmp.reserve(static_cast<size_t>(PySequence_Fast_GET_SIZE(seq.obj)));
    // A conversion may run Python code (a number's __float__ or __index__, a proxy's
    // "this") that changes a list: each item is held while it converts and the length
    // is read again.
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq.obj) && status == OK; ++i) {
        PyObject* item = PySequence_Fast_GET_ITEM(seq.obj, i);
        Py_INCREF(item);
        const HeldRef held(item);
        T v{};
        status = Elem<T>::from(item, v);
        if (status == OK) tmp.push_back(std::move(v));
    }
    if (status != OK) return ERROR;
    *out = &tmp;
    return OK;
}

// Raises the argument's TypeError ("in method 'entry', argument n of type 'type'")
// for text or bytes given where a vector of numbers is taken; true when it did. For
// overloaded entries, which otherwise answer NotImplementedError.
inline bool refusedTextForNumbers(const char* entry, PyObject* obj, int argNo, const char* typeText)
{
    if (!isTextOrBytes(obj)) return false;
    argError(TYPE_ERROR, entry, argNo, typeText);
    return true;
}

// A vector result: a new tuple of converted elements.
template <typename T>
PyObject* toTuple(const std::vector<T>& v)
{
    if (v.size() > static_cast<size_t>(INT_MAX)) {
        PyErr_SetString(PyExc_OverflowError, "sequence size not valid in python");
        return nullptr;
    }
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(v.size()));
    if (!tuple) return nullptr;
    Py_ssize_t i = 0;
    for (const auto& e : v) {
        PyObject* item = Elem<T>::to(e);
        if (!item) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i++, item);
    }
    return tuple;
}

// Vectors as elements (ArrUIntArr, ArrDoubleArr): proxies or sequences in, tuples out.
template <typename U>
struct Elem<std::vector<U>> {
    static int from(PyObject* obj, std::vector<U>& out)
    {
        std::vector<U> tmp;
        const std::vector<U>* p = nullptr;
        if (asVector(obj, tmp, &p) != OK || !p) return ERROR;
        out = *p;
        return OK;
    }
    static PyObject* to(const std::vector<U>& v) { return toTuple(v); }
};

// Argument form of asVector with the argument message (`typeText` is the declared type).
template <typename T>
bool vectorArg(Args& a, PyObject* obj, int argNo, const char* typeText, std::vector<T>& tmp,
               const std::vector<T>** out)
{
    const int status = asVector(obj, tmp, out);
    if (status != OK) return a.fail(status, argNo, typeText);
    if (!*out) {
        nullRefError(a.entry(), argNo, typeText);
        return false;
    }
    return true;
}

// The method-table parts of the containers.
PyMethodDef* coreContainerMethodTable();
PyMethodDef* elementTypeArrMethodTable();

} // namespace qmfxpy
