// The indexed face set block: parse, read and write in both encodings,
// building in memory and the face set.

#include "QMOQMFIndexedFaceSetBlock.h"

#include "QMOIFS.h"
#include "QMOQMFBlockFactory.h"
#include "QMOUtils.h"
#include "qdlAssert.h"

#include <climits>
#include <cstring>

// Stores a polygon surface as three flat arrays: all node references in one list, the index at
// which each polygon starts, and optional polygon IDs. Parsing validates the header and counts
// polygons and references; reading allocates to those counts, finds polygon ends from the negated
// last reference and turns one-based node indices into zero-based ones. Polygons can instead be
// given in memory through the setters or through Allocate followed by AddPolygon. Writing and face
// set creation both check the start list first, since each polygon's length is derived from the
// next start.
QMF_REGISTER_BLOCK_CLASS(QMFIndexedFaceSetBlock, QMF_INDEXEDFACESET)

namespace {

// Smaller than the 124-byte part header, so somewhat shorter headers are accepted on reading.
// ReadPartHeader is given the actual size for that reason.
const int QMF_IFS_MIN_HEADER_SIZE = 116;
// Applies to CreateIFS alone; the block itself reads and writes larger polygons.
const int QMF_IFS_MAX_FACE_SET_VERTICES = 255;

const wchar_t* const QMF_MSG_IFS_POLYGONS = L"Internal error. Wrong number of polygons.";
const wchar_t* const QMF_MSG_IFS_CONNECTS = L"Internal error. Wrong number of connectivities.";
const wchar_t* const QMF_MSG_IFS_NO_REFERENCE = L"Polygon without node references found.";

// -v as the int arithmetic of the format wraps it (INT_MIN stays).
inline int QMFIFSNegated(int v) { return static_cast<int>(0u - static_cast<unsigned>(v)); }


} // namespace

QMFIndexedFaceSetBlock::QMFIndexedFaceSetBlock(QMFParser* pParser, int iID)
    : QMFPartBlock(pParser, iID, 0), m_iNumPolygons(0), m_iNumConnects(0)
{
    m_blockType = QMF_INDEXEDFACESET;
}

QMString QMFIndexedFaceSetBlock::GetInfoString()
{
    return QMFBlock::GetInfoString() + GetNameAndPartText();
}

// Between parse and read the start list is empty although m_iNumPolygons already has the file's
// count, hence the assertion.
int QMFIndexedFaceSetBlock::GetNumItems()
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    return m_aiPolygonStarts.GetNumItems();
}

// The counts from the parse stay, and ReadBlock relies on them to allocate the arrays again.
void QMFIndexedFaceSetBlock::ReleaseData()
{
    m_aiConnects.Free();
    m_aiPolygonStarts.Free();
    m_aiPolygonIDs.Free();
    m_bRead = false;
}

// ---------------------------------------------------------------------------
// Building in memory

void QMFIndexedFaceSetBlock::SetPolygons(const int* piConnects, int iNumConnects, const int* piPolygonStarts,
                                         int iNumPolygons)
{
    m_aiConnects.Free();
    m_aiPolygonStarts.Free();
    m_aiPolygonIDs.Free();
    if (piConnects && iNumConnects > 0) m_aiConnects.SetData(piConnects, iNumConnects, 0);
    if (piPolygonStarts && iNumPolygons > 0) m_aiPolygonStarts.SetData(piPolygonStarts, iNumPolygons, 0);
    NoteGivenValuesMapping();
}

// The capacities set here are hard limits for AddPolygon, which does not grow the arrays. Whether
// room for IDs was reserved also decides whether each added polygon must bring an ID.
void QMFIndexedFaceSetBlock::Allocate(int iNumPolygons, int iNumConnects, bool bWithIDs)
{
    m_aiPolygonStarts.Free();
    m_aiPolygonIDs.Free();
    m_aiConnects.Free();
    if (iNumPolygons > 0) m_aiPolygonStarts.Alloc(iNumPolygons, -1, false);
    if (iNumPolygons > 0 && bWithIDs) m_aiPolygonIDs.Alloc(iNumPolygons, -1, false);
    if (iNumConnects > 0) m_aiConnects.Alloc(iNumConnects, -1, false);
}

