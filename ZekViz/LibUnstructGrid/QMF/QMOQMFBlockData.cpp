// The data-section members of the block base: skipping headers and data
// sections, reading items of ints, floats and vectors (binary from the open
// data section, ASCII one line per item), and integer lists.

#include "QMOQMFBlock.h"

#include "QMOQMFLineScanner.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>
#include <cstring>

namespace {

// Moves block data between the parser and caller arrays, with the parse pass and the read pass
// tied together by m_iDataSize. SkipDataSection stores that size once the end marker is confirmed;
// later SkipHeader compares the file with it and StartDataSection loads that many bytes. The item
// readers then pass CheckCanRead and split by file form: binary items go through ReadItemChunks to
// a decoder that puts the byte order right, ASCII items are scanned from one line each. Binary
// item reads need the data section open, and ASCII reads need the input at the first data line.
// Integer lists exist in ASCII form only here and are expanded from ranges.
const char* const QMF_MSG_NOT_PARSED = "Block not parsed";
const char* const QMF_MSG_NO_ITEMS = "No nodes in block. Cannot read block";
const char* const QMF_MSG_NO_VALUES = "No values in block. Cannot read block";
const char* const QMF_MSG_ITEMS_EXCEED = "Item count exceeds the data section.";

// 4-byte words of a data section in the file's byte order.
template <bool SWAP>
struct QMFDataWords {
    // The bytes are copied because p need not be aligned for a 4-byte load. On a little-endian
    // host the bytes 00 00 00 05 load as 0x05000000, and the swap makes them 5.
    static std::uint32_t Word(const unsigned char* p)
    {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return SWAP ? __builtin_bswap32(u) : u;
    }
    static int Int(const unsigned char* p) { return static_cast<int>(Word(p)); }
    static float Float(const unsigned char* p)
    {
        // The byte order is put right while the value is still an integer; only the finished bit
        // pattern becomes a float.
        const std::uint32_t u = Word(p);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
};

// Items of [ID] then iNumValues 4-byte values (ints or floats: both are
// words that only need their byte order put right).
template <bool SWAP>
void QMFDecodeItems(const unsigned char* p, int iNumItems, int iNumValues, void* pValues, int* piIDs)
{
    typedef QMFDataWords<SWAP> W;
    unsigned char* pubValues = static_cast<unsigned char*>(pValues);
    // Without IDs and with matching byte order the input has exactly the layout of the output, so
    // one copy does it. Interleaved IDs or swapped words need the loop below.
    if (!piIDs && !SWAP) {
        std::memcpy(pubValues, p, static_cast<size_t>(iNumItems) * static_cast<size_t>(iNumValues) * 4);
        return;
    }
    for (int i = 0; i < iNumItems; ++i) {
        if (piIDs) {
            piIDs[i] = W::Int(p);
            p += 4;
        }
        // Input and output advance at different rates when IDs are present: an item of an ID and
        // two values takes 12 input bytes but fills 8 bytes of pubValues.
        for (int j = 0; j < iNumValues; ++j, p += 4, pubValues += 4) {
            const std::uint32_t u = W::Word(p);
            std::memcpy(pubValues, &u, 4);
        }
    }
}

// Items of [ID], one vector, [a second vector], [one value].
template <bool SWAP>
void QMFDecodeVectorItems(const unsigned char* p, int iNumItems, int* piIDs, QMVector* pVectors1,
                          QMVector* pVectors2, float* pfValues)
{
    // The steps per item must add up to the word count that ReadVectorItems computes for the same
    // optional parts. An item with all of them takes 1 + 3 + 3 + 1 words, 32 bytes; a difference
    // would shift every later item.
    typedef QMFDataWords<SWAP> W;
    for (int i = 0; i < iNumItems; ++i) {
        if (piIDs) {
            piIDs[i] = W::Int(p);
            p += 4;
        }
        pVectors1[i].Set(W::Float(p), W::Float(p + 4), W::Float(p + 8));
        p += 12;
        if (pVectors2) {
            pVectors2[i].Set(W::Float(p), W::Float(p + 4), W::Float(p + 8));
            p += 12;
        }
        if (pfValues) {
            pfValues[i] = W::Float(p);
            p += 4;
        }
    }
}

// Reads the three components of a vector from a line; those that cannot be
// read stay as they were.
void QMFScanVector(QMFLineScanner* pScanner, QMVector* pVector)
{
    float f;
    if (pScanner->NextFloat(&f)) pVector->x = f;
    if (pScanner->NextFloat(&f)) pVector->y = f;
    if (pScanner->NextFloat(&f)) pVector->z = f;
}

// Removes a trailing line end (CR, LF or both) and nothing else.
void QMFStripLineEnd(QMString* psLine)
{
    // Trailing blanks stay: "12 5 \r\n" becomes "12 5 " with its last blank kept.
    int n = psLine->Length();
    while (n > 0 && ((*psLine)[n - 1] == L'\n' || (*psLine)[n - 1] == L'\r')) --n;
    if (n < psLine->Length()) psLine->Truncate(n);
}

// The start and end of a range word "a-b" (end up to a further '-').
void QMFRangeBounds(const QMString& sWord, int iDash, int* piStart, int* piEnd)
{
    *piStart = sWord.Left(iDash).AsInt(0);
    // The word "5-8-2" gives start 5 and end 8; the text from the second dash on is ignored.
    const QMString sRest = sWord.Mid(iDash + 1);
    const int iNextDash = sRest.FindChar(L'-');
    *piEnd = (iNextDash < 0 ? sRest : sRest.Left(iNextDash)).AsInt(0);
}

} // namespace

// ---------------------------------------------------------------------------
// Frames

bool QMFBlock::SkipHeader()
{
    if (!m_pParser) return false;
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        // Comment lines starting with '%' are passed over. The first other line is already data,
        // so it is pushed back for the item reader's first ReadLine. The emptiness test has to
        // come before the look at character 0.
        do {
            if (!m_pParser->ReadLine(&sLine)) return false;
        } while (!sLine.IsEmpty() && sLine[0] == L'%');
        if (sLine.IsEmpty()) return false;
        m_pParser->PushBackLine();
        return true;
    }
    int iHeaderSize = 0;
    int iDataSize = 0;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    // The file may have changed since the parse pass (it is shared).
    if (iHeaderSize < QMF_MIN_HEADER_SIZE || iHeaderSize > QMF_MAX_HEADER_SIZE || iDataSize < 0) return false;
    // A negative m_iDataSize means there is no size to compare with. Otherwise a different size is
    // refused, since item counts were checked against the old one.
    if (m_iDataSize >= 0 && iDataSize != m_iDataSize) return false;
    // The header size includes the two ints just read, so a header of 40 bytes has 32 left to
    // skip.
    return m_pParser->SkipBytes(iHeaderSize - 8);
}

