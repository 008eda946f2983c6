// QMFxAccess: finding, reading and writing entries; the staged entry; QMFxZipRawData.

#include "QMFxAccess.h"

#include "QMFxAccessNames.h"
#include "QMFxLongWork.h"
#include "QMOFile.h"
#include "QMOUtils.h"
#include "ZipKit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <new>

using zipkit::ZipArchive;
using zipkit::ZipMemFile;

namespace {

// Read buffer of an extraction: it grows with the entry up to 256 KiB, so that
// the compressed bytes stay in the cache until the decoder takes them.
std::size_t ExtractBufferSize(std::uint64_t uSize)
{
    // Two sizes come out of this: an entry below 4 * 65536 = 262144 bytes gets 65536, and from
    // there on the min settles at 262144. An entry of 200000 bytes is read through 65536, one of
    // 5000000 through 262144.
    const std::uint64_t kSmall = 65536, kLarge = 262144;
    if (uSize < 4 * kSmall)
        return static_cast<std::size_t>(kSmall);
    return static_cast<std::size_t>(std::min(uSize, kLarge));
}

// Fills %1 with the entry's name in its shown form and returns the string still open, so that a
// caller can chain further arg calls for %2 and %3.
qdl::String WithName(const char* szMessage, const QMString& sFilename)
{
    return qdl::String(szMessage).arg(QMFxShownEntryName(sFilename));
}

} // namespace

// ---------------------------------------------------------------------------
// QMFxZipRawData

QMFxZipRawData::~QMFxZipRawData() { std::free(m_pData); }

// Takes ownership of the buffer, which must come from malloc because it is released with std::free
// here and in the destructor. A null pointer goes with a count of 0, any other pointer with a
// count above 0.
void QMFxZipRawData::SetData(void* pMallocedRawData, std::size_t uNumBytes)
{
    QDL_ASSERT_EXPR((pMallocedRawData && uNumBytes > 0) || (!pMallocedRawData && uNumBytes == 0),
                    "(pMallocedRawData && uNumBytes > 0) || (!pMallocedRawData && uNumBytes == 0)");
    // The buffer already held must not be freed below, or m_pData would point at released memory.
    // The stored count stays as it was in that case.
    if (pMallocedRawData == m_pData)
        return;
    std::free(m_pData);
    m_pData = static_cast<unsigned char*>(pMallocedRawData);
    m_uNumBytes = m_pData ? uNumBytes : 0;
}

void QMFxZipRawData::SwapBytes(int iItemSize)
{
    if (iItemSize <= 0 || !m_pData)
        return;
    // Only whole items are swapped: 10 bytes with an item size of 4 give 10 / 4 = 2 items, and the
    // last 2 bytes stay as they are.
    const unsigned int uiItemSize = static_cast<unsigned int>(iItemSize);
    QMBinaryFile::SwapBytesOfMany(m_pData, uiItemSize, m_uNumBytes / uiItemSize);
}

// ---------------------------------------------------------------------------
// Finding and reading

QMString QMFxAccess::PathSeparator() { return QMString(L'\\'); }

// Returns the entry's index, or -1 for every kind of failure. With LOG_REPORT it logs a closed
// archive, a blank name or an exception of the kit, but a plain miss is not logged: callers that
// mind add their own message.
int QMFxAccess::InternalFindFile(const QMString& sFilename, LogMode logMode)
{
    const bool bReport = logMode == LOG_REPORT;
    if (IsClosed()) {
        if (bReport)
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Archive is not open."));
        return -1;
    }
    if (sFilename.IsBlank()) {
        if (bReport)
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No filename specified."));
        return -1;
    }
    std::string sName;
    if (m_pZipArchive->GetCount() == 0 || !QMFxAccessNames::ToUtf8(sFilename, &sName))
        return -1;
    try {
        const zipkit::ZipIndex i = m_pZipArchive->FindFile(sName, ZipArchive::ffDefault, false);
        // The kit's index type is narrowed to int here. An index beyond the int range counts as
        // not found rather than being cut to the number of another entry.
        return i < 0 || i > std::numeric_limits<int>::max() ? -1 : static_cast<int>(i);
    } catch (const std::exception& e) {
        OnReadError(e, "", bReport);
        return -1;
    }
}

