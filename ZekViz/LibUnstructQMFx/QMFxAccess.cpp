// QMFxAccess: construction, settings, password, opening, reopening and closing.

#include "QMFxAccess.h"

#include "QMFxAccessNames.h"
#include "QMFxLogger.h"
#include "QMOFile.h"
#include "QMOUtils.h"
#include "ZipKit.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <new>
#include <vector>

using QMFxAccessNames::SecretText;
using zipkit::ZipArchive;

namespace {


// Gives 0 for a value outside the three modes. ModeIsKnown takes 0 as unknown, so none of the
// kit's constants used here may be 0.
int KitOpenMode(QMZipAccessMode mode)
{
    switch (mode) {
    case QM_ZIP_APPEND: return ZipArchive::zipOpen;
    case QM_ZIP_READ_ONLY: return ZipArchive::zipOpenReadOnly;
    case QM_ZIP_CREATE: return ZipArchive::zipCreate;
    }
    return 0;
}

bool ModeIsKnown(QMZipAccessMode mode) { return KitOpenMode(mode) != 0; }

// What the kit's exception, or a failed allocation, says. Called in a
// handler: another exception (an assertion's, for instance) goes on to the
// caller.
std::string KitFailure(const std::exception& e)
{
    if (const zipkit::ZipException* pZip = dynamic_cast<const zipkit::ZipException*>(&e))
        return pZip->GetErrorDescription();
    // The bare throw passes on the exception being handled with its own type. Outside a catch
    // block it would end the program.
    if (!dynamic_cast<const std::bad_alloc*>(&e))
        throw;
    return e.what();
}

// The kit's description as a sentence, for a message that goes on after it:
// a final period where it has none ("... No space left on device").
std::string AsSentence(std::string sDescription)
{
    // An empty description counts as already ended, which keeps back() off an empty string and
    // leaves the text empty.
    const char cLast = sDescription.empty() ? '.' : sDescription.back();
    if (cLast != '.' && cLast != '!' && cLast != '?')
        sDescription += '.';
    return sDescription;
}

// Whether the bytes are those of a create that did not finish: nothing, or
// entries (a local header first) with no end record in the last 64 KiB where
// a reader looks for one. read(offset, buffer, count) gives the bytes read.
bool IsUnfinishedCreate(std::uint64_t uLength,
                        const std::function<std::size_t(std::uint64_t, void*, std::size_t)>& read)
{
    static const unsigned char kLocalHeader[4] = {'P', 'K', 3, 4};
    static const unsigned char kEndRecord[4] = {'P', 'K', 5, 6};
    if (uLength == 0)
        return true;
    unsigned char head[4];
    // A file shorter than four bytes, or one that starts with anything but a local header, is
    // taken to be something other than a broken create.
    if (read(0, head, sizeof head) != sizeof head || !std::equal(head, head + 4, kLocalHeader))
        return false;
    // An end record is 22 bytes plus a comment of at most 0xffff, so its signature must start
    // within the last 65557 bytes. A shorter file is read whole.
    const std::size_t uTail = static_cast<std::size_t>(std::min<std::uint64_t>(uLength, 22 + 0xffff));
    std::vector<unsigned char> tail(uTail);
    if (read(uLength - uTail, tail.data(), uTail) != uTail)
        return false;
    return std::search(tail.begin(), tail.end(), kEndRecord, kEndRecord + 4) == tail.end();
}

} // namespace

QMFxZipMemFile::QMFxZipMemFile() : m_pMemFile(new zipkit::ZipMemFile(1024)) {}

QMFxZipMemFile::~QMFxZipMemFile() {}

