#pragma once
// QMDatabase: the in-memory database of one data source. It owns its data
// interface, holds one counted reference on its meta data and owns its set
// manager; its states are counted in the state array, which makes the
// database their parent. Messages go to the logger "zek.qdl.unstruct".
//
// States, their FEM models, geometries and results are read on request
// (AddState, in QMODatabaseAddState.cpp) and dropped on request
// (DeleteUnreferencedItems, with the results in use and the stale objects,
// in QMODatabaseUnreferenced.cpp). Result calculators made by the factories
// of a registry add derived results (QMODatabaseCalculators.cpp).

#include "QMODataSetManager.h"
#include "QMODataState.h"
#include "QMOStateSpec.h"
#include "QMOArray.h"
#include "QMOString.h"
#include "QMOTemplateIDArray.h"
#include "QMOResultCalculatorManager.h"
#include "QMOResultCalculatorParams.h"
#include "qdlLog.h"
#include "qdlObject.h"

#include <map>

class QMDataInterface;
class QMDataStateInfo;
class QMDatabaseMetaData;
class QMDataResultInfoINPArray;
class QMError;
class QMProgress;
namespace qdl {
class Timer;
}

class QMDataStateIPArray
    : public QMAIP<QMDataState*, QMARC<QMDataState*>, QMDatabase*, QMAP<QMDataState*, QMDatabase*> > {
public:
    QMDataStateIPArray() {}
    ~QMDataStateIPArray() override;
};

typedef QMOArray<QMDataFEMGeometry*, QMDataFEMGeometry*> QMDataFEMGeometryArray;
typedef QMOArray<QMDataFEMModel*, QMDataFEMModel*> QMDataFEMModelPtrArray;

class QMDatabase : public QMRefCountClass {
public:
    // Takes ownership of the interface (null allowed).
    explicit QMDatabase(QMDataInterface* pInterface);
    ~QMDatabase() override;

