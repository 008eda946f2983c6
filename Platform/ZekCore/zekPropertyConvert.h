#pragma once
// Property sets between the core's and the framework's forms. The framework's
// types are declared only: callers that use them include qdlPropertySet.h and
// qdlPropertySetCollection.h.

#include "zekPropertySet.h"
#include "zekPropertySetCollection.h"
#include "zekPtrRef.h"

namespace qdl {
class PropertySet;
class PropertySetCollection;
template <typename T>
class ref;
} // namespace qdl

namespace zek {

class PropertyConvert {
public:
    // A new collection with new sets of the same class types, keys and values, in order.
    static qdl::ref<qdl::PropertySetCollection> toQdlPropertySetCollection(const PropertySetCollection& collection);
    // A new set with the same class type, keys and values.
    static PtrRef<PropertySet> toPropertySet(const qdl::PropertySet& propertySet);
};

} // namespace zek