// Tells whether the entry that the look-up matches is stored under another spelling. On true,
// psStored receives the stored name with backslashes; on false it is left untouched.
bool QMFxAccess::FindNameInOtherCase(const QMString& sFilename, QMString* psStored)
{
    const int iIndex = InternalFindFile(sFilename, LOG_SILENT);
    std::string sName;
    if (iIndex < 0 || !QMFxAccessNames::ToUtf8(sFilename, &sName))
        return false;
    const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(iIndex);
    if (!pHeader)
        return false;
    std::string sStored = pHeader->GetFileName();
    // Both names get the same separator before they are compared, so a difference in slashes alone
    // does not count: "a/b.xml" against a stored "a\b.xml" returns false, while a stored
    // "A\b.xml", if the look-up matches it, returns true.
    std::replace(sName.begin(), sName.end(), '/', '\\');
    std::replace(sStored.begin(), sStored.end(), '/', '\\');
    if (sStored == sName)
        return false;
    *psStored = QMFxAccessNames::FromUtf8(sStored);
    return true;
}

std::string QMFxAccess::FoldedName(const QMString& sName)
{
    std::string sUtf8;
    // A name without a UTF-8 form finds no entry; it keys as its UTF-16 units
    // behind a byte that UTF-8 never holds.
    if (!QMFxAccessNames::ToUtf8(sName, &sUtf8)) {
        // The assign also discards whatever the failed conversion left in the string. The space
        // after each number keeps different names apart: units 1 and 23 give "1 23 ", units 12 and
        // 3 give "12 3 ".
        sUtf8.assign(1, '\xFF');
        for (int i = 0; i < sName.Length(); ++i)
            sUtf8 += std::to_string(static_cast<unsigned>(sName[i])) + ' ';
        return sUtf8;
    }
    return ZipArchive::FoldedName(sUtf8);
}

// The common path of the whole-entry reads. Without a sink the bytes are appended to memFile; with
// one they go to the sink and memFile stays unused. puExpected, if given, demands an exact size,
// uMaxBytes sets a ceiling, and puDeclared receives the declared size before decoding starts.
// After false, bytes already delivered must not be taken for the entry.
bool QMFxAccess::ExtractEntry(const QMString& sFilename, LogMode logMode, ZipMemFile& memFile,
                              const std::uint64_t* puExpected, std::uint64_t uMaxBytes,
                              const zipkit::ZipEntrySink* pSink, std::uint64_t* puDeclared)
{
    const bool bReport = logMode == LOG_REPORT;
    // Both flags describe the latest read only, so they are cleared before anything can fail.
    // OnEntryError sets them again when the cause fits.
    m_bLastReadFailedOnPassword = false;
    m_bLastReadMetReplacedEntry = false;
    const int iIndex = InternalFindFile(sFilename, logMode);
    if (iIndex < 0) {
        if (bReport)
            QDL_LOG_ERROR(m_pLogger.p(), NotFoundMessage(sFilename));
        return false;
    }
    const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(iIndex);
    const std::uint64_t uSize = pHeader ? pHeader->GetUncomprSize() : 0;
    // A memory file holds what an address counts.
    if (!pSink && uSize > std::numeric_limits<std::size_t>::max() - memFile.GetLength()) {
        if (bReport)
            QDL_LOG_ERROR(m_pLogger.p(), WithName("Entry '%1' is too large to be read into memory.", sFilename));
        return false;
    }
    // Refused before decoding: an entry may inflate to its declared size only.
    if (uSize > uMaxBytes) {
        if (bReport)
            QDL_LOG_ERROR(m_pLogger.p(), WithName("Entry '%1' holds %2 bytes, more than the %3 expected of it.", sFilename)
                                             .arg(static_cast<qdl::uint64>(uSize))
                                             .arg(static_cast<qdl::uint64>(uMaxBytes)));
        return false;
    }
    // Counted only after the size checks, so a refused entry adds nothing.
    QMFxCountEntryBytes(uSize);
    if (puDeclared)
        *puDeclared = uSize;
    try {
        // The memory file may already hold bytes, so only its growth is compared with the declared
        // size: starting at 100, an entry of 50 bytes must end at 150.
        const std::uint64_t uStart = memFile.GetLength();
        // A declined or short extraction is a failed read, never a shorter
        // entry (the kit checks a sink's count against the declared size).
        if (pSink && m_pZipArchive->ExtractFile(iIndex, *pSink, ExtractBufferSize(uSize)))
            return true;
        // The expected size is tested first, and a mismatch skips the extraction altogether. With
        // 100 expected and 80 declared, nothing is decoded and the read ends in the error below.
        if (!pSink && (!puExpected || *puExpected == uSize) &&
            m_pZipArchive->ExtractFile(iIndex, memFile, true, ExtractBufferSize(uSize)) &&
            memFile.GetLength() - uStart == uSize)
            return true;
        if (bReport)
            QDL_LOG_ERROR(m_pLogger.p(), WithName("Error extracting file '%1'.", sFilename));
        return false;
    } catch (const std::exception& e) {
        return OnEntryError(e, sFilename, bReport);
    }
}

