// The element block: parse, read and write in both encodings, element
// access, building in memory and the element collection.

#include "QMOQMFElementBlock.h"

#include "QMOFEMElements.h"
#include "QMOQMFBlockFactory.h"
#include "QMOUtils.h"
#include "qdlAssert.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// Keeps finite elements as a list of owned groups, each with one element type, its node
// references, optional element IDs and references to two other blocks. The parse pass creates the
// groups: from ASCII with types and element counts, from binary as empty records that the read
// pass fills in. The read pass then loads references and IDs, turning one-based node indices into
// zero-based ones; writing adds an offset back. Elements can also be added in memory without
// either pass. Element indices run through the groups in list order, and either every element has
// an ID or none does.
QMF_REGISTER_BLOCK_CLASS(QMFElementBlock, QMF_ELEMENTS)

namespace {

const int QMF_ELEMENT_MIN_HEADER_SIZE = 112;
// Five ints: the header's own size, type code, element count, cross sections block ID and
// directions block ID. The old form has just the type code and the count.
const int QMF_ELEMENT_GROUP_HEADER_SIZE = 20;
const int QMF_ELEMENT_OLD_GROUP_HEADER_SIZE = 8;
// A compressed section's stream may stand for this many times its size
// before the groups it declares are no longer taken on trust.
const std::int64_t QMF_ELEMENT_TRUSTED_EXPANSION = 64;

const char* const QMF_MSG_ILLEGAL_ONE_BASED = "Inconsistent data. Illegal one based indices";
const char* const QMF_MSG_ID_MISMATCH = "Number of IDs does not match number of elements";
const wchar_t* const QMF_MSG_ELEMENT_LINES = L"Internal error. Wrong number of elements.";

// Nodes per element of a type the block can hold; -1 for polyhedra and
// codes outside the table.
int QMFElementNodeCount(int type)
{
    // The range is tested before the cast, so a code from a file does not reach the table lookup
    // unchecked.
    if (type < 0 || type > QMFEM_NULL_ELEMENT || type == QMFEM_POLYHEDRONS) return -1;
    return QMFEMGetNumElementNodes(static_cast<QMFEMElementType>(type));
}

// For totals summed in 64 bits: the upper end is limited, so callers get INT_MAX instead of a
// wrapped negative count.
int QMFElementClampToInt(std::int64_t llValue) { return llValue > INT_MAX ? INT_MAX : static_cast<int>(llValue); }

// v + iOffset as the int arithmetic of the format wraps it.
inline int QMFElementShifted(int v, int iOffset)
{
    // The sum is unsigned because signed overflow is undefined; INT_MAX plus 1 becomes INT_MIN
    // here.
    return static_cast<int>(static_cast<unsigned>(v) + static_cast<unsigned>(iOffset));
}

// n binary elements ([ID] and iNodes references each) from p into the
// arrays; with bIndices the references become zero-based, and false
// tells that one was below 1 (INT_MIN has no predecessor: it stays).
template <bool SWAP>
bool QMFElementDecode(const unsigned char* __restrict p, int n, int iNodes, bool bWithIDs, bool bIndices,
                      int* __restrict piConnects, int* __restrict piIDs)
{
    const size_t iElementBytes = static_cast<size_t>(iNodes) * 4;
    // With native byte order, no IDs and no index shift, the file's bytes are already the array's
    // contents. Elements without nodes skip the copy, as their array pointer may be null.
    if (!SWAP && !bWithIDs && !bIndices) {
        if (iNodes > 0) std::memcpy(piConnects, p, static_cast<size_t>(n) * iElementBytes);
        return true;
    }
    const unsigned uOffset = bIndices ? 1u : 0u;
    // Starting from 0, the minimum turns negative just when some value does. A file index of 1
    // becomes 0 and passes, while 0 becomes -1 and makes the result false.
    int iMin = 0;
    for (int i = 0; i < n; ++i) {
        if (bWithIDs) {
            piIDs[i] = QMFIntAt(p, SWAP);
            p += 4;
        }
        for (int j = 0; j < iNodes; ++j, p += 4) {
            const int v = QMFIntAt(p, SWAP);
            // INT_MIN less 1 would wrap to INT_MAX and look like a valid index. Left as it is, it
            // stays negative and the minimum catches it.
            const int iValue = v == INT_MIN ? v : static_cast<int>(static_cast<unsigned>(v) - uOffset);
            iMin = std::min(iMin, iValue);
            *piConnects++ = iValue;
        }
    }
    // References that are node IDs are not judged, so negative ones pass. The range is decoded to
    // its end before the answer is given.
    return !bIndices || iMin >= 0;
}

// Copies the int in native byte order and returns the position behind it, so that calls can be
// chained along the buffer.
inline unsigned char* QMFElementPut(unsigned char* p, int iValue)
{
    std::memcpy(p, &iValue, 4);
    return p + 4;
}

} // namespace

QMFElementBlock::QMFElementBlock(QMFParser* pParser, int iID)
    : QMFPartBlock(pParser, iID, -1), m_iDescriptionBlockID(0), m_bGroupHeaders(false), m_bParsedBinary(false)
{
    m_blockType = QMF_ELEMENTS;
}

QMFElementBlock::~QMFElementBlock()
{
    // Frees the values and then the group objects, which this block owns.
    ReleaseData();
    DeleteGroups();
}

void QMFElementBlock::DeleteGroups()
{
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) delete m_apElementGroups[i];
    // Without this the list would keep pointers to deleted groups, and a later parse would add its
    // new groups behind them.
    m_apElementGroups.SetSize(0);
}

