// The database meta data: info lists, ID lists and look-ups.
#include "QMODatabaseMetaData.h"

#include "qdlAssert.h"

namespace {

// Empties the list, then adds each non-null info's ID once, in order, for
// the infos that take (info).
template <class ARRAY, class TAKE>
void MetaDataCollectIDs(const ARRAY& apInfos, QMIntArray* paiIDs, TAKE take)
{
    // Emptied first, so the IDs of an earlier call do not stay in a list that is used again.
    paiIDs->Free();
    for (int i = 0; i < apInfos.GetSize(); ++i) {
        const auto* pInfo = apInfos.GetAt(i);
        // An ID carried by several infos keeps the place of its first occurrence: infos 4, 2, 4
        // give the list 4, 2.
        if (pInfo && take(*pInfo)) paiIDs->FindOrAppend(pInfo->GetID());
    }
}

template <class ARRAY>
void MetaDataCollectIDs(const ARRAY& apInfos, QMIntArray* paiIDs)
{
    MetaDataCollectIDs(apInfos, paiIDs, [](const auto&) { return true; });
}

// Lists what can be asked for as (result ID, section ID) pairs. Results 7 with sections 1 and 2,
// and 8 without sections, give (7, 1), (7, 2), (8, -1).
void MetaDataSectionPairs(const QMDataResultInfoINPArray& apInfos, QMResultIDArray* paResultIDs)
{
    QDL_ASSERT(paResultIDs);
    if (!paResultIDs) return;
    paResultIDs->Clear();
    for (int i = 0; i < apInfos.GetSize(); ++i) {
        const QMDataResultInfo* pInfo = apInfos.GetAt(i);
        QDL_ASSERT(pInfo);
        if (!pInfo) continue;
        const QMIntArray aiSections(*pInfo->GetSectionIDs());
        // Section -1 stands for a result without sections, so that such a result still appears in
        // the list. The loop below then has nothing to add.
        if (aiSections.GetNumItems() == 0) paResultIDs->AppendUnique(QMResultID(pInfo->GetID(), -1));
        for (int s = 0; s < aiSections.GetNumItems(); ++s)
            paResultIDs->AppendUnique(QMResultID(pInfo->GetID(), aiSections.Get(s)));
    }
}

// The part info of FindPartInfo, on const or non-const geometry infos.
template <class INFO, class ARRAY>
INFO* MetaDataFindPartInfo(ARRAY& apGeometryInfos, const QMGeoPartID& id)
{
    for (int i = 0; i < apGeometryInfos.GetSize(); ++i) {
        auto* pGeoInfo = apGeometryInfos.GetAt(i);
        QDL_ASSERT(pGeoInfo);
        if (!pGeoInfo) continue;
        // Geometry -1 in the id searches every geometry info. Otherwise an info with an empty ID
        // list is searched too, because its HasID accepts every geometry.
        if (id.iGeometryID != -1 && !pGeoInfo->HasID(id.iGeometryID)) continue;
        INFO* pPartInfo = pGeoInfo->GetPartInfos()->FindByID(id.iPartID);
        // A matching geometry info without the part does not end the search; a later one may match
        // the same geometry and hold it. When several hold the part, the first in array order
        // wins.
        if (pPartInfo) return pPartInfo;
    }
    return nullptr;
}

} // namespace

// Names the output list in its report.
#define QM_METADATA_CHECK_LIST(list)                                                                                   \
    QDL_ASSERT(list);                                                                                                  \
    if (!(list)) return

// The arrays own their records, so record pointers obtained earlier, for example from
// FindPartInfo, must not be used after this call. The arrays themselves are members, and pointers
// to them from GetResultInfos stay valid.
void QMDatabaseMetaData::Clear()
{
    m_apFEMModelInfos.RemoveAll();
    m_apStateInfos.RemoveAll();
    m_apGeometryInfos.RemoveAll();
    m_apScalarResultInfos.RemoveAll();
    m_apVectorResultInfos.RemoveAll();
    m_apTensorResultInfos.RemoveAll();
    m_apDisplacementResultInfos.RemoveAll();
    m_apVisibilityResultInfos.RemoveAll();
    m_apElementResultInfos.RemoveAll();
    m_apTransformationInfos.RemoveAll();
    m_apSetInfos.RemoveAll();
    m_apResultSectionInfos.RemoveAll();
    m_apResultSectionGroupInfos.RemoveAll();
    m_apElementPropertyInfos.RemoveAll();
}

