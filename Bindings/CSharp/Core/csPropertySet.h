#pragma once
// Exports of zek::PropertySet, a counted set of variants under keys with a class type.
// new_ takes one reference for the caller, delete_ gives it back. Values and key lists
// are new objects the caller frees (delete_Variant, delete_StrArr, delete_VariantArr).

#include "csCore.h"

#include "zekPropertySet.h"

namespace cs {
CS_TYPE_NAME("zek::PropertySet", zek::PropertySet);
} // namespace cs

CS_EXPORT zek::PropertySet* CS_CORE(new_PropertySet__SWIG_0)(const zek::Str* classType);
CS_EXPORT zek::PropertySet* CS_CORE(new_PropertySet__SWIG_1)(const zek::PropertySet* other);
CS_EXPORT void CS_CORE(delete_PropertySet)(zek::PropertySet* self);
CS_EXPORT zek::Variant* CS_CORE(PropertySet_value)(const zek::PropertySet* self, const zek::Str* key);
// The value by value: a pointer to a variant, copied.
CS_EXPORT void CS_CORE(PropertySet_setValue)(zek::PropertySet* self, const zek::Str* key, const zek::Variant* value);
CS_EXPORT zek::Str* CS_CORE(PropertySet_ClassType_get)(const zek::PropertySet* self);
CS_EXPORT std::vector<zek::Str>* CS_CORE(PropertySet_AllKeys_get)(const zek::PropertySet* self);
CS_EXPORT std::vector<zek::Variant>* CS_CORE(PropertySet_AllValues_get)(const zek::PropertySet* self);
CS_EXPORT zek::RefCountedObject* CS_CORE(PropertySet_SWIGUpcast)(zek::PropertySet* self);
