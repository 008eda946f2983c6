#pragma once
// The one form of every export: check the reference arguments for null in parameter
// order, run the native call under the guard, convert its result.
//
//     CS_EXPORT unsigned int CS_CORE(Str_find__SWIG_0)(const zek::Str* self, const zek::Str* text, unsigned int start)
//     {
//         return cs::run({cs::self(self), cs::cref(text)}, [&] { return self->find(*text, start); });
//     }
//
// Checks: self (the object: "<type> object is null"), cref (const reference: "<type>
// const & type is null"), ref (reference: "<type> & type is null"), val (class by
// value: "Attempt to dereference null <type>"). The first null one is reported as an
// argument-null exception with an empty parameter name; the body is not run and the
// export returns 0, 0.0 or null. The type texts come from TypeName (csTypeNames.h and
// each library's own header).
//
// The body's result type decides what crosses (Result): void; bool as 1 or 0; size_t
// as its low 32 bits; other numbers unchanged; enumerations as int; pointers as they
// are (borrowed: return the address of a referenced object explicitly); char const *
// and std::string through the string callback; any other class as a new heap copy
// owned by the caller. Parameters: bool arrives as a 32-bit unsigned (flag(): non-zero
// is true), size_t as a 32-bit unsigned that widens with zero bits by itself.
//
// The guard: a std::exception reports an application exception with what(), anything
// else one with "UNKNOWN". Container exports (run<Errors::Container>) first map
// std::out_of_range to the argument-out-of-range slot (no message, the parameter name
// its text) and std::invalid_argument to the argument slot (its text, empty name).
// Nothing leaves an export: the result conversion runs under the guard too.

#include "csCallbacks.h"
#include "csTypeNames.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

// Export groups written once for several classes or lists: each macro takes a form, which
// in a header declares the exports (CS_FORM_DECLARE) and in a source file defines them
// (CS_FORM_DEFINE). A signature is given in parentheses, the body after it.
#define CS_UNPAREN(...) __VA_ARGS__
#define CS_FORM_DECLARE(signature, ...) CS_UNPAREN signature;
#define CS_FORM_DEFINE(signature, ...) CS_UNPAREN signature { __VA_ARGS__ }

namespace cs {

// One argument's null check.
struct Check {
    enum Form { Object, ConstRef, Ref, Value };
    const void* pointer;
    const char* type;
    Form form;
};

template <typename T>
Check self(const T* object)
{
    return {object, TypeName<T>::value, Check::Object};
}
template <typename T>
Check cref(const T* argument)
{
    return {argument, TypeName<T>::value, Check::ConstRef};
}
// With the declared type spelt out where it is not the pointee's own name.
inline Check cref(const void* argument, const char* type)
{
    return {argument, type, Check::ConstRef};
}
template <typename T>
Check ref(T* argument)
{
    static_assert(!std::is_const<T>::value, "a non-constant reference crosses as a non-constant pointer");
    return {argument, TypeName<T>::value, Check::Ref};
}
template <typename T>
Check val(const T* argument)
{
    return {argument, TypeName<T>::value, Check::Value};
}

inline bool flag(unsigned int value)
{
    return value != 0;
}

// Reports the argument-null exception of a failed check.
void reportNull(const Check& check) noexcept;
// Reports the exception being handled (call only inside a catch block).
void reportCurrentException(bool containerErrors) noexcept;

// ---- results -----------------------------------------------------------------------

template <typename R, typename = void>
struct Result {
    static_assert(!std::is_reference<R>::value, "return the address of a borrowed object");
    using Wire = R*;
    static Wire put(R&& value) { return new R(std::move(value)); }
};
template <>
struct Result<void> {
    using Wire = void;
};
template <>
struct Result<bool> {
    using Wire = unsigned int;
    static Wire put(bool value) { return value ? 1u : 0u; }
};
template <>
struct Result<size_t> {
    using Wire = unsigned int;
    static Wire put(size_t value) { return static_cast<unsigned int>(value); }
};
template <typename R>
struct Result<R, std::enable_if_t<std::is_arithmetic<R>::value>> {
    using Wire = R;
    static Wire put(R value) { return value; }
};
template <typename R>
struct Result<R, std::enable_if_t<std::is_enum<R>::value>> {
    using Wire = int;
    static Wire put(R value) { return static_cast<int>(value); }
};
template <typename T>
struct Result<T*> {
    using Wire = T*;
    static Wire put(T* value) { return value; }
};
template <>
struct Result<const char*> {
    using Wire = void*;
    static Wire put(const char* text) { return managedString(text); }
};
template <>
struct Result<std::string> {
    using Wire = void*;
    static Wire put(const std::string& text) { return managedString(text.c_str()); }
};

enum class Errors { Plain, Container };

template <Errors E = Errors::Plain, typename Body>
auto run(std::initializer_list<Check> checks, Body&& body) -> typename Result<std::invoke_result_t<Body&>>::Wire
{
    using R = std::invoke_result_t<Body&>;
    using Wire = typename Result<R>::Wire;
    for (const Check& check : checks) {
        if (check.pointer) continue;
        reportNull(check);
        if constexpr (std::is_void<Wire>::value) return;
        else return Wire{};
    }
    try {
        if constexpr (std::is_void<R>::value) {
            body();
            return;
        } else {
            return Result<R>::put(body());
        }
    } catch (...) {
        reportCurrentException(E == Errors::Container);
    }
    if constexpr (!std::is_void<Wire>::value) return Wire{};
}

// ---- ownership ---------------------------------------------------------------------

// A new counted object for its caller: one reference taken.
template <typename T>
T* counted(T* object)
{
    object->addRef();
    return object;
}

// delete_ of a counted class: one reference given back; null does nothing.
template <typename T>
void release(const T* object)
{
    if (object) run({}, [&] { object->release(); });
}

// delete_ of any other class: the object deleted; null does nothing.
template <typename T>
void destroy(T* object)
{
    if (object) run({}, [&] { delete object; });
}

// The count-zero hand-over of an object the core gives in a smart pointer: the
// pointer taken out without a release, the count set to zero; null stays null. The
// receiver must take its own reference at once (see the library's header).
template <typename P>
auto handOver(P&& holder) -> decltype(holder.detach())
{
    auto* object = holder.detach();
    if (object) object->setRefCountZero();
    return object;
}

} // namespace cs
