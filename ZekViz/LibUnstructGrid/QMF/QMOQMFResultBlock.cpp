// The result block: parse, read, verify and write in both encodings,
// building in memory and the lookup of results by ID.

#include "QMOQMFResultBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>
#include <cstring>

QMF_REGISTER_BLOCK_CLASS(QMFResultBlock, QMF_RESULTS)

namespace {

// Seven 4-byte ints, the size field itself included: header size, data size and the five fields
// that ParseBinary collects in aiFields. WriteBinary writes exactly these seven in the same order,
// so a new field means changing both methods and this number.
const int QMF_RESULT_HEADER_SIZE = 28;

// One table serves both directions: ParseMappingLine goes from keyword to code, WriteBlock from
// code to keyword, so an entry added here is understood in reading and writing alike.
struct QMFResultMappingKeyword {
    const wchar_t* pszKeyword;
    int iCode;
};
const QMFResultMappingKeyword s_aQMFResultMappings[] = {
    {L"%PER_NODE", QMF_RESULT_PER_NODE},
    {L"%PER_ELEMENT", QMF_RESULT_PER_ELEMENT},
    {L"%PER_ELEMENT_NODE", QMF_RESULT_PER_ELEMENT_NODE},
    {L"%PER_ELEMENT_FACE", QMF_RESULT_PER_ELEMENT_FACE},
};

// Gives nullptr for a code without an entry, such as 2. That matters for ASCII only, where
// WriteBlock then refuses; a binary header stores the code as a plain number.
const wchar_t* QMFResultMappingKeywordOf(int iCode)
{
    for (const QMFResultMappingKeyword& m : s_aQMFResultMappings)
        if (m.iCode == iCode) return m.pszKeyword;
    return nullptr;
}

} // namespace

// The defaults match those ParseBlock sets again before each parse. The map-to block ID of -1
// means "not set", and WriteBlock refuses the block until SetMapToBlockID or a parse has supplied
// one.
QMFResultBlock::QMFResultBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID),
      m_bWithID(false),
      m_iNumResults(0),
      m_iDimension(1),
      m_iMapToBlockID(-1),
      m_iMappingType(QMF_RESULT_PER_NODE),
      m_paiSortedIDs(nullptr)
{
    m_blockType = QMF_RESULTS;
}

// The lookup was built on the address of m_aiIDs, so it is deleted here, before the member arrays
// are destroyed.
QMFResultBlock::~QMFResultBlock() { DropIndex(); }

// Has to run whenever the IDs change, because the sorted lookup reflects them as they were when it
// was built. The pointer is set to null so that GetResultIndex builds a new one on the next
// search, and so that a repeated call does no harm.
void QMFResultBlock::DropIndex()
{
    delete m_paiSortedIDs;
    m_paiSortedIDs = nullptr;
}

// The count shown is that of the values held in memory, so a block that is parsed but not read
// shows 0 results even when its header gave more.
QMString QMFResultBlock::GetInfoString()
{
    return QMFBlock::GetInfoString() + QMString::Format(L"\nNum dim: %d\nNum results: %d\nMap to block: #%d\nMapping type: %d",
                                                        m_iDimension, GetNumResults(), m_iMapToBlockID, m_iMappingType);
}

int QMFResultBlock::GetNumItems()
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    return GetNumResults();
}

// Dimension, mapping, the header count and the saved file position are kept and m_bRead is
// cleared, so a parsed block can be loaded again with ReadBlock.
void QMFResultBlock::ReleaseData()
{
    m_aiIDs.Free();
    m_afValues.Free();
    m_avValues.Free();
    DropIndex();
    m_bRead = false;
}

// Counts what is held, in contrast to m_iNumResults, which is the count found by the parse. Any
// dimension other than 1 is taken from the vector array.
int QMFResultBlock::GetNumResults() const
{
    return m_iDimension == 1 ? m_afValues.GetNumItems() : m_avValues.GetNumItems();
}

// With a per-element block mapped to #7, the arguments -1 and QMF_RESULT_PER_ELEMENT give 7, while
// QMF_RESULT_PER_NODE gives -1.
int QMFResultBlock::GetMapToBlockID(int iMappingType) const
{
    return iMappingType == -1 || iMappingType == m_iMappingType ? m_iMapToBlockID : -1;
}

bool QMFResultBlock::HasIDs() const
{
    if (m_bParsed && !m_bRead) return m_bWithID;
    // Storage counts as well as items, so a block prepared by Allocate with IDs but no set count
    // reports IDs before the first one is added.
    return m_aiIDs.GetNumItems() > 0 || m_aiIDs.GetNumAllocated() > 0;
}

