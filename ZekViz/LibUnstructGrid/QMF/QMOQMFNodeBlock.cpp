// The node block: parse, read and write in both encodings, node lookups.

#include "QMOQMFNodeBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>
#include <cstring>

// Loads, stores and saves node coordinates with optional IDs, and finds a node's position from its
// ID. ParseBlock only counts the nodes and notes whether they have IDs; ReadBlock later goes back
// to the saved position and fills the arrays. Writing and lookups work on those arrays, whether
// they came from a file or were set in memory. The sorted index over the IDs is a cache that the
// setters drop and GetNodeIndex builds again when it is missing.
QMF_REGISTER_BLOCK_CLASS(QMFNodeBlock, QMF_NODES)

namespace {

const int QMF_NODE_HEADER_SIZE = 16;
// Three 4-byte floats make 12 bytes, and an ID in front adds 4. The size checks and the copy loop
// in WriteBinary both rely on these strides, so they must change together.
const int QMF_NODE_BYTES = 12;
const int QMF_NODE_BYTES_WITH_ID = 16;

} // namespace

QMFNodeBlock::QMFNodeBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_bWithID(false), m_iNumNodes(0), m_paiSortedIDs(nullptr)
{
    m_blockType = QMF_NODES;
}

QMFNodeBlock::~QMFNodeBlock() { DropIndex(); }

// GetNodeIndex uses an existing index without checking it against the IDs, so code that changes
// the IDs has to call this. Repeated calls do no harm, since the pointer is null after the first.
void QMFNodeBlock::DropIndex() const
{
    delete m_paiSortedIDs;
    m_paiSortedIDs = nullptr;
}

QMString QMFNodeBlock::GetInfoString()
{
    // This counts the array, not m_iNumNodes, so a block parsed but not read reports 0 nodes,
    // while HasNodeIDs already answers from the file.
    return QMFBlock::GetInfoString() +
           QMString::Format(L"\nNum nodes: %d\nWith ID: %d", m_aNodes.GetNumItems(), HasNodeIDs() ? 1 : 0);
}

int QMFNodeBlock::GetNumItems()
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    return m_aNodes.GetNumItems();
}

void QMFNodeBlock::ReleaseData()
{
    m_aNodes.Free();
    m_aiNodeIDs.Free();
    DropIndex();
    // The node count and ID flag from the parse pass stay, so a later ReadBlock can load the same
    // data again.
    m_bRead = false;
}

// ---------------------------------------------------------------------------
// Parse and read

bool QMFNodeBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse (ReparseFrom) starts from nothing.
    m_bWithID = false;
    m_iNumNodes = 0;
    // The position is saved before the header is consumed, because ReadBlock returns to it and
    // skips the header itself.
    if (!SaveFilePosition()) return false;
    return m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary();
}

bool QMFNodeBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            const QMString sKeyword = sLine.GetFirstWord();
            if (sKeyword == QMString(L"%NO_ID")) m_bWithID = false;
            else if (sKeyword == QMString(L"%WITH_ID")) m_bWithID = true;
            else return ReportError(QMString(L"Unknown Identifier found in block."), QDL_CODE_LOCATION);
        } else {
            // Quick parse leaves out the word counts, so a malformed line is not noticed until
            // ReadBlock.
            if (!m_pParser->IsQuickParse()) {
                const int iNumWords = sLine.GetNumWords();
                if (m_bWithID && iNumWords != 4)
                    return ReportError(QMString(L"Error in node values. \nEach line must contain 4 values when "
                                                L"using %WITH_ID"),
                                       QDL_CODE_LOCATION);
                if (!m_bWithID && iNumWords != 3)
                    return ReportError(QMString(L"Error in node values. \nEach line must contain 3 values when "
                                                L"using %NO_ID (default)"),
                                       QDL_CODE_LOCATION);
            }
            // Stopping here keeps the signed counter from overflowing.
            if (m_iNumNodes == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
            ++m_iNumNodes;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The '*' line is the next block's keyword and has to be read again by the search for that
    // block.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_bParsed = true;
    return true;
}

bool QMFNodeBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iWithID = 0;
    int iNumNodes = 0;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_NODE_HEADER_SIZE)) return false;
    if (!m_pParser->ReadOneInt(&iWithID) || !m_pParser->ReadOneInt(&iNumNodes)) return false;
    // Extra header bytes are passed over: a header size of 24 skips 24 - 16 = 8, which puts the
    // input at the data section.
    if (!m_pParser->SkipBytes(iHeaderSize - QMF_NODE_HEADER_SIZE)) return false;
    // Just the value 1 means IDs; any other number is taken as no IDs.
    m_bWithID = iWithID == 1;
    std::int64_t llSectionBytes = 0;
    // The section is passed first because its size is what the node count is checked against: 1000
    // nodes take 12000 bytes, or 16000 with IDs.
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    if (!ValidateItemCount(iNumNodes, m_bWithID ? QMF_NODE_BYTES_WITH_ID : QMF_NODE_BYTES, llSectionBytes))
        return false;
    // The count is kept only after the check, so a failed parse leaves the 0 set by ParseBlock.
    m_iNumNodes = iNumNodes;
    m_bParsed = true;
    return true;
}