QMString QMFElementBlock::GetInfoString()
{
    QMString sInfo = QMFBlock::GetInfoString() +
                     GetNameAndPartText() +
                     QMString::Format(L"\nNode Block ID: #%d", m_iNodeBlockID);
    // The two counts assert that a parsed block has been read, so they are left out before that.
    if (m_bRead)
        sInfo += QMString::Format(L"\nNum Elements: %d\nNum Element Nodes: %d", GetNumElements(), GetNumElementNodes());
    return sInfo + QMString::Format(L"\nNum Element Groups: %d", GetNumElementGroups());
}

// The same sum as GetNumElements, but usable before the read pass. The groups of a binary file get
// their element counts in that pass; those of an ASCII file have them from the parse.
int QMFElementBlock::GetNumItems()
{
    std::int64_t llSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) llSum += m_apElementGroups[i]->iNumElements;
    return QMFElementClampToInt(llSum);
}

// Drops the large arrays but keeps the groups with their types, counts and block references.
// ReadBlock depends on this: it calls this method first and then refills the groups the parse
// made.
void QMFElementBlock::ReleaseData()
{
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        m_apElementGroups[i]->aiConnects.Free();
        m_apElementGroups[i]->aiElementIDs.Free();
    }
    m_bRead = false;
}

// ---------------------------------------------------------------------------
// Elements and groups

int QMFElementBlock::GetNumElements() const
{
    // A parsed block has to be read first; a block built in memory meets the condition as it is.
    QDL_ASSERT(!m_bParsed || m_bRead);
    std::int64_t llSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) llSum += m_apElementGroups[i]->iNumElements;
    return QMFElementClampToInt(llSum);
}

int QMFElementBlock::GetNumElementNodes() const
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    std::int64_t llSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[i];
        // A type without a node count gives -1, which is raised to 0 so that it does not reduce
        // the sum.
        llSum += static_cast<std::int64_t>(pGroup->iNumElements) *
                 std::max(0, QMFElementNodeCount(pGroup->iElementType));
    }
    return QMFElementClampToInt(llSum);
}

// Walks the groups, taking each group's count off the index until it falls inside one. With groups
// of 3 and 5 elements, index 4 becomes 1 and picks the second ID of the second group. The result
// is -1 for an index outside the block and for an element without an ID.
int QMFElementBlock::GetElementID(int iIndex) const
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    if (iIndex < 0) return -1;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[i];
        if (iIndex < pGroup->iNumElements)
            return iIndex < pGroup->aiElementIDs.GetNumItems() ? pGroup->aiElementIDs[iIndex] : -1;
        iIndex -= pGroup->iNumElements;
    }
    return -1;
}

// The reverse lookup, a search through the groups in order: an ID at position 1 of the second
// group, behind a group of 3, gives index 4. When two groups contain the same ID, the earlier
// group answers. The cost grows with the number of elements, so avoid it inside loops over
// elements.
int QMFElementBlock::GetElementIndex(int iID) const
{
    QDL_ASSERT(!m_bParsed || m_bRead);
    std::int64_t llBefore = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[i];
        const int iFound = pGroup->aiElementIDs.Find(iID);
        if (iFound >= 0) return QMFElementClampToInt(llBefore + iFound);
        llBefore += pGroup->iNumElements;
    }
    return -1;
}

// Replaces the caller's list by the IDs in element order. The closing assert expects one ID per
// element, so ask HasElementIDs first.
void QMFElementBlock::GetElementIDs(QMIntArray* paiElementIDs) const
{
    QDL_ASSERT(paiElementIDs);
    if (!paiElementIDs) return;
    const int iNumElements = GetNumElements();
    if (iNumElements > 0) paiElementIDs->Alloc(iNumElements, -1, false);
    else paiElementIDs->Free();
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        const QMIntArray& aiIDs = m_apElementGroups[i]->aiElementIDs;
        // The copy is cut to the room allocated, so a group with more IDs than elements does not
        // write past it.
        const int iRoom = paiElementIDs->GetNumAllocated() - paiElementIDs->GetNumItems();
        const int n = std::min(aiIDs.GetNumItems(), iRoom);
        if (n > 0) paiElementIDs->Add(aiIDs.GetDataPointer(), n);
    }
    QDL_ASSERT(paiElementIDs->GetNumItems() == iNumElements);
}

bool QMFElementBlock::HasElementIDs() const
{
    // After a parse the header's flag answers, which also works while the ID arrays are empty or
    // released.
    if (m_bParsed) return m_bWithIDs;
    // In a block built in memory the first group with elements speaks for the rest, since
    // AddElements refuses a mixture. Empty groups tell nothing and are passed over.
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
        if (m_apElementGroups[i]->iNumElements > 0) return m_apElementGroups[i]->aiElementIDs.GetNumItems() > 0;
    return false;
}

QMFElementBlockGroup* QMFElementBlock::GetElementGroup(int iEltGroupIdx) const
{
    QDL_ASSERT((iEltGroupIdx >= 0) && (iEltGroupIdx < m_apElementGroups.GetSize()));
    if (iEltGroupIdx < 0 || iEltGroupIdx >= m_apElementGroups.GetSize()) return nullptr;
    return m_apElementGroups[iEltGroupIdx];
}

