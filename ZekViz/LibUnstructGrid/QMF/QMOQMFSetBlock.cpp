// The set block: parse, read and write in both encodings, building in memory.

#include "QMOQMFSetBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFLineScanner.h"
#include "QMOUtils.h"
#include "qdlAssert.h"

#include <climits>
#include <cstring>

// Registers the class for QMF_SET with the block factory.
QMF_REGISTER_BLOCK_CLASS(QMFSetBlock, QMF_SET)

namespace {

// Header size, data size and set ID, the 80-byte name and five more ints: 12 + 80 + 20 = 112
// bytes.
const int QMF_SET_HEADER_SIZE = 112;
// Each list starts with its own header size, the block ID and the item count.
const int QMF_SET_LIST_HEADER_SIZE = 12;
// The item type of element sets, the only ones stored.
const int QMF_SET_ELEMENT_ITEMS = 4;

} // namespace

// -1 marks the set ID and geometry ID as not given, and the ASCII writer then leaves their lines
// out. A total of 0 means that it has to be counted.
QMFSetBlock::QMFSetBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID),
      m_iSetID(-1),
      m_sName(L""),
      m_itemType(QMF_SET_ELEMENT_ITEMS),
      m_bMapItemIDs(false),
      m_iGeometryID(-1),
      m_iTotalNumItems(0)
{
    m_blockType = QMF_SET;
}

QMFSetBlock::~QMFSetBlock() { DeleteLists(); }

// The block owns its lists. Setting the size to 0 keeps the freed pointers from being used by the
// next parse.
void QMFSetBlock::DeleteLists()
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) delete m_apSetBlockItems[i];
    m_apSetBlockItems.SetSize(0);
}

// The list records stay with their block IDs and counts, which ReadAscii needs to load the items
// again.
void QMFSetBlock::ReleaseData()
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) m_apSetBlockItems[i]->aiItems.Free();
    m_bRead = false;
}

bool QMFSetBlock::SetItemType(int itemType)
{
    // Any other type is refused and the stored one stays as it was.
    if (itemType != QMF_SET_ELEMENT_ITEMS) return false;
    m_itemType = itemType;
    return true;
}

QMFSetBlockItems* QMFSetBlock::GetItemBlock(int iIndex)
{
    QDL_ASSERT(iIndex >= 0 && iIndex < m_apSetBlockItems.GetSize());
    // A bad index also gives null, so callers that pass an unchecked index must test the result.
    return iIndex >= 0 && iIndex < m_apSetBlockItems.GetSize() ? m_apSetBlockItems[iIndex] : nullptr;
}

const QMFSetBlockItems* QMFSetBlock::GetItemBlock(int iIndex) const
{
    return const_cast<QMFSetBlock*>(this)->GetItemBlock(iIndex);
}

// On success the block owns the record and deletes it later. On false it stays with the caller, as
// AddItems shows.
bool QMFSetBlock::AddItemBlock(QMFSetBlockItems* pItems)
{
    QDL_ASSERT(pItems);
    return pItems && m_apSetBlockItems.Add(pItems) >= 0;
}

int QMFSetBlock::GetTotalNumItems() const
{
    // A positive total, as read from the file, is returned without counting, so it is available
    // before the items are read.
    if (m_iTotalNumItems > 0) return m_iTotalNumItems;
    // The count is open until the items are read.
    if (m_bParsed && !m_bRead) return INT_MAX;
    std::int64_t llSum = 0;
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) {
        const QMFSetBlockItems* pItems = m_apSetBlockItems[i];
        QDL_ASSERT(pItems);
        if (pItems) llSum += pItems->aiItems.GetNumItems();
    }
    // The sum is kept in 64 bits and capped: two lists of 1500000000 items give INT_MAX, not a
    // negative number.
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

