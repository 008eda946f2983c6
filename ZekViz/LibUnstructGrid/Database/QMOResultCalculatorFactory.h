#pragma once
// QMResultCalculatorFactory: makes the calculators of one kind; registered by
// name in a QMResultCalculatorRegistry.

#include "QMOResultCalculator.h"

class QMResultCalculatorFactory : public qdl::Object {
public:
    ~QMResultCalculatorFactory() override;
    // A new calculator, not yet initialised.
    virtual qdl::ref<QMResultCalculator> create() = 0;
};
