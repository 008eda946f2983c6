// QMFParser, input primitives: ASCII lines, binary values from the open data
// block or the input file, and loading a block's data section.

#include "QMOQMFParser.h"

#include "QMOCompress.h"
#include "qdlAssert.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// These texts travel as pszMessage into ReadWord and ReadRaw, so the shared readers log what the
// caller was after.
const char* const QMF_MSG_READ_INT = "Error reading one int from QMF file";
const char* const QMF_MSG_READ_FLOAT = "Error reading one float value";
const char* const QMF_MSG_READ_VECTOR = "Error reading one vector from file";
const char* const QMF_MSG_READ_C80 = "Error reading C80 string from file";
const char* const QMF_MSG_READ_BYTES = "Error reading bytes from file";
const char* const QMF_MSG_READ_SECTION = "Error reading data section of a block into memory";

// Reverses the four bytes in place: 01 02 03 04 becomes 04 03 02 01. It works bytewise, so p needs
// no alignment.
inline void QMFSwapWord(void* p)
{
    unsigned char* pub = static_cast<unsigned char*>(p);
    std::swap(pub[0], pub[3]);
    std::swap(pub[1], pub[2]);
}

// The first room of a streamed section; it doubles as the reads reach further.
const std::int64_t QMF_STREAM_FIRST_ROOM = 65536;

} // namespace

// ---------------------------------------------------------------------------
// ASCII lines

bool QMFParser::ReadLine(QMString* psString)
{
    // The end of the file is no failure here: the result is true with an empty string, and callers
    // tell it by IsEmpty. False means a null pointer or a read error.
    QDL_ASSERT(psString);
    if (!psString) return false;
    // m_sCurrentLine still holds the pushed-back line, so clearing the flag is enough, and
    // m_iLineNumber does not count that line twice.
    if (m_bPushBack) {
        m_bPushBack = false;
    } else if (!m_pInFile) {
        m_sCurrentLine = L"";
    } else {
        for (;;) {
            char szLine[QMF_MAX_LINE_CHARS + 1];
            // fgets returns null both at the end and on an error; feof tells them apart. The
            // current line is emptied first, so neither case leaves old text behind.
            if (!std::fgets(szLine, sizeof(szLine), m_pInFile)) {
                m_sCurrentLine = L"";
                if (std::feof(m_pInFile)) break;
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading line from ASCII QMF"));
                return false;
            }
            ++m_iLineNumber;
            // CRLF files read as LF ones: the line keeps "\n" as its end.
            const size_t n = std::strlen(szLine);
            // For "abc\r\n" n is 5: index 3 becomes "\n" and index 4 the terminator.
            if (n >= 2 && szLine[n - 2] == '\r' && szLine[n - 1] == '\n') {
                szLine[n - 2] = '\n';
                szLine[n - 1] = '\0';
            } else if (n >= 1 && szLine[n - 1] == '\r' && std::feof(m_pInFile)) {
                // A CR as the very last byte of the file has no LF behind it and is dropped.
                // Without the feof test, a CR that merely fills the buffer would be lost too.
                szLine[n - 1] = '\0';
            }
            m_sCurrentLine = QMString(szLine);
            if (m_sCurrentLine.IsBlank()) continue;
            const wchar_t c = m_sCurrentLine[0];
            // Only a mark in the first column makes a comment line; after leading spaces it counts
            // as content.
            if (c != L'#' && c != L'!' && c != L';') break;
        }
    }
    if (m_sCurrentLine.IsNull()) m_sCurrentLine = L"";
    *psString = m_sCurrentLine;
    return true;
}

QMString QMFParser::GetPositionText()
{
    if (m_bBinary) {
        QMFFilePos pos = 0;
        GetFilePosition(&pos);
        return QMString::Format("Filepos: %lld", static_cast<long long>(pos));
    }
    // Concatenated: the line is file text.
    return QMString(L"\nLine: ") + QMString::Number(m_iLineNumber) + QMString(L"\nContents: ") + m_sCurrentLine;
}

// ---------------------------------------------------------------------------
// Binary values

