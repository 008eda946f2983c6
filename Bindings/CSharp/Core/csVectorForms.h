#pragma once
// The export groups of the vector classes, written once for the double and the float
// form (see CS_FORM_DECLARE in csEntry.h). Vectors are plain values: every new_ and every
// vector result (cross) is a new object freed with the class's delete_. Static members
// (dot, cross) take no object and check both operands, the first first.

#include "csCore.h"

#include "zekMat4d.h"

// Vec3d, Vec3f: new_ __SWIG_0 to 2, delete_, dot, cross, set, transformPoint,
// transformVector (both by a zek::Mat4d), normalize, angle, X, Y, Z and Length.
#define CS_VEC3_EXPORTS(Class, T, form)                                                                \
    CS_VALUE_CLASS_EXPORTS(Class, form)                                                                \
    form((CS_EXPORT zek::Class* CS_CORE(new_##Class##__SWIG_2)(T x, T y, T z)),                        \
         return cs::run({}, [&] { return new zek::Class(x, y, z); });)                                \
    form((CS_EXPORT T CS_CORE(Class##_dot)(const zek::Class* a, const zek::Class* b)),                 \
         return cs::run({cs::cref(a), cs::cref(b)}, [&] { return zek::Class::dot(*a, *b); });)        \
    form((CS_EXPORT zek::Class* CS_CORE(Class##_cross)(const zek::Class* a, const zek::Class* b)),     \
         return cs::run({cs::cref(a), cs::cref(b)}, [&] { return zek::Class::cross(*a, *b); });)      \
    form((CS_EXPORT void CS_CORE(Class##_set)(zek::Class* self, T x, T y, T z)),                       \
         cs::run({cs::self(self)}, [&] { self->set(x, y, z); });)                                     \
    form((CS_EXPORT void CS_CORE(Class##_transformPoint)(zek::Class* self, const zek::Mat4d* matrix)), \
         cs::run({cs::self(self), cs::cref(matrix)}, [&] { self->transformPoint(*matrix); });)        \
    form((CS_EXPORT void CS_CORE(Class##_transformVector)(zek::Class* self, const zek::Mat4d* matrix)),\
         cs::run({cs::self(self), cs::cref(matrix)}, [&] { self->transformVector(*matrix); });)       \
    form((CS_EXPORT unsigned int CS_CORE(Class##_normalize)(zek::Class* self)),                        \
         return cs::run({cs::self(self)}, [&] { return self->normalize(); });)                        \
    form((CS_EXPORT T CS_CORE(Class##_angle)(const zek::Class* self, const zek::Class* other)),         \
         return cs::run({cs::self(self), cs::cref(other)}, [&] { return self->angle(*other); });)     \
    CS_COMPONENT_EXPORTS(Class, X, T, x, form)                                                         \
    CS_COMPONENT_EXPORTS(Class, Y, T, y, form)                                                         \
    CS_COMPONENT_EXPORTS(Class, Z, T, z, form)                                                         \
    form((CS_EXPORT T CS_CORE(Class##_Length_get)(const zek::Class* self)),                            \
         return cs::run({cs::self(self)}, [&] { return self->length(); });)

// Vec2d, Vec2f: new_ __SWIG_0 to 2, delete_, dot, set, normalize, X, Y and Length.
#define CS_VEC2_EXPORTS(Class, T, form)                                                                \
    CS_VALUE_CLASS_EXPORTS(Class, form)                                                                \
    form((CS_EXPORT zek::Class* CS_CORE(new_##Class##__SWIG_2)(T x, T y)),                             \
         return cs::run({}, [&] { return new zek::Class(x, y); });)                                   \
    form((CS_EXPORT T CS_CORE(Class##_dot)(const zek::Class* a, const zek::Class* b)),                 \
         return cs::run({cs::cref(a), cs::cref(b)}, [&] { return zek::Class::dot(*a, *b); });)        \
    form((CS_EXPORT void CS_CORE(Class##_set)(zek::Class* self, T x, T y)),                            \
         cs::run({cs::self(self)}, [&] { self->set(x, y); });)                                        \
    form((CS_EXPORT unsigned int CS_CORE(Class##_normalize)(zek::Class* self)),                        \
         return cs::run({cs::self(self)}, [&] { return self->normalize(); });)                        \
    CS_COMPONENT_EXPORTS(Class, X, T, x, form)                                                         \
    CS_COMPONENT_EXPORTS(Class, Y, T, y, form)                                                         \
    form((CS_EXPORT T CS_CORE(Class##_Length_get)(const zek::Class* self)),                            \
         return cs::run({cs::self(self)}, [&] { return self->length(); });)