QMFxAccess::QMFxAccess()
    : m_bReadOnly(false),
      m_bAppendMode(false),
      m_pZipArchive(nullptr),
      m_iCompressionLevel(-1),
      m_iSmartness(ZipArchive::zipsmDefault),
      m_iAddBufferSize(65536),
      m_iSecondBufferSize(65536),
      m_bCreateDigitalSignature(false),
      m_bHoldsEncryptedEntries(false),
      m_bStagedOpen(false)
{
    try {
        m_pZipArchive = new ZipArchive;
    } catch (const std::bad_alloc&) {
        // Without an archive the object acts as a closed one: IsClosed gives true and Open returns
        // false.
        m_pZipArchive = nullptr;
    }
    QDL_ASSERT(m_pZipArchive);
    SetCompression(-1, ZipArchive::zipsmDefault, 65536, 65536);
    EntriesChanged();
    try {
        m_pLogger = qdl::LogManager::instance()->logger(qdl::String(kQMFxLoggerName));
    } catch (...) {
        delete m_pZipArchive;  // no destructor runs for an object not made
        throw;
    }
}

QMFxAccess::~QMFxAccess()
{
    try {
        // A forked child lets go of its parent's archive without a word.
        if (!IsClosed() && !IsOpenInAnotherProcess())
            Close();
    } catch (...) {
        // An assertion action that throws must not leave a destructor.
    }
    // Close may have been skipped above, or may have failed and left the archive open, so whatever
    // is still open is given up before the archive is deleted.
    AbortClose();
    delete m_pZipArchive;
}

// Only stores the four values; an archive that is already open is not told of them here.
void QMFxAccess::SetCompression(int iLevel, int iSmartness, int iAddBufferSize, int iSecondBufferSize)
{
    m_iCompressionLevel = iLevel;
    m_iSmartness = iSmartness;
    m_iAddBufferSize = iAddBufferSize;
    m_iSecondBufferSize = iSecondBufferSize;
}

void QMFxAccess::SetAppendMode() { m_bAppendMode = true; }

void QMFxAccess::SetCreateDigitalSignature(bool bCreate) { m_bCreateDigitalSignature = bCreate; }

QMString QMFxAccess::GetFileName() const { return m_sFileName; }

// A missing archive counts as closed, so code that has passed this test can use m_pZipArchive
// without a null check.
bool QMFxAccess::IsClosed() const { return !m_pZipArchive || m_pZipArchive->IsClosed(true); }

// Needs an open archive, and sets the encryption method before the password. The cached registry
// lists are dropped even when the call then fails.
bool QMFxAccess::SetPassword(const QMString& sPassword)
{
    // What could be read may change with the password.
    m_pRegistryLists.reset();
    if (IsClosed()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Cannot set password, file is closed"));
        return false;
    }
    if (!m_pZipArchive->SetEncryptionMethod(ZipArchive::encWinZipAes256)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Failed to set archive encryption method"));
        return false;
    }
    try {
        SecretText password;
        if (!QMFxAccessNames::ToUtf8(sPassword, &password.Str()) || !m_pZipArchive->SetPassword(password.Str(), -1)) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Failed to set password on file"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // A kit exception ends the session, so the archive is closed after this failure, whereas
        // the false returns above leave it as it was.
        return OnKitError(e, "", true);
    }
}

// The method alone does not prove a password: SetPassword sets the method first and can then fail
// on the password itself.
bool QMFxAccess::PasswordInForce() const
{
    if (!m_pZipArchive || m_pZipArchive->GetEncryptionMethod() == ZipArchive::encNone)
        return false;
    SecretText password(m_pZipArchive->GetPassword());
    return !password.Str().empty();
}