// Sorts a failed read into three groups: lack of memory, which is reported against the entry; file
// errors and exceptions that are not the kit's, which go on to OnKitError; and the kit's other
// causes, which set the flags that callers can ask about.
bool QMFxAccess::OnEntryError(const std::exception& e, const QMString& sFilename, bool bLog)
{
    const zipkit::ZipException* pZip = dynamic_cast<const zipkit::ZipException*>(&e);
    // Tested first, so that a std::bad_alloc, which is no ZipException, does not fall through to
    // OnKitError below.
    if (dynamic_cast<const std::bad_alloc*>(&e) || (pZip && pZip->GetCause() == zipkit::ZipException::memoryError)) {
        if (bLog)
            QDL_LOG_ERROR(m_pLogger.p(), WithName("Entry '%1' is too large to be read into memory.", sFilename));
        return false;
    }
    if (!pZip || pZip->GetCause() == zipkit::ZipException::fileError)
        return OnKitError(e, "", bLog);
    m_bLastReadFailedOnPassword = pZip->GetCause() == zipkit::ZipException::badPassword;
    m_bLastReadMetReplacedEntry = pZip->GetCause() == zipkit::ZipException::fileChanged;
    // The flag of the last read is cleared when the next one starts. m_bReadMetChange is not
    // cleared by the reads here, so it still tells of the change after later reads succeed.
    if (m_bLastReadMetReplacedEntry)
        m_bReadMetChange = true;
    // The level is asked beforehand so that the description is converted only when it will be
    // logged.
    if (bLog && m_pLogger.notNull() && m_pLogger->isErrorEnabled())
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error returned from file access library : ") +
                                         QMQdlStringFromUtf8(pZip->GetErrorDescription()));
    return false;
}

// Reads a whole entry into a malloc buffer and hands that buffer to pRawData. On failure pRawData
// keeps its earlier content, because SetData is reached only after a complete extraction.
bool QMFxAccess::InternalReadDataRaw(const QMString& sFilename, LogMode logMode, QMFxZipRawData* pRawData,
                                     std::uint64_t uMaxBytes)
{
    QDL_ASSERT(m_pZipArchive);
    QDL_ASSERT_EXPR(pRawData, "rawData");
    if (!m_pZipArchive || !pRawData)
        return false;
    // The kit sets the declared size aside up front, as far as it can be trusted.
    ZipMemFile memFile(1024);
    if (!ExtractEntry(sFilename, logMode, memFile, nullptr, uMaxBytes))
        return false;
    // The length is taken before Detach, which gives up the buffer. From then on the buffer
    // belongs to this method until SetData takes it over.
    const std::size_t uNumBytesRead = static_cast<std::size_t>(memFile.GetLength());
    void* pBuffer = memFile.Detach();
    // An empty entry may still leave an allocated buffer behind. SetData accepts a count of 0 only
    // with a null pointer, so the buffer is released here.
    if (uNumBytesRead == 0) {
        std::free(pBuffer);
        pBuffer = nullptr;
    }
    pRawData->SetData(pBuffer, uNumBytesRead);
    return true;
}

