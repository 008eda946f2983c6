#pragma once
// QMFxAccess: the one object through which a QMFx container (a zip archive) is
// created, opened, appended to and closed, and through which every entry of it
// is found, read and written.
//
// Failures return false (or -1, or an empty value) and are logged as errors on
// "zek.qdl.unstruct.qmfx"; nothing is thrown. Damage to one entry (its header,
// data or checksum, a wrong password) fails only the read of that entry. Any
// other error of the zip kit (of the archive's directory, or of writing)
// closes the archive at once in abort mode: what the kit had not yet written
// is lost (for an archive opened for append, its last good state stays), and
// every later operation reports that the archive is not open.
//
// Entry names are relative paths with one backslash between folders
// (PathSeparator). An archive never holds two entries of one name: every write
// replaces an entry of the same name (letter case ignored), except WriteXmlFile
// without its overwrite flag, which refuses to.

#include "QMOArray.h"
#include "QMOArrayRecycler.h"
#include "QMODigitalSignature.h"
#include "QMOString.h"
#include "ZipMemFile.h"
#include "qdlLog.h"
#include "qdlObject.h"
#include "qdlXmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zipkit {
class ZipArchive;
} // namespace zipkit

// Images, case properties and the digital signature.
class QMRGBImage;
namespace qdl {
class PropertySetCollection;
} // namespace qdl

// --- Main document, registry and data entries ---------------------------
struct QMDateTime;

// An entry name as messages show it: '/' between its folders, as the archive
// stores it (names inside the code have '\\').
qdl::String QMFxShownEntryName(const QMString& sName);

// The vendor number this system writes as "VendorID" into the main document.
constexpr int QMFX_VENDOR_ID = 1;

// The largest XML entry that is read, and written: 64 MiB. The table of
// contents takes about 72 bytes a block, so the limit holds some 920,000
// blocks, four times a transient model of 10,000 states with 20 results (a
// values block per state and result); a state info block about 260 bytes a
// state (short names), some 250,000 states. Parsing a table of contents of
// the limit takes about 1.2 GB and 7 s.
constexpr std::uint64_t QMFX_MAX_XML_ENTRY_BYTES = std::uint64_t(64) << 20;

// The largest text (user text files, case descriptions): 64 MiB, the bound
// of the XML documents, whose kind of content they hold; its entry holds one
// byte more, the terminator. The public API
// reads one of the limit in about 0.65 GB, ten bytes a character at the peak,
// of which the caller's text holds six (UTF-16 and wide).
constexpr std::uint64_t QMFX_MAX_TEXT_ENTRY_BYTES = std::uint64_t(64) << 20;

// Images: the head of an entry read for its header, and the bytes an entry
// may hold beyond what its header declares (a raw entry a page of padding, a
// JPEG one metadata and preview images after its frame).
constexpr std::size_t QMFX_IMAGE_HEAD_BYTES = std::size_t(1) << 20;
constexpr std::uint64_t QMFX_MAX_RAW_TRAILING_BYTES = 4096;
constexpr std::uint64_t QMFX_MAX_JPEG_TRAILING_BYTES = std::uint64_t(1) << 20;

// One database as the main document's registry lists it.
struct QMFxInfoDatabase {
    int iID = -1;
    QMString sName;
    QMString sFilename;  // folder + separator + "Database.xml"
    QMString sFolder;
};

// One case as the main document's registry lists it.
struct QMFxInfoCase {
    int iID = -1;
    QMString sName;
    QMString sFilename;  // folder + separator + "Case.xml"
    QMString sFolder;
    int iDatabaseID = -1;
    bool bFullDatabase = false;
};

// What the main document's registry lists, in its order, parsed once: a
// child whose folder is not a safe entry name is kept with bRefused set.
struct QMFxRegistryLists {
    bool bDatabasesListed = false;  // "Databases" is there
    bool bCasesListed = false;      // "Cases" is there
    std::vector<QMFxInfoDatabase> aDatabases;
    std::vector<QMFxInfoCase> aCases;
    std::vector<bool> abDatabaseRefused;
    std::vector<bool> abCaseRefused;
};
// --- end of main document, registry and data entries ---------------------

