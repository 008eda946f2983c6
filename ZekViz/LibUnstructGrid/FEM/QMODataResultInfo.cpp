// The result info and the result info array.
#include "QMODataResultInfo.h"

namespace {

// Upper-cased, every blank an underscore.
void MakeIDText(QMString* ps)
{
    // The upper-casing and the underscores together give an ID text one spelling: "Von Mises"
    // becomes "VON_MISES". Look-ups compare ID strings exactly, so a search text has to be in this
    // form to match a built one.
    ps->MakeUpper();
    ps->Replace(QMString(" "), QMString("_"), 0, true);
}

} // namespace

QMString QMDataResultInfo::GetIDString() const
{
    // The built text is returned without being stored, so while the stored string stays blank, a
    // later change of name or mapping changes the ID string as well.
    if (m_sIDString.IsBlank()) return BuildIDString(m_sName, m_mapping);
    return m_sIDString;
}

QMString QMDataResultInfo::BuildIDString(const QMString& sName, QMFEMResultMappingType mapping)
{
    QMString sID(sName);
    MakeIDText(&sID);
    // The suffix keeps results of one name but different mappings apart: "Stress" gives "STRESS_N"
    // at nodes and "STRESS_E" at elements.
    switch (mapping) {
    case QMFEM_RESMAPPING_NODES: sID += L"_N"; break;
    case QMFEM_RESMAPPING_ELEMENT: sID += L"_E"; break;
    case QMFEM_RESMAPPING_ELEMENT_NODES: sID += L"_EL"; break;
    case QMFEM_RESMAPPING_ELEMENT_SURFACES: sID += L"_ES"; break;
    case QMFEM_RESMAPPING_UNKNOWN: sID += L"_UN"; break;
    default: break;
    }
    return sID;
}

QMString QMDataResultInfo::GetDerivedLabel() const
{
    // The index is the derive operation itself, so the order of the entries must not change.
    // Operations 12 to 14 and 15 to 17 share their texts; the label alone does not tell a
    // principal value from a principal vector.
    static const char* const s_aszLabels[] = {"",   "X",  "Y",  "Z",  "All",      "XX",
                                              "YY", "ZZ", "XY", "YZ", "ZX",       "vonMises",
                                              "1st Principal",    "2nd Principal", "3rd Principal",
                                              "1st Principal",    "2nd Principal", "3rd Principal"};
    const int iOp = m_iDeriveOperation;
    return (iOp >= 1 && iOp <= 17) ? QMString(s_aszLabels[iOp]) : QMString("");
}

void QMDataResultInfo::SetNameWithDerivedLabel(const QMString& sText)
{
    m_sName = GetDerivedLabel() + QMString(" ") + sText;
    // Without a label the joined text starts with the separating blank, which is removed here.
    m_sName.TrimLeft(false);
}

void QMDataResultInfo::SetIDStringWithDerivedLabel(const QMString& sBase)
{
    m_sIDString = sBase;
    const QMString sLabel = GetDerivedLabel();
    if (!sLabel.IsEmpty()) {
        m_sIDString += L".";
        m_sIDString += sLabel;
    }
    // Runs last so that the label is converted too: base "Stress" with operation 12 ends as
    // "STRESS.1ST_PRINCIPAL".
    MakeIDText(&m_sIDString);
}

// Operations outside 1 to 18, such as 0 and 99, leave the result type as it was.
void QMDataResultInfo::SetResultTypeFromDeriveOperation()
{
    if (m_iDeriveOperation >= 1 && m_iDeriveOperation <= 14) m_resultType = QM_RESTYPE_SCALAR;
    else if (m_iDeriveOperation >= 15 && m_iDeriveOperation <= 18) m_resultType = QM_RESTYPE_VECTOR;
}

int QMDataResultInfo::GetNumComponents() const
{
    switch (m_resultType) {
    case QM_RESTYPE_SCALAR: return 1;
    case QM_RESTYPE_VECTOR: return 3;
    case QM_RESTYPE_DISPLACEMENT: return 3;
    case QM_RESTYPE_TENSOR: return 6;
    case QM_RESTYPE_ELEMENT: QDL_FAIL_MSG("Unhandled result type"); return 0;
    default: return 0;
    }
}

const QMString& QMDataResultInfo::GetAttribute(const QMString& sName) const
{
    return m_attributes.GetAttribute(sName, EmptyAttribute());
}

int QMDataResultInfoINPArray::FindIndexByIDString(const QMString& sIDString, const QMIntArray* paiInclIdx) const
{
    const int iNum = paiInclIdx ? paiInclIdx->GetNumItems() : m_nSize;
    // With an index list, i counts list entries and iIdx is the array index. The value returned is
    // always the array index, never the position in the list.
    for (int i = 0; i < iNum; ++i) {
        const int iIdx = paiInclIdx ? paiInclIdx->Get(i) : i;
        if (paiInclIdx) QDL_ASSERT(iIdx >= 0 && iIdx < this->GetSize());
        if (iIdx < 0 || iIdx >= m_nSize) continue;
        const QMDataResultInfo* pInfo = m_pData[iIdx];
        if (pInfo && pInfo->GetIDString() == sIDString) return iIdx;
    }
    return -1;
}

QMDataResultInfo* QMDataResultInfoINPArray::FindByIDString(const QMString& sIDString, const QMIntArray* paiInclIdx)
{
    const int iIdx = FindIndexByIDString(sIDString, paiInclIdx);
    return iIdx >= 0 ? m_pData[iIdx] : nullptr;
}

const QMDataResultInfo* QMDataResultInfoINPArray::FindByIDString(const QMString& sIDString,
                                                                 const QMIntArray* paiInclIdx) const
{
    const int iIdx = FindIndexByIDString(sIDString, paiInclIdx);
    return iIdx >= 0 ? m_pData[iIdx] : nullptr;
}