// Returns true only if the kit would reserve the entry's full declared size and that size fits
// into std::size_t. Once the entry is found, puNumBytes is filled even when the answer is false.
bool QMFxAccess::InternalReservableSize(const QMString& sFilename, std::uint64_t* puNumBytes)
{
    QDL_ASSERT(puNumBytes);
    if (!m_pZipArchive || !puNumBytes)
        return false;
    const int iIndex = InternalFindFile(sFilename, LOG_SILENT);
    const zipkit::ZipFileHeader* pHeader = iIndex >= 0 ? m_pZipArchive->GetFileInfo(iIndex) : nullptr;
    if (!pHeader)
        return false;
    *puNumBytes = pHeader->GetUncomprSize();
    return *puNumBytes <= std::numeric_limits<std::size_t>::max() &&
           m_pZipArchive->GetReservableSize(iIndex) == *puNumBytes;
}

// Reads an entry straight into the caller's buffer, whose size must match the entry exactly. After
// a failure the buffer may be partly overwritten.
bool QMFxAccess::InternalReadDataInto(const QMString& sFilename, LogMode logMode, void* pBuffer,
                                      std::uint64_t uNumBytes)
{
    QDL_ASSERT(m_pZipArchive);
    QDL_ASSERT_EXPR(pBuffer || uNumBytes == 0, "pBuffer || uNumBytes == 0");
    if (!m_pZipArchive || (!pBuffer && uNumBytes) || uNumBytes > std::numeric_limits<std::size_t>::max())
        return false;
    // Lent as room: decoding fills it in place and never grows it.
    ZipMemFile memFile(pBuffer, static_cast<std::size_t>(uNumBytes), 0);
    // The lent buffer counts as content at first. Setting the length to 0 makes decoding start at
    // its first byte, with the whole size left as room.
    memFile.SetLength(0);
    // The same number serves as expected size and as ceiling: for a buffer of 100 bytes, an entry
    // of 120 is refused by the ceiling and one of 80 by the comparison of sizes.
    const bool bRead = ExtractEntry(sFilename, logMode, memFile, &uNumBytes, uNumBytes);
    // Done whether or not the read worked: the memory file lets go of the buffer, which stays the
    // caller's.
    memFile.Detach();
    return bRead;
}

namespace {

// Thrown by a sink whose taker is done: the read stops there.
struct TakerStopped {};

} // namespace

// Hands the entry to take piece by piece as it is decoded, without holding it whole. puNumBytes is
// set to the declared size before the first piece arrives, so take may use it. If take returns
// false, the read stops and returns false without a message. The pieces form a complete entry only
// if the result is true.
bool QMFxAccess::ReadDataPieces(const QMString& sFilename, std::uint64_t uMaxBytes, std::uint64_t* puNumBytes,
                                const std::function<bool(const unsigned char*, std::size_t)>& take)
{
    QDL_ASSERT(m_pZipArchive && puNumBytes);
    if (!m_pZipArchive || !puNumBytes)
        return false;
    *puNumBytes = 0;
    const zipkit::ZipEntrySink sink = [&take](const unsigned char* pData, std::size_t n) {
        if (!take(pData, n))
            throw TakerStopped();
    };
    // Only fills the parameter: with a sink, ExtractEntry puts nothing into it.
    ZipMemFile unused;
    // TakerStopped does not derive from std::exception, so the handler in ExtractEntry lets it
    // pass and it is not logged as a read error. Giving it that base would change this.
    try {
        return ExtractEntry(sFilename, LOG_REPORT, unused, nullptr, uMaxBytes, &sink, puNumBytes);
    } catch (const TakerStopped&) {
        return false;
    }
}

