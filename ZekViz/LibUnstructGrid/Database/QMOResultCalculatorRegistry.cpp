/*
 * Keeps the factories sorted by calculator ID and makes calculators by position, so an index found
 * through calculatorId must be used before the next registration, which may shift it.
 */
#include "QMOResultCalculatorRegistry.h"

#include <algorithm>

QMResultCalculatorRegistry::QMResultCalculatorRegistry() {}

QMResultCalculatorRegistry::~QMResultCalculatorRegistry() {}

bool QMResultCalculatorRegistry::registerCalculator(const qdl::String& calculatorId, QMResultCalculatorFactory* factory)
{
    QDL_ASSERT(factory);
    if (!factory) return false;
    for (const RegistryEntry& entry : m_entryArr) {
        if (entry.calculatorId == calculatorId) return false;
    }
    m_entryArr.push_back(RegistryEntry{calculatorId, qdl::ref<QMResultCalculatorFactory>(factory)});
    // Registering "b" and then "a" puts "a" at index 0, so the order in which managers try
    // calculators does not depend on the order of registration.
    std::stable_sort(m_entryArr.begin(), m_entryArr.end(),
                     [](const RegistryEntry& a, const RegistryEntry& b) { return a.calculatorId < b.calculatorId; });
    return true;
}

qdl::String QMResultCalculatorRegistry::calculatorId(unsigned index) const
{
    QDL_ASSERT(index < m_entryArr.size());
    if (index >= m_entryArr.size()) return qdl::String();
    return m_entryArr[index].calculatorId;
}

qdl::ref<QMResultCalculator> QMResultCalculatorRegistry::createCalculator(unsigned index) const
{
    QDL_ASSERT(index < m_entryArr.size());
    if (index >= m_entryArr.size()) return qdl::ref<QMResultCalculator>();
    const RegistryEntry& entry = m_entryArr[index];
    QDL_ASSERT(entry.factory.notNull());
    if (entry.factory.isNull()) return qdl::ref<QMResultCalculator>();
    // A reference of its own keeps the factory alive until create returns.
    qdl::ref<QMResultCalculatorFactory> factory = entry.factory;
    return factory->create();
}