bool QMFParser::ReadFromFile(void* pBuffer, std::int64_t llNumBytes)
{
    // The sign is tested before the cast, which would turn -1 into a huge size_t.
    if (!m_pInFile || llNumBytes < 0) return false;
    return std::fread(pBuffer, 1, static_cast<size_t>(llNumBytes), m_pInFile) == static_cast<size_t>(llNumBytes);
}

// Tells a regular end from a cut value. With no byte left and pbEOF given, it returns true, sets
// the flag and leaves the buffer unfilled; 2 bytes out of 4 fail. With a null pbEOF the end is a
// failure as well.
bool QMFParser::ReadFromFileOrEOF(void* pBuffer, int iNumBytes, bool* pbEOF)
{
    if (!m_pInFile) return false;
    const size_t n = std::fread(pBuffer, 1, static_cast<size_t>(iNumBytes), m_pInFile);
    if (n == 0 && pbEOF && std::feof(m_pInFile)) {
        *pbEOF = true;
        return true;
    }
    // A read cut short by the end of the file fails like no read at all.
    return n == static_cast<size_t>(iNumBytes);
}

// Hands out the next bytes of the open section and moves past them, or returns null if they reach
// beyond its end. The pointer holds only until the next read: the scratch buffer is reused, and a
// streamed section may move when it grows.
const unsigned char* QMFParser::TakeFromDataBlock(std::int64_t llNumBytes)
{
    // Null means failure, so a read of zero bytes needs some other address to return.
    static const unsigned char s_ubNothing = 0;
    if (m_bSectionInFile) {
        // From the file, into the scratch buffer, within the section.
        if (llNumBytes < 0 || llNumBytes > m_llSectionLeft || llNumBytes >= INT_MAX) return nullptr;
        if (llNumBytes == 0) return &s_ubNothing;
        if (m_aubScratch.GetNumAllocated() < llNumBytes) m_aubScratch.Alloc(static_cast<int>(llNumBytes), -1, true);
        if (!ReadFromFile(m_aubScratch.GetDataPointer(), llNumBytes)) return nullptr;
        // This branch keeps its place with m_llSectionLeft and the file position; m_iDataBlockPos
        // does not move.
        m_llSectionLeft -= llNumBytes;
        return m_aubScratch.GetDataPointer();
    }
    if (m_bSectionStreamed) {
        // Tested against the declared size, before anything is inflated: at position 96 of 100, 4
        // bytes pass and 5 are refused.
        if (llNumBytes < 0 || llNumBytes > m_llSectionSize - m_iDataBlockPos) return nullptr;
        if (!InflateSectionTo(m_iDataBlockPos + llNumBytes)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_READ_SECTION));
            return nullptr;
        }
    } else if (llNumBytes < 0 ||
               llNumBytes > static_cast<std::int64_t>(m_aubDataBlock.GetNumItems()) - m_iDataBlockPos) {
        return nullptr;
    }
    // The address is formed only now, because InflateSectionTo may have reallocated the block.
    const unsigned char* p = llNumBytes == 0 ? &s_ubNothing : m_aubDataBlock.GetDataPointer() + m_iDataBlockPos;
    m_iDataBlockPos += static_cast<int>(llNumBytes);
    return p;
}

// Adds in 64 bits and stops at INT_MAX, so the counter cannot overflow into a negative number on
// large files.
void QMFParser::CountBytesRead(std::int64_t llNumBytes)
{
    const std::int64_t llTotal = static_cast<std::int64_t>(m_iNumBytesRead) + llNumBytes;
    m_iNumBytesRead = llTotal > INT_MAX ? INT_MAX : static_cast<int>(llTotal);
}

// Reads one four-byte value from the open section or else from the file. At a permitted end of
// file it returns true with pValue untouched and nothing counted, so callers passing pbEOF must
// test it before using the value.
bool QMFParser::ReadWord(void* pValue, bool* pbEOF, const char* pszMessage)
{
    unsigned char aubWord[4];
    if (m_bInDataBlock) {
        QDL_ASSERT_EXPR(!pbEOF, "!pEOF");
        const unsigned char* p = TakeFromDataBlock(4);
        if (!p) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(pszMessage));
            return false;
        }
        std::memcpy(aubWord, p, 4);
    } else {
        bool bEOF = false;
        if (!ReadFromFileOrEOF(aubWord, 4, pbEOF ? &bEOF : nullptr)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(pszMessage));
            return false;
        }
        if (bEOF) {
            *pbEOF = true;
            return true;
        }
    }
    // Swapped while still plain bytes, so ints and floats share this path and no float ever holds
    // a reversed bit pattern.
    if (m_bSwapBytes) QMFSwapWord(aubWord);
    std::memcpy(pValue, aubWord, 4);
    CountBytesRead(4);
    return true;
}