bool QMFBlock::StartDataSection(std::int64_t llNeeded)
{
    // ReadInDataSection calls FinishReadDataBlock only after this has succeeded. A missing parser
    // takes the same failure path as a section that cannot be loaded.
    if (m_pParser && m_pParser->StartReadDataBlock(m_iDataSize, nullptr, llNeeded)) return true;
    QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading start of data block"));
    return false;
}

bool QMFBlock::SkipDataSection(int iDataSize, std::int64_t* pllLoadedSize)
{
    if (!m_pParser || m_pParser->IsAsciiFile()) return false;
    if (iDataSize < 0) return ReportError(QMString(L"Illegal data size found."), QDL_CODE_LOCATION);
    // The bytes to skip in the file and the bytes a later load delivers are kept apart, because
    // they differ in a compressed file.
    std::int64_t llLoaded = iDataSize;
    std::int64_t llSkip = iDataSize;
    if (pllLoadedSize && m_pParser->IsCompressed() && iDataSize > 0) {
        // The section starts with its uncompressed size (-1: stored as it is).
        int iUncompressedSize = 0;
        if (iDataSize < 4) return ReportError(QMString(L"Illegal data size found."), QDL_CODE_LOCATION);
        if (!m_pParser->ReadOneInt(&iUncompressedSize)) return false;
        // A section of 104 bytes that starts with 400 will load as 400 bytes and has 100 left to
        // skip. If it starts with -1, the 100 bytes after that int are the data themselves.
        llLoaded = iUncompressedSize < 0 ? iDataSize - 4 : iUncompressedSize;
        llSkip = iDataSize - 4;
    }
    int iMarker = 0;
    // Finding the marker directly after the section confirms the declared size. Members are set
    // only after this test, so a failed parse leaves m_iDataSize and *pllLoadedSize as they were.
    if (!m_pParser->SkipBytes(llSkip) || !m_pParser->ReadOneInt(&iMarker) || !m_pParser->IsEndMarker(iMarker))
        return ReportError(QMString(L"End of block marker not found at expected position."), QDL_CODE_LOCATION);
    m_iDataSize = iDataSize;
    if (pllLoadedSize) *pllLoadedSize = llLoaded;
    return true;
}

