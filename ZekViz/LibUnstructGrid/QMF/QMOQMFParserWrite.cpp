// QMFParser, writing side: output files, the file header, text and binary
// output primitives and the data-section buffer with its compression.

#include "QMOQMFParser.h"

#include "QMOCompress.h"
#include "qdlAssert.h"
#include "qdlFile.h"

#include <climits>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

namespace {

// These texts reach the log through PutBytes, so the message names the kind of value whose file
// write failed. Inside a data block WriteDataBytes does the logging instead, and every type that
// does not fit is then reported with the byte data message.
const char* const QMF_MSG_WRITE_INT = "Error writing one int to file";
const char* const QMF_MSG_WRITE_FLOAT = "Error writing one float to file";
const char* const QMF_MSG_WRITE_C80 = "Error writing C80 string to file";
const char* const QMF_MSG_WRITE_BYTES = "Error writing byte data to file";

qdl::String QMFWriterText(const QMString& s) { return s.ToQdlString(); }

} // namespace

// ---------------------------------------------------------------------------
// Files

bool QMFParser::CreateOutputFile(bool bBinary, bool bCompressed)
{
    // Checked before any state changes, so a blank name leaves the format flags and an already
    // open output file as they were.
    if (m_sOutputFileName.IsBlank()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Output filename is blank"));
        return false;
    }
    // The flags must be set before WriteFileHeader runs, because it picks the text, plain binary
    // or compressed header from them. Compression exists for binary output only, so a text file
    // drops the request.
    m_bBinary = bBinary;
    m_bCompressed = bBinary && bCompressed;
    m_bSwapBytes = false;
    CloseOutputFile();
    const char* pszMode = bBinary ? "wb" : "w";
    m_pOutFile = qdl::File::fopen(m_sOutputFileName.ToQdlString(), qdl::String(pszMode));
    if (!m_pOutFile) {
        // The name is filled last: it is the caller's text.
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error creating QMF file: '%2' (mode: '%1')")
                                        .arg(pszMode)
                                        .arg(QMFWriterText(m_sOutputFileName)));
        return false;
    }
    if (!WriteFileHeader()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error writing header"));
        return false;
    }
    return true;
}

// Checks the existing header first, through a read-only binary open, and then reopens the same
// file for appending. No new header is written, so the format flags must already match the file
// when blocks are added.
bool QMFParser::AppendFile(const QMString& sFileName)
{
    if (sFileName.IsEmpty()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("QMF Parser: No file specified."));
        return false;
    }
    CloseInputFile();
    m_pInFile = qdl::File::fopen(sFileName.ToQdlString(), qdl::String("rb"));
    m_iLineNumber = 0;
    if (!m_pInFile) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Append: File not found: '%1'").arg(QMFWriterText(sFileName)));
        return false;
    }
    if (!CheckFileHeader()) {
        QDL_LOG_ERROR(m_logger.p(),
                      qdl::String("QMF File : '%1' has an error in the header").arg(QMFWriterText(sFileName)));
        return false;
    }
    CloseInputFile();
    // Blocks are written in this platform's byte order: a file of the other
    // order could not be read back as one.
    if (m_bSwapBytes) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Append: the file '%1' has the other byte order")
                                        .arg(QMFWriterText(sFileName)));
        // The flag described the file that was just refused. It is cleared so that it does not
        // affect later work with this parser.
        m_bSwapBytes = false;
        return false;
    }
    CloseOutputFile();
    // Append mode puts each write at the end of the file, whatever the stream position is, so the
    // existing content is kept.
    m_pOutFile = qdl::File::fopen(sFileName.ToQdlString(), qdl::String(m_bBinary ? "ab" : "a+t"));
    if (!m_pOutFile) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error opening file '%1' for append").arg(QMFWriterText(sFileName)));
        return false;
    }
    return true;
}

// False means either that no file was open or that fclose failed. The result matters because
// fclose flushes the last buffered output, so a full disk may show up only here. The pointer is
// cleared in both cases, since a stream may not be used after fclose.
bool QMFParser::CloseOutputFile()
{
    if (!m_pOutFile) return false;
    const bool bOk = std::fclose(m_pOutFile) == 0;
    m_pOutFile = nullptr;
    return bOk;
}