// Reads at most the first uRoom bytes of an entry. puNumBytes tells how many were delivered,
// puEntryBytes how large the entry is declared to be, so a caller can see whether more follows.
bool QMFxAccess::ReadDataHead(const QMString& sFilename, void* pBuffer, std::size_t uRoom, std::size_t* puNumBytes,
                              std::uint64_t* puEntryBytes)
{
    QDL_ASSERT(pBuffer && puNumBytes && puEntryBytes);
    if (!m_pZipArchive || !pBuffer || !puNumBytes || !puEntryBytes)
        return false;
    // This method does not go through ExtractEntry, so it has to clear the flags of the last read
    // itself.
    m_bLastReadFailedOnPassword = false;
    m_bLastReadMetReplacedEntry = false;
    const int iIndex = InternalFindFile(sFilename, LOG_REPORT);
    const zipkit::ZipFileHeader* pHeader = iIndex >= 0 ? m_pZipArchive->GetFileInfo(iIndex) : nullptr;
    if (!pHeader) {
        QDL_LOG_ERROR(m_pLogger.p(), NotFoundMessage(sFilename));
        return false;
    }
    *puEntryBytes = pHeader->GetUncomprSize();
    // The room is counted, not the entry: a head of 4096 bytes counts 4096 even if the entry holds
    // megabytes.
    QMFxCountEntryBytes(uRoom);
    try {
        *puNumBytes = m_pZipArchive->ExtractHead(iIndex, pBuffer, uRoom, ExtractBufferSize(uRoom));
        return true;
    } catch (const std::exception& e) {
        return OnEntryError(e, sFilename, true);
    }
}

bool QMFxAccess::ReadDataRaw(const QMString& sFilename, QMFxZipRawData* pRawData, std::uint64_t uMaxBytes)
{
    return InternalReadDataRaw(sFilename, LOG_REPORT, pRawData, uMaxBytes);
}

bool QMFxAccess::InternalReadXmlFile(const QMString& sFilename, LogMode logMode, qdl::XmlDocument* pDoc)
{
    QDL_ASSERT(pDoc);
    if (!pDoc)
        return false;
    // Cleared before the first chance to fail, so that a failed read does not leave an earlier
    // document behind.
    pDoc->clear();
    QMString sLookup(sFilename);
    sLookup.ReplaceChar(L'/', L'\\');
    QMFxZipRawData rawData;
    if (!InternalReadDataRaw(sLookup, logMode, &rawData, QMFX_MAX_XML_ENTRY_BYTES))
        return false;
    // An empty entry is a successful read that yields an empty document; the parser is not asked.
    if (rawData.GetNumBytes() == 0)
        return true;
    const qdl::Array<unsigned char> bytes(rawData.GetData(), rawData.GetNumBytes());
    if (!pDoc->setFromRawData(bytes)) {
        // A failed parse may have filled part of the document, so it is emptied again.
        pDoc->clear();
        if (logMode == LOG_REPORT)
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error parsing Xml contents"));
        return false;
    }
    return true;
}

bool QMFxAccess::ReadXmlFile(const QMString& sFilename, qdl::XmlDocument* pDoc)
{
    return InternalReadXmlFile(sFilename, LOG_REPORT, pDoc);
}

bool QMFxAccess::GetEntryFolder(int iIndex, QMString* psFolder)
{
    QDL_ASSERT(psFolder);
    const zipkit::ZipFileHeader* pHeader = m_pZipArchive ? m_pZipArchive->GetFileInfo(iIndex) : nullptr;
    if (!psFolder || !pHeader)
        return false;
    try {
        *psFolder = QMFxAccessNames::FromUtf8(zipkit::ZipPathComponent(pHeader->GetFileName()).GetFilePath());
        psFolder->ReplaceChar(L'/', L'\\');
        return true;
    } catch (const std::exception& e) {
        return OnReadError(e, "", true);
    }
}

// ---------------------------------------------------------------------------
// Writing whole entries

bool QMFxAccess::RefusesName(const QMString& sFilename)
{
    // A name must pass both tests. Because unconvertible names are refused here, AddEntryBy,
    // RemoveEntry and OpenNewFile can ignore the result of their own ToUtf8 call.
    std::string sName;
    if (QMFxAccessNames::IsSafeEntryName(sFilename) && QMFxAccessNames::ToUtf8(sFilename, &sName))
        return false;
    // Shown as given: it is not an entry of the archive.
    QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Invalid entry name '%1'.").arg(QMToQdlString(sFilename)));
    return true;
}

// Keeps new entries from going in unencrypted beside encrypted ones: with such entries present,
// writing needs a password in force.
bool QMFxAccess::RefusesUnencryptedAppend()
{
    if (!m_bHoldsEncryptedEntries || PasswordInForce())
        return false;
    QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The archive holds encrypted entries, set its password before writing."));
    return true;
}