bool QMFParser::ReadOneInt(int* piValue, bool* pbEOF)
{
    QDL_ASSERT(piValue);
    if (pbEOF) *pbEOF = false;
    if (!piValue) return false;
    return ReadWord(piValue, pbEOF, QMF_MSG_READ_INT);
}

bool QMFParser::ReadOneFloat(float* pfValue, bool* pbEOF)
{
    QDL_ASSERT(pfValue);
    if (pbEOF) *pbEOF = false;
    if (!pfValue) return false;
    return ReadWord(pfValue, pbEOF, QMF_MSG_READ_FLOAT);
}

bool QMFParser::ReadOneVector(QMVector* pVector)
{
    QDL_ASSERT(pVector);
    if (!pVector) return false;
    // Collected locally first: if the second or third value fails, pVector keeps its old content,
    // though the input has moved on.
    float afValues[3];
    for (float& fValue : afValues)
        if (!ReadWord(&fValue, nullptr, QMF_MSG_READ_VECTOR)) return false;
    pVector->Set(afValues[0], afValues[1], afValues[2]);
    return true;
}

// Copies exactly QMF_C80_BYTES bytes and adds no terminator, so the buffer needs that much room
// and is not necessarily a C string. ReadC80AsString terminates its copy.
bool QMFParser::ReadC80(char* pszBuffer)
{
    QDL_ASSERT(pszBuffer);
    const unsigned char* p = pszBuffer ? ReadRaw(QMF_C80_BYTES, nullptr, QMF_MSG_READ_C80) : nullptr;
    if (!p) return false;
    std::memcpy(pszBuffer, p, QMF_C80_BYTES);
    return true;
}

bool QMFParser::ReadC80AsString(QMString* psString, bool* pbEOF)
{
    QDL_ASSERT(psString);
    if (pbEOF) *pbEOF = false;
    if (!psString) return false;
    bool bEOF = false;
    const unsigned char* p = ReadRaw(QMF_C80_BYTES, pbEOF ? &bEOF : nullptr, QMF_MSG_READ_C80);
    // Must come before the test of p, which is null at the end of the file too.
    if (bEOF) {
        *pbEOF = true;
        return true;
    }
    if (!p) return false;
    char szText[QMF_C80_BYTES + 1];
    std::memcpy(szText, p, QMF_C80_BYTES);
    szText[QMF_C80_BYTES] = '\0';
    *psString = QMString(szText);
    return true;
}

bool QMFParser::ReadBytes(unsigned char* pubBuffer, int iNumBytes)
{
    const unsigned char* p = (pubBuffer && iNumBytes >= 0) ? ReadRaw(iNumBytes, nullptr, QMF_MSG_READ_BYTES) : nullptr;
    if (!p) {
        // ReadRaw logs its own failures; only the arguments that never reach it are reported here.
        if (!pubBuffer || iNumBytes < 0) QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_READ_BYTES));
        return false;
    }
    if (iNumBytes > 0) std::memcpy(pubBuffer, p, static_cast<size_t>(iNumBytes));
    return true;
}

// Gives access without a copy. The bytes come as stored, not swapped, and must be used before the
// next read.
const unsigned char* QMFParser::ReadDataBytes(std::int64_t llNumBytes)
{
    return ReadRaw(llNumBytes, nullptr, QMF_MSG_READ_BYTES);
}