// Text output gets the version line and a blank line. Binary output gets three magic values and
// the version, and a compressed file also gets the extended header. The && chains stop at the
// first failed write.
bool QMFParser::WriteFileHeader()
{
    if (!m_bBinary) return WriteLineFormatted(L"*QMF-%d.00", QMF_VERSION_PLAIN) && WriteLine(QMString(L""));
    if (!Write(QMF_MAGIC_1) || !Write(QMF_MAGIC_2) || !Write(QMF_MAGIC_3)) return false;
    if (!m_bCompressed) return Write(QMF_VERSION_PLAIN);
    return Write(QMF_VERSION_COMPRESSED) && WriteExtendedHeader();
}

// A field added here must also raise the first value by its byte count: one int gives 4, two would
// give 8.
bool QMFParser::WriteExtendedHeader()
{
    // Its size (not counting this int) and the compression flag.
    return Write(4) && Write(1);
}

bool QMFParser::WriteEndMarker() { return Write(QMF_END_MARKER); }

// ---------------------------------------------------------------------------
// Text

bool QMFParser::Write(const QMString& sText)
{
    // Text goes straight to the file with fputs, even while a data block is open. Only the binary
    // overloads that end in PutBytes are collected in the block buffer.
    QDL_ASSERT(m_pOutFile);
    if (!m_pOutFile) return false;
    if (sText.IsEmpty()) return true;
    QMString sCopy(sText);
    const QMAsciiText text = sCopy.ToAscii();
    if (text.IsNull() || std::fputs(text.c_str(), m_pOutFile) < 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error writing string to QMF file"));
        return false;
    }
    return true;
}

bool QMFParser::WriteLine(const QMString& sLine)
{
    QDL_ASSERT(m_pOutFile);
    if (!m_pOutFile) return false;
    if (!sLine.IsEmpty()) {
        QMString sCopy(sLine);
        const QMAsciiText text = sCopy.ToAscii();
        if (text.IsNull() || std::fputs(text.c_str(), m_pOutFile) < 0) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error writing line to QMF file"));
            return false;
        }
    }
    // An empty line still gets its newline, which is how WriteFileHeader makes the blank line
    // after the version. The file is in text mode, so on Windows the C runtime turns this
    // character into CR LF.
    if (std::fputc('\n', m_pOutFile) == EOF) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error writing new-line to QMF file"));
        return false;
    }
    return true;
}

// The format follows printf rules, so a literal percent sign is doubled: "%%NODES #%d" with 3
// gives "%NODES #3". Text from a caller or a file should not be part of the format, because a
// percent sign in it would be taken as a conversion.
bool QMFParser::WriteLineFormatted(const wchar_t* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const QMString sLine = QMString::FormatV(szFormat, args);
    va_end(args);
    return WriteLine(sLine);
}

bool QMFParser::WriteFormatted(const wchar_t* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const QMString sText = QMString::FormatV(szFormat, args);
    va_end(args);
    return Write(sText);
}

// ---------------------------------------------------------------------------
// Binary values

bool QMFParser::PutBytes(const void* pData, std::int64_t llNumBytes, const char* pszMessage)
{
    QDL_ASSERT(m_pOutFile);
    if (!m_pOutFile) return false;
    if (m_bInDataBlock) {
        unsigned char* p = WriteDataBytes(llNumBytes);
        if (!p) return false;
        // The size test lets a null pData through when there is nothing to copy, which Write for
        // raw bytes permits.
        if (llNumBytes > 0) std::memcpy(p, pData, static_cast<size_t>(llNumBytes));
        return true;
    }
    if (llNumBytes < 0 ||
        std::fwrite(pData, 1, static_cast<size_t>(llNumBytes), m_pOutFile) != static_cast<size_t>(llNumBytes)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(pszMessage));
        return false;
    }
    return true;
}

