/*
 * Keeps an ordered vector of counted references to property sets and finds them by position or by
 * class type. Null never enters the vector: addPropertySet refuses it and copying skips it, so the
 * searches dereference entries without a test. Typed lookups share findOfType, and the non-const
 * accessors reuse the const path.
 */
#include "qdlPropertySetCollection.h"
#include "qdlAssert.h"

namespace qdl {

PropertySetCollection::PropertySetCollection() {}

PropertySetCollection::PropertySetCollection(const PropertySetCollection& other) : Object()
{
    m_propertySets.reserve(other.m_propertySets.size());
    for (const ref<PropertySet>& ps : other.m_propertySets) {
        if (ps.notNull()) m_propertySets.push_back(ref<PropertySet>(new PropertySet(*ps)));
    }
}

PropertySetCollection& PropertySetCollection::operator=(const PropertySetCollection& other)
{
    if (this != &other) {
        // The copy is completed before the swap, so an exception while cloning leaves this
        // collection unchanged. The old references go when the temporary is destroyed.
        PropertySetCollection copy(other);
        swap(copy);
    }
    return *this;
}

PropertySetCollection::~PropertySetCollection() {}

void PropertySetCollection::swap(PropertySetCollection& other) { m_propertySets.swap(other.m_propertySets); }

size_t PropertySetCollection::count() const { return m_propertySets.size(); }

PropertySet* PropertySetCollection::propertySet(size_t index)
{
    // Casting const away is sound here because the call started from a non-const collection, and
    // the bounds check stays in one place.
    return const_cast<PropertySet*>(static_cast<const PropertySetCollection*>(this)->propertySet(index));
}

const PropertySet* PropertySetCollection::propertySet(size_t index) const
{
    QDL_ASSERT(index < m_propertySets.size());
    if (index >= m_propertySets.size()) return nullptr;
    return m_propertySets[index].p();
}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    QDL_ASSERT(propertySet);
    // Adding the same set twice makes two entries that share it; a later copy of the collection
    // turns them into two separate sets.
    if (propertySet) m_propertySets.push_back(ref<PropertySet>(propertySet));
}

size_t PropertySetCollection::countOfType(const String& classType) const
{
    size_t n = 0;
    for (const ref<PropertySet>& ps : m_propertySets)
        if (ps->classType() == classType) ++n;
    return n;
}

const PropertySet* PropertySetCollection::findOfType(const String& classType, size_t index) const
{
    size_t seen = 0;
    for (const ref<PropertySet>& ps : m_propertySets) {
        if (ps->classType() == classType) {
            // Counts matches, not positions: with types A, B, A and index 1, the search for A
            // returns the third entry.
            if (seen == index) return ps.p();
            ++seen;
        }
    }
    return nullptr;
}

PropertySet* PropertySetCollection::propertySetOfType(const String& classType, size_t index)
{
    return const_cast<PropertySet*>(static_cast<const PropertySetCollection*>(this)->propertySetOfType(classType, index));
}

const PropertySet* PropertySetCollection::propertySetOfType(const String& classType, size_t index) const
{
    const PropertySet* ps = findOfType(classType, index);
    // The report belongs to this indexed lookup; firstPropertySetOfType calls findOfType directly,
    // so having no such set is a quiet null there.
    if (!ps) QDL_FAIL_MSG("Specified index is of of range");
    return ps;
}

PropertySet* PropertySetCollection::firstPropertySetOfType(const String& classType)
{
    return const_cast<PropertySet*>(findOfType(classType, 0));
}

const PropertySet* PropertySetCollection::firstPropertySetOfType(const String& classType) const
{
    return findOfType(classType, 0);
}

} // namespace qdl