// Tests from cheap to costly: the extension in any letter case, then existence, and only then the
// archive, opened read-only to look for the main document. A damaged archive or a lack of memory
// gives false; other exceptions reach the caller.
bool QMFxAccess::IsQMFxFile(const QMString& sFilename)
{
    if (QMFile::GetFileExtension(sFilename).CompareNoCase(QMString(L".qmfx")) != 0)
        return false;
    if (!QMFile::Exists(sFilename, 3))
        return false;
    std::string sPath;
    if (!QMFxAccessNames::ToUtf8(sFilename, &sPath))
        return false;
    try {
        ZipArchive zip;
        zip.Open(sPath, ZipArchive::zipOpenReadOnly);
        if (zip.IsClosed(true) || zip.GetCount() == 0)
            return false;
        // The look-up that reads the main document finds it.
        const bool bFound = zip.FindFile("QMF.xml", ZipArchive::ffDefault, false) >= 0;
        zip.Close(ZipArchive::afNoException);
        return bFound;
    } catch (const zipkit::ZipException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool QMFxAccess::IsOtherWriter(const std::exception& e)
{
    const zipkit::ZipException* pZip = dynamic_cast<const zipkit::ZipException*>(&e);
    return pZip && pZip->GetCause() == zipkit::ZipException::otherWriter;
}

// For these two causes the kit's description already tells the state of the file, so EndSession
// keeps it word for word instead of adding a sentence that might contradict it.
bool QMFxAccess::SaysWhatTheFileHolds(const std::exception& e)
{
    const zipkit::ZipException* pZip = dynamic_cast<const zipkit::ZipException*>(&e);
    return pZip && (pZip->GetCause() == zipkit::ZipException::otherWriter ||
                    pZip->GetCause() == zipkit::ZipException::fileRemoved);
}

// A name that cannot be encoded counts as not being written.
bool QMFxAccess::IsBeingWrittenInThisProgram(const QMString& sFilename)
{
    std::string sPath;
    return QMFxAccessNames::ToUtf8(sFilename, &sPath) && ZipArchive::IsBeingWrittenInThisProcess(sPath);
}

bool QMFxAccess::Open(const QMString& sFilename, QMZipAccessMode mode)
{
    QDL_ASSERT(m_pZipArchive);
    if (!m_pZipArchive)
        return false;
    if (!IsClosed()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The archive is open, close it before opening."));
        return false;
    }
    if (sFilename.IsBlank()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No filename specified."));
        return false;
    }
    // Only a create may name a file that does not exist yet.
    if (mode != QM_ZIP_CREATE && !QMFile::Exists(sFilename, 3)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("File not found. '%1'").arg(QMToQdlString(sFilename)));
        return false;
    }
    std::string sPath;
    if (!QMFxAccessNames::ToUtf8(sFilename, &sPath)) {
        QDL_LOG_ERROR(m_pLogger.p(),
                      qdl::String("The file name '%1' cannot be encoded.").arg(QMToQdlString(sFilename)));
        return false;
    }
    // Stored only after every check has passed, so a refused call leaves the name and memory file
    // of the last session for Reopen. Clearing the memory file makes OpenKit and Reopen take the
    // path.
    m_sFileName = sFilename;
    m_pMemFile = nullptr;
    return OpenKit(sPath, mode);
}

bool QMFxAccess::Open(QMFxZipMemFile* pMemFile, QMZipAccessMode mode)
{
    QDL_ASSERT_EXPR(m_pZipArchive && pMemFile, "m_pZipArchive && pMemFile");
    if (!m_pZipArchive || !pMemFile)
        return false;
    if (!IsClosed()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The archive is open, close it before opening."));
        return false;
    }
    // A blank name is what makes the later messages say "(memory)".
    m_sFileName = QMString(L"");
    m_pMemFile = pMemFile;
    return OpenKit(std::string(), mode);
}

// Common end of both Open overloads, which have already set m_sFileName and m_pMemFile. What the
// last session left behind is cleared first, so that its end message is not reported for the new
// one. The mode flags change only once the kit has opened the archive.
bool QMFxAccess::OpenKit(const std::string& sPath, QMZipAccessMode mode)
{
    ForgetOpenState();
    m_sSessionEnd = qdl::String();
    m_bReadMetChange = false;
    try {
        // An unknown mode opens nothing and throws nothing; it is caught by the IsClosed test
        // further down.
        if (ModeIsKnown(mode)) {
            if (m_pMemFile.notNull())
                m_pZipArchive->Open(m_pMemFile->GetMemFile(), KitOpenMode(mode), false);
            else
                m_pZipArchive->Open(sPath, KitOpenMode(mode), 0);
            m_bReadOnly = mode == QM_ZIP_READ_ONLY;
            m_bCreating = mode == QM_ZIP_CREATE;
        }
    } catch (const std::exception& e) {
        OnKitError(e, mode == QM_ZIP_CREATE ? "File creation error. " : "Error opening file. ", true);
        const zipkit::ZipException* pZip = dynamic_cast<const zipkit::ZipException*>(&e);
        // OnKitError has logged the kit's own message by now; this adds a likelier explanation
        // when an existing file is no valid zip.
        if (mode != QM_ZIP_CREATE && pZip && pZip->GetCause() == zipkit::ZipException::badZipFile &&
            HoldsUnfinishedCreate(sPath))
            QDL_LOG_ERROR(m_pLogger.p(),
                          qdl::String("The file '%1' holds no zip directory: a create that did not finish leaves its "
                                      "file so (killed, or given up after its close failed).")
                              .arg(QMToQdlString(m_sFileName.IsBlank() ? QMString(L"(memory)") : m_sFileName)));
        return false;
    }
    if (IsClosed()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("File still closed after opening it."));
        return false;
    }
    // Entries appended to an encrypted archive must be encrypted too.
    if (mode == QM_ZIP_APPEND)
        m_bHoldsEncryptedEntries = HasEncryptedEntries();
    try {
        m_pArrayRecycling.reset(new QMArrayRecycling);
    } catch (const std::bad_alloc&) {
        // Without it, released buffers are freed at once.
    }
    if (m_pZipArchive->WasInterrupted())
        QDL_LOG_WARNING(m_pLogger.p(), qdl::String("The file '%1' ends in an append that did not finish; its last "
                                                   "complete state is read.")
                                           .arg(QMToQdlString(m_sFileName)));
    return true;
}