int QMFResultBlock::GetResultIndex(int iID)
{
    QDL_ASSERT(iID >= 0);
    QDL_ASSERT(!m_bParsed || m_bRead);
    if (iID < 0) return -1;
    // Without IDs the position is the ID: with 10 results, 9 gives 9 and 10 gives -1.
    if (!HasIDs()) return iID < GetNumResults() ? iID : -1;
    // Reached when ID storage is allocated but nothing has been added yet; there is nothing to
    // index.
    if (m_aiIDs.GetNumItems() == 0) return -1;
    // Built on first use and then kept. The methods that change IDs drop it, so a run of searches
    // without changes in between sorts only once.
    if (!m_paiSortedIDs) {
        m_paiSortedIDs = new QMIntArrayFinder(&m_aiIDs);
        m_paiSortedIDs->BuildIndex();
    }
    return m_paiSortedIDs->Find(iID);
}

// ---------------------------------------------------------------------------
// Building in memory

bool QMFResultBlock::SetResults(const float* pfResult, int iNumResults, const int* piIDs)
{
    QDL_ASSERT(pfResult);
    if (!pfResult || iNumResults <= 0) return false;
    DropIndex();
    if (m_iDimension == 1) m_afValues.SetData(pfResult, iNumResults, 0);
    else m_avValues.SetData(pfResult, iNumResults, 0);
    if (piIDs) m_aiIDs.SetData(piIDs, GetNumResults(), 0);
    return true;
}

bool QMFResultBlock::Set1DResults(const QMFloatArray& afValues, const QMIntArray* paiIDs)
{
    if (m_iDimension != 1) return false;
    DropIndex();
    m_afValues = afValues;
    if (paiIDs) m_aiIDs = *paiIDs;
    return true;
}

bool QMFResultBlock::Set3DResults(const QMVectorArray& avValues, const QMIntArray* paiIDs)
{
    if (m_iDimension != 3) return false;
    DropIndex();
    m_avValues = avValues;
    if (paiIDs) m_aiIDs = *paiIDs;
    return true;
}

// Call SetDimension first, since the dimension picks the array that gets the storage. With
// bSetCount the items are there to be filled through Set1DResult or Set3DResult; without it they
// are filled through Add1DResult or Add3DResult.
bool QMFResultBlock::Allocate(int iNumResults, bool bWithIDs, bool bSetCount)
{
    QDL_ASSERT(iNumResults > 0);
    if (iNumResults <= 0) return false;
    DropIndex();
    if (m_iDimension == 1) m_afValues.Alloc(iNumResults, -1, bSetCount);
    else m_avValues.Alloc(iNumResults, -1, bSetCount);
    if (bWithIDs) m_aiIDs.Alloc(iNumResults, -1, bSetCount);
    return true;
}

// Room must come from Allocate: after Allocate(3, false, false) three calls succeed and a fourth
// gives false. The value goes in before the ID is checked, so when false is due to missing ID
// storage the value has already been appended.
bool QMFResultBlock::Add1DResult(float fValue, int iID)
{
    if (m_iDimension != 1 || m_afValues.GetNumItems() >= m_afValues.GetNumAllocated()) return false;
    DropIndex();
    m_afValues.Add(fValue);
    if (iID < 0) return true;
    if (m_aiIDs.GetNumItems() >= m_aiIDs.GetNumAllocated()) return false;
    m_aiIDs.Add(iID);
    return true;
}

// Same order as Add1DResult: the value is appended first, and a missing place for the ID gives
// false afterwards.
bool QMFResultBlock::Add3DResult(const QMVector& vValue, int iID)
{
    if (m_iDimension != 3 || m_avValues.GetNumItems() >= m_avValues.GetNumAllocated()) return false;
    DropIndex();
    m_avValues.Add(vValue);
    if (iID < 0) return true;
    if (m_aiIDs.GetNumItems() >= m_aiIDs.GetNumAllocated()) return false;
    m_aiIDs.Add(iID);
    return true;
}

// A change of value alone keeps the lookup, which depends on the IDs only; it is dropped just
// before an ID is replaced. If there is no ID at that index, the value is stored all the same and
// the result is false.
bool QMFResultBlock::Set1DResult(int iIndex, float fValue, int iID)
{
    if (m_iDimension != 1 || iIndex < 0 || iIndex >= m_afValues.GetNumItems()) return false;
    m_afValues[iIndex] = fValue;
    if (iID < 0) return true;
    if (iIndex >= m_aiIDs.GetNumItems()) return false;
    DropIndex();
    m_aiIDs[iIndex] = iID;
    return true;
}

