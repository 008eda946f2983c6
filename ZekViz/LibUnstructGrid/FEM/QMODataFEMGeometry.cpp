// The finite-element geometry: an ordered list of owned, counted parts.
#include "QMODataFEMGeometry.h"

#include "QMOBoundingBox.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "QMOMatrix.h"
#include "QMONodes.h"
#include "qdlAssert.h"

QMDataFEMGeometry::QMDataFEMGeometry() : m_iID(-1) {}

// Works in two passes, so that no part still names this geometry as its owner once the first
// reference is released.
QMDataFEMGeometry::~QMDataFEMGeometry()
{
    for (int i = 0; i < m_apParts.GetSize(); ++i) {
        QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (!pPart) continue;
        QDL_ASSERT(pPart->GetOwnerGeometry() == this);
        Disown(pPart);
    }
    // ReleaseFrom reports an assertion on an empty list, since its last index would be -1.
    if (m_apParts.GetSize() > 0) {
        QDL_ASSERT(0 >= 0 && 0 < m_apParts.GetSize());
        ReleaseFrom(0);
    }
    m_apParts.RemoveAll();
}

void QMDataFEMGeometry::SetID(int iID)
{
    QDL_ASSERT(iID >= 0);
    m_iID = iID;
}

// The owner is compared first because a part can be held here and be owned elsewhere: when a part
// of A is also added to B, B becomes its owner, and A letting go of it must not clear that link.
void QMDataFEMGeometry::Disown(QMDataFEMPart* pPart)
{
    if (pPart && pPart->GetOwnerGeometry() == this) pPart->SetOwnerGeometry(nullptr);
}

// Needs a list with at least one entry. The array keeps its size; the caller shrinks or clears it
// afterwards.
void QMDataFEMGeometry::ReleaseFrom(int iFrom)
{
    const int iTo = m_apParts.GetSize() - 1;
    QDL_ASSERT(iTo >= 0 && iTo < m_apParts.GetSize());
    for (int i = iFrom; i <= iTo; ++i) {
        QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (!pPart) continue;
        // The slot is emptied and the owner link cleared before the release, because the release
        // may destroy the part and nothing may touch it after that.
        m_apParts.SetAt(i, nullptr);
        Disown(pPart);
        QMRefCountClass::Release(pPart);
    }
}

// ===========================================================================
// The list
// ===========================================================================

int QMDataFEMGeometry::GetPartIndex(int iPartID) const
{
    // A linear search in which the lowest index wins if two entries share an ID, which SetPart
    // reports but permits. Parts whose ID was never set are found under -1.
    for (int i = 0; i < m_apParts.GetSize(); ++i) {
        const QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (pPart && pPart->GetID() == iPartID) return i;
    }
    return -1;
}

QMDataFEMPart* QMDataFEMGeometry::GetPartByID(int iPartID)
{
    const int iIndex = GetPartIndex(iPartID);
    return iIndex >= 0 ? m_apParts.GetAt(iIndex) : nullptr;
}

const QMDataFEMPart* QMDataFEMGeometry::GetPartByID(int iPartID) const
{
    const int iIndex = GetPartIndex(iPartID);
    return iIndex >= 0 ? m_apParts.GetAt(iIndex) : nullptr;
}

bool QMDataFEMGeometry::SetNumParts(int iNumParts)
{
    const int iCount = m_apParts.GetSize();
    // Entered for a negative count and for shrinking; growing or keeping the size goes straight to
    // SetSize.
    if (iNumParts < 0 || (iNumParts < iCount && iCount > 0)) {
        QDL_ASSERT(iNumParts >= 0 && iNumParts < m_apParts.GetSize());
        if (iNumParts < 0) return false;
        // Must precede SetSize, because the array holds plain pointers and the references of the
        // dropped entries would be lost. Going from 5 parts to 3 releases the entries 3 and 4.
        ReleaseFrom(iNumParts);
    }
    return m_apParts.SetSize(iNumParts, -1);
}