// Appends to the list of the given block, making that list at the first call for it. A call with
// no values can thus create an empty list.
bool QMFSetBlock::AddItems(const int* piValues, int iNumValues, int iBlockID)
{
    QDL_ASSERT(iNumValues >= 0 && (piValues || iNumValues == 0));
    if (iNumValues < 0 || (!piValues && iNumValues > 0)) return false;
    QMFSetBlockItems* pItems = nullptr;
    // The search stops at the first list with this block ID, so repeated calls keep filling the
    // same list.
    for (int i = 0; i < m_apSetBlockItems.GetSize() && !pItems; ++i)
        if (m_apSetBlockItems[i]->iBlockID == iBlockID) pItems = m_apSetBlockItems[i];
    if (!pItems) {
        pItems = new QMFSetBlockItems;
        pItems->iBlockID = iBlockID;
        if (!AddItemBlock(pItems)) {
            // The record was not taken over, so it must be freed here.
            delete pItems;
            return false;
        }
    }
    // The item count is an int, so values that would push it past INT_MAX are refused before
    // anything is copied.
    if (static_cast<std::int64_t>(pItems->aiItems.GetNumItems()) + iNumValues > INT_MAX) return false;
    // The last argument is the position to start at, which makes this an append: two values added
    // to a list of three go to positions 3 and 4.
    if (iNumValues > 0) pItems->aiItems.SetData(piValues, iNumValues, pItems->aiItems.GetNumItems());
    return true;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFSetBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    DeleteLists();
    m_bRead = false;
    // Every field goes back to its starting value, because the ASCII keywords are optional and a
    // missing one would otherwise leave the value of an earlier parse.
    m_iSetID = -1;
    m_sName = L"";
    m_itemType = QMF_SET_ELEMENT_ITEMS;
    m_bMapItemIDs = false;
    m_iGeometryID = -1;
    m_iTotalNumItems = 0;
    // Saved before the first read, since ReadBlock goes back to this point.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

// Counts the items of each list without storing them. ReadAscii later uses the counts to allocate
// and to check.
bool QMFSetBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        // This call also starts the word walk, so the GetNextWord calls below return the word
        // after the keyword.
        const QMString sKeyword = sLine.GetFirstWord();
        if (sLine[0] != L'%') {
            const int n = m_apSetBlockItems.GetSize();
            // An item belongs to the last "%BLOCK" line, so without one there is no list to count
            // it in.
            if (n == 0)
                return ReportError(QMString(L"SetBlock has data before the first %BLOCK identifier."),
                                   QDL_CODE_LOCATION);
            QMFSetBlockItems* pItems = m_apSetBlockItems[n - 1];
            // Tested before the increment, which would otherwise overflow.
            if (pItems->iNumItems == INT_MAX)
                return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
            ++pItems->iNumItems;
        } else if (sKeyword == L"%NAME") {
            m_sName = GetQuotedString(sLine);
        } else if (sKeyword == L"%SET_ID") {
            m_iSetID = sLine.GetNextWord().AsInt(0);
        } else if (sKeyword == L"%GEOMETRY_ID") {
            m_iGeometryID = sLine.GetNextWord().AsInt(0);
        } else if (sKeyword == L"%TOTAL_NUM_ITEMS") {
            m_iTotalNumItems = sLine.GetNextWord().AsInt(0);
        } else if (sKeyword == L"%ELEMENT_SET") {
            m_itemType = QMF_SET_ELEMENT_ITEMS;
        } else if (sKeyword == L"%MAP_ITEM_IDS") {
            // Decides what the items are: IDs are kept as they stand, while indices are one-based
            // in the file and converted by ReadBlock.
            m_bMapItemIDs = true;
        } else if (sKeyword == L"%MAP_ITEM_INDICES") {
            m_bMapItemIDs = false;
        } else if (sKeyword == L"%BLOCK") {
            // Each "%BLOCK" line makes a new list, even when its block ID occurred before, because
            // ReadAscii pairs lines and lists by position.
            QMFSetBlockItems* pItems = new QMFSetBlockItems;
            pItems->iBlockID = ParseBlockReference(sLine);
            AddItemBlock(pItems);
        }
        // A keyword that matches none of the branches is passed over without an error.
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFSetBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int aiFields[5] = {0, 0, 0, 0, 0};  // item type, IDs flag, lists, geometry ID, total items
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_SET_HEADER_SIZE)) return false;
    if (!m_pParser->ReadOneInt(&m_iSetID) || !m_pParser->ReadC80AsString(&sName)) return false;
    // The order of the array is the order in the file, and WriteBinary must write the five fields
    // the same way.
    for (int& iField : aiFields)
        if (!m_pParser->ReadOneInt(&iField)) return false;
    // A longer header is accepted: with 120 bytes the last 8 are skipped, so that the data section
    // starts at the right place.
    if (!m_pParser->SkipBytes(iHeaderSize - QMF_SET_HEADER_SIZE)) return false;
    sName.Trim();
    m_sName = sName;
    m_itemType = aiFields[0];
    m_bMapItemIDs = aiFields[1] != 0;
    m_iGeometryID = aiFields[3];
    m_iTotalNumItems = aiFields[4];
    // Must be set before StartDataSection, which is given no size in its call.
    m_iDataSize = iDataSize;
    const int iNumLists = aiFields[2];
    // The section is loaded to pass over the items; the end marker is left
    // to the parser's block search.
    if (!StartDataSection()) return false;
    // Holds the list count against the bytes present, at 12 for each list: a section of 50 bytes
    // can hold at most four. This comes before any record is made.
    bool bOk = ValidateItemCount(iNumLists, QMF_SET_LIST_HEADER_SIZE, m_pParser->GetBytesLeft());
    for (int i = 0; bOk && i < iNumLists; ++i) {
        QMFSetBlockItems* pItems = new QMFSetBlockItems;
        // Added before its header is read, so after a failure the block still owns the record and
        // DeleteLists frees it.
        AddItemBlock(pItems);
        int iNumItems = 0;
        // The count is used only to step over the items, at 4 bytes each. ReadBinaryLists reads it
        // again from the file.
        bOk = ReadListHeader(&pItems->iBlockID, &iNumItems) &&
              ValidateItemCount(iNumItems, 4, m_pParser->GetBytesLeft()) &&
              m_pParser->SkipBytes(4 * static_cast<std::int64_t>(iNumItems));
    }
    // Runs after a failure too, so that the section that was started is always ended.
    m_pParser->FinishReadDataBlock();
    return bOk;
}