    QMDatabase(const QMDatabase&) = delete;
    QMDatabase& operator=(const QMDatabase&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    virtual bool IsOpen() const;
    // Opens the interface on the file names and reads the meta data. False
    // after its assertion without an interface or on an open one; a failed
    // meta-data read closes the interface again.
    virtual bool Open(QMProgress* pProgress, QMError* pError);
    virtual void Close();
    // Close and Open, keeping the states whose names still exist when the
    // model, part, element-result, set, scalar, vector, displacement and
    // transformation lists are unchanged.
    virtual bool Reload(QMProgress* pProgress, QMError* pError);
    virtual bool UpdateMetaData(QMProgress* pProgress, QMError* pError);
    // Makes the state present with the FEM models, geometries, results and
    // sets the spec asks for; what is present is read again only when forced
    // or stale (visibility and element results only when forced). True
    // without an interface; false at the first failure, keeping what was
    // read before it.
    virtual bool AddState(int iStateID, const QMStateSpec& spec, bool bForceReload, QMProgress* pProgress,
                          QMError* pError);
    // AddState for each ID in order, stopping at the first failure. A null
    // list gives false after its assertion.
    virtual bool AddStates(const QMIntArray* paiStateIDs, const QMStateSpec& spec, bool bForceReload,
                           QMProgress* pProgress);
    // Drops the states only the database holds and the results nobody uses
    // (with the delete-all switch off: only stale ones). Always true.
    virtual bool DeleteUnreferencedItems();
    // Reads the listed sets the set manager does not hold yet. True without
    // an interface; a null list gives false after its assertion.
    virtual bool AddSets(const QMIntArray* paiSetIDs, QMError* pError);
    // Removes every state, the meta data and every set.
    virtual bool Clear();

    QMDataInterface* GetInterface() { return m_pInterface; }
    QMDatabaseMetaData* GetMetaData() { return m_pMetaData; }
    const QMDatabaseMetaData* GetMetaData() const { return m_pMetaData; }
    QMDataSetManager* GetSetManager() { return m_pSetManager; }
    const QMDataSetManager* GetSetManager() const { return m_pSetManager; }
    const QMStringArray& GetFileNames() const { return m_asFileNames; }
    void SetFileNames(const QMStringArray& asFileNames) { m_asFileNames = asFileNames; }
    void SetFileName(const QMString& sFileName);
    bool GetDeleteAllUnreferenced() const { return m_bDeleteAllUnreferenced; }
    void SetDeleteAllUnreferenced(bool bDeleteAll) { m_bDeleteAllUnreferenced = bDeleteAll; }

    int GetNumStates() const { return m_apStates.GetSize(); }
    QMDataState* GetState(int iIndex) { return m_apStates.GetAt(iIndex); }
    const QMDataState* GetState(int iIndex) const { return m_apStates.GetAt(iIndex); }
    QMDataState* GetStateByID(int iStateID) { return m_apStates.GetByID(iStateID); }
    const QMDataState* GetStateByID(int iStateID) const { return m_apStates.GetByID(iStateID); }
    // The state's ID must not be -1 (reported by the array).
    void AppendState(QMDataState* pState) { m_apStates.Add(pState); }
    void RemoveState(int iIndex) { m_apStates.RemoveAt(iIndex, 1, true); }
    QMDataFEMModel* GetFEMModel(int iStateID, int iModelID);
    const QMDataFEMModel* GetFEMModel(int iStateID, int iModelID) const;

    // Queries over the loaded states; a null or empty ID list selects all.
    // Report the null output ("papFEMGeometries", "papFEMModels").
    void GetFEMGeometries(QMDataFEMGeometryArray* papFEMGeometries, const QMIntArray* paiStateIDs = nullptr,
                          const QMIntArray* paiModelIDs = nullptr) const;
    QMDataFEMGeometry* GetFEMGeometry(int iGeometryID) const;
    int GetFreeGeometryID() const;
    bool HasUniqueGeometryIDs() const;
    void GetFEMModels(int iGeometryID, QMDataFEMModelPtrArray* papFEMModels, const QMIntArray* paiStateIDs = nullptr,
                      const QMIntArray* paiModelIDs = nullptr) const;
    int GetMaxNumParts(const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs,
                       const QMDataState** ppMaxState = nullptr) const;
    QMStatePartID GetStatePartID(int iIndex, const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs) const;
    // The user ID of a node (type 1) or element (types 4 to 7); -1 otherwise,
    // for missing objects and for an index outside the part.
    int GetItemID(QMItemType type, const QMPartItem& item) const;
    bool GetBoundingBox(QMBoundingBox* pBox, int iDisplacementID, int iTransformationID) const;

    // Results in use, one entry per user key (never dereferenced). Get
    // appends the unions of every entry; reports "pScalars && pVectors".
    void SetResultsInUse(const void* pKey, const QMResultIDArray& aScalars, const QMResultIDArray& aVectors);
    void RemoveResultsInUse(const void* pKey);
    void GetResultsInUse(QMResultIDArray* pScalars, QMResultIDArray* pVectors) const;

    // The stale objects: read again by the next AddState that asks for them
    // (states: dropped by the next DeleteUnreferencedItems). The markers walk
    // every state and model, reporting and skipping empty slots
    // ("state", "model").
    bool IsStale(const QMRefCountClass* pObject) const;
    void ClearStaleObjects() { m_staleObjectSet.clear(); }
    // Scalar, vector and tensor results by identity, displacements by result
    // ID; other types report "Result type not handled!".
    void MarkResultStale(QMFEMResultType type, const QMResultID& resultID);
    void MarkTransformationsStale(int iResultID);
    void MarkGeometryStale(int iFEMModelID);

    // Displacement scale factors, one per displacement result ID.
    void SetDisplacementScaleFactor(double dScaleFactor, int iDisplacementID, const QMResultID& vectorID);
    // The recorded factor, or the undefined double.
    double GetDisplacementScaleFactor(int iDisplacementID) const;
    void ClearDisplacementScaleFactors();
    void ApplyDefaultDisplacementScaleFactors();
    // A vector result (ID, -1) from the displacements in every model; every
    // model is checked first, so a failure changes no model and no meta data.
    bool CreateVectorResult(int iDisplacementID, bool bKeepDisplacement, bool bOverwrite);

    // Result calculators. The registry (counted, null allowed) takes effect at
    // the next Open, which builds the manager of the calculators that fit the
    // meta data when the registry holds a factory, and drops it otherwise.
    void SetResultCalculatorRegistry(QMResultCalculatorRegistry* pRegistry);
    // Null until an Open built one.
    const QMResultCalculatorManager* GetResultCalculatorManager() const { return m_compatibleResCalcs.p(); }
    // Adds a calculator made from an init string and publishes its result in
    // the meta data. False with "No result calculators available" without a
    // manager; the manager fills psErrorMessage.
    bool CreateResultCalculator(const QMString& sCalculatorID, const QMString& sIDString, const QMString& sInitString,
                                QMString* psErrorMessage);
    // Replaces the calculator of that entry; its results in the loaded FEM
    // models become stale. False (reported) without a manager.
    bool RecreateResultCalculator(const QMString& sCalculatorID, const QMString& sIDString,
                                  const QMString& sInitString, QMString* psErrorMessage);
    // Removes the entry and its result info; false when either is missing
    // (reported without a manager).
    bool DeleteResultCalculator(const QMString& sCalculatorID, const QMString& sIDString);
    // The calculator producing (resultId, -1) of that type; accepted
    // parameters make its results stale. False (reported) without a manager,
    // without such a calculator or for another type.
    bool SetResultCalculatorParams(QMFEMResultType resultType, int resultId, const QMResultCalculatorParams& params);
    bool GetResultCalculatorParams(QMFEMResultType resultType, int resultId, QMResultCalculatorParams* pParams) const;

private:
    // AddState's work for one FEM model (steps after the state is found).
    bool AddStateModel(int iStateID, QMDataState* pState, const QMDataStateInfo& stateInfo, int iModelID,
                       const QMStateSpec& useStateSpec,
                       const std::vector<QMResultCalculatorManager::CalculatorInvokation>& activeResultCalculators,
                       bool bForceReload, QMProgress* pProgress, QMError* pError, qdl::Timer* pTimer);
    // The state info of the ID, trying the slot after the last one first.
    const QMDataStateInfo* FindStateInfoForAddState(int iStateID);
    void InsertStale(QMRefCountClass* pObject);

    int m_iID;
    QMString m_sText1;
    QMStringArray m_asFileNames;
    QMString m_sText2;
    QMDataInterface* m_pInterface;
    QMDatabaseMetaData* m_pMetaData;
    QMDataSetManager* m_pSetManager;
    QMDataStateIPArray m_apStates;
    QMIntArray m_aiDisplacementIDs;
    QMRealArray m_afDisplacementScaleFactors;
    int m_iLastStateInfoIndex;
    std::map<const void*, QMResultIDArray> m_scalarsInUse;
    std::map<const void*, QMResultIDArray> m_vectorsInUse;
    qdl::ref<qdl::Logger> m_logger;
    QMStaleObjectSet m_staleObjectSet;
    bool m_bDeleteAllUnreferenced;
    qdl::ref<QMResultCalculatorRegistry> m_resultCalculatorRegistry;
    qdl::ref<QMResultCalculatorManager> m_compatibleResCalcs;

    void BuildResultCalculators();
    // The calculator producing resultId, after the parameter operations' checks.
    QMResultCalculator* FindResultCalculator(QMFEMResultType resultType, int resultId) const;
    // The index of the first scalar, vector, tensor or displacement result
    // info of the calculator's entry, its array in *ppInfos; -1 when none.
    int FindCalculatorResultInfo(const QMString& sCalculatorID, const QMString& sIDString,
                                 QMDataResultInfoINPArray** ppInfos);
    // Runs the calculators of a state load on one FEM model, each after its
    // present result left the stale-object set; a failed run is logged.
    void RunResultCalculators(QMDataFEMModel* pModel,
                              const std::vector<QMResultCalculatorManager::CalculatorInvokation>& invocations);
};
