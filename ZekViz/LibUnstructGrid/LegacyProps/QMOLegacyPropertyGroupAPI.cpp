/*
 * Keeps a property group: a class type, an ID, a context of integers that says which object the
 * group belongs to, a list of typed values and a list of sub-groups. The class type fixes how many
 * context values there are, so it has to be set before the context. Typed setters all find or
 * create a value by property ID and then hand the data to it, and typed getters read the first
 * value with the ID or fall back to a default. Several values may share one ID, which is how lists
 * are stored. Sub-groups may be shared between parents, but AddGroup refuses links that would
 * close a cycle.
 */
#include "QMOLegacyPropertyGroupAPI.h"

#include "qdlAssert.h"

#include <climits>
#include <unordered_set>
#include <vector>

QMLegacyPropertyGroupAPI::QMLegacyPropertyGroupAPI()
    : m_iClassType(-1), m_iID(-1), m_papGroups(new QMPropertyGroupIPArray)
{
    QDL_ASSERT(m_papGroups);
}

QMLegacyPropertyGroupAPI::~QMLegacyPropertyGroupAPI()
{
    // The sub-group array is held by pointer and must be deleted explicitly, unlike the value
    // array, which is a direct member.
    delete m_papGroups;
    m_papGroups = nullptr;
    m_aiContext.Free();
    // m_apValues deletes the values as it goes.
}

// ---------------------------------------------------------------------------
// Class type, ID, user properties.

void QMLegacyPropertyGroupAPI::SetClassType(int iClassType, bool bReportUnhandled)
{
    // Setting the class type discards the whole context, even when the type is the same as before.
    // For a user class type, AllocUserContext therefore has to come after this call, not before
    // it.
    m_iClassType = iClassType;
    const int n = bReportUnhandled ? GetNumContextValues(iClassType) : FindNumContextValues(iClassType);
    // A negative count means that the type has no fixed context size. The old values go, since
    // they belonged to another type.
    if (n < 0) {
        m_aiContext.Free();
        return;
    }
    m_aiContext.Alloc(n, -1, true);
    // Marks every value as missing, so IsContextValid refuses the group until each one is set.
    // QM_CT_SCALAR_SETTINGS, for example, starts with three unset values.
    m_aiContext.SetAll(QM_CONTEXT_VALUE_UNSET);
}

int QMLegacyPropertyGroupAPI::GetNumContextValues(int iClassType)
{
    const int n = FindNumContextValues(iClassType);
    // Types from QM_CT_USER_CLASS_BASE upwards have no fixed count by design, so they give -1
    // without a report; only an unknown type below that base is reported.
    if (n < 0 && iClassType < QM_CT_USER_CLASS_BASE) QDL_FAIL_MSG("Unhandled class type");
    return n;
}

int QMLegacyPropertyGroupAPI::FindNumContextValues(int iClassType)
{
    // The silent lookup behind GetNumContextValues. A new class type needs a case here, otherwise
    // its context stays empty and SetContext refuses every index. The counts should agree with the
    // context lines in the class-type documentation table.
    switch (iClassType) {
    case 100:
    case QM_CT_VIEW_SETTINGS:
    case QM_CT_BACKGROUND:
    case QM_CT_ANIMATION_CONTROL:
    case QM_CT_NAVIGATION_SETUP:
    case QM_CT_FRAME_SET_ATTRIBUTES:
    case QM_CT_FRAME_GENERATOR_SETTINGS:
    case QM_CT_MIRROR_SETTINGS:
    case QM_CT_NAVIGATION_CUBE:
    case QM_CT_LIGHTING:
        return 1;
    case QM_CT_ANIMATION_FRAME:
    case QM_CT_CLIPPING_SETTINGS:
    case QM_CT_SET_ATTRIBUTES:
    case QM_CT_CUTPLANE:
    case QM_CT_ISO_SURFACE:
    case QM_CT_PARTICLE_TRACE:
    case QM_CT_PARTICLE_TRACE_ATTRIBUTES:
    case QM_CT_CUT_SURFACE:
    case QM_CT_VIEW_TEXT:
    case QM_CT_EMBEDDED_2D_PLOT:
    case 129:
        return 2;
    case QM_CT_SCALAR_SETTINGS:
    case QM_CT_VECTOR_SETTINGS:
    case QM_CT_ANNOTATION:
    case QM_CT_PARTICLE_TRACE_METHOD:
    case QM_CT_EMBEDDED_2D_PLOT_CURVE:
        return 3;
    case QM_CT_COLOR_LEGEND_SETTINGS:
    case QM_CT_PART_ATTRIBUTES:
        return 4;
    case QM_CT_COLOR_LEGEND_LEVEL:
        return 5;
    default:
        return -1;
    }
}