// A change already noted in m_bReadMetChange is answered without asking the archive again, even
// after it was closed; OpenKit clears the flag for a new session.
bool QMFxAccess::FileChangedSinceOpen() const
{
    if (m_bReadMetChange)
        return true;
    try {
        return !IsClosed() && m_pZipArchive->ChangedSinceOpen();
    } catch (const std::exception&) {
        return false;  // a read that fails here fails again where it matters
    }
}

// Uses the name or memory file and the read-only flag that closing leaves in place. A session that
// created its file comes back in append mode, since another create would start the file afresh.
// The archive must be closed first, or Open refuses.
bool QMFxAccess::Reopen()
{
    const QMZipAccessMode mode = m_bReadOnly ? QM_ZIP_READ_ONLY : QM_ZIP_APPEND;
    if (m_pMemFile.notNull())
        return Open(m_pMemFile.p(), mode);
    return Open(m_sFileName, mode);
}

// Ends the session the way the kit does after an exception, in contrast to CloseKit, which
// completes the archive. It also works on an archive that is already closed or missing.
void QMFxAccess::AbortClose()
{
    if (m_pZipArchive)
        m_pZipArchive->Close(ZipArchive::afAfterException, false);
    ForgetOpenState();
}

// Affects writing sessions only; a read-only archive stays open. No message is logged or kept
// here, so telling of the failure is left to the caller.
void QMFxAccess::GiveUp()
{
    if (!m_bReadOnly && !IsClosed())
        AbortClose();
}