// Every test comes before the first Add, so a refused polygon leaves all three lists as they were.
bool QMFIndexedFaceSetBlock::AddPolygon(const int* piNodes, int iNumNodes, int iID)
{
    QDL_ASSERT(piNodes);
    if (!piNodes || iNumNodes < 1) return false;
    if (m_aiPolygonStarts.GetNumItems() >= m_aiPolygonStarts.GetNumAllocated()) return false;
    // Summed in 64 bits so that a huge iNumNodes cannot wrap around and pass the test.
    if (static_cast<std::int64_t>(m_aiConnects.GetNumItems()) + iNumNodes > m_aiConnects.GetNumAllocated())
        return false;
    const bool bRoomForIDs = m_aiPolygonIDs.GetNumAllocated() > 0;
    // IDs are all or nothing: a polygon with an ID needs reserved ID room, and one without an ID
    // is refused when such room exists. Any negative iID counts as no ID.
    if ((iID >= 0) != bRoomForIDs) return false;
    if (iID >= 0 && m_aiPolygonIDs.GetNumItems() >= m_aiPolygonIDs.GetNumAllocated()) return false;
    // The start is the reference count before this polygon's nodes go in, so it must be added
    // first. A triangle followed by a quad gives starts 0 and 3 and seven references.
    m_aiPolygonStarts.Add(m_aiConnects.GetNumItems());
    if (iID >= 0) m_aiPolygonIDs.Add(iID);
    m_aiConnects.Add(piNodes, iNumNodes);
    NoteGivenValuesMapping();
    return true;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFIndexedFaceSetBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    ReleaseData();
    ResetPartHeader(0);
    m_iNumPolygons = 0;
    m_iNumConnects = 0;
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    // Checked once for both encodings: without a node block the references could not be resolved,
    // and ReadBlock looks up that block by this ID.
    if (m_iNodeBlockID < 0)
        return ReportError(QMString(L"No valid node block is referenced in the header of *INDEXEDFACESET."),
                           QDL_CODE_LOCATION);
    m_bParsed = true;
    return true;
}

// Reads the directives first and then counts the data lines without storing them. The directives
// have to come first because the flag for polygon IDs changes how many words of a data line are
// references.
bool QMFIndexedFaceSetBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] == L'%') {
        const PartLine result = ApplyPartLine(sLine, nullptr, L"No node block ID specified in %NODES. Missing #ID.");
        if (result == PART_LINE_FAILED) return false;
        // An unknown directive is an error here rather than being skipped.
        if (result == PART_LINE_NONE) return ReportError(QMString(L"Illegal token found"), QDL_CODE_LOCATION);
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty() && sLine[0] == L'*') {
        m_pParser->PushBackLine();
        return ReportError(QMString(L"No data in indexed face set block."), QDL_CODE_LOCATION);
    }
    std::int64_t llConnects = 0;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%')
            return ReportError(QMString(L"A directive (%XX) was found in the data section."), QDL_CODE_LOCATION);
        // Only a polygon ID: no last reference to mark the polygon's end.
        const int iNumReferences = sLine.GetNumWords() - (m_bWithIDs ? 1 : 0);
        if (iNumReferences < 1) return ReportError(QMString(QMF_MSG_IFS_NO_REFERENCE), QDL_CODE_LOCATION);
        // With IDs, the line "7 12 13 -14" has four words and adds three references. The 64-bit
        // total lets the next test see a sum above INT_MAX before it is narrowed.
        llConnects += iNumReferences;
        if (llConnects > INT_MAX || m_iNumPolygons == INT_MAX)
            return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
        ++m_iNumPolygons;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_iNumConnects = static_cast<int>(llConnects);
    return true;
}