int QMFElementBlock::GetNumElementsInGroup(int iGroupIdx) const
{
    if (iGroupIdx < 0 || iGroupIdx >= m_apElementGroups.GetSize()) return 0;
    const QMFElementBlockGroup* pGroup = m_apElementGroups.GetAt(iGroupIdx);
    QDL_ASSERT(m_apElementGroups.GetAt(iGroupIdx));
    return pGroup ? pGroup->iNumElements : 0;
}

// The block takes over the group and deletes it later, so it must come from new and must not be
// added twice. Its contents are not checked here; array sizes that do not fit the element count
// are reported when writing or creating the collection.
bool QMFElementBlock::AddElementGroup(QMFElementBlockGroup* pGroup)
{
    if (!pGroup) return false;
    return m_apElementGroups.Add(pGroup) >= 0;
}

// Appends copies of the given elements to the last group when type and block references agree,
// otherwise to a new group. Each check stands before the first change, so a refused call leaves
// the block as it was. A null ID pointer means elements without IDs.
bool QMFElementBlock::AddElements(QMFEMElementType type, const int* piConnects, int iNumElements,
                                  const int* piElementIDs, int iCrossectionsBlockID, int iDirectionsBlockID)
{
    const int iNodes = QMFElementNodeCount(type);
    if (type == QMFEM_UNKNOWN || iNodes < 0) {
        const bool bPolyhedra = type == QMFEM_POLYHEDRONS;
        QDL_LOG_ERROR(m_logger.p(), qdl::String(bPolyhedra ? "Polyhedron elements cannot be stored in an element block"
                                                           : "Illegal element type"));
        return false;
    }
    QDL_ASSERT(iNumElements >= 0);
    QDL_ASSERT(iNumElements == 0 || iNodes == 0 || piConnects);
    // Elements of a type without nodes need no connectivity, so a null pointer is accepted for
    // them, as it is for zero elements.
    if (iNumElements < 0 || (iNumElements > 0 && iNodes > 0 && !piConnects)) return false;
    // Every element of the block carries an ID, or none does.
    if (iNumElements > 0) {
        for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
            const QMFElementBlockGroup* pHeld = m_apElementGroups[i];
            if (pHeld->iNumElements > 0 && (pHeld->aiElementIDs.GetNumItems() > 0) != (piElementIDs != nullptr)) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_ID_MISMATCH));
                return false;
            }
        }
    }
    const int iLast = m_apElementGroups.GetSize() - 1;
    QMFElementBlockGroup* pGroup = iLast >= 0 ? m_apElementGroups[iLast] : nullptr;
    // Just the last group is considered, which keeps the elements in the order given: adding types
    // A, B and A again makes three groups.
    const bool bJoin = pGroup && pGroup->iElementType == type && pGroup->iCrossectionsBlockID == iCrossectionsBlockID &&
                       pGroup->iDirectionsBlockID == iDirectionsBlockID;
    // Totals are formed in 64 bits, because 300 million elements of 8 nodes already make
    // 2,400,000,000 references. The limit tested below protects the casts to int that follow.
    const std::int64_t llValues = static_cast<std::int64_t>(iNumElements) * iNodes;
    const std::int64_t llTotal = static_cast<std::int64_t>(GetNumItems()) + iNumElements;
    const std::int64_t llConnects = (bJoin ? pGroup->aiConnects.GetNumItems() : 0) + llValues;
    if (llTotal > INT_MAX || llConnects > INT_MAX) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Too many elements for one element block"));
        return false;
    }
    if (!bJoin) {
        pGroup = new QMFElementBlockGroup;
        pGroup->iElementType = type;
        pGroup->iCrossectionsBlockID = iCrossectionsBlockID;
        pGroup->iDirectionsBlockID = iDirectionsBlockID;
        m_apElementGroups.Add(pGroup);
    }
    // The current item count serves as the write position, so new references go behind those
    // already held. The IDs below work alike.
    if (llValues > 0) pGroup->aiConnects.SetData(piConnects, static_cast<int>(llValues), pGroup->aiConnects.GetNumItems());
    if (piElementIDs && iNumElements > 0)
        pGroup->aiElementIDs.SetData(piElementIDs, iNumElements, pGroup->aiElementIDs.GetNumItems());
    pGroup->iNumElements += iNumElements;
    NoteGivenValuesMapping();
    return true;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFElementBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    ReleaseData();
    // The groups have to go too, because both parse forms append to the list and would otherwise
    // double it.
    DeleteGroups();
    ResetPartHeader(-1);
    m_iDescriptionBlockID = 0;
    m_bGroupHeaders = false;
    m_bParsedBinary = !m_pParser->IsAsciiFile();
    if (!SaveFilePosition()) return false;
    // Each form sets the header fields on its way, so the node block ID can be tested after it. ID
    // 0 is a valid block; a negative one means that none was named.
    if (!(m_bParsedBinary ? ParseBinary() : ParseAscii())) return false;
    if (m_iNodeBlockID < 0)
        return ReportError(QMString(L"No valid node block is referenced in the header of *ELEMENTS."),
                           QDL_CODE_LOCATION);
    m_bParsed = true;
    return true;
}

