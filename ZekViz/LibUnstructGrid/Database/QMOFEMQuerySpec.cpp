// A query of result values at chosen items.
#include "QMOFEMQuerySpec.h"

#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlAssert.h"

QMFEMQuerySpec::QMFEMQuerySpec()
    : m_iFirstID(-1), m_iResultMapping(QMFEM_RESMAPPING_UNKNOWN), m_iResultType(QM_RESTYPE_SCALAR), m_iSecondID(-1),
      m_pFEMGeometry(nullptr)
{
}

// The default constructor runs first because operator= compares and releases the held geometry
// pointer, which must therefore be null and not indeterminate.
QMFEMQuerySpec::QMFEMQuerySpec(const QMFEMQuerySpec& other) : QMFEMQuerySpec() { *this = other; }

QMFEMQuerySpec& QMFEMQuerySpec::operator=(const QMFEMQuerySpec& other)
{
    if (&other == this) return *this;
    m_aiFirstIDs = other.m_aiFirstIDs;
    m_iFirstID = other.m_iFirstID;
    m_aiSecondIDs = other.m_aiSecondIDs;
    m_iResultMapping = other.m_iResultMapping;
    m_iResultType = other.m_iResultType;
    m_iSecondID = other.m_iSecondID;
    // Goes through the setter so that this object counts its own reference, which the destructor
    // later gives back; a plain pointer copy would release one reference too many.
    SetFEMGeometry(other.m_pFEMGeometry);
    m_aItems = other.m_aItems;
    return *this;
}

QMFEMQuerySpec::~QMFEMQuerySpec() { SetFEMGeometry(nullptr); }

int QMFEMQuerySpec::GetNumComponents() const
{
    switch (m_iResultType) {
    case QM_RESTYPE_SCALAR: return 1;
    case QM_RESTYPE_VECTOR:
    case QM_RESTYPE_DISPLACEMENT: return 3;
    case QM_RESTYPE_TENSOR: return 6;
    default: return -1;
    }
}

void QMFEMQuerySpec::SetItem(const QMFEMQueryItem& item)
{
    // Replaces the whole list, whatever its length; SetItemAt is the call that changes one entry
    // in place.
    m_aItems.RemoveAll();
    m_aItems.Add(item);
}

void QMFEMQuerySpec::GetItems(QMFEMQueryItemArray* paItems) const
{
    QDL_ASSERT(paItems);
    if (paItems) *paItems = m_aItems;
}

bool QMFEMQuerySpec::UpdateItemIndices()
{
    if (!m_pFEMGeometry) return false;
    for (int i = 0; i < m_aItems.GetSize(); ++i) {
        // A working copy: changes reach the list through SetAt, so every path out of this loop
        // body has to store it.
        QMFEMQueryItem item = m_aItems.GetAt(i);
        // A negative part ID skips the lookup and leaves the index as the caller set it. An item
        // with part ID -1 and part index 2 is thus resolved in part 2.
        if (item.part.iID >= 0) item.part.iIndex = m_pFEMGeometry->GetPartIndex(item.part.iID);
        if (item.part.iIndex >= 0 && item.item.iID >= 0) {
            // The upper bound is tested here, so a stale index past the last part gives null and
            // does not reach GetPart.
            const QMDataFEMPart* pPart =
                item.part.iIndex < m_pFEMGeometry->GetNumParts() ? m_pFEMGeometry->GetPart(item.part.iIndex) : nullptr;
            QDL_ASSERT(pPart);
            if (!pPart) {
                // The part index just looked up is still stored, although the item index stays as
                // it was.
                m_aItems.SetAt(i, item);
                continue;
            }
            switch (m_iResultMapping) {
            case QMFEM_RESMAPPING_NODES:
                if (pPart->GetNodes()) item.item.iIndex = pPart->GetNodes()->FindNodeIndex(item.item.iID);
                break;
            // These three mappings all name the item by its element ID; the sub-item is left
            // alone.
            case QMFEM_RESMAPPING_ELEMENT:
            case QMFEM_RESMAPPING_ELEMENT_NODES:
            case QMFEM_RESMAPPING_ELEMENT_SURFACES:
                if (pPart->GetElements()) item.item.iIndex = pPart->GetElements()->FindElementIndex(item.item.iID);
                break;
            case QMFEM_RESMAPPING_UNKNOWN: QDL_FAIL_MSG("Unhandled result mapping type"); break;
            default: break;
            }
        }
        m_aItems.SetAt(i, item);
    }
    // True means the pass ran, not that every item was found, so callers need to check the indices
    // themselves.
    return true;
}
