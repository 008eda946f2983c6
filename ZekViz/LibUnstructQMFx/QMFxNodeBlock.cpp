// QMFxNodeBlock: node coordinates and ids, written and read.
#include "QMFxNodeBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMFxElementBlock.h"

#include <vector>

QMFX_REGISTER_BLOCK_CLASS(QMFxNodeBlock, QMFX_NODES)

QMFxNodeBlock::QMFxNodeBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID)
{
    m_iBlockType = QMFX_NODES;
}

QMFxNodeBlock::~QMFxNodeBlock() = default;

bool QMFxNodeBlock::SetNodes(const float* pfNodes, int iNumNodes, const int* piNodeIDs)
{
    QDL_ASSERT_EXPR(pfNodes && (iNumNodes >= 0), "pfNodes && (iNumNodes >= 0)");
    if (!pfNodes || iNumNodes < 0)
        return false;
    // Everything held before is replaced, so that nodes and ids keep one count.
    m_aNodes.Free();
    // Zero nodes is valid input and leaves the block empty, so there is nothing to copy.
    if (iNumNodes > 0)
        m_aNodes.SetData(pfNodes, iNumNodes, 0);
    m_nodeIDs.Set(piNodeIDs, iNumNodes);
    return true;
}

bool QMFxNodeBlock::SetNodes(const QMVectorFloatArray& aNodes, const QMIntArray* paiNodeIDs)
{
    // The caller may pass the block's own array, as GetNodes() hands it out. Freeing it first
    // would destroy the source, so it is then left as it stands.
    if (&aNodes != &m_aNodes) {
        m_aNodes.Free();
        if (aNodes.GetNumItems() > 0)
            m_aNodes.SetData(aNodes.GetDataPointer(), aNodes.GetNumItems(), 0);
    }
    // Ids obtained from GetNodeIDs() of this block are already in place and are not set from
    // themselves; only the finder is dropped.
    if (paiNodeIDs && paiNodeIDs == m_nodeIDs.Get()) {
        m_nodeIDs.DropFinder();
        return true;
    }
    m_nodeIDs.Set(paiNodeIDs);
    return true;
}

bool QMFxNodeBlock::SetNodes(const QMVectorArray& aNodes, const QMIntArray* paiNodeIDs)
{
    // The narrowed temporary is never m_aNodes itself, so the overload above takes its copying
    // branch.
    return SetNodes(QMVectorFloatArray(aNodes), paiNodeIDs);
}

bool QMFxNodeBlock::Allocate(int iNumNodes, bool bWithIDs)
{
    if (iNumNodes < 1)
        return false;
    m_aNodes.Alloc(iNumNodes);
    // Without ids the list is deleted, not just emptied: a non-null list is what makes
    // HasNodeIDs() true and WriteBlock store "WithID" as true.
    if (bWithIDs)
        m_nodeIDs.Allocate(iNumNodes, false);
    else
        m_nodeIDs.Delete();
    return true;
}

bool QMFxNodeBlock::AddNode(const QMVectorFloat& node, int iNodeID)
{
    // The array is not grown here. Once the count reaches the allocated room the node is refused
    // before anything changes, so Allocate has to come first.
    if (m_aNodes.GetNumItems() >= m_aNodes.GetNumAllocated())
        return false;
    m_aNodes.Add(node);
    if (iNodeID < 0)
        return true;
    return m_nodeIDs.Append(iNodeID);
}

void QMFxNodeBlock::GetNodes(QMVectorArray* pNodeVectorArray) const
{
    QDL_ASSERT(pNodeVectorArray);
    if (!pNodeVectorArray)
        return;
    const int iNumNodes = m_aNodes.GetNumItems();
    // Freeing the target keeps older content of the caller's array from passing for nodes of this
    // block.
    if (iNumNodes == 0) {
        pNodeVectorArray->Free();
        return;
    }
    // SetData takes plain floats, three to a node, so the vectors are handed over as one run of
    // floats.
    pNodeVectorArray->SetData(reinterpret_cast<const float*>(m_aNodes.GetDataPointer()), iNumNodes, 0);
}

int QMFxNodeBlock::GetNodeIndex(int iNodeID)
{
    // Without ids, a block of 5 nodes answers 4 for id 4 and -1 for id 5.
    if (!m_nodeIDs.Get())
        return iNodeID < m_aNodes.GetNumItems() ? iNodeID : -1;
    return m_nodeIDs.Find(iNodeID);
}

int QMFxNodeBlock::GetNumNodes()
{
    // A block built in memory (or holding nodes) answers from what it holds.
    if (m_bRead || m_aNodes.GetNumItems() > 0 || m_sFileName.IsEmpty() || !m_pDatabase)
        return m_aNodes.GetNumItems();
    // Only the block document is consulted for the count; the coordinates are not read.
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    // WriteBlock adds "File" only when there are nodes, so a document without it means a count of
    // 0.
    const qdl::XmlElement* pFile = pRoot ? pRoot->firstChildElement(qdl::String("File")) : nullptr;
    if (!pFile)
        return 0;
    bool bFound = false;
    const int iNumItems = pFile->getAttributeInt(qdl::String("NumItems"), 0, &bFound);
    QDL_ASSERT(bFound);
    return iNumItems > 0 ? iNumItems : 0;
}