void QMLegacyPropertyGroupAPI::SetID(int iID)
{
    // A negative ID counts as not set, and AddGroup replaces it with the next free one.
    QDL_ASSERT(iID >= 0);
    m_iID = iID;
}

bool QMLegacyPropertyGroupAPI::IsUserProperty(int iPropertyID)
{
    // Two separate ranges belong to the user, and the bounds are inclusive: 15900, 16000 and 50000
    // are user properties, while 15899, 16001 and 49999 are not.
    return iPropertyID >= 50000 || (iPropertyID >= 15900 && iPropertyID <= 16000);
}

// ---------------------------------------------------------------------------
// Context.

void QMLegacyPropertyGroupAPI::SetContext(int iIndex, int iValue)
{
    QDL_ASSERT((iIndex >= 0) && iIndex < m_aiContext.GetNumItems());
    // Tested again after the assertion, so a bad index changes nothing even if the run continues.
    // This is also where a call made before SetClassType ends, because the context is still empty
    // then.
    if (iIndex < 0 || iIndex >= m_aiContext.GetNumItems()) return;
    m_aiContext.Set(iIndex, iValue);
}

void QMLegacyPropertyGroupAPI::SetContext(const QMIntArray& aiContext)
{
    QDL_ASSERT(m_aiContext.GetNumItems() == aiContext.GetNumItems());
    // Only a context of exactly the same length is taken over, so this call can never change the
    // size that the class type prescribes. Passing the group's own context is a no-op.
    if (m_aiContext.GetNumItems() != aiContext.GetNumItems() || &aiContext == &m_aiContext) return;
    m_aiContext = aiContext;
}

void QMLegacyPropertyGroupAPI::AllocUserContext(int iNumValues)
{
    QDL_ASSERT(GetClassType() >= QM_CT_USER_CLASS_BASE);
    QDL_ASSERT(iNumValues > 0);
    if (iNumValues <= 0) return;
    // Replaces any context allocated before, so values already set are lost and have to be set
    // again.
    m_aiContext.Alloc(iNumValues, -1, true);
    // Unset until the user sets them, so an unset int never passes IsContextValid.
    m_aiContext.SetAll(QM_CONTEXT_VALUE_UNSET);
}

bool QMLegacyPropertyGroupAPI::IsContextValid() const
{
    // Types with a fixed size must have exactly that many values; an unknown type below the user
    // base gives -1, which no array length equals, so it fails. User types skip this test, so one
    // with an empty context counts as valid.
    if (m_iClassType < QM_CT_USER_CLASS_BASE && m_aiContext.GetNumItems() != GetNumContextValues(m_iClassType))
        return false;
    for (int i = 0; i < m_aiContext.GetNumItems(); ++i)
        if (m_aiContext.Get(i) == QM_CONTEXT_VALUE_UNSET) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Sub-groups.

QMLegacyPropertyGroupAPI* QMLegacyPropertyGroupAPI::GroupAt(int iIndex) const
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_papGroups->GetSize());
    // Shared by both GetGroup overloads. An index out of range gives null after the report, so
    // callers have to test the result.
    if (iIndex < 0 || iIndex >= m_papGroups->GetSize()) return nullptr;
    QMLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[iIndex];
    QDL_ASSERT((*m_papGroups)[iIndex]);
    return pGroup;
}

