#pragma once
// QMDatabaseMetaData: what a database offers before any state is loaded:
// the database itself and owning lists of info records for its FEM models,
// states, geometries (with their parts), results of each type,
// transformations, sets, result sections, section groups and element
// properties. It stores, lists and finds; it holds no values.
//
// Output lists given as null are reported (with the parameter's name) and
// left alone; null entries in the info lists are skipped.

#include "QMODataResultInfo.h"
#include "QMOFEMTypeTexts.h"
#include "QMORefCountClass.h"

// The database itself.
class QMDataDatabaseInfo {
public:
    QMFEMSimulationType m_simulationType = QMFEM_SIMULATION_OTHER;
    QMFEMSolutionType m_solutionType = QMFEM_SOLUTION_OTHER;
    QMString m_sText1{""};
    // The first file of the database, set by the database after the data
    // interface filled the meta data.
    QMString m_sFileName{""};
    QMString m_sText3{""};
    QMString m_sText4{""};

    QMFEMSimulationType GetSimulationType() const { return m_simulationType; }
    void SetSimulationType(QMFEMSimulationType type) { m_simulationType = type; }
    QMFEMSolutionType GetSolutionType() const { return m_solutionType; }
    void SetSolutionType(QMFEMSolutionType type) { m_solutionType = type; }
    const QMString& GetFileName() const { return m_sFileName; }
    void SetFileName(const QMString& sFileName) { m_sFileName = sFileName; }
};

class QMDatabaseMetaData : public QMRefCountClass {
public:
    QMDatabaseMetaData() {}
    ~QMDatabaseMetaData() override {}
    QMDatabaseMetaData(const QMDatabaseMetaData&) = delete;
    QMDatabaseMetaData& operator=(const QMDatabaseMetaData&) = delete;

    // Empties every info list, deleting the infos; the database info and the
    // two fields after it stay.
    void Clear();

    QMDataDatabaseInfo* GetDatabaseInfo() { return &m_databaseInfo; }
    const QMDataDatabaseInfo* GetDatabaseInfo() const { return &m_databaseInfo; }
    QMDataFEMModelInfoINPArray* GetFEMModelInfos() { return &m_apFEMModelInfos; }
    const QMDataFEMModelInfoINPArray* GetFEMModelInfos() const { return &m_apFEMModelInfos; }
    QMDataStateInfoINPArray* GetStateInfos() { return &m_apStateInfos; }
    const QMDataStateInfoINPArray* GetStateInfos() const { return &m_apStateInfos; }
    QMDataFEMGeometryInfoINPArray* GetGeometryInfos() { return &m_apGeometryInfos; }
    const QMDataFEMGeometryInfoINPArray* GetGeometryInfos() const { return &m_apGeometryInfos; }
    // The result infos of type 1 scalar, 2 vector, 3 displacement, 4
    // visibility, 5 tensor, 6 element; null for any other value.
    QMDataResultInfoINPArray* GetResultInfos(QMFEMResultType type);
    const QMDataResultInfoINPArray* GetResultInfos(QMFEMResultType type) const;
    QMDataTransformationInfoINPArray* GetTransformationInfos() { return &m_apTransformationInfos; }
    const QMDataTransformationInfoINPArray* GetTransformationInfos() const { return &m_apTransformationInfos; }
    QMDataSetInfoINPArray* GetSetInfos() { return &m_apSetInfos; }
    const QMDataSetInfoINPArray* GetSetInfos() const { return &m_apSetInfos; }
    QMDataResultSectionInfoINPArray* GetResultSectionInfos() { return &m_apResultSectionInfos; }
    const QMDataResultSectionInfoINPArray* GetResultSectionInfos() const { return &m_apResultSectionInfos; }
    QMDataResultSectionGroupInfoINPArray* GetResultSectionGroupInfos() { return &m_apResultSectionGroupInfos; }
    const QMDataResultSectionGroupInfoINPArray* GetResultSectionGroupInfos() const
    {
        return &m_apResultSectionGroupInfos;
    }
    QMDataElementPropertiesINPArray* GetElementPropertyInfos() { return &m_apElementPropertyInfos; }
    const QMDataElementPropertiesINPArray* GetElementPropertyInfos() const { return &m_apElementPropertyInfos; }

