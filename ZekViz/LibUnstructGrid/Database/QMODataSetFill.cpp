// QMDataSet: what reaches into the owning database: the name and description
// from the meta data, and the fillings over its states and FEM models.
#include "QMODataSet.h"

#include "QMODataSetManager.h"
#include "QMODatabase.h"
#include "QMODatabaseMetaData.h"

namespace {

// Serves the requests of a set that need the database behind its manager. Name and description are
// looked up by set ID in the meta data on each call, so the set keeps no copy of them. The two
// fill methods walk the listed states and their listed models, and each model chosen adds its
// elements to this set. Without a manager the strings are empty and the fills return false.
const QMDataSetInfo* DataSetFillInfo(const QMDataSet& set)
{
    const QMDataSetManager* pManager = set.GetParent();
    if (!pManager) return nullptr;
    QDL_ASSERT_EXPR(pManager->GetParent(), "m_pParent->GetParent()");
    const QMDatabase* pDatabase = pManager->GetParent();
    return pDatabase ? pDatabase->GetMetaData()->GetSetInfos()->GetByID(set.GetID()) : nullptr;
}

// An empty list selects nothing, just like a null one, so callers must name each state and model
// they want.
bool DataSetFillListed(const QMIntArray* paiIDs, int iID) { return paiIDs && paiIDs->Find(iID) >= 0; }

// Calls fill (model) for every model of the listed states and models.
template <class FILL>
void DataSetFillWalk(QMDatabase* pDatabase, const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs, FILL fill)
{
    // The loops run over positions, but the lists hold IDs: with states of ID 10 and 20, a list
    // holding 20 selects the state at position 1. A state not listed is skipped with all its
    // models.
    for (int s = 0; s < pDatabase->GetNumStates(); ++s) {
        const QMDataState* pState = pDatabase->GetState(s);
        if (!pState || !DataSetFillListed(paiStateIDs, pState->GetID())) continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m) {
            const QMDataFEMModel* pModel = pState->GetFEMModel(m);
            if (pModel && DataSetFillListed(paiModelIDs, pModel->GetID())) fill(*pModel);
        }
    }
}

} // namespace

QMString QMDataSet::GetName() const
{
    const QMDataSetInfo* pInfo = DataSetFillInfo(*this);
    return pInfo ? pInfo->m_sName : QMString();
}

QMString QMDataSet::GetDescription() const
{
    const QMDataSetInfo* pInfo = DataSetFillInfo(*this);
    return pInfo ? pInfo->m_sDescription : QMString();
}

bool QMDataSet::AddElementsInScalarRange(const QMResultID& id, const QMIntArray* paiStateIDs,
                                         const QMIntArray* paiModelIDs, int iPartID, const QMRealMinMax& range)
{
    QDL_ASSERT(m_pParent);
    QMDatabase* pDatabase = m_pParent ? m_pParent->GetParent() : nullptr;
    if (!pDatabase) return false;
    DataSetFillWalk(pDatabase, paiStateIDs, paiModelIDs,
                    [&](const QMDataFEMModel& model) { model.AddElementsInScalarRange(this, id, iPartID, range); });
    // True means that the walk was made, not that an element was added; lists matching no state or
    // model give true as well.
    return true;
}

bool QMDataSet::AddElementsWithProperty(int iProperty, const QMIntArray* paiStateIDs, const QMIntArray* paiModelIDs,
                                        int iPartID, const QMIntArray& aiValues)
{
    // Stands before the reports, so a set of another type is turned down without one, even when it
    // has no manager.
    if (m_itemType != QM_ITEM_ELEMENT) return false;
    QDL_ASSERT(m_pParent);
    QMDatabase* pDatabase = m_pParent ? m_pParent->GetParent() : nullptr;
    QDL_ASSERT(pDatabase);
    if (!pDatabase) return false;
    DataSetFillWalk(pDatabase, paiStateIDs, paiModelIDs,
                    [&](const QMDataFEMModel& model) { model.AddElementsWithProperty(this, iProperty, iPartID, aiValues); });
    return true;
}