bool QMFBlock::ValidateHeaderSize(int iHeaderSize, int iMinimum)
{
    // The caller supplies the lower bound, so a block class can demand a header long enough for
    // the fields it reads.
    if (iMinimum <= iHeaderSize && iHeaderSize <= QMF_MAX_HEADER_SIZE) return true;
    return ReportError(QMString(L"Illegal header size found."), QDL_CODE_LOCATION);
}

bool QMFBlock::ValidateItemCount(std::int64_t llNumItems, std::int64_t llItemBytes, std::int64_t llSectionBytes)
{
    if (llNumItems < 0 || llItemBytes < 0) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
    // Dividing avoids the overflow that count times item size could cause. A section of 100 bytes
    // holds at most 100 / 12 = 8 items of 12 bytes, so 9 are refused. Items of 0 bytes skip the
    // test, which also keeps the divisor from being 0.
    if (llItemBytes > 0 && llNumItems > llSectionBytes / llItemBytes)
        return ReportError(QMString(QMF_MSG_ITEMS_EXCEED), QDL_CODE_LOCATION);
    return true;
}

// The largest size accepted is 2147483643 bytes, so adding 4 still gives a valid int.
bool QMFBlock::ValidateDataSectionSize(std::int64_t llNumBytes)
{
    // Room for the uncompressed-size int of a compressed file too.
    if (llNumBytes >= 0 && llNumBytes <= INT_MAX - 4) return true;
    return ReportError(QMString(L"Data section too large for the file format."), QDL_CODE_LOCATION);
}

// ---------------------------------------------------------------------------
// Items

bool QMFBlock::CheckCanRead(int iNumItems, int iNumValues, bool bIntArrayForm)
{
    if (!m_bParsed) return ReportError(QMString(QMF_MSG_NOT_PARSED), QDL_CODE_LOCATION);
    // Only the integer array form insists on at least one value per item. The other forms accept 0
    // values, which leaves items that consist of an ID alone.
    if (bIntArrayForm && (iNumItems <= 0 || iNumValues <= 0))
        return ReportError(QMString(QMF_MSG_NO_VALUES), QDL_CODE_LOCATION);
    if (iNumItems <= 0) return ReportError(QMString(QMF_MSG_NO_ITEMS), QDL_CODE_LOCATION);
    QDL_ASSERT(iNumValues >= 0);
    // A missing parser gives false without a message; the callers rely on this test and use
    // m_pParser unchecked afterwards.
    return m_pParser && iNumValues >= 0;
}

bool QMFBlock::ReportItemsExceed() { return ReportError(QMString(QMF_MSG_ITEMS_EXCEED), QDL_CODE_LOCATION); }

bool QMFBlock::ReadItemLine(QMString* psLine) { return m_pParser->ReadLine(psLine); }

