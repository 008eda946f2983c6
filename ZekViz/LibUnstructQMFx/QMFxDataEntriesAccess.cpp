// QMFxAccess: typed binary data entries, string entries, and the int list and
// matrix forms inside documents.

#include "QMFxAccess.h"

#include "QMFxDataEntriesText.h"
#include "QMOFile.h"
#include "QMOUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

// Moves arrays, strings, int lists and matrices between memory and the archive. A binary entry is
// its items back to back in little-endian order without a header, so the item count follows from
// the entry's size, and big-endian hosts reverse bytes on the way. The typed readers share
// ReadItems, which decodes straight into the array when the size is known up front and otherwise
// goes through a raw buffer. Text is UTF-8 under one size limit for reading and writing. Int lists
// and matrices become child elements of the caller's XML element.
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "data entries hold 32-bit items");
// Vector arrays are copied as raw bytes with an item size of 12, so padding in the type would
// shift every later item of an entry.
static_assert(sizeof(QMVectorFloat) == 12, "a vector item is three floats back to back");

namespace {

// ---------------------------------------------------------------------------
// Reading

// Room for iNumItems items in the array; false when it cannot be had (an
// allocation that fails is logged; a shared buffer that cannot grow is
// reported by Alloc).
template <class ARRAY>
bool ReserveItems(qdl::Logger* pLogger, const QMString& sFilename, ARRAY* pArray, int iNumItems)
{
    try {
        if (pArray->GetNumAllocated() < iNumItems)
            pArray->Alloc(iNumItems);
    } catch (const std::bad_alloc&) {
        QDL_LOG_ERROR(pLogger,
                      qdl::String("Entry '%1' is too large to be read into memory.").arg(QMFxShownEntryName(sFilename)));
        return false;
    }
    // Checked again because Alloc can return without having made the room, and the callers then
    // write iNumItems items through the raw pointer.
    return pArray->GetNumAllocated() >= iNumItems;
}

// Decodes an entry of whole items, whose size can be set aside up front,
// straight into the array's buffer. *pbDone is false when the entry is not
// of that kind: the caller then reads it another way.
template <class ARRAY>
bool ReadItemsInPlace(QMFxAccess& access, qdl::Logger* pLogger, const QMString& sFilename, ARRAY* pArray,
                      int iItemSize, int iSwapSize, std::uint64_t uMaxBytes, bool* pbDone)
{
    *pbDone = false;
    std::uint64_t uNumBytes = 0;
    const unsigned int uiItemSize = static_cast<unsigned int>(iItemSize);
    // When one of these tests fails, nothing has been read and *pbDone is still false, so
    // ReadItems takes the other path, which settles the case. An entry of 10 bytes with 4-byte
    // items goes that way because of its 2 bytes left over.
    if (!access.InternalReservableSize(sFilename, &uNumBytes) || uNumBytes == 0 || uNumBytes > uMaxBytes ||
        uNumBytes % uiItemSize != 0 || uNumBytes / uiItemSize > static_cast<std::uint64_t>(INT_MAX))
        return false;
    *pbDone = true;
    const int iNumItems = static_cast<int>(uNumBytes / uiItemSize);
    if (!ReserveItems(pLogger, sFilename, pArray, iNumItems))
        return false;
    if (!access.InternalReadDataInto(sFilename, QMFxAccess::LOG_REPORT, pArray->GetDataPointer(), uNumBytes))
        return false;
    // The swap size may be smaller than the item: a vector of 12 bytes is swapped as three floats
    // of 4, not as one block.
    if (iSwapSize > 1 && QMIsBigEndian())
        QMBinaryFile::SwapBytesOfMany(pArray->GetDataPointer(), static_cast<unsigned int>(iSwapSize),
                                      uNumBytes / static_cast<unsigned int>(iSwapSize));
    // The count is set after the read has succeeded, so a failed decode leaves the array empty, as
    // ReadItems made it.
    pArray->SetNumItems(iNumItems);
    return true;
}

// Reads the whole entry into its whole items in the array (which is emptied
// first), reversing the byte order of each iSwapSize bytes on a big-endian
// host. An entry with more items than an int counts, or of more than
// uMaxBytes, is refused.
template <class ARRAY>
bool ReadItems(QMFxAccess& access, qdl::Logger* pLogger, const QMString& sFilename, ARRAY* pArray, int iItemSize,
               int iSwapSize, std::uint64_t uMaxBytes)
{
    QDL_ASSERT(pArray);
    if (!pArray)
        return false;
    // Done before any reading, so that old items do not survive a failed read.
    pArray->SetNumItems(0);
    bool bDone = false;
    // bDone tells an entry that does not suit this path from one that was tried and failed; the
    // latter is not read a second time.
    const bool bRead = ReadItemsInPlace(access, pLogger, sFilename, pArray, iItemSize, iSwapSize, uMaxBytes, &bDone);
    if (bDone)
        return bRead;
    QMFxZipRawData rawData;
    if (!access.ReadDataRaw(sFilename, &rawData, uMaxBytes))
        return false;
    // The division drops bytes beyond the last whole item: 10 bytes of 4-byte items give 2 items.
    const unsigned long long ullNumItems = rawData.GetNumBytes() / static_cast<unsigned int>(iItemSize);
    if (ullNumItems > static_cast<unsigned long long>(INT_MAX)) {
        QDL_LOG_ERROR(pLogger, qdl::String("Entry '%1' holds more items than an array can count.")
                                   .arg(QMFxShownEntryName(sFilename)));
        return false;
    }
    const int iNumItems = static_cast<int>(ullNumItems);
    if (iNumItems == 0)
        return true;
    if (iSwapSize > 1 && QMIsBigEndian())
        rawData.SwapBytes(iSwapSize);
    // An array that already has the room keeps its buffer; the count is still zero here, so a
    // failure returns an empty array.
    if (!ReserveItems(pLogger, sFilename, pArray, iNumItems))
        return false;
    std::memcpy(pArray->GetDataPointer(), rawData.GetData(), static_cast<size_t>(iNumItems) * iItemSize);
    pArray->SetNumItems(iNumItems);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Writing

bool QMFxAccess::WriteItems(const QMString& sFilename, const void* pData, int iNumItems, int iItemSize,
                            int iSwapSize)
{
    // Multiplied as size_t because the product can exceed an int: 200,000,000 vectors of 12 bytes
    // are 2,400,000,000 bytes. A count of zero or less gives an empty entry.
    const std::size_t uNumBytes =
        iNumItems > 0 ? static_cast<std::size_t>(iNumItems) * static_cast<std::size_t>(iItemSize) : 0;
    // On a little-endian host memory already has the entry's byte order, so the array is passed on
    // as it is.
    if (uNumBytes == 0 || !QMIsBigEndian())
        return WriteDataRaw(sFilename, uNumBytes ? pData : nullptr, uNumBytes, false);
    // Each range with its bytes reversed as the kit takes it: no copy of the array.
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    const std::uint64_t uSwap = static_cast<std::uint64_t>(iSwapSize);
    // The source holds a pointer into the array, not a copy, so the array must stay alive and
    // unchanged while the entry is made.
    const auto source = [pBytes, uSwap](std::uint64_t uOffset, unsigned char* pOut, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // The place within the item comes from the offset in the whole entry, so a range may
            // begin in the middle of an item. With uSwap 4, entry byte 6 has uInItem 2 and is
            // taken from byte 6 - 2 + (3 - 2) = 5.
            const std::uint64_t uAt = uOffset + i, uInItem = uAt % uSwap;
            pOut[i] = pBytes[uAt - uInItem + (uSwap - 1 - uInItem)];
        }
    };
    return AddMadeEntry(sFilename, uNumBytes, source, "Could not add file '%1' to archive");
}

bool QMFxAccess::ReadDataInt(const QMString& sFilename, QMIntArray* paiData, std::uint64_t uMaxBytes)
{
    return ReadItems(*this, m_pLogger.p(), sFilename, paiData, 4, 4, uMaxBytes);
}

bool QMFxAccess::ReadDataFloat(const QMString& sFilename, QMFloatArray* pafData, std::uint64_t uMaxBytes)
{
    return ReadItems(*this, m_pLogger.p(), sFilename, pafData, 4, 4, uMaxBytes);
}

bool QMFxAccess::ReadDataVectorFloat(const QMString& sFilename, QMVectorFloatArray* pavData, std::uint64_t uMaxBytes)
{
    // Items of 12 bytes but swaps of 4: each float is reversed by itself and x, y, z keep their
    // order.
    return ReadItems(*this, m_pLogger.p(), sFilename, pavData, 12, 4, uMaxBytes);
}

bool QMFxAccess::ReadData(const QMString& sFilename, QMUbyteArray* paubData, std::uint64_t uMaxBytes)
{
    // Single bytes have no order to reverse, and any entry size is a whole number of items.
    return ReadItems(*this, m_pLogger.p(), sFilename, paubData, 1, 1, uMaxBytes);
}

bool QMFxAccess::WriteDataInt(const QMString& sFilename, const QMIntArray& aiData)
{
    if (!WriteItems(sFilename, aiData.GetDataPointer(), aiData.GetNumItems(), 4, 4)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write integer data."));
        return false;
    }
    return true;
}

bool QMFxAccess::WriteDataIntAdding(const QMString& sFilename, const QMIntArray& aiData, int iAdd)
{
    const int iNumItems = aiData.GetNumItems();
    // Widened before the multiplication, so that large arrays do not overflow an int.
    const std::uint64_t uNumBytes = iNumItems > 0 ? 4 * static_cast<std::uint64_t>(iNumItems) : 0;
    const int* piData = aiData.GetDataPointer();
    // Added as unsigned values, so a sum beyond the int range wraps, where a signed addition would
    // be undefined: 2147483647 plus 1 gives the bytes of -2147483648.
    const std::uint32_t uAdd = static_cast<std::uint32_t>(iAdd);
    // Bytes [uOffset, uOffset + n) of the little-endian values; ranges need not
    // start or end on a value.
    const auto source = [piData, uAdd](std::uint64_t uOffset, unsigned char* pOut, std::size_t n) {
        const std::uint64_t uEnd = uOffset + n;
        // Each pass takes either a run of whole values or a piece of one. For offset 6 and n 9,
        // the first pass copies the last 2 bytes of item 1, the next writes item 2 whole, and the
        // last copies the first 3 bytes of item 3.
        for (std::uint64_t uAt = uOffset; uAt < uEnd;) {
            const std::uint64_t uItem = uAt / 4;
            const unsigned int uSkip = static_cast<unsigned int>(uAt % 4);
            unsigned char* p = pOut + (uAt - uOffset);
            if (uSkip == 0 && uEnd - uAt >= 4) {
                const std::uint64_t uCount = (uEnd - uAt) / 4;
                for (std::uint64_t j = 0; j < uCount; ++j, p += 4) {
                    const std::uint32_t v = static_cast<std::uint32_t>(piData[uItem + j]) + uAdd;
                    // The shifts put the low byte first whatever the host's byte order, so this
                    // path needs no swap.
                    p[0] = static_cast<unsigned char>(v);
                    p[1] = static_cast<unsigned char>(v >> 8);
                    p[2] = static_cast<unsigned char>(v >> 16);
                    p[3] = static_cast<unsigned char>(v >> 24);
                }
                uAt += 4 * uCount;
                continue;
            }
            const std::uint32_t v = static_cast<std::uint32_t>(piData[uItem]) + uAdd;
            const unsigned char aBytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                             static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
            // The piece ends with the value or with the range, whichever comes first.
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(4 - uSkip, uEnd - uAt));
            std::memcpy(p, aBytes + uSkip, k);
            uAt += k;
        }
    };
    if (!AddMadeEntry(sFilename, uNumBytes, source, "Could not add file '%1' to archive")) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write integer data."));
        return false;
    }
    return true;
}

