// The element-expansion list.
#include "QMOElementExpansion.h"

#include "qdlAssert.h"

namespace {

// Fills new directions and eccentricities, and is what GetEccentricity returns when there is no
// value. It lives at file scope because that method returns a reference, which must outlive the
// call.
const QMVector kZeroVector(0.0, 0.0, 0.0);

} // namespace

QMElementExpansionList::QMElementExpansionList(bool bWithEccentricities, int iNumEccPerElmt)
    : m_paEccentricities(nullptr), m_iNumEccPerElmt(iNumEccPerElmt), m_bCommonExpansion(false), m_bFlag1(false),
      m_bFlag2(false)
{
    // The flag only requests this check and is not stored; Allocate decides by the count alone
    // whether to create eccentricities.
    if (bWithEccentricities) QDL_ASSERT(iNumEccPerElmt > 0);
}

QMElementExpansionList::~QMElementExpansionList()
{
    // The list owns its expansions as well as the eccentricity array, so callers must not delete
    // an expansion they have added. Empty slots are harmless, since deleting null does nothing.
    delete m_paEccentricities;
    m_paEccentricities = nullptr;
    for (int i = 0; i < m_apElementExpansions.GetSize(); ++i) {
        QMElementExpansion*& pExpansion = m_apElementExpansions.ElementAt(i);
        delete pExpansion;
        pExpansion = nullptr;
    }
}

// Sizes the per-element data only: expansions already added stay in the list, but every element
// loses its index, direction and eccentricities and must be assigned again.
bool QMElementExpansionList::Allocate(int iNumItems, bool bResetIndices)
{
    QDL_ASSERT(iNumItems >= 0);
    if (iNumItems <= 0) {
        m_aiExpansionIndices.Free();
        m_aDirections.Free();
        if (m_paEccentricities) m_paEccentricities->Free();
        return true;
    }
    m_aiExpansionIndices.Alloc(iNumItems, -1, true);
    // Without bResetIndices the caller sets every index before it is read;
    // until then an element has no expansion either.
    (void)bResetIndices;
    m_aiExpansionIndices.SetAll(-1);
    m_aDirections.Alloc(iNumItems, -1, true);
    m_aDirections.SetAll(kZeroVector);
    if (m_iNumEccPerElmt > 0) {
        // Formed in 64 bits because the product can pass the int range: 300,000,000 elements with
        // 8 each give 2,400,000,000, above 2,147,483,647. No eccentricity array exists then.
        const long long llNum = static_cast<long long>(iNumItems) * m_iNumEccPerElmt;
        // A later Allocate replaces the array made by an earlier one.
        delete m_paEccentricities;
        m_paEccentricities = nullptr;
        if (QDL_CHECK(llNum <= 0x7fffffff)) {
            m_paEccentricities = new QMVectorArray;
            m_paEccentricities->Alloc(static_cast<int>(llNum), -1, true);
            m_paEccentricities->SetAll(kZeroVector);
        }
    }
    return true;
}

int QMElementExpansionList::AddExpansion(QMElementExpansion* pExpansion)
{
    // Compares addresses, not contents. Reusing the slot keeps the destructor from deleting one
    // object twice. Null is exempt, so adding A, null, null, A fills three slots and the last call
    // returns 0.
    if (pExpansion) {
        for (int i = 0; i < m_apElementExpansions.GetSize(); ++i) {
            if (m_apElementExpansions.GetAt(i) == pExpansion) return i;
        }
    }
    return m_apElementExpansions.Add(pExpansion);
}

int QMElementExpansionList::GetNumExpansions(bool bIncludeEmpty) const
{
    // Valid positions for GetExpansionAt run up to this full count; the count without empty slots
    // is smaller when there are gaps, 2 instead of 3 for A, null, B.
    if (bIncludeEmpty) return m_apElementExpansions.GetSize();
    int iNum = 0;
    for (int i = 0; i < m_apElementExpansions.GetSize(); ++i) {
        if (m_apElementExpansions.GetAt(i)) ++iNum;
    }
    return iNum;
}

