/*
 * Turns a vector result of a FEM model into a scalar result holding the scaled length of each
 * vector. The factory makes the calculators, and each one keeps its own copy of the configuration
 * but writes its call counts back into the shared factory, so the counts of several calculators
 * add up there. init or setParams sets the scale, and calculate then reads the vectors from the
 * model and puts the scalar result into that same model.
 */
#include "qmFakeResultCalculator.h"

#include "QMODataFEMModel.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMODataScalarResult.h"
#include "QMODataVectorResult.h"
#include "QMODatabaseMetaData.h"

#include <cwchar>

namespace qmdbtest {

class FakeResultCalculator : public QMResultCalculator {
public:
    explicit FakeResultCalculator(FakeCalculatorFactory* pFactory) : m_factory(pFactory), m_config(pFactory->m_config) {}

    bool init(const QMDatabaseMetaData& metaData, const QMString& initString, const QMString&,
              QMString* errorMessage) override
    {
        if (m_config.init == FakeInit::RefuseSilently) return false;
        if (m_config.init == FakeInit::RefuseWithMessage) {
            *errorMessage = QMString(L"Refused by its configuration");
            return false;
        }
        // Checked before the init string is looked at, so an undescribed input refuses even a
        // valid "scale=2". A type without any infos is refused like an unknown ID.
        for (const QMResultCalculatorInput& input : m_config.inputs) {
            const QMDataResultInfoINPArray* pInfos = metaData.GetResultInfos(QMFEMResultType(input.resultType));
            if (!pInfos || !pInfos->GetByID(input.resultId)) return false;
        }
        const std::wstring sInit = initString.IsNull() ? std::wstring() : std::wstring(initString.CStr());
        if (sInit.empty()) return true;
        if (sInit == L"refuse") return false;
        // The prefix has six characters, so for "scale=2.5" parsing starts at "2.5".
        if (sInit.compare(0, 6, L"scale=") == 0) {
            m_dScale = std::wcstod(sInit.c_str() + 6, nullptr);
            return true;
        }
        *errorMessage = QMString((L"Unknown init string " + sInit).c_str());
        return false;
    }
    QMString calculatorId() const override { return QMString(m_config.sCalculatorID.c_str()); }
    QMString resultName() const override { return QMString(m_config.sResultName.c_str()); }
    QMFEMResultType outputResultType() const override { return m_config.outputType; }
    QMString resultIdString() const override { return QMString(m_config.sOwnIDString.c_str()); }
    QMFEMResultMappingType outputResultMapping() const override { return m_config.mapping; }
    unsigned inputCount() const override { return static_cast<unsigned>(m_config.inputs.size()); }
    // at() throws std::out_of_range for an index not below inputCount().
    QMResultCalculatorInput input(unsigned index) const override { return m_config.inputs.at(index); }
    bool getParams(QMResultCalculatorParams* params) const override
    {
        if (!params) return false;
        params->setValue(qdl::String("scale"), qdl::Variant(m_dScale));
        return true;
    }
    bool setParams(const QMResultCalculatorParams& params) override
    {
        const qdl::Variant scale = params.value(qdl::String("scale"));
        // The negated comparison also refuses NaN, for which "> 0.0" is false. An integer variant
        // is refused too, and a refusal leaves the old scale in place.
        if (scale.type() != qdl::Variant::DOUBLE || !(scale.getDouble() > 0.0)) return false;
        const double dScale = scale.getDouble();
        m_dScale = dScale;
        return true;
    }
    bool calculate(const QMResultID& resultId, bool computeNodeAverageData, QMDataFEMModel* model) override
    {
        FakeCalculatorFactory& factory = *m_factory;
        // Counted before the input is looked up, so the calculations include the failed ones.
        ++factory.m_iCalculations;
        factory.m_bLastNodeAverages = computeNodeAverageData;
        // Only the first configured input is read. A null model, an empty input list and a missing
        // result all end as a null vector result.
        const QMDataVectorResult* pVector =
            model && !m_config.inputs.empty() ? model->GetVectorResultByID(QMResultID(m_config.inputs[0].resultId, -1))
                                              : nullptr;
        if (!pVector) {
            ++factory.m_iFailures;
            return false;
        }
        qdl::ref<QMDataScalarResult> result(new QMDataScalarResult);
        result->SetResultID(resultId);
        for (int p = 0; p < pVector->GetNumParts(); ++p) {
            const QMDataPartVectorResult* pPart = pVector->GetPart(p);
            qdl::ref<QMDataPartScalarResult> part(pPart ? new QMDataPartScalarResult : nullptr);
            if (pPart) {
                QMRealArray afValues;
                // A vector of length 5 with scale 2 gives 10.
                for (int i = 0; i < pPart->GetNumVectors(); ++i) afValues.Append(m_dScale * pPart->GetVector(i).GetLength());
                part->SetMapping(pPart->GetMapping());
                part->CopyData(afValues);
            }
            // A missing part is passed on as null instead of being skipped, so there is one
            // AddPart call for each part of the vector result.
            result->AddPart(part.p());
        }
        if (computeNodeAverageData && model->GetGeometry()) result->ComputeNodeAverage(model->GetGeometry());
        // Removing the result with this ID first makes a repeated calculation replace the earlier
        // result.
        model->RemoveScalarResultByID(resultId);
        model->AddScalarResult(result.p());
        return true;
    }

private:
    qdl::ref<FakeCalculatorFactory> m_factory;
    FakeCalculatorConfig m_config;
    double m_dScale = 1.0;
};

qdl::ref<QMResultCalculator> FakeCalculatorFactory::create()
{
    ++m_iCreated;
    return qdl::ref<QMResultCalculator>(new FakeResultCalculator(this));
}

} // namespace qmdbtest
