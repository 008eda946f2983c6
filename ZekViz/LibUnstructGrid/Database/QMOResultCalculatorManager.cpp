/*
 * Keeps the calculators that accept one database's meta data and gives each a result ID from a
 * range of its own. Entries are built from the registry, in bulk or one at a time with an
 * initialisation string, and are stored after init and the declaration checks have passed.
 * updateMetaData publishes the entries as result infos, so that a state request can name their
 * IDs; getRequiredCalculators then sorts such a request into results to read and calculators to
 * run. The result ID links these steps, as an entry's position shifts when an earlier one is
 * removed.
 */
#include "QMOResultCalculatorManager.h"

#include "QMODatabaseMetaData.h"

namespace {

// A result counts as calculated when an entry holds its ID, whatever its origin, so the database's
// own result IDs must stay clear of the numbers handed out from here up.
const int kCalculatorManagerFirstResultId = 4242000;
// The largest unsigned value, which no position in the list reaches.
const unsigned kCalculatorManagerNoIndex = static_cast<unsigned>(-1);

// These are the four types updateMetaData has lists for. A type added here also needs a slot there
// and a branch in getRequiredCalculators.
bool CalculatorManagerIsInputType(int type)
{
    return type == QM_RESTYPE_SCALAR || type == QM_RESTYPE_VECTOR || type == QM_RESTYPE_TENSOR ||
           type == QM_RESTYPE_DISPLACEMENT;
}

// For an init that refuses without a message: the calculator does not fit this database, which is
// normal, hence the info level.
void CalculatorManagerLogIgnored(qdl::Logger* pLogger, const qdl::String& calculatorId)
{
    QDL_LOG_INFO(pLogger, qdl::String("Ignoring incompatible result calculator, calculatorId: ") + calculatorId);
}

qdl::String CalculatorManagerInitError(const qdl::String& calculatorId, const QMString& message)
{
    return qdl::String("Error initializing result calculator, calculatorId: %1. Error '%2'")
        .arg(calculatorId)
        .arg(QMToQdlString(message));
}

// The registry index of the calculator ID, -1 when it is not registered.
int CalculatorManagerRegistryIndex(const QMResultCalculatorRegistry& registry, const qdl::String& calculatorId)
{
    // The registry refuses an ID it already has, so the first match is the sole one.
    for (unsigned i = 0; i < registry.calculatorCount(); ++i) {
        if (registry.calculatorId(i) == calculatorId) return static_cast<int>(i);
    }
    return -1;
}

// A calculator that sets its own ID string must set the one asked for;
// logged when it does not.
bool CalculatorManagerIdStringFits(qdl::Logger* pLogger, const qdl::String& calculatorId,
                                   const QMResultCalculator& calculator, const QMString& idString)
{
    // To be called after init, which hands idString to the calculator. A blank answer means the
    // calculator sets none of its own, and the requested string stands.
    const QMString calcIdString = calculator.resultIdString();
    if (calcIdString.IsBlank() || calcIdString == idString) return true;
    QDL_LOG_ERROR(pLogger, qdl::String("Ignoring calculator %1: Calculator sets a different resultIdString than the "
                                       "one in initOptions. '%2' != '%3'")
                               .arg(calculatorId)
                               .arg(QMToQdlString(calcIdString))
                               .arg(QMToQdlString(idString)));
    return false;
}

} // namespace