QMDataResultInfoINPArray* QMDatabaseMetaData::GetResultInfos(QMFEMResultType type)
{
    // The cast to const selects the const overload; without it this method would call itself.
    // Casting the const away again is allowed because this object is not const here.
    return const_cast<QMDataResultInfoINPArray*>(static_cast<const QMDatabaseMetaData*>(this)->GetResultInfos(type));
}

const QMDataResultInfoINPArray* QMDatabaseMetaData::GetResultInfos(QMFEMResultType type) const
{
    switch (type) {
    case QM_RESTYPE_SCALAR: return &m_apScalarResultInfos;
    case QM_RESTYPE_VECTOR: return &m_apVectorResultInfos;
    case QM_RESTYPE_DISPLACEMENT: return &m_apDisplacementResultInfos;
    case QM_RESTYPE_VISIBILITY: return &m_apVisibilityResultInfos;
    case QM_RESTYPE_TENSOR: return &m_apTensorResultInfos;
    case QM_RESTYPE_ELEMENT: return &m_apElementResultInfos;
    // QM_RESTYPE_NONE and unknown codes have no array, so callers have to check for null, as
    // QMDataStateInfo::SetResultIDs does.
    default: return nullptr;
    }
}

// ===========================================================================
// ID lists
// ===========================================================================

void QMDatabaseMetaData::GetStateIDs(QMIntArray* paiStateIDs) const
{
    // The macro contains a return: with a null list the method ends here after the report, and
    // nothing below it runs.
    QM_METADATA_CHECK_LIST(paiStateIDs);
    // Groups lie in the same array and share the ID space with the states, so they have to be
    // filtered out here for the list to name states only.
    MetaDataCollectIDs(m_apStateInfos, paiStateIDs, [](const QMDataStateInfo& info) { return !info.IsGroup(); });
}

void QMDatabaseMetaData::GetFEMModelIDs(QMIntArray* paiFEMModelIDs) const
{
    QM_METADATA_CHECK_LIST(paiFEMModelIDs);
    MetaDataCollectIDs(m_apFEMModelInfos, paiFEMModelIDs);
}

void QMDatabaseMetaData::GetFEMGeometryIDs(QMIntArray* paiFEMGeometryIDs) const
{
    QM_METADATA_CHECK_LIST(paiFEMGeometryIDs);
    paiFEMGeometryIDs->Free();
    for (int i = 0; i < m_apGeometryInfos.GetSize(); ++i) {
        const QMDataFEMGeometryInfo* pInfo = m_apGeometryInfos.GetAt(i);
        // One geometry info can stand for several geometries, so its whole ID list is merged. An
        // info with an empty list, which matches every geometry, adds no ID; the result may
        // therefore be empty although geometry infos exist.
        if (pInfo) paiFEMGeometryIDs->FindOrAppend(pInfo->GetFEMGeometryIDs());
    }
}

void QMDatabaseMetaData::GetPartIDs(QMIntArray* paiPartIDs) const
{
    QM_METADATA_CHECK_LIST(paiPartIDs);
    paiPartIDs->Free();
    for (int i = 0; i < m_apGeometryInfos.GetSize(); ++i) {
        const QMDataFEMGeometryInfo* pInfo = m_apGeometryInfos.GetAt(i);
        if (!pInfo) continue;
        QMIntArray aiPartIDs;
        // The IDs of each geometry info are fetched into a list of their own and then merged, so a
        // part that occurs in several geometries is listed once.
        pInfo->GetPartIDs(&aiPartIDs);
        paiPartIDs->FindOrAppend(aiPartIDs);
    }
}

void QMDatabaseMetaData::GetScalarIDs(QMIntArray* paiScalarIDs) const
{
    QM_METADATA_CHECK_LIST(paiScalarIDs);
    MetaDataCollectIDs(m_apScalarResultInfos, paiScalarIDs);
}

void QMDatabaseMetaData::GetVectorIDs(QMIntArray* paiVectorIDs) const
{
    QM_METADATA_CHECK_LIST(paiVectorIDs);
    MetaDataCollectIDs(m_apVectorResultInfos, paiVectorIDs);
}

void QMDatabaseMetaData::GetDisplacementIDs(QMIntArray* paiDisplacementIDs) const
{
    QM_METADATA_CHECK_LIST(paiDisplacementIDs);
    MetaDataCollectIDs(m_apDisplacementResultInfos, paiDisplacementIDs);
}

