// QMDatabase: the results in use, the stale objects and the removal of what
// nobody needs (DeleteUnreferencedItems).
#include "QMODatabase.h"

#include "QMODataDisplacements.h"
#include "QMODataFEMGeometry.h"
#include "QMODataScalarResult.h"
#include "QMODataTensorResult.h"
#include "QMODataTransformations.h"
#include "QMODataVectorResult.h"

namespace {

// Appends every pair of every entry that the output does not hold yet.
void UnreferencedUnion(const std::map<const void*, QMResultIDArray>& inUse, QMResultIDArray* pOut)
{
    // With A and B under one key and B and C under another, an empty output ends up with A, B and
    // C.
    for (const auto& entry : inUse) pOut->AppendUnique(entry.second);
}

} // namespace

// Replaces both lists of the key, so a caller passes its full set each time and not just
// additions. The key serves purely as an identity and is never dereferenced.
void QMDatabase::SetResultsInUse(const void* pKey, const QMResultIDArray& aScalars, const QMResultIDArray& aVectors)
{
    m_scalarsInUse[pKey] = aScalars;
    m_vectorsInUse[pKey] = aVectors;
}

// Takes the same pointer that was used for registering; an unknown key changes nothing.
void QMDatabase::RemoveResultsInUse(const void* pKey)
{
    m_scalarsInUse.erase(pKey);
    m_vectorsInUse.erase(pKey);
}

// Appends without clearing, so entries already in the outputs stay.
void QMDatabase::GetResultsInUse(QMResultIDArray* pScalars, QMResultIDArray* pVectors) const
{
    QDL_ASSERT(pScalars && pVectors);
    if (!pScalars || !pVectors) return;
    UnreferencedUnion(m_scalarsInUse, pScalars);
    UnreferencedUnion(m_vectorsInUse, pVectors);
}

bool QMDatabase::IsStale(const QMRefCountClass* pObject) const
{
    if (!pObject) return false;
    // The set stores non-const references, hence the cast; the object itself is not changed beyond
    // the brief reference taken for the search.
    return m_staleObjectSet.count(qdl::ref<QMRefCountClass>(const_cast<QMRefCountClass*>(pObject))) > 0;
}

// The set's reference keeps a marked object alive and adds one to its reference count. Ignoring
// null lets the marking methods pass on a failed lookup directly.
void QMDatabase::InsertStale(QMRefCountClass* pObject)
{
    if (pObject) m_staleObjectSet.insert(qdl::ref<QMRefCountClass>(pObject));
}

// Only marks: the data stays in the models until DeleteUnreferencedItems handles it or
// RunResultCalculators lifts the mark. Models without this result add nothing.
void QMDatabase::MarkResultStale(QMFEMResultType type, const QMResultID& resultID)
{
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        QMDataState* pState = m_apStates.GetAt(s);
        QDL_ASSERT_EXPR(pState, "state");
        if (!pState) continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m) {
            QMDataFEMModel* pModel = pState->GetFEMModel(m);
            QDL_ASSERT_EXPR(pModel, "model");
            if (!pModel) continue;
            switch (type) {
            case QM_RESTYPE_SCALAR: InsertStale(pModel->GetScalarResultByID(resultID)); break;
            case QM_RESTYPE_VECTOR: InsertStale(pModel->GetVectorResultByID(resultID)); break;
            case QM_RESTYPE_TENSOR: InsertStale(pModel->GetTensorResultByID(resultID)); break;
            case QM_RESTYPE_DISPLACEMENT: InsertStale(pModel->GetDisplacementsByID(resultID.iID)); break;
            default: QDL_FAIL_MSG("Result type not handled!"); break;
            }
        }
    }
}

void QMDatabase::MarkTransformationsStale(int iResultID)
{
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        QMDataState* pState = m_apStates.GetAt(s);
        QDL_ASSERT_EXPR(pState, "state");
        if (!pState) continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m) {
            QMDataFEMModel* pModel = pState->GetFEMModel(m);
            QDL_ASSERT_EXPR(pModel, "model");
            if (pModel) InsertStale(pModel->GetTransformationsByID(iResultID));
        }
    }
}

void QMDatabase::MarkGeometryStale(int iFEMModelID)
{
    QMIntArray femModelIdArr;
    femModelIdArr.Append(iFEMModelID);
    QMDataFEMGeometryArray apGeometries;
    // The model ID goes in as a list of one, so the geometries are gathered for this model alone.
    GetFEMGeometries(&apGeometries, nullptr, &femModelIdArr);
    for (int g = 0; g < apGeometries.GetSize(); ++g) InsertStale(apGeometries.GetAt(g));
}

// Visits every state, removing it whole if it is stale or everything unreferenced is to go, and
// otherwise cleaning up its results. A missing interface is no error: nothing is deleted and the
// return is true.
bool QMDatabase::DeleteUnreferencedItems()
{
    QMResultIDArray aScalarsInUse, aVectorsInUse;
    GetResultsInUse(&aScalarsInUse, &aVectorsInUse);
    if (!m_pInterface) return true;
    // Runs backwards because RemoveState shortens the array: after removing index 3 of 5, the
    // indices 2, 1 and 0 still name the states not yet visited.
    for (int i = m_apStates.GetSize() - 1; i >= 0; --i) {
        QMDataState* pState = m_apStates.GetAt(i);
        if (!pState) continue;
        bool bDelete = m_bDeleteAllUnreferenced;
        const auto it = m_staleObjectSet.find(qdl::ref<QMRefCountClass>(pState));
        if (it != m_staleObjectSet.end()) {
            // The mark must go before the count is tested. The set's own reference would otherwise
            // keep the count at 2 or more, and a stale state could never be removed.
            m_staleObjectSet.erase(it);
            bDelete = true;
        }
        // A count of 1 means that nobody outside the database holds the state. One still held
        // elsewhere is kept and goes on to the cleanup of its results.
        if (bDelete && QMRefCountClass::GetRefCount(pState) == 1) {
            QDL_LOG_INFO(m_logger.p(), qdl::String("State %1, ID: %2  deleted").arg(i).arg(pState->GetID()));
            RemoveState(i);
            continue;
        }
        // The stale set is passed by pointer, so the state works on the same marks as the
        // database.
        const int iRemoved =
            pState->DeleteUnreferencedItems(aScalarsInUse, aVectorsInUse, m_bDeleteAllUnreferenced, &m_staleObjectSet);
        if (iRemoved > 0) {
            QDL_LOG_INFO(m_logger.p(),
                         qdl::String("State %1, ID %2:  %3 results deleted").arg(i).arg(pState->GetID()).arg(iRemoved));
        }
    }
    return true;
}