// Feeds IsUnfinishedCreate from the memory file or from the file on disk, through a reader for
// each. Any trouble on the way gives false.
bool QMFxAccess::HoldsUnfinishedCreate(const std::string& sPath)
{
    try {
        if (m_pMemFile.notNull()) {
            zipkit::ZipMemFile& mem = m_pMemFile->GetMemFile();
            return IsUnfinishedCreate(mem.GetLength(), [&](std::uint64_t uAt, void* pBuffer, std::size_t uCount) {
                return mem.ReadAt(uAt, pBuffer, uCount);
            });
        }
        // The pointer closes the file on every return; fclose is not called when fopen gave null.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(sPath.c_str(), "rb"), &std::fclose);
        if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
            return false;
        const off_t length = ftello(file.get());
        if (length < 0)
            return false;
        return IsUnfinishedCreate(static_cast<std::uint64_t>(length),
                                  [&](std::uint64_t uAt, void* pBuffer, std::size_t uCount) -> std::size_t {
                                      // A failed seek counts as zero bytes read, which
                                      // IsUnfinishedCreate sees as a short read and answers with
                                      // false.
                                      if (fseeko(file.get(), static_cast<off_t>(uAt), SEEK_SET) != 0)
                                          return 0;
                                      return std::fread(pBuffer, 1, uCount, file.get());
                                  });
    } catch (const std::exception&) {
        return false;  // only a hint is lost
    }
}

// Runs both before an open and after a session ends. The file name, memory file and read-only flag
// are left alone because Reopen needs them, and m_sSessionEnd because a later Close reports it.
void QMFxAccess::ForgetOpenState()
{
    m_bHoldsEncryptedEntries = false;
    m_bLastReadFailedOnPassword = false;
    m_bLastReadMetReplacedEntry = false;
    m_pArrayRecycling.reset();
    ForgetStaged();
    EntriesChanged();
}

void QMFxAccess::EntriesChanged()
{
    // One counter serves all objects, and being atomic it also serves several threads. Each call
    // takes a new number starting from 1, so a stamp remembered from another object or an earlier
    // session does not match by chance.
    static std::atomic<std::uint64_t> s_uLastStamp(0);
    m_uEntriesStamp = ++s_uLastStamp;
}

void QMFxAccess::ForgetStaged()
{
    m_bStagedOpen = false;
    m_sStagedName.clear();
}

// Ends the session after a kit exception, and returns false so that callers can return its result
// directly. KitFailure comes first because it may rethrow, in which case the archive is still
// untouched.
bool QMFxAccess::OnKitError(const std::exception& e, const char* szPrefix, bool bLog)
{
    const std::string sDescription = KitFailure(e);
    // Must be worked out before AbortClose, after which the archive is closed and a lost writing
    // session could no longer be told from none.
    const bool bWriting = !IsClosed() && !m_bReadOnly;
    AbortClose();
    if (bWriting)
        EndSession(sDescription, false, SaysWhatTheFileHolds(e));
    if (bLog && m_pLogger.notNull() && m_pLogger->isErrorEnabled()) {
        // The description may quote entry names of the file: taken leniently.
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String(szPrefix) + qdl::String("Error returned from file access library : ") +
                                         QMQdlStringFromUtf8(sDescription));
    }
    return false;
}

// Keeps the sentence that Close repeats for a session that ended early. The kit's own account of
// the file goes first, then a new state that did get written; otherwise nothing was saved, and the
// text depends on m_bCreating, since a file being created has no earlier state to fall back on.
void QMFxAccess::EndSession(const std::string& sDescription, bool bNewStateWritten, bool bSaysWhatFileHolds)
{
    const qdl::String sFile = QMToQdlString(m_sFileName.IsBlank() ? QMString(L"(memory)") : m_sFileName);
    const qdl::String sWhy = QMQdlStringFromUtf8(sDescription);
    if (bSaysWhatFileHolds)
        m_sSessionEnd = sWhy;  // the other writer's work, or no file
    else if (bNewStateWritten)
        m_sSessionEnd = qdl::String("The file '%1' was written, but its close failed: %2").arg(sFile).arg(sWhy);
    else if (!m_bCreating)
        m_sSessionEnd = qdl::String("Nothing of this session is in the file '%1': it ended when writing failed (%2). "
                                    "The file holds its last good state.")
                            .arg(sFile)
                            .arg(sWhy);
    else
        m_sSessionEnd = qdl::String("Nothing of this session is in the file '%1': it ended when writing failed (%2). "
                                    "The file holds no archive.")
                            .arg(sFile)
                            .arg(sWhy);
}