bool QMFResultBlock::Set3DResult(int iIndex, const QMVector& vValue, int iID)
{
    if (m_iDimension != 3 || iIndex < 0 || iIndex >= m_avValues.GetNumItems()) return false;
    m_avValues[iIndex] = vValue;
    if (iID < 0) return true;
    if (iIndex >= m_aiIDs.GetNumItems()) return false;
    DropIndex();
    m_aiIDs[iIndex] = iID;
    return true;
}

// ---------------------------------------------------------------------------
// Parse and verify

bool QMFResultBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from the defaults.
    m_bWithID = false;
    m_iNumResults = 0;
    m_iDimension = 1;
    m_iMapToBlockID = -1;
    m_iMappingType = QMF_RESULT_PER_NODE;
    // ReadBlock returns to this position later, so it must be saved before the parse moves on
    // through the block.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

// Handles the % keywords that ParseAscii does not know itself. The supported ones come from the
// table and need a "#" reference: "%PER_NODE #5" sets type 0 and block 5, "%PER_NODE" alone is an
// error. Known but unsupported keywords get their own message, and what remains is reported as
// unknown.
bool QMFResultBlock::ParseMappingLine(const QMString& sKeyword, const QMString& sLine)
{
    const bool bReference = sLine.FindChar(L'#') >= 0;
    for (const QMFResultMappingKeyword& m : s_aQMFResultMappings) {
        if (sKeyword != m.pszKeyword) continue;
        if (!bReference)
            return ReportError(QMString(L"No node block ID specified in ") + sKeyword + QMString(L". Missing #ID."),
                               QDL_CODE_LOCATION);
        m_iMappingType = m.iCode;
        m_iMapToBlockID = ParseBlockReference(sLine);
        return true;
    }
    if (sKeyword == L"%PER_POLYGON_NODE")
        return ReportError(QMString(bReference ? L"Resultsmapping %PER_POLYGON_NODE is not implemented."
                                               : L"No node block ID specified in %PER_POLYGON_NODE. Missing #ID."),
                           QDL_CODE_LOCATION);
    if (sKeyword == L"%PER_FACE") return ReportError(QMString(L"%PER_FACE results not supported."), QDL_CODE_LOCATION);
    if (sKeyword == L"%PER_ELEMENT_FACE_NODE")
        return ReportError(QMString(L"%PER_ELEMENT_FACE_NODE results not supported."), QDL_CODE_LOCATION);
    return ReportError(QMString(L"Unknown Identifier found in block."), QDL_CODE_LOCATION);
}

// Counts the value lines without storing them; ReadBlock loads them later. The loop ends at an
// empty line or at one starting with "*", which opens the next block.
bool QMFResultBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%DIMENSION") {
                m_iDimension = sWords.GetNextWord().AsInt(0);
                if (m_iDimension != 1 && m_iDimension != 3)
                    return ReportError(QMString(L"Wrong number of dimensions. Only 1 and 3 accepted"), QDL_CODE_LOCATION);
            } else if (sKeyword == L"%NO_ID") {
                m_bWithID = false;
            } else if (sKeyword == L"%WITH_ID") {
                m_bWithID = true;
            } else if (!ParseMappingLine(sKeyword, sLine)) {
                return false;
            }
        } else {
            // The check uses the settings seen so far, so %DIMENSION and %WITH_ID must stand
            // before the values. With dimension 3 and IDs a line needs 4 words, without IDs 3. A
            // quick parse leaves the check out and only counts.
            if (!m_pParser->IsQuickParse()) {
                const int iNumWords = sLine.GetNumWords();
                if (m_bWithID && iNumWords != m_iDimension + 1)
                    return ReportError(QMString(L"Error in results values. \nEach line must contain #dim + 1 values "
                                                L"when using %WITH_ID"),
                                       QDL_CODE_LOCATION);
                if (!m_bWithID && iNumWords != m_iDimension)
                    return ReportError(QMString(L"Error in results values. \nEach line must contain #dim values when "
                                                L"using %NO_ID (default)"),
                                       QDL_CODE_LOCATION);
            }
            // Stops before the increment would overflow the int.
            if (m_iNumResults == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
            ++m_iNumResults;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The "*" line belongs to the next block and is handed back so that it can be read again
    // there.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

// 4 or 12 bytes of floats plus 4 for an ID: 4, 8, 12 or 16. The count check, the limit for the
// data section and the size written all rest on this, so it must agree with the layout in
// WriteBinary.
int QMFResultBlock::GetItemBytes(bool bWithIDs) const { return (m_iDimension == 1 ? 4 : 12) + (bWithIDs ? 4 : 0); }

bool QMFResultBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int aiFields[5] = {0, 0, 0, 0, 0};  // dimension, map-to block, mapping, with IDs, count
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_RESULT_HEADER_SIZE)) return false;
    for (int& iField : aiFields)
        if (!m_pParser->ReadOneInt(&iField)) return false;
    // Accepts a longer header by stepping over its extra bytes: a size of 32 leaves 4 to skip.
    // Without this the data section would be looked for too early.
    if (!m_pParser->SkipBytes(iHeaderSize - QMF_RESULT_HEADER_SIZE)) return false;
    m_iDimension = aiFields[0];
    m_iMapToBlockID = aiFields[1];
    m_iMappingType = aiFields[2];
    m_bWithID = aiFields[3] == 1;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // Checked only now because the section's byte count comes from SkipDataSection, and the bytes
    // per result depend on the dimension and ID flag set above. m_iNumResults is assigned only
    // once the count has passed.
    if (!ValidateItemCount(aiFields[4], GetItemBytes(m_bWithID), llSectionBytes)) return false;
    m_iNumResults = aiFields[4];
    return true;
}