bool QMFNodeBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser) return false;
    // An empty block has nothing to seek to (in ASCII its lines may end the file).
    if (m_iNumNodes < 1) {
        m_bRead = true;
        return true;
    }
    if (!RestoreFilePosition()) return false;
    if (!SkipHeader()) return ReportError(QMString(L"Error skipping header"), QDL_CODE_LOCATION);
    // The section is opened first, so that nothing is allocated for nodes
    // the file does not hold, and a compressed one may not declare more than
    // the nodes need.
    const std::int64_t llNeeded =
        static_cast<std::int64_t>(m_iNumNodes) * (m_bWithID ? QMF_NODE_BYTES_WITH_ID : QMF_NODE_BYTES);
    // For 1000 nodes with IDs llNeeded is 16000, so a compressed section declaring more than 16000
    // + 4096 = 20096 bytes is refused.
    if (!m_pParser->StartReadDataBlock(m_iDataSize, nullptr, llNeeded)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading start of data block"));
        return false;
    }
    const bool bAscii = m_pParser->IsAsciiFile();
    // ASCII data has no section size to compare with; in a binary file the count is checked again,
    // now against the opened section, before the arrays are allocated.
    bool bOk = bAscii || ValidateItemCount(m_iNumNodes, m_bWithID ? QMF_NODE_BYTES_WITH_ID : QMF_NODE_BYTES,
                                           m_pParser->GetDataBlockSize());
    if (bOk) {
        // With true the array holds m_iNumNodes items at once for ReadData to fill; AllocateNodes
        // passes false and gets room without items.
        m_aNodes.Alloc(m_iNumNodes, -1, true);
        if (m_bWithID) m_aiNodeIDs.Alloc(m_iNumNodes, -1, true);
        if (bAscii) {
            // What a short line lacks reads as 0, not as old memory.
            m_aNodes.SetZero();
            if (m_bWithID) m_aiNodeIDs.SetZero();
        }
        bOk = ReadData(m_aNodes, m_iNumNodes, m_bWithID ? &m_aiNodeIDs : nullptr);
        if (!bOk) ReportError(QMString(L"Error reading node values"), QDL_CODE_LOCATION);
    }
    // The section is closed after a failure too, or the parser's later reads would still be taken
    // from it.
    m_pParser->FinishReadDataBlock();
    DropIndex();
    if (!bOk) {
        // No partly filled arrays remain after a failure, and m_bRead stays false, so the read can
        // be tried again.
        m_aNodes.Free();
        m_aiNodeIDs.Free();
        return false;
    }
    if (m_bWithID) {
        m_paiSortedIDs = new QMIntArrayFinder(&m_aiNodeIDs);
        m_paiSortedIDs->BuildIndex();
    }
    m_bRead = true;
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFNodeBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // The arrays decide what is written, not the parsed count, so the data of a parsed block must
    // be read before it is written.
    const int iNumNodes = m_aNodes.GetNumItems();
    const bool bWithIDs = m_aiNodeIDs.GetNumItems() > 0;
    // Checked before anything is written.
    if (bWithIDs && m_aiNodeIDs.GetNumItems() != iNumNodes)
        return ReportError(QMString(L"Num IDs differs from num. nodes"), QDL_CODE_LOCATION);
    // The product is formed in 64 bits because 200 million nodes with IDs make 3200000000 bytes,
    // more than an int holds, and WriteBinary multiplies the same numbers as int.
    if (!m_pParser->IsAsciiFile() &&
        !ValidateDataSectionSize(static_cast<std::int64_t>(iNumNodes) *
                                 (bWithIDs ? QMF_NODE_BYTES_WITH_ID : QMF_NODE_BYTES)))
        return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    return m_pParser->IsAsciiFile() ? WriteAscii() : WriteBinary();
}

bool QMFNodeBlock::WriteAscii()
{
    const int iNumNodes = m_aNodes.GetNumItems();
    const bool bWithIDs = m_aiNodeIDs.GetNumItems() > 0;
    // This line must precede the nodes, since ParseAscii assumes no IDs until it meets the
    // keyword.
    if (bWithIDs && !m_pParser->WriteLine(QMString(L"%WITH_ID"))) return false;
    for (int i = 0; i < iNumNodes; ++i) {
        const QMVector& v = m_aNodes[i];
        // %g keeps six significant digits, so a coordinate of 1234567 is written as 1.23457e+06.
        const bool bOk = bWithIDs ? m_pParser->WriteLineFormatted(L"%d %g %g %g", m_aiNodeIDs[i], v.x, v.y, v.z)
                                  : m_pParser->WriteLineFormatted(L"%g %g %g", v.x, v.y, v.z);
        if (!bOk) return false;
    }
    return WriteBlockEnd();
}

