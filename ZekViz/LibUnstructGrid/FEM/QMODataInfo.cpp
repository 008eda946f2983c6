// The meta-data info records.
#include "QMODataInfo.h"

// ===========================================================================
// Attributes
// ===========================================================================

const QMString& EmptyAttribute()
{
    // A function-local static is built on the first call, so the string exists even if another
    // static initializer asks for it first, and the returned reference outlives the call.
    static const QMString s_sEmpty("");
    return s_sEmpty;
}

namespace {

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_emptyAttributeAtLoad = (EmptyAttribute(), true);

} // namespace

void QMDataInfoAttributes::SetAttribute(const QMString& sName, const QMString& sValue)
{
    m_attributes.emplace(sName, sValue);
}

// Returns a reference either to the stored value or to the caller's own sEmpty. The argument must
// therefore live as long as the result is used; a temporary would leave the result dangling.
const QMString& QMDataInfoAttributes::GetAttribute(const QMString& sName, const QMString& sEmpty) const
{
    const auto it = m_attributes.find(sName);
    return it != m_attributes.end() ? it->second : sEmpty;
}

QMStringArray QMDataInfoAttributes::GetAttributeNames() const
{
    QMStringArray asNames;
    // An empty container skips the allocation and yields an empty array. Names come in the
    // iteration order of the container.
    if (!m_attributes.empty()) asNames.Alloc(static_cast<int>(m_attributes.size()), -1, false);
    for (const auto& attribute : m_attributes) asNames.Add(attribute.first);
    return asNames;
}

// Passes the shared static string as the fallback, so the returned reference stays valid when the
// name is missing.
const QMString& QMDataFEMPartInfo::GetAttribute(const QMString& sName) const
{
    return m_attributes.GetAttribute(sName, EmptyAttribute());
}

// ===========================================================================
// QMDataStateInfo
// ===========================================================================

QMDataStateInfo::QMDataStateInfo()
    : m_paiScalarResultIDs(nullptr), m_paiVectorResultIDs(nullptr), m_paiDisplacementResultIDs(nullptr),
      m_paiTensorResultIDs(nullptr), m_paiElementResultIDs(nullptr), m_paiVisibilityResultIDs(nullptr)
{
}

// Delegating to the default constructor first sets the six list pointers to null. The assignment
// needs that, because SetList reads each pointer and would otherwise delete or write through an
// uninitialized one.
QMDataStateInfo::QMDataStateInfo(const QMDataStateInfo& other) : QMDataStateInfo() { *this = other; }

// Each of the six result lists is owned by its record, so SetList copies contents rather than
// pointers. A list that is null in the other record is deleted here as well.
QMDataStateInfo& QMDataStateInfo::operator=(const QMDataStateInfo& other)
{
    if (this == &other) return *this;
    m_iID = other.m_iID;
    m_iParentID = other.m_iParentID;
    m_bGroup = other.m_bGroup;
    m_sName = other.m_sName;
    m_dReferenceValue = other.m_dReferenceValue;
    m_referenceType = other.m_referenceType;
    SetList(m_paiScalarResultIDs, other.m_paiScalarResultIDs);
    SetList(m_paiVectorResultIDs, other.m_paiVectorResultIDs);
    SetList(m_paiDisplacementResultIDs, other.m_paiDisplacementResultIDs);
    SetList(m_paiTensorResultIDs, other.m_paiTensorResultIDs);
    SetList(m_paiElementResultIDs, other.m_paiElementResultIDs);
    SetList(m_paiVisibilityResultIDs, other.m_paiVisibilityResultIDs);
    m_aiFEMModelIDs = other.m_aiFEMModelIDs;
    m_aiFEMGeometryIDs = other.m_aiFEMGeometryIDs;
    return *this;
}

QMDataStateInfo::~QMDataStateInfo()
{
    // Iterates over the addresses of the members, so that SetList deletes each list and resets the
    // member itself. A list added to the class must also be added here and in the assignment.
    for (QMIntArray** ppaiList : {&m_paiScalarResultIDs, &m_paiVectorResultIDs, &m_paiDisplacementResultIDs,
                                  &m_paiTensorResultIDs, &m_paiElementResultIDs, &m_paiVisibilityResultIDs})
        SetList(*ppaiList, nullptr);
}

QMString QMDataStateInfo::GetReferenceTypeText() const
{
    static const char* const s_aszTexts[] = {"Time", "Frequency", "Load case"};
    // Types 0 to 2 index the table, so 1 gives "Frequency"; a value outside that range gives an
    // empty text instead of reading past the table.
    return (m_referenceType >= 0 && m_referenceType < 3) ? QMString(s_aszTexts[m_referenceType]) : QMString("");
}

void QMDataStateInfo::SetFEMModelIDs(const QMIntArray& aiIDs)
{
    // Passing the member's own array back in is a no-op.
    if (&aiIDs != &m_aiFEMModelIDs) m_aiFEMModelIDs = aiIDs;
}