// Access mode of QMFxAccess::Open.
enum QMZipAccessMode {
    QM_ZIP_APPEND = 0,    // an existing archive, opened for writing
    QM_ZIP_READ_ONLY = 1, // an existing archive, opened for reading only
    QM_ZIP_CREATE = 2     // a new archive; a file already at the path is replaced
};

// A counted holder of one growable kit memory file, on which an archive can be
// opened (QMFxAccess::Open) or from which an entry can be added
// (QMFxAccess::WriteMemFile). An archive opened on it keeps a reference.
class QMFxZipMemFile : public qdl::Object {
public:
    QMFxZipMemFile();
    ~QMFxZipMemFile() override;
    QMFxZipMemFile(const QMFxZipMemFile&) = delete;
    QMFxZipMemFile& operator=(const QMFxZipMemFile&) = delete;

    zipkit::ZipMemFile& GetMemFile() { return *m_pMemFile; }
    const zipkit::ZipMemFile& GetMemFile() const { return *m_pMemFile; }

private:
    std::unique_ptr<zipkit::ZipMemFile> m_pMemFile;
};

// The bytes of one entry read into memory: a C-heap buffer it owns (null when
// empty) and its byte count.
class QMFxZipRawData {
public:
    QMFxZipRawData() : m_pData(nullptr), m_uNumBytes(0) {}
    ~QMFxZipRawData();
    QMFxZipRawData(const QMFxZipRawData&) = delete;
    QMFxZipRawData& operator=(const QMFxZipRawData&) = delete;

    // Takes ownership of a malloc'ed buffer of uNumBytes bytes (both set, or
    // null and 0). A buffer held before is released.
    void SetData(void* pMallocedRawData, std::size_t uNumBytes);
    // Reverses the byte order of each whole item of iItemSize bytes (2 to 32).
    void SwapBytes(int iItemSize);
    unsigned char* GetData() { return m_pData; }
    const unsigned char* GetData() const { return m_pData; }
    std::size_t GetNumBytes() const { return m_uNumBytes; }

private:
    unsigned char* m_pData;
    std::size_t m_uNumBytes;
};

class QMFxAccess {
public:
    // How an operation reports its failures.
    enum LogMode {
        LOG_REPORT = 0, // each failure is logged
        LOG_SILENT = 1  // nothing is logged
    };

    // Closed, with level -1, smartness flags 7 and buffer sizes 65536.
    QMFxAccess();
    // Closes as Close does (a writable archive is closed with its signing step).
    virtual ~QMFxAccess();
    QMFxAccess(const QMFxAccess&) = delete;
    QMFxAccess& operator=(const QMFxAccess&) = delete;

    // Settings.
    // Level 0 stores, 1..9 deflate, -1 (and any other value) zlib's default.
    // Apply to entries written afterwards.
    void SetCompression(int iLevel, int iSmartness, int iAddBufferSize, int iSecondBufferSize);
    // From now on a whole-entry write replaces an entry of the same name (as
    // every write does anyway); never cleared.
    void SetAppendMode();
    // WinZip AES-256 with this password for entries added from now on (an empty
    // one encrypts nothing). The password is never logged and is forgotten when
    // the archive closes.
    bool SetPassword(const QMString& sPassword);
    // Whether Close signs a written archive.
    void SetCreateDigitalSignature(bool bCreate);
    QMString GetFileName() const;
    bool IsClosed() const;

    // Opening and closing.
    // True when the path ends in ".qmfx" (any case), exists, and its archive
    // holds "QMF.xml" at its root (letter case ignored). Logs nothing.
    static bool IsQMFxFile(const QMString& sFilename);
    // Whether a writer of this program (another object, another thread) has
    // the file open now.
    static bool IsBeingWrittenInThisProgram(const QMString& sFilename);
    bool Open(const QMString& sFilename, QMZipAccessMode mode);
    // The object keeps a reference to the memory file (Reopen uses it) until it
    // opens a path.
    bool Open(QMFxZipMemFile* pMemFile, QMZipAccessMode mode);
    // Opens again what was opened last: read-only when it was, else for append.
    bool Reopen();
    // A writable archive is signed when asked for and closed (its directory
    // written once); false when one of these steps fails. A close that fails
    // before the archive's new state is written (a full disk, say) leaves it
    // open as it was, to be closed again; one that fails otherwise closes
    // it. True at once when closed, but for a writable archive that an error
    // ended (its close, or a write that failed and closed it): false then,
    // with the reason logged again, until the next open. In another process
    // than the one that opened it for writing (a forked child), nothing is
    // written: false, logged, and the archive is let go of.
    bool Close();
    // For a session its caller gives up instead of closing: a writable
    // archive is closed in abort mode. An archive opened for append is cut
    // back to its last good state, so that nothing of the session stays; a
    // created one is left as a create killed at that point leaves it, its
    // entries without a zip directory (or nothing), which no reader takes
    // for an archive (an open of it says so). In another process than the
    // one that opened it (a forked child) nothing is written.
    void GiveUp();
    // Whether the archive open was created by this object.
    bool IsCreated() const { return m_bCreating; }
    // Whether the archive is open for writing in another process than the one
    // that opened it (a child forked without exec).
    bool IsOpenInAnotherProcess() const;

