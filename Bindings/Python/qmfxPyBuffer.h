#pragma once
// Vectors of numbers read from an object's buffer (numpy's arrays, memoryview,
// array.array) instead of through a Python object per item, for both modules. Each
// value converts as the item conversions convert the item its sequence gives: an
// integer within the element's range, a float within float's (NaN and the infinities
// pass; float32 values go through a double, as their items' float() does), a float
// refused for an integer. Header-only: the generated core module includes it too.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace qmfxpy {

// A failed allocation in a conversion, Python's own included, throws std::bad_alloc:
// the guard makes it MemoryError, whichever dispatcher or element conversion it
// happened under. This throws when the Python error set is MemoryError (clearing it).
inline void throwIfOutOfMemory()
{
    if (!PyErr_ExceptionMatches(PyExc_MemoryError)) return;
    PyErr_Clear();
    throw std::bad_alloc();
}

enum class BufferRead {
    ITEMS,    // no such buffer, or one whose items convert otherwise: take the items
    OK,       // every value converted
    REFUSED,  // a value that the item conversion refuses
};

namespace buffer {

// The types whose items are their buffer's values, one by one: numpy's ndarray (not a
// subclass: a masked array's items are not its buffer's values), memoryview and
// array.array. A type is known by its name, then by the type object of its module
// once that module is loaded (none is imported for the test).
inline bool itemsAreValues(PyObject* obj)
{
    PyTypeObject* t = Py_TYPE(obj);
    if (t == &PyMemoryView_Type) return true;
    struct Known {
        const char* typeName;
        const char* module;
        const char* attribute;
        PyObject* type;  // a reference kept for the life of the process
    };
    static Known known[] = {{"numpy.ndarray", "numpy", "ndarray", nullptr},
                            {"array.array", "array", "array", nullptr}};
    for (Known& k : known) {
        if (!k.type && std::strcmp(t->tp_name, k.typeName) == 0) {
            PyObject* module = PyDict_GetItemString(PyImport_GetModuleDict(), k.module);  // borrowed
            PyObject* found = module ? PyObject_GetAttrString(module, k.attribute) : nullptr;
            if (found && PyType_Check(found))
                k.type = found;
            else
                Py_XDECREF(found);
            PyErr_Clear();
        }
        if (k.type && reinterpret_cast<PyObject*>(t) == k.type) return true;
    }
    return false;
}

// A format element's kind: 'i' a signed integer, 'u' an unsigned one, 'f' a float; 0
// for the formats read through their items (bool, half and long double floats,
// characters, objects).
inline char kindOf(char code)
{
    switch (code) {
    case 'b': case 'h': case 'i': case 'l': case 'q': case 'n': return 'i';
    case 'B': case 'H': case 'I': case 'L': case 'Q': case 'N': return 'u';
    case 'f': case 'd': return 'f';
    default: return 0;
    }
}

// Its size with native sizes ('@', no prefix) or standard ones ('=', '<', '>', '!').
inline size_t sizeOf(char code, bool native)
{
    switch (code) {
    case 'b': case 'B': return 1;
    case 'h': case 'H': return 2;
    case 'i': case 'I': return 4;
    case 'l': case 'L': return native ? sizeof(long) : 4;
    case 'q': case 'Q': return 8;
    case 'n': case 'N': return native ? sizeof(size_t) : 0;
    case 'f': return 4;
    case 'd': return 8;
    default: return 0;
    }
}

// Whether a format's byte-order prefix is this machine's order.
inline bool nativeOrder(char prefix)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return prefix != '<';
#else
    return prefix != '>' && prefix != '!';
#endif
}

// A 1-D buffer of numbers, held (and released) by this object. kind() is 0 when the
// object is no such buffer; its error, if any, is cleared (the items then decide).
class Numbers {
public:
    explicit Numbers(PyObject* obj)
    {
        if (!PyObject_CheckBuffer(obj) || !itemsAreValues(obj)) return;
        if (PyObject_GetBuffer(obj, &m_view, PyBUF_FORMAT | PyBUF_STRIDES) < 0) {
            throwIfOutOfMemory();
            PyErr_Clear();
            return;
        }
        m_held = true;
        const char* f = m_view.format ? m_view.format : "B";
        bool native = true;
        if (*f == '@' || *f == '=' || *f == '<' || *f == '>' || *f == '!') {
            if (!nativeOrder(*f)) return;
            native = *f++ == '@';
        }
        if (m_view.ndim != 1 || !f[0] || f[1] || !kindOf(f[0]) ||
            m_view.itemsize != static_cast<Py_ssize_t>(sizeOf(f[0], native)))
            return;
        m_kind = kindOf(f[0]);
        m_size = m_view.shape ? m_view.shape[0] : m_view.len / m_view.itemsize;
        m_stride = m_view.strides ? m_view.strides[0] : m_view.itemsize;
    }
    ~Numbers()
    {
        if (m_held) PyBuffer_Release(&m_view);
    }
    Numbers(const Numbers&) = delete;
    Numbers& operator=(const Numbers&) = delete;

    char kind() const { return m_kind; }
    Py_ssize_t itemSize() const { return m_view.itemsize; }
    size_t size() const { return static_cast<size_t>(m_size); }
    bool contiguous() const { return m_stride == m_view.itemsize; }
    const char* data() const { return static_cast<const char*>(m_view.buf); }
    // Value i as S (of the buffer's kind and size), at any alignment.
    template <typename S>
    S at(size_t i) const
    {
        S v;
        std::memcpy(&v, data() + static_cast<Py_ssize_t>(i) * m_stride, sizeof v);
        return v;
    }

private:
    Py_buffer m_view{};
    bool m_held = false;
    char m_kind = 0;
    Py_ssize_t m_size = 0;
    Py_ssize_t m_stride = 0;
};

