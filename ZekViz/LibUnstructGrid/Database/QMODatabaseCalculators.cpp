// QMDatabase: the result calculators (the manager built by Open, calculators
// by init string, their parameters).
#include "QMODatabase.h"

#include "QMODataDisplacements.h"
#include "QMODataScalarResult.h"
#include "QMODataTensorResult.h"
#include "QMODataVectorResult.h"
#include "QMODataInterface.h"
#include "QMODatabaseMetaData.h"
#include "qdlTimer.h"

namespace {

// The model's result of a calculator's output type: scalar, vector and
// tensor results by identity, displacements by result ID; null otherwise.
QMRefCountClass* DatabaseCalculatedResult(QMDataFEMModel* pModel, QMFEMResultType type, const QMResultID& resultID)
{
    // For displacements only the iID part of the result ID reaches the lookup, so two IDs that
    // share it find the same object.
    switch (type) {
    case QM_RESTYPE_SCALAR: return pModel->GetScalarResultByID(resultID);
    case QM_RESTYPE_VECTOR: return pModel->GetVectorResultByID(resultID);
    case QM_RESTYPE_TENSOR: return pModel->GetTensorResultByID(resultID);
    case QM_RESTYPE_DISPLACEMENT: return pModel->GetDisplacementsByID(resultID.iID);
    default: return nullptr;
    }
}

} // namespace

// Only swaps the reference. A manager built earlier keeps its calculators until
// BuildResultCalculators runs again. Null is accepted: the next build then leaves no manager, and
// the create and recreate calls fall back to an empty registry.
void QMDatabase::SetResultCalculatorRegistry(QMResultCalculatorRegistry* pRegistry)
{
    m_resultCalculatorRegistry = pRegistry;
}

// Starts over with a new manager filled from the registry alone, so calculators that
// CreateResultCalculator added to the previous manager are not carried over. Afterwards
// m_compatibleResCalcs is null when the registry is null or empty, which is why the methods below
// test it before use.
void QMDatabase::BuildResultCalculators()
{
    // Cleared before the early return, so that a missing or empty registry does not leave the
    // manager of an earlier build in place.
    m_compatibleResCalcs = nullptr;
    if (m_resultCalculatorRegistry.isNull() || m_resultCalculatorRegistry->calculatorCount() == 0) return;
    m_compatibleResCalcs = new QMResultCalculatorManager;
    m_compatibleResCalcs->populateWithCompatibleResultCalculators(*m_resultCalculatorRegistry, *m_pMetaData);
    // Has to follow the population: the metadata is updated from the calculators that the manager
    // holds by then.
    m_compatibleResCalcs->updateMetaData(m_pMetaData);
}

// Needs a manager from BuildResultCalculators. Without one the call fails with a log entry only,
// and psErrorMessage stays unwritten; on a refused init string it is passed on for the manager to
// fill.
bool QMDatabase::CreateResultCalculator(const QMString& sCalculatorID, const QMString& sIDString,
                                        const QMString& sInitString, QMString* psErrorMessage)
{
    if (m_compatibleResCalcs.isNull()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("No result calculators available"));
        return false;
    }
    // A registry dropped since Open knows no calculator.
    const qdl::ref<QMResultCalculatorRegistry> registry =
        m_resultCalculatorRegistry.notNull() ? m_resultCalculatorRegistry : new QMResultCalculatorRegistry;
    if (!m_compatibleResCalcs->addInitStringCalculator(sCalculatorID, sIDString, sInitString, *registry, *m_pMetaData,
                                                       psErrorMessage))
        return false;
    // Reached only once the manager has accepted the calculator. The new result gets its metadata
    // entry here, where FindCalculatorResultInfo can find it by the calculator ID and ID string.
    m_compatibleResCalcs->updateMetaData(m_pMetaData);
    return true;
}

