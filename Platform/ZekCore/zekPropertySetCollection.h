#pragma once
// Counted, ordered list of property sets; holds one reference on each.

#include "zekPropertySet.h"
#include "zekPtrRef.h"
#include "zekRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace zek {

class PropertySetCollection : public RefCountedObject {
public:
    PropertySetCollection();
    // A deep copy: a new collection (count 0) of new copies of the sets.
    PropertySetCollection(const PropertySetCollection& other);
    PropertySetCollection& operator=(const PropertySetCollection&) = delete;
    ~PropertySetCollection() override;

    // Appends the set and takes a reference on it; null is reported and adds nothing.
    void addPropertySet(PropertySet* propertySet);
    size_t count() const { return m_propertySets.size(); }
    // Null, after the report, for an index at or past count().
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // How many sets have the class type.
    size_t countOfType(const Str& classType) const;
    // The n-th set (from 0) of the class type; null when there are not that many.
    PropertySet* propertySetOfType(const Str& classType, size_t n);

private:
    std::vector<PtrRef<PropertySet>> m_propertySets;
};

} // namespace zek
