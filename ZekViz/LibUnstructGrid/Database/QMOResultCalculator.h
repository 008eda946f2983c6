#pragma once
// QMResultCalculator: the abstract calculator of one derived result. It
// declares the results it reads (its inputs) and the result it produces, and
// computes that result into a FEM model once the inputs are loaded. The
// application supplies concrete calculators through factories
// (QMResultCalculatorFactory) registered in a QMResultCalculatorRegistry.

#include "QMODataInfo.h"
#include "QMOIds.h"
#include "QMOString.h"
#include "qdlObject.h"

class QMDataFEMModel;
class QMDatabaseMetaData;
class QMResultCalculatorParams;

// One input of a calculator: the result type and the result ID in the meta data.
struct QMResultCalculatorInput {
    int resultType;
    int resultId;
};

class QMResultCalculator : public qdl::Object {
public:
    ~QMResultCalculator() override;

    // Prepares the calculator for a database. False with an empty message:
    // the calculator does not apply to it; false with a message: an error.
    // The initialisation string is the calculator's own syntax; the result ID
    // string is the one its entry asks for (empty in the population).
    virtual bool init(const QMDatabaseMetaData& metaData, const QMString& initString, const QMString& resultIdString,
                      QMString* errorMessage) = 0;
    // The name its factory is registered under.
    virtual QMString calculatorId() const = 0;
    virtual QMString resultName() const = 0;
    // Scalar, vector, displacement or tensor.
    virtual QMFEMResultType outputResultType() const = 0;
    // Blank when the calculator takes the ID string it is given.
    virtual QMString resultIdString() const = 0;
    // Never QMFEM_RESMAPPING_UNKNOWN.
    virtual QMFEMResultMappingType outputResultMapping() const = 0;
    // At least 1.
    virtual unsigned inputCount() const = 0;
    virtual QMResultCalculatorInput input(unsigned index) const = 0;
    virtual bool getParams(QMResultCalculatorParams* params) const = 0;
    virtual bool setParams(const QMResultCalculatorParams& params) = 0;
    // Computes the result under resultId into the model (its present result
    // of that identity is replaced). False when an input is not in the model.
    virtual bool calculate(const QMResultID& resultId, bool computeNodeAverageData, QMDataFEMModel* model) = 0;
};