    // Inspection.
    // Whether any entry is compressed, a signature is stored, a password is in
    // force, and any entry ends in ".dat" (any case). Each output may be null.
    bool GetFileDetails(bool* pbCompressed, bool* pbDigitalSignature, bool* pbPassword, bool* pbBinary);
    bool HasEncryptedEntries() const;
    // The first encrypted entry whose encryption cannot be read, whatever the
    // password: traditional zip encryption, or PKWARE's strong encryption
    // (*pbStrong). False when every encrypted entry is WinZip AES.
    bool FindUnreadableEncryption(QMString* psEntry, bool* pbStrong) const;
    // True when the last entry read failed on the password: none is in force
    // for an encrypted entry, or the entry's password verifier says it is
    // wrong.
    bool LastReadFailedOnPassword() const { return m_bLastReadFailedOnPassword; }
    // True when the last entry read failed because a later write of the file
    // replaced the entry (the kit's message, logged, says so and names it).
    bool LastReadMetReplacedEntry() const { return m_bLastReadMetReplacedEntry; }
    // Whether another program has begun, since this archive was opened read
    // only, to overwrite the state it read: an entry it replaced failed to
    // read, or the end record read at opening is gone. What the open read
    // before was whole; what the writer replaced reads no more (each such
    // read fails and says so).
    bool FileChangedSinceOpen() const;
    // A stamp that changes (unique in the process) whenever the list of
    // entries may have changed: an entry added or removed, the archive opened
    // or closed. Listings may be kept while it stays.
    std::uint64_t GetEntriesStamp() const { return m_uEntriesStamp; }
    // Whether an entry of that name exists (letter case ignored). Logs nothing.
    bool FileExists(const QMString& sFilename);
    // Appends the names of the entries lying in sFolder (and below it when
    // recursive), in archive order. The folder test is a prefix test that
    // ignores letter case, as the look-ups of entries do.
    bool FindFiles(const QMString& sFolder, bool bRecursive, QMStringArray* pasFilenames);
    // Appends the folders one level below sFolder (every folder below it and
    // sFolder itself when recursive), sorted, each once: letter case ignored,
    // as the first of its entries spells it. A folder is seen only through the
    // entries lying directly in it.
    bool FindSubFolders(const QMString& sFolder, bool bRecursive, QMStringArray* pasSubFolders);
    // 1 + the largest number N of the direct sub-folders of sFolder named
    // sPrefix + N (letter case ignored); 1 when there is none.
    int GetNextFolderNumber(const QMString& sFolder, const QMString& sPrefix);

