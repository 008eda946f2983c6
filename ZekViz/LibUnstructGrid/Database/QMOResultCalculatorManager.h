#pragma once
// QMResultCalculatorManager: the calculators that fit one opened database,
// each entry with the result ID its result has in the meta data and in the
// states. Result IDs are handed out from 4242000 up, one per entry added,
// and never reused while the manager lives. An entry is named by its
// calculator's ID and its ID string. Messages go to "zek.qdl.unstruct".
//
// A calculator whose declarations fail the checks (mapping unknown, an
// output or input type other than scalar, vector, tensor or displacement,
// no inputs) is reported, logged and not taken.

#include "QMOResultCalculatorRegistry.h"
#include "QMORequiredResultIDs.h"
#include "QMOStateSpec.h"
#include "qdlLog.h"

#include <vector>

class QMResultCalculatorManager : public qdl::Object {
public:
    struct CalcEntry {
        int calculatorResultId;
        qdl::ref<QMResultCalculator> calculator;
        QMString idString;
    };
    // One calculator to run in a state load, and the result it produces.
    struct CalculatorInvokation {
        qdl::ref<QMResultCalculator> calculator;
        QMResultID resultId;
    };

    QMResultCalculatorManager();
    ~QMResultCalculatorManager() override;

    // Empties the entries, then takes every registered calculator that
    // accepts the meta data without an initialisation string.
    void populateWithCompatibleResultCalculators(const QMResultCalculatorRegistry& registry,
                                                 const QMDatabaseMetaData& metaData);
    // A calculator of the registered ID, initialised from the string, as a
    // new entry with the ID string. False, with a logged message, when it
    // does not initialise or sets another ID string; false without one for
    // an unknown ID. Report "errorMessage" when it is null (false then).
    bool addInitStringCalculator(const QMString& calculatorId, const QMString& idString, const QMString& initString,
                                 const QMResultCalculatorRegistry& registry, const QMDatabaseMetaData& metaData,
                                 QMString* errorMessage);
    // A new calculator in the entry of that calculator ID and ID string,
    // which keeps its result ID; the old calculator stays on failure.
    bool recreateInitStringCalculator(const QMString& calculatorId, const QMString& idString,
                                      const QMString& initString, const QMResultCalculatorRegistry& registry,
                                      const QMDatabaseMetaData& metaData, QMString* errorMessage);
    // Removes the first entry of that calculator ID and ID string.
    bool removeInitStringCalculator(const QMString& calculatorId, const QMString& idString);

    unsigned calculatorCount() const { return static_cast<unsigned>(m_calculatorArr.size()); }
    // Report "index < m_calculatorArr.size()" and give null outside.
    QMResultCalculator* calculator(unsigned index);
    const QMResultCalculator* calculator(unsigned index) const;
    // The entry's result ID; -1 outside (reported as above).
    int calculatorResultId(unsigned index) const;
    // The first entry producing the result ID; unsigned(-1) when none does.
    unsigned calculatorIndex(int calculatorResultId) const;

    // Puts a result info per entry into the meta data (replacing one of the
    // same ID and type) and the new result IDs into the state infos that
    // keep lists of that type. Reports "metaData".
    void updateMetaData(QMDatabaseMetaData* metaData) const;
    // Splits a state request: requested results no entry produces go to the
    // native lists; for each entry that produces one, its inputs go there
    // (each once; inputs that entries produce never) and an invocation is
    // appended. Reports "allRequiredNativeResultIds", "requiredCalculators".
    void getRequiredCalculators(const QMStateSpec& stateSpec, QMRequiredResultIDs* allRequiredNativeResultIds,
                                std::vector<CalculatorInvokation>* requiredCalculators) const;

private:
    // The declaration checks; false (reported and logged) when one fails.
    bool checkDeclarations(const QMString& calculatorId, const QMResultCalculator& calculator);
    void appendEntry(const qdl::ref<QMResultCalculator>& calculator, const QMString& idString);

    std::vector<CalcEntry> m_calculatorArr;
    qdl::ref<qdl::Logger> m_logger;
    int m_nextCalculatorResultId;
};
