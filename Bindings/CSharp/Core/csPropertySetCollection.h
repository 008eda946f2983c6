#pragma once
// Exports of zek::PropertySetCollection, a counted list of property sets. new_ takes one
// reference for the caller (the copy is deep), delete_ gives it back. The sets it
// returns are its own, borrowed. Indices go to the core unchecked (past the end: null).

#include "csCore.h"
#include "csPropertySet.h"

#include "zekPropertySetCollection.h"

CS_EXPORT zek::PropertySetCollection* CS_CORE(new_PropertySetCollection__SWIG_0)();
CS_EXPORT zek::PropertySetCollection* CS_CORE(new_PropertySetCollection__SWIG_1)(
    const zek::PropertySetCollection* other);
CS_EXPORT void CS_CORE(delete_PropertySetCollection)(zek::PropertySetCollection* self);
CS_EXPORT zek::PropertySet* CS_CORE(PropertySetCollection_propertySet)(zek::PropertySetCollection* self,
                                                                        unsigned int index);
// The collection takes its own reference; null is refused by the core.
CS_EXPORT void CS_CORE(PropertySetCollection_addPropertySet)(zek::PropertySetCollection* self,
                                                             zek::PropertySet* propertySet);
CS_EXPORT unsigned int CS_CORE(PropertySetCollection_countOfType)(const zek::PropertySetCollection* self,
                                                                  const zek::Str* classType);
CS_EXPORT zek::PropertySet* CS_CORE(PropertySetCollection_propertySetOfType)(zek::PropertySetCollection* self,
                                                                              const zek::Str* classType,
                                                                              unsigned int n);
CS_EXPORT unsigned int CS_CORE(PropertySetCollection_Count_get)(const zek::PropertySetCollection* self);
CS_EXPORT zek::RefCountedObject* CS_CORE(PropertySetCollection_SWIGUpcast)(zek::PropertySetCollection* self);
