#pragma once
// QMFParser: reader and writer of one file of the older block format QMF,
// ASCII or binary (with optionally bzip2-compressed data sections), owner of
// the block store, the streams and the data-section buffer.
//
// Reading takes two passes. ParseFile walks the file once, creates a block
// object per block header (CreateBlock, from the table the block classes fill
// with QMF_REGISTER_BLOCK_CLASS), lets it parse its header and stores it;
// each block's ReadBlock later seeks back and loads its data, on demand or
// for all blocks with ReadBlocks. The input file stays open until Reset.
//
// Writing: CreateOutputFile or AppendFile, then WriteBlock of each block in
// file order, then CloseOutputFile. A binary block assembles its data section
// in the parser's buffer (StartWriteDataBlock ... FinishWriteDataBlock), which
// the parser compresses in a compressed file, then writes its header record
// and WriteDataBlock.
//
// Outside data is never trusted: every size, count and skip read from a file
// is checked against the bytes the file (or the open data section) holds
// before it allocates or moves the position, and reads that come up short
// fail. Failures are logged at error level on "zek.qdl.unstruct.qmf" (built
// only when that level is enabled) and returned as false or null; nothing
// throws. Preconditions are framework assertions. One thread at a time.

#include "QMOArray.h"
#include "QMOCompress.h"
#include "QMOQMFCommon.h"
#include "QMOString.h"
#include "QMOVector.h"
#include "qdlLog.h"
#include "qdlTriState.h"

#include <cstdint>
#include <cstdio>

class QMFBlock;
class QMFBlockDB;
class QMProgress;

// A byte offset in the input file (what the blocks save and seek back to).
typedef std::int64_t QMFFilePos;

// What a compressed section may declare beyond the bytes its block's counts
// need: the stored form's limit, so a writer that rounds its sections up
// still reads.
constexpr std::int64_t QMF_SECTION_SLACK = 4096;

class QMFParser {
public:
    explicit QMFParser(const QMString& sFileName = QMString());
    virtual ~QMFParser();
    QMFParser(const QMFParser&) = delete;
    QMFParser& operator=(const QMFParser&) = delete;

    // -- Virtual slots ------------------------------------------------------
    // The file header of a new file (binary: magic numbers and version, with
    // the extended header when compressed; ASCII: "*QMF-1.00" and an empty line).
    virtual bool WriteFileHeader();
    // The int -999.
    virtual bool WriteEndMarker();
    // Whether the file looks like a QMF file (binary magic numbers in either
    // byte order, or "*QMF-" in the first text line). *pbOut, when given,
    // becomes false.
    virtual bool IsQMFFile(const QMString& sFileName, bool* pbOut = nullptr);
    virtual bool IsEndMarker(int iValue) const { return iValue == QMF_END_MARKER; }
    // Checks the header of the input file, positioned at its start; sets the
    // encoding, byte order, version and compression.
    virtual bool CheckFileHeader();
    // For the int 231272 where a block is expected: reads the rest of an
    // appended file header. False for any other value or a failed read.
    virtual bool CheckAppendedFileHeader(int iValue);
    virtual bool SkipFileHeader();

    // -- State --------------------------------------------------------------
    // Empties the store, closes both files, forgets the input name and every
    // read and write state; quick parse on. Output name and version stay.
    void Reset();
    void SetFileName(const QMString& sFileName) { m_sFileName = sFileName; }
    const QMString& GetFileName() const { return m_sFileName; }
    void SetQuickParse(bool bQuickParse) { m_bQuickParse = bQuickParse; }
    bool IsQuickParse() const { return m_bQuickParse; }
    int GetFileVersion() const { return m_iVersion; }
    bool IsAsciiFile() const { return !m_bBinary; }
    bool IsCompressed() const { return m_bCompressed; }
    // The input file has the other byte order.
    bool IsByteSwapped() const { return m_bSwapBytes; }
    bool InDataBlock() const { return m_bInDataBlock; }
    // Bytes of the open data block.
    int GetDataBlockSize() const;
    void ResetNumBytesRead() { m_iNumBytesRead = 0; }
    int GetNumBytesRead() const { return m_iNumBytesRead; }

    // -- Reading passes -----------------------------------------------------
    // Opens the input file, checks its header, parses every block into the
    // store and checks the block IDs; unless quick parse is on, verifies the
    // blocks too.
    bool ParseFile(QMProgress* pProgress = nullptr);
    // ParseFile first when the file is not parsed; then VerifyBlock of every
    // stored block; false at the first that fails.
    bool VerifyBlocks(QMProgress* pProgress = nullptr);
    // ReadBlock of every stored block parsed from the file, in file order,
    // whatever the input position.
    bool ReadBlocks();
    bool ParseBlocks(QMProgress* pProgress);
    bool CheckBlockIDs();
    // The type and ID of the next block header; after it the input stands at
    // the header record (binary) or after the keyword line (ASCII).
    bool FindNextBlock(QMFBlockType* pType, int* piID, bool* pbEOF);
    // A new block of the class registered for the type, with a count of 0
    // (the caller takes it over); null with "Illegal block type" otherwise.
    QMFBlock* CreateBlock(QMFBlockType type, int iID);