// Reads the header lines up to the first line that is not one, then makes the groups and counts
// their element lines. No values are stored: the read pass goes through the lines again with
// arrays of the right size.
bool QMFElementBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        const PartLine result =
            ApplyPartLine(sLine, &m_iDescriptionBlockID, L"No node block ID specified in %NODES. Missing #");
        if (result == PART_LINE_FAILED) return false;
        // The line that ended the header is still in sLine and is the first one the group loop
        // handles.
        if (result == PART_LINE_NONE) break;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty() && sLine[0] == L'*') {
        m_pParser->PushBackLine();
        return ReportError(QMString(L"No data in element block"), QDL_CODE_LOCATION);
    }
    QMFElementBlockGroup* pGroup = new QMFElementBlockGroup;
    // Element lines without a type keyword before them are taken as hexahedrons. The group joins
    // the list at once, so the block owns it even if a later line fails.
    pGroup->iElementType = QMFEM_HEXAHEDRONS;
    m_apElementGroups.Add(pGroup);
    // The first data line belongs to the first group; every later element
    // keyword line opens the next one (the read pass walks the same way).
    bool bFirstLine = true;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sWord = sWords.GetFirstWord();
            const QMFEMElementType type = QMFEMGetElementTypeFromKeyword(sWord);
            if (type == QMFEM_POLYHEDRONS)
                return ReportError(QMString(L"Polyhedron elements cannot be stored in an element block"),
                                   QDL_CODE_LOCATION);
            // Element keywords map to values up to this one. On the very first line the keyword
            // sets the type of the group already made. After any other line, even a block
            // reference, it opens another group, which can leave the first one empty.
            if (type <= QMFEM_UNKNOWN) {
                if (!bFirstLine) {
                    pGroup = new QMFElementBlockGroup;
                    m_apElementGroups.Add(pGroup);
                }
                pGroup->iElementType = type;
            } else if (sWord != L"%CROSSECTIONS" && sWord != L"%DIRECTIONS") {
                // Concatenated: the word is file text.
                return ReportError(QMString(L"Unknown element type identifier found in block: ") + sWord,
                                   QDL_CODE_LOCATION);
            }
        } else {
            if (!m_pParser->IsQuickParse()) {
                // An optional leading ID is not a node: a line of nine words in a block with IDs
                // has 8 nodes, as an 8-node type requires. A quick parse skips this, and values
                // missing from a line are later read as 0.
                const int iFound = sLine.GetNumWords() - (m_bWithIDs ? 1 : 0);
                const int iRequired = QMFElementNodeCount(pGroup->iElementType);
                if (iFound != iRequired)
                    return ReportError(QMString::Format(L"Wrong number of nodes for element: %d found, %d required",
                                                        iFound, iRequired),
                                       QDL_CODE_LOCATION);
            }
            if (pGroup->iNumElements == INT_MAX)
                return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
            ++pGroup->iNumElements;
        }
        bFirstLine = false;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

// Reads the header and skips the data section, so it learns how many groups there are but not
// their types or sizes. Those stand inside the section, which may be compressed, and come with the
// read pass.
bool QMFElementBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumGroups = 0;
    int iGroupHeaders = 0;
    // Restarted before the first int, so that the count covers the header from its beginning.
    m_pParser->ResetNumBytesRead();
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_ELEMENT_MIN_HEADER_SIZE)) return false;
    if (!ReadPartHeader(iHeaderSize, &iNumGroups, &iGroupHeaders, false)) return false;
    m_bGroupHeaders = iGroupHeaders != 0;
    std::int64_t llSection = 0;
    if (!SkipDataSection(iDataSize, &llSection)) return false;
    // The group records are made now: a compressed section's declared size
    // counts only as far as the file can back it.
    if (m_pParser->IsCompressed() && iDataSize > 4)
        llSection = std::min(llSection, std::max(m_pParser->GetInputFileLength(),
                                                 QMF_ELEMENT_TRUSTED_EXPANSION * (iDataSize - 4)));
    // Each group takes at least its header, 20 bytes or 8 in the old form. For a compressed data
    // size of 1004, up to 64 * 1000 = 64000 bytes are believed, or the file's length if that is
    // larger, but no more than the section declares. In the first case that allows 3200 groups
    // with full headers.
    if (!ValidateItemCount(iNumGroups,
                           m_bGroupHeaders ? QMF_ELEMENT_GROUP_HEADER_SIZE : QMF_ELEMENT_OLD_GROUP_HEADER_SIZE,
                           llSection))
        return false;
    for (int i = 0; i < iNumGroups; ++i) m_apElementGroups.Add(new QMFElementBlockGroup);
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFElementBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    // Without groups there are no values to fetch. A binary file still has its header to pass
    // before the block counts as read.
    if (m_apElementGroups.GetSize() == 0) {
        if (!m_pParser->IsAsciiFile() && !SkipHeader()) return false;
        m_bRead = true;
        return true;
    }
    // Clears values that an earlier failed read may have left, while the parsed groups stay.
    ReleaseData();
    if (m_pParser->IsAsciiFile()) {
        if (!ReadAscii()) return false;
    } else {
        if (!ReadInDataSection([this] { return ReadBinaryGroups(); })) return false;
    }
    // Reached on success alone, so a failed read can be tried again.
    m_bRead = true;
    return true;
}