QMLegacyPropertyGroupAPI* QMLegacyPropertyGroupAPI::GetGroup(int iIndex) { return GroupAt(iIndex); }
const QMLegacyPropertyGroupAPI* QMLegacyPropertyGroupAPI::GetGroup(int iIndex) const { return GroupAt(iIndex); }

bool QMLegacyPropertyGroupAPI::HoldsGroup(const QMLegacyPropertyGroupAPI* pGroup) const
{
    if (!pGroup) return false;
    // Depth first over the sub-group graph; a group shared by several
    // parents is visited once.
    std::vector<const QMLegacyPropertyGroupAPI*> apToVisit(1, this);
    // Suppose A holds B and C, and both hold D: D is pushed twice but its sub-groups are searched
    // once. The set also makes the walk end if the graph should contain a cycle.
    std::unordered_set<const QMLegacyPropertyGroupAPI*> visited;
    while (!apToVisit.empty()) {
        const QMLegacyPropertyGroupAPI* pCurrent = apToVisit.back();
        apToVisit.pop_back();
        if (!visited.insert(pCurrent).second) continue;
        const QMPropertyGroupIPArray& apGroups = *pCurrent->m_papGroups;
        for (int i = 0; i < apGroups.GetSize(); ++i) {
            const QMLegacyPropertyGroupAPI* pSub = apGroups[i];
            if (!pSub) continue;
            // Only sub-groups are compared, never the starting group, so a group does not count as
            // holding itself. AddGroup needs its own test for that case.
            if (pSub == pGroup) return true;
            apToVisit.push_back(pSub);
        }
    }
    return false;
}

bool QMLegacyPropertyGroupAPI::AddGroup(QMLegacyPropertyGroupAPI* pGroup)
{
    QDL_ASSERT(pGroup);
    if (!pGroup) return false;
    // A cycle of references would never be freed.
    QDL_ASSERT(pGroup != this);
    if (pGroup == this) return false;
    QDL_ASSERT(!pGroup->HoldsGroup(this));
    // If A already holds B, directly or further down, then adding A to B would close a ring. The
    // search starts from the group being added and looks for this one, and it runs before anything
    // is changed.
    if (pGroup->HoldsGroup(this)) return false;
    // Only a group without an ID gets one; an ID set earlier is kept even if a sibling has the
    // same, in which case FindGroupIndex returns the first of them.
    if (pGroup->GetID() < 0) pGroup->SetID(GetNextGroupID());
    return m_papGroups->Add(pGroup) != -1;
}

int QMLegacyPropertyGroupAPI::FindGroupIndex(int iID, int iGroupType, int iStartIndex) const
{
    QDL_ASSERT(iID != -1 || iGroupType != -1);
    // A start below 0 is treated as 0. To visit all matches, call again with the last result plus
    // one until -1 comes back.
    for (int i = iStartIndex < 0 ? 0 : iStartIndex; i < m_papGroups->GetSize(); ++i) {
        const QMLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
        QDL_ASSERT(pGroup);
        if (!pGroup) continue;
        // A value of -1 matches everything, for the ID and the type alike. With ID -1 and a given
        // type, the first group of that type is found; with both at -1, any group would match,
        // hence the report above.
        if ((iID == -1 || pGroup->GetID() == iID) && (iGroupType == -1 || pGroup->GetClassType() == iGroupType))
            return i;
    }
    return -1;
}

void QMLegacyPropertyGroupAPI::RemoveGroupsOfType(int iGroupType)
{
    // Runs backwards because removal moves the later groups down. With matches at 1 and 2, a
    // forward loop would remove index 1, step to 2 and miss the group that had moved into 1.
    for (int i = m_papGroups->GetSize() - 1; i >= 0; --i) {
        const QMLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
        if (pGroup && pGroup->GetClassType() == iGroupType) m_papGroups->RemoveAt(i, 1, true);
    }
}

bool QMLegacyPropertyGroupAPI::RemoveAllGroups()
{
    m_papGroups->RemoveAll();
    return true;
}

