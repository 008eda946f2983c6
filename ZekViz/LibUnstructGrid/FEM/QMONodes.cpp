// The node set of a part and its framework view.
#include "QMONodes.h"

#include "QMOConvert.h"
#include "QMOOwnedPointer.h"
#include "qdlAssert.h"

namespace {

// Sizes a present per-node int array to iNumNodes items; new items get -1.
void ResizeIndexArray(QMIntArray* pai, int iNumNodes)
{
    // An absent array stays absent: resizing never turns a set without IDs or source indices into
    // one that has them.
    if (!pai) return;
    if (iNumNodes == 0) {
        pai->Free();
        return;
    }
    const int iOld = pai->GetNumItems();
    pai->Resize(iNumNodes, -1, true);
    // Writes the added items explicitly, so their value does not depend on what Resize leaves
    // there. Growing from 3 to 5 sets items 3 and 4; shrinking sets none.
    for (int i = iOld; i < iNumNodes; ++i) pai->Set(i, -1);
}

} // namespace

// The coordinate array is allocated even for an empty set, because AddNode, SetNode and operator[]
// use it without a null test.
QMNodes::QMNodes(bool bWithIDs, bool bWithSourceIndices)
    : m_paNodes(new QMVectorArray), m_paiIDs(bWithIDs ? new QMIntArray : nullptr),
      m_paiSourceIndices(bWithSourceIndices ? new QMIntArray : nullptr), m_iChangeCount(0)
{
    m_boundingBox.SetDirty(true);
}

QMNodes::QMNodes(QMVectorArray* pNodeArray, QMIntArray* paiIDs, QMIntArray* paiSourceIndices)
    : m_paNodes(pNodeArray), m_paiIDs(paiIDs), m_paiSourceIndices(paiSourceIndices), m_iChangeCount(0)
{
    QDL_ASSERT(pNodeArray);
    if (!m_paNodes) m_paNodes = new QMVectorArray;
    m_boundingBox.SetDirty(true);
}

QMNodes::QMNodes(QMVector* pNodes, int iNumItems, int* piIDs, int* piSourceIndices)
    : m_paNodes(new QMVectorArray), m_paiIDs(nullptr), m_paiSourceIndices(nullptr), m_iChangeCount(0)
{
    m_boundingBox.SetDirty(true);
    QDL_ASSERT(pNodes);
    QDL_ASSERT(iNumItems > 0);
    if (!pNodes || iNumItems <= 0) {
        // The buffers were handed over: release them rather than leak them.
        delete[] pNodes;
        delete[] piIDs;
        delete[] piSourceIndices;
        return;
    }
    m_paNodes->AttachData(pNodes, iNumItems);
    // The array object is created only for a buffer that was given, since its mere presence is
    // what HasIDs reports and what makes AddNode store IDs.
    if (piIDs) {
        m_paiIDs = new QMIntArray;
        m_paiIDs->AttachData(piIDs, iNumItems);
    }
    if (piSourceIndices) {
        m_paiSourceIndices = new QMIntArray;
        m_paiSourceIndices->AttachData(piSourceIndices, iNumItems);
    }
}

QMNodes::~QMNodes()
{
    delete m_paNodes;
    delete m_paiIDs;
    delete m_paiSourceIndices;
}

QMNodes& QMNodes::operator=(const QMNodes& other)
{
    if (this == &other) return *this;
    // All copies are made before anything is deleted, so an allocation that throws leaves this
    // set's own arrays in place.
    QMVectorArray* paNodes = other.m_paNodes ? new QMVectorArray(*other.m_paNodes) : new QMVectorArray;
    QMIntArray* paiIDs = QMCopyOrNull(other.m_paiIDs);
    QMIntArray* paiSourceIndices = QMCopyOrNull(other.m_paiSourceIndices);
    delete m_paNodes;
    delete m_paiIDs;
    delete m_paiSourceIndices;
    m_paNodes = paNodes;
    m_paiIDs = paiIDs;
    m_paiSourceIndices = paiSourceIndices;
    m_boundingBox = other.m_boundingBox;
    m_iChangeCount = other.m_iChangeCount;
    return *this;
}

bool QMNodes::SetNumNodes(int iNumNodes)
{
    QDL_ASSERT(m_paNodes);
    QDL_ASSERT(iNumNodes >= 0);
    if (!m_paNodes || iNumNodes < 0) return false;
    if (iNumNodes == 0) {
        m_paNodes->Free();
    } else {
        const int iOld = m_paNodes->GetNumItems();
        m_paNodes->Resize(iNumNodes, -1, true);
        for (int i = iOld; i < iNumNodes; ++i) m_paNodes->Set(i, QMVector(0.0, 0.0, 0.0));
    }
    // The optional arrays follow the coordinates, so that one index means the same node in all
    // three.
    ResizeIndexArray(m_paiIDs, iNumNodes);
    ResizeIndexArray(m_paiSourceIndices, iNumNodes);
    return true;
}

