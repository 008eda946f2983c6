#pragma once
// Counted set of values under keys, with a class type text. Keys are kept in Str order.

#include "zekRefCountedObject.h"
#include "zekStr.h"
#include "zekVariant.h"

#include <map>
#include <vector>

namespace zek {

class PropertySet : public RefCountedObject {
public:
    explicit PropertySet(const Str& classType);
    // A new set (count 0) with the same class type and values.
    PropertySet(const PropertySet& other);
    PropertySet& operator=(const PropertySet&) = delete;
    ~PropertySet() override;

    Str classType() const { return m_classType; }
    // Replaces the value held under the key.
    void setValue(const Str& key, const Variant& value);
    // An invalid variant when the key is absent.
    Variant value(const Str& key) const;
    std::vector<Str> allKeys() const;
    // In the order of allKeys.
    std::vector<Variant> allValues() const;

private:
    Str m_classType;
    std::map<Str, Variant> m_values;
};

} // namespace zek