    // ID lists: the list is emptied, then holds each ID once, in the order of
    // first appearance (the set list: one ID per set info, duplicates kept).
    // The state list leaves state groups out; the geometry list holds every
    // ID of every geometry info's list; the part list the part IDs of all
    // geometry infos.
    void GetStateIDs(QMIntArray* paiStateIDs) const;
    void GetFEMModelIDs(QMIntArray* paiFEMModelIDs) const;
    void GetFEMGeometryIDs(QMIntArray* paiFEMGeometryIDs) const;
    void GetPartIDs(QMIntArray* paiPartIDs) const;
    void GetScalarIDs(QMIntArray* paiScalarIDs) const;
    void GetVectorIDs(QMIntArray* paiVectorIDs) const;
    void GetDisplacementIDs(QMIntArray* paiDisplacementIDs) const;
    void GetTensorIDs(QMIntArray* paiTensorIDs) const;
    void GetVisibilityIDs(QMIntArray* paiVisibilityIDs) const;
    void GetElementResultIDs(QMIntArray* paiElementResultIDs) const;
    void GetTransformationIDs(QMIntArray* paiTransformationIDs) const;
    void GetSetIDs(QMIntArray* paiSetIDs) const;

    // The (result ID, section ID) pairs of the result infos of one type, each
    // once: (ID, -1) for a result without sections. Report "paResultIDs" and,
    // for a null info, "pInfo".
    void GetScalarResultSectionIDs(QMResultIDArray* paResultIDs) const;
    void GetVectorResultSectionIDs(QMResultIDArray* paResultIDs) const;
    void GetDisplacementResultSectionIDs(QMResultIDArray* paResultIDs) const;
    void GetTensorResultSectionIDs(QMResultIDArray* paResultIDs) const;
    void GetElementResultSectionIDs(QMResultIDArray* paResultIDs) const;

    // The first part info with the part ID in a geometry info that covers the
    // geometry ID (every geometry info for geometry ID -1); null when none.
    // Reports "pGeoInfo" for a null geometry info.
    QMDataFEMPartInfo* FindPartInfo(const QMGeoPartID& id);
    const QMDataFEMPartInfo* FindPartInfo(const QMGeoPartID& id) const;
    // The first scalar result info made by the calculator with that ID string
    // (both compared exactly): 1 to *piResultType, its ID to *piResultID (each
    // when given), true. False, nothing written, when there is none.
    bool FindScalarResultByCalculator(const QMString& sCalculatorID, const QMString& sIDString, int* piResultType,
                                      int* piResultID) const;

    // Set by the data interface; nothing here reads them.
    int m_iInteger = 0;
    bool m_bFlag = false;

private:
    QMDataDatabaseInfo m_databaseInfo;
    QMDataFEMModelInfoINPArray m_apFEMModelInfos;
    QMDataStateInfoINPArray m_apStateInfos;
    QMDataFEMGeometryInfoINPArray m_apGeometryInfos;
    QMDataResultInfoINPArray m_apScalarResultInfos;
    QMDataResultInfoINPArray m_apVectorResultInfos;
    QMDataResultInfoINPArray m_apTensorResultInfos;
    QMDataResultInfoINPArray m_apDisplacementResultInfos;
    QMDataResultInfoINPArray m_apVisibilityResultInfos;
    QMDataResultInfoINPArray m_apElementResultInfos;
    QMDataTransformationInfoINPArray m_apTransformationInfos;
    QMDataSetInfoINPArray m_apSetInfos;
    QMDataResultSectionInfoINPArray m_apResultSectionInfos;
    QMDataResultSectionGroupInfoINPArray m_apResultSectionGroupInfos;
    QMDataElementPropertiesINPArray m_apElementPropertyInfos;
};