// Walks the lines by the same rules as ParseAscii, so that group number iGroup here is the one
// made there. The parsed types and counts are used as they are, and the lines have to agree with
// them. A change to how one pass opens groups must be made in the other as well.
bool QMFElementBlock::ReadAscii()
{
    QMString sLine;
    // The header lines again, ignored.
    do {
        if (!m_pParser->ReadLine(&sLine)) return false;
    } while (!sLine.IsEmpty() && sLine[0] != L'*' && IsPartKeyword(QMString(sLine).GetFirstWord()));
    const int iNumGroups = m_apElementGroups.GetSize();
    // Marks the groups whose elements have been read. It catches both a second run of element
    // lines for a group and a group that got none.
    std::vector<bool> abRead(static_cast<size_t>(iNumGroups), false);
    int iGroup = 0;
    bool bFirstLine = true;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        QMFElementBlockGroup* pGroup = m_apElementGroups[iGroup];
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sWord = sWords.GetFirstWord();
            if (sWord == L"%CROSSECTIONS") {
                pGroup->iCrossectionsBlockID = ParseBlockReference(sLine);
            } else if (sWord == L"%DIRECTIONS") {
                pGroup->iDirectionsBlockID = ParseBlockReference(sLine);
            } else if (QMFEMGetElementTypeFromKeyword(sWord) <= QMFEM_UNKNOWN && !bFirstLine) {
                if (++iGroup >= iNumGroups) return ReportError(QMString(QMF_MSG_ELEMENT_LINES), QDL_CODE_LOCATION);
            }
        } else {
            // The lines differ from the parse pass's (the file changed).
            if (abRead[iGroup] || pGroup->iNumElements <= 0)
                return ReportError(QMString(QMF_MSG_ELEMENT_LINES), QDL_CODE_LOCATION);
            // ReadElements fetches its lines itself and needs this one as its first element.
            m_pParser->PushBackLine();
            if (!ReadElements(pGroup)) return false;
            abRead[iGroup] = true;
        }
        bFirstLine = false;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    // A group may stay unread only if the parse counted no elements in it.
    for (int i = 0; i < iNumGroups; ++i)
        if (!abRead[i] && m_apElementGroups[i]->iNumElements > 0)
            return ReportError(QMString(QMF_MSG_ELEMENT_LINES), QDL_CODE_LOCATION);
    return true;
}

// Runs inside the opened data section and takes the groups one after another: the header, then at
// once its elements. The order is fixed, because a group's length follows from its type and count,
// and nothing else tells where the next one starts.
bool QMFElementBlock::ReadBinaryGroups()
{
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        QMFElementBlockGroup* pGroup = m_apElementGroups[i];
        int iFileCode = 0;
        int iNumElements = 0;
        int iCrossections = -1;
        int iDirections = -1;
        // The block header tells which form the groups have. The full form may be longer than 20
        // bytes, and the rest is skipped: a size of 28 leaves 8.
        if (m_bGroupHeaders) {
            int iGroupHeaderSize = 0;
            if (!m_pParser->ReadOneInt(&iGroupHeaderSize)) return false;
            if (!ValidateHeaderSize(iGroupHeaderSize, QMF_ELEMENT_GROUP_HEADER_SIZE)) return false;
            if (!m_pParser->ReadOneInt(&iFileCode) || !m_pParser->ReadOneInt(&iNumElements) ||
                !m_pParser->ReadOneInt(&iCrossections) || !m_pParser->ReadOneInt(&iDirections) ||
                !m_pParser->SkipBytes(iGroupHeaderSize - QMF_ELEMENT_GROUP_HEADER_SIZE))
                return false;
        } else if (!m_pParser->ReadOneInt(&iFileCode) || !m_pParser->ReadOneInt(&iNumElements)) {
            return false;
        }
        pGroup->iElementType = QMFElementTypeFromFileCode(iFileCode);
        pGroup->iNumElements = iNumElements;
        // The old form has no block references, so the group keeps the values it was created with.
        if (m_bGroupHeaders) {
            pGroup->iCrossectionsBlockID = iCrossections;
            pGroup->iDirectionsBlockID = iDirections;
        }
        if (!ReadElements(pGroup)) return false;
    }
    return true;
}