    // Entries. Names given to the writers must be relative paths without ".."
    // components, drive prefix or control characters.
    static QMString PathSeparator();
    // Index of the entry of that name (letter case ignored), or -1.
    int InternalFindFile(const QMString& sFilename, LogMode logMode);
    // Whether the entry that the name finds (letter case ignored) is stored
    // under the name in another case, which then goes to *psStored ('\\'
    // between folders): a write of the name replaces that entry.
    bool FindNameInOtherCase(const QMString& sFilename, QMString* psStored);
    // The key under which the look-ups find a name, letter case ignored:
    // equal for two names that find the same entry.
    static std::string FoldedName(const QMString& sName);
    // Reads the whole entry into pRawData (releasing what it held). A declined
    // or short extraction, or an entry that declares more than uMaxBytes
    // (refused before anything is decoded) fails. Decoding never produces
    // more than the declared size and one byte.
    bool InternalReadDataRaw(const QMString& sFilename, LogMode logMode, QMFxZipRawData* pRawData,
                             std::uint64_t uMaxBytes = UINT64_MAX);
    bool ReadDataRaw(const QMString& sFilename, QMFxZipRawData* pRawData, std::uint64_t uMaxBytes = UINT64_MAX);
    // The entry's declared size, when reading may set all of it aside before
    // decoding (the compressed data can reach it); false otherwise or for a
    // missing entry. Logs nothing.
    bool InternalReservableSize(const QMString& sFilename, std::uint64_t* puNumBytes);
    // Decodes the entry straight into pBuffer, which has room for exactly
    // uNumBytes bytes; fails as InternalReadDataRaw does, and when the entry
    // holds another size.
    bool InternalReadDataInto(const QMString& sFilename, LogMode logMode, void* pBuffer, std::uint64_t uNumBytes);
    // Decodes the entry and hands its bytes to take as they come, a buffer at
    // a time (an entry of any size, held never whole); *puNumBytes is its
    // declared size before take is first called. Fails, logged, as
    // InternalReadDataRaw does, and, unlogged, when take returns false.
    bool ReadDataPieces(const QMString& sFilename, std::uint64_t uMaxBytes, std::uint64_t* puNumBytes,
                        const std::function<bool(const unsigned char*, std::size_t)>& take);
    // Decodes the first bytes of the entry, at most uRoom, into pBuffer (for a
    // look at a header): their count in *puNumBytes and the entry's declared
    // size in *puEntryBytes. Fails, logged, for a missing or unreadable entry.
    bool ReadDataHead(const QMString& sFilename, void* pBuffer, std::size_t uRoom, std::size_t* puNumBytes,
                      std::uint64_t* puEntryBytes);
    // Reads and parses the entry ('/' in the name reads as '\'); the document
    // is emptied first and left empty on failure. An entry of more than
    // QMFX_MAX_XML_ENTRY_BYTES is refused.
    bool InternalReadXmlFile(const QMString& sFilename, LogMode logMode, qdl::XmlDocument* pDoc);
    bool ReadXmlFile(const QMString& sFilename, qdl::XmlDocument* pDoc);
    // Without bOverwrite an existing entry of that name makes the write fail;
    // so does a document of more than QMFX_MAX_XML_ENTRY_BYTES, which the
    // reader would refuse.
    bool WriteXmlFile(const QMString& sFilename, const qdl::XmlDocument& doc, const bool bOverwrite);
    // Writes the bytes as the entry, replacing one of the same name; no bytes
    // (null or 0) write an empty entry. The caller keeps its buffer, which
    // is read as it is written (no copy).
    bool WriteDataRaw(const QMString& sFilename, const void* pData, std::size_t uNumBytes, bool bOverwrite);
    // Adds an entry of uNumPieces pieces of at most uRoom bytes each that
    // source(piece, buffer, room) makes and returns the length of, at the
    // archive's level (made on the kit's threads where there are several),
    // replacing one of the same name; szRefused (%1: the name) is logged when
    // the kit refuses.
    bool AddPiecesEntry(const QMString& sFilename, std::size_t uNumPieces, std::size_t uRoom,
                        const std::function<std::size_t(std::size_t, unsigned char*, std::size_t)>& source,
                        const char* szRefused);
    bool WriteData(const QMString& sFilename, const QMUbyteArray& aubData);
    // Removes every entry of the name; true when none is left (also when there
    // was none). Its bytes are gone from the file once the archive closes.
    bool RemoveEntry(const QMString& sFilename);
    // Adds the content of the memory file as the entry, at level -1.
    bool WriteMemFile(QMFxZipMemFile& memFile, const QMString& sFilename);
    // The staged entry: opened, written piece by piece as UTF-8 text, closed; it
    // replaces an entry of the same name when it closes. No other entry is
    // written while it is open.
    bool OpenNewFile(const QMString& sFilename);
    bool WriteNewFile(const QMString& sText);
    // Bytes already in their final form (UTF-8 or ASCII text).
    bool WriteNewFileBytes(const char* pBytes, std::size_t uNumBytes);
    bool CloseNewFile();
    // The folder part of the name of the entry at iIndex, without a trailing
    // separator; empty for an entry at the root.
    bool GetEntryFolder(int iIndex, QMString* psFolder);