// Needs the target block to be known to the parser, so it belongs after the whole file is parsed.
// Only the per-node and per-element types are looked up; the other types pass.
bool QMFResultBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Results block not parsed."), QDL_CODE_LOCATION);
    if (!m_pParser) return false;
    if (m_iMappingType == QMF_RESULT_PER_NODE && !m_pParser->GetBlock(QMF_NODES, m_iMapToBlockID))
        return ReportError(QMString(L"Node block (*NODES) with id = ") + QMString::Number(m_iMapToBlockID) +
                               QMString(L"not found in file"),
                           QDL_CODE_LOCATION);
    if (m_iMappingType == QMF_RESULT_PER_ELEMENT && !m_pParser->GetBlock(QMF_ELEMENTS, m_iMapToBlockID))
        return ReportError(QMString(L"Element block (*ELEMENTS) with id = ") + QMString::Number(m_iMapToBlockID) +
                               QMString(L"not found in file"),
                           QDL_CODE_LOCATION);
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFResultBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser) return false;
    // No results: nothing to seek to (in ASCII its lines may end the file).
    if (m_iNumResults < 1) {
        m_bRead = true;
        return true;
    }
    if (!RestoreFilePosition() || !SkipHeader()) return false;
    DropIndex();
    // The section is opened first, so that nothing is allocated for results
    // the file does not hold, and a compressed one may not declare more than
    // they need.
    if (!StartDataSection(static_cast<std::int64_t>(m_iNumResults) * GetItemBytes(m_bWithID))) return false;
    const bool bAscii = m_pParser->IsAsciiFile();
    // An ASCII result takes up at least one byte, so a count above the file length cannot be
    // right. For binary the count is checked again, now against the size of the opened section.
    bool bOk = bAscii ? m_iNumResults <= m_pParser->GetInputFileLength()
                      : ValidateItemCount(m_iNumResults, GetItemBytes(m_bWithID), m_pParser->GetDataBlockSize());
    if (bOk) {
        Allocate(m_iNumResults, m_bWithID, true);
        if (m_bWithID) m_aiIDs.SetZero();
        if (m_iDimension == 1) {
            bOk = ReadData(m_afValues, 1, m_iNumResults, m_bWithID ? &m_aiIDs : nullptr);
            if (!bOk) ReportError(QMString(L"Error reading 1D results from QMF file"), QDL_CODE_LOCATION);
        } else {
            m_avValues.SetZero();
            bOk = ReadData(m_avValues, m_iNumResults, m_bWithID ? &m_aiIDs : nullptr);
            if (!bOk) ReportError(QMString(L"Error reading 3D results from QMF file"), QDL_CODE_LOCATION);
        }
    } else if (bAscii) {
        ReportError(QMString(L"Item count exceeds the data section."), QDL_CODE_LOCATION);
    }
    // Runs after success and failure alike, since the section has been open since
    // StartDataSection.
    m_pParser->FinishReadDataBlock();
    // Partly filled arrays are freed so that GetNumResults does not count them. m_bRead stays
    // false, and the lookup is already gone since DropIndex above.
    if (!bOk) {
        m_afValues.Free();
        m_avValues.Free();
        m_aiIDs.Free();
        return false;
    }
    if (m_bWithID) {
        m_paiSortedIDs = new QMIntArrayFinder(&m_aiIDs);
        m_paiSortedIDs->BuildIndex();
    }
    m_bRead = true;
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFResultBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    const int n = GetNumResults();
    if (m_iDimension != 1 && m_iDimension != 3)
        return ReportError(QMString(L"Result has illegal dimension."), QDL_CODE_LOCATION);
    if (GetMapToBlockID(-1) < 0)
        return ReportError(QMString(L"No map to block ID (node or element) specified."), QDL_CODE_LOCATION);
    // Decided by the IDs actually held, not by m_bWithID, which only describes the parsed file and
    // stays false for a block built in memory.
    const bool bWithIDs = m_aiIDs.GetNumItems() > 0;
    const bool bAscii = m_pParser->IsAsciiFile();
    // Refusals come before anything is written.
    if (bWithIDs && m_aiIDs.GetNumItems() != n)
        return ReportError(QMString(L"Num IDs differs from num. results"), QDL_CODE_LOCATION);
    const wchar_t* pszMapping = QMFResultMappingKeywordOf(m_iMappingType);
    if (bAscii && !pszMapping)
        return ReportError(QMString(L"Mapping type ") + QMString::Number(m_iMappingType) +
                               QMString(L" has no keyword in an ASCII file."),
                           QDL_CODE_LOCATION);
    // Computed in 64 bits: 200,000,000 results of 16 bytes make 3,200,000,000, more than an int
    // holds. The cast to int further down relies on ValidateDataSectionSize having passed.
    const std::int64_t llDataSize = static_cast<std::int64_t>(n) * GetItemBytes(bWithIDs);
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary(n, bWithIDs, static_cast<int>(llDataSize));
    // The settings go out before the values because ParseAscii checks each value line against the
    // settings it has already met.
    m_pParser->WriteLine(QMString(bWithIDs ? L"%WITH_ID" : L"%NO_ID"));
    m_pParser->WriteLineFormatted(L"%%DIMENSION %d", m_iDimension);
    m_pParser->WriteLine(QMString(pszMapping) + QMString(L" #") + QMString::Number(m_iMapToBlockID));
    for (int i = 0; i < n; ++i) {
        bool bOk = true;
        if (m_iDimension == 1) {
            const double d = m_afValues[i];
            bOk = bWithIDs ? m_pParser->WriteLineFormatted(L"%d %g", m_aiIDs[i], d)
                           : m_pParser->WriteLineFormatted(L"%g", d);
        } else {
            const QMVector& v = m_avValues[i];
            bOk = bWithIDs ? m_pParser->WriteLineFormatted(L"%d %g %g %g", m_aiIDs[i], v.x, v.y, v.z)
                           : m_pParser->WriteLineFormatted(L"%g %g %g", v.x, v.y, v.z);
        }
        if (!bOk) return false;
    }
    return WriteBlockEnd();
}

