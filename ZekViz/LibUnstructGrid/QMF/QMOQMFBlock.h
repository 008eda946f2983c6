#pragma once
// QMFBlock: the abstract base of every block class of the older block format.
//
// One object stands for one block of one file: its ID and type, the parser
// that reads or writes it, and where in the input file it starts. ParseBlock
// (first pass) saves the position and reads what the block needs to know its
// size and references; ReadBlock (second pass) seeks back and loads the data;
// WriteBlock appends the whole block to the parser's output file.
//
// The reference count is a plain integer: the parser's block store holds one
// reference on each stored block, and a block deletes itself when Release
// brings the count to 0. Data of a block parsed from a file may only be used
// after its ReadBlock; a block built in memory may be used at once (accessors
// assert "!m_bParsed || m_bRead").
//
// The data-section members read a block's items from the open data section
// (binary) or its data lines (ASCII) and check every count against the bytes
// that are there before they allocate. Errors are reported with ReportError,
// which adds the block's keyword and ID.

#include "QMOArray.h"
#include "QMOQMFCommon.h"
#include "QMOQMFParser.h"
#include "QMOString.h"
#include "QMOVector.h"
#include "qdlCodeLocation.h"
#include "qdlLog.h"

#include <algorithm>
#include <cstdint>

class QMFBlock {
public:
    QMFBlock(QMFParser* pParser, int iID);
    virtual ~QMFBlock();
    QMFBlock(const QMFBlock&) = delete;
    QMFBlock& operator=(const QMFBlock&) = delete;

    // -- Virtual slots ------------------------------------------------------
    // "<keyword> - ID: <id>"; classes append lines that begin with a line break.
    virtual QMString GetInfoString();
    // Checks after the parse pass that the blocks this one refers to exist.
    virtual bool VerifyBlock() { return true; }
    virtual bool ParseBlock() = 0;
    virtual bool ReadBlock() = 0;
    virtual bool WriteBlock() = 0;
    // Number of data items (the meaning is each class's).
    virtual int GetNumItems() = 0;
    // Frees the loaded data and clears m_bRead.
    virtual void ReleaseData() = 0;

    // -- Identity and count -------------------------------------------------
    int AddRef() { return ++m_iRefCount; }
    // Deletes the block when the count falls to 0 and returns 0.
    int Release();
    int GetRefCount() const { return m_iRefCount; }
    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    QMFBlockType GetBlockType() const { return m_blockType; }
    QMFParser* GetParser() const { return m_pParser; }
    void SetParser(QMFParser* pParser) { m_pParser = pParser; }
    QMString GetBlockTypeName() const;
    bool IsParsed() const { return m_bParsed; }
    bool IsRead() const { return m_bRead; }
    QMFFilePos GetFilePos() const { return m_filePos; }
    int GetDataSize() const { return m_iDataSize; }

    // Parses this block again from the file region of another block of the
    // same parser (asserts "pBlock" and "m_pParser == pBlock->m_pParser").
    bool ReparseFrom(QMFBlock* pBlock);

    // -- Framing on output --------------------------------------------------
    // ASCII: "<keyword> <id>"; binary: the binary block ID and the ID.
    bool WriteBlockHeader();
    // ASCII: an empty line; binary: the end marker.
    bool WriteBlockEnd();

protected:
    bool SaveFilePosition();
    bool RestoreFilePosition();
    // Logs "<message>\nBlock Type: <keyword>. ID: <id>" at error level; false.
    bool ReportError(const QMString& sMessage, const qdl::CodeLocation& location);
    // The text between the first two double quotes (to the end without a
    // second one); empty without one.
    static QMString GetQuotedString(const QMString& sLine);
    // Appends "<id>, " for every ID, with room made for all of them first
    // (an append beyond the buffer copies the whole text, so appending one by
    // one would take time quadratic in the count).
    static void AppendIDList(QMString* psText, const QMIntArray& aiIDs);
    // The integer after the first '#', up to the next '#'; 0 without one.
    static int ParseBlockReference(const QMString& sLine);
    // Blocks with an ASCII form only: true in an ASCII file; in a binary one
    // reports "Block has no binary form." and gives false, so the block
    // reads and writes nothing there.
    bool CheckAsciiForm();