    // Main document "QMF.xml", as far as the operations above need it.
    // Reads "QMF.xml" into pDoc and checks that its root is "QMF".
    bool ReadAndValidateMainDocumentFile(qdl::XmlDocument* pDoc);
    // The first child of "FileInfo" with that name; null when the root "QMF",
    // "FileInfo" or the child is missing.
    static qdl::XmlElement* GetFileInfoChild(qdl::XmlDocument& doc, const qdl::String& sName);
    // The stored signature text (empty when none is stored); the output may be null.
    bool ReadDigitalSignature(QMString* psSignature);

    // --- Main document, registry and data entries -----------------------
    // A new main document: root "QMF" ("xmlns", no "ID") with "FileInfo"
    // (ExportDate, ExportTime of the date-time or, when null, of the local
    // clock; ExportApplication, VendorName, VendorID, an empty
    // DigitalSignature), then empty "Cases" and "Databases". Null on failure.
    // Not written: the creator stores it as "QMF.xml".
    static qdl::ref<qdl::XmlDocument> CreateMainDocument(const QMString& sExportApplication,
                                                         const QMString& sVendorName, int iVendorID,
                                                         const QMDateTime* pDateTime);
    // Writes the document as "QMF.xml", replacing it: it becomes the last entry.
    bool StoreMainDocument(const qdl::XmlDocument& doc);
    // Whether "QMF.xml" can be read and parsed; false when closed. Logs nothing.
    bool MainDocumentExists();
    // Replaces VendorID, VendorName and ExportApplication in the stored document.
    bool SetVendorInfo(int iVendorID, const QMString& sVendorName, const QMString& sExportApplication);
    // Each output may be null; reset first to -1 and empty texts, which a
    // missing element leaves. A VendorID that is no number reads as 0.
    bool GetVendorInfo(int* piVendorID, QMString* psVendorName, QMString* psExportApplication);
    // Date and time of creation; *pbValid tells whether both texts scanned
    // into three numbers each. True when the document was read. Each may be null.
    bool GetExportDateTime(QMDateTime* pDateTime, bool* pbValid);
    // *pbAnswer (required): "ExportType" is "DisplayModelOnly". False, and
    // *pbAnswer untouched, when the document or that element is missing.
    bool IsDisplayModelOnly(bool* pbAnswer);
    // "Databases" and "Cases" under the root "QMF"; null when missing.
    static qdl::XmlElement* GetDatabasesElement(qdl::XmlDocument& doc);
    static qdl::XmlElement* GetCasesElement(qdl::XmlDocument& doc);

    // The registry: children of "Databases" and "Cases" in registration order.
    bool GetNumDatabases(int* piNumDatabases);
    bool GetNumCases(int* piNumCases);
    // iIdx must lie below the count; otherwise reported, false, record untouched.
    bool GetDatabaseByIndex(int iIdx, QMFxInfoDatabase* pDBInfo);
    bool GetCaseByIndex(int iIdx, QMFxInfoCase* pCaseInfo);
    // The first child with that "ID"; true with ID -1 when there is none. The
    // case record's full-database flag is not filled.
    bool GetDatabaseByID(int iID, QMFxInfoDatabase* pDBInfo);
    bool GetCaseByID(int iID, QMFxInfoCase* pCaseInfo);
    // The registry lists, parsed from the main document once while the
    // entries stamp stays (so opening a file is linear in what it lists);
    // null when the main document cannot be read (logged).
    std::shared_ptr<const QMFxRegistryLists> ReadRegistryLists();
    // Writes the document (root "Database" / "Case") as "Database.xml" /
    // "Case.xml" in its "Folder" and appends its registry child to "QMF.xml".
    bool AddDatabase(qdl::XmlDocument* pDoc, bool bOverwrite);
    bool AddCase(qdl::XmlDocument* pDoc, bool bOverwrite);
    // The entry that the case document's "Snapshot" / "Description" names in
    // the case folder; an empty image or text when it names none.
    bool GetCaseSnapshot(int iCaseID, QMRGBImage* pImage);
    bool GetCaseDescription(int iCaseID, QMString* psDescription);