bool QMFNodeBlock::WriteBinary()
{
    const int iNumNodes = m_aNodes.GetNumItems();
    const bool bWithIDs = m_aiNodeIDs.GetNumItems() > 0;
    const int iStride = bWithIDs ? QMF_NODE_BYTES_WITH_ID : QMF_NODE_BYTES;
    const int iBytes = iNumNodes * iStride;
    // The data is assembled before the header is written, because the header holds the section's
    // final size, which a compressed file yields only when FinishWriteDataBlock has run.
    m_pParser->StartWriteDataBlock(iBytes);
    unsigned char* p = m_pParser->WriteDataBytes(iBytes);
    if (!p) return false;
    const QMVector* pNodes = m_aNodes.GetDataPointer();
    const int* piIDs = m_aiNodeIDs.GetDataPointer();
    for (int i = 0; i < iNumNodes; ++i) {
        if (bWithIDs) {
            std::memcpy(p, &piIDs[i], 4);
            p += 4;
        }
        const float afXYZ[3] = {QMFToFileFloat(pNodes[i].x), QMFToFileFloat(pNodes[i].y),
                                QMFToFileFloat(pNodes[i].z)};
        std::memcpy(p, afXYZ, 12);
        p += 12;
    }
    int iDataSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iDataSize)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error writing data block to file"));
        return false;
    }
    // ParseBinary reads these four ints in this order. The second is the size given by
    // FinishWriteDataBlock, not iBytes, as compression can change it.
    if (!m_pParser->Write(QMF_NODE_HEADER_SIZE) || !m_pParser->Write(iDataSize) || !m_pParser->Write(bWithIDs ? 1 : 0) ||
        !m_pParser->Write(iNumNodes))
        return false;
    if (!m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}

// ---------------------------------------------------------------------------
// Data

const QMVectorArray& QMFNodeBlock::GetNodes() const
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    return m_aNodes;
}

QMVectorArray& QMFNodeBlock::GetNodes()
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    // The index stays valid here, since it depends on the IDs and not on the coordinates.
    return m_aNodes;
}

const QMIntArray& QMFNodeBlock::GetNodeIDs() const
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    return m_aiNodeIDs;
}

QMIntArray& QMFNodeBlock::GetNodeIDs()
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    // The index is dropped when the reference is handed out, not when it is used. After a
    // GetNodeIndex call, fetch the reference again before changing IDs, or the rebuilt index goes
    // stale.
    DropIndex();
    return m_aiNodeIDs;
}

bool QMFNodeBlock::HasNodeIDs() const
{
    if (m_bParsed && !m_bRead) return m_bWithID;
    // Allocated room counts as having IDs, so the answer is already true after AllocateNodes with
    // IDs and before the first AddNode.
    return m_aiNodeIDs.GetNumItems() > 0 || m_aiNodeIDs.GetNumAllocated() > 0;
}

int QMFNodeBlock::GetNodeIndex(int iNodeID) const
{
    QDL_ASSERT(iNodeID >= 0);
    QDL_ASSERT(!m_bParsed || m_bRead);
    if (iNodeID < 0) return -1;
    // With 10 nodes and no IDs, 9 gives position 9 and 10 gives -1.
    if (!HasNodeIDs()) return iNodeID < m_aNodes.GetNumItems() ? iNodeID : -1;
    // Room for IDs may exist with none added yet, and then there is nothing to index.
    if (m_aiNodeIDs.GetNumItems() == 0) return -1;
    // A block built in memory gets its index on first use.
    if (!m_paiSortedIDs) {
        m_paiSortedIDs = new QMIntArrayFinder(&m_aiNodeIDs);
        m_paiSortedIDs->BuildIndex();
    }
    return m_paiSortedIDs->Find(iNodeID);
}

void QMFNodeBlock::SetNodes(const float* pfNodes, int iNumNodes, const int* piNodeIDs)
{
    QDL_ASSERT(pfNodes && (iNumNodes >= 0));
    if (!pfNodes || iNumNodes < 0) return;
    DropIndex();
    m_aNodes.SetData(pfNodes, iNumNodes, 0);
    if (piNodeIDs) m_aiNodeIDs.SetData(piNodeIDs, iNumNodes, 0);
}

bool QMFNodeBlock::SetNodes(const QMVectorArray& aNodes, const QMIntArray* paiNodeIDs)
{
    DropIndex();
    m_aNodes = aNodes;
    if (paiNodeIDs) m_aiNodeIDs = *paiNodeIDs;
    else m_aiNodeIDs.Free();
    return true;
}

void QMFNodeBlock::AllocateNodes(int iNumNodes, bool bWithIDs)
{
    if (iNumNodes <= 0) return;
    DropIndex();
    m_aNodes.Alloc(iNumNodes, -1, false);
    if (bWithIDs) m_aiNodeIDs.Alloc(iNumNodes, -1, false);
}

bool QMFNodeBlock::AddNode(const QMVector& node, int iNodeID)
{
    // Room has to come from AllocateNodes first: after a request for 3 nodes the fourth is
    // normally refused, with the index left alone.
    if (m_aNodes.GetNumItems() >= m_aNodes.GetNumAllocated()) return false;
    DropIndex();
    m_aNodes.Add(node);
    if (iNodeID < 0) return true;
    if (m_aiNodeIDs.GetNumItems() >= m_aiNodeIDs.GetNumAllocated()) return false;
    m_aiNodeIDs.Add(iNodeID);
    return true;
}