bool QMFBlock::ReadBinaryItems(void* pValues, int iNumValues, int iNumItems, int* piIDs)
{
    const bool bSwap = m_pParser->IsByteSwapped();
    unsigned char* pubValues = static_cast<unsigned char*>(pValues);
    const size_t iValueBytes = static_cast<size_t>(iNumValues) * 4;
    // Each chunk is placed by its first item, so the output stays continuous. Items of an ID and 3
    // values are 16 bytes and come 65536 at a time; the second chunk then starts 65536 * 12 =
    // 786432 bytes into the values.
    return ReadItemChunks(iNumItems, iNumValues + (piIDs ? 1 : 0), [=](const unsigned char* p, int iFirst, int n) {
        // ReadItemChunks makes one call with no items when the count is 0.
        if (n == 0) return true;
        unsigned char* pDst = pubValues + static_cast<size_t>(iFirst) * iValueBytes;
        int* piDstIDs = piIDs ? piIDs + iFirst : nullptr;
        // The byte order is chosen once per chunk, so the decoding loops carry no test for each
        // word.
        if (bSwap) QMFDecodeItems<true>(p, n, iNumValues, pDst, piDstIDs);
        else QMFDecodeItems<false>(p, n, iNumValues, pDst, piDstIDs);
        return true;
    });
}

bool QMFBlock::ReadData(int* piValues, int iNumValues, int iNumItems, int* piIDs)
{
    if (!CheckCanRead(iNumItems, iNumValues, false)) return false;
    if (!m_pParser->IsAsciiFile()) return ReadBinaryItems(piValues, iNumValues, iNumItems, piIDs);
    QMString sLine;
    for (int i = 0; i < iNumItems; ++i) {
        if (!ReadItemLine(&sLine)) return false;
        int* piItem = piValues + static_cast<size_t>(i) * static_cast<size_t>(iNumValues);
        // Short items are scanned in place. The line end is removed before the scanner gets the
        // text pointer, because changing the string afterwards could leave that pointer stale.
        if (iNumValues <= 8) {
            QMFStripLineEnd(&sLine);
            QMFLineScanner scanner(sLine.CStr());
            if (piIDs) scanner.NextInt(&piIDs[i]);
            for (int j = 0; j < iNumValues; ++j) scanner.NextInt(&piItem[j]);
        } else {
            // Split into words, so commas between the values are accepted.
            QMString sWord = sLine.GetFirstWord();
            if (piIDs) {
                piIDs[i] = sWord.AsInt(0);
                sWord = sLine.GetNextWord();
            }
            // When the line has fewer words than values, the remaining values become 0.
            for (int j = 0; j < iNumValues; ++j, sWord = sLine.GetNextWord()) piItem[j] = sWord.AsInt(0);
        }
    }
    return true;
}

bool QMFBlock::ReadData(QMIntArray& aiValues, int iNumValues, int iNumItems, QMIntArray* paiIDs)
{
    if (!CheckCanRead(iNumItems, iNumValues, true)) return false;
    // Before anything is allocated: binary items must be in the section; an
    // ASCII item is a line at least (the first may be pushed back already).
    const std::int64_t llNumValues = static_cast<std::int64_t>(iNumItems) * iNumValues;
    const bool bAscii = m_pParser->IsAsciiFile();
    // Ten items of 3 values with IDs need (30 + 10) * 4 = 160 bytes in a binary section. In an
    // ASCII file only 10 bytes can be demanded, one for each line.
    const std::int64_t llNeeded = bAscii ? iNumItems : (llNumValues + (paiIDs ? iNumItems : 0)) * 4;
    const std::int64_t llThere = bAscii ? m_pParser->GetInputFileLength() : m_pParser->GetBytesLeft();
    if (llNumValues > INT_MAX || llNeeded > llThere) return ReportError(QMString(QMF_MSG_ITEMS_EXCEED), QDL_CODE_LOCATION);
    // The caller must size the ID array; only the values array is grown here.
    QDL_ASSERT(!paiIDs || paiIDs->GetNumItems() >= iNumItems);
    if (paiIDs && paiIDs->GetNumItems() < iNumItems) return false;
    const int iTotal = static_cast<int>(llNumValues);
    // Allocated room and item count are separate. An array with room for 100 and a count of 20
    // only has its count raised to take 60 values, and one that is already longer keeps its
    // length.
    if (aiValues.GetNumAllocated() < iTotal) aiValues.Alloc(iTotal, -1, true);
    else if (aiValues.GetNumItems() < iTotal) aiValues.SetNumItems(iTotal);
    // The pointer form repeats CheckCanRead and then splits between binary and ASCII.
    return ReadData(aiValues.GetDataPointer(), iNumValues, iNumItems, paiIDs ? paiIDs->GetDataPointer() : nullptr);
}

