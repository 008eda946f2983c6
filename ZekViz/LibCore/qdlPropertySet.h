#pragma once
// A class type text and a map from keys to variants, ordered by String's less-than
// (character codes unit by unit: "A" < "B" < "a").

#include "qdlObject.h"
#include "qdlString.h"
#include "qdlVariant.h"

#include <map>
#include <vector>

namespace qdl {

class PropertySet : public Object {
public:
    explicit PropertySet(const String& classType);
    PropertySet(const PropertySet& other);
    PropertySet& operator=(const PropertySet& other);
    ~PropertySet() override;

    // Equal class types and equal keys with equal values (the order of setting plays no part).
    bool operator==(const PropertySet& other) const;
    bool operator!=(const PropertySet& other) const { return !(*this == other); }

    String classType() const { return m_classType; }
    bool isEmpty() const { return m_values.empty(); }
    // An invalid variant when the key is absent.
    Variant value(const String& key) const;
    void setValue(const String& key, const Variant& value);
    bool contains(const String& key) const;
    // In key order; element i of allValues() belongs to element i of allKeys().
    std::vector<String> allKeys() const;
    std::vector<Variant> allValues() const;

private:
    String m_classType;
    std::map<String, Variant> m_values;
};

} // namespace qdl