// Reserves the next llNumBytes of the block and returns where the caller must put them. The block
// never grows: with 100 bytes and the position at 96, a request for 4 succeeds and moves the
// position to 100, and a further request for 4 fails without moving it.
unsigned char* QMFParser::WriteDataBytes(std::int64_t llNumBytes)
{
    if (!m_bInDataBlock || llNumBytes < 0 ||
        llNumBytes > static_cast<std::int64_t>(m_aubDataBlock.GetNumItems()) - m_iDataBlockPos) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_WRITE_BYTES));
        return nullptr;
    }
    // A request for zero bytes needs a non-null result, since null means failure and an empty
    // block may have no buffer to point into.
    static unsigned char s_ubNothing = 0;
    unsigned char* p = llNumBytes == 0 ? &s_ubNothing : m_aubDataBlock.GetDataPointer() + m_iDataBlockPos;
    m_iDataBlockPos += static_cast<int>(llNumBytes);
    return p;
}

bool QMFParser::Write(int iValue) { return PutBytes(&iValue, 4, QMF_MSG_WRITE_INT); }

bool QMFParser::Write(float fValue) { return PutBytes(&fValue, 4, QMF_MSG_WRITE_FLOAT); }

// The file holds 4-byte floats, so a double is narrowed first and takes 4 bytes, not 8.
bool QMFParser::Write(double dValue) { return Write(QMFToFileFloat(dValue)); }

bool QMFParser::WriteVector(const QMVector& vector)
{
    return Write(vector.x) && Write(vector.y) && Write(vector.z);
}

// The field takes QMF_C80_BYTES in the file however short the text is, so the fields after it keep
// their offsets. The extra byte of the local buffer leaves room for a terminator and is not
// written.
bool QMFParser::WriteC80(const QMString& sText, int iMaxBytes)
{
    char szField[QMF_C80_BYTES + 1];
    std::memset(szField, 0, sizeof(szField));
    // Clamps the limit to the field: -5 becomes 0 and gives an all-zero field, and anything above
    // QMF_C80_BYTES becomes QMF_C80_BYTES.
    const int iBytes = iMaxBytes < 0 ? 0 : (iMaxBytes > QMF_C80_BYTES ? QMF_C80_BYTES : iMaxBytes);
    // Whole UTF-8 characters only; the rest of the field stays zero.
    sText.ToAscii(szField, iBytes);
    return PutBytes(szField, QMF_C80_BYTES, QMF_MSG_WRITE_C80);
}

bool QMFParser::Write(const unsigned char* pubData, int iNumBytes)
{
    if (!pubData && iNumBytes > 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_MSG_WRITE_BYTES));
        return false;
    }
    return PutBytes(pubData, iNumBytes, QMF_MSG_WRITE_BYTES);
}

// ---------------------------------------------------------------------------
// Data sections

void QMFParser::StartWriteDataBlock(int iDataSize)
{
    if (!m_bBinary) return;
    QDL_ASSERT(!InDataBlock());
    QDL_ASSERT(m_aubDataBlock.GetNumItems() == 0);
    QDL_ASSERT(iDataSize != -1);
    if (InDataBlock()) return;
    m_aubDataBlock.Free();
    if (iDataSize > 0) {
        // Without the room, every write into the block fails.
        try {
            m_aubDataBlock.Alloc(iDataSize, -1, true);
        } catch (const std::bad_alloc&) {
            m_aubDataBlock.Free();
        }
    }
    m_bInDataBlock = true;
    m_iDataBlockPos = 0;
    // FinishWriteDataBlock and WriteDataBlock both demand this state, which keeps a buffer filled
    // by reading from being written out.
    m_tsReadingDataBlock = qdl::TriState::TS_FALSE;
}