    // -- Blocks of the store (borrowed; the store keeps its reference) ------
    // False for null and for a type and ID already stored; otherwise stores
    // the block and makes this its parser.
    bool AddBlock(QMFBlock* pBlock);
    QMFBlock* GetBlock(QMFBlockType type, int iID) const;
    QMFBlock* GetBlockAt(QMFBlockType type, int iPosition) const;
    int GetBlockIndex(QMFBlockType type, int iID) const;
    QMFBlock* GetBlockByIndex(int iIndex) const;
    int GetNumBlocks() const;
    int GetNumBlocksOfType(QMFBlockType type) const;
    int GetNextFreeID(QMFBlockType type) const;

    // Binary when a byte outside tab, line feed, carriage return and 32 to 254
    // occurs in the first 1024 bytes (a UTF-16 byte-order mark means text).
    static bool IsBinaryFile(FILE* pFile);

    // -- ASCII input --------------------------------------------------------
    // The next line that is not blank and not a comment ('#', '!', ';' in the
    // first column), its line feed included; the empty text at the end of the
    // file. Asserts "psString".
    bool ReadLine(QMString* psString);
    void PushBackLine() { m_bPushBack = true; }
    void ClearPushBack() { m_bPushBack = false; }
    // "Filepos: <n>" in a binary file; "\nLine: <n>\nContents: <line>" in ASCII.
    QMString GetPositionText();

    // -- Positions ----------------------------------------------------------
    bool GetFilePosition(QMFFilePos* pPosition) const;
    // Seeks the input; in ASCII drops a pushed-back line.
    bool SetFilePosition(QMFFilePos position);
    // Moves forward: inside an open data block within it, otherwise within
    // the input file. 0 does nothing; a negative count or one past the end fails.
    bool SkipBytes(std::int64_t llNumBytes);
    // Bytes the binary read primitives can still deliver: up to the end of
    // the open data block, otherwise up to the end of the input file.
    std::int64_t GetBytesLeft() const;
    // Length of the input file in bytes; 0 without one.
    std::int64_t GetInputFileLength() const;

    // -- Binary input (from the open data block, else the input file) -------
    // With pbEOF (only outside a data block, assertion "!pEOF"): at the end of
    // the file the flag is set, the value unchanged, and the result true.
    bool ReadOneInt(int* piValue, bool* pbEOF = nullptr);
    bool ReadOneFloat(float* pfValue, bool* pbEOF = nullptr);
    bool ReadOneVector(QMVector* pVector);
    // 80 raw bytes, no terminator added.
    bool ReadC80(char* pszBuffer);
    // 80 raw bytes; the text up to the first zero byte.
    bool ReadC80AsString(QMString* psString, bool* pbEOF = nullptr);
    bool ReadBytes(unsigned char* pubBuffer, int iNumBytes);
    // The next llNumBytes raw bytes (not byte-swapped): a pointer into the open
    // data block, or into a parser buffer filled from the file (valid until
    // the next read). Null, with the message of ReadBytes, when they are not there.
    const unsigned char* ReadDataBytes(std::int64_t llNumBytes);

    // Opens a block's data section (its data size as read from the header
    // record) as the data block; *piSize: the bytes it holds. An uncompressed
    // section is read from the file as the block's reads ask for it, never
    // past its end, so no buffer of its size is needed; a compressed one is
    // decompressed as far as the reads reach, so a stream declaring more
    // than the block reads costs neither memory nor time for the rest. With
    // llNeeded >= 0 (the bytes the block's own counts need), a compressed
    // section declaring more than that plus QMF_SECTION_SLACK is refused
    // before anything is allocated. In an ASCII file it does nothing and
    // succeeds.
    bool StartReadDataBlock(int iDataSize, int* piSize = nullptr, std::int64_t llNeeded = -1);
    // Closes it; the input then stands after the section.
    void FinishReadDataBlock();

    // -- Output files -------------------------------------------------------
    void SetOutputFileName(const QMString& sFileName) { m_sOutputFileName = sFileName; }
    const QMString& GetOutputFileName() const { return m_sOutputFileName; }
    bool CreateOutputFile(bool bBinary, bool bCompressed);
    // Opens an existing QMF file of this byte order for appending blocks in
    // its encoding and data-section form.
    bool AppendFile(const QMString& sFileName);
    bool CloseOutputFile();
    bool HasOutputFile() const { return m_pOutFile != nullptr; }