bool QMFBlock::ReadData(float* pfValues, int iNumValues, int iNumItems, int* piIDs)
{
    if (!CheckCanRead(iNumItems, iNumValues, false)) return false;
    // Floats share the integer path, as the decoder only moves 4-byte words.
    if (!m_pParser->IsAsciiFile()) return ReadBinaryItems(pfValues, iNumValues, iNumItems, piIDs);
    return ReadAsciiFloatItems(pfValues, iNumValues, iNumItems, piIDs, false);
}

bool QMFBlock::ReadData(QMFloatArray& afValues, int iNumValues, int iNumItems, QMIntArray* paiIDs)
{
    if (!CheckCanRead(iNumItems, iNumValues, false)) return false;
    const std::int64_t llNumValues = static_cast<std::int64_t>(iNumItems) * iNumValues;
    QDL_ASSERT(afValues.GetNumItems() >= llNumValues);
    QDL_ASSERT(!paiIDs || paiIDs->GetNumItems() >= iNumItems);
    // Unlike the integer array form, this one never grows the values: both arrays must have their
    // full size on entry.
    if (afValues.GetNumItems() < llNumValues || (paiIDs && paiIDs->GetNumItems() < iNumItems)) return false;
    float* pfValues = afValues.GetDataPointer();
    int* piIDs = paiIDs ? paiIDs->GetDataPointer() : nullptr;
    // The pointer form would read ASCII items with plain defaults, so ASCII goes directly to the
    // item reader, where the last argument turns on the undefined marks.
    if (!m_pParser->IsAsciiFile()) return ReadData(pfValues, iNumValues, iNumItems, piIDs);
    return ReadAsciiFloatItems(pfValues, iNumValues, iNumItems, piIDs, true);
}

bool QMFBlock::ReadAsciiFloatItems(float* pfValues, int iNumValues, int iNumItems, int* piIDs, bool bArrayForm)
{
    QMString sLine;
    for (int i = 0; i < iNumItems; ++i) {
        if (!ReadItemLine(&sLine)) return false;
        float* pfItem = pfValues + static_cast<size_t>(i) * static_cast<size_t>(iNumValues);
        // Up to three values are scanned in place, longer items are split into words. Presets are
        // written before the scan so that numbers found on the line replace them. Only the first
        // value is preset, and not when items have no values, since pfItem[0] would then belong to
        // no item.
        if (iNumValues <= 3) {
            // The array form marks an item without numbers as undefined.
            if (bArrayForm && iNumValues > 0) pfItem[0] = FLT_MAX;
            if (bArrayForm && piIDs) piIDs[i] = -1;
            QMFLineScanner scanner(sLine.CStr());
            if (piIDs) scanner.NextInt(&piIDs[i]);
            for (int j = 0; j < iNumValues; ++j) scanner.NextFloat(&pfItem[j]);
        } else {
            // Here every missing value gets the default, not just the first: a line with 4 of 6
            // values leaves FLT_MAX in the last two in the array form, and 0 in the pointer form.
            QMString sWord = sLine.GetFirstWord();
            if (piIDs) {
                piIDs[i] = sWord.AsInt(bArrayForm ? -1 : 0);
                sWord = sLine.GetNextWord();
            }
            for (int j = 0; j < iNumValues; ++j, sWord = sLine.GetNextWord())
                pfItem[j] = sWord.AsFloat(bArrayForm ? FLT_MAX : 0.0f);
        }
    }
    return true;
}

