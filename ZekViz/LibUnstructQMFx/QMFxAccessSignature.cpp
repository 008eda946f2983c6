// QMFxAccess: the digital signature over the database and case entries, and
// its salt.

#include "QMFxAccess.h"

#include "QMFxAccessNames.h"
#include "ZipKit.h"

#include <algorithm>
#include <climits>

namespace {

// Entries of these folders (compared upper-cased, by prefix) are digested.
bool IsSignedFolder(QMString sFolder)
{
    // The parameter is a copy, so upper-casing it leaves the caller's folder name alone. Left(8)
    // and Left(4) match the lengths of the two literals and must change with them:
    // "Database\Nodes" is cut to "DATABASE" and accepted, and "Cases" is cut to "CASE".
    sFolder.MakeUpper();
    return sFolder.Left(8) == QMString(L"DATABASE") || sFolder.Left(4) == QMString(L"CASE");
}

// Copy buffer of an extraction: the entry's size, from 64 KiB up to 4 MiB.
std::size_t CopyBufferSize(std::uint64_t uSize)
{
    // Clamped in 64 bits before the cast, so a huge size cannot wrap to a small buffer on a 32-bit
    // build. A size of 10 gives 65536, 1000000 stays as it is, and 10000000 gives 4194304.
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(uSize, 65536, 4194304));
}

void Digest(QMODigitalSignature& signature, const unsigned char* pData, std::uint64_t uCount)
{
    // AppendData takes an int count, so longer runs are split. 5000000000 bytes go in as
    // 2147483647, 2147483647 and 705032706. A count of 0 appends nothing.
    while (uCount > 0) {
        const int iChunk = static_cast<int>(std::min<std::uint64_t>(uCount, INT_MAX));
        signature.AppendData(pData, iChunk);
        pData += iChunk;
        uCount -= static_cast<std::uint64_t>(iChunk);
    }
}

} // namespace

void QMFxAccess::SetDigitalSignatureSalt(const QMString& sSalt) { m_sSignatureSalt = sSalt; }

QMString QMFxAccess::GetDigitalSignatureSalt() const { return m_sSignatureSalt; }

// Feeds the contents of the signed entries, in the order ForEachEntryFolder visits them, into one
// running signature. The same contents visited in another order are appended in another order.
// *psSignature is written only on success, so after a false return it still holds what the caller
// put there.
bool QMFxAccess::CreateDigitalSignature(QMString* psSignature)
{
    QDL_ASSERT(psSignature);
    if (!psSignature)
        return false;
    if (IsClosed()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Archive is not open."));
        return false;
    }
    QMODigitalSignature signature;
    signature.SetSalt(m_sSignatureSalt);
    signature.Reset();
    // Shared by all calls of the lambda, which returns nothing and so cannot stop the walk. Once
    // it is set, later entries return at once, which keeps the first failure from being
    // overwritten by a later success and limits the log to one failing entry.
    bool bFailed = false;
    const bool bWalked = ForEachEntryFolder("", [&](int iIndex, const QMString& sFolder, int) {
        const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(iIndex);
        if (bFailed || !pHeader || !IsSignedFolder(sFolder))
            return;
        const std::uint64_t uSize = pHeader->GetUncomprSize();
        // Both conditions count: an entry marked as a directory that still declares contents is
        // digested like a file.
        if (pHeader->IsDirectory() && uSize == 0)
            return;  // a folder entry has no contents
        bool bSaid = false;  // the kit's error said why
        // Digested as it is decoded: the signature holds no entry whole. The
        // kit checks the count and the CRC at its end.
        const zipkit::ZipEntrySink digest = [&signature](const unsigned char* pData, std::size_t n) {
            Digest(signature, pData, n);
        };
        // The password test comes first, so ExtractFile is not called for an encrypted entry that
        // has no password. That case and a false result from ExtractFile throw nothing, so bSaid
        // stays false and the message below names the entry.
        try {
            // Without a password the kit cannot decrypt.
            bFailed = (pHeader->IsEncrypted() && !PasswordInForce()) ||
                      !m_pZipArchive->ExtractFile(iIndex, digest, CopyBufferSize(uSize));
        } catch (const std::exception& e) {
            // A damaged entry fails the signature, not the archive.
            OnEntryError(e, QMFxAccessNames::FromUtf8(pHeader->GetFileName()), true);
            bFailed = true;
            // Only an error that IsOtherWriter recognises silences the general message below.
            // After any other exception that message is logged as well.
            bSaid = IsOtherWriter(e);
        }
        if (bFailed && !bSaid)
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The entry '%1' cannot be read to compute the digital signature.")
                                             .arg(QMFxShownEntryName(QMFxAccessNames::FromUtf8(pHeader->GetFileName()))));
    });
    if (!bWalked || bFailed)
        return false;
    *psSignature = signature.GetSignature();
    return true;
}