int QMLegacyPropertyGroupAPI::GetNextGroupID() const
{
    // Starting at -1 makes the first ID 0 in an empty list. With the IDs 0 and 4 the answer is 5:
    // gaps are not filled.
    int iMaxID = -1;
    for (int i = 0; i < m_papGroups->GetSize(); ++i) {
        const QMLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
        QDL_ASSERT(pGroup);
        if (pGroup && pGroup->GetID() > iMaxID) iMaxID = pGroup->GetID();
    }
    // No ID follows INT_MAX: the largest stays the answer rather than wrapping.
    return iMaxID == INT_MAX ? INT_MAX : iMaxID + 1;
}

// ---------------------------------------------------------------------------
// Values.

QMPropertyValue* QMLegacyPropertyGroupAPI::ValueAt(int iIndex) const
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apValues.GetSize());
    // Out of range gives null after the report. The group keeps ownership of the value, so the
    // returned pointer must not be deleted and goes stale once the value is removed.
    if (iIndex < 0 || iIndex >= m_apValues.GetSize()) return nullptr;
    QMPropertyValue* pValue = m_apValues[iIndex];
    QDL_ASSERT(m_apValues[iIndex]);
    return pValue;
}

QMPropertyValue* QMLegacyPropertyGroupAPI::GetProperty(int iIndex) { return ValueAt(iIndex); }
const QMPropertyValue* QMLegacyPropertyGroupAPI::GetProperty(int iIndex) const { return ValueAt(iIndex); }

int QMLegacyPropertyGroupAPI::GetNumPropertyValues(int iPropertyID) const
{
    // The result can exceed 1, because setters called with bReplaceExisting false add another
    // value under the same ID.
    int iCount = 0;
    for (int i = 0; i < m_apValues.GetSize(); ++i) {
        const QMPropertyValue* pPropValue = m_apValues[i];
        QDL_ASSERT(pPropValue);
        if (pPropValue && pPropValue->GetID() == iPropertyID) ++iCount;
    }
    return iCount;
}

int QMLegacyPropertyGroupAPI::FindPropertyIndex(int iID, int iStartIndex) const
{
    QDL_ASSERT(iID != -1);
    // Values keep the order in which they were added. To step through several values with one ID,
    // pass the last index plus one; there is no wildcard ID here, unlike in FindGroupIndex.
    for (int i = iStartIndex < 0 ? 0 : iStartIndex; i < m_apValues.GetSize(); ++i) {
        const QMPropertyValue* pProp = m_apValues[i];
        QDL_ASSERT(pProp);
        if (pProp && pProp->GetID() == iID) return i;
    }
    return -1;
}

QMPropertyValue* QMLegacyPropertyGroupAPI::FindProperty(int iID)
{
    QDL_ASSERT(iID >= 0);
    // With several values under one ID, only the first is returned; the typed getters therefore
    // see that one alone.
    const int iIndex = FindPropertyIndex(iID, 0);
    return iIndex < 0 ? nullptr : m_apValues[iIndex];
}

const QMPropertyValue* QMLegacyPropertyGroupAPI::FindProperty(int iID) const
{
    // Reuses the other overload, which only searches and changes nothing in the group, so dropping
    // const here has no effect on the object.
    return const_cast<QMLegacyPropertyGroupAPI*>(this)->FindProperty(iID);
}

QMPropertyValue* QMLegacyPropertyGroupAPI::GetOrCreateProperty(int iPropertyID, bool bReplaceExisting)
{
    QDL_ASSERT(iPropertyID != -1);
    // A value without an ID could not be stored in the value array.
    if (iPropertyID == -1) return nullptr;
    // With bReplaceExisting true, the first value with this ID is reused and any further ones stay
    // as they are. With false, the search is skipped and a new value is always added: three such
    // calls for one ID leave three values.
    QMPropertyValue* pProp = bReplaceExisting ? FindProperty(iPropertyID) : nullptr;
    if (!pProp) {
        pProp = new QMPropertyValue(iPropertyID);
        if (m_apValues.Add(pProp) == -1) {
            // The array did not take the value, so it is still owned here and would leak without
            // the delete.
            delete pProp;
            return nullptr;
        }
    }
    QDL_ASSERT(pProp);
    return pProp;
}

