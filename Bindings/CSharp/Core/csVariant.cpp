/*
 * Moves single values of several kinds between C# and a variant. One constructor export per kind
 * picks the core overload through its argument's C++ type, and a matching getter takes the value
 * out again. Variant_Type_get tells which getter fits, so callers should ask it first when the
 * kind is unknown.
 */
#include "csVariant.h"

CS_VALUE_CLASS_EXPORTS(Variant, CS_FORM_DEFINE)

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_2)(int value)
{
    return cs::run({}, [&] { return new zek::Variant(value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_3)(unsigned int value)
{
    return cs::run({}, [&] { return new zek::Variant(value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_4)(double value)
{
    return cs::run({}, [&] { return new zek::Variant(value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_5)(float value)
{
    return cs::run({}, [&] { return new zek::Variant(value); });
}

// Has the same C signature as SWIG_3 but makes a bool. Without cs::flag the unsigned overload
// would be chosen: 1 gives type 2 through SWIG_3 and type 5 here.
CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_6)(unsigned int value)
{
    return cs::run({}, [&] { return new zek::Variant(cs::flag(value)); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_7)(const zek::Vec3d* value)
{
    // The core takes a reference, so the pointer is listed with cs::cref before the lambda
    // dereferences it; the other class-type constructors do the same.
    return cs::run({cs::cref(value)}, [&] { return new zek::Variant(*value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_8)(const zek::Color3f* value)
{
    return cs::run({cs::cref(value)}, [&] { return new zek::Variant(*value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_9)(const zek::Str* value)
{
    return cs::run({cs::cref(value)}, [&] { return new zek::Variant(*value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_10)(const char* value)
{
    // The guard list is empty on purpose, as null is an accepted argument here, unlike in the
    // constructors that use cs::cref.
    return cs::run({}, [&] { return new zek::Variant(value); });
}

CS_EXPORT zek::Variant* CS_CORE(new_Variant__SWIG_11)(const std::vector<zek::Variant>* value)
{
    return cs::run({cs::cref(value)}, [&] { return new zek::Variant(*value); });
}

CS_EXPORT int CS_CORE(Variant_getInt)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getInt(); });
}

CS_EXPORT unsigned int CS_CORE(Variant_getUInt)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getUInt(); });
}

CS_EXPORT double CS_CORE(Variant_getDouble)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getDouble(); });
}

CS_EXPORT float CS_CORE(Variant_getFloat)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getFloat(); });
}

CS_EXPORT unsigned int CS_CORE(Variant_getBool)(const zek::Variant* self)
{
    // The truth value crosses as unsigned int, the counterpart of the flag taken by SWIG_6.
    return cs::run({cs::self(self)}, [&] { return self->getBool(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(Variant_getVec3d)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getVec3d(); });
}

CS_EXPORT zek::Color3f* CS_CORE(Variant_getColor3f)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getColor3f(); });
}

CS_EXPORT zek::Str* CS_CORE(Variant_getString)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->getString(); });
}

CS_EXPORT std::vector<zek::Variant>* CS_CORE(Variant_getArray)(const zek::Variant* self)
{
    // Copies the whole list on each call. Fetching it anew for each element of a 100-element array
    // would copy 10,000 variants, so take it once and read from that.
    return cs::run({cs::self(self)}, [&] { return self->getArray(); });
}

CS_EXPORT int CS_CORE(Variant_Type_get)(const zek::Variant* self)
{
    // The core's kind crosses as its plain number, so renumbering the enum would change what C#
    // sees.
    return cs::run({cs::self(self)}, [&] { return self->type(); });
}

CS_EXPORT unsigned int CS_CORE(Variant_IsValid_get)(const zek::Variant* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isValid(); });
}
