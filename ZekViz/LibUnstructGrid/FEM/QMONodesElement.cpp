// The element record QMElement.
#include "QMONodes.h"

#include "qdlAssert.h"

namespace {

// Both user property accessors pass through this check, so an index outside the fixed array is
// reported and then refused; the getter answers -1 and the setter changes nothing.
bool ValidRecordProperty(int iProperty)
{
    const bool bValid = (iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES);
    QDL_ASSERT_EXPR(bValid, "(iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES)");
    return bValid;
}

// The type's node count without a report for types without a fixed count.
int TypeNodeCount(QMFEMElementType type)
{
    // The type serves as an index into the description table below, so it has to be checked first.
    // The 0 returned here makes the node-array Set store no nodes at all.
    if (type == QMFEM_POLYHEDRONS || !QMFEMIsValidElementType(type)) return 0;
    return QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes;
}

} // namespace

QMElement::QMElement()
    : m_type(QMFEM_NULL_ELEMENT), m_iID(-1), m_iGlobalIndex(-1), m_paiNodes(nullptr), m_pNodes(nullptr)
{
    for (int& iValue : m_aiUserProperties) iValue = -1;
}

QMElement::QMElement(const QMElement& other) : QMElement() { CopyFrom(other); }

QMElement& QMElement::operator=(const QMElement& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

QMElement::~QMElement()
{
    FreeConnects();
    FreeNodes();
}

void QMElement::CopyFrom(const QMElement& other)
{
    // A faithful copy: connects that do not match the type are copied as they are.
    if (other.m_paiNodes) {
        // SetConnects and Set both make their own copy, so the two records never share an array
        // and each destructor frees only what its record holds.
        SetConnects(*other.m_paiNodes);
    } else if (other.m_pNodes) {
        Set(other.m_type, other.m_pNodes, other.m_iID, other.m_iGlobalIndex);
    } else {
        FreeConnects();
        FreeNodes();
    }
    // The connects branch and the empty branch leave the type and both IDs untouched, so they are
    // taken over here for every branch.
    m_type = other.m_type;
    m_iID = other.m_iID;
    m_iGlobalIndex = other.m_iGlobalIndex;
    for (int i = 0; i < QM_NUM_ELEMENT_USER_PROPERTIES; ++i) m_aiUserProperties[i] = other.m_aiUserProperties[i];
}

void QMElement::FreeNodes()
{
    delete[] m_pNodes;
    m_pNodes = nullptr;
}

void QMElement::FreeConnects()
{
    delete m_paiNodes;
    m_paiNodes = nullptr;
}

unsigned char QMElement::GetNumNodes() const
{
    // A record holds connects or its own nodes, not both; each setter frees the other kind. The
    // count comes from the type alone, not from the length of the stored connects.
    QDL_ASSERT(!(m_paiNodes && m_pNodes));
    return static_cast<unsigned char>(QMFEMGetNumElementNodes(m_type));
}

int QMElement::GetUserProperty(int iProperty) const
{
    return ValidRecordProperty(iProperty) ? m_aiUserProperties[iProperty] : -1;
}

void QMElement::SetUserProperty(int iProperty, int iValue)
{
    if (ValidRecordProperty(iProperty)) m_aiUserProperties[iProperty] = iValue;
}

void QMElement::SetConnects(const QMIntArray& connects)
{
    FreeNodes();
    if (!m_paiNodes) m_paiNodes = new QMIntArray;
    // Assigning the array to itself is skipped, so a caller may pass this record's own connects.
    if (&connects != m_paiNodes) *m_paiNodes = connects;
}

// Takes ownership: the array is later released with delete[], so it must come from new[]. It also
// needs as many nodes as the type prescribes, because copying the record reads that many.
void QMElement::SetNodes(QMNode* pNodes)
{
    FreeConnects();
    // Handing in the array already held must not free it, or the record would keep a dangling
    // pointer.
    if (pNodes == m_pNodes) return;
    FreeNodes();
    m_pNodes = pNodes;
}

bool QMElement::Set(QMFEMElementType type, const int* piConnects, int iNumConnects, int iID, int iGlobalIndex)
{
    FreeNodes();
    if (!m_paiNodes) m_paiNodes = new QMIntArray;
    // The count is not compared with the type's here, which lets a caller store connects for a
    // type without a fixed count. A null pointer or a count of 0 empties the list.
    if (iNumConnects > 0 && piConnects) {
        m_paiNodes->SetData(piConnects, iNumConnects, 0);
        // Exactly these connects: a longer list held before is cut.
        m_paiNodes->SetNumItems(iNumConnects);
    } else {
        m_paiNodes->Free();
    }
    m_type = type;
    m_iID = iID;
    m_iGlobalIndex = iGlobalIndex;
    return true;
}

bool QMElement::Set(QMFEMElementType type, const QMIntArray& connects, int iID, int iGlobalIndex)
{
    // The length is tested before anything changes, so a refused call leaves the record as it was.
    if (connects.GetNumItems() != QMFEMGetNumElementNodes(type)) return false;
    SetConnects(connects);
    m_type = type;
    m_iID = iID;
    m_iGlobalIndex = iGlobalIndex;
    return true;
}

bool QMElement::Set(QMFEMElementType type, const QMNode* pNodes, int iID, int iGlobalIndex)
{
    FreeConnects();
    const int iNumNodes = TypeNodeCount(type);
    QMNode* pCopy = nullptr;
    if (iNumNodes > 0 && pNodes) {
        pCopy = new QMNode[iNumNodes];
        for (int i = 0; i < iNumNodes; ++i) pCopy[i] = pNodes[i];
    }
    // pNodes may be this record's own array: release it only after the copy.
    FreeNodes();
    m_pNodes = pCopy;
    m_type = type;
    m_iID = iID;
    m_iGlobalIndex = iGlobalIndex;
    return true;
}

bool QMElement::MapNodeIDsToIndices(const QMNodes* pNodes)
{
    QDL_ASSERT(pNodes);
    QDL_ASSERT(m_type != QMFEM_NULL_ELEMENT);
    if (!pNodes || !m_paiNodes) return false;
    const int iNum = m_paiNodes->GetNumItems();
    // The indices are gathered in a separate array, so a failure changes nothing: with IDs 10, 20,
    // 30 and no node 30, the record still holds all three IDs. Nothing marks a record as mapped,
    // so a second call would look the indices up as IDs.
    QMIntArray aiConnIdx;
    if (iNum > 0) aiConnIdx.Alloc(iNum, -1, true);
    for (int i = 0; i < iNum; ++i) {
        const int iIndex = pNodes->FindNodeIndex(m_paiNodes->Get(i));
        if (iIndex == -1) return false;
        aiConnIdx.Set(i, iIndex);
    }
    SetConnects(aiConnIdx);
    return true;
}