bool QMLegacyPropertyGroupAPI::RemoveAllProperties()
{
    m_apValues.RemoveAll();
    return true;
}

// ---------------------------------------------------------------------------
// Typed setters and getters.

template <class ARG, class VALUE>
bool QMLegacyPropertyGroupAPI::SetTyped(int iPropertyID, bool (QMPropertyValue::*pfnSet)(ARG), const VALUE& value,
                                        bool bReplaceExisting)
{
    QMPropertyValue* pProp = GetOrCreateProperty(iPropertyID, bReplaceExisting);
    if (!pProp) return false;
    // The setter is passed as a member pointer, with its parameter type deduced apart from the
    // value's type, so setters taking a copy and setters taking a reference both fit. The value is
    // already in the list at this point; if the setter returns false, it stays there.
    return (pProp->*pfnSet)(value);
}

bool QMLegacyPropertyGroupAPI::SetInt(int iPropertyID, QMint iValue, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetInt, iValue, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetFloat(int iPropertyID, QMfloat fValue, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetFloat, fValue, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetBool(int iPropertyID, QMbool bValue, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetBool, bValue, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetVector(int iPropertyID, const QMVector& vValue, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetVector, vValue, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetMatrix(int iPropertyID, const QMMatrix4& mValue, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetMatrix, mValue, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetString(int iPropertyID, const QMString& sValue, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetString, sValue, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetByteColor(int iPropertyID, const QMByteColor& color, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetByteColor, color, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetColor(int iPropertyID, const float* pfColor, bool bReplaceExisting)
{
    QDL_ASSERT(pfColor);
    // Exactly three components are read from the pointer, each expected between 0 and 1.
    if (!pfColor) return false;
    QDL_ASSERT((pfColor[0] >= 0.0f) && (pfColor[0] <= 1.0f));
    QDL_ASSERT((pfColor[1] >= 0.0f) && (pfColor[1] <= 1.0f));
    QDL_ASSERT((pfColor[2] >= 0.0f) && (pfColor[2] <= 1.0f));
    QMByteColor color;
    color.SetFromFloat(pfColor[0], pfColor[1], pfColor[2]);
    // The colour is stored as a byte colour, so it is read back with GetByteColor and only to byte
    // precision.
    return SetByteColor(iPropertyID, color, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetResultID(int iPropertyID, const QMResultID& resultID, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetResultID, resultID, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetRefPointer(int iPropertyID, QMRefCountClass* pObject, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetRefPointer, pObject, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetRGBAColor(int iPropertyID, const QMRGBAColor& color, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetRGBAColor, color, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetPartItem(int iPropertyID, const QMPartItem& partItem, bool bReplaceExisting)
{
    return SetTyped(iPropertyID, &QMPropertyValue::SetPartItem, partItem, bReplaceExisting);
}

bool QMLegacyPropertyGroupAPI::SetIntValues(int iPropertyID, const QMIntArray* paiValues)
{
    if (!paiValues) return false;
    // Each item is added as a new value, so what was there before remains: storing 1, 2 twice
    // leaves 1, 2, 1, 2. An empty list succeeds and adds nothing. On a failure the items already
    // added stay in the group.
    for (int i = 0; i < paiValues->GetNumItems(); ++i)
        if (!SetInt(iPropertyID, paiValues->Get(i), false)) return false;
    return true;
}

bool QMLegacyPropertyGroupAPI::SetStringValues(int iPropertyID, const QMStringArray* pasValues)
{
    if (!pasValues) return false;
    // Appends in the same way as SetIntValues, including the partial result when an item fails.
    for (int i = 0; i < pasValues->GetNumItems(); ++i)
        if (!SetString(iPropertyID, pasValues->Get(i), false)) return false;
    return true;
}

bool QMLegacyPropertyGroupAPI::SetResultIDValues(int iPropertyID, const QMResultSectionIDArray* paValues)
{
    if (!paValues) return false;
    for (int i = 0; i < paValues->GetNumItems(); ++i)
        if (!SetResultID(iPropertyID, paValues->Get(i), false)) return false;
    return true;
}

template <class T>
T QMLegacyPropertyGroupAPI::GetTyped(int iID, T (QMPropertyValue::*pfnGet)() const, const T& defaultValue) const
{
    const QMPropertyValue* pProp = FindProperty(iID);
    // The default is used only when no value has this ID. If there is one of another data type,
    // the result is whatever the value's own getter returns for it.
    return pProp ? (pProp->*pfnGet)() : defaultValue;
}

QMint QMLegacyPropertyGroupAPI::GetInt(int iID, QMint iDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetInt, iDefault);
}

QMfloat QMLegacyPropertyGroupAPI::GetFloat(int iID, QMfloat fDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetFloat, fDefault);
}

QMbool QMLegacyPropertyGroupAPI::GetBool(int iID, QMbool bDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetBool, bDefault);
}

QMVector QMLegacyPropertyGroupAPI::GetVector(int iID, const QMVector& vDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetVector, vDefault);
}

QMMatrix4 QMLegacyPropertyGroupAPI::GetMatrix(int iID, const QMMatrix4& mDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetMatrix, mDefault);
}

QMString QMLegacyPropertyGroupAPI::GetString(int iID, const QMString& sDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetString, sDefault);
}

QMByteColor QMLegacyPropertyGroupAPI::GetByteColor(int iID, const QMByteColor& colorDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetByteColor, colorDefault);
}

QMResultID QMLegacyPropertyGroupAPI::GetResultID(int iID, const QMResultID& resultIDDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetResultID, resultIDDefault);
}

QMPartItem QMLegacyPropertyGroupAPI::GetPartItem(int iID, const QMPartItem& partItemDefault) const
{
    return GetTyped(iID, &QMPropertyValue::GetPartItem, partItemDefault);
}

template <class APPEND>
bool QMLegacyPropertyGroupAPI::CollectValues(int iPropertyID, APPEND append) const
{
    // Visits the values in the order they were added, which keeps a stored list in sequence. The
    // first value that append refuses ends the walk with false; an ID without values gives true.
    for (int i = 0; i < m_apValues.GetSize(); ++i) {
        const QMPropertyValue* pPropValue = m_apValues[i];
        QDL_ASSERT(pPropValue);
        if (pPropValue && pPropValue->GetID() == iPropertyID && !append(*pPropValue)) return false;
    }
    return true;
}

bool QMLegacyPropertyGroupAPI::GetIntValues(int iPropertyID, QMIntArray* paiValues) const
{
    QDL_ASSERT(paiValues);
    if (!paiValues) return false;
    // The output is emptied first, so it never mixes with old content. A false return still leaves
    // the values collected before the unsuitable one.
    paiValues->Free();
    return CollectValues(iPropertyID, [paiValues](const QMPropertyValue& value) {
        // Result IDs are accepted too, reduced to their iID: an int 4 followed by a result ID with
        // iID 7 gives 4, 7, and the section is lost.
        if (value.GetDataType() == QM_PT_INT) paiValues->Append(value.GetInt());
        else if (value.GetDataType() == QM_PT_RESULT_ID) paiValues->Append(value.GetResultID().iID);
        else return false;
        return true;
    });
}

bool QMLegacyPropertyGroupAPI::GetResultIDValues(int iPropertyID, QMResultSectionIDArray* paValues) const
{
    QDL_ASSERT(paValues);
    if (!paValues) return false;
    paValues->Clear();
    return CollectValues(iPropertyID, [paValues](const QMPropertyValue& value) {
        // The counterpart to GetIntValues: a plain int 4 is accepted and becomes a result ID built
        // from 4 and -1, while any other data type ends the collection with false.
        if (value.GetDataType() == QM_PT_RESULT_ID) paValues->Append(value.GetResultID());
        else if (value.GetDataType() == QM_PT_INT) paValues->Append(QMResultID(value.GetInt(), -1));
        else return false;
        return true;
    });
}