// Rebuilds the calculator known under the same ID pair, then marks its result stale in every
// loaded state, since values already in the models stem from the former init string. Success
// depends on the manager alone: when no metadata entry matches, nothing is marked and the return
// is still true.
bool QMDatabase::RecreateResultCalculator(const QMString& sCalculatorID, const QMString& sIDString,
                                          const QMString& sInitString, QMString* psErrorMessage)
{
    QDL_ASSERT(m_compatibleResCalcs.notNull());
    if (m_compatibleResCalcs.isNull()) return false;
    const qdl::ref<QMResultCalculatorRegistry> registry =
        m_resultCalculatorRegistry.notNull() ? m_resultCalculatorRegistry : new QMResultCalculatorRegistry;
    if (!m_compatibleResCalcs->recreateInitStringCalculator(sCalculatorID, sIDString, sInitString, *registry,
                                                            *m_pMetaData, psErrorMessage))
        return false;
    // Must come before the lookup below, which searches the metadata and not the manager.
    m_compatibleResCalcs->updateMetaData(m_pMetaData);
    QMDataResultInfoINPArray* pInfos = nullptr;
    const int iInfo = FindCalculatorResultInfo(sCalculatorID, sIDString, &pInfos);
    if (iInfo >= 0) {
        const QMDataResultInfo* pInfo = pInfos->GetAt(iInfo);
        MarkResultStale(pInfo->m_resultType, QMResultID(pInfo->GetID(), -1));
    }
    return true;
}

// Takes the calculator out of the manager first and its entry out of the metadata second. False
// before the manager removal means that nothing changed; false after it means that the calculator
// is gone but no metadata entry matched.
bool QMDatabase::DeleteResultCalculator(const QMString& sCalculatorID, const QMString& sIDString)
{
    QDL_ASSERT(m_compatibleResCalcs.notNull());
    if (m_compatibleResCalcs.isNull()) return false;
    if (!m_compatibleResCalcs->removeInitStringCalculator(sCalculatorID, sIDString)) return false;
    QMDataResultInfoINPArray* pInfos = nullptr;
    const int iInfo = FindCalculatorResultInfo(sCalculatorID, sIDString, &pInfos);
    if (iInfo < 0) return false;
    // The index is valid only in the array that the lookup handed back, as each result type has
    // its own.
    pInfos->RemoveAt(iInfo, 1, true);
    return true;
}

// Maps the result ID to an index in the manager and checks the type found there against the one
// asked for. Each assertion is paired with a plain test, so a mismatch yields null even where
// assertions do nothing. The raw pointer passes no ownership to the caller.
QMResultCalculator* QMDatabase::FindResultCalculator(QMFEMResultType resultType, int resultId) const
{
    QDL_ASSERT(m_compatibleResCalcs.notNull());
    if (m_compatibleResCalcs.isNull()) return nullptr;
    QDL_ASSERT(m_compatibleResCalcs->calculatorCount() > 0);
    const unsigned calcIdx = m_compatibleResCalcs->calculatorIndex(resultId);
    QDL_ASSERT(calcIdx < m_compatibleResCalcs->calculatorCount());
    // An index at or past the count means no calculator for this ID: with 3 calculators, 0 to 2
    // are accepted and 3 or more gives null.
    if (calcIdx >= m_compatibleResCalcs->calculatorCount()) return nullptr;
    // The manager hands out const calculators, while SetResultCalculatorParams has to call
    // setParams on the one returned.
    QMResultCalculator* calculator = const_cast<QMResultCalculator*>(m_compatibleResCalcs->calculator(calcIdx));
    QDL_ASSERT(calculator);
    if (!calculator) return nullptr;
    QDL_ASSERT(calculator->outputResultType() == resultType);
    if (calculator->outputResultType() != resultType) return nullptr;
    return calculator;
}

bool QMDatabase::SetResultCalculatorParams(QMFEMResultType resultType, int resultId,
                                           const QMResultCalculatorParams& params)
{
    QMResultCalculator* calculator = FindResultCalculator(resultType, resultId);
    if (!calculator) return false;
    if (!calculator->setParams(params)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Failed to set calculator parameters for calculator with result '%1'")
                                        .arg(QMToQdlString(calculator->resultName())));
        return false;
    }
    // Only after the parameters were accepted; a refused set leaves the loaded results unmarked.
    // Without the mark, values calculated with the former parameters would pass as current in
    // IsStale.
    MarkResultStale(resultType, QMResultID(resultId, -1));
    return true;
}