QMElementExpansion* QMElementExpansionList::GetExpansionAt(int index) { return m_apElementExpansions.GetAt(index); }

const QMElementExpansion* QMElementExpansionList::GetExpansionAt(int index) const
{
    return m_apElementExpansions.GetAt(index);
}

void QMElementExpansionList::SetExpansionIndex(int iElementIndex, int iExpansionIndex)
{
    m_aiExpansionIndices.Set(iElementIndex, iExpansionIndex);
}

// The single lookup behind both GetExpansion overloads. Null means the element has no expansion.
const QMElementExpansion* QMElementExpansionList::ExpansionOf(int iElementIndex) const
{
    // In common mode slot 0 serves all elements, and neither the element index nor the index table
    // is looked at.
    if (m_bCommonExpansion) {
        QDL_ASSERT(GetNumExpansions() == 1);
        return m_apElementExpansions.GetSize() > 0 ? m_apElementExpansions.GetAt(0) : nullptr;
    }
    const int idx = m_aiExpansionIndices.Get(iElementIndex);
    // Covers the initial -1 as well as an index set before its expansion was added, since
    // SetExpansionIndex does not compare it with the list.
    if (idx < 0 || idx >= m_apElementExpansions.GetSize()) return nullptr;
    return m_apElementExpansions.GetAt(idx);
}

QMElementExpansion* QMElementExpansionList::GetExpansion(int iElementIndex)
{
    return const_cast<QMElementExpansion*>(ExpansionOf(iElementIndex));
}

const QMElementExpansion* QMElementExpansionList::GetExpansion(int iElementIndex) const
{
    return ExpansionOf(iElementIndex);
}

void QMElementExpansionList::SetDirection(int iElementIndex, const QMVector& direction)
{
    m_aDirections.Set(iElementIndex, direction);
}

const QMVector& QMElementExpansionList::GetDirection(int iElementIndex) const
{
    return m_aDirections.Get(iElementIndex);
}

void QMElementExpansionList::SetEccentricity(int iElementIndex, int iElementNode, const QMVector& eccentricity)
{
    QDL_ASSERT(m_iNumEccPerElmt > iElementNode);
    QDL_ASSERT(m_paEccentricities);
    // The node needs its own test because a bad one can still land inside the array: with 4 per
    // element, element 3 and node 5 would give 17, which is node 1 of element 4.
    if (m_iNumEccPerElmt <= iElementNode || iElementNode < 0 || !m_paEccentricities) return;
    // Values lie element by element: with 4 per element, element 3 and node 2 use entry 14. A
    // negative element always gives a negative index, which the next check rejects.
    const long long llIndex = static_cast<long long>(iElementIndex) * m_iNumEccPerElmt + iElementNode;
    if (!QDL_CHECK(llIndex >= 0 && llIndex < m_paEccentricities->GetNumItems())) return;
    m_paEccentricities->Set(static_cast<int>(llIndex), eccentricity);
}

const QMVector& QMElementExpansionList::GetEccentricity(int iElementIndex, int iElementNode) const
{
    // A list without eccentricities, or a node outside the element's range, reads as zero without
    // an assertion, whereas SetEccentricity asserts when the node is too large.
    if (m_iNumEccPerElmt <= 0 || iElementNode >= m_iNumEccPerElmt || iElementNode < 0) return kZeroVector;
    QDL_ASSERT(m_paEccentricities);
    if (!m_paEccentricities) return kZeroVector;
    const long long llIndex = static_cast<long long>(iElementIndex) * m_iNumEccPerElmt + iElementNode;
    if (!QDL_CHECK(llIndex >= 0 && llIndex < m_paEccentricities->GetNumItems())) return kZeroVector;
    // The reference points into the array, so it must not be kept across Allocate, which deletes
    // or empties that array.
    return m_paEccentricities->Get(static_cast<int>(llIndex));
}
