/*
 * Holds an ordered list of property sets through counted pointers, so a listed set stays alive.
 * Null is kept out on adding, which lets the loops dereference each entry unchecked.
 */
#include "zekPropertySetCollection.h"

#include "qdlAssert.h"

namespace zek {

PropertySetCollection::PropertySetCollection() {}

PropertySetCollection::PropertySetCollection(const PropertySetCollection& other) : RefCountedObject()
{
    m_propertySets.reserve(other.m_propertySets.size());
    // The copy starts with count 0; the PtrRef built from the raw pointer takes its first
    // reference.
    for (const PtrRef<PropertySet>& set : other.m_propertySets) m_propertySets.push_back(new PropertySet(*set));
}

PropertySetCollection::~PropertySetCollection() {}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    QDL_ASSERT(propertySet);
    if (propertySet) m_propertySets.push_back(PtrRef<PropertySet>(propertySet));
}

PropertySet* PropertySetCollection::propertySet(size_t index)
{
    QDL_ASSERT(index < count());
    return index < count() ? m_propertySets[index].get() : nullptr;
}

const PropertySet* PropertySetCollection::propertySet(size_t index) const
{
    return const_cast<PropertySetCollection*>(this)->propertySet(index);
}

size_t PropertySetCollection::countOfType(const Str& classType) const
{
    size_t n = 0;
    for (const PtrRef<PropertySet>& set : m_propertySets)
        if (set->classType() == classType) ++n;
    return n;
}

PropertySet* PropertySetCollection::propertySetOfType(const Str& classType, size_t n)
{
    // n drops only on a type match: for types a, b, a and n = 1, the first a lowers it to 0 and
    // the third set is returned.
    for (const PtrRef<PropertySet>& set : m_propertySets)
        if (set->classType() == classType && n-- == 0) return set.get();
    return nullptr;
}

} // namespace zek