bool QMFBlock::ReadData(QMVectorArray& aVectors, int iNumItems, QMIntArray* paiIDs)
{
    if (!CheckCanRead(iNumItems, 3, false)) return false;
    QDL_ASSERT(aVectors.GetNumItems() >= iNumItems);
    QDL_ASSERT(!paiIDs || paiIDs->GetNumItems() >= iNumItems);
    // Both arrays must be large enough beforehand, as ReadVectorItems writes through bare pointers
    // and cannot check them.
    if (aVectors.GetNumItems() < iNumItems || (paiIDs && paiIDs->GetNumItems() < iNumItems)) return false;
    return ReadVectorItems(paiIDs ? paiIDs->GetDataPointer() : nullptr, aVectors.GetDataPointer(), nullptr, nullptr,
                           iNumItems);
}

bool QMFBlock::Read1DData(int* piIDs, QMVector* pVec, float* pfData, int iNumItems)
{
    QDL_ASSERT(pVec && pfData);
    if (!pVec || !pfData) return false;
    // The 4 stands for three components and one value. CheckCanRead only tests its sign; the item
    // size is worked out in ReadVectorItems.
    if (!CheckCanRead(iNumItems, 4, false)) return false;
    return ReadVectorItems(piIDs, pVec, nullptr, pfData, iNumItems);
}

bool QMFBlock::Read3DData(int* piMap, QMVector* pData1, QMVector* pData2, int iNumItems)
{
    QDL_ASSERT(pData1);
    if (!pData1) return false;
    if (!CheckCanRead(iNumItems, pData2 ? 6 : 3, false)) return false;
    // A null piMap means the items carry no leading integer, and a null pData2 means one vector
    // per item. Both change the binary item size.
    return ReadVectorItems(piMap, pData1, pData2, nullptr, iNumItems);
}