    // Data entries: little-endian items back to back, no header; readers take
    // whole items and ignore trailing bytes. An entry of more items than an
    // array can count, or of more than uMaxBytes, is refused.
    bool ReadDataInt(const QMString& sFilename, QMIntArray* paiData, std::uint64_t uMaxBytes = UINT64_MAX);
    bool ReadDataFloat(const QMString& sFilename, QMFloatArray* pafData, std::uint64_t uMaxBytes = UINT64_MAX);
    bool ReadDataVectorFloat(const QMString& sFilename, QMVectorFloatArray* pavData,
                             std::uint64_t uMaxBytes = UINT64_MAX);
    bool ReadData(const QMString& sFilename, QMUbyteArray* paubData, std::uint64_t uMaxBytes = UINT64_MAX);
    bool WriteDataInt(const QMString& sFilename, const QMIntArray& aiData);
    // The entry of WriteDataInt with iAdd added to every value (wrapping as
    // unsigned ints do), made piece by piece as it is written: no copy of the array.
    bool WriteDataIntAdding(const QMString& sFilename, const QMIntArray& aiData, int iAdd);
    bool WriteDataFloat(const QMString& sFilename, const QMFloatArray& afData);
    bool WriteDataVectorAsFloat(const QMString& sFilename, const QMVectorFloatArray& avData);
    // String entries: the UTF-8 bytes and one zero byte. The reader's text
    // ends at the entry's first zero byte, or at its end (an entry of another
    // writer may have no terminator). A text to write of more than
    // QMFX_MAX_TEXT_ENTRY_BYTES is refused, and so is an entry of more than
    // that and its terminator, before it is decoded, and a text read of more;
    // memory that runs out fails the read, logged.
    bool ReadDataString(const QMString& sFilename, QMString* psData);
    // The same text as UTF-16 (the form callers of the API take: no wide copy).
    bool ReadDataText(const QMString& sFilename, qdl::String* psText);
    bool WriteDataString(const QMString& sFilename, const QMString& sData);
    // Value forms inside documents: children "Value0", "Value1", ... holding
    // decimal ints; the rows "Row1" to "Row4" of a matrix, row r + 1 holding
    // element r of the four groups as "%f %f %f %f".
    static bool WriteIntValues(qdl::XmlElement* pElement, const QMIntArray& aiValues);
    // Appends the int of every child element (0 for one that is no number).
    static void ReadIntValues(const qdl::XmlElement* pElement, QMIntArray* paiValues);
    static bool WriteMatrix(qdl::XmlElement* pElement, const QMMatrix4& matrix);
    // Rows that are missing leave their elements; a word that is no number
    // reads as positive infinity. Always true.
    static bool ReadMatrix(const qdl::XmlElement* pElement, QMMatrix4* pMatrix);
    // --- end of main document, registry and data entries -----------------