QMResultCalculatorManager::QMResultCalculatorManager()
    : m_logger(qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct"))),
      m_nextCalculatorResultId(kCalculatorManagerFirstResultId)
{
}

QMResultCalculatorManager::~QMResultCalculatorManager() {}

bool QMResultCalculatorManager::checkDeclarations(const QMString& calculatorId,
                                                  const QMResultCalculator& calculator)
{
    // Holds the text of the first condition that fails and stays null while all hold. The same
    // text serves the assertion report and the log message.
    const char* szFailed = nullptr;
    const QMFEMResultMappingType calcResultMapping = calculator.outputResultMapping();
    const QMFEMResultType calcResultType = calculator.outputResultType();
    const unsigned inputCount = calculator.inputCount();
    if (calcResultMapping == QMFEM_RESMAPPING_UNKNOWN) {
        szFailed = "calcResultMapping != QMFEM_RESMAPPING_UNKNOWN";
    } else if (!CalculatorManagerIsInputType(calcResultType)) {
        szFailed = "calcResultType == QM_RESTYPE_SCALAR || calcResultType == QM_RESTYPE_VECTOR || "
                   "calcResultType == QM_RESTYPE_TENSOR || calcResultType == QM_RESTYPE_DISPLACEMENT";
    } else if (inputCount == 0) {
        szFailed = "inputCount > 0";
    } else {
        // Ends at the first input with an unusable type, so one bad input refuses the whole
        // calculator.
        for (unsigned i = 0; i < inputCount && !szFailed; ++i) {
            if (!CalculatorManagerIsInputType(calculator.input(i).resultType))
                szFailed = "inputResultType == QM_RESTYPE_SCALAR || inputResultType == QM_RESTYPE_VECTOR || "
                           "inputResultType == QM_RESTYPE_TENSOR || inputResultType == QM_RESTYPE_DISPLACEMENT";
        }
    }
    if (!szFailed) return true;
    // The report does not replace the refusal: false still goes back, and the callers then leave
    // their entries as they were.
    QDL_ASSERT_EXPR(false, szFailed);
    QDL_LOG_ERROR(m_logger.p(), CalculatorManagerInitError(QMToQdlString(calculatorId), QMString(szFailed)));
    return false;
}

void QMResultCalculatorManager::appendEntry(const qdl::ref<QMResultCalculator>& calculator, const QMString& idString)
{
    // The counter moves on with each entry and is not set back by removing or clearing. After two
    // additions (4242000 and 4242001) and the removal of the second, the next entry gets 4242002.
    m_calculatorArr.push_back(CalcEntry{m_nextCalculatorResultId++, calculator, idString});
}

void QMResultCalculatorManager::populateWithCompatibleResultCalculators(const QMResultCalculatorRegistry& registry,
                                                                        const QMDatabaseMetaData& metaData)
{
    // Entries added with an initialisation string go too. The ID counter runs on: if the first run
    // took three calculators, a second run starts at 4242003, and IDs kept from the first find no
    // entry.
    m_calculatorArr.clear();
    for (unsigned i = 0; i < registry.calculatorCount(); ++i) {
        const qdl::String calculatorId = registry.calculatorId(i);
        qdl::ref<QMResultCalculator> calculator = registry.createCalculator(i);
        QDL_ASSERT(calculator.notNull());
        // A failure here or below skips this calculator and goes on with the next, so one bad
        // factory does not cost the others.
        if (calculator.isNull()) continue;
        QMString errorMessage(L"");
        // With both strings empty, a calculator that cannot work without an initialisation string
        // has to return false here. The message decides how that is logged: empty means it does
        // not fit, anything else is an error.
        if (!calculator->init(metaData, QMString(L""), QMString(L""), &errorMessage)) {
            if (errorMessage.IsEmpty()) {
                CalculatorManagerLogIgnored(m_logger.p(), calculatorId);
            } else {
                QDL_LOG_ERROR(m_logger.p(), CalculatorManagerInitError(calculatorId, errorMessage));
            }
            continue;
        }
        if (!checkDeclarations(QMString(calculatorId), *calculator)) continue;
        // Nobody asked for an ID string here, so the entry takes the calculator's own. A later
        // removal or recreation must pass this same string.
        appendEntry(calculator, calculator->resultIdString());
        QDL_LOG_INFO(m_logger.p(), qdl::String("Adding compatible result calculator, calculatorId: %1, resultName: %2")
                                       .arg(calculatorId)
                                       .arg(QMToQdlString(calculator->resultName())));
    }
}

bool QMResultCalculatorManager::addInitStringCalculator(const QMString& calculatorId, const QMString& idString,
                                                        const QMString& initString,
                                                        const QMResultCalculatorRegistry& registry,
                                                        const QMDatabaseMetaData& metaData, QMString* errorMessage)
{
    // The pointer is handed to init and the text decides how a refusal is treated, so it must
    // exist and start out empty.
    QDL_ASSERT(errorMessage);
    if (!errorMessage) return false;
    *errorMessage = QMString(L"");
    const qdl::String qdlCalculatorId = QMToQdlString(calculatorId);
    for (unsigned i = 0; i < registry.calculatorCount(); ++i) {
        if (!(registry.calculatorId(i) == qdlCalculatorId)) continue;
        qdl::ref<QMResultCalculator> calculator = registry.createCalculator(i);
        QDL_ASSERT(calculator.notNull());
        if (calculator.isNull()) return false;
        // A refusal with a message ends the call. One without lets the loop run on, and as
        // registered IDs are unique it finds nothing more; the caller then gets false with an
        // empty message, just as for an unknown ID.
        if (!calculator->init(metaData, initString, idString, errorMessage)) {
            if (!errorMessage->IsEmpty()) {
                QDL_LOG_WARNING(m_logger.p(), CalculatorManagerInitError(qdlCalculatorId, *errorMessage));
                return false;
            }
            CalculatorManagerLogIgnored(m_logger.p(), qdlCalculatorId);
            continue;
        }
        // Both checks come before the entry is made, so a failure uses up no result ID. They log
        // their reason but do not write it to errorMessage.
        if (!CalculatorManagerIdStringFits(m_logger.p(), qdlCalculatorId, *calculator, idString)) return false;
        if (!checkDeclarations(calculatorId, *calculator)) return false;
        // Stores the requested string even when the calculator's own is blank, so that the pair
        // passed here finds the entry again. An existing entry with the same pair is not looked
        // for: a second call adds a second entry with its own result ID.
        appendEntry(calculator, idString);
        QDL_LOG_INFO(m_logger.p(), qdl::String("Adding result calculator, calculatorId: %1, resultName: %2, idString: %3")
                                       .arg(qdlCalculatorId)
                                       .arg(QMToQdlString(calculator->resultName()))
                                       .arg(QMToQdlString(idString)));
        return true;
    }
    return false;
}

bool QMResultCalculatorManager::recreateInitStringCalculator(const QMString& calculatorId, const QMString& idString,
                                                             const QMString& initString,
                                                             const QMResultCalculatorRegistry& registry,
                                                             const QMDatabaseMetaData& metaData,
                                                             QMString* errorMessage)
{
    QDL_ASSERT(errorMessage);
    if (!errorMessage) return false;
    *errorMessage = QMString(L"");
    const qdl::String qdlCalculatorId = QMToQdlString(calculatorId);
    const int iRegistryIndex = CalculatorManagerRegistryIndex(registry, qdlCalculatorId);
    if (iRegistryIndex < 0) return false;
    // Built beside the old calculator, which stays in its entry until init and both checks have
    // passed.
    qdl::ref<QMResultCalculator> calculator = registry.createCalculator(static_cast<unsigned>(iRegistryIndex));
    QDL_ASSERT(calculator.notNull());
    if (calculator.isNull()) return false;

    // Points into the vector, which stays valid because nothing is added or erased before the
    // assignment below.
    CalcEntry* pEntry = nullptr;
    for (size_t i = 0; i < m_calculatorArr.size() && !pEntry; ++i) {
        QDL_ASSERT(m_calculatorArr[i].calculator.notNull());
        if (m_calculatorArr[i].calculator.isNull()) continue;
        // The ID is asked of the stored calculator, not kept in the entry, so a calculator must
        // report the ID it is registered under or its entry is not found.
        if (m_calculatorArr[i].calculator->calculatorId() != calculatorId || m_calculatorArr[i].idString != idString)
            continue;
        // The new calculator is initialised once a matching entry is found. A refusal with a
        // message ends the search; one without lets it go on to a later entry with the same pair.
        if (calculator->init(metaData, initString, idString, errorMessage)) {
            pEntry = &m_calculatorArr[i];
        } else if (!errorMessage->IsEmpty()) {
            QDL_LOG_ERROR(m_logger.p(), CalculatorManagerInitError(qdlCalculatorId, *errorMessage));
            return false;
        } else {
            CalculatorManagerLogIgnored(m_logger.p(), qdlCalculatorId);
        }
    }
    // Null when no entry matched or when init refused without a message.
    if (!pEntry) return false;

    if (!CalculatorManagerIdStringFits(m_logger.p(), qdlCalculatorId, *calculator, idString)) return false;
    if (!checkDeclarations(calculatorId, *calculator)) return false;
    // The result ID and ID string stay, so state requests that name the ID reach the new
    // calculator. A changed name or mapping gets into the meta data with the next updateMetaData.
    pEntry->calculator = calculator;
    QDL_LOG_INFO(m_logger.p(), qdl::String("Recreating result calculator, calculatorId: %1, resultName: %2, idString: %3")
                                   .arg(qdlCalculatorId)
                                   .arg(QMToQdlString(calculator->resultName()))
                                   .arg(QMToQdlString(idString)));
    return true;
}

bool QMResultCalculatorManager::removeInitStringCalculator(const QMString& calculatorId, const QMString& idString)
{
    for (size_t i = 0; i < m_calculatorArr.size(); ++i) {
        QDL_ASSERT(m_calculatorArr[i].calculator.notNull());
        if (m_calculatorArr[i].calculator.isNull()) continue;
        if (m_calculatorArr[i].calculator->calculatorId() == calculatorId && m_calculatorArr[i].idString == idString) {
            // Later entries move down by one: with three entries, removing the first takes the
            // last from index 2 to 1, while its result ID stays. Indices held by callers must be
            // fetched again. The meta data is not touched here.
            m_calculatorArr.erase(m_calculatorArr.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

QMResultCalculator* QMResultCalculatorManager::calculator(unsigned index)
{
    QDL_ASSERT(index < m_calculatorArr.size());
    if (index >= m_calculatorArr.size()) return nullptr;
    // The plain pointer adds no reference, so it may be used only while the entry or another
    // reference keeps the calculator.
    return m_calculatorArr[index].calculator.p();
}

const QMResultCalculator* QMResultCalculatorManager::calculator(unsigned index) const
{
    // The cast lets both overloads share one range check; the other overload changes nothing in
    // the manager.
    return const_cast<QMResultCalculatorManager*>(this)->calculator(index);
}

int QMResultCalculatorManager::calculatorResultId(unsigned index) const
{
    QDL_ASSERT(index < m_calculatorArr.size());
    // No entry has -1, as the IDs count up from 4242000.
    if (index >= m_calculatorArr.size()) return -1;
    return m_calculatorArr[index].calculatorResultId;
}

// Also serves as the test for whether a result is calculated at all: getRequiredCalculators treats
// an ID without an index as one to read.
unsigned QMResultCalculatorManager::calculatorIndex(int calculatorResultId) const
{
    for (size_t i = 0; i < m_calculatorArr.size(); ++i) {
        if (m_calculatorArr[i].calculatorResultId == calculatorResultId) return static_cast<unsigned>(i);
    }
    return kCalculatorManagerNoIndex;
}

void QMResultCalculatorManager::updateMetaData(QMDatabaseMetaData* metaData) const
{
    QDL_ASSERT(metaData);
    if (!metaData) return;
    // New IDs per type: scalar, vector, tensor, displacement.
    static const QMFEMResultType aTypes[4] = {QM_RESTYPE_SCALAR, QM_RESTYPE_VECTOR, QM_RESTYPE_TENSOR,
                                              QM_RESTYPE_DISPLACEMENT};
    // Collects the IDs whose info is added in this call, not those replaced. An ID therefore goes
    // to the states present when it is first published, and repeated calls do not enter it again.
    QMIntArray aiNewIDs[4];
    for (const CalcEntry& entry : m_calculatorArr) {
        if (entry.calculator.isNull()) continue;
        const QMResultCalculator& calculator = *entry.calculator;
        // The position t stands for the same type in aTypes, aiNewIDs and the state lists below,
        // so the three must keep one order.
        int t = 0;
        while (t < 4 && aTypes[t] != calculator.outputResultType()) ++t;
        if (t == 4) continue;  // refused when the entry was made
        QMDataResultInfo* pInfo = new QMDataResultInfo;
        pInfo->SetID(entry.calculatorResultId);
        pInfo->SetIDString(entry.idString);
        pInfo->SetCalculatorID(calculator.calculatorId());
        pInfo->SetName(calculator.resultName());
        pInfo->SetResultType(calculator.outputResultType());
        pInfo->SetMapping(calculator.outputResultMapping());
        QMDataResultInfoINPArray* pInfos = metaData->GetResultInfos(aTypes[t]);
        // An info already there is overwritten in place, which keeps its position in the array,
        // and the temporary is deleted. Otherwise the array takes the pointer, so it must not be
        // deleted here.
        QMDataResultInfo* pOld = pInfos->GetByID(entry.calculatorResultId);
        if (pOld) {
            *pOld = *pInfo;
            delete pInfo;
        } else {
            pInfos->Add(pInfo);
            aiNewIDs[t].Append(entry.calculatorResultId);
        }
    }
    QMDataStateInfoINPArray* pStateInfos = metaData->GetStateInfos();
    for (int s = 0; s < pStateInfos->GetSize(); ++s) {
        QMDataStateInfo* pStateInfo = pStateInfos->GetAt(s);
        if (!pStateInfo) continue;
        // Same order as aTypes. A null list means the state keeps none of that type, and none is
        // made for it.
        QMIntArray* apaiLists[4] = {pStateInfo->GetScalarResultIDs(), pStateInfo->GetVectorResultIDs(),
                                    pStateInfo->GetTensorResultIDs(), pStateInfo->GetDisplacementResultIDs()};
        for (int t = 0; t < 4; ++t) {
            if (!apaiLists[t]) continue;
            for (int i = 0; i < aiNewIDs[t].GetNumItems(); ++i) {
                if (apaiLists[t]->Find(aiNewIDs[t].Get(i)) < 0) apaiLists[t]->Append(aiNewIDs[t].Get(i));
            }
        }
    }
}

// Works in two passes: the first sorts the requested IDs and marks the entries, the second adds
// the marked entries' inputs. Say entry 4242000 gives a scalar from vector 9 and displacement 3,
// and scalars 7 and 4242000 are requested: the native lists get scalar 7, vector 9 and
// displacement 3, and one invocation is appended. Neither output is emptied first.
void QMResultCalculatorManager::getRequiredCalculators(const QMStateSpec& stateSpec,
                                                       QMRequiredResultIDs* allRequiredNativeResultIds,
                                                       std::vector<CalculatorInvokation>* requiredCalculators) const
{
    QDL_ASSERT(allRequiredNativeResultIds);
    QDL_ASSERT(requiredCalculators);
    if (!allRequiredNativeResultIds || !requiredCalculators) return;
    QMRequiredResultIDs& native = *allRequiredNativeResultIds;
    // One mark per entry, so a result requested several times still gives a single invocation.
    std::vector<bool> abNoted(m_calculatorArr.size(), false);

    // The positions match apNativePairs. Displacements are handled apart because their lists hold
    // plain IDs instead of QMResultID values.
    const QMResultIDArray* apPairLists[3] = {stateSpec.pScalarResultIDs, stateSpec.pVectorResultIDs,
                                             stateSpec.pTensorResultIDs};
    QMResultIDArray* apNativePairs[3] = {&native.scalarResultIDs, &native.vectorResultIDs, &native.tensorResultIDs};
    for (int t = 0; t < 3; ++t) {
        // A null list counts as an empty request.
        for (int i = 0; apPairLists[t] && i < apPairLists[t]->GetNumItems(); ++i) {
            const QMResultID id = apPairLists[t]->Get(i);
            const unsigned index = calculatorIndex(id.iID);
            if (index == kCalculatorManagerNoIndex) {
                // Passed on whole, with whatever else the request put into it besides iID.
                apNativePairs[t]->Append(id);
            } else {
                abNoted[index] = true;
            }
        }
    }
    for (int i = 0; stateSpec.paiDisplacementIDs && i < stateSpec.paiDisplacementIDs->GetNumItems(); ++i) {
        const int iID = stateSpec.paiDisplacementIDs->Get(i);
        const unsigned index = calculatorIndex(iID);
        if (index == kCalculatorManagerNoIndex) {
            native.displacementResultIDs.Append(iID);
        } else {
            abNoted[index] = true;
        }
    }

    // Invocations follow the order of the entries, not that of the request.
    for (size_t e = 0; e < m_calculatorArr.size(); ++e) {
        if (!abNoted[e] || m_calculatorArr[e].calculator.isNull()) continue;
        const QMResultCalculator& calculator = *m_calculatorArr[e].calculator;
        for (unsigned i = 0; i < calculator.inputCount(); ++i) {
            const QMResultCalculatorInput input = calculator.input(i);
            // Input types were checked when the entry was made, so this catches a calculator that
            // has changed its answer since.
            if (!CalculatorManagerIsInputType(input.resultType)) {
                QDL_FAIL_MSG("Invalid result type");
                continue;
            }
            if (calculatorIndex(input.resultId) != kCalculatorManagerNoIndex) continue;  // calculated, never read
            if (input.resultType == QM_RESTYPE_DISPLACEMENT) {
                if (native.displacementResultIDs.Find(input.resultId) < 0)
                    native.displacementResultIDs.Append(input.resultId);
            } else {
                // Displacement is dealt with above and other types are refused, so what is left
                // for 2 is tensor.
                const int t = input.resultType == QM_RESTYPE_SCALAR ? 0 : input.resultType == QM_RESTYPE_VECTOR ? 1 : 2;
                apNativePairs[t]->AppendUnique(QMResultID(input.resultId, -1));
            }
        }
        // The invocation holds its own reference, so the calculator outlives a removal or
        // replacement of its entry before the load has run.
        requiredCalculators->push_back(
            CalculatorInvokation{m_calculatorArr[e].calculator, QMResultID(m_calculatorArr[e].calculatorResultId, -1)});
    }
}
