/*
 * Lets C# hold an ordered list of property sets and look them up by position or by class type. The
 * collection and the sets in it are counted separately: adding a set leaves the caller's reference
 * with the caller, and fetching one hands out no new reference. Deleting the collection gives back
 * just the caller's hold on it.
 */
#include "csPropertySetCollection.h"

CS_EXPORT zek::PropertySetCollection* CS_CORE(new_PropertySetCollection__SWIG_0)()
{
    return cs::run({}, [] { return cs::counted(new zek::PropertySetCollection()); });
}

CS_EXPORT zek::PropertySetCollection* CS_CORE(new_PropertySetCollection__SWIG_1)(
    const zek::PropertySetCollection* other)
{
    return cs::run({cs::cref(other)}, [&] { return cs::counted(new zek::PropertySetCollection(*other)); });
}

CS_EXPORT void CS_CORE(delete_PropertySetCollection)(zek::PropertySetCollection* self)
{
    cs::release(self);
}

CS_EXPORT zek::PropertySet* CS_CORE(PropertySetCollection_propertySet)(zek::PropertySetCollection* self,
                                                                        unsigned int index)
{
    // The set is borrowed: a caller who wants to keep it past the collection must call
    // RefCountedObject_addRef on it, and must not call delete_PropertySet without having done so.
    return cs::run({cs::self(self)}, [&] { return self->propertySet(index); });
}

CS_EXPORT void CS_CORE(PropertySetCollection_addPropertySet)(zek::PropertySetCollection* self,
                                                             zek::PropertySet* propertySet)
{
    // propertySet is not listed for checking because the core itself deals with null.
    cs::run({cs::self(self)}, [&] { self->addPropertySet(propertySet); });
}

CS_EXPORT unsigned int CS_CORE(PropertySetCollection_countOfType)(const zek::PropertySetCollection* self,
                                                                  const zek::Str* classType)
{
    // With sets of types A, B, A this gives 2 for A, while PropertySetCollection_Count_get gives
    // 3.
    return cs::run({cs::self(self), cs::cref(classType)}, [&] { return self->countOfType(*classType); });
}

CS_EXPORT zek::PropertySet* CS_CORE(PropertySetCollection_propertySetOfType)(zek::PropertySetCollection* self,
                                                                              const zek::Str* classType,
                                                                              unsigned int n)
{
    // n picks among the sets of this type, not among the whole list, and the result is borrowed
    // too.
    return cs::run({cs::self(self), cs::cref(classType)},
                   [&] { return self->propertySetOfType(*classType, n); });
}

CS_EXPORT unsigned int CS_CORE(PropertySetCollection_Count_get)(const zek::PropertySetCollection* self)
{
    return cs::run({cs::self(self)}, [&] { return self->count(); });
}

CS_EXPORT zek::RefCountedObject* CS_CORE(PropertySetCollection_SWIGUpcast)(zek::PropertySetCollection* self)
{
    return self;
}