// Fills one group whose type and count are already set; both encodings come through here. Type and
// size checks come before the allocation, as the count may be straight from the file. References
// that are node indices leave this method zero-based, while node IDs stay as they are in the file.
bool QMFElementBlock::ReadElements(QMFElementBlockGroup* pGroup)
{
    QDL_ASSERT(pGroup && m_pParser);
    if (!pGroup || !m_pParser) return false;
    const int iNodes = QMFElementNodeCount(pGroup->iElementType);
    if (iNodes < 0) return ReportError(QMString(L"Illegal element type"), QDL_CODE_LOCATION);
    const int n = pGroup->iNumElements;
    const bool bAscii = m_pParser->IsAsciiFile();
    // Checked before anything is allocated: a binary element takes its bytes
    // in the section, an ASCII one a line at least.
    const std::int64_t llItemBytes = bAscii ? 1 : 4 * (static_cast<std::int64_t>(iNodes) + (m_bWithIDs ? 1 : 0));
    // An 8-node element with an ID takes 4 * 9 = 36 bytes, so 1000 of them need 36000 bytes left
    // in the section.
    const std::int64_t llThere = bAscii ? m_pParser->GetInputFileLength() : m_pParser->GetBytesLeft();
    if (!ValidateItemCount(n, llItemBytes, llThere)) return false;
    const std::int64_t llValues = static_cast<std::int64_t>(n) * iNodes;
    // The check above limits the elements of an ASCII file, not the references, and their product
    // can still exceed what an int holds.
    if (llValues > INT_MAX) return ReportError(QMString(L"Item count exceeds the data section."), QDL_CODE_LOCATION);
    pGroup->aiConnects.Free();
    pGroup->aiElementIDs.Free();
    if (llValues > 0) pGroup->aiConnects.Alloc(static_cast<int>(llValues), -1, true);
    if (m_bWithIDs && n > 0) pGroup->aiElementIDs.Alloc(n, -1, true);
    const bool bIndices = !UsesNodeIDs();
    NoteValuesMapping();
    if (n > 0 && !bAscii) {
        // Decoded and made zero-based in one pass.
        const bool bSwap = m_pParser->IsByteSwapped();
        const bool bWithIDs = m_bWithIDs;
        int* piConnects = pGroup->aiConnects.GetDataPointer();
        int* piIDs = pGroup->aiElementIDs.GetDataPointer();
        bool bValid = true;
        // The callback gets the raw bytes of k elements starting at element i. From i it finds
        // their place in both arrays, with the offset computed in size_t. The pointers are null
        // for an array with no items and are then passed on as null.
        const bool bRead = ReadItemChunks(n, iNodes + (bWithIDs ? 1 : 0), [&](const unsigned char* p, int i, int k) {
            int* piConnectsAt = piConnects ? piConnects + static_cast<size_t>(i) * iNodes : nullptr;
            int* piIDsAt = piIDs ? piIDs + i : nullptr;
            // The byte order is a template argument, so it is settled once per chunk and not for
            // each value.
            bValid = bSwap ? QMFElementDecode<true>(p, k, iNodes, bWithIDs, bIndices, piConnectsAt, piIDsAt)
                           : QMFElementDecode<false>(p, k, iNodes, bWithIDs, bIndices, piConnectsAt, piIDsAt);
            return bValid;
        });
        // Tested before bRead, so that a bad index gets its own message and not the one for a
        // failed read.
        if (!bValid) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_ILLEGAL_ONE_BASED));
            return false;
        }
        if (!bRead) return ReportError(QMString(L"Error reading element data"), QDL_CODE_LOCATION);
        return true;
    }
    if (n > 0 && !ReadAsciiElements(pGroup, iNodes))
        return ReportError(QMString(L"Error reading element data"), QDL_CODE_LOCATION);
    if (!bIndices || llValues < 1) return true;
    // The ASCII values are shifted here, after all lines are in. The binary branch has returned by
    // now, so nothing is shifted twice.
    if (!QMArrayOneToZeroBased(pGroup->aiConnects.GetDataPointer(), static_cast<int>(llValues))) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_ILLEGAL_ONE_BASED));
        return false;
    }
    return true;
}