// The gate in front of the whole-entry writes and of RemoveEntry. It stops at the first reason to
// refuse and logs that one; szClosed is the caller's wording for a closed archive, with %1 for the
// name.
bool QMFxAccess::CheckWritable(const QMString& sFilename, const char* szClosed)
{
    if (IsClosed()) {
        QDL_LOG_ERROR(m_pLogger.p(), WithName(szClosed, sFilename));
        return false;
    }
    if (m_bReadOnly) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The file is read only."));
        return false;
    }
    if (sFilename.IsBlank()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No filename specified."));
        return false;
    }
    return !RefusesName(sFilename) && !RefusesUnencryptedAppend();
}

bool QMFxAccess::AddEntry(const QMString& sFilename, ZipMemFile& memFile, int iLevel, int iSmartness, int iBufferSize,
                          const char* szRefused)
{
    // A size of 0 or below stands for the default of 65536.
    const std::size_t bufferSize = iBufferSize > 0 ? static_cast<std::size_t>(iBufferSize) : 65536;
    return AddEntryBy(sFilename, memFile.GetLength(), szRefused, [&](const std::string& sName) {
        return m_pZipArchive->AddNewFile(memFile, sName, iLevel, iSmartness, bufferSize);
    });
}

bool QMFxAccess::AddMadeEntry(const QMString& sFilename, std::uint64_t uNumBytes,
                              const std::function<void(std::uint64_t, unsigned char*, std::size_t)>& source,
                              const char* szRefused)
{
    if (!CheckWritable(sFilename, "Archive is not open."))
        return false;
    // With no bytes to make, the source is not called and an ordinary empty entry is written.
    if (uNumBytes == 0)
        return WriteDataRaw(sFilename, nullptr, 0, false);
    return AddEntryBy(sFilename, uNumBytes, szRefused, [&](const std::string& sName) {
        return m_pZipArchive->AddNewFile(source, uNumBytes, sName, m_iCompressionLevel, m_iSmartness);
    });
}

// The size counted is an upper bound: 10 pieces with a room of 4096 count as 40960 bytes, however
// few each one fills. The cast comes before the multiplication, so the product is formed in 64
// bits.
bool QMFxAccess::AddPiecesEntry(const QMString& sFilename, std::size_t uNumPieces, std::size_t uRoom,
                                const std::function<std::size_t(std::size_t, unsigned char*, std::size_t)>& source,
                                const char* szRefused)
{
    if (!CheckWritable(sFilename, "Archive is not open."))
        return false;
    // The pieces at their largest: each is made (formatted) and deflated in the call.
    return AddEntryBy(sFilename, static_cast<std::uint64_t>(uNumPieces) * uRoom, szRefused, [&](const std::string& sName) {
        return m_pZipArchive->AddNewFilePieces(source, uNumPieces, uRoom, sName, m_iCompressionLevel, m_iSmartness);
    });
}

// Every whole-entry write ends here; the callers differ only in the add they pass in. The name
// must have gone through CheckWritable. False can also mean that the new entry is in but an older
// one of its name could not be removed.
bool QMFxAccess::AddEntryBy(const QMString& sFilename, std::uint64_t uNumBytes, const char* szRefused,
                            const std::function<bool(const std::string&)>& add)
{
    QMFxCountEntryBytes(uNumBytes);
    try {
        std::string sName;
        QMFxAccessNames::ToUtf8(sFilename, &sName);
        // The old entry goes only once the new one is in: a refused add keeps it.
        const bool bAdded = add(sName);
        // Called as soon as the add has succeeded, so the change is noted even if removing the
        // older entries then fails.
        if (bAdded)
            EntriesChanged();
        if (bAdded && RemoveOlderEntries(sName))
            return true;
        QDL_LOG_ERROR(m_pLogger.p(), WithName(szRefused, sFilename));
        return false;
    } catch (const std::exception& e) {
        return OnKitError(e, "", true);
    }
}