    // --- Images, case properties and the digital signature ---------------
    // Images: an entry whose name ends in ".raw" (any case) holds width and
    // height as little-endian int32, then the RGB pixels row after row as the
    // image holds them; any other entry holds a JPEG file (first scanline = the
    // image's last row). WriteImage replaces an entry of the same name.
    bool WriteImage(const QMString& sFilename, const QMRGBImage& image);
    // Fills a 3-component image; a raw entry too short for the size in its
    // header, or with a width or height below 1, is refused. The entry may
    // hold what its own header declares: a raw one its pixels and at most
    // QMFX_MAX_RAW_TRAILING_BYTES more, a JPEG one (whose frame header must
    // lie in its first QMFX_IMAGE_HEAD_BYTES) at most 8 bytes a sample and
    // QMFX_MAX_JPEG_TRAILING_BYTES more; a larger one is refused before it
    // is decoded. Memory that runs out fails the read, logged.
    bool ReadImage(const QMString& sFilename, QMRGBImage* pImage);
    // The properties entry: root "QMFxProperties" holding one
    // "PropertySetCollection". Writing replaces an entry of the same name;
    // reading appends the sets to the collection and leaves it as it was on
    // failure.
    bool WriteProperties(const QMString& sFilename, const qdl::PropertySetCollection& properties);
    bool ReadProperties(const QMString& sFilename, qdl::PropertySetCollection* properties);
    // The digital signature is an integrity checksum, not a proof of origin:
    // the MD5 digest of the contents of every entry whose folder begins with
    // "Database" or "Case" (any case), in archive order, followed by the salt,
    // as 32 upper-case hexadecimal digits. Anyone who knows the salt can sign
    // changed data anew. Entries at the root ("QMF.xml") and in other folders
    // do not take part; encrypted entries are digested decrypted.
    bool CreateDigitalSignature(QMString* psSignature);
    // Writes the text into "DigitalSignature" of "FileInfo" in "QMF.xml".
    bool StoreDigitalSignature(const QMString& sSignature);
    // True when the computed signature equals the stored one (none stored:
    // false). A signing Close replaces a stored signature that no longer
    // matches the data only after this succeeded on the writable archive: a
    // file opened for append is verified before it is changed, else it is not
    // signed anew (Close then fails and the old signature stays).
    bool VerifyDigitalSignature();
    // The salt of the signature; default QMODigitalSignature::DefaultSalt(),
    // the format's fixed value. Signatures made with another salt verify only
    // with that salt.
    void SetDigitalSignatureSalt(const QMString& sSalt);
    QMString GetDigitalSignatureSalt() const;

private:
    // ReadImage but for running out of memory.
    bool ReadImageEntry(const QMString& sFilename, QMRGBImage* pImage);
    // Closes the archive in abort mode and forgets the state of the open archive.
    void AbortClose();
    // Forgets what belongs to the open archive (after any close).
    void ForgetOpenState();
    // Forgets the staged entry (closed, dropped or never opened).
    void ForgetStaged();
    // Called from a catch block. An error of the kit (or an allocation failure)
    // closes the archive in abort mode and, when bLog, logs szPrefix + "Error
    // returned from file access library : " + its description; false. Any
    // other exception is thrown on.
    bool OnKitError(const std::exception& e, const char* szPrefix, bool bLog);
    // Called from a catch block of a look-up or listing: an allocation that
    // fails fails that call alone (logged when bLog, after szPrefix); anything
    // else goes to OnKitError.
    bool OnReadError(const std::exception& e, const char* szPrefix, bool bLog);
    // Called from a catch block of an entry read: damage to the entry, a wrong
    // password or an allocation failure fails the read alone (logged when
    // bLog); an error of the file goes to OnKitError.
    bool OnEntryError(const std::exception& e, const QMString& sFilename, bool bLog);
    // Whether the file at sPath (or the memory file) is what a create that
    // did not finish leaves: nothing, or entries without an end record.
    bool HoldsUnfinishedCreate(const std::string& sPath);
    // Whether the kit's exception says another writer changed the file.
    static bool IsOtherWriter(const std::exception& e);
    // Whether it says what the file holds now, the session ended: another
    // writer's work, or no file at all (the file was removed while open).
    static bool SaysWhatTheFileHolds(const std::exception& e);
    // Appends the whole entry to the memory file, or with a sink (memFile
    // unused) hands its bytes to it as they come; a missing entry, one of
    // more than uMaxBytes, or (puExpected) of another size than *puExpected
    // fails, each logged by logMode; kit errors go to OnEntryError.
    bool ExtractEntry(const QMString& sFilename, LogMode logMode, zipkit::ZipMemFile& memFile,
                      const std::uint64_t* puExpected, std::uint64_t uMaxBytes,
                      const std::function<void(const unsigned char*, std::size_t)>* pSink = nullptr,
                      std::uint64_t* puDeclared = nullptr);
    // A new entries stamp.
    void EntriesChanged();
    // Opens the kit archive on a path (UTF-8) or on m_pMemFile.
    bool OpenKit(const std::string& sPath, QMZipAccessMode mode);
    // Closes the kit archive normally and logs what its close could not do
    // though the new state stands. False when it fails: the archive stays
    // open when the kit can close it again, else it is closed and the
    // reason kept.
    bool CloseKit();
    // After the kit ended a writable archive for an error (description),
    // with its new state written or not, or for a cause whose description
    // says what the file holds (SaysWhatTheFileHolds): keeps the reason
    // that later closes give.
    void EndSession(const std::string& sDescription, bool bNewStateWritten, bool bSaysWhatFileHolds);
    // The checks of every whole-entry writer, each logged: closed (szClosed,
    // %1: the name), read only, blank name, unsafe name, unencrypted append.
    bool CheckWritable(const QMString& sFilename, const char* szClosed);
    // True (logged) when the name is empty, absolute, or holds a drive prefix,
    // a ".." component or a control character.
    bool RefusesName(const QMString& sFilename);
    // True (logged) when an archive opened for append holds encrypted entries
    // and no password is in force.
    bool RefusesUnencryptedAppend();
    bool PasswordInForce() const;
    // Adds the memory file as the entry, then removes the older entries of the
    // same name. szRefused (%1: the name) is logged when the kit refuses; kit
    // errors are handled by OnKitError.
    bool AddEntry(const QMString& sFilename, zipkit::ZipMemFile& memFile, int iLevel, int iSmartness,
                  int iBufferSize, const char* szRefused);
    // The same for an entry of up to uNumBytes bytes (counted as long work)
    // that add(name in UTF-8) gives to the kit.
    bool AddEntryBy(const QMString& sFilename, std::uint64_t uNumBytes, const char* szRefused,
                    const std::function<bool(const std::string&)>& add);
    // Writes iNumItems items of iItemSize bytes at pData as the entry, read as
    // it is written (no copy); on a big-endian host with each iSwapSize bytes
    // reversed.
    bool WriteItems(const QMString& sFilename, const void* pData, int iNumItems, int iItemSize, int iSwapSize);
    // Adds an entry of uNumBytes that source(offset, buffer, bytes) makes, at the archive's level.
    bool AddMadeEntry(const QMString& sFilename, std::uint64_t uNumBytes,
                      const std::function<void(std::uint64_t, unsigned char*, std::size_t)>& source,
                      const char* szRefused);
    // Calls visit(index, folder, separators in the folder) for each entry in
    // archive order (see GetEntryFolder); a kit error goes to OnKitError.
    bool ForEachEntryFolder(const char* szErrorPrefix,
                            const std::function<void(int, const QMString&, int)>& visit);
    // The message of a read that found no entry of that name; it names the
    // first entry that holds the name below a folder of its own (letter case
    // ignored), as an archive packed with the folder around its entries does.
    qdl::String NotFoundMessage(const QMString& sFilename);
    // Removes every entry of the name (UTF-8) but the last one, the entry just
    // added: a damaged archive may hold several. False when the kit refuses.
    bool RemoveOlderEntries(const std::string& sName);
    // Signs the archive before it closes: creates the signature and stores it.
    bool SignArchive();