// Reads exactly as many element lines as the parse counted. Surplus lines go back to ReadAscii,
// which finds the group already read and reports them.
bool QMFElementBlock::ReadAsciiElements(QMFElementBlockGroup* pGroup, int iNodes)
{
    // The group's element lines; its "%CROSSECTIONS" and "%DIRECTIONS" lines
    // may stand between them.
    QMString sLine;
    int* piConnects = pGroup->aiConnects.GetDataPointer();
    // The index moves on after an element line, not after a '%' line, so the latter does not use
    // up a place.
    for (int i = 0; i < pGroup->iNumElements;) {
        if (!m_pParser->ReadLine(&sLine)) return false;
        if (sLine.IsEmpty() || sLine[0] == L'*') {
            if (!sLine.IsEmpty()) m_pParser->PushBackLine();
            return ReportError(QMString(QMF_MSG_ELEMENT_LINES), QDL_CODE_LOCATION);
        }
        // Also starts the word scan that GetNextWord continues, so it has to come before the
        // values are taken.
        QMString sWord = sLine.GetFirstWord();
        if (sLine[0] == L'%') {
            // A reference applies to the whole group, and a later one replaces an earlier. An
            // element keyword before the count is reached means that the group has lost lines
            // since the parse.
            if (sWord == L"%CROSSECTIONS") pGroup->iCrossectionsBlockID = ParseBlockReference(sLine);
            else if (sWord == L"%DIRECTIONS") pGroup->iDirectionsBlockID = ParseBlockReference(sLine);
            else if (QMFEMGetElementTypeFromKeyword(sWord) <= QMFEM_UNKNOWN)
                return ReportError(QMString(QMF_MSG_ELEMENT_LINES), QDL_CODE_LOCATION);
            continue;
        }
        // Values a line does not give read as 0.
        if (m_bWithIDs) {
            pGroup->aiElementIDs[i] = sWord.AsInt(0);
            sWord = sLine.GetNextWord();
        }
        int* piElement = piConnects + static_cast<size_t>(i) * static_cast<size_t>(iNodes);
        // The word is stored before the next one is fetched. Words beyond the node count are
        // ignored.
        for (int j = 0; j < iNodes; ++j, sWord = sLine.GetNextWord()) piElement[j] = sWord.AsInt(0);
        ++i;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Verify and write

bool QMFElementBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Element Block not parsed"), QDL_CODE_LOCATION);
    // 0 is a block ID like any other (the store hands it out).
    if (m_iNodeBlockID < 0)
        return ReportError(QMString(L"No node block is specified in *ELEMENTS block."), QDL_CODE_LOCATION);
    if (!m_pParser || !m_pParser->GetBlock(QMF_NODES, m_iNodeBlockID))
        return ReportError(QMString(L"Node block (*NODES) with id = ") + QMString::Number(m_iNodeBlockID) +
                               QMString(L" not found in file"),
                           QDL_CODE_LOCATION);
    // Here 0 means that no description is named, unlike the node block ID, so the lookup is made
    // for positive IDs.
    if (m_iDescriptionBlockID > 0 && !m_pParser->GetBlock(QMF_DESCRIPTION, m_iDescriptionBlockID))
        return ReportError(QMString(L"Description block (*DESCRIPTION) with id = ") +
                               QMString::Number(m_iDescriptionBlockID) + QMString(L" not found in file"),
                           QDL_CODE_LOCATION);
    return true;
}

// Finds what would make the write fail before a byte is written, and adds up the size of the
// uncompressed data section. WriteBinary fills its buffer by that size, so the sum here and the
// bytes written there have to change together.
bool QMFElementBlock::CheckWritable(bool bAscii, std::int64_t* pllDataSize)
{
    if (m_bParsed && !m_bRead) return ReportError(QMString(L"Block data not read"), QDL_CODE_LOCATION);
    const bool bWithIDs = HasElementIDs();
    std::int64_t llElements = 0;
    std::int64_t llDataSize = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[i];
        const int iNodes = QMFElementNodeCount(pGroup->iElementType);
        const int n = pGroup->iNumElements;
        if (iNodes < 0 || n < 0) return ReportError(QMString(L"Illegal element type"), QDL_CODE_LOCATION);
        // Compared in 64 bits. Groups from AddElementGroup can have any contents, and the write
        // loops index the arrays by element count without further checks.
        if (pGroup->aiConnects.GetNumItems() != static_cast<std::int64_t>(n) * iNodes)
            return ReportError(QMString(L"Number of connectivities does not match number of elements"),
                               QDL_CODE_LOCATION);
        if (pGroup->aiElementIDs.GetNumItems() != (bWithIDs ? n : 0))
            return ReportError(QMString(QMF_MSG_ID_MISMATCH), QDL_CODE_LOCATION);
        // An ASCII group needs a keyword line, and an element without nodes its ID.
        if (bAscii && (pGroup->iElementType == QMFEM_NULL_ELEMENT || (iNodes == 0 && !bWithIDs && n > 0)))
            return ReportError(QMString(L"Elements of type NULL, or without nodes and IDs, have no ASCII form"),
                               QDL_CODE_LOCATION);
        llElements += n;
        const std::int64_t llValues =
            static_cast<std::int64_t>(pGroup->aiConnects.GetNumItems()) + pGroup->aiElementIDs.GetNumItems();
        // Ten 8-node elements with IDs add 20 + 4 * (80 + 10) = 380 bytes.
        llDataSize += QMF_ELEMENT_GROUP_HEADER_SIZE + 4 * llValues;
    }
    if (llElements > INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
    *pllDataSize = llDataSize;
    // The section size limit concerns the binary form; ASCII has no size field to overflow.
    return bAscii || ValidateDataSectionSize(llDataSize);
}

bool QMFElementBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_iNodeBlockID < 0) return ReportError(QMString(L"No node block defined"), QDL_CODE_LOCATION);
    const bool bAscii = m_pParser->IsAsciiFile();
    std::int64_t llDataSize = 0;
    bool bReferences = false;
    // Tells whether the block refers to any node at all; it does not without groups or with
    // node-less types alone.
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
        bReferences = bReferences || m_apElementGroups[g]->aiConnects.GetNumItems() > 0;
    int iOffset = 1;
    // Both steps stand before the header, so a block that cannot be written leaves no half of
    // itself in the file. The offset they yield is added to each reference: with 1, index 0 is
    // written as 1.
    if (!CheckWritable(bAscii, &llDataSize) || !PrepareMappingForWrite(bReferences, &iOffset)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    const bool bWithIDs = HasElementIDs();
    // The cast is covered for the binary form by the size check in CheckWritable; the ASCII form
    // does not use the size.
    return bAscii ? WriteAscii(bWithIDs, iOffset) : WriteBinary(bWithIDs, iOffset, static_cast<int>(llDataSize));
}

bool QMFElementBlock::WriteAscii(bool bWithIDs, int iOffset)
{
    WritePartLines(false, false, bWithIDs);
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[g];
        // Written for every group, even an empty one or one of hexahedrons, so that parsing the
        // result gives the same number of groups.
        m_pParser->WriteLine(QMFEMGetElementKeyword(pGroup->iElementType));
        // A negative ID means no reference, while 0 is a block like any other. Standing before the
        // elements, the line is found by the read pass in the right group.
        if (pGroup->iCrossectionsBlockID >= 0)
            m_pParser->WriteLineFormatted(L"%%CROSSECTIONS #%d", pGroup->iCrossectionsBlockID);
        if (pGroup->iDirectionsBlockID >= 0)
            m_pParser->WriteLineFormatted(L"%%DIRECTIONS #%d", pGroup->iDirectionsBlockID);
        const int iNodes = QMFElementNodeCount(pGroup->iElementType);
        const int* piConnects = pGroup->aiConnects.GetDataPointer();
        for (int i = 0; i < pGroup->iNumElements; ++i) {
            QMString sLine(L"");
            if (bWithIDs) sLine += QMString::Number(pGroup->aiElementIDs[i]) + QMString(L" ");
            const int* piElement = piConnects + static_cast<size_t>(i) * static_cast<size_t>(iNodes);
            for (int j = 0; j < iNodes; ++j)
                sLine += QMString::Number(QMFElementShifted(piElement[j], iOffset)) + QMString(L" ");
            m_pParser->WriteLine(sLine);
        }
    }
    return WriteBlockEnd();
}