// Whether integer v lies in T's range (an int item is taken within it).
template <typename T, typename S>
bool fits(S v)
{
    if constexpr (std::is_signed<S>::value) {
        if (v < 0) {
            if constexpr (std::is_unsigned<T>::value)
                return false;
            else
                return static_cast<long long>(v) >= static_cast<long long>(std::numeric_limits<T>::min());
        }
    }
    return static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
}

// One value as element T (an enumeration: as int); false where its item is refused.
template <typename T, typename S>
bool convert(S v, T& out)
{
    if constexpr (std::is_enum<T>::value) {
        int i = 0;
        if (!convert(v, i)) return false;
        out = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_floating_point<T>::value) {
        const double d = static_cast<double>(v);
        if constexpr (std::is_same<T, float>::value) {
            if (std::isfinite(d) && (d < -FLT_MAX || d > FLT_MAX)) return false;
        }
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_floating_point<S>::value) {
        return false;
    } else {
        if (!fits<T>(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
}

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559 &&
                  sizeof(float) == 4 && sizeof(double) == 8,
              "buffers' floats are IEEE singles and doubles");

// float32 values kept as float32: what the way through a double changes is a
// signalling NaN, which comes back quiet.
inline void quietNaNs(float* v, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, v + i, sizeof bits);
        bits |= (bits & 0x7fffffffu) > 0x7f800000u ? 0x00400000u : 0u;
        std::memcpy(v + i, &bits, sizeof bits);
    }
}

// The values of b, of type S, as T into *out (only checked when out is null).
template <typename T, typename S>
BufferRead readAs(const Numbers& b, std::vector<T>* out)
{
    const size_t n = b.size();
    if constexpr (std::is_floating_point<S>::value && !std::is_floating_point<T>::value) {
        if (n > 0) return BufferRead::REFUSED;  // a float item is no integer
        if (out) out->clear();
        return BufferRead::OK;
    } else {
        // the same values in the same representation (long and long long alike)
        constexpr bool same = std::is_same<S, T>::value ||
                              (std::is_integral<S>::value && std::is_integral<T>::value &&
                               std::is_signed<S>::value == std::is_signed<T>::value && sizeof(S) == sizeof(T));
        if constexpr (same) {
            if (!out) return BufferRead::OK;
            const T* p = reinterpret_cast<const T*>(b.data());
            if (std::is_same<S, T>::value && b.contiguous() && n > 0 &&
                reinterpret_cast<std::uintptr_t>(p) % alignof(T) == 0) {
                out->assign(p, p + n);
            } else if (b.contiguous()) {
                out->resize(n);
                if (n > 0) std::memcpy(out->data(), b.data(), n * sizeof(T));
            } else {
                out->resize(n);
                for (size_t i = 0; i < n; ++i) (*out)[i] = static_cast<T>(b.at<S>(i));
            }
            if constexpr (std::is_same<T, float>::value) quietNaNs(out->data(), n);
            return BufferRead::OK;
        } else {
            if (!out) {
                T v{};
                for (size_t i = 0; i < n; ++i) {
                    if (!convert(b.at<S>(i), v)) return BufferRead::REFUSED;
                }
                return BufferRead::OK;
            }
            out->resize(n);
            T* o = out->data();
            for (size_t i = 0; i < n; ++i) {
                if (!convert(b.at<S>(i), o[i])) return BufferRead::REFUSED;
            }
            return BufferRead::OK;
        }
    }
}

} // namespace buffer

// The values of a 1-D buffer of numbers as elements T (int, unsigned int, size_t,
// unsigned char, float, double or an enumeration over int) into *out, or only checked
// when out is null. ITEMS leaves *out as it was.
template <typename T>
BufferRead readNumbers(PyObject* obj, std::vector<T>* out)
{
    using namespace buffer;
    const Numbers b(obj);
    if (b.kind() == 'i') {
        switch (b.itemSize()) {
        case 1: return readAs<T, std::int8_t>(b, out);
        case 2: return readAs<T, std::int16_t>(b, out);
        case 4: return readAs<T, std::int32_t>(b, out);
        case 8: return readAs<T, std::int64_t>(b, out);
        }
    } else if (b.kind() == 'u') {
        switch (b.itemSize()) {
        case 1: return readAs<T, std::uint8_t>(b, out);
        case 2: return readAs<T, std::uint16_t>(b, out);
        case 4: return readAs<T, std::uint32_t>(b, out);
        case 8: return readAs<T, std::uint64_t>(b, out);
        }
    } else if (b.kind() == 'f') {
        switch (b.itemSize()) {
        case 4: return readAs<T, float>(b, out);
        case 8: return readAs<T, double>(b, out);
        }
    }
    return BufferRead::ITEMS;
}

// For a vector of other elements (classes, strings, vectors): the items of a buffer
// of numbers are numbers, which none of those takes, so it is REFUSED unless empty
// (OK: no elements).
inline BufferRead readNoNumbers(PyObject* obj)
{
    const buffer::Numbers b(obj);
    if (!b.kind()) return BufferRead::ITEMS;
    return b.size() == 0 ? BufferRead::OK : BufferRead::REFUSED;
}

} // namespace qmfxpy
