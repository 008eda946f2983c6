#pragma once
// Entries generated from a member function's signature: the object and each argument
// converted by its declared type, the call guarded, the result converted. Used by the
// block classes whose entries are one call each.

#include "qmfxPyContainers.h"

#include "zekqmfxBlock.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qmfxpy {

// The object of one class's entries: its type and the texts its messages name.
struct ClassArg {
    TypeId id;
    const char* ptrText;   // "zek::qmfx::X *"
    const char* constText; // "zek::qmfx::X const *"
};

// The message text of an enumeration parameter; each class's file specialises it for
// its own enumerations.
template <typename E>
struct EnumText;
template <>
struct EnumText<zek::qmfx::Block::BlockType> {
    static constexpr const char* text = "zek::qmfx::Block::BlockType";
};

// ---- one argument by its declared type ---------------------------------------------

// load() converts without a message (a status; no Python error left set); check()
// refuses what load() let through but the call cannot take (null references); get()
// gives the value the call takes. convertArg() runs both with the argument message.
template <typename A, typename = void>
struct Arg;

template <typename N>
struct NumberArg {
    N value{};
    void set(N v) { value = v; }
    bool check(Args&, int, const char*) { return true; }
    N get() const { return value; }
};

template <>
struct Arg<int> : NumberArg<int> {
    static constexpr const char* text = "int";
    int load(PyObject* obj) { return asInt(obj, &value); }
};
template <>
struct Arg<size_t> : NumberArg<size_t> {
    static constexpr const char* text = "size_t";
    int load(PyObject* obj) { return asSizeT(obj, &value); }
};
template <>
struct Arg<bool> : NumberArg<bool> {
    static constexpr const char* text = "bool";
    int load(PyObject* obj) { return asBool(obj, &value); }
};
template <>
struct Arg<float> : NumberArg<float> {
    static constexpr const char* text = "float";
    int load(PyObject* obj) { return asFloat(obj, &value); }
};
// Enumerations cross as int, unchecked.
template <typename E>
struct Arg<E, std::enable_if_t<std::is_enum<E>::value>> {
    static constexpr const char* text = EnumText<E>::text;
    int value = 0;
    int load(PyObject* obj) { return asInt(obj, &value); }
    bool check(Args&, int, const char*) { return true; }
    E get() const { return static_cast<E>(value); }
};

template <typename T>
struct VectorText;
template <>
struct VectorText<int> {
    static constexpr const char* text = "std::vector< int,std::allocator< int > > const &";
};
template <>
struct VectorText<float> {
    static constexpr const char* text = "std::vector< float,std::allocator< float > > const &";
};

template <typename T>
struct Arg<const std::vector<T>&> {
    static constexpr const char* text = VectorText<T>::text;
    static constexpr bool takesNumbers = isNumberVector<T>();
    std::vector<T> tmp;
    const std::vector<T>* value = nullptr;
    int load(PyObject* obj) { return asVector(obj, tmp, &value); }
    void set(std::vector<T> v)
    {
        tmp = std::move(v);
        value = &tmp;
    }
    bool check(Args& a, int argNo, const char* typeText)
    {
        if (value) return true;
        nullRefError(a.entry(), argNo, typeText);
        return false;
    }
    const std::vector<T>& get() const { return *value; }
};

template <>
struct Arg<const zek::Mat4d&> {
    static constexpr const char* text = "zek::Mat4d const &";
    zek::Mat4d* value = nullptr;
    int load(PyObject* obj)
    {
        void* p = nullptr;
        const int status = convertPtr(obj, &p, type(T_zek__Mat4d));
        value = static_cast<zek::Mat4d*>(p);
        return status;
    }
    bool check(Args& a, int argNo, const char* typeText)
    {
        if (value) return true;
        nullRefError(a.entry(), argNo, typeText);
        return false;
    }
    const zek::Mat4d& get() const { return *value; }
};

// Strings take the string conversion with the entry's own slot for the argument, and
// are copied out of it: a call that waits for its object's lock lets other threads run,
// which may convert into the slot meanwhile.
template <>
struct Arg<const zek::Str&> {
    static constexpr const char* text = "zek::Str const &";
    zek::Str value;
    bool convert(Args& a, PyObject* obj, int argNo, const char*, StrSlot& slot)
    {
        const zek::Str* converted = nullptr;
        if (!a.str(obj, argNo, slot, &converted)) return false;
        value = *converted;
        return true;
    }
    const zek::Str& get() const { return value; }
};

template <typename A>
bool convertArg(A& arg, Args& a, PyObject* obj, int argNo, const char* typeText, StrSlot& slot)
{
    if constexpr (std::is_same<A, Arg<const zek::Str&>>::value) {
        return arg.convert(a, obj, argNo, typeText, slot);
    } else {
        const int status = arg.load(obj);
        if (status != OK) return a.fail(status, argNo, typeText);
        return arg.check(a, argNo, typeText);
    }
}