bool QMDatabase::GetResultCalculatorParams(QMFEMResultType resultType, int resultId,
                                           QMResultCalculatorParams* pParams) const
{
    const QMResultCalculator* calculator = FindResultCalculator(resultType, resultId);
    // With no matching calculator the result is false and pParams is not touched.
    return calculator && calculator->getParams(pParams);
}

// Returns the position within one type's array and that array through ppInfos; the two belong
// together. A match at position 2 of the vector infos returns 2 with ppInfos set to the vector
// array. The first match in the order of aTypes wins. On -1 ppInfos is left as it was, so callers
// test the index before using it.
int QMDatabase::FindCalculatorResultInfo(const QMString& sCalculatorID, const QMString& sIDString,
                                         QMDataResultInfoINPArray** ppInfos)
{
    static const QMFEMResultType aTypes[4] = {QM_RESTYPE_SCALAR, QM_RESTYPE_VECTOR, QM_RESTYPE_TENSOR,
                                              QM_RESTYPE_DISPLACEMENT};
    for (QMFEMResultType type : aTypes) {
        QMDataResultInfoINPArray* pInfos = m_pMetaData->GetResultInfos(type);
        for (int i = 0; i < pInfos->GetSize(); ++i) {
            QMDataResultInfo* info = pInfos->GetAt(i);
            QDL_ASSERT(info);
            if (!info || info->GetCalculatorID() != sCalculatorID) continue;
            // The stored ID string too: a blank one reads back as a built one.
            if (info->GetIDString() != sIDString && info->m_sIDString != sIDString) continue;
            *ppInfos = pInfos;
            return i;
        }
    }
    return -1;
}

void QMDatabase::RunResultCalculators(QMDataFEMModel* pModel,
                                      const std::vector<QMResultCalculatorManager::CalculatorInvokation>& invocations)
{
    if (invocations.empty() || !pModel || !m_pInterface) return;
    const bool bComputeNodeAverages = m_pInterface->GetComputeNodeAverageData();
    for (const QMResultCalculatorManager::CalculatorInvokation& invocation : invocations) {
        // Holding a reference keeps the calculator alive through the calculation and the log
        // calls.
        qdl::ref<QMResultCalculator> calculator = invocation.calculator;
        if (calculator.isNull()) continue;
        const QMResultID& resultId = invocation.resultId;
        // The stale set is keyed by object, not by result ID, so the object now in the model must
        // be looked up to drop its mark. A mark left behind would let DeleteUnreferencedItems
        // treat the recalculated result as outdated.
        if (!m_staleObjectSet.empty()) {
            if (QMRefCountClass* pPresent = DatabaseCalculatedResult(pModel, calculator->outputResultType(), resultId))
                m_staleObjectSet.erase(qdl::ref<QMRefCountClass>(pPresent));
        }
        const qdl::String name = QMToQdlString(calculator->resultName());
        QDL_LOG_INFO(m_logger.p(), qdl::String("Calculating result '%1' (resultId: %2)...").arg(name).arg(resultId.iID));
        qdl::Timer timer;
        // A calculator whose input is not in the model (its kind was not
        // requested and not read before) fails; the load goes on.
        if (!calculator->calculate(resultId, bComputeNodeAverages, pModel))
            QDL_LOG_ERROR(m_logger.p(),
                          qdl::String("Error calculating result '%1' (resultId: %2)").arg(name).arg(resultId.iID));
        // Written after a failed calculation too, so it marks the end of the attempt and the time
        // spent on it.
        QDL_LOG_INFO(m_logger.p(), qdl::String("Calculating result done. Time used: %1").arg(timer.time(), 0, 'g', -1));
    }
}