void QMDataFEMGeometry::SetPart(int iIndex, QMDataFEMPart* pPart)
{
    if (pPart) {
        QDL_ASSERT(pPart->GetID() >= 0);
        QDL_ASSERT(pPart->GetOwnerGeometry() == NULL);
        QDL_ASSERT(GetPartIndex(pPart->GetID()) == -1);
    }
    const bool bValid = iIndex >= 0 && iIndex < m_apParts.GetSize();
    QDL_ASSERT_EXPR(bValid, "nIndex >= 0 && nIndex < m_nSize");
    // With a bad index the part is neither counted nor given an owner, so the caller's reference
    // is still the caller's to release.
    if (!bValid) return;
    QMDataFEMPart* pOld = m_apParts.GetAt(iIndex);
    // Storing the pointer that is already there must not change its reference count. For a real
    // exchange the new part is counted before the old one is let go.
    if (pOld != pPart) {
        QMRefCountClass::AddRef(pPart);
        m_apParts.SetAt(iIndex, pPart);
        Disown(pOld);
        QMRefCountClass::Release(pOld);
    }
    // Stands outside the exchange so that storing the same part again also restores its owner
    // link.
    if (pPart) pPart->SetOwnerGeometry(this);
}

int QMDataFEMGeometry::AddPart(QMDataFEMPart* pPart)
{
    if (pPart) {
        QDL_ASSERT(pPart->GetID() >= 0);
        QDL_ASSERT(pPart->GetOwnerGeometry() == NULL);
        // Checked before the list is touched, so a refused part gets no reference and keeps its
        // owner. Two parts that both still have ID -1 collide here too.
        if (GetPartIndex(pPart->GetID()) != -1) return -1;
    }
    const int iIndex = m_apParts.Add(pPart);
    // The reference is taken only once the array has accepted the entry; a null entry has nothing
    // to count.
    if (iIndex < 0 || !pPart) return iIndex;
    QMRefCountClass::AddRef(pPart);
    pPart->SetOwnerGeometry(this);
    return iIndex;
}

// Later parts change their index, so a loop that removes several entries should run from the last
// index down. An empty entry is not removed by this call; SetNumParts can drop it from the end.
bool QMDataFEMGeometry::RemovePart(int iIndex)
{
    const bool bValid = iIndex >= 0 && iIndex < m_apParts.GetSize();
    QDL_ASSERT_EXPR(bValid, "nIndex >= 0 && nIndex < m_nSize");
    if (!bValid) return false;
    QMDataFEMPart* pPart = m_apParts.GetAt(iIndex);
    if (!pPart) return false;
    m_apParts.RemoveAt(iIndex, 1);
    Disown(pPart);
    QMRefCountClass::Release(pPart);
    return true;
}

// ===========================================================================
// Nodes of all parts
// ===========================================================================

bool QMDataFEMGeometry::GetBoundingBox(QMBoundingBox* pBox) const
{
    QDL_ASSERT(pBox);
    if (!pBox) return false;
    pBox->Reset();
    bool bAny = false;
    for (int i = 0; i < m_apParts.GetSize(); ++i) {
        const QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (!pPart || !pPart->GetNodes()) continue;
        QMBoundingBox box;
        if (!pPart->GetNodes()->GetBoundingBox(&box)) continue;
        // Node coordinates are stored without the part's matrix, so it is applied here, to the
        // local box only; the nodes stay as they are.
        if (pPart->GetTransformation()) box.Transform(*pPart->GetTransformation());
        pBox->Add(box);
        bAny = true;
    }
    return bAny;
}

// The offset applies to the stored coordinates, before the part's matrix: under a matrix that
// doubles sizes, an offset of 1 shows as 2 in GetBoundingBox.
void QMDataFEMGeometry::Translate(const QMVector& offset)
{
    for (int i = 0; i < m_apParts.GetSize(); ++i) {
        QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (!pPart || !pPart->GetNodes()) continue;
        pPart->GetNodes()->Translate(offset);
        // The nodes move in place and their pointer stays the same, so this count is what tells
        // UpdateElementTree that a cached tree is out of date.
        pPart->SetNodesModificationCount(pPart->GetNodesModificationCount() + 1);
    }
}

void QMDataFEMGeometry::Scale(double dFactor) { Scale(dFactor, dFactor, dFactor); }

