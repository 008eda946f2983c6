#include "zekPropertySetCollection.h"

#include "qdlAssert.h"

namespace zek {

PropertySetCollection::PropertySetCollection() {}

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

} // namespace zek
