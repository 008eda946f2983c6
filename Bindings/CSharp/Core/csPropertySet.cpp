/*
 * Gives C# access to a reference-counted set of keyed variants. The constructors hand over an
 * object with a reference already taken, and delete_PropertySet gives that reference back, so the
 * two must stay paired. Reads return objects of their own, and writes store a copy.
 */
#include "csPropertySet.h"

CS_EXPORT zek::PropertySet* CS_CORE(new_PropertySet__SWIG_0)(const zek::Str* classType)
{
    // cs::counted takes the caller's reference; without it the later cs::release would give back
    // one nobody took.
    return cs::run({cs::cref(classType)}, [&] { return cs::counted(new zek::PropertySet(*classType)); });
}

CS_EXPORT zek::PropertySet* CS_CORE(new_PropertySet__SWIG_1)(const zek::PropertySet* other)
{
    return cs::run({cs::cref(other)}, [&] { return cs::counted(new zek::PropertySet(*other)); });
}

CS_EXPORT void CS_CORE(delete_PropertySet)(zek::PropertySet* self)
{
    cs::release(self);
}

CS_EXPORT zek::Variant* CS_CORE(PropertySet_value)(const zek::PropertySet* self, const zek::Str* key)
{
    return cs::run({cs::self(self), cs::cref(key)}, [&] { return self->value(*key); });
}

CS_EXPORT void CS_CORE(PropertySet_setValue)(zek::PropertySet* self, const zek::Str* key, const zek::Variant* value)
{
    cs::run({cs::self(self), cs::cref(key), cs::val(value)}, [&] {
        // setValue gets a variant separate from the caller's, so changing the set cannot disturb
        // its own argument midway.
        const zek::Variant copy(*value);
        self->setValue(*key, copy);
    });
}

CS_EXPORT zek::Str* CS_CORE(PropertySet_ClassType_get)(const zek::PropertySet* self)
{
    return cs::run({cs::self(self)}, [&] { return self->classType(); });
}

CS_EXPORT std::vector<zek::Str>* CS_CORE(PropertySet_AllKeys_get)(const zek::PropertySet* self)
{
    return cs::run({cs::self(self)}, [&] { return self->allKeys(); });
}

CS_EXPORT std::vector<zek::Variant>* CS_CORE(PropertySet_AllValues_get)(const zek::PropertySet* self)
{
    return cs::run({cs::self(self)}, [&] { return self->allValues(); });
}

CS_EXPORT zek::RefCountedObject* CS_CORE(PropertySet_SWIGUpcast)(zek::PropertySet* self)
{
    // The compiler converts the pointer, which may shift the address if the base is not at the
    // start; null stays null.
    return self;
}