void QMDatabaseMetaData::GetTensorIDs(QMIntArray* paiTensorIDs) const
{
    QM_METADATA_CHECK_LIST(paiTensorIDs);
    MetaDataCollectIDs(m_apTensorResultInfos, paiTensorIDs);
}

void QMDatabaseMetaData::GetVisibilityIDs(QMIntArray* paiVisibilityIDs) const
{
    QM_METADATA_CHECK_LIST(paiVisibilityIDs);
    MetaDataCollectIDs(m_apVisibilityResultInfos, paiVisibilityIDs);
}

void QMDatabaseMetaData::GetElementResultIDs(QMIntArray* paiElementResultIDs) const
{
    QM_METADATA_CHECK_LIST(paiElementResultIDs);
    MetaDataCollectIDs(m_apElementResultInfos, paiElementResultIDs);
}

void QMDatabaseMetaData::GetTransformationIDs(QMIntArray* paiTransformationIDs) const
{
    QM_METADATA_CHECK_LIST(paiTransformationIDs);
    MetaDataCollectIDs(m_apTransformationInfos, paiTransformationIDs);
}

void QMDatabaseMetaData::GetSetIDs(QMIntArray* paiSetIDs) const
{
    QM_METADATA_CHECK_LIST(paiSetIDs);
    paiSetIDs->Free();
    // Without set infos the list stays empty and no storage is requested for it.
    if (m_apSetInfos.GetSize() == 0) return;
    // The number of infos is the upper limit of the IDs added below, as null entries are skipped.
    paiSetIDs->Alloc(m_apSetInfos.GetSize(), -1, false);
    for (int i = 0; i < m_apSetInfos.GetSize(); ++i) {
        const QMDataSetInfo* pInfo = m_apSetInfos.GetAt(i);
        if (pInfo) paiSetIDs->Add(pInfo->GetID());
    }
}

// ===========================================================================
// Result section pairs
// ===========================================================================

void QMDatabaseMetaData::GetScalarResultSectionIDs(QMResultIDArray* paResultIDs) const
{
    MetaDataSectionPairs(m_apScalarResultInfos, paResultIDs);
}

void QMDatabaseMetaData::GetVectorResultSectionIDs(QMResultIDArray* paResultIDs) const
{
    MetaDataSectionPairs(m_apVectorResultInfos, paResultIDs);
}

void QMDatabaseMetaData::GetDisplacementResultSectionIDs(QMResultIDArray* paResultIDs) const
{
    MetaDataSectionPairs(m_apDisplacementResultInfos, paResultIDs);
}

void QMDatabaseMetaData::GetTensorResultSectionIDs(QMResultIDArray* paResultIDs) const
{
    MetaDataSectionPairs(m_apTensorResultInfos, paResultIDs);
}

void QMDatabaseMetaData::GetElementResultSectionIDs(QMResultIDArray* paResultIDs) const
{
    MetaDataSectionPairs(m_apElementResultInfos, paResultIDs);
}

// ===========================================================================
// Look-ups
// ===========================================================================

QMDataFEMPartInfo* QMDatabaseMetaData::FindPartInfo(const QMGeoPartID& id)
{
    // The template argument sets the constness of the result: this overload gives a part info the
    // caller may change in place, the one below a read-only one.
    return MetaDataFindPartInfo<QMDataFEMPartInfo>(m_apGeometryInfos, id);
}

const QMDataFEMPartInfo* QMDatabaseMetaData::FindPartInfo(const QMGeoPartID& id) const
{
    return MetaDataFindPartInfo<const QMDataFEMPartInfo>(m_apGeometryInfos, id);
}

// Both texts must match exactly, and the first such info in array order is taken. The outputs are
// written on success only; after false they keep the caller's values, and either pointer may be
// null.
bool QMDatabaseMetaData::FindScalarResultByCalculator(const QMString& sCalculatorID, const QMString& sIDString,
                                                      int* piResultType, int* piResultID) const
{
    for (int i = 0; i < m_apScalarResultInfos.GetSize(); ++i) {
        const QMDataResultInfo* pInfo = m_apScalarResultInfos.GetAt(i);
        // GetIDString is used rather than the stored text, so an info with a blank ID string is
        // still found by the one built from its name and mapping.
        if (!pInfo || !(pInfo->GetCalculatorID() == sCalculatorID) || !(pInfo->GetIDString() == sIDString)) continue;
        if (piResultType) *piResultType = QM_RESTYPE_SCALAR;
        if (piResultID) *piResultID = pInfo->GetID();
        return true;
    }
    return false;
}

#undef QM_METADATA_CHECK_LIST