    // -- Data sections ------------------------------------------------------
    // Read pass: positions the input at the block's first data item. Binary:
    // checks the header size again and the data size against the parse pass's.
    bool SkipHeader();
    // Read pass, binary: SkipHeader, then the data section loaded and open
    // while read() runs, and closed whatever it gives. Logs "Error reading
    // start of data block" when the section cannot be loaded.
    template <class READ>
    bool ReadInDataSection(READ read)
    {
        if (!SkipHeader() || !StartDataSection()) return false;
        const bool bOk = read();
        m_pParser->FinishReadDataBlock();
        return bOk;
    }
    // StartReadDataBlock of m_iDataSize (llNeeded as there), logging its failure.
    bool StartDataSection(std::int64_t llNeeded = -1);
    // Binary: iNumItems items of iItemWords 4-byte words, checked against
    // what the source holds ("Item count exceeds the data section."), then
    // handed to decode(bytes, first item, items) in chunks of about a
    // megabyte, so a section read from the file needs no buffer of its size.
    // False at the first chunk decode refuses or that cannot be read.
    template <class DECODE>
    bool ReadItemChunks(int iNumItems, int iItemWords, DECODE decode)
    {
        const std::int64_t llItemBytes = 4 * static_cast<std::int64_t>(iItemWords);
        if (iNumItems < 0 || llItemBytes * iNumItems > m_pParser->GetBytesLeft()) return ReportItemsExceed();
        const int iChunk = llItemBytes > 0 ? static_cast<int>(std::max<std::int64_t>(1, (1 << 20) / llItemBytes))
                                           : iNumItems;
        for (int iFirst = 0; iFirst < iNumItems || (iNumItems == 0 && iFirst == 0);) {
            const int n = std::min(iChunk, iNumItems - iFirst);
            const unsigned char* p = m_pParser->ReadDataBytes(llItemBytes * n);
            if (!p || !decode(p, iFirst, n)) return false;
            iFirst += n;
            if (n == 0) break;
        }
        return true;
    }
    bool ReportItemsExceed();
    // Parse pass, binary: skips the data section (within the file), checks
    // the end marker and stores m_iDataSize. With pllLoadedSize: the bytes
    // StartReadDataBlock will give for it (in a compressed file the declared
    // uncompressed size, read from the section's first int).
    bool SkipDataSection(int iDataSize, std::int64_t* pllLoadedSize = nullptr);
    // minimum <= header size <= 1024, else "Illegal header size found.".
    bool ValidateHeaderSize(int iHeaderSize, int iMinimum);
    // 0 <= count and count * item bytes <= section bytes (64-bit), else
    // "Illegal item count found." or "Item count exceeds the data section.".
    bool ValidateItemCount(std::int64_t llNumItems, std::int64_t llItemBytes, std::int64_t llSectionBytes);
    // Before writing anything: a data section must fit the int of the header
    // record, else "Data section too large for the file format.".
    bool ValidateDataSectionSize(std::int64_t llNumBytes);

    // Items of iNumValues values, each with an ID first when IDs are wanted.
    // The QMIntArray form allocates the values when they have too little room.
    bool ReadData(QMIntArray& aiValues, int iNumValues, int iNumItems, QMIntArray* paiIDs);
    bool ReadData(int* piValues, int iNumValues, int iNumItems, int* piIDs);
    bool ReadData(QMFloatArray& afValues, int iNumValues, int iNumItems, QMIntArray* paiIDs);
    bool ReadData(float* pfValues, int iNumValues, int iNumItems, int* piIDs);
    bool ReadData(QMVectorArray& aVectors, int iNumItems, QMIntArray* paiIDs);
    // One vector and one value per item (asserts "pVec && pfData").
    bool Read1DData(int* piIDs, QMVector* pVec, float* pfData, int iNumItems);
    // One or two vectors per item.
    bool Read3DData(int* piMap, QMVector* pData1, QMVector* pData2, int iNumItems);
    // ASCII: one integer list of exactly iNumValues values.
    bool ReadCommaSeparatedData(int* piData, int iNumValues);
    // ASCII: appends the integers and ranges ("5-8") of the following data
    // lines; refuses a list standing for more values than the file has bytes.
    bool ReadIntRangeList(QMIntArray* paiData);
    // The number of integers one such line stands for ("5-3" counts 0).
    static int CountIntRangeList(const QMString& sLine);
    // ASCII: "v, v, ..." lines, 9 values on the first, 10 on the others.
    bool WriteCommaSeparatedData(const QMIntArray& aiValues);

    int m_iID;
    bool m_bParsed;
    bool m_bRead;
    QMFBlockType m_blockType;
    QMFParser* m_pParser;
    QMFFilePos m_filePos;
    int m_iDataSize;
    int m_iRefCount;
    qdl::ref<qdl::Logger> m_logger;

private:
    // The common checks of the item readers: parsed, items there.
    bool CheckCanRead(int iNumItems, int iNumValues, bool bIntArrayForm);
    // Binary items of [ID] and iNumValues 4-byte values (ints or floats).
    bool ReadBinaryItems(void* pValues, int iNumValues, int iNumItems, int* piIDs);
    // The next data line of an item (false at a read failure).
    bool ReadItemLine(QMString* psLine);
    // ASCII real items; the array form presets and defaults as undefined.
    bool ReadAsciiFloatItems(float* pfValues, int iNumValues, int iNumItems, int* piIDs, bool bArrayForm);
    // Items of [ID], one vector, [a second vector], [one value].
    bool ReadVectorItems(int* piIDs, QMVector* pVectors1, QMVector* pVectors2, float* pfValues, int iNumItems);
};
