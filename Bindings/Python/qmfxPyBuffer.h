#pragma once
// Vectors of numbers read from an object's buffer (numpy's arrays, memoryview,
// array.array) instead of through a Python object per item, for both modules. Each
// value converts as the item conversions convert the item its sequence gives: an
// integer within the element's range, a float within float's (NaN and the infinities
// pass; float32 values go through a double, as their items' float() does), a float
// refused for an integer. Header-only: the generated core module includes it too.

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <sys/mman.h>

#include <algorithm>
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

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559 &&
                  sizeof(float) == 4 && sizeof(double) == 8,
              "buffers' floats are IEEE singles and doubles");

// The range of T's values that S holds, in S: an int item is taken within T's range.
template <typename T, typename S>
constexpr S lowest()
{
    if constexpr (std::is_unsigned<T>::value || std::is_unsigned<S>::value)
        return 0;
    else
        return static_cast<long long>(std::numeric_limits<S>::min()) >
                       static_cast<long long>(std::numeric_limits<T>::min())
                   ? std::numeric_limits<S>::min()
                   : static_cast<S>(std::numeric_limits<T>::min());
}
template <typename T, typename S>
constexpr S highest()
{
    return static_cast<unsigned long long>(std::numeric_limits<S>::max()) >
                   static_cast<unsigned long long>(std::numeric_limits<T>::max())
               ? static_cast<S>(std::numeric_limits<T>::max())
               : std::numeric_limits<S>::max();
}

// Room for n elements in an empty vector, backed by huge pages where it is large (as
// numpy backs its arrays): filling it then takes a page fault per 2 MiB, not per 4 KiB.
template <typename T>
void reserveRoom(std::vector<T>& v, size_t n)
{
    v.clear();
    v.reserve(n);
#if defined(MADV_HUGEPAGE)
    const size_t bytes = n * sizeof(T);
    if (bytes >= (size_t(4) << 20)) {
        const std::uintptr_t page = 4096;
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(v.data()) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(v.data()) + bytes) & ~(page - 1);
        if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint
    }
#endif
}

// A float32 item's way through a double leaves every value as it is but a signalling
// NaN, which comes back quiet: so do these. Looked for four at a time (a NaN is rare,
// a signalling one rarer; the look costs less than the copy), then mended.
inline bool isSignalling(std::uint32_t bits)
{
    const std::uint32_t m = bits & 0x7fffffffu;
    return (m > 0x7f800000u) & (m < 0x7fc00000u);
}

inline void quietSignallingNaNs(float* v, size_t n)
{
    std::uint32_t found = 0;
    size_t tail = 0;
#if defined(__GNUC__)
    typedef std::uint32_t Lanes __attribute__((vector_size(16)));
    tail = n - n % 4;
    Lanes any = {0, 0, 0, 0};
    for (size_t i = 0; i < tail; i += 4) {
        Lanes w;
        std::memcpy(&w, v + i, sizeof w);
        const Lanes m = w & 0x7fffffffu;
        any |= (m > 0x7f800000u) & (m < 0x7fc00000u);
    }
    found = any[0] | any[1] | any[2] | any[3];
#endif
    for (size_t i = tail; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, v + i, sizeof bits);
        found |= isSignalling(bits);
    }
    if (!found) return;
    for (size_t i = 0; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, v + i, sizeof bits);
        if (isSignalling(bits)) bits |= 0x00400000u;
        std::memcpy(v + i, &bits, sizeof bits);
    }
}

