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
    PropertySetCollection(const PropertySetCollection&) = delete;
    PropertySetCollection& operator=(const PropertySetCollection&) = delete;
    ~PropertySetCollection() override;

    // Appends the set and takes a reference on it; null is reported and adds nothing.
    void addPropertySet(PropertySet* propertySet);
    size_t count() const { return m_propertySets.size(); }
    // Null, after the report, for an index at or past count().
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;

private:
    std::vector<PtrRef<PropertySet>> m_propertySets;
};

} // namespace zek