    QMString m_sFileName;
    qdl::ref<QMFxZipMemFile> m_pMemFile;
    bool m_bReadOnly;
    bool m_bAppendMode;
    zipkit::ZipArchive* m_pZipArchive;
    int m_iCompressionLevel;
    int m_iSmartness;
    int m_iAddBufferSize;
    int m_iSecondBufferSize;
    bool m_bCreateDigitalSignature;
    qdl::ref<qdl::Logger> m_pLogger;
    // Set when an archive opened for append held encrypted entries at opening.
    bool m_bHoldsEncryptedEntries;
    // A staged entry is open.
    bool m_bStagedOpen;
    // Name of the staged entry (stored form), whose namesakes go when it closes.
    std::string m_sStagedName;
    bool m_bLastReadFailedOnPassword = false;
    bool m_bLastReadMetReplacedEntry = false;
    // Why the writable archive last open was ended by an error, with what
    // its file holds; empty when none did. Kept until the next open.
    qdl::String m_sSessionEnd;
    bool m_bCreating = false;  // the archive open was created by this object
    // An entry read failed because another program overwrote it (kept until the next open).
    bool m_bReadMetChange = false;
    std::uint64_t m_uEntriesStamp = 0;
    // The registry lists of the main document as of m_uRegistryStamp.
    std::shared_ptr<const QMFxRegistryLists> m_pRegistryLists;
    std::uint64_t m_uRegistryStamp = 0;
    // While open, large array buffers of released blocks are kept for the next block of their kind.
    std::unique_ptr<QMArrayRecycling> m_pArrayRecycling;

    // --- Images, case properties and the digital signature ---------------
    // Whether a signing Close may replace the stored signature with sSignature:
    // yes when none is stored, when it equals sSignature, or when
    // VerifyDigitalSignature succeeded since the last signing; logged when not.
    bool MayReplaceStoredSignature(const QMString& sSignature);
    QMString m_sSignatureSalt = QMODigitalSignature::DefaultSalt();
    // VerifyDigitalSignature succeeded on the writable archive: a stored
    // signature that no longer matches may be replaced by the next signing.
    bool m_bStoredSignatureVerified = false;
};
