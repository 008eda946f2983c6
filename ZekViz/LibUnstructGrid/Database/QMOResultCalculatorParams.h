#pragma once
// QMResultCalculatorParams: the parameters of one result calculator, as named
// values. The keys and their meaning belong to the calculator; the database
// only hands the record on.

#include "qdlPropertySet.h"

class QMResultCalculatorParams {
public:
    QMResultCalculatorParams();

    // An invalid variant when the key is absent.
    qdl::Variant value(const qdl::String& key) const { return m_values.value(key); }
    void setValue(const qdl::String& key, const qdl::Variant& value) { m_values.setValue(key, value); }
    bool contains(const qdl::String& key) const { return m_values.contains(key); }
    bool isEmpty() const { return m_values.isEmpty(); }
    std::vector<qdl::String> allKeys() const { return m_values.allKeys(); }

private:
    qdl::PropertySet m_values;
};
