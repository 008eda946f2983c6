#pragma once
// QMDataFEMModel: one FEM model in one state: its geometry (counted, may be
// shared) and its results, one counted array per result kind (see
// QMODataFEMModelArray.h). Besides the storage: result ranges, boxes with
// optional displacement and transformation, conversion between vector and
// displacement results, removal of unreferenced results and the filling of
// element sets.

#include "QMODataFEMModelArray.h"
#include "QMODataSet.h"
#include "QMORange.h"
#include "QMORefCountClass.h"
#include "qdlObject.h"

#include <set>

class QMBoundingBox;
class QMDataFEMGeometry;

// The objects marked stale, held by counted reference.
typedef std::set<qdl::ref<QMRefCountClass> > QMStaleObjectSet;

#define QMFEMMODEL_FAMILY(SINGULAR, PLURAL, TYPE, KEY, MEMBER)                                                  \
    int GetNum##PLURAL() const { return MEMBER.GetSize(); }                                                    \
    bool SetNum##PLURAL(int iSize) { return MEMBER.SetSize(iSize); }                                           \
    TYPE* Get##SINGULAR(int iIndex) { return MEMBER.Get(iIndex); }                                             \
    const TYPE* Get##SINGULAR(int iIndex) const { return MEMBER.Get(iIndex); }                                 \
    int Find##SINGULAR##Index(KEY key) const { return MEMBER.Find(key); }                                      \
    TYPE* Get##SINGULAR##ByID(KEY key) { return MEMBER.GetByID(key); }                                         \
    const TYPE* Get##SINGULAR##ByID(KEY key) const { return MEMBER.GetByID(key); }                             \
    void Set##SINGULAR(int iIndex, TYPE* pResult) { MEMBER.Set(iIndex, pResult); }                             \
    int Add##SINGULAR(TYPE* pResult) { return MEMBER.Add(pResult); }                                           \
    bool Remove##SINGULAR(int iIndex) { return MEMBER.Remove(iIndex); }                                        \
    bool Remove##SINGULAR##ByID(KEY key) { return MEMBER.RemoveByID(key); }

class QMDataFEMModel : public QMRefCountClass {
public:
    QMDataFEMModel();
    ~QMDataFEMModel() override;

    QMDataFEMModel(const QMDataFEMModel&) = delete;
    QMDataFEMModel& operator=(const QMDataFEMModel&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    QMDataFEMGeometry* GetGeometry() { return m_pGeometry; }
    const QMDataFEMGeometry* GetGeometry() const { return m_pGeometry; }
    void SetGeometry(QMDataFEMGeometry* pGeometry);
    // The geometry's index of the first part with the ID; -1 without geometry.
    int GetPartIndex(int iPartID) const;

    QMFEMMODEL_FAMILY(Displacements, Displacements, QMDataDisplacements, int, m_apDisplacements)
    QMFEMMODEL_FAMILY(ScalarResult, ScalarResults, QMDataScalarResult, const QMResultID&, m_apScalarResults)
    QMFEMMODEL_FAMILY(VectorResult, VectorResults, QMDataVectorResult, const QMResultID&, m_apVectorResults)
    QMFEMMODEL_FAMILY(TensorResult, TensorResults, QMDataTensorResult, const QMResultID&, m_apTensorResults)
    QMFEMMODEL_FAMILY(ElementResult, ElementResults, QMDataElementResult, const QMResultID&, m_apElementResults)
    QMFEMMODEL_FAMILY(Transformations, Transformations, QMDataTransformations, int, m_apTransformations)
    QMFEMMODEL_FAMILY(VisibilityResult, VisibilityResults, QMDataVisibilityResult, int, m_apVisibilityResults)

    // For each listed ID in list order, the first entry carrying it is
    // released and its slot removed; absent IDs are passed over. True.
    bool RemoveScalarResults(const QMResultIDArray& aIDs);
    bool RemoveVectorResults(const QMResultIDArray& aIDs);
    bool RemoveElementResults(const QMResultIDArray& aIDs);
    // As above by result ID; without a list every entry is released.
    bool RemoveDisplacementsByIDs(const QMIntArray* paiIDs = nullptr);
    void RemoveAllTransformations() { m_apTransformations.RemoveAll(); }
    void RemoveAllVisibilityResults() { m_apVisibilityResults.RemoveAll(); }

    // Ranges over the matching entries (result ID -1: every entry); false
    // when none matched or the merged range is invalid. Report "pMinMax".
    bool GetScalarResultMinMax(const QMResultID& id, QMRealMinMaxIdx* pMinMax, QMFEMResultMappingType mapping) const;
    bool GetVectorResultMinMax(const QMResultID& id, QMRealMinMaxIdx* pMinMax) const;
    bool GetDisplacementsMinMax(int iResultID, QMRealMinMaxIdx* pMinMax) const;

    // Removes results nobody needs (kinds: scalar, vector, element,
    // displacement; slots downward); the number removed. Reports
    // "staleObjectSet" for a null set.
    int DeleteUnreferencedItems(const QMResultIDArray& aScalarsToKeep, const QMResultIDArray& aVectorsToKeep,
                                bool bDeleteAll, QMStaleObjectSet* staleObjectSet);

    // Lets the displacements iDisplacementID recompute their displaced nodes
    // (with the vector result vectorID when its result ID is >= 0).
    void SetDisplacementScaleFactor(double dScaleFactor, int iDisplacementID, const QMResultID& vectorID);

    // Displacements from the node-mapped vector result (one vector per part
    // node) and back (displaced nodes at least as many as part nodes). Both
    // check every part first: false, nothing changed, when one does not fit.
    bool CreateDisplacements(const QMResultID& vectorID, bool bKeepVectorResult, bool bReplace);
    bool CreateVectorResult(int iDisplacementID, bool bKeepDisplacements, bool bReplace);
    // Whether CreateVectorResult would succeed (or find nothing to do).
    bool CanCreateVectorResult(int iDisplacementID) const;

    // Report "pBox"; the part box also
    // "(iPartIndex >= 0) && (iPartIndex < m_pGeometry->GetNumParts())".
    bool GetBoundingBox(QMBoundingBox* pBox, int iDisplacementID, int iTransformationID) const;
    bool GetPartBoundingBox(QMBoundingBox* pBox, int iPartIndex, int iDisplacementID, int iTransformationID) const;

    // Add (geometry ID, part ID, element index) items to an element set.
    // Report "pSet".
    bool AddElementsInScalarRange(QMDataSet* pSet, const QMResultID& id, int iPartID, const QMRealMinMax& range) const;
    bool AddElementsWithProperty(QMDataSet* pSet, int iProperty, int iPartID, const QMIntArray& aiValues) const;

private:
    int m_iID;
    QMDataFEMGeometry* m_pGeometry;
    QMDataFEMModelArray<QMDataDisplacements, int> m_apDisplacements;
    QMDataFEMModelArray<QMDataScalarResult, QMResultID> m_apScalarResults;
    QMDataFEMModelArray<QMDataVectorResult, QMResultID> m_apVectorResults;
    QMDataFEMModelArray<QMDataTensorResult, QMResultID> m_apTensorResults;
    QMDataFEMModelArray<QMDataElementResult, QMResultID> m_apElementResults;
    QMDataFEMModelArray<QMDataTransformations, int> m_apTransformations;
    QMDataFEMModelArray<QMDataVisibilityResult, int> m_apVisibilityResults;
};

#undef QMFEMMODEL_FAMILY