QMVector QMNodes::Get(int iIndex) const
{
    QDL_ASSERT(m_paNodes);
    if (!m_paNodes) return QMVector(0.0, 0.0, 0.0);
    return m_paNodes->Get(iIndex);
}

QMVector& QMNodes::operator[](int iIndex) { return (*m_paNodes)[iIndex]; }

int QMNodes::GetNodeID(int iIndex) const { return m_paiIDs ? m_paiIDs->Get(iIndex) : -1; }

int QMNodes::GetSourceIndex(int iIndex) const { return m_paiSourceIndices ? m_paiSourceIndices->Get(iIndex) : -1; }

void QMNodes::GetNode(int iIndex, QMNode* pNode) const
{
    QDL_ASSERT(pNode);
    if (!pNode) return;
    pNode->Set(Get(iIndex), GetNodeID(iIndex), GetSourceIndex(iIndex));
}

void QMNodes::SetNode(int iIndex, const QMVector& v)
{
    m_paNodes->Set(iIndex, v);
    SetModified();
}

void QMNodes::SetNode(int iIndex, const QMNode& node)
{
    m_paNodes->Set(iIndex, node.m_coord);
    // A negative value means "not given" here: the stored ID is kept, and a set without IDs raises
    // no report. Storing a node with ID -1 over one with ID 12 leaves 12. The source index below
    // works the same way.
    if (node.m_iID >= 0) SetNodeID(iIndex, node.m_iID);
    if (node.m_iSourceIndex >= 0) SetSourceIndex(iIndex, node.m_iSourceIndex);
    SetModified();
}

void QMNodes::SetNodeID(int iIndex, int iID)
{
    QDL_ASSERT(m_paiIDs);
    if (m_paiIDs) m_paiIDs->Set(iIndex, iID);
}

void QMNodes::SetSourceIndex(int iIndex, int iSourceIndex)
{
    QDL_ASSERT(m_paiSourceIndices);
    if (m_paiSourceIndices) m_paiSourceIndices->Set(iIndex, iSourceIndex);
}

QMVector* QMNodes::GetNodePointer() { return m_paNodes ? m_paNodes->GetDataPointer() : nullptr; }

const QMVector* QMNodes::GetNodePointer() const { return m_paNodes ? m_paNodes->GetDataPointer() : nullptr; }

// Scans linearly, so each lookup can cost a pass over all nodes; mapping many IDs this way grows
// with the product of both counts.
int QMNodes::FindNodeIndex(int iID) const
{
    if (!m_paiIDs) return -1;
    // The whole-array operations can leave the ID array longer or shorter than the coordinates, so
    // the search stops at the smaller count. With 10 IDs and 8 nodes only indices 0 to 7 are
    // searched, and the result is a valid node index.
    const int iNum = m_paiIDs->GetNumItems() < GetNumNodes() ? m_paiIDs->GetNumItems() : GetNumNodes();
    const int* piIDs = m_paiIDs->GetDataPointer();
    for (int i = 0; i < iNum; ++i) {
        if (piIDs[i] == iID) return i;
    }
    return -1;
}

int QMNodes::AddNode(const QMVector& v, int iID, int iSourceIndex)
{
    // An ID or source index passed to a set without the matching array is reported and then
    // dropped; the node itself is still added.
    QDL_ASSERT(iID < 0 || m_paiIDs);
    QDL_ASSERT(iSourceIndex < 0 || m_paiSourceIndices);
    m_paNodes->Append(v);
    if (m_paiIDs) {
        m_paiIDs->Append(iID);
        QDL_ASSERT(m_paiIDs->GetNumItems() == m_paNodes->GetNumItems());
    }
    if (m_paiSourceIndices) {
        m_paiSourceIndices->Append(iSourceIndex);
        QDL_ASSERT(m_paiSourceIndices->GetNumItems() == m_paNodes->GetNumItems());
    }
    // SetModified marks the widened box dirty again, so the next non-const GetBoundingBox rebuilds
    // it from all nodes.
    m_boundingBox.Add(v);
    SetModified();
    return m_paNodes->GetNumItems() - 1;
}