// Shared by the parse and read passes, so both step through the lists in the same way.
bool QMFSetBlock::ReadListHeader(int* piBlockID, int* piNumItems)
{
    int iSize = 0;
    if (!m_pParser->ReadOneInt(&iSize)) return false;
    if (!ValidateHeaderSize(iSize, QMF_SET_LIST_HEADER_SIZE)) return false;
    // The stored size may exceed 12, and the surplus is skipped: a list header of 16 bytes leaves
    // 4 to pass over before the items.
    return m_pParser->ReadOneInt(piBlockID) && m_pParser->ReadOneInt(piNumItems) &&
           m_pParser->SkipBytes(iSize - QMF_SET_LIST_HEADER_SIZE);
}

// ---------------------------------------------------------------------------
// Read

bool QMFSetBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    // A set without lists is valid here and counts as read, although WriteBlock refuses to write
    // one.
    if (m_apSetBlockItems.GetSize() > 0) {
        // The ASCII pass appends, so items left by a failed read would otherwise be counted
        // against the list's limit.
        for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) m_apSetBlockItems[i]->aiItems.Free();
        if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadInDataSection([this] { return ReadBinaryLists(); })))
            return false;
        // In memory indices are zero-based, so 1 and 5 from the file become 0 and 4. IDs must not
        // be shifted. An index that cannot be converted fails the read, and m_bRead stays false.
        if (!m_bMapItemIDs) {
            for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) {
                QMIntArray& aiItems = m_apSetBlockItems[i]->aiItems;
                if (aiItems.GetNumItems() > 0 && !QMArrayOneToZeroBased(aiItems.GetDataPointer(), aiItems.GetNumItems())) {
                    QDL_LOG_ERROR(m_logger.p(), qdl::String("Inconsistent data. Illegal one based indices"));
                    return false;
                }
            }
        }
    }
    m_bRead = true;
    return true;
}