bool QMFBlock::ReadVectorItems(int* piIDs, QMVector* pVectors1, QMVector* pVectors2, float* pfValues, int iNumItems)
{
    if (!m_pParser->IsAsciiFile()) {
        // The item size follows from which pointers are given. One vector and one value with IDs
        // make 5 words or 20 bytes, so a full chunk holds 52428 items.
        const int iWords = (piIDs ? 1 : 0) + 3 + (pVectors2 ? 3 : 0) + (pfValues ? 1 : 0);
        const bool bSwap = m_pParser->IsByteSwapped();
        return ReadItemChunks(iNumItems, iWords, [=](const unsigned char* p, int i, int n) {
            if (n == 0) return true;
            // Absent parts must stay null, because the decoder takes null as "not in the item".
            // Adding the offset to a null pointer would make it look present from the second chunk
            // on.
            int* piIDsAt = piIDs ? piIDs + i : nullptr;
            QMVector* pVectors2At = pVectors2 ? pVectors2 + i : nullptr;
            float* pfValuesAt = pfValues ? pfValues + i : nullptr;
            if (bSwap) QMFDecodeVectorItems<true>(p, n, piIDsAt, pVectors1 + i, pVectors2At, pfValuesAt);
            else QMFDecodeVectorItems<false>(p, n, piIDsAt, pVectors1 + i, pVectors2At, pfValuesAt);
            return true;
        });
    }
    QMString sLine;
    for (int i = 0; i < iNumItems; ++i) {
        if (!ReadItemLine(&sLine)) return false;
        QMFLineScanner scanner(sLine.CStr());
        // The fields are taken in the same order as in the binary form: ID, first vector, second
        // vector, value.
        if (piIDs) scanner.NextInt(&piIDs[i]);
        QMFScanVector(&scanner, &pVectors1[i]);
        if (pVectors2) QMFScanVector(&scanner, &pVectors2[i]);
        if (pfValues) scanner.NextFloat(&pfValues[i]);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Integer lists

bool QMFBlock::ReadIntRangeList(QMIntArray* paiData)
{
    QDL_ASSERT(paiData);
    QDL_ASSERT(m_pParser && m_pParser->IsAsciiFile());
    if (!paiData || !m_pParser || !m_pParser->IsAsciiFile()) return false;
    // A range stands for its values; more of them than the file has bytes
    // cannot be meant and would only exhaust memory.
    const std::int64_t llLimit = m_pParser->GetInputFileLength();
    // Values already in the array count towards the limit, since the list is appended to them.
    std::int64_t llCount = paiData->GetNumItems();
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // An empty line or one starting with '*' or '%' ends the list and is pushed back for the next
    // reader. On a failure the values appended so far stay in the array.
    while (!sLine.IsEmpty() && sLine[0] != L'*' && sLine[0] != L'%') {
        for (QMString sWord = sLine.GetFirstWord(); !sWord.IsEmpty(); sWord = sLine.GetNextWord()) {
            const int iDash = sWord.FindChar(L'-');
            int iStart = 0;
            int iEnd = 0;
            if (iDash >= 0) QMFRangeBounds(sWord, iDash, &iStart, &iEnd);
            else iStart = iEnd = sWord.AsInt(0);
            if (iEnd < iStart) continue;
            // The range is counted before it is expanded, so a huge one is refused without
            // allocating. The sum is 64-bit because "0-2147483647" stands for one value more than
            // an int can hold.
            llCount += static_cast<std::int64_t>(iEnd) - iStart + 1;
            if (llCount > llLimit)
                return ReportError(QMString(L"Integer list stands for more values than the file has bytes."),
                                   QDL_CODE_LOCATION);
            // The 64-bit counter lets the loop end when iEnd is INT_MAX; an int would overflow on
            // the last step.
            for (std::int64_t v = iStart; v <= iEnd; ++v) paiData->Append(static_cast<int>(v));
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    m_pParser->PushBackLine();
    return true;
}

int QMFBlock::CountIntRangeList(const QMString& sLine)
{
    // Taking words one after another keeps a position in the string, so a copy is used and the
    // caller's line stays untouched.
    QMString sCopy(sLine);
    std::int64_t llCount = 0;
    for (QMString sWord = sCopy.GetFirstWord(); !sWord.IsEmpty(); sWord = sCopy.GetNextWord()) {
        const int iDash = sWord.FindChar(L'-');
        // A word without a dash counts as one value, unconverted, just as the reader appends one
        // for it. The line "7, 5-8, 5-3" gives 1 + 4 + 0 = 5.
        if (iDash < 0) {
            ++llCount;
            continue;
        }
        int iStart = 0;
        int iEnd = 0;
        QMFRangeBounds(sWord, iDash, &iStart, &iEnd);
        // As the reader: a range whose end is below its start stands for nothing.
        if (iEnd >= iStart) llCount += static_cast<std::int64_t>(iEnd) - iStart + 1;
    }
    // A larger total is capped at INT_MAX instead of wrapping to a negative count.
    return llCount > INT_MAX ? INT_MAX : static_cast<int>(llCount);
}

bool QMFBlock::ReadCommaSeparatedData(int* piData, int iNumValues)
{
    // The list goes to a local array first, so piData is written only when the count is exact and
    // a long range cannot run past its end. Ranges count expanded: "1-3, 7" is 4 values.
    QMIntArray aiValues;
    if (!ReadIntRangeList(&aiValues)) return false;
    if (aiValues.GetNumItems() != iNumValues)
        return ReportError(QMString(L"ReadCommaSeparatedData: Internal error. To many values found."), QDL_CODE_LOCATION);
    QDL_ASSERT(piData || iNumValues == 0);
    if (iNumValues > 0 && piData)
        std::memcpy(piData, aiValues.GetDataPointer(), static_cast<size_t>(iNumValues) * sizeof(int));
    return true;
}

bool QMFBlock::WriteCommaSeparatedData(const QMIntArray& aiValues)
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    QMString sLine(L"");
    const int n = aiValues.GetNumItems();
    for (int i = 0; i < n; ++i) {
        // The full line is written before the value that starts the next one, so 25 values make
        // lines of 9, 10 and 6. Each line but the last keeps its trailing comma.
        if (i % 10 == 9) {
            if (!m_pParser->WriteLine(sLine)) return false;
            sLine = L"";
        }
        sLine += QMString::Number(aiValues[i]);
        if (i + 1 < n) sLine += L", ";
    }
    // The last line is still pending after the loop; an empty array leaves it blank and writes
    // nothing.
    if (!sLine.IsBlank() && !m_pParser->WriteLine(sLine)) return false;
    return true;
}
