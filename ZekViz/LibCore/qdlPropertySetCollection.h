#pragma once
// Ordered list of property sets; the collection holds one reference on each set.
// Copies are deep: two collections never share a set.

#include "qdlObject.h"
#include "qdlPropertySet.h"

#include <vector>

namespace qdl {

class PropertySetCollection : public Object {
public:
    PropertySetCollection();
    PropertySetCollection(const PropertySetCollection& other);
    PropertySetCollection& operator=(const PropertySetCollection& other);
    ~PropertySetCollection() override;

    size_t count() const;
    // Null (after the report) for an index at or past count().
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // Appends the set and takes a reference on it; null is reported and adds nothing.
    void addPropertySet(PropertySet* propertySet);

    // Class types are compared exactly (case-sensitive).
    size_t countOfType(const String& classType) const;
    // The index-th set of that class type in collection order; null (after the report) when there
    // are fewer.
    PropertySet* propertySetOfType(const String& classType, size_t index);
    const PropertySet* propertySetOfType(const String& classType, size_t index) const;
    // Null when there is none.
    PropertySet* firstPropertySetOfType(const String& classType);
    const PropertySet* firstPropertySetOfType(const String& classType) const;

    void swap(PropertySetCollection& other);

private:
    const PropertySet* findOfType(const String& classType, size_t index) const;

    std::vector<ref<PropertySet>> m_propertySets;
};

} // namespace qdl