// Claims the whole data section as one buffer and fills it through a moving pointer that is not
// checked against the end. This works because iDataSize was summed over the same groups with the
// same flag for IDs.
bool QMFElementBlock::WriteBinary(bool bWithIDs, int iOffset, int iDataSize)
{
    m_pParser->StartWriteDataBlock(iDataSize);
    unsigned char* p = m_pParser->WriteDataBytes(iDataSize);
    if (!p) {
        int iIgnored = 0;
        // The data block has been started and is finished on this path too; its size is of no
        // interest.
        m_pParser->FinishWriteDataBlock(&iIgnored);
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    }
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[g];
        const int n = pGroup->iNumElements;
        const int iNodes = QMFElementNodeCount(pGroup->iElementType);
        // The order must match what ReadBinaryGroups expects, with the size first.
        const int aiHeader[5] = {QMF_ELEMENT_GROUP_HEADER_SIZE, QMFFileCodeFromElementType(pGroup->iElementType), n,
                                 pGroup->iCrossectionsBlockID, pGroup->iDirectionsBlockID};
        std::memcpy(p, aiHeader, sizeof(aiHeader));
        p += sizeof(aiHeader);
        const int* piConnects = pGroup->aiConnects.GetDataPointer();
        const int* piIDs = pGroup->aiElementIDs.GetDataPointer();
        const size_t iElementBytes = static_cast<size_t>(iNodes) * 4;
        // Nothing to insert and nothing to add, so the references go out in one copy. The pointer
        // moves on by the same number of bytes as the loop below would take.
        if (!bWithIDs && iOffset == 0) {
            if (n > 0 && iNodes > 0) std::memcpy(p, piConnects, static_cast<size_t>(n) * iElementBytes);
            p += static_cast<size_t>(n) * iElementBytes;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            if (bWithIDs) p = QMFElementPut(p, piIDs[i]);
            const int* piElement = piConnects + static_cast<size_t>(i) * static_cast<size_t>(iNodes);
            for (int j = 0; j < iNodes; ++j) p = QMFElementPut(p, QMFElementShifted(piElement[j], iOffset));
        }
    }
    int iStoredSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize))
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The header needs the stored size, which may differ from iDataSize after compression, so it
    // is written after the data is finished. The last argument marks groups with full 20-byte
    // headers; without it a reader would take the old 8-byte form.
    if (!WritePartHeader(iStoredSize, bWithIDs, m_apElementGroups.GetSize(), 1) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}

// ---------------------------------------------------------------------------
// Element collection

QMDataFEMElements* QMFElementBlock::CreateFEMElements()
{
    // Builds a new collection from copies of the group data. The block keeps no pointer to it, so
    // it becomes the caller's to delete; null is returned when the groups do not fit together.
    QDL_ASSERT(!m_bParsed || m_bRead);
    const int iNumGroups = m_apElementGroups.GetSize();
    const bool bWithIDs = HasElementIDs();
    std::int64_t llElements = 0;
    std::int64_t llConnects = 0;
    for (int g = 0; g < iNumGroups; ++g) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[g];
        const int iNodes = QMFElementNodeCount(pGroup->iElementType);
        // Groups handed over ready-made have not been checked before, and the copy below indexes
        // both arrays by element count.
        if (iNodes < 0 || pGroup->iNumElements < 0 ||
            pGroup->aiConnects.GetNumItems() != static_cast<std::int64_t>(pGroup->iNumElements) * iNodes ||
            pGroup->aiElementIDs.GetNumItems() != (bWithIDs ? pGroup->iNumElements : 0)) {
            ReportError(QMString(L"Number of connectivities or IDs does not match number of elements"),
                        QDL_CODE_LOCATION);
            return nullptr;
        }
        llElements += pGroup->iNumElements;
        llConnects += pGroup->aiConnects.GetNumItems();
    }
    if (llElements > INT_MAX || llConnects > INT_MAX) return nullptr;
    QMDataFEMElements* pElements = new QMDataFEMElements;
    // Types are stored per element when there are several groups. A single group has one type for
    // all, which is set once below.
    pElements->Allocate(static_cast<int>(llElements), static_cast<int>(llConnects), iNumGroups > 1, bWithIDs, false, 0,
                        true);
    if (iNumGroups == 1) pElements->SetCommonElementType(m_apElementGroups[0]->iElementType);
    int iElement = 0;
    int iStart = 0;
    for (int g = 0; g < iNumGroups; ++g) {
        const QMFElementBlockGroup* pGroup = m_apElementGroups[g];
        const int iNodes = QMFElementNodeCount(pGroup->iElementType);
        const int* piConnects = pGroup->aiConnects.GetDataPointer();
        for (int i = 0; i < pGroup->iNumElements; ++i, ++iElement) {
            // Start positions run through all groups: two 8-node elements followed by two 4-node
            // ones start at 0, 8, 16 and 20. iStart is 16 when the second group begins.
            pElements->SetStartNode(iElement, iStart + iNodes * i);
            if (iNumGroups > 1) pElements->SetElementType(iElement, pGroup->iElementType);
            if (iNodes >= 1) pElements->SetElementNodes(iElement, iNodes, piConnects + static_cast<size_t>(i) * iNodes);
            // An ID below 0 has no place in the collection: the element keeps none.
            if (bWithIDs && pGroup->aiElementIDs[i] >= 0) pElements->SetElementID(iElement, pGroup->aiElementIDs[i]);
        }
        iStart += iNodes * pGroup->iNumElements;
    }
    pElements->SetNumElements(static_cast<int>(llElements));
    return pElements;
}