// m values of S as elements T (an enumeration: as int); false when one of them is
// refused. Written without branches, so that the loops vectorise.
template <typename T, typename S>
bool convertSlice(const S* in, T* out, size_t m)
{
    if constexpr (std::is_enum<T>::value) {
        int ints[1024];
        bool ok = true;
        for (size_t at = 0; at < m; at += 1024) {
            const size_t k = std::min<size_t>(1024, m - at);
            ok &= convertSlice(in + at, ints, k);
            for (size_t j = 0; j < k; ++j) out[at + j] = static_cast<T>(ints[j]);
        }
        return ok;
    } else if constexpr (std::is_same<T, float>::value && std::is_same<S, float>::value) {
        std::memcpy(out, in, m * sizeof(float));
        quietSignallingNaNs(out, m);
        return true;
    } else if constexpr (std::is_same<T, float>::value && std::is_same<S, double>::value) {
        // Finite values beyond float's range are refused; NaN and the infinities pass.
        unsigned bad = 0;
        for (size_t j = 0; j < m; ++j) {
            const double a = std::fabs(in[j]);
            const bool outOfRange = (a > FLT_MAX) & (a != HUGE_VAL);
            bad |= outOfRange;
            out[j] = outOfRange ? 0.0f : static_cast<float>(in[j]);
        }
        return bad == 0;
    } else if constexpr (std::is_floating_point<T>::value) {
        // A double holds every float and rounds every integer as Python's float() does;
        // an integer rounded to a double is within float's range.
        for (size_t j = 0; j < m; ++j) out[j] = static_cast<T>(static_cast<double>(in[j]));
        return true;
    } else if constexpr (std::is_floating_point<S>::value) {
        return m == 0;  // a float item is no integer
    } else {
        constexpr S lo = lowest<T, S>(), hi = highest<T, S>();
        constexpr bool low = lo != std::numeric_limits<S>::min(), high = hi != std::numeric_limits<S>::max();
        unsigned bad = 0;
        for (size_t j = 0; j < m; ++j) {
            if constexpr (low) bad |= in[j] < lo;
            if constexpr (high) bad |= in[j] > hi;
            out[j] = static_cast<T>(in[j]);
        }
        return bad == 0;
    }
}

// The values of b, of type S, as T into *out (only checked when out is null).
template <typename T, typename S>
BufferRead readAs(const Numbers& b, std::vector<T>* out)
{
    const size_t n = b.size();
    if constexpr (std::is_same<S, T>::value) {
        const T* p = reinterpret_cast<const T*>(b.data());
        if (!out) return BufferRead::OK;
        if (b.contiguous() && n > 0 && reinterpret_cast<std::uintptr_t>(p) % alignof(T) == 0) {
            reserveRoom(*out, n);
            if constexpr (std::is_same<T, float>::value) {
                // Looked at a slice at a time, while the slice is still in the cache.
                constexpr size_t kSlice = size_t(64) << 10;
                for (size_t i = 0; i < n; i += kSlice) {
                    const size_t m = std::min(kSlice, n - i);
                    out->insert(out->end(), p + i, p + i + m);
                    quietSignallingNaNs(out->data() + i, m);
                }
            } else {
                out->assign(p, p + n);
            }
            return BufferRead::OK;
        }
    }
    if constexpr (std::is_floating_point<S>::value && !std::is_floating_point<T>::value) {
        if (n > 0) return BufferRead::REFUSED;
    }
    // A cache-sized slice at a time, into room reserved once: the array and the
    // vector are each gone through once.
    if (out) reserveRoom(*out, n);
    constexpr size_t kSlice = 1024;
    S in[kSlice];
    T made[kSlice];
    for (size_t i = 0; i < n; i += kSlice) {
        const size_t m = std::min(kSlice, n - i);
        if (b.contiguous()) {
            std::memcpy(in, b.data() + i * sizeof(S), m * sizeof(S));
        } else {
            for (size_t j = 0; j < m; ++j) in[j] = b.at<S>(i + j);
        }
        if (!convertSlice(in, made, m)) return BufferRead::REFUSED;
        if (out) out->insert(out->end(), made, made + m);
    }
    return BufferRead::OK;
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

// The values of a 1-D buffer that holds elements T as they are (integers of T's size
// and sign, contiguous and aligned), read in place while this lives; data() is null
// for any other object.
template <typename T>
class InPlace {
public:
    explicit InPlace(PyObject* obj) : m_numbers(obj)
    {
        static_assert(std::is_integral<T>::value, "integers only (floats differ in their NaNs)");
        const char kind = std::is_signed<T>::value ? 'i' : 'u';
        const T* p = reinterpret_cast<const T*>(m_numbers.data());
        if (m_numbers.kind() == kind && m_numbers.itemSize() == static_cast<Py_ssize_t>(sizeof(T)) &&
            m_numbers.contiguous() && reinterpret_cast<std::uintptr_t>(p) % alignof(T) == 0)
            m_data = p;
    }
    const T* data() const { return m_data; }
    size_t size() const { return m_data ? m_numbers.size() : 0; }

private:
    const buffer::Numbers m_numbers;
    const T* m_data = nullptr;
};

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
