#pragma once
// Exports of zek::Variant, a plain value fixed when it is made. The constructors copy
// their argument; the getters of class type (Vec3d, Color3f, Str, VariantArr) return a
// new object each call, freed with its class's delete_ and independent of the variant.
// A getter of another kind than the one held goes to the core, which reports it.

#include "csCore.h"

#include "zekVariant.h"

#include <vector>

CS_VALUE_CLASS_EXPORTS(Variant, CS_FORM_DECLARE)
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_2)(int value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_3)(unsigned int value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_4)(double value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_5)(float value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_6)(unsigned int value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_7)(const zek::Vec3d* value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_8)(const zek::Color3f* value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_9)(const zek::Str* value);
// Narrow text passed to the core as it arrives (null gives the empty text).
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_10)(const char* value);
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_11)(const std::vector<zek::Variant>* value);
CS_EXPORT int CS_CORE(Variant_getInt)(const zek::Variant* self);
CS_EXPORT unsigned int CS_CORE(Variant_getUInt)(const zek::Variant* self);
CS_EXPORT double CS_CORE(Variant_getDouble)(const zek::Variant* self);
CS_EXPORT float CS_CORE(Variant_getFloat)(const zek::Variant* self);
CS_EXPORT unsigned int CS_CORE(Variant_getBool)(const zek::Variant* self);
CS_EXPORT zek::Vec3d* CS_CORE(Variant_getVec3d)(const zek::Variant* self);
CS_EXPORT zek::Color3f* CS_CORE(Variant_getColor3f)(const zek::Variant* self);
CS_EXPORT zek::Str* CS_CORE(Variant_getString)(const zek::Variant* self);
CS_EXPORT std::vector<zek::Variant>* CS_CORE(Variant_getArray)(const zek::Variant* self);
// zek::Variant::DataType: 0 none, 1 int, 2 unsigned, 3 double, 4 float, 5 bool, 6 Vec3d,
// 7 Color3f, 8 string, 9 array.
CS_EXPORT int CS_CORE(Variant_Type_get)(const zek::Variant* self);
CS_EXPORT unsigned int CS_CORE(Variant_IsValid_get)(const zek::Variant* self);