// Returns null both on failure and at a permitted end of file; only the flag in pbEOF tells them
// apart. The end is not logged. If some bytes are left but fewer than asked for, that is an error.
const unsigned char* QMFParser::ReadRaw(std::int64_t llNumBytes, bool* pbEOF, const char* pszMessage)
{
    const unsigned char* p = nullptr;
    if (m_bInDataBlock) {
        QDL_ASSERT_EXPR(!pbEOF, "!pEOF");
        p = TakeFromDataBlock(llNumBytes);
    } else if (llNumBytes >= 0 && llNumBytes <= GetBytesLeft() && llNumBytes < INT_MAX) {
        // Only as much room as the file can fill.
        if (m_aubScratch.GetNumAllocated() < llNumBytes) m_aubScratch.Alloc(static_cast<int>(llNumBytes), -1, true);
        static unsigned char s_ubNothing = 0;
        unsigned char* pBuffer = llNumBytes == 0 ? &s_ubNothing : m_aubScratch.GetDataPointer();
        if (ReadFromFile(pBuffer, llNumBytes)) p = pBuffer;
    } else if (pbEOF && m_pInFile && llNumBytes > 0 && GetBytesLeft() == 0) {
        *pbEOF = true;
        return nullptr;
    }
    if (!p) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(pszMessage));
        return nullptr;
    }
    CountBytesRead(llNumBytes);
    return p;
}

// ---------------------------------------------------------------------------
// Data sections

bool QMFParser::StartReadDataBlock(int iDataSize, int* piSize, std::int64_t llNeeded)
{
    // Opens a section in one of three ways: uncompressed data stays in the file and only its
    // bounds are noted, stored data is loaded whole, and deflated data is inflated into memory.
    // piSize receives the uncompressed size. ASCII files have no sections, so the call succeeds
    // without opening one.
    if (piSize) *piSize = 0;
    if (!m_bBinary) return true;
    QDL_ASSERT(!InDataBlock());
    QDL_ASSERT(iDataSize != -1);
    if (InDataBlock()) return false;
    int iSize = 0;
    // A size beyond the rest of the file is refused before memory is requested for it.
    bool bOk = iDataSize >= 0 && iDataSize <= GetBytesLeft();
    if (bOk) {
        try {
            m_aubDataBlock.Free();
            if (iDataSize == 0) {
                // An empty data block: reads from it fail instead of reaching the file.
            } else if (!m_bCompressed) {
                QMFFilePos pos = 0;
                bOk = GetFilePosition(&pos);
                m_bSectionInFile = bOk;
                m_llSectionSize = m_llSectionLeft = iDataSize;
                // Kept for FinishReadDataBlock: a section of 400 bytes at position 1000 ends at
                // 1400, however little of it the block reads.
                m_llSectionEnd = pos + iDataSize;
                iSize = iDataSize;
            } else {
                bOk = LoadCompressedSection(iDataSize, &iSize, llNeeded);
            }
        } catch (const std::bad_alloc&) {
            bOk = false;
        }
    }
    if (!bOk) {
        m_aubDataBlock.Free();
        m_inflater.End();
        m_bSectionStreamed = false;
        QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_READ_SECTION));
        return false;
    }
    // Set only once the section is open, so a failed start leaves no section to finish.
    m_bInDataBlock = true;
    m_iDataBlockPos = 0;
    m_tsReadingDataBlock = qdl::TriState::TS_TRUE;
    if (piSize) *piSize = iSize;
    return true;
}