// Call it only directly after an add. The loop stops at the last entry because that is the new
// one; if another entry were last, every entry of the name would be removed.
bool QMFxAccess::RemoveOlderEntries(const std::string& sName)
{
    // The look-up finds the first entry of the name; the new one is the last.
    for (;;) {
        // Index and count are asked anew on each pass, since a removal shifts both. With entries
        // a, b, a the first look-up gives 0 and that entry goes; the next gives 1, and 1 + 1
        // equals the count of 2, so the loop ends.
        const zipkit::ZipIndex i = m_pZipArchive->FindFile(sName, ZipArchive::ffDefault, false);
        if (i < 0 || static_cast<std::size_t>(i) + 1 == m_pZipArchive->GetCount())
            return true;
        if (!m_pZipArchive->RemoveFile(i, true))
            return false;
    }
}

bool QMFxAccess::WriteXmlFile(const QMString& sFilename, const qdl::XmlDocument& doc, const bool bOverwrite)
{
    if (!CheckWritable(sFilename, "Cannot write Xml file '%1', archive is not open."))
        return false;
    // Looked up silently, since a missing entry is the normal case here. Unlike WriteDataRaw, this
    // method heeds bOverwrite.
    if (!bOverwrite && InternalFindFile(sFilename, LOG_SILENT) >= 0) {
        QDL_LOG_ERROR(m_pLogger.p(),
                      WithName("Xml file '%1' exists in archive, and overwrite flag is not set", sFilename));
        return false;
    }
    // Declared ahead of the memory file that borrows its storage, so it outlives that file.
    qdl::Array<unsigned char> bytes;
    doc.getAsRawData(&bytes);
    // What the reader would refuse is not written.
    if (bytes.size() > QMFX_MAX_XML_ENTRY_BYTES) {
        QDL_LOG_ERROR(m_pLogger.p(), WithName("The document '%1' holds %2 bytes, more than the %3 a document may hold.",
                                              sFilename)
                                         .arg(static_cast<qdl::uint64>(bytes.size()))
                                         .arg(static_cast<qdl::uint64>(QMFX_MAX_XML_ENTRY_BYTES)));
        return false;
    }
    // The document's bytes are lent to the memory file, not copied.
    ZipMemFile memFile(const_cast<unsigned char*>(bytes.data()), bytes.size(), 0);
    return AddEntry(sFilename, memFile, m_iCompressionLevel, m_iSmartness, m_iAddBufferSize,
                    "Could not write Xml file '%1' to archive");
}

bool QMFxAccess::WriteDataRaw(const QMString& sFilename, const void* pData, std::size_t uNumBytes,
                              bool /*bOverwrite: every write replaces*/)
{
    if (!CheckWritable(sFilename, "Archive is not open."))
        return false;
    // A null pointer counts as no data whatever uNumBytes says, and leads to the empty entry
    // below.
    if (pData && uNumBytes > 0) {
        ZipMemFile memFile(const_cast<void*>(pData), uNumBytes, 0);  // lent: the caller keeps its bytes
        return AddEntry(sFilename, memFile, m_iCompressionLevel, m_iSmartness, m_iAddBufferSize,
                        "Could not add file '%1' to archive");
    }
    ZipMemFile emptyFile(1024);
    // An empty entry does not use the archive's own compression settings: the level, smartness and
    // buffer size are fixed here.
    return AddEntry(sFilename, emptyFile, -1, ZipArchive::zipsmDefault, 65536,
                    "Could not add empty file '%1' to archive");
}

bool QMFxAccess::WriteData(const QMString& sFilename, const QMUbyteArray& aubData)
{
    const int iNumItems = aubData.GetNumItems();
    // A count of 0 or below becomes 0 before the cast, because a negative int would turn into a
    // huge std::size_t.
    if (!WriteDataRaw(sFilename, aubData.GetDataPointer(), iNumItems > 0 ? static_cast<std::size_t>(iNumItems) : 0,
                      false)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write unsigned byte data."));
        return false;
    }
    return true;
}