bool QMFxNodeBlock::ReadNodeIDs(QMIntArray* paiIDs)
{
    // Cleared first, so that a block without ids and an unreadable document both leave the caller
    // an empty list.
    paiIDs->Free();
    if (m_bRead || m_aNodes.GetNumItems() > 0 || m_sFileName.IsEmpty() || !m_pDatabase) {
        if (m_nodeIDs.Get())
            *paiIDs = *m_nodeIDs.Get();
        return true;
    }
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    QMString sFilename, sIDsName;
    int iNumItems = -1;
    // Having no ids is a success with an empty list, whether "WithID" is false, the "File" element
    // cannot be read or it names no ids entry.
    if (!pRoot->getAttributeBool(qdl::String("WithID"), false) ||
        !m_pDatabase->ReadFileElement(pRoot, &sFilename, &iNumItems, &sIDsName) || sIDsName.IsBlank())
        return true;
    if (!m_pDatabase->ReadDataInt(sIDsName, paiIDs, iNumItems)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading node IDs"));
        paiIDs->Free();
        return false;
    }
    return true;
}

void QMFxNodeBlock::TransformNodes(const QMMatrix4& matrix)
{
    if (m_aNodes.GetNumItems() > 0)
        m_aNodes.Transform(matrix);
}

// New nodes can break connects that element blocks have already stored, so each referring block is
// checked against the count and ids held now. The first one that does not fit ends the check with
// false.
bool QMFxNodeBlock::CheckForWrite(qdl::String* psReason)
{
    if (!m_pDatabase)
        return true;
    const std::vector<QMFxElementBlock::Referring> referring =
        QMFxElementBlock::FindReferringBlocks(*m_pDatabase, m_iID);
    if (referring.empty())
        return true;
    // Made once for all referring blocks, and only when there is one, because building it goes
    // through all the ids.
    const QMFxNodeSummary nodes = Summary();
    for (const QMFxElementBlock::Referring& block : referring) {
        if (!QMFxElementBlock::CheckStoredConnects(*m_pDatabase, block, m_iID, nodes, psReason))
            return false;
    }
    return true;
}

bool QMFxNodeBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeBool(qdl::String("WithID"), m_nodeIDs.Get() != nullptr);
    const QMString sBaseName = GetBaseName();
    const int iNumNodes = m_aNodes.GetNumItems();
    // The entries are written before the element that names them, so "File" is added only when
    // both writes worked. A block without nodes gets neither, and ReadBlock accepts that.
    if (iNumNodes > 0) {
        QMString sIDsName;
        if (!m_pDatabase->WriteDataVector(sBaseName, m_aNodes))
            return false;
        if (m_nodeIDs.Get()) {
            sIDsName = sBaseName + QMString(L"-IDs");
            if (!m_pDatabase->WriteDataInt(sIDsName, *m_nodeIDs.Get(), 1))
                return false;
        }
        m_pDatabase->AddFileElement(pRoot, sBaseName, iNumNodes, sIDsName);
    }
    if (!FinishWriteBlock(*doc))
        return false;
    // Reached only after the document is finished, so a failed write does not note nodes that were
    // not stored.
    m_pDatabase->GetWrittenBlocks().NoteNodeBlock(m_iID, Summary());
    return true;
}

bool QMFxNodeBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // A second call keeps what is held; ReleaseData clears the flag and so allows a new read.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    const bool bWithID = pRoot->getAttributeBool(qdl::String("WithID"), false);
    QMString sFilename, sIDsName;
    int iNumItems = -1;
    // A missing "File" element is no error here, since WriteBlock leaves it out for a block
    // without nodes.
    if (m_pDatabase->ReadFileElement(pRoot, &sFilename, &iNumItems, &sIDsName)) {
        if (!m_pDatabase->ReadDataVector(sFilename, &m_aNodes, iNumItems)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading node data"));
            return false;
        }
        if (bWithID && !sIDsName.IsBlank()) {
            if (!m_pDatabase->ReadDataInt(sIDsName, m_nodeIDs.Renew(), iNumItems)) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading node IDs"));
                // Nodes and ids keep one count: the unread ids are dropped.
                m_nodeIDs.Delete();
                return false;
            }
        }
    }
    // Set only after nodes and ids are both in, so a failed read can be tried again.
    m_bRead = true;
    m_pDatabase->GetWrittenBlocks().NoteReadNodeBlock(m_iID, Summary());
    return true;
}

// The constructor of the summary copies what it needs of the ids, so the result stays usable after
// the block releases its data.
QMFxNodeSummary QMFxNodeBlock::Summary() const
{
    const QMIntArray* paiIDs = m_nodeIDs.Get();
    return QMFxNodeSummary(m_aNodes.GetNumItems(), paiIDs ? paiIDs->GetDataPointer() : nullptr,
                           paiIDs ? paiIDs->GetNumItems() : 0);
}

// Nodes set in memory and not written are lost here. With the flag and the nodes gone, a listed
// block answers GetNumNodes and ReadNodeIDs from its document again.
void QMFxNodeBlock::ReleaseData()
{
    m_aNodes.Free();
    m_nodeIDs.Delete();
    m_bRead = false;
}