void QMDataStateInfo::SetFEMGeometryIDs(const QMIntArray& aiIDs)
{
    if (&aiIDs != &m_aiFEMGeometryIDs) m_aiFEMGeometryIDs = aiIDs;
}

// Makes paiList a private copy of paiIDs. A null source deletes the list, so "no list" stays
// distinct from an empty one. An existing list object is reused, and passing the list to itself
// leaves it as it is.
void QMDataStateInfo::SetList(QMIntArray*& paiList, const QMIntArray* paiIDs)
{
    if (!paiIDs) {
        delete paiList;
        paiList = nullptr;
        return;
    }
    if (!paiList) paiList = new QMIntArray;
    if (paiIDs != paiList) *paiList = *paiIDs;
}

// Does not create a list: it must have been set beforehand. If it is null, the assertion reports
// the member's name and the ID is dropped.
void QMDataStateInfo::AddToList(QMIntArray* paiList, int iResultID, const char* szMember)
{
    QDL_ASSERT_EXPR(paiList, szMember);
    if (paiList) paiList->FindOrAppend(iResultID);
}

// ===========================================================================
// QMDataFEMPartInfoINPArray
// ===========================================================================

void QMDataFEMPartInfoINPArray::RebuildMap() const
{
    m_idToIndex.clear();
    for (int i = 0; i < m_nSize; ++i) {
        if (m_pData[i]) m_idToIndex[m_pData[i]->GetID()] = i;
    }
}

int QMDataFEMPartInfoINPArray::MappedIndex(int iID) const
{
    // A map entry is only a hint and is checked against the array. If the info at index 2 changed
    // its ID from 5 to 9, a search for 5 hits index 2, sees the mismatch and rebuilds; the second
    // pass finds no entry for 5 and returns -1. An ID without an entry returns at once, without a
    // rebuild.
    for (int iPass = 0; iPass < 2; ++iPass) {
        const auto it = m_idToIndex.find(iID);
        if (it == m_idToIndex.end()) return -1;
        const int i = it->second;
        if (i >= 0 && i < m_nSize && m_pData[i] && m_pData[i]->GetID() == iID) return i;
        RebuildMap();
    }
    return -1;
}

int QMDataFEMPartInfoINPArray::Add(QMDataFEMPartInfo* pInfo)
{
    const int nIndex = Base::Add(pInfo);
    // Appending moves no other info, so one entry is enough. For a repeated ID the new index
    // replaces the old, which matches the rule of RebuildMap. A null info or a negative index
    // leaves the map alone.
    if (nIndex >= 0 && pInfo) m_idToIndex[pInfo->GetID()] = nIndex;
    return nIndex;
}

void QMDataFEMPartInfoINPArray::SetAt(int nIndex, QMDataFEMPartInfo* pInfo, bool bReleaseOld)
{
    Base::SetAt(nIndex, pInfo, bReleaseOld);
    // Replacing an info can retire its ID or uncover an earlier info with the same ID, so a single
    // entry update would not do.
    RebuildMap();
}

bool QMDataFEMPartInfoINPArray::SetAtGrow(int nIndex, QMDataFEMPartInfo* pInfo, bool bReleaseOld)
{
    const bool bResult = Base::SetAtGrow(nIndex, pInfo, bReleaseOld);
    RebuildMap();
    return bResult;
}

// Inserting is refused: the array and its map stay unchanged, and the caller still holds the info.
bool QMDataFEMPartInfoINPArray::InsertAt(int, QMDataFEMPartInfo*, int)
{
    QDL_FAIL_MSG("Not supported");
    return false;
}

void QMDataFEMPartInfoINPArray::RemoveAt(int nIndex, int nCount, bool bRelease)
{
    Base::RemoveAt(nIndex, nCount, bRelease);
    // Removal can shift later infos to lower indexes, which makes their map entries stale.
    RebuildMap();
}

bool QMDataFEMPartInfoINPArray::SetSize(int nNewSize, int nGrowBy)
{
    const bool bResult = Base::SetSize(nNewSize, nGrowBy);
    // Entries beyond the new size must go when the array shrinks.
    RebuildMap();
    return bResult;
}

bool QMDataFEMPartInfoINPArray::RemoveByID(int iID)
{
    const int nIndex = FindIndexByID(iID);
    if (nIndex < 0) return false;
    // Goes through this class's RemoveAt, so the map is rebuilt. With ID 7 at indexes 0 and 3, the
    // first call removes index 3 and a second call finds index 0.
    RemoveAt(nIndex, 1, true);
    return true;
}

void QMDataFEMPartInfoINPArray::RemoveAll()
{
    Base::RemoveAll();
    m_idToIndex.clear();
}

// Tries the map first and falls back to the base class lookup when it has no valid index.
// paiInclIdx takes part only in that fallback.
QMDataFEMPartInfo* QMDataFEMPartInfoINPArray::FindByID(int iID, const QMIntArray* paiInclIdx)
{
    const int nIndex = MappedIndex(iID);
    if (nIndex >= 0) return m_pData[nIndex];
    return Base::GetByID(iID, paiInclIdx);
}