void QMDataFEMGeometry::Scale(double x, double y, double z)
{
    for (int i = 0; i < m_apParts.GetSize(); ++i) {
        QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (pPart && pPart->GetNodes()) pPart->GetNodes()->Scale(x, y, z);
    }
    // Counts rise in a second pass, after all nodes have been scaled.
    for (int i = 0; i < m_apParts.GetSize(); ++i) {
        QMDataFEMPart* pPart = m_apParts.GetAt(i);
        if (pPart) pPart->SetNodesModificationCount(pPart->GetNodesModificationCount() + 1);
    }
}

// ===========================================================================
// Totals and look-ups
// ===========================================================================

namespace {

// The sum of count (part) over the non-null parts.
template <class COUNT>
int GeometrySum(const QMOArray<QMDataFEMPart*, QMDataFEMPart*>& apParts, COUNT count)
{
    // The total is a plain int, so the sum over all parts has to fit into one.
    int iTotal = 0;
    for (int i = 0; i < apParts.GetSize(); ++i) {
        const QMDataFEMPart* pPart = apParts.GetAt(i);
        if (pPart) iTotal += count(*pPart);
    }
    return iTotal;
}

// The first non-null part (in index order) where find (part) gives an index
// of 0 or more: that index and the part's, each into its pointer when given.
template <class FIND>
bool GeometryFind(const QMOArray<QMDataFEMPart*, QMDataFEMPart*>& apParts, FIND find, int* piItemIndex,
                  int* piPartIndex)
{
    for (int i = 0; i < apParts.GetSize(); ++i) {
        const QMDataFEMPart* pPart = apParts.GetAt(i);
        // A null part counts as not found. When no part matches, both output values are left as
        // the caller set them.
        const int iIndex = pPart ? find(*pPart) : -1;
        if (iIndex < 0) continue;
        if (piItemIndex) *piItemIndex = iIndex;
        if (piPartIndex) *piPartIndex = i;
        return true;
    }
    return false;
}

} // namespace

int QMDataFEMGeometry::GetTotalNumNodes() const
{
    return GeometrySum(m_apParts, [](const QMDataFEMPart& part) { return part.GetNumNodes(); });
}

int QMDataFEMGeometry::GetTotalNumElements() const
{
    return GeometrySum(m_apParts, [](const QMDataFEMPart& part) { return part.GetNumElements(); });
}

int QMDataFEMGeometry::GetTotalNumConnects() const
{
    return GeometrySum(m_apParts, [](const QMDataFEMPart& part) {
        // The part has no accessor for this number that copes with a missing block, as GetNumNodes
        // and GetNumElements do, so the block is checked here.
        return part.GetElements() ? part.GetElements()->GetNumConnects() : 0;
    });
}

int QMDataFEMGeometry::GetTotalNumIFSPolygons() const
{
    return GeometrySum(m_apParts,
                       [](const QMDataFEMPart& part) { return part.GetIFS() ? part.GetIFS()->GetNumPolygons() : 0; });
}

int QMDataFEMGeometry::GetTotalNumIFSConnects() const
{
    return GeometrySum(m_apParts,
                       [](const QMDataFEMPart& part) { return part.GetIFS() ? part.GetIFS()->GetNumConnects() : 0; });
}

// The node index is local to its part, so it means something only together with the part index. If
// parts 1 and 3 both hold the ID, part 1 is reported.
bool QMDataFEMGeometry::FindNode(int iNodeID, int* piNodeIndex, int* piPartIndex) const
{
    return GeometryFind(
        m_apParts,
        [iNodeID](const QMDataFEMPart& part) {
            return part.GetNodes() ? part.GetNodes()->FindNodeIndex(iNodeID) : -1;
        },
        piNodeIndex, piPartIndex);
}

bool QMDataFEMGeometry::FindElement(int iElementID, int* piElementIndex, int* piPartIndex) const
{
    return GeometryFind(
        m_apParts,
        [iElementID](const QMDataFEMPart& part) {
            // A part without elements yields -1, which makes the search go on to the next part.
            return part.GetElements() ? part.GetElements()->FindElementIndex(iElementID) : -1;
        },
        piElementIndex, piPartIndex);
}