// Takes the counts from the header and checks them against the size of the data section without
// looking at the polygons. The members are set at the end, after all checks have passed.
bool QMFIndexedFaceSetBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumPolygons = 0;
    int iNumConnects = 0;
    m_pParser->ResetNumBytesRead();
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_IFS_MIN_HEADER_SIZE)) return false;
    if (!ReadPartHeader(iHeaderSize, &iNumPolygons, &iNumConnects, true)) return false;
    std::int64_t llSection = 0;
    if (!SkipDataSection(iDataSize, &llSection)) return false;
    // Every polygon has a reference at least.
    if (iNumPolygons < 0 || iNumConnects < 0 || iNumPolygons > iNumConnects)
        return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
    // Each reference and each ID takes four bytes. Two polygons with IDs and seven references make
    // nine words, so the section needs 36 bytes.
    if (!ValidateItemCount(static_cast<std::int64_t>(iNumConnects) + (m_bWithIDs ? iNumPolygons : 0), 4, llSection))
        return false;
    m_iNumPolygons = iNumPolygons;
    m_iNumConnects = iNumConnects;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFIndexedFaceSetBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    ReleaseData();
    bool bOk = m_pParser->IsAsciiFile() ? ReadAscii() : ReadBinary();
    const QMFBlock* pNodes = bOk ? m_pParser->GetBlock(QMF_NODES, m_iNodeBlockID) : nullptr;
    if (bOk && !pNodes) {
        ReportError(QMString(L"IFS block #") + QMString::Number(m_iID) + QMString(L" refers to node block #") +
                        QMString::Number(m_iNodeBlockID) + QMString(L". The node block is not found."),
                    QDL_CODE_LOCATION);
        bOk = false;
    }
    // Noted before UsesNodeIDs is asked, and after the node block is known to exist.
    if (bOk) NoteValuesMapping();
    // Node IDs stay as stored, while indices drop by one: the file line "1 2 -3" has become 1 2 3
    // by now and ends as 0 1 2.
    if (bOk && !UsesNodeIDs() && m_aiConnects.GetNumItems() > 0 &&
        !QMArrayOneToZeroBased(m_aiConnects.GetDataPointer(), m_aiConnects.GetNumItems())) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Inconsistent data. Illegal one based indices"));
        bOk = false;
    }
    if (!bOk) {
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

// Fills arrays sized from the parse counts, so each line is checked against the remaining room
// before anything is stored by index.
bool QMFIndexedFaceSetBlock::ReadAscii()
{
    if (m_iNumConnects > 0) m_aiConnects.Alloc(m_iNumConnects, -1, true);
    if (m_iNumPolygons > 0) m_aiPolygonStarts.Alloc(m_iNumPolygons, -1, true);
    if (m_iNumPolygons > 0 && m_bWithIDs) m_aiPolygonIDs.Alloc(m_iNumPolygons, -1, true);
    int* piConnects = m_aiConnects.GetDataPointer();
    int iPolygon = 0;
    int k = 0;
    QMString sLine;
    // The header lines are skipped.
    do {
        if (!m_pParser->ReadLine(&sLine)) return false;
    } while (!sLine.IsEmpty() && sLine[0] == L'%');
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        // The lines are counted as the parse pass counted them (the file may have changed).
        const int iNumReferences = sLine.GetNumWords() - (m_bWithIDs ? 1 : 0);
        if (iPolygon >= m_iNumPolygons) return ReportError(QMString(QMF_MSG_IFS_POLYGONS), QDL_CODE_LOCATION);
        // Written as a subtraction because k never exceeds m_iNumConnects, whereas adding to k
        // could overflow.
        if (sLine[0] == L'%' || iNumReferences < 1 || iNumReferences > m_iNumConnects - k)
            return ReportError(QMString(QMF_MSG_IFS_CONNECTS), QDL_CODE_LOCATION);
        m_aiPolygonStarts[iPolygon] = k;
        // GetFirstWord and GetNextWord step through the line in order, so the ID has to be taken
        // before the references.
        QMString sWord = sLine.GetFirstWord();
        if (m_bWithIDs) {
            m_aiPolygonIDs[iPolygon] = sWord.AsInt(0);
            sWord = sLine.GetNextWord();
        }
        for (int r = 0; r < iNumReferences; ++r, sWord = sLine.GetNextWord()) piConnects[k++] = sWord.AsInt(0);
        // The last reference is stored negated; undoing it here gives the list plain values. The
        // polygon's end is kept through the next start.
        piConnects[k - 1] = QMFIFSNegated(piConnects[k - 1]);
        ++iPolygon;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    // Fewer polygons or references than were counted is also an error, as the tail of the arrays
    // would otherwise stay unset.
    if (iPolygon != m_iNumPolygons) return ReportError(QMString(QMF_MSG_IFS_POLYGONS), QDL_CODE_LOCATION);
    if (k != m_iNumConnects) return ReportError(QMString(QMF_MSG_IFS_CONNECTS), QDL_CODE_LOCATION);
    return true;
}

bool QMFIndexedFaceSetBlock::ReadBinary() { return ReadInDataSection([this] { return ReadBinaryPolygons(); }); }

// Walks the data section as a stream of ints with no stored polygon lengths: a value of zero or
// below closes the polygon. With IDs, the words 7 1 2 -3 8 3 4 5 -1 give IDs 7 and 8, starts 0 and
// 3, and references 1 2 3 3 4 5 1.
bool QMFIndexedFaceSetBlock::ReadBinaryPolygons()
{
    // The polygons take what the header counts and no more.
    const std::int64_t llWords = static_cast<std::int64_t>(m_iNumConnects) + (m_bWithIDs ? m_iNumPolygons : 0);
    // The arrays are allocated after the bytes have been obtained, so a count larger than the
    // section does not lead to an allocation.
    const unsigned char* p = ValidateItemCount(llWords, 4, m_pParser->GetBytesLeft())
                                 ? m_pParser->ReadDataBytes(4 * llWords)
                                 : nullptr;
    bool bOk = p != nullptr;
    if (bOk) {
        if (m_iNumConnects > 0) m_aiConnects.Alloc(m_iNumConnects, -1, true);
        if (m_iNumPolygons > 0) m_aiPolygonStarts.Alloc(m_iNumPolygons, -1, true);
        if (m_iNumPolygons > 0 && m_bWithIDs) m_aiPolygonIDs.Alloc(m_iNumPolygons, -1, true);
        const bool bSwap = m_pParser->IsByteSwapped();
        int* piConnects = m_aiConnects.GetDataPointer();
        const std::int64_t llEnd = llWords;
        std::int64_t w = 0;
        int k = 0;
        for (int j = 0; bOk && j < m_iNumPolygons; ++j) {
            // The ID is taken by position, so its sign has no meaning for the polygon end. Before
            // polygon j at most m_iNumConnects references and j IDs are consumed, which is fewer
            // than llWords, so this word exists.
            if (m_bWithIDs) m_aiPolygonIDs[j] = QMFIntAt(p + 4 * w++, bSwap);
            m_aiPolygonStarts[j] = k;
            for (;;) {
                // Stops a polygon that has no closing value from running past the words read or
                // the allocated references.
                if (w >= llEnd || k >= m_iNumConnects) {
                    bOk = false;
                    break;
                }
                const int v = QMFIntAt(p + 4 * w++, bSwap);
                // Zero cannot carry a sign, so it counts as a last reference. This fits node ID 0,
                // which the writer accepts in last place when the offset is 0.
                piConnects[k++] = v > 0 ? v : QMFIFSNegated(v);
                if (v <= 0) break;
            }
        }
        // References left over after the last polygon are an error too, since their slots in the
        // array would be unset.
        if (!bOk || k != m_iNumConnects) bOk = ReportError(QMString(QMF_MSG_IFS_CONNECTS), QDL_CODE_LOCATION);
    }
    return bOk;
}

// ---------------------------------------------------------------------------
// Write

bool QMFIndexedFaceSetBlock::CheckPolygons()
{
    const int n = m_aiPolygonStarts.GetNumItems();
    const int iNumConnects = m_aiConnects.GetNumItems();
    bool bOk = n > 0 ? m_aiPolygonStarts[0] == 0 : iNumConnects == 0;
    for (int i = 0; bOk && i < n; ++i) {
        const int iNext = i + 1 < n ? m_aiPolygonStarts[i + 1] : iNumConnects;
        bOk = iNext > m_aiPolygonStarts[i] && iNext <= iNumConnects;
    }
    if (!bOk) return ReportError(QMString(L"Polygon starts do not fit the node references"), QDL_CODE_LOCATION);
    return true;
}

bool QMFIndexedFaceSetBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // Checked before anything is written.
    if (m_bParsed && !m_bRead) return ReportError(QMString(L"Block data not read"), QDL_CODE_LOCATION);
    // The counts come from the arrays rather than from the parse counts, so blocks built in memory
    // are written the same way.
    const int iNumPolygons = m_aiPolygonStarts.GetNumItems();
    const bool bWithIDs = m_aiPolygonIDs.GetNumItems() > 0;
    if (bWithIDs && m_aiPolygonIDs.GetNumItems() != iNumPolygons)
        return ReportError(QMString(L"Num IDs differs from num. polygons"), QDL_CODE_LOCATION);
    if (!CheckPolygons()) return false;
    const bool bAscii = m_pParser->IsAsciiFile();
    int iOffset = 1;
    if (!PrepareMappingForWrite(m_aiConnects.GetNumItems() > 0, &iOffset)) return false;
    // What the file stores must be an int; in the binary form every
    // reference but the last must stay positive, the last not.
    for (int i = 0; i < iNumPolygons; ++i) {
        const int iEnd = i + 1 < iNumPolygons ? m_aiPolygonStarts[i + 1] : m_aiConnects.GetNumItems();
        for (int k = m_aiPolygonStarts[i]; k < iEnd; ++k) {
            // Added in 64 bits: index 2147483647 with offset 1 gives 2147483648, which is then
            // refused instead of wrapping.
            const std::int64_t llStored = static_cast<std::int64_t>(m_aiConnects[k]) + iOffset;
            const bool bLast = k + 1 == iEnd;
            // The lower bound is -INT_MAX, not INT_MIN, because the last reference is negated and
            // -INT_MIN is no int.
            const bool bFits = llStored <= INT_MAX && llStored >= -INT_MAX;
            // In the binary form a zero or negative value in the middle would end the polygon
            // early on reading. A zero in last place is allowed, as it still ends the polygon.
            // ASCII lines have their own end, so their sign is not restricted here.
            if (!bFits || (!bAscii && (bLast ? llStored < 0 : llStored <= 0)))
                return ReportError(QMString(L"A node reference of polygon ") + QMString::Number(i) +
                                       QMString(L" cannot be stored in the file"),
                                   QDL_CODE_LOCATION);
        }
    }
    if (!bAscii && !ValidateDataSectionSize(4 * (static_cast<std::int64_t>(m_aiConnects.GetNumItems()) +
                                                 m_aiPolygonIDs.GetNumItems())))
        return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    return bAscii ? WriteAscii(iOffset, bWithIDs) : WriteBinary(iOffset, bWithIDs);
}