void QMNodes::AddNodes(const QMNode* pNodes, int iNumNodes)
{
    QDL_ASSERT(pNodes);
    QDL_ASSERT(iNumNodes > 0);
    if (!pNodes || iNumNodes <= 0) return;
    // Each AddNode counts as a change and the call below adds one more: adding 3 nodes raises the
    // counter by 4. Compare the counter for difference, not as a number of edits.
    for (int i = 0; i < iNumNodes; ++i) AddNode(pNodes[i].m_coord, pNodes[i].m_iID, pNodes[i].m_iSourceIndex);
    SetModified();
}

bool QMNodes::InsertNode(int iIndex, const QMVector& v, int iID, int iSourceIndex)
{
    QDL_ASSERT(m_paNodes);
    if (!m_paNodes) return false;
    const bool bValidIndex = (iIndex >= 0) && (iIndex < GetNumNodes());
    QDL_ASSERT_EXPR(bValidIndex, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    // The node count itself is refused as an index, so this cannot append: with 4 nodes, 0 to 3
    // are accepted, and an empty set accepts none. Use AddNode for the end.
    if (!bValidIndex) return false;
    QDL_ASSERT(((iID < 0) && !m_paiIDs) || ((iID >= 0) && m_paiIDs));
    QDL_ASSERT(((iSourceIndex < 0) && !m_paiSourceIndices) || ((iSourceIndex >= 0) && m_paiSourceIndices));
    m_paNodes->Insert(iIndex, v);
    // A present array receives an entry in any case, so it keeps the node count.
    if (m_paiIDs) m_paiIDs->Insert(iIndex, iID);
    if (m_paiSourceIndices) m_paiSourceIndices->Insert(iIndex, iSourceIndex);
    // A new node can only enlarge the extent, so widening keeps an up-to-date box correct without
    // a rebuild. A box that was dirty stays dirty.
    m_boundingBox.Add(v);
    return true;
}

bool QMNodes::InsertNode(int iIndex, const QMNode& node)
{
    return InsertNode(iIndex, node.m_coord, node.m_iID, node.m_iSourceIndex);
}

bool QMNodes::RemoveNode(int iIndex)
{
    QDL_ASSERT(m_paNodes);
    if (!m_paNodes) return false;
    const bool bValidIndex = (iIndex >= 0) && (iIndex < GetNumNodes());
    QDL_ASSERT_EXPR(bValidIndex, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    if (!bValidIndex) return false;
    return RemoveNodes(iIndex, 1);
}

bool QMNodes::RemoveNodes(int iStartIndex, int iNumNodes)
{
    // The end may equal the node count: with 5 nodes, start 3 and count 2 pass, while start 4 and
    // count 2 fail. A count of 0 passes as well and still reaches SetModified.
    if (!QDL_CHECK((iStartIndex >= 0) && (iNumNodes >= 0) && (iStartIndex + iNumNodes <= GetNumNodes())))
        return false;
    m_paNodes->Remove(iStartIndex, iNumNodes);
    if (m_paiIDs) m_paiIDs->Remove(iStartIndex, iNumNodes);
    if (m_paiSourceIndices) m_paiSourceIndices->Remove(iStartIndex, iNumNodes);
    // A removed node may have defined the edge of the box, which cannot be shrunk from the
    // remaining extent alone, so it has to be rebuilt.
    SetModified();
    return true;
}

void QMNodes::AttachNodes(QMVector* pNodes, int iNumNodes)
{
    QDL_ASSERT(m_paNodes);
    if (!m_paNodes) return;
    m_paNodes->AttachData(pNodes, iNumNodes);
    SetModified();
}

QMVectorArray* QMNodes::SetSharedNodes(QMVector* pNodes, int iNumNodes)
{
    QDL_ASSERT(m_paNodes);
    if (!m_paNodes) return nullptr;
    m_paNodes->SetSharedData(pNodes, iNumNodes);
    return m_paNodes;
}

void QMNodes::SetNodeArray(QMVectorArray* pNodeArray)
{
    QDL_ASSERT(pNodeArray);
    if (!pNodeArray) return;
    // Passing the array already in use must not delete it. The call still counts as a change,
    // which suits a caller that edited the array in place.
    if (pNodeArray != m_paNodes) {
        delete m_paNodes;
        m_paNodes = pNodeArray;
    }
    SetModified();
}

bool QMNodes::SetNodes(const QMVectorArray& aNodes)
{
    if (!m_paNodes) m_paNodes = new QMVectorArray;
    // An empty source leaves the present coordinates as they are instead of clearing them; use
    // SetNumNodes(0) for that. The address test avoids copying the array onto itself.
    if (aNodes.GetNumItems() > 0 && &aNodes != m_paNodes)
        m_paNodes->SetData(aNodes.GetDataPointer(), aNodes.GetNumItems(), 0);
    SetModified();
    return true;
}

void QMNodes::AttachIDs(int* piIDs, int iNumItems)
{
    QDL_ASSERT(m_paiIDs);
    if (!m_paiIDs) m_paiIDs = new QMIntArray;
    m_paiIDs->AttachData(piIDs, iNumItems);
}

void QMNodes::SetSharedIDs(int* piIDs, int iNumItems)
{
    QDL_ASSERT(m_paiIDs);
    if (!m_paiIDs) m_paiIDs = new QMIntArray;
    m_paiIDs->SetSharedData(piIDs, iNumItems);
}

void QMNodes::SetIDArray(QMIntArray* paiIDs)
{
    // Without this test, handing back the current array would delete it and keep a dangling
    // pointer. Null is accepted and drops the IDs, so that GetNodeID then gives -1.
    if (paiIDs == m_paiIDs) return;
    delete m_paiIDs;
    m_paiIDs = paiIDs;
}

bool QMNodes::SetIDs(const QMIntArray& aiIDs)
{
    if (!m_paiIDs) m_paiIDs = new QMIntArray;
    if (&aiIDs != m_paiIDs) *m_paiIDs = aiIDs;
    return true;
}

void QMNodes::AttachSourceIndices(int* piIndexArray, int iNumItems)
{
    QDL_ASSERT(piIndexArray);
    // Tested before the array is created, so a refused call does not make HasSourceIndices become
    // true.
    if (!piIndexArray) return;
    if (!m_paiSourceIndices) m_paiSourceIndices = new QMIntArray;
    m_paiSourceIndices->AttachData(piIndexArray, iNumItems);
}

void QMNodes::SetSharedSourceIndices(int* piIndexArray, int iNumItems)
{
    QDL_ASSERT(piIndexArray);
    if (!piIndexArray) return;
    if (!m_paiSourceIndices) m_paiSourceIndices = new QMIntArray;
    m_paiSourceIndices->SetSharedData(piIndexArray, iNumItems);
}

void QMNodes::SetSourceIndexArray(QMIntArray* paiSourceIndices)
{
    // Same ownership rule as SetIDArray: the old array is deleted unless it is the one passed in,
    // and null removes the source indices.
    if (paiSourceIndices == m_paiSourceIndices) return;
    delete m_paiSourceIndices;
    m_paiSourceIndices = paiSourceIndices;
}

bool QMNodes::SetSourceIndices(const QMIntArray& aiSourceIndices)
{
    if (!m_paiSourceIndices) m_paiSourceIndices = new QMIntArray;
    if (&aiSourceIndices != m_paiSourceIndices) *m_paiSourceIndices = aiSourceIndices;
    return true;
}

void QMNodes::SetModified()
{
    m_boundingBox.SetDirty(true);
    ++m_iChangeCount;
}

void QMNodes::ComputeBoundingBox()
{
    QDL_ASSERT(m_paNodes);
    // Starts from an empty extent, as Add only widens; without the reset, nodes that were moved or
    // removed would still count.
    m_boundingBox.Reset();
    if (m_paNodes) {
        const QMVector* pNodes = m_paNodes->GetDataPointer();
        const int iNum = m_paNodes->GetNumItems();
        for (int i = 0; i < iNum; ++i) m_boundingBox.Add(pNodes[i]);
    }
    m_boundingBox.SetDirty(false);
}

QMBoundingBox* QMNodes::GetBoundingBox(QMBoundingBox* pBox)
{
    QDL_ASSERT(m_paNodes);
    if (GetNumNodes() == 0) return nullptr;
    // The rebuild waits until the box is asked for, so a run of edits costs one pass. The returned
    // pointer is to the member itself, so later changes show through it; pass pBox to keep a copy.
    if (m_boundingBox.IsDirty()) ComputeBoundingBox();
    if (pBox) *pBox = m_boundingBox;
    return &m_boundingBox;
}

const QMBoundingBox* QMNodes::GetBoundingBox(QMBoundingBox* pBox) const
{
    QDL_ASSERT(m_paNodes);
    if (GetNumNodes() == 0) return nullptr;
    // A const set cannot rebuild its box here, so after the report a dirty box is handed out as it
    // stands. QMFEMPartNodesBox goes through the non-const overload to get a fresh one.
    QDL_ASSERT(!m_boundingBox.IsDirty());
    if (pBox) *pBox = m_boundingBox;
    return &m_boundingBox;
}

void QMNodes::SetBoundingBox(const QMBoundingBox& box)
{
    m_boundingBox = box;
    // Marked as current so that GetBoundingBox returns the given box instead of computing one; the
    // next SetModified ends that.
    m_boundingBox.SetDirty(false);
}

void QMNodes::Translate(const QMVector& v)
{
    if (!m_paNodes) return;
    m_paNodes->AddToAll(v.x, v.y, v.z, false);
    SetModified();
}

void QMNodes::Scale(double dFactor)
{
    if (!m_paNodes) return;
    m_paNodes->Scale(dFactor, false);
    SetModified();
}

void QMNodes::Scale(double x, double y, double z)
{
    if (!m_paNodes) return;
    m_paNodes->Scale(x, y, z, false);
    SetModified();
}

bool QMNodes::Interpolate(const QMNodes& nodes0, const QMNodes& nodes1, double dFactor, bool bWithIDs)
{
    QDL_ASSERT(nodes0.GetNumNodes() == nodes1.GetNumNodes());
    if (nodes0.GetNumNodes() != nodes1.GetNumNodes()) return false;
    // Comes after the count check, so a mismatch changes nothing. From here on the change is
    // counted, even when both sets are empty.
    SetModified();

    // Either source may be this set: its arrays are read through these pointers.
    const QMVectorArray* paNodes0 = nodes0.m_paNodes;
    const QMVectorArray* paNodes1 = nodes1.m_paNodes;
    const QMIntArray* paiIDs0 = nodes0.m_paiIDs;
    const QMIntArray* paiSource0 = nodes0.m_paiSourceIndices;
    // Brings the presence of this set's arrays in line with nodes0 before SetNumNodes, which then
    // sizes those that exist. If nodes0 is this set, none of the four cases applies.
    if (bWithIDs) {
        if (paiIDs0 && !m_paiIDs) m_paiIDs = new QMIntArray;
        if (!paiIDs0 && m_paiIDs) SetIDArray(nullptr);
        if (paiSource0 && !m_paiSourceIndices) m_paiSourceIndices = new QMIntArray;
        if (!paiSource0 && m_paiSourceIndices) SetSourceIndexArray(nullptr);
    } else {
        // If nodes0 is this set, this deletes the arrays behind paiIDs0 and paiSource0; they are
        // read further down only when bWithIDs is true.
        SetIDArray(nullptr);
        SetSourceIndexArray(nullptr);
    }

    const int iNumNodes = nodes0.GetNumNodes();
    // When this set is also a source it already has this count, so the resize keeps the
    // coordinates that are about to be read.
    SetNumNodes(iNumNodes);
    if (iNumNodes == 0) return true;

    QDL_ASSERT(m_paNodes && paNodes0 && paNodes1);
    QDL_ASSERT(m_paNodes->GetNumItems() == paNodes0->GetNumItems());
    if (!m_paNodes || !paNodes0 || !paNodes1 || m_paNodes->GetNumItems() != paNodes0->GetNumItems()) return false;
    // With dFactor 0.25, a coordinate of 2 in nodes0 and 6 in nodes1 becomes 3.
    m_paNodes->Interpolate(*paNodes0, *paNodes1, dFactor, false, false);

    if (bWithIDs) {
        // The pointer comparison skips the copy when nodes0 is this set, whose IDs are already in
        // place.
        if (paiIDs0 && m_paiIDs && paiIDs0 != m_paiIDs && paiIDs0->GetNumItems() > 0)
            m_paiIDs->SetData(paiIDs0->GetDataPointer(), paiIDs0->GetNumItems(), 0);
        if (paiSource0 && m_paiSourceIndices && paiSource0 != m_paiSourceIndices && paiSource0->GetNumItems() > 0)
            m_paiSourceIndices->SetData(paiSource0->GetDataPointer(), paiSource0->GetNumItems(), 0);
    }
    // Computed at once, not on demand, so the const GetBoundingBox can be used right after this
    // call.
    ComputeBoundingBox();
    return true;
}

// Converts one node on each call, so the view follows later changes of the node set. A view on a
// null set has size 0 and reads as the zero vector.
qdl::Vector3<float> QMNodesValueArray::val(size_t index) const
{
    if (!m_pNodes) return qdl::Vector3<float>(0.0f, 0.0f, 0.0f);
    return QMToQdlVec3f(m_pNodes->Get(static_cast<int>(index)));
}

size_t QMNodesValueArray::size() const { return m_pNodes ? static_cast<size_t>(m_pNodes->GetNumNodes()) : 0; }