// Whether an argument kind is a vector of numbers (its takesNumbers, false without).
template <typename A, typename = void>
struct TakesNumbers : std::false_type {};
template <typename A>
struct TakesNumbers<A, std::void_t<decltype(A::takesNumbers)>> : std::bool_constant<A::takesNumbers> {};

// ---- results -----------------------------------------------------------------------

template <typename R>
PyObject* toPython(const R& r)
{
    if constexpr (std::is_same<R, bool>::value) {
        return fromBool(r);
    } else if constexpr (std::is_same<R, size_t>::value) {
        return fromSizeT(r);
    } else if constexpr (std::is_same<R, float>::value) {
        return fromDouble(r);
    } else if constexpr (std::is_integral<R>::value || std::is_enum<R>::value) {
        return fromInt(static_cast<long>(r));
    } else if constexpr (std::is_same<R, zek::Str>::value) {
        return ownedCopy(r, T_zek__Str);
    } else if constexpr (std::is_same<R, zek::Mat4d>::value) {
        return ownedCopy(r, T_zek__Mat4d);
    } else {
        return toTuple(r);
    }
}

// ---- member functions --------------------------------------------------------------

template <typename M>
struct Member;
template <typename C, typename R, typename... P>
struct Member<R (C::*)(P...) const> {
    using Class = C;
    using Result = R;
    using Params = std::tuple<P...>;
    static constexpr bool isConst = true;
};
template <typename C, typename R, typename... P>
struct Member<R (C::*)(P...)> {
    using Class = C;
    using Result = R;
    using Params = std::tuple<P...>;
    static constexpr bool isConst = false;
};

template <typename M, size_t I>
using ParamArg = Arg<std::tuple_element_t<I, typename Member<M>::Params>>;

template <auto OP, typename Values, size_t... I>
PyObject* invoke(typename Member<decltype(OP)>::Class* object, Values& values, std::index_sequence<I...>)
{
    using R = typename Member<decltype(OP)>::Result;
    if constexpr (std::is_void<R>::value) {
        if (!guardedOn(object, [&] { (object->*OP)(std::get<I>(values).get()...); })) return nullptr;
        Py_RETURN_NONE;
    } else {
        std::decay_t<R> r{};
        if (!guardedOn(object, [&] { r = (object->*OP)(std::get<I>(values).get()...); })) return nullptr;
        return toPython(r);
    }
}

template <auto OP, size_t... I>
PyObject* memberEntry(PyObject* args, const char* entry, const ClassArg& cls, std::index_sequence<I...> seq)
{
    using M = Member<decltype(OP)>;
    constexpr Py_ssize_t count = 1 + sizeof...(I);
    static StrSlot slots[count];
    PyObject* o[count];
    Args a(entry);
    typename M::Class* object;
    std::tuple<ParamArg<decltype(OP), I>...> values;
    if (unpack(args, entry, count, count, o) < 0 ||
        !a.self(o[0], cls.id, M::isConst ? cls.constText : cls.ptrText, &object))
        return nullptr;
    const bool converted = (convertArg(std::get<I>(values), a, o[I + 1], static_cast<int>(I) + 2,
                                       ParamArg<decltype(OP), I>::text, slots[I]) &&
                            ...);
    if (!converted) return nullptr;
    return invoke<OP>(object, values, seq);
}

// The entry of a member function called with every parameter; the messages name each
// parameter by its type's text.
template <auto OP>
PyObject* member(PyObject* args, const char* entry, const ClassArg& cls)
{
    constexpr size_t n = std::tuple_size<typename Member<decltype(OP)>::Params>::value;
    return memberEntry<OP>(args, entry, cls, std::make_index_sequence<n>{});
}