bool QMFIndexedFaceSetBlock::WriteAscii(int iOffset, bool bWithIDs)
{
    WritePartLines(true, true, bWithIDs);
    const int iNumPolygons = m_aiPolygonStarts.GetNumItems();
    for (int i = 0; i < iNumPolygons; ++i) {
        const int iEnd = i + 1 < iNumPolygons ? m_aiPolygonStarts[i + 1] : m_aiConnects.GetNumItems();
        QMString sLine(L"");
        if (bWithIDs) sLine += QMString::Number(m_aiPolygonIDs[i]) + QMString(L" ");
        for (int k = m_aiPolygonStarts[i]; k < iEnd; ++k) {
            // The int sum and the negation below rely on the range check in WriteBlock. Zero-based
            // indices 0 1 2 with offset 1 are written as "1 2 -3", preceded by the polygon ID if
            // there is one.
            const int iStored = m_aiConnects[k] + iOffset;
            sLine += QMString::Number(k + 1 == iEnd ? -iStored : iStored) + QMString(L" ");
        }
        m_pParser->WriteLine(sLine);
    }
    return WriteBlockEnd();
}

// Builds the data section before the header, because the header needs the stored size known after
// FinishWriteDataBlock. The int size computed here relies on the 64-bit check made by WriteBlock.
bool QMFIndexedFaceSetBlock::WriteBinary(int iOffset, bool bWithIDs)
{
    const int iNumPolygons = m_aiPolygonStarts.GetNumItems();
    const int iNumConnects = m_aiConnects.GetNumItems();
    const int iDataSize = 4 * (iNumConnects + m_aiPolygonIDs.GetNumItems());
    m_pParser->StartWriteDataBlock(iDataSize);
    // The ints are copied straight into the returned buffer, and memcpy avoids any demand on its
    // alignment. On null the filling is skipped, but the data block is still finished before the
    // error is reported.
    unsigned char* p = m_pParser->WriteDataBytes(iDataSize);
    if (p) {
        for (int i = 0; i < iNumPolygons; ++i) {
            if (bWithIDs) {
                std::memcpy(p, &m_aiPolygonIDs[i], 4);
                p += 4;
            }
            const int iEnd = i + 1 < iNumPolygons ? m_aiPolygonStarts[i + 1] : iNumConnects;
            for (int k = m_aiPolygonStarts[i]; k < iEnd; ++k) {
                const int iStored = m_aiConnects[k] + iOffset;
                const int iValue = k + 1 == iEnd ? -iStored : iStored;
                std::memcpy(p, &iValue, 4);
                p += 4;
            }
        }
    }
    int iStoredSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !p)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    if (!WritePartHeader(iStoredSize, bWithIDs, iNumPolygons, iNumConnects) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}