bool QMFParser::FinishWriteDataBlock(int* piWrittenDataSize)
{
    QDL_ASSERT(piWrittenDataSize);
    QDL_ASSERT(m_bBinary);
    QDL_ASSERT(InDataBlock());
    QDL_ASSERT(m_tsReadingDataBlock == qdl::TriState::TS_FALSE);
    if (!piWrittenDataSize || !m_bBinary || !InDataBlock() || m_tsReadingDataBlock != qdl::TriState::TS_FALSE)
        return false;
    const int n = m_aubDataBlock.GetNumItems();
    // What the block did not write is stored as zeros, never as stale memory.
    if (m_iDataBlockPos < n)
        std::memset(m_aubDataBlock.GetDataPointer() + m_iDataBlockPos, 0, static_cast<size_t>(n - m_iDataBlockPos));
    // From here on PutBytes writes to the file again, so the caller can write the header while the
    // finished data waits in the buffer.
    m_bInDataBlock = false;
    m_iDataBlockPos = 0;
    if (!m_bCompressed) {
        *piWrittenDataSize = n;
        return true;
    }
    // Small sections are kept as they are and marked with QMF_STORED_SECTION in place of a size.
    // The 4 added bytes are the int that WriteDataBlock puts before the data in a compressed file.
    if (n <= QMF_MAX_STORED_SECTION) {
        m_iUncompressedSize = QMF_STORED_SECTION;
        *piWrittenDataSize = n + 4;
        return true;
    }
    // First 1.1 times the data (single precision, truncated), and only when
    // that is too small 4 times.
    unsigned uiCapacity = static_cast<unsigned>(static_cast<float>(n) * 1.1f);
    std::unique_ptr<unsigned char[]> pubCompressed(new (std::nothrow) unsigned char[uiCapacity]);
    // Goes in as the capacity and comes back as the compressed length, so it has to be set again
    // before the second attempt.
    unsigned uiLength = uiCapacity;
    bool bFull = false;
    bool bOk = pubCompressed && CompressBuffer(pubCompressed.get(), &uiLength, m_aubDataBlock.GetDataPointer(), n, &bFull);
    if (!bOk && bFull) {
        const std::int64_t llCapacity = 4 * static_cast<std::int64_t>(n);
        // Four times the size passes the unsigned range from 1073741824 bytes on, so the product
        // is formed in 64 bits and capped.
        uiCapacity = llCapacity > UINT_MAX ? UINT_MAX : static_cast<unsigned>(llCapacity);
        pubCompressed.reset(new (std::nothrow) unsigned char[uiCapacity]);
        uiLength = uiCapacity;
        bOk = pubCompressed && CompressBuffer(pubCompressed.get(), &uiLength, m_aubDataBlock.GetDataPointer(), n);
        if (!bOk) QDL_LOG_ERROR(m_logger.p(), qdl::String("Error compressing block after resize"));
    } else if (!bOk) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error compressing block"));
    }
    // The reported size is the length plus 4 and has to fit into an int.
    if (bOk && uiLength > static_cast<unsigned>(INT_MAX - 4)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Data section too large for the file format."));
        bOk = false;
    }
    if (!bOk) {
        // Dropping the buffer and the state makes a later WriteDataBlock return false instead of
        // writing uncompressed data.
        m_aubDataBlock.Free();
        m_tsReadingDataBlock = qdl::TriState::TS_UNDEFINED;
        return false;
    }
    m_iUncompressedSize = n;
    m_aubDataBlock.AttachData(pubCompressed.release(), static_cast<int>(uiLength));
    *piWrittenDataSize = static_cast<int>(uiLength) + 4;
    return true;
}

bool QMFParser::WriteDataBlock()
{
    QDL_ASSERT(m_bBinary);
    QDL_ASSERT(!m_bInDataBlock);
    QDL_ASSERT(m_tsReadingDataBlock == qdl::TriState::TS_FALSE);
    if (!m_bBinary || m_bInDataBlock || m_tsReadingDataBlock != qdl::TriState::TS_FALSE) return false;
    // This int comes first because it tells how to read what follows: either the stored marker or
    // the size after decompression.
    if (m_bCompressed && !Write(m_iUncompressedSize)) return false;
    const int n = m_aubDataBlock.GetNumItems();
    if (n > 0 && !PutBytes(m_aubDataBlock.GetDataPointer(), n, "Error writing block")) return false;
    m_aubDataBlock.Free();
    m_tsReadingDataBlock = qdl::TriState::TS_UNDEFINED;
    return true;
}