const QMDataFEMPartInfo* QMDataFEMPartInfoINPArray::FindByID(int iID, const QMIntArray* paiInclIdx) const
{
    const int nIndex = MappedIndex(iID);
    if (nIndex >= 0) return m_pData[nIndex];
    return Base::GetByID(iID, paiInclIdx);
}

int QMDataFEMPartInfoINPArray::FindIndexByID(int iID) const { return MappedIndex(iID); }

// ===========================================================================
// QMDataFEMGeometryInfo
// ===========================================================================

QMDataFEMGeometryInfo::QMDataFEMGeometryInfo(const QMDataFEMGeometryInfo& other)
    : m_aiFEMGeometryIDs(other.m_aiFEMGeometryIDs), m_sText1(other.m_sText1), m_sText2(other.m_sText2)
{
    CopyPartInfos(other);
}

QMDataFEMGeometryInfo& QMDataFEMGeometryInfo::operator=(const QMDataFEMGeometryInfo& other)
{
    // Without this check, RemoveAll below would empty the source before its parts are copied.
    if (this == &other) return *this;
    m_aiFEMGeometryIDs = other.m_aiFEMGeometryIDs;
    m_sText1 = other.m_sText1;
    m_sText2 = other.m_sText2;
    // The copy holds the other's parts only.
    m_apPartInfos.RemoveAll();
    CopyPartInfos(other);
    return *this;
}

// Appends a new copy of each part info, so the two geometries share none. Null slots are left out,
// which can shift indexes: with a null at index 1, the info at index 2 lands at index 1. Existing
// infos are kept, so the assignment clears the array beforehand.
void QMDataFEMGeometryInfo::CopyPartInfos(const QMDataFEMGeometryInfo& other)
{
    const QMDataFEMPartInfoINPArray& apOther = other.m_apPartInfos;
    for (int i = 0; i < apOther.GetSize(); ++i) {
        const QMDataFEMPartInfo* pInfo = apOther.GetAt(i);
        if (!pInfo) continue;
        QMDataFEMPartInfo* pNewInfo = new QMDataFEMPartInfo(*pInfo);
        QDL_ASSERT(pNewInfo);
        m_apPartInfos.Add(pNewInfo);
    }
}

bool QMDataFEMGeometryInfo::HasID(int iID) const
{
    const int iNum = m_aiFEMGeometryIDs.GetNumItems();
    // An empty ID list means no restriction, so every ID matches.
    if (iNum == 0) return true;
    if (iNum == 1 && m_aiFEMGeometryIDs.Get(0) == iID) return true;
    return m_aiFEMGeometryIDs.Find(iID, 0, true) >= 0;
}

void QMDataFEMGeometryInfo::SetFEMGeometryID(int iID)
{
    // The array needs its one slot before Set can write index 0.
    m_aiFEMGeometryIDs.Alloc(1, -1, true);
    m_aiFEMGeometryIDs.Set(0, iID);
}

void QMDataFEMGeometryInfo::SetFEMGeometryIDs(const QMIntArray& aiIDs)
{
    if (&aiIDs != &m_aiFEMGeometryIDs) m_aiFEMGeometryIDs = aiIDs;
}

void QMDataFEMGeometryInfo::GetPartIDs(QMIntArray* paiPartIDs) const
{
    QDL_ASSERT(paiPartIDs);
    if (!paiPartIDs) return;
    // The output is emptied first, so it holds only this geometry's IDs. Each ID is listed once,
    // in order of first appearance: parts 4, 4, 9 give 4, 9.
    paiPartIDs->Free();
    for (int i = 0; i < m_apPartInfos.GetSize(); ++i) {
        const QMDataFEMPartInfo* pInfo = m_apPartInfos.GetAt(i);
        if (pInfo) paiPartIDs->FindOrAppend(pInfo->GetID());
    }
}

// ===========================================================================
// QMDataElementPropertyInfo
// ===========================================================================

QMDataElementPropertyInfo::QMDataElementPropertyInfo(const QMDataElementPropertyInfo& other)
    : m_iID(other.m_iID), m_sName(other.m_sName)
{
    *this = other;
}

// Replaces the names with new copies, skipping null slots. The self-check matters because
// RemoveAll would otherwise clear the very names about to be copied. The copy constructor relies
// on this method for the names.
QMDataElementPropertyInfo& QMDataElementPropertyInfo::operator=(const QMDataElementPropertyInfo& other)
{
    if (this == &other) return *this;
    m_iID = other.m_iID;
    m_sName = other.m_sName;
    m_apNames.RemoveAll();
    for (int i = 0; i < other.m_apNames.GetSize(); ++i) {
        const QMDataElementPropertyName* pName = other.m_apNames.GetAt(i);
        if (pName) m_apNames.Add(new QMDataElementPropertyName(*pName));
    }
    return *this;
}