bool QMFSetBlock::ReadAscii()
{
    // Both passes walk the same lines: each data line is one item of the
    // list of the last "%BLOCK" line.
    QMFSetBlockItems* pItems = nullptr;
    // Position of the list that the next "%BLOCK" line fills.
    int iNext = 0;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] != L'%') {
            // More items than the parse pass counted: the file changed.
            if (!pItems || pItems->aiItems.GetNumItems() >= pItems->iNumItems)
                return ReportError(QMString(L"Internal error. Wrong number of items."), QDL_CODE_LOCATION);
            // Allocated once, on the list's first item, with the count from the parse pass.
            if (pItems->aiItems.GetNumAllocated() == 0) pItems->aiItems.Alloc(pItems->iNumItems, -1, false);
            int iValue = 0;
            QMFLineScanner(sLine.CStr()).NextInt(&iValue);
            pItems->aiItems.Add(iValue);
        } else if (sLine.GetFirstWord() == L"%BLOCK") {
            // More "%BLOCK" lines than the parse found means that the two passes no longer see the
            // same text.
            if (iNext >= m_apSetBlockItems.GetSize())
                return ReportError(QMString(L"Internal error. Wrong number of item blocks."), QDL_CODE_LOCATION);
            pItems = m_apSetBlockItems[iNext++];
            pItems->iBlockID = ParseBlockReference(sLine);
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFSetBlock::ReadBinaryLists()
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) {
        QMFSetBlockItems* pItems = m_apSetBlockItems[i];
        QDL_ASSERT(pItems);
        int iNumItems = 0;
        // The block ID is stored again from the file, and the call leaves the reader at the first
        // item.
        if (!pItems || !ReadListHeader(&pItems->iBlockID, &iNumItems)) return false;
        // An empty list, which the writer writes, is read as empty.
        if (iNumItems == 0) continue;
        if (iNumItems < 0) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
        if (!ReadData(pItems->aiItems, 1, iNumItems, nullptr)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFSetBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    const int iNumLists = m_apSetBlockItems.GetSize();
    if (iNumLists == 0) return ReportError(QMString(L"No item blocks in block"), QDL_CODE_LOCATION);
    // After a parse alone the lists are still empty, and writing then would produce a set without
    // its items.
    if (m_bParsed && !m_bRead) return ReportError(QMString(L"Block data not read"), QDL_CODE_LOCATION);
    std::int64_t llDataSize = 0;
    for (int i = 0; i < iNumLists; ++i) {
        if (!m_apSetBlockItems[i]) return ReportError(QMString(L"No item blocks in block"), QDL_CODE_LOCATION);
        // Each list costs its header and 4 bytes an item: lists of five items and none give 32 +
        // 12 = 44. The sum is 64-bit so that it can be checked before the cast to int.
        llDataSize += QMF_SET_LIST_HEADER_SIZE + 4 * static_cast<std::int64_t>(m_apSetBlockItems[i]->aiItems.GetNumItems());
    }
    const bool bAscii = m_pParser->IsAsciiFile();
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    // Indices are written one-based, with the int arithmetic of the format.
    const unsigned uOffset = m_bMapItemIDs ? 0u : 1u;
    if (!bAscii) return WriteBinary(static_cast<int>(uOffset), static_cast<int>(llDataSize));
    if (!m_sName.IsBlank()) m_pParser->WriteLine(QMString(L"%NAME \"") + m_sName + QMString(L"\""));
    if (m_iSetID >= 0) m_pParser->WriteLineFormatted(L"%%SET_ID %d", m_iSetID);
    if (m_iGeometryID >= 0) m_pParser->WriteLineFormatted(L"%%GEOMETRY_ID %d", m_iGeometryID);
    // Takes the stored total if there is one, else the sum over the lists. The unread case, which
    // would give INT_MAX, was turned away above.
    m_pParser->WriteLineFormatted(L"%%TOTAL_NUM_ITEMS %d", GetTotalNumItems());
    m_pParser->WriteLine(QMString(L"%ELEMENT_SET"));
    m_pParser->WriteLine(QMString(m_bMapItemIDs ? L"%MAP_ITEM_IDS" : L"%MAP_ITEM_INDICES"));
    for (int i = 0; i < iNumLists; ++i) {
        const QMFSetBlockItems* pItems = m_apSetBlockItems[i];
        m_pParser->WriteLineFormatted(L"%%BLOCK #%d", pItems->iBlockID);
        // One item a line, as ReadAscii expects. Index 0 is written as 1, undoing the shift made
        // on reading. The sum is unsigned because a signed one could overflow.
        for (int k = 0; k < pItems->aiItems.GetNumItems(); ++k)
            m_pParser->WriteLine(QMString::Number(static_cast<int>(static_cast<unsigned>(pItems->aiItems[k]) + uOffset)));
    }
    return WriteBlockEnd();
}

bool QMFSetBlock::WriteBinary(int iOffset, int iDataSize)
{
    // The section is built first, since the header written after it needs the stored size that
    // FinishWriteDataBlock returns.
    m_pParser->StartWriteDataBlock(iDataSize);
    bool bOk = true;
    for (int i = 0; bOk && i < m_apSetBlockItems.GetSize(); ++i) {
        const QMFSetBlockItems* pItems = m_apSetBlockItems[i];
        const int n = pItems->aiItems.GetNumItems();
        bOk = m_pParser->Write(QMF_SET_LIST_HEADER_SIZE) && m_pParser->Write(pItems->iBlockID) && m_pParser->Write(n);
        // Asks for room for the whole list at once, and the loop below then fills it. On null
        // nothing is copied and the write fails.
        unsigned char* p = bOk ? m_pParser->WriteDataBytes(4 * static_cast<std::int64_t>(n)) : nullptr;
        bOk = p != nullptr;
        for (int k = 0; bOk && k < n; ++k, p += 4) {
            const int iValue = static_cast<int>(static_cast<unsigned>(pItems->aiItems[k]) + static_cast<unsigned>(iOffset));
            // Copied bytewise because p need not be aligned for an int.
            std::memcpy(p, &iValue, 4);
        }
    }
    int iStoredSize = 0;
    // The started block is finished even when a list failed, and only then is that failure
    // reported.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The fields stand in the order ParseBinary reads them, 112 bytes in all. A change on one side
    // needs the same change on the other.
    const bool bHeader = m_pParser->Write(QMF_SET_HEADER_SIZE) && m_pParser->Write(iStoredSize) &&
                         m_pParser->Write(m_iSetID) && m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) &&
                         m_pParser->Write(m_itemType) && m_pParser->Write(m_bMapItemIDs ? 1 : 0) &&
                         m_pParser->Write(m_apSetBlockItems.GetSize()) && m_pParser->Write(m_iGeometryID) &&
                         m_pParser->Write(GetTotalNumItems());
    if (!bHeader || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
