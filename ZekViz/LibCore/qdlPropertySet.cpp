/*
 * Holds a class type and a sorted map of variants, both copied by value with the set. Reads go
 * through find and leave the map unchanged; setValue is the one method that adds or replaces an
 * entry. The listing methods and the comparison walk the map in key order, so two sets can be
 * compared in step.
 */
#include "qdlPropertySet.h"

namespace qdl {

PropertySet::PropertySet(const String& classType) : m_classType(classType) {}

PropertySet::PropertySet(const PropertySet& other) : Object(), m_classType(other.m_classType), m_values(other.m_values) {}

PropertySet& PropertySet::operator=(const PropertySet& other)
{
    if (this != &other) {
        m_classType = other.m_classType;
        m_values = other.m_values;
    }
    return *this;
}

PropertySet::~PropertySet() {}

bool PropertySet::operator==(const PropertySet& other) const
{
    if (m_classType != other.m_classType) return false;
    // Equal sizes let the loop advance b without an end test of its own.
    if (m_values.size() != other.m_values.size()) return false;
    std::map<String, Variant>::const_iterator a = m_values.begin();
    std::map<String, Variant>::const_iterator b = other.m_values.begin();
    for (; a != m_values.end(); ++a, ++b) {
        if (a->first != b->first || !(a->second == b->second)) return false;
    }
    return true;
}

Variant PropertySet::value(const String& key) const
{
    const std::map<String, Variant>::const_iterator it = m_values.find(key);
    // The index operator would insert an empty entry for a missing key, so the lookup uses find.
    return it == m_values.end() ? Variant() : it->second;
}

void PropertySet::setValue(const String& key, const Variant& value) { m_values[key] = value; }

bool PropertySet::contains(const String& key) const { return m_values.find(key) != m_values.end(); }

std::vector<String> PropertySet::allKeys() const
{
    std::vector<String> keys;
    keys.reserve(m_values.size());
    for (const auto& entry : m_values) keys.push_back(entry.first);
    return keys;
}

std::vector<Variant> PropertySet::allValues() const
{
    std::vector<Variant> values;
    values.reserve(m_values.size());
    for (const auto& entry : m_values) values.push_back(entry.second);
    return values;
}

} // namespace qdl