// Reads the whole main document, changes the text of one element and stores the document again, so
// its other contents are carried over. A main document without FileInfo is refused, while a
// missing DigitalSignature element is added.
bool QMFxAccess::StoreDigitalSignature(const QMString& sSignature)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p()))
        return false;
    qdl::XmlElement* pRoot = doc->getRootElement(qdl::String("QMF"));
    QDL_ASSERT(pRoot);
    qdl::XmlElement* pFileInfo = pRoot ? pRoot->firstChildElement(qdl::String("FileInfo")) : nullptr;
    if (!pFileInfo) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No <FileInfo> present"));
        return false;
    }
    qdl::XmlElement* pSignature = pFileInfo->firstChildElement(qdl::String("DigitalSignature"));
    if (!pSignature)
        pSignature = pFileInfo->addChildElement(qdl::String("DigitalSignature"), qdl::String());
    if (pSignature)
        pSignature->setValueText(QMToQdlString(sSignature));
    // The null test also covers a failed addChildElement, so a document without the new signature
    // is not stored.
    if (!pSignature || !StoreMainDocument(*doc)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Could not write main document with new digital signature."));
        return false;
    }
    return true;
}

// Recomputes the signature and compares it with the stored text. The && chain stops at the first
// failure, so false can mean an unreadable entry or stored signature as well as a mismatch.
bool QMFxAccess::VerifyDigitalSignature()
{
    QMString sComputed, sStored;
    const bool bVerified = CreateDigitalSignature(&sComputed) && ReadDigitalSignature(&sStored) &&
                           sStored == sComputed;
    // The result is kept for MayReplaceStoredSignature, and only while the archive is open for
    // writing. A failed verification also clears an earlier success.
    if (!IsClosed() && !m_bReadOnly)
        m_bStoredSignatureVerified = bVerified;
    return bVerified;
}

bool QMFxAccess::MayReplaceStoredSignature(const QMString& sSignature)
{
    // The flag is copied and cleared before any return, so one successful verification vouches for
    // one call only. The next call needs a new VerifyDigitalSignature to count as verified.
    const bool bVerified = m_bStoredSignatureVerified;
    m_bStoredSignatureVerified = false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !InternalReadXmlFile(QMString(L"QMF.xml"), LOG_SILENT, doc.p()))
        return true;  // storing the signature reports the unreadable main document
    const qdl::XmlElement* pStored = GetFileInfoChild(*doc, qdl::String("DigitalSignature"));
    const QMString sStored = pStored ? QMFromQdlString(pStored->valueText()) : QMString(L"");
    // Without a verification, replacing is allowed only where no different signature would be
    // lost. A blank stored text or one equal to the new signature passes, but stored "A" against
    // new "B" is refused.
    if (bVerified || sStored.IsBlank() || sStored == sSignature)
        return true;
    QDL_LOG_ERROR(m_pLogger.p(), qdl::String("The digital signature stored in the archive was not verified before "
                                             "the archive was changed; it is not replaced."));
    return false;
}
