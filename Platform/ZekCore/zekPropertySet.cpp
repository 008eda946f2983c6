/*
 * Keeps the values in one map sorted by key, so allKeys and allValues, which both walk that map,
 * match index by index.
 */
#include "zekPropertySet.h"

namespace zek {

PropertySet::PropertySet(const Str& classType) : m_classType(classType) {}

PropertySet::PropertySet(const PropertySet& other)
    : RefCountedObject(), m_classType(other.m_classType), m_values(other.m_values)
{
}

PropertySet::~PropertySet() {}

void PropertySet::setValue(const Str& key, const Variant& value)
{
    m_values[key] = value;
}

Variant PropertySet::value(const Str& key) const
{
    const std::map<Str, Variant>::const_iterator it = m_values.find(key);
    // Looking up with find leaves the map as it is, where operator[] would insert an entry for an
    // absent key.
    return it == m_values.end() ? Variant() : it->second;
}

std::vector<Str> PropertySet::allKeys() const
{
    std::vector<Str> keys;
    keys.reserve(m_values.size());
    for (const std::pair<const Str, Variant>& entry : m_values) keys.push_back(entry.first);
    return keys;
}

std::vector<Variant> PropertySet::allValues() const
{
    std::vector<Variant> values;
    values.reserve(m_values.size());
    for (const std::pair<const Str, Variant>& entry : m_values) values.push_back(entry.second);
    return values;
}

} // namespace zek