// The data is prepared first, since the header must carry the stored size, which is known only
// after FinishWriteDataBlock. Then the header is written, and WriteDataBlock puts the prepared
// data behind it.
bool QMFResultBlock::WriteBinary(int iNumResults, bool bWithIDs, int iDataSize)
{
    m_pParser->StartWriteDataBlock(iDataSize);
    unsigned char* p = iDataSize > 0 ? m_pParser->WriteDataBytes(iDataSize) : nullptr;
    // A null p is a failure only when bytes were asked for; a block without results has an empty
    // section and is still written.
    const bool bData = iDataSize == 0 || p;
    if (p) {
        const int* piIDs = m_aiIDs.GetDataPointer();
        for (int i = 0; i < iNumResults; ++i) {
            if (bWithIDs) {
                std::memcpy(p, &piIDs[i], 4);
                p += 4;
            }
            if (m_iDimension == 1) {
                const float f = m_afValues[i];
                std::memcpy(p, &f, 4);
                p += 4;
            } else {
                const QMVector& v = m_avValues[i];
                // Each component is converted to a 4-byte float first, so the 12 bytes copied
                // match the file layout.
                const float afXYZ[3] = {QMFToFileFloat(v.x), QMFToFileFloat(v.y), QMFToFileFloat(v.z)};
                std::memcpy(p, afXYZ, 12);
                p += 12;
            }
        }
    }
    int iStoredSize = 0;
    // FinishWriteDataBlock stands first in the condition, so the section is closed even when no
    // buffer was obtained.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bData)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    const bool bHeader = m_pParser->Write(QMF_RESULT_HEADER_SIZE) && m_pParser->Write(iStoredSize) &&
                         m_pParser->Write(m_iDimension) && m_pParser->Write(m_iMapToBlockID) &&
                         m_pParser->Write(m_iMappingType) && m_pParser->Write(bWithIDs ? 1 : 0) &&
                         m_pParser->Write(iNumResults);
    if (!bHeader || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