template <auto OP, typename D, size_t... I>
PyObject* optionalLastEntry(PyObject* args, const char* entry, const ClassArg& cls, const char* const* prototypes,
                            D lastDefault, std::index_sequence<I...> seq)
{
    using M = Member<decltype(OP)>;
    constexpr Py_ssize_t full = 1 + sizeof...(I);
    if (!PyTuple_Check(args)) return noOverload(entry, prototypes);
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    if (n != full && n != full - 1) return noOverload(entry, prototypes);
    PyObject* o[full] = {};
    for (Py_ssize_t i = 0; i < n; ++i) o[i] = PyTuple_GET_ITEM(args, i);
    if (!canConvertPtr(o[0], type(cls.id))) return noOverload(entry, prototypes);
    // The dispatcher's test is the conversion itself; its values are kept for the call.
    std::tuple<ParamArg<decltype(OP), I>...> values;
    int status = OK;
    auto load = [&](auto& arg, Py_ssize_t at) {
        if (status == OK && at < n) status = arg.load(o[at]);
    };
    (load(std::get<I>(values), static_cast<Py_ssize_t>(I) + 1), ...);
    // Text or bytes for a vector of numbers: that argument's TypeError.
    const bool textForNumbers =
        ((static_cast<Py_ssize_t>(I) + 1 < n && TakesNumbers<ParamArg<decltype(OP), I>>::value &&
          refusedTextForNumbers(entry, o[I + 1], static_cast<int>(I) + 2, ParamArg<decltype(OP), I>::text)) ||
         ...);
    if (textForNumbers) return nullptr;
    if (status != OK) return noOverload(entry, prototypes);
    if (n < full) std::get<sizeof...(I) - 1>(values).set(std::move(lastDefault));

    Args a(entry);
    typename M::Class* object;
    if (!a.self(o[0], cls.id, M::isConst ? cls.constText : cls.ptrText, &object)) return nullptr;
    const bool fits = ((static_cast<Py_ssize_t>(I) + 1 >= n ||
                        std::get<I>(values).check(a, static_cast<int>(I) + 2, ParamArg<decltype(OP), I>::text)) &&
                       ...);
    if (!fits) return nullptr;
    return invoke<OP>(object, values, seq);
}

// The entry of a member function whose last parameter has a default: the shorter form
// (the default passed) is tried first, then the full one; NotImplementedError with
// the prototypes when neither fits.
template <auto OP, typename D>
PyObject* optionalLast(PyObject* args, const char* entry, const ClassArg& cls, const char* const* prototypes,
                       D lastDefault)
{
    constexpr size_t n = std::tuple_size<typename Member<decltype(OP)>::Params>::value;
    return optionalLastEntry<OP>(args, entry, cls, prototypes, std::move(lastDefault), std::make_index_sequence<n>{});
}

// ---- constructors and counted proxies ----------------------------------------------

// A counted object another holder keeps, for a proxy that holds a reference of its own.
template <typename T>
PyObject* countedProxy(T* object, TypeId id)
{
    if (!object) Py_RETURN_NONE;
    object->addRef();
    PyObject* proxy = newPointerObj(object, type(id), true);
    if (!proxy) object->release();
    return proxy;
}

template <typename T, typename... P, size_t... I>
PyObject* constructEntry(PyObject* args, const char* entry, TypeId id, std::index_sequence<I...>)
{
    constexpr Py_ssize_t count = sizeof...(I);
    PyObject* o[count + 1];
    Args a(entry);
    std::tuple<Arg<P>...> values;
    static StrSlot slots[count + 1];
    if (unpack(args, entry, count, count, o) < 0) return nullptr;
    const bool converted =
        (convertArg(std::get<I>(values), a, o[I], static_cast<int>(I) + 1, Arg<P>::text, slots[I]) && ...);
    if (!converted) return nullptr;
    T* object = nullptr;
    if (!guarded([&] { object = new T(std::get<I>(values).get()...); })) return nullptr;
    return ownedNew(object, id);
}

// `new_<Class>`: a new object whose owning proxy holds one reference.
template <typename T, typename... P>
PyObject* construct(PyObject* args, const char* entry, TypeId id)
{
    return constructEntry<T, P...>(args, entry, id, std::index_sequence_for<P...>{});
}

} // namespace qmfxpy

// Defines the entry function `<Class>_<method>`: member<&Class::method> with the
// object converted as `cls` (a ClassArg).
#define QMFXPY_MEMBER(Class, method, cls)                                       \
    PyObject* Class##_##method(PyObject*, PyObject* args)                       \
    {                                                                           \
        return ::qmfxpy::member<&Class::method>(args, #Class "_" #method, cls); \
    }

// `new_<Class>` over construct<Class, params...>, `delete_<Class>` over releaseEntry
// and `<Class>_swigregister`.
#define QMFXPY_NEW(Class, cls, ...)                                                      \
    PyObject* new_##Class(PyObject*, PyObject* args)                                     \
    {                                                                                    \
        return ::qmfxpy::construct<Class, ##__VA_ARGS__>(args, "new_" #Class, (cls).id); \
    }
#define QMFXPY_DELETE(Class, cls)                                                              \
    PyObject* delete_##Class(PyObject*, PyObject* args)                                        \
    {                                                                                          \
        return ::qmfxpy::releaseEntry<Class>(args, "delete_" #Class, (cls).id, (cls).ptrText); \
    }
#define QMFXPY_REGISTER(Class, cls)                           \
    PyObject* Class##_swigregister(PyObject*, PyObject* args) \
    {                                                         \
        return ::qmfxpy::registerClass((cls).id, args);       \
    }

// The method-table line of the entry function `<Class>_<method>`.
// clang-format off
#define QMFXPY_ENTRY(Class, method, doc) {#Class "_" #method, Class##_##method, METH_VARARGS, doc}
// clang-format on