    // -- ASCII output (assert "m_pOutFile"); texts are written as UTF-8 -----
    bool WriteLine(const QMString& sLine);
    bool Write(const QMString& sText);
    // Format from code (never from file text), wide texts with %ls.
    bool WriteLineFormatted(const wchar_t* szFormat, ...);
    bool WriteFormatted(const wchar_t* szFormat, ...);

    // -- Binary output (into the open data block, else the output file) -----
    bool Write(int iValue);
    bool Write(float fValue);
    bool Write(double dValue);  // as a float
    bool WriteVector(const QMVector& vector);
    // An 80-byte text field: the UTF-8 text cut to at most iMaxBytes (up to 80)
    // bytes of whole characters, zero-padded. Names pass QMF_C80_NAME_BYTES.
    bool WriteC80(const QMString& sText, int iMaxBytes = QMF_C80_BYTES);
    bool Write(const unsigned char* pubData, int iNumBytes);
    // Room for llNumBytes in the open data block, to be filled by the caller;
    // null (with "Error writing byte data to file") when it is not there.
    unsigned char* WriteDataBytes(std::int64_t llNumBytes);

    // Opens a data block of exactly iDataSize bytes (binary files only).
    void StartWriteDataBlock(int iDataSize);
    // Closes it (zero-filling what was not written), compresses it in a
    // compressed file and gives the data size for the header record.
    bool FinishWriteDataBlock(int* piWrittenDataSize);
    // Writes the prepared section (with its uncompressed-size int in a
    // compressed file).
    bool WriteDataBlock();

private:
    // Raw input from the file: exactly iNumBytes, or false (a short read fails).
    bool ReadFromFile(void* pBuffer, std::int64_t llNumBytes);
    // The same with the end-of-file report of the primitives: *pbEOF set when
    // nothing could be read at the end of the file.
    bool ReadFromFileOrEOF(void* pBuffer, int iNumBytes, bool* pbEOF);
    // The next iNumBytes of the open data block, or null past its end.
    const unsigned char* TakeFromDataBlock(std::int64_t llNumBytes);
    // The next raw bytes from the current source (see ReadDataBytes); with
    // pbEOF, nothing left in the file sets the flag instead of failing.
    const unsigned char* ReadRaw(std::int64_t llNumBytes, bool* pbEOF, const char* pszMessage);
    void CountBytesRead(std::int64_t llNumBytes);
    // Reads a 4-byte value from the current source in the file's byte order.
    bool ReadWord(void* pValue, bool* pbEOF, const char* pszMessage);
    // Writes bytes into the open data block or the output file.
    bool PutBytes(const void* pData, std::int64_t llNumBytes, const char* pszMessage);
    bool WriteExtendedHeader();
    bool CheckBinaryFileHeader();
    // Reads iNumInts ints and, in a file of version 2 or later, the extended header.
    bool SkipBinaryFileHeader(int iNumInts);
    bool CheckAsciiFileHeader();
    bool FindNextBinaryBlock(QMFBlockType* pType, int* piID, bool* pbEOF);
    bool FindNextAsciiBlock(QMFBlockType* pType, int* piID, bool* pbEOF);
    bool SkipUnknownBinaryBlock(int iBinaryID);
    bool LoadCompressedSection(int iDataSize, int* piSize, std::int64_t llNeeded);
    // Inflates the streamed section until llEnd of its bytes are there.
    bool InflateSectionTo(std::int64_t llEnd);
    void CloseInputFile();

    QMString m_sFileName;
    QMString m_sOutputFileName;
    FILE* m_pInFile;
    FILE* m_pOutFile;
    bool m_bBinary;
    bool m_bSwapBytes;
    int m_iNumBytesRead;
    QMFBlockDB* m_pBlockDB;
    QMString m_sCurrentLine;
    int m_iLineNumber;
    bool m_bPushBack;
    bool m_bFileParsed;
    int m_iVersion;
    bool m_bQuickParse;
    QMUbyteArray m_aubDataBlock;
    bool m_bInDataBlock;
    int m_iDataBlockPos;
    // The open data block of an uncompressed file, read from the file: its
    // size, the bytes left in it and where it ends.
    bool m_bSectionInFile;
    std::int64_t m_llSectionSize;
    std::int64_t m_llSectionLeft;
    QMFFilePos m_llSectionEnd;
    // The open data block is a compressed stream (in m_aubScratch) that
    // m_aubDataBlock holds inflated only as far as the reads reached; its
    // declared size is m_llSectionSize.
    bool m_bSectionStreamed;
    QMFStreamInflater m_inflater;
    int m_iUncompressedSize;
    qdl::TriState m_tsReadingDataBlock;
    bool m_bCompressed;
    qdl::ref<qdl::Logger> m_logger;
    // Compressed streams and straight file reads of ReadDataBytes.
    QMUbyteArray m_aubScratch;
};
