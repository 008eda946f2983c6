// Opening an existing container for reading or for appending: one Database
// and one Case per entry of the main document, owned by the file until close.

#include "zekqmfxFile.h"

#include "QMFxAccess.h"
#include "qdlAssert.h"
#include "qdlXmlDocument.h"
#include "zekConvert.h"
#include "zekPtrRef.h"
#include "zekqmfxCase.h"
#include "zekqmfxCasePrivate.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxDatabasePrivate.h"
#include "zekqmfxFilePrivate.h"
#include "zekqmfxLog.h"
#include "zekqmfxQMFxComponent.h"

#include <new>

namespace zek {
namespace qmfx {

namespace {

// False, reported, before the component's start-up.
bool componentInitialized()
{
    if (QMFxComponent::isInitialized()) return true;
    QDL_FAIL_MSG("QMFx Component has not been properly initialized.");
    QMFX_API_ERROR(qdl::String("QMFx Component has not been properly initialized."));
    return false;
}

} // namespace

bool File::open(const zek::Str& filename)
{
    const CallLock callLock = lockCalls(m_private->calls());
    return open(filename, zek::Str());
}

bool File::open(const zek::Str& filename, const zek::Str& password)
{
    const CallLock callLock = lockCalls(m_private->calls());
    m_private->close();
    return m_private->openGuarded(filename, password, false);
}

bool File::openForAppend(const zek::Str& filename)
{
    const CallLock callLock = lockCalls(m_private->calls());
    return openForAppend(filename, zek::Str());
}

bool File::openForAppend(const zek::Str& filename, const zek::Str& password)
{
    const CallLock callLock = lockCalls(m_private->calls());
    m_private->close();
    return m_private->openGuarded(filename, password, true);
}

void File::setBindingWithoutPasswords(const zek::Str& bindingName)
{
    const CallLock callLock = lockCalls(m_private->calls());
    m_private->m_bindingWithoutPasswords = bindingName;
}

bool FilePrivate::openGuarded(const zek::Str& filename, const zek::Str& password, bool forAppend)
{
    try {
        return forAppend ? openForAppend(filename, password) : open(filename, password);
    } catch (const std::bad_alloc&) {
        QMFX_API_ERROR(qdl::String("Not enough memory to open the QMFx file."));
        abandon();
        return false;
    }
}

bool FilePrivate::open(const zek::Str& filename, const zek::Str& password)
{
    if (!componentInitialized()) return false;
    if (filename.isEmpty()) {
        QMFX_API_ERROR(qdl::String("File name string is empty."));
        return false;
    }
    if (!openContainer(filename, password, false)) return false;
    m_openedForRead = true;
    return true;
}

bool FilePrivate::openForAppend(const zek::Str& filename, const zek::Str& password)
{
    if (!componentInitialized()) return false;
    if (filename.isEmpty()) {
        QMFX_API_ERROR(qdl::String("File name string is empty."));
        QDL_ASSERT(!filename.isEmpty());
        return false;
    }
    return openContainer(filename, password, true);
}

bool FilePrivate::openContainer(const zek::Str& filename, const zek::Str& password, bool forAppend)
{
    if (forAppend) return openContainerOnce(filename, password, true);
    // Another program may append to the file while it is read. Its close
    // overwrites the end record of the state read before anything else of
    // it, so a try whose end record still stands after the main document and
    // the databases were read read one whole state. A try that met the
    // writer is made again and says nothing.
    const int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        qdl::LogHold held;
        const bool opened = openContainerOnce(filename, password, false);
        if (opened ? !m_qmfxAccess->FileChangedSinceOpen() : !m_openMetChange) {
            held.release();
            return opened;
        }
        if (opened) abandon();
        if (attempt == kTries) break;
    }
    const QMString name = QMFromStr(filename);
    QMFX_API_ERROR(qdl::String(QMFxAccess::IsBeingWrittenInThisProgram(name)
                                   ? "The file '%1' is being written in this program; try again once it is written."
                                   : "The file '%1' is being written by another program; try again once it is written.")
                       .arg(QMToQdlString(name)));
    return false;
}

bool FilePrivate::openContainerOnce(const zek::Str& filename, const zek::Str& password, bool forAppend)
{
    // A container whose close failed is given up rather than lost with its
    // storage object.
    abandon();
    m_openMetChange = false;
    m_openedForRead = false;
    m_qmfxAccess = new (std::nothrow) QMFxAccess;
    if (!m_qmfxAccess) {
        QMFX_API_ERROR(qdl::String(forAppend ? "Error opening file for append." : "Error opening file."));
        return false;
    }

    if (!m_qmfxAccess->Open(QMFromStr(filename), forAppend ? QM_ZIP_APPEND : QM_ZIP_READ_ONLY)) {
        m_qmfxAccess->Close();
        QMFX_API_ERROR(qdl::String(forAppend ? "Error opening file for append." : "Error opening file."));
        abandon();
        return false;
    }
    if (m_qmfxAccess->IsClosed()) {
        QMFX_API_ERROR(qdl::String("Unknown error while opening the QMFx file."));
        abandon();
        return false;
    }
    if (forAppend) m_qmfxAccess->SetAppendMode();

    // Encryption that no password opens is refused as such.
    QMString unreadable;
    bool strong = false;
    if (m_qmfxAccess->FindUnreadableEncryption(&unreadable, &strong)) {
        QMFX_API_ERROR(qdl::String("The file is encrypted with %1 (entry '%2'), which is not supported, with or "
                                   "without a password: only WinZip AES encryption is read.")
                           .arg(qdl::String(strong ? "PKWARE strong encryption" : "traditional zip encryption"))
                           .arg(QMFxShownEntryName(unreadable)));
        abandon();
        return false;
    }
    // Encrypted entries are read, and appended entries written, with the
    // archive's password; an unencrypted archive gets no encrypted entries.
    if (m_qmfxAccess->HasEncryptedEntries()) {
        if (password.isEmpty() && !m_bindingWithoutPasswords.isEmpty()) {
            QMFX_API_ERROR(qdl::String("The file is password protected; the %1 binding does not open such files "
                                       "(use C++).")
                               .arg(zek::Convert::toQdlString(m_bindingWithoutPasswords)));
            abandon();
            return false;
        }
        if (password.isEmpty()) {
            QMFX_API_ERROR(qdl::String(forAppend ? "The file is password protected. Give its password to append to it."
                                                 : "The file is password protected. Give its password to open it."));
            abandon();
            return false;
        }
        if (!m_qmfxAccess->SetPassword(QMFromStr(password))) {
            QMFX_API_ERROR(qdl::String(forAppend ? "Error opening file for append." : "Error opening file."));
            abandon();
            return false;
        }
    }
    // Without its main document (one with the root "QMF") the container's
    // content cannot be found; a wrong password ends here too.
    qdl::ref<qdl::XmlDocument> mainDocument = qdl::XmlDocument::create();
    if (!m_qmfxAccess->ReadAndValidateMainDocumentFile(mainDocument.p())) {
        QMFX_API_ERROR(qdl::String(m_qmfxAccess->LastReadFailedOnPassword()
                                       ? "The password given for the file is wrong."
                                       : "Could not read the main document of the QMFx file."));
        abandon();
        return false;
    }

    if (forAppend) {
        // A signed container is signed again at close only when its stored
        // signature matches its data now.
        bool signature = false;
        m_qmfxAccess->GetFileDetails(nullptr, &signature, nullptr, nullptr);
        if (signature && !m_qmfxAccess->VerifyDigitalSignature()) {
            QMFX_API_ERROR(qdl::String(
                "The digital signature of the file does not match its data. The file will not be signed again."));
            signature = false;
        }
        m_qmfxAccess->SetCreateDigitalSignature(signature);

        QMString vendorName;
        QMString exportApplication;
        m_qmfxAccess->GetVendorInfo(nullptr, &vendorName, &exportApplication);
        m_qmfxAccess->SetVendorInfo(QMFX_VENDOR_ID, vendorName, exportApplication);
    }

    if (!makeObjectsFromEntries()) {
        abandon();
        return false;
    }
    return true;
}

bool FilePrivate::makeObjectsFromEntries()
{
    // The registry is read from the main document again: it must be there.
    if (!m_qmfxAccess->ReadRegistryLists()) {
        QMFX_API_ERROR(qdl::String("Could not read the main document of the QMFx file."));
        return false;
    }
    int databaseCount = 0;
    m_qmfxAccess->GetNumDatabases(&databaseCount);
    for (int i = 0; i < databaseCount; ++i) {
        QMFxInfoDatabase info;
        // An entry without a valid id (damaged, or not readable) makes no
        // database: it could not parse, and must not reach the assertion of
        // a database without its internal one.
        if (!m_qmfxAccess->GetDatabaseByIndex(i, &info) || info.iID < 0) {
            QMFX_API_ERROR(qdl::String("Error reading database (index %1) from file.").arg(i));
            return false;
        }
        // Registration takes the file's reference; an object that was not
        // registered dies with tmp.
        const zek::PtrRef<Database> tmp(new Database(m_owner, info.iID));
        QDL_ASSERT(tmp);
        if (!tmp || !tmp->internal_parse()) {
            QMFX_API_ERROR(qdl::String("Error reading database (index %1) from file.").arg(i));
            return false;
        }
    }
    int caseCount = 0;
    m_qmfxAccess->GetNumCases(&caseCount);
    for (int j = 0; j < caseCount; ++j) {
        const zek::PtrRef<Case> tmp(new Case(m_owner, j));
        QDL_ASSERT(tmp);
    }
    return true;
}

} // namespace qmfx
} // namespace zek
