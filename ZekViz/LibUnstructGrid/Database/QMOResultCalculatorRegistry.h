#pragma once
// QMResultCalculatorRegistry: the calculator factories an application
// offers, by calculator ID, kept sorted by ID; no ID twice. A database
// holding the registry builds its calculators from it when it opens.

#include "QMOResultCalculatorFactory.h"
#include "qdlString.h"

#include <vector>

class QMResultCalculatorRegistry : public qdl::Object {
public:
    struct RegistryEntry {
        qdl::String calculatorId;
        qdl::ref<QMResultCalculatorFactory> factory;
    };

    QMResultCalculatorRegistry();
    ~QMResultCalculatorRegistry() override;

    // Takes a reference on the factory. False, nothing changed, when the ID
    // is registered already; reports "factory" for a null one.
    bool registerCalculator(const qdl::String& calculatorId, QMResultCalculatorFactory* factory);
    unsigned calculatorCount() const { return static_cast<unsigned>(m_entryArr.size()); }
    // Report "index < m_entryArr.size()" and give the empty ID / null outside.
    qdl::String calculatorId(unsigned index) const;
    qdl::ref<QMResultCalculator> createCalculator(unsigned index) const;

private:
    std::vector<RegistryEntry> m_entryArr;
};
