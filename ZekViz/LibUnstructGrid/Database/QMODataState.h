#pragma once
// QMDataState: one state of the database (a time step, a frequency, a load
// case): its FEM models by counted reference (a slot may be null), found by
// model ID or geometry ID. The parts of its models are numbered by one global
// part index: models in slot order (or in the order of a model-ID list), parts
// in geometry order; models that are null or have no geometry take no numbers.

#include "QMODataFEMModel.h"
#include "QMOIds.h"
#include "QMOMatrix.h"
#include "QMORefCountClass.h"
#include "QMOTemplateArrayEx.h"

class QMBoundingBox;
class QMDatabase;
class QMDataFEMPart;
class QMDataStateInfo;

class QMDataState : public QMRefCountClass {
public:
    QMDataState();
    ~QMDataState() override;

    QMDataState(const QMDataState&) = delete;
    QMDataState& operator=(const QMDataState&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    // The owning database, set by its state array; not counted.
    QMDatabase* GetParent() const { return m_pParent; }
    void SetParent(QMDatabase* pParent) { m_pParent = pParent; }
    // The database's state info with this state's ID, or null. Reports
    // "m_pParent".
    QMDataStateInfo* GetStateInfo();
    const QMDataStateInfo* GetStateInfo() const;

    int GetNumFEMModels() const { return m_apFEMModels.GetSize(); }
    // Releases the dropped models, new slots null; a negative count is
    // reported and refused.
    bool SetNumFEMModels(int iNumModels);
    QMDataFEMModel* GetFEMModel(int iIndex) { return m_apFEMModels.GetAt(iIndex); }
    const QMDataFEMModel* GetFEMModel(int iIndex) const { return m_apFEMModels.GetAt(iIndex); }
    int FindFEMModelIndex(int iModelID) const;
    QMDataFEMModel* GetFEMModelByID(int iModelID);
    const QMDataFEMModel* GetFEMModelByID(int iModelID) const;
    void SetFEMModel(int iIndex, QMDataFEMModel* pModel) { m_apFEMModels.SetAt(iIndex, pModel, true); }
    int AddFEMModel(QMDataFEMModel* pModel) { return m_apFEMModels.Add(pModel); }
    // False for a null slot or an index outside (the slot stays).
    bool RemoveFEMModel(int iIndex);

    // Append (IDs of the non-null models; distinct geometry IDs, optionally
    // of the listed models only). Report "paiModelIDs" / "paiGeometryIDs".
    void GetFEMModelIDs(QMIntArray* paiModelIDs) const;
    void GetGeometryIDs(QMIntArray* paiGeometryIDs, const QMIntArray* paiModelIDs = nullptr) const;
    QMDataFEMGeometry* GetFEMGeometryByID(int iGeometryID);
    const QMDataFEMGeometry* GetFEMGeometryByID(int iGeometryID) const;
    int FindFEMModelIndexByGeometryID(int iGeometryID) const;

    // Global part numbering (see above). GlobalToLocalPartIndex leaves the
    // outputs untouched when the index maps to no part; it reports
    // "iGlobalIndex >= 0" and "piLocalIndex".
    int GetNumParts(const QMIntArray* paiModelIDs = nullptr) const;
    bool GlobalToLocalPartIndex(int iGlobalIndex, int* piLocalIndex, const QMDataFEMModel** ppModel,
                                const QMIntArray* paiModelIDs = nullptr) const;
    const QMDataFEMModel* GetFEMModelFromGlobalPartIndex(int iGlobalIndex, const QMIntArray* paiModelIDs = nullptr) const;
    const QMDataFEMPart* GetFEMPartFromGlobalPartIndex(int iGlobalIndex, const QMIntArray* paiModelIDs = nullptr) const;
    // All four IDs -1 when the index maps to no part.
    QMStatePartID GetStatePartID(int iGlobalIndex, const QMIntArray* paiModelIDs = nullptr) const;

    // Ranges over the models with the ID (-1: all); report "pMinMax".
    bool GetScalarResultMinMax(int iModelID, const QMResultID& id, QMRealMinMaxIdx* pMinMax,
                               QMFEMResultMappingType mapping) const;
    bool GetVectorResultMinMax(int iModelID, const QMResultID& id, QMRealMinMaxIdx* pMinMax) const;
    bool GetDisplacementsMinMax(int iModelID, int iDisplacementID, QMRealMinMaxIdx* pMinMax) const;
    // False only without models; reports "pBox".
    bool GetBoundingBox(QMBoundingBox* pBox, int iDisplacementID, int iTransformationID) const;

    int GetTotalNumNodes() const;
    int GetTotalNumElements() const;
    int GetTotalNumConnects() const;

    int DeleteUnreferencedItems(const QMResultIDArray& aScalarsToKeep, const QMResultIDArray& aVectorsToKeep,
                                bool bDeleteAll, QMStaleObjectSet* staleObjectSet);
    void SetDisplacementScaleFactor(double dScaleFactor, int iDisplacementID, const QMResultID& vectorID);

    // The part result of a result for the part reference (its FEM model ID
    // and part ID), or null. Result ID -1 gives null at once, except for
    // visibility and transformation.
    QMDataPartScalarResult* GetPartScalarResult(const QMStatePartID& part, const QMResultID& id);
    const QMDataPartScalarResult* GetPartScalarResult(const QMStatePartID& part, const QMResultID& id) const;
    QMDataPartVectorResult* GetPartVectorResult(const QMStatePartID& part, const QMResultID& id);
    const QMDataPartVectorResult* GetPartVectorResult(const QMStatePartID& part, const QMResultID& id) const;
    QMDataPartTensorResult* GetPartTensorResult(const QMStatePartID& part, const QMResultID& id);
    const QMDataPartTensorResult* GetPartTensorResult(const QMStatePartID& part, const QMResultID& id) const;
    QMDataPartElementResult* GetPartElementResult(const QMStatePartID& part, const QMResultID& id);
    const QMDataPartElementResult* GetPartElementResult(const QMStatePartID& part, const QMResultID& id) const;
    QMDataPartDisplacements* GetPartDisplacements(const QMStatePartID& part, int iResultID);
    const QMDataPartDisplacements* GetPartDisplacements(const QMStatePartID& part, int iResultID) const;
    QMDataPartVisibilityResult* GetPartVisibilityResult(const QMStatePartID& part, int iResultID);
    const QMDataPartVisibilityResult* GetPartVisibilityResult(const QMStatePartID& part, int iResultID) const;
    const QMMatrix4* GetPartTransformation(const QMStatePartID& part, int iResultID) const;

private:
    typedef QMAEX<QMDataFEMModel*, QMARC<QMDataFEMModel*>, QMADP*, QMANP<QMDataFEMModel*, QMADP*> > ModelArray;

    int m_iID;
    ModelArray m_apFEMModels;
    QMDatabase* m_pParent;
};