bool QMFxAccess::RemoveEntry(const QMString& sFilename)
{
    if (!CheckWritable(sFilename, "Archive is not open."))
        return false;
    std::string sName;
    QMFxAccessNames::ToUtf8(sFilename, &sName);
    try {
        // Removes every entry that the name matches, not just the first. If there is none, the
        // loop does not run and the result is true.
        for (zipkit::ZipIndex i; (i = m_pZipArchive->FindFile(sName, ZipArchive::ffDefault, false)) >= 0;) {
            if (!m_pZipArchive->RemoveFile(i, true)) {
                QDL_LOG_ERROR(m_pLogger.p(), WithName("Could not remove '%1' from the archive.", sFilename));
                return false;
            }
            // Called after each removal, so that earlier removals are noted even if a later one
            // fails.
            EntriesChanged();
        }
        return true;
    } catch (const std::exception& e) {
        return OnKitError(e, "", true);
    }
}

bool QMFxAccess::WriteMemFile(QMFxZipMemFile& memFile, const QMString& sFilename)
{
    if (!CheckWritable(sFilename, "Archive is not open."))
        return false;
    // The memory file is added with fixed default settings, not with the archive's compression
    // level and smartness.
    return AddEntry(sFilename, memFile.GetMemFile(), -1, ZipArchive::zipsmDefault, 65536,
                    "Could not add file '%1' to archive");
}

// ---------------------------------------------------------------------------
// The staged entry

bool QMFxAccess::OpenNewFile(const QMString& sFilename)
{
    // A staged entry is written in steps: OpenNewFile, then any number of WriteNewFile or
    // WriteNewFileBytes calls, then CloseNewFile.
    if (sFilename.IsBlank()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No filename specified."));
        return false;
    }
    if (RefusesName(sFilename) || RefusesUnencryptedAppend())
        return false;
    std::string sName;
    QMFxAccessNames::ToUtf8(sFilename, &sName);
    try {
        zipkit::ZipFileHeader header(sName);
        // Only one entry can be staged at a time. The flag is tested first, so a second open fails
        // without reaching the kit and does not disturb the entry in progress.
        if (m_bStagedOpen || !m_pZipArchive || !m_pZipArchive->OpenNewFile(header, m_iCompressionLevel, nullptr, -1)) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error opening new file"));
            return false;
        }
        m_bStagedOpen = true;
        // Kept for CloseNewFile, which needs the name to remove older entries once the new one is
        // complete.
        m_sStagedName = sName;
        return true;
    } catch (const std::exception& e) {
        return OnKitError(e, "", true);
    }
}

bool QMFxAccess::WriteNewFile(const QMString& sText)
{
    try {
        std::string sBytes;
        if (!m_pZipArchive || !m_bStagedOpen) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error writing new file"));
            return false;
        }
        if (!QMFxAccessNames::ToUtf8(sText, &sBytes)) {
            // A text that cannot be written drops the entry: it is never finished short.
            m_pZipArchive->CloseNewFile(true);
            // Our staged state goes together with the kit's entry, so that the two do not disagree
            // about whether an entry is open.
            ForgetStaged();
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error writing new file"));
            return false;
        }
        QMFxCountEntryBytes(sBytes.size());
        if (!m_pZipArchive->WriteNewFile(sBytes.data(), sBytes.size())) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error writing new file"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        return OnKitError(e, "", true);
    }
}

// Appends the bytes as they are, whereas WriteNewFile converts its text to UTF-8 first. Both may
// be used on the same staged entry.
bool QMFxAccess::WriteNewFileBytes(const char* pBytes, std::size_t uNumBytes)
{
    QMFxCountEntryBytes(uNumBytes);
    try {
        if (!m_pZipArchive || !m_bStagedOpen || !m_pZipArchive->WriteNewFile(pBytes, uNumBytes)) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error writing new file"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        return OnKitError(e, "", true);
    }
}

bool QMFxAccess::CloseNewFile()
{
    try {
        // Name and flag are copied because ForgetStaged comes before the kit's close. In that
        // order the staged state is dropped even if the close fails or throws.
        const std::string sName = m_sStagedName;
        const bool bOpen = m_bStagedOpen;
        ForgetStaged();
        if (!bOpen || !m_pZipArchive || !m_pZipArchive->CloseNewFile(false)) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error closing new file."));
            return false;
        }
        EntriesChanged();
        // Older entries of the name stay in the archive until the new one has been closed
        // successfully. By then the new entry is the last, as RemoveOlderEntries requires.
        if (!RemoveOlderEntries(sName)) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error closing new file."));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        return OnKitError(e, "", true);
    }
}