bool QMFxAccess::WriteDataFloat(const QMString& sFilename, const QMFloatArray& afData)
{
    if (!WriteItems(sFilename, afData.GetDataPointer(), afData.GetNumItems(), 4, 4)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write float data."));
        return false;
    }
    return true;
}

bool QMFxAccess::WriteDataVectorAsFloat(const QMString& sFilename, const QMVectorFloatArray& avData)
{
    // Passed as 12-byte items with 4-byte swaps, matching ReadDataVectorFloat; both must change
    // together.
    if (!WriteItems(sFilename, avData.GetDataPointer(), avData.GetNumItems(), 12, 4)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write float vector integer data."));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Strings

namespace {

// Returns false so that a caller can log and fail in one statement.
bool TextTooLarge(qdl::Logger* pLogger, const QMString& sFilename)
{
    QDL_LOG_ERROR(pLogger, qdl::String("Entry '%1' is too large to be read into memory.").arg(QMFxShownEntryName(sFilename)));
    return false;
}

bool TextOverLimit(qdl::Logger* pLogger, const QMString& sFilename, std::uint64_t uNumBytes)
{
    QDL_LOG_ERROR(pLogger, qdl::String("The text of '%1' holds %2 bytes, more than the %3 a text may hold.")
                               .arg(QMFxShownEntryName(sFilename))
                               .arg(static_cast<qdl::uint64>(uNumBytes))
                               .arg(static_cast<qdl::uint64>(QMFX_MAX_TEXT_ENTRY_BYTES)));
    return false;
}

} // namespace

bool QMFxAccess::ReadDataText(const QMString& sFilename, qdl::String* psText)
{
    QDL_ASSERT(psText);
    if (!psText)
        return false;
    *psText = qdl::String();
    // Covers the raw buffer, the byte string and the conversion, so that running out of memory in
    // one of them becomes a logged failure with an empty text.
    try {
        std::string sBytes;
        {
            // The inner block frees the raw entry before the conversion, so the two and the
            // converted text are not in memory together.
            QMFxZipRawData rawData;
            // One byte more than the text limit leaves room for the terminator. A text one byte
            // too long without a terminator also gets through here and is refused by its length
            // below.
            if (!ReadDataRaw(sFilename, &rawData, QMFX_MAX_TEXT_ENTRY_BYTES + 1))
                return false;
            // An entry without bytes is a valid empty text, not an error.
            if (rawData.GetNumBytes() == 0)
                return true;
            // The text ends at its first zero: the terminator WriteDataString
            // stores after it, which a text of another writer may lack.
            const char* pBytes = reinterpret_cast<const char*>(rawData.GetData());
            // Bounded by the entry's size, because an entry without a zero would otherwise be read
            // past its end.
            const std::size_t uLength = strnlen(pBytes, rawData.GetNumBytes());
            if (uLength > QMFX_MAX_TEXT_ENTRY_BYTES)
                return TextOverLimit(m_pLogger.p(), sFilename, uLength);
            sBytes.assign(pBytes, uLength);
        }
        *psText = QMQdlStringFromUtf8(sBytes);
        return true;
    } catch (const std::bad_alloc&) {
        *psText = qdl::String();
        return TextTooLarge(m_pLogger.p(), sFilename);
    }
}

bool QMFxAccess::ReadDataString(const QMString& sFilename, QMString* psData)
{
    QDL_ASSERT(psData);
    if (!psData)
        return false;
    *psData = QMString(L"");
    qdl::String sText;
    // ReadDataText has logged its own failures; the try below is needed for the second conversion,
    // which happens outside that method.
    if (!ReadDataText(sFilename, &sText))
        return false;
    try {
        *psData = QMFromQdlString(sText);
        return true;
    } catch (const std::bad_alloc&) {
        *psData = QMString(L"");
        return TextTooLarge(m_pLogger.p(), sFilename);
    }
}

bool QMFxAccess::WriteDataString(const QMString& sFilename, const QMString& sData)
{
    // Starts at -1, so a count that the conversion leaves unset is treated as no text.
    int iNumBytes = -1;
    // The converted buffer is owned here and freed on every return.
    std::unique_ptr<char[]> pUtf8(QMToUtf8(sData, &iNumBytes));
    // What the reader would refuse is not written. The count holds the
    // terminator, which the entry stores after the text.
    if (pUtf8 && iNumBytes > 0 && static_cast<std::uint64_t>(iNumBytes) - 1 > QMFX_MAX_TEXT_ENTRY_BYTES)
        return TextOverLimit(m_pLogger.p(), sFilename, static_cast<std::uint64_t>(iNumBytes) - 1);
    if (pUtf8 && iNumBytes > 0) {
        if (!WriteDataRaw(sFilename, pUtf8.get(), static_cast<std::size_t>(iNumBytes), false)) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write string."));
            return false;
        }
        return true;
    }
    // Without a converted text a single zero is stored, so the entry still exists and ReadDataText
    // finds a text of length 0.
    const char cZero = 0;
    if (!WriteDataRaw(sFilename, &cZero, 1, false)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write empty replacement string."));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Int lists and matrices inside documents

bool QMFxAccess::WriteIntValues(qdl::XmlElement* pElement, const QMIntArray& aiValues)
{
    QDL_ASSERT(pElement);
    if (!pElement)
        return false;
    // The children are named "Value0", "Value1" and so on. When one cannot be added, those before
    // it stay in the element.
    for (int i = 0; i < aiValues.GetNumItems(); ++i) {
        qdl::XmlElement* pChild = pElement->addChildElement(qdl::String("Value%1").arg(i), qdl::String());
        if (!pChild)
            return false;
        pChild->setValueText(qdl::String(aiValues[i]));
    }
    return true;
}

void QMFxAccess::ReadIntValues(const qdl::XmlElement* pElement, QMIntArray* paiValues)
{
    QDL_ASSERT(paiValues);
    if (!pElement || !paiValues)
        return;
    // Every child counts, in document order and whatever its name, so the element must hold
    // nothing but the list. Values are appended after those already in the array, and a child that
    // is missing leaves no gap.
    for (const qdl::XmlElement* pChild = pElement->firstChildElement(); pChild; pChild = pChild->nextSiblingElement())
        paiValues->Append(pChild->valueText().toInt());
}

bool QMFxAccess::WriteMatrix(qdl::XmlElement* pElement, const QMMatrix4& matrix)
{
    QDL_ASSERT(pElement);
    if (!pElement)
        return false;
    static const char* const kRows[4] = {"Row1", "Row2", "Row3", "Row4"};
    for (int r = 0; r < 4; ++r) {
        qdl::XmlElement* pRow = pElement->addChildElement(qdl::String(kRows[r]), qdl::String());
        if (!pRow)
            return false;
        std::string sText;
        for (int iGroup = 0; iGroup < 4; ++iGroup) {
            if (iGroup > 0)
                sText += ' ';
            // The group is the first index and the row the second: "Row1" holds matrix[0][0],
            // matrix[1][0], matrix[2][0] and matrix[3][0]. ReadMatrix uses the same order, and
            // changing one side alone would transpose the matrix.
            QMFxDataText::AppendF(&sText, matrix[iGroup][r]);
        }
        pRow->setValueText(qdl::String(sText));
    }
    return true;
}

bool QMFxAccess::ReadMatrix(const qdl::XmlElement* pElement, QMMatrix4* pMatrix)
{
    QDL_ASSERT(pMatrix);
    // An absent element is no error: the matrix keeps what the caller put in, so defaults must be
    // set before the call.
    if (!pElement || !pMatrix)
        return true;
    static const char* const kRows[4] = {"Row1", "Row2", "Row3", "Row4"};
    const float fInfinity = std::numeric_limits<float>::infinity();
    for (int r = 0; r < 4; ++r) {
        const qdl::XmlElement* pRow = pElement->firstChildElement(qdl::String(kRows[r]));
        // A missing row likewise leaves its four values as they were, while the other rows are
        // still read.
        if (!pRow)
            continue;
        QMString sText = QMFromQdlString(pRow->valueText());
        // The words are taken one after another from sText, so the calls must stay in group order.
        // A word that is no number gives infinity in its place instead of failing the read.
        QMString sWord = sText.GetFirstWord();
        for (int iGroup = 0; iGroup < 4; ++iGroup) {
            (*pMatrix)[iGroup][r] = static_cast<double>(sWord.AsFloat(fInfinity));
            sWord = sText.GetNextWord();
        }
    }
    return true;
}