// The section starts with a four-byte uncompressed size; of 104 bytes, 100 are left for the
// stream. Errors return false and StartReadDataBlock cleans up.
bool QMFParser::LoadCompressedSection(int iDataSize, int* piSize, std::int64_t llNeeded)
{
    int iUncompressedSize = 0;
    if (iDataSize < 4 || !ReadFromFile(&iUncompressedSize, 4)) return false;
    if (m_bSwapBytes) QMFSwapWord(&iUncompressedSize);
    const int iStreamSize = iDataSize - 4;
    // A negative size marks data that was not compressed. m_bSectionStreamed stays false, so reads
    // come straight from the loaded block.
    if (iUncompressedSize < 0) {
        // Stored as it is.
        if (iStreamSize > 0) {
            m_aubDataBlock.Alloc(iStreamSize, -1, true);
            if (!ReadFromFile(m_aubDataBlock.GetDataPointer(), iStreamSize)) return false;
        }
        *piSize = iStreamSize;
        return true;
    }
    if (iStreamSize == 0) return false;
    // Keeps a damaged size from claiming far more memory than the block can use. A negative
    // llNeeded means the need is not known, and the check is left out.
    if (llNeeded >= 0 && iUncompressedSize > llNeeded + QMF_SECTION_SLACK) {
        char szMessage[128];
        std::snprintf(szMessage, sizeof(szMessage), "Compressed data section declares %d bytes, the block needs %lld",
                      iUncompressedSize, static_cast<long long>(llNeeded));
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szMessage));
        return false;
    }
    // The compressed bytes stay in m_aubScratch while the section is open; reads from a streamed
    // section do not use that buffer.
    if (m_aubScratch.GetNumAllocated() < iStreamSize) m_aubScratch.Alloc(iStreamSize, -1, true);
    if (!ReadFromFile(m_aubScratch.GetDataPointer(), iStreamSize)) return false;
    if (!m_inflater.Begin(m_aubScratch.GetDataPointer(), iStreamSize)) return false;
    m_bSectionStreamed = true;
    // InflateSectionTo measures against this size, so it has to be set before the call below.
    m_llSectionSize = iUncompressedSize;
    *piSize = iUncompressedSize;
    // Within what the block needs the whole section is inflated and checked
    // now; otherwise as far as the reads ask for it.
    return llNeeded < 0 || InflateSectionTo(m_llSectionSize);
}

// Makes sure that at least llEnd uncompressed bytes are in m_aubDataBlock. Its item count is what
// has been produced so far, its allocation the room for more.
bool QMFParser::InflateSectionTo(std::int64_t llEnd)
{
    const std::int64_t llHave = m_aubDataBlock.GetNumItems();
    if (llEnd <= llHave) return true;
    if (llEnd > m_llSectionSize || m_inflater.IsFinished()) return false;
    try {
        if (m_aubDataBlock.GetNumAllocated() < llEnd) {
            // With 1000000 bytes declared and nothing allocated, a read up to 100 makes room for
            // 65536; a later one up to 70000 doubles that to 131072. Doubling keeps the number of
            // copies low, and the declared size is the cap.
            const std::int64_t llRoom = std::min(
                m_llSectionSize, std::max({llEnd, 2 * static_cast<std::int64_t>(m_aubDataBlock.GetNumAllocated()),
                                           QMF_STREAM_FIRST_ROOM}));
            m_aubDataBlock.Resize(static_cast<int>(llRoom));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // As much as the room takes, never past the declared size.
    const unsigned uiRoom = static_cast<unsigned>(m_aubDataBlock.GetNumAllocated() - llHave);
    unsigned uiProduced = 0;
    if (!m_inflater.Inflate(m_aubDataBlock.GetDataPointer() + llHave, uiRoom, &uiProduced)) return false;
    m_aubDataBlock.SetNumItems(static_cast<int>(llHave + uiProduced));
    if (m_aubDataBlock.GetNumItems() == m_llSectionSize && !m_inflater.IsFinished()) {
        // All declared bytes are there: the stream must end now.
        unsigned char ubMore = 0;
        // The spare byte gives the inflater somewhere to write: if it gets filled, the stream is
        // longer than declared.
        if (!m_inflater.Inflate(&ubMore, 1, &uiProduced) || uiProduced > 0) return false;
    }
    // A stream that ends short of its declared size is damaged.
    if (m_inflater.IsFinished() && m_aubDataBlock.GetNumItems() != m_llSectionSize) return false;
    return llEnd <= m_aubDataBlock.GetNumItems();
}

void QMFParser::FinishReadDataBlock()
{
    if (!m_bBinary) return;
    QDL_ASSERT(InDataBlock());
    QDL_ASSERT(m_tsReadingDataBlock == qdl::TriState::TS_TRUE);
    m_bInDataBlock = false;
    m_aubDataBlock.Free();
    m_inflater.End();
    m_bSectionStreamed = false;
    m_iDataBlockPos = 0;
    m_tsReadingDataBlock = qdl::TriState::TS_UNDEFINED;
    // Only a section left in the file needs a seek; loading a compressed one has already read the
    // file up to its end.
    if (m_bSectionInFile) {
        m_bSectionInFile = false;
        // Past what the block did not read, as after a loaded section.
        SetFilePosition(m_llSectionEnd);
    }
}
