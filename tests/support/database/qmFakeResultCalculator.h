#pragma once
// A result calculator for database tests: the length of a vector result,
// times the parameter "scale" (1 at the start), as a scalar result of the
// vector's mapping. Its factory sets how init answers and what the
// calculator declares, and counts what the calculators it made did.
//
// Init strings: "" keeps the scale 1, "scale=<x>" sets it, "refuse" refuses
// silently, anything else is refused with a message. A calculator whose
// inputs the meta data does not describe refuses silently.
#include "QMOResultCalculatorFactory.h"
#include "QMOResultCalculatorParams.h"
#include "qmFakeDataInterface.h"

#include <string>
#include <vector>

namespace qmdbtest {

enum class FakeInit { Accept, RefuseSilently, RefuseWithMessage };

struct FakeCalculatorConfig {
    std::wstring sCalculatorID = L"VectorLength";
    std::wstring sResultName = L"Velocity length";
    FakeInit init = FakeInit::Accept;
    std::wstring sOwnIDString;  // its resultIdString; blank takes the given one
    QMFEMResultType outputType = QM_RESTYPE_SCALAR;
    QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES;
    std::vector<QMResultCalculatorInput> inputs{{QM_RESTYPE_VECTOR, kVector}};
};

class FakeCalculatorFactory : public QMResultCalculatorFactory {
public:
    explicit FakeCalculatorFactory(const FakeCalculatorConfig& config = FakeCalculatorConfig()) : m_config(config) {}
    qdl::ref<QMResultCalculator> create() override;

    // Read by calculators made afterwards.
    FakeCalculatorConfig& Config() { return m_config; }
    int Created() const { return m_iCreated; }
    // calculate calls, and those of them that failed for a missing input.
    int Calculations() const { return m_iCalculations; }
    int Failures() const { return m_iFailures; }
    // The node-average flag of the last calculate call.
    bool LastNodeAverageFlag() const { return m_bLastNodeAverages; }

private:
    friend class FakeResultCalculator;
    FakeCalculatorConfig m_config;
    int m_iCreated = 0;
    int m_iCalculations = 0;
    int m_iFailures = 0;
    bool m_bLastNodeAverages = false;
};

} // namespace qmdbtest