// ---------------------------------------------------------------------------
// Face set

QMIFS* QMFIndexedFaceSetBlock::CreateIFS()
{
    // A parsed block is read first; a built one holds its polygons already.
    if (m_bParsed && !m_bRead && !ReadBlock()) return nullptr;
    // Both this check and the vertex limit below come before the face set is created, so the error
    // paths have nothing to delete.
    if (!CheckPolygons()) return nullptr;
    const int iNumPolygons = m_aiPolygonStarts.GetNumItems();
    for (int i = 0; i < iNumPolygons; ++i) {
        const int iEnd = i + 1 < iNumPolygons ? m_aiPolygonStarts[i + 1] : m_aiConnects.GetNumItems();
        if (iEnd - m_aiPolygonStarts[i] > QMF_IFS_MAX_FACE_SET_VERTICES) {
            ReportError(QMString(L"A face set polygon has at most 255 vertices"), QDL_CODE_LOCATION);
            return nullptr;
        }
    }
    QMIFS* pIFS = new QMIFS;
    pIFS->SetConnects(m_aiConnects);
    // The starts are handed over as a separate heap array, so later changes to the block's own
    // list do not reach the face set.
    QMIntArray* paiStarts = new QMIntArray;
    *paiStarts = m_aiPolygonStarts;
    pIFS->SetPolygonStart(paiStarts);
    // Called once references and starts are both in place, since vertex counts follow from them.
    pIFS->ComputeNumVerticesInPolygon();
    if (pIFS->GetNumPolygons() > 0) {
        QMIntArray* paiSources = new QMIntArray;
        paiSources->SetSequence(pIFS->GetNumPolygons(), 0);
        pIFS->SetSourceIndices(paiSources);
    }
    return pIFS;
}