// Running out of memory says nothing against the archive, so it stays open and the read can be
// repeated. Any other exception goes to OnKitError, which ends the session.
bool QMFxAccess::OnReadError(const std::exception& e, const char* szPrefix, bool bLog)
{
    if (!dynamic_cast<const std::bad_alloc*>(&e))
        return OnKitError(e, szPrefix, bLog);
    if (bLog)
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String(szPrefix) + qdl::String("Not enough memory to read the archive."));
    return false;
}

bool QMFxAccess::CloseKit()
{
    try {
        m_pZipArchive->Close(ZipArchive::afNoException, false);
    } catch (const std::exception& e) {
        const std::string sDescription = KitFailure(e);
        qdl::String sSaid = qdl::String("Error returned from file access library : ");
        // Whether the archive is closed after the exception separates the two outcomes: either the
        // session is over and its end is recorded, or it is still open and the caller may close it
        // again.
        if (IsClosed()) {
            // The kit ended the archive: later closes say why.
            if (!m_bReadOnly)
                EndSession(sDescription, m_pZipArchive->CloseWroteNewState(), SaysWhatTheFileHolds(e));
            ForgetOpenState();
            sSaid += QMQdlStringFromUtf8(sDescription);
        } else {
            // Nothing of the new state was written: the archive stays open, to
            // be closed again.
            sSaid += QMQdlStringFromUtf8(AsSentence(sDescription)) +
                     qdl::String(" The archive stays open as it was: its close can be tried again.");
        }
        QDL_LOG_ERROR(m_pLogger.p(), sSaid);
        return false;
    }
    for (const std::string& sWarning : m_pZipArchive->CloseWarnings())
        QDL_LOG_WARNING(m_pLogger.p(), QMQdlStringFromUtf8(sWarning));
    ForgetOpenState();
    return true;
}

bool QMFxAccess::IsOpenInAnotherProcess() const { return m_pZipArchive && m_pZipArchive->IsOpenInAnotherProcess(); }

// Takes a writing session through a fixed order: finish the staged entry, sign, then close once.
// With the archive already closed it returns true after a normal end, but false with the kept
// message, on each call, when the session was lost or left unsigned.
bool QMFxAccess::Close()
{
    if (IsClosed()) {
        if (m_sSessionEnd.isEmpty())
            return true;
        QDL_LOG_ERROR(m_pLogger.p(), m_sSessionEnd);
        return false;
    }
    // Comes before the process test and the signing because a read-only session writes nothing.
    if (m_bReadOnly)
        return CloseKit();
    if (IsOpenInAnotherProcess()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The file '%1' was opened for writing by another process; this "
                                                 "process does not write to it.")
                                         .arg(QMToQdlString(m_sFileName)));
        AbortClose();  // lets go of this process's descriptors only
        return false;
    }

    // A staged entry left open is finished here, so that it replaces its namesake.
    if (m_bStagedOpen && !CloseNewFile()) {
        // The archive is still closed, but the result of that is dropped: the call fails because
        // the staged entry could not be finished.
        CloseKit();
        return false;
    }
    // Signed before the one close, so that the file gets one directory and no
    // earlier copy of the main document. A file that cannot be signed is
    // written as it stands, and the close says so.
    if (m_bCreateDigitalSignature && !SignArchive()) {
        const bool bWritten = CloseKit();
        // If this close failed as well, CloseKit has already logged why. Otherwise the message is
        // kept, so that a further Close does not report success for an unsigned file.
        if (bWritten) {
            m_sSessionEnd = qdl::String("The file '%1' holds the new state, but is not signed: its digital signature "
                                        "could not be made.")
                                .arg(QMToQdlString(m_sFileName));
            QDL_LOG_ERROR(m_pLogger.p(), m_sSessionEnd);
        }
        return false;
    }
    return CloseKit();
}
