#pragma once
// libMorvaneCore_impl: the native half of the C# binding of the core library. Flat
// exports named "CSharp_VarnokfMorvane_" + member + "___" (CS_CORE), each one call into
// the core in the form of csEntry.h. The managed side calls the four registration
// exports once, before any other; failures become pending managed exceptions through
// them, and narrow text results (char const *, std::string) managed strings through
// the string callback. Wide text crosses as zero-terminated UTF-16 units, never as
// the platform's wchar_t.
//
// Ownership, for the managed side:
// - new_<Class> of a counted class (derived from zek::RefCountedObject) takes one
//   reference for the caller; its delete_ gives it back. delete_ of another class
//   deletes the object. Every delete_ accepts null and does nothing.
// - A class result by value is a new heap object owned by the caller (freed with the
//   class's delete_); pointers and references returned are borrowed.
// - Count-zero hand-over: an object the core gives inside a smart pointer
//   (CoreComponent_initialize's instance, loaded images) arrives with the count 0 and
//   nothing native holding it. The receiver must take a reference at once
//   (RefCountedObject_addRef___ on the upcast) and give it back when done
//   (RefCountedObject_release___). An address kept without a reference leaks, or is
//   freed under the live proxy as soon as any holder adds and drops a reference.
// - The object of a member is refused when null ("<type> object is null", an
//   argument-null exception) before anything is called.

#include "csEntry.h"

#define CS_CORE(member) CSharp_VarnokfMorvane_##member##___

CS_DECLARE_REGISTRATION(core)

// Export groups written once for several classes (forms of csEntry.h).

// new_<Class>__SWIG_0 (the default), new_<Class>__SWIG_1 (the copy) and delete_<Class> of
// a class that is not counted.
#define CS_VALUE_CLASS_EXPORTS(Class, form)                                                           \
    form((CS_EXPORT zek::Class* CS_CORE(new_##Class##__SWIG_0)()),                                    \
         return cs::run({}, [] { return new zek::Class(); });)                                       \
    form((CS_EXPORT zek::Class* CS_CORE(new_##Class##__SWIG_1)(const zek::Class* other)),             \
         return cs::run({cs::cref(other)}, [&] { return new zek::Class(*other); });)                 \
    form((CS_EXPORT void CS_CORE(delete_##Class)(zek::Class* self)), cs::destroy(self);)

// <Class>_<Prop>_set and _get of a component reached through the reference the core's
// accessor returns.
#define CS_COMPONENT_EXPORTS(Class, Prop, T, accessor, form)                                          \
    form((CS_EXPORT void CS_CORE(Class##_##Prop##_set)(zek::Class* self, T value)),                   \
         cs::run({cs::self(self)}, [&] { self->accessor() = value; });)                              \
    form((CS_EXPORT T CS_CORE(Class##_##Prop##_get)(zek::Class* self)),                               \
         return cs::run({cs::self(self)}, [&] { return self->accessor(); });)
