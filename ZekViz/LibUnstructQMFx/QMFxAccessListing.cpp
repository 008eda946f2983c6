// QMFxAccess: archive-wide details and the listing of entries and folders.

#include "QMFxAccess.h"

#include "QMFxAccessNames.h"
#include "QMFxLogger.h"
#include "QMOFile.h"
#include "QMOUtils.h"
#include "ZipKit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

namespace {

// Bit 6 of the general purpose flag: PKWARE's strong encryption.
const unsigned kStrongEncryptionFlag = 0x40;

// The count of backslashes serves as the depth of a folder: "" and "A" give 0, "A\B" gives 1,
// "A\B\C" gives 2. Forward slashes are not counted, so the folder passed in must use backslashes.
int CountSeparators(const QMString& s) { return s.CountChar(L'\\'); }

// Equal texts, letter case ignored as the look-ups of entries ignore it; the
// null and the empty string count as the same text here.
bool SameText(const QMString& a, const QMString& b) { return (a.IsEmpty() && b.IsEmpty()) || a.CompareNoCase(b) == 0; }

// An empty text is blank too: the search finds no other character and returns npos.
bool IsBlankText(const std::string& s)
{
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

// The four outputs are optional and a null one is skipped. They are set after the scan of the
// entries, so an exception in the scan returns through OnReadError with none of them written.
// Without an archive the scan has nothing to visit and the flags come out false.
bool QMFxAccess::GetFileDetails(bool* pbCompressed, bool* pbDigitalSignature, bool* pbPassword, bool* pbBinary)
{
    bool bCompressed = false;
    bool bBinary = false;
    try {
        const std::size_t n = m_pZipArchive ? m_pZipArchive->GetCount() : 0;
        // One entry is enough to settle either flag, so the scan ends as soon as both are true.
        for (std::size_t i = 0; i < n && !(bCompressed && bBinary); ++i) {
            const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(static_cast<zipkit::ZipIndex>(i));
            if (!pHeader)
                continue;
            if (pHeader->GetCompressionRatio() < 100.0f)
                bCompressed = true;
            const QMString sName = QMFxAccessNames::FromUtf8(pHeader->GetFileName());
            // The extension is upper-cased first, so "a.dat" and "A.DAT" both mark the archive as
            // binary.
            if (QMFile::GetFileExtension(sName).Upper() == QMString(L".DAT"))
                bBinary = true;
        }
    } catch (const std::exception& e) {
        return OnReadError(e, "Error reading file. ", true);
    }
    if (pbCompressed)
        *pbCompressed = bCompressed;
    if (pbBinary)
        *pbBinary = bBinary;
    if (pbDigitalSignature) {
        // A main document that cannot be read means "no signature" here, not a failure of the
        // call. The text has to be tested as well, because ReadDigitalSignature also succeeds when
        // the signature is empty.
        QMString sSignature;
        *pbDigitalSignature = ReadDigitalSignature(&sSignature) && !sSignature.IsBlank();
    }
    if (pbPassword) {
        // The conditional yields a temporary string, which SecretText takes over and wipes at the
        // end of this block. A password made of white space alone is reported as none.
        QMFxAccessNames::SecretText password(m_pZipArchive ? m_pZipArchive->GetPassword() : std::string());
        *pbPassword = !IsBlankText(password.Str());
    }
    return true;
}

bool QMFxAccess::HasEncryptedEntries() const
{
    if (IsClosed())
        return false;
    const std::size_t n = m_pZipArchive->GetCount();
    for (std::size_t i = 0; i < n; ++i) {
        const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(static_cast<zipkit::ZipIndex>(i));
        if (pHeader && pHeader->IsEncrypted())
            return true;
    }
    return false;
}

// Stops at the first entry that is flagged as encrypted while its encryption method is 0, and
// returns its name. The outputs are written just for such an entry; when the result is false they
// keep what the caller had in them.
bool QMFxAccess::FindUnreadableEncryption(QMString* psEntry, bool* pbStrong) const
{
    QDL_ASSERT(psEntry && pbStrong);
    if (IsClosed() || !psEntry || !pbStrong)
        return false;
    const std::size_t n = m_pZipArchive->GetCount();
    for (std::size_t i = 0; i < n; ++i) {
        const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(static_cast<zipkit::ZipIndex>(i));
        if (pHeader && pHeader->IsEncrypted() && pHeader->GetEncryptionMethod() == 0) {
            *psEntry = QMFxAccessNames::FromUtf8(pHeader->GetFileName());
            *pbStrong = (pHeader->GetGeneralPurposeFlag() & kStrongEncryptionFlag) != 0;
            return true;
        }
    }
    return false;
}

// An index of 0 is a valid hit, so a miss is told by a negative result. The search is silent
// because absence is an ordinary answer here.
bool QMFxAccess::FileExists(const QMString& sFilename) { return InternalFindFile(sFilename, LOG_SILENT) >= 0; }

bool QMFxAccess::ForEachEntryFolder(const char* szErrorPrefix,
                                    const std::function<void(int, const QMString&, int)>& visit)
{
    try {
        // Entries are addressed by int in GetEntryFolder and in the visitor, so the count is
        // capped at INT_MAX before the cast.
        const int n = m_pZipArchive ? static_cast<int>(std::min<std::size_t>(m_pZipArchive->GetCount(), INT_MAX)) : 0;
        QMString sEntryFolder;
        for (int i = 0; i < n; ++i) {
            if (!GetEntryFolder(i, &sEntryFolder))
                return false;  // an error GetEntryFolder logged: never a listing with gaps
            // The visitor runs inside the try block, so what it throws is also reported with the
            // caller's prefix. FindFiles and FindSubFolders depend on this and catch nothing
            // themselves.
            visit(i, sEntryFolder, CountSeparators(sEntryFolder));
        }
    } catch (const std::exception& e) {
        return OnReadError(e, szErrorPrefix, true);
    }
    return true;
}

bool QMFxAccess::FindFiles(const QMString& sFolder, bool bRecursive, QMStringArray* pasFilenames)
{
    QDL_ASSERT(pasFilenames);
    if (!pasFilenames)
        return false;
    // The depth of the wanted folder is worked out once and compared with that of the entries'
    // folders. With "A\B" (depth 1), a non-recursive call takes the entry folder "A\B" and leaves
    // out "A\B\C", which has depth 2. Names are appended in archive order, and the array is not
    // cleared first.
    const int nF = CountSeparators(sFolder);
    return ForEachEntryFolder("Error while looking for files. ", [&](int i, const QMString& sEntryFolder, int nE) {
        const bool bTaken = sFolder.IsEmpty() ? (bRecursive || nE == 0)
                                              : (sEntryFolder.StartsWithNoCase(sFolder) && (bRecursive || nE == nF));
        if (!bTaken)
            return;
        const std::string& sStored = m_pZipArchive->GetFileInfo(i)->GetFileName();
        if (sStored.find('\0') != std::string::npos) {
            // Our names end at a NUL: the entry would be listed under a name it does not have.
            std::string sShown;
            // Backslashes become slashes, so the one backslash left in the message belongs to the
            // two-character mark of a NUL: the name a\b, NUL, c is shown as "a/b\0c".
            for (const char c : sStored)
                sShown += c == '\\' ? std::string("/") : c ? std::string(1, c) : std::string("\\0");
            QDL_LOG_WARNING(m_pLogger.p(), qdl::String("Entry '%1' skipped: its name holds a NUL character.")
                                               .arg(QMQdlStringFromUtf8(sShown)));
            return;
        }
        pasFilenames->Append(QMFxAccessNames::FromUtf8(sStored));
    });
}

bool QMFxAccess::FindSubFolders(const QMString& sFolder, bool bRecursive, QMStringArray* pasSubFolders)
{
    QDL_ASSERT(pasSubFolders);
    if (!pasSubFolders)
        return false;
    // Folders are derived from the entries alone: one for which GetEntryFolder never answers, such
    // as a parent that holds nothing but sub folders, is not listed.
    const int nF = CountSeparators(sFolder);
    // A folder whose entries spell it in several letter cases is one folder,
    // listed as its first entry spells it.
    std::unordered_set<std::wstring> seen;
    const bool bWalked =
        ForEachEntryFolder("Error finding sub folders. ", [&](int, const QMString& sEntryFolder, int nE) {
            if (sEntryFolder.IsEmpty())
                return;
            // Direct children lie one level deeper than the folder asked for. For "A" (depth 0)
            // that is "A\B" with depth 1, while "A\B\C" with depth 2 needs a recursive call.
            const bool bTaken = sFolder.IsEmpty()
                                    ? (bRecursive || nE == 0)
                                    : (sEntryFolder.StartsWithNoCase(sFolder) && (bRecursive || nE == nF + 1));
            // The upper-cased name is the key and insert reports whether it is new. A folder that
            // was not taken never reaches the set, because bTaken is tested first.
            if (bTaken && seen.insert(sEntryFolder.Upper().CStr()).second)
                pasSubFolders->Append(sEntryFolder);
        });
    if (!bWalked)
        return false;
    // Sorts the whole array, including what the caller had put in it before the call.
    pasSubFolders->Sort();
    return true;
}

// Builds the text of the error and, as a help, names the first entry that has the wanted name
// below some folder: a request for "QMF.xml" in an archive holding "Export\QMF.xml" mentions the
// latter.
qdl::String QMFxAccess::NotFoundMessage(const QMString& sFilename)
{
    QMString sWanted = sFilename;
    sWanted.ReplaceChar(L'/', L'\\');
    const int nWanted = sWanted.Length();
    QMString sFound;
    // An empty name is not searched for, since it would match an entry name that ends in a
    // backslash.
    const std::size_t n = m_pZipArchive && !IsClosed() && nWanted > 0 ? m_pZipArchive->GetCount() : 0;
    for (std::size_t i = 0; i < n && sFound.IsEmpty(); ++i) {
        const zipkit::ZipFileHeader* pHeader = m_pZipArchive->GetFileInfo(static_cast<zipkit::ZipIndex>(i));
        const QMString sName = pHeader ? QMFxAccessNames::FromUtf8(pHeader->GetFileName()) : QMString();
        const int nName = sName.Length();
        // The length test comes first and keeps the index from going negative. "Export\QMF.xml"
        // has 14 characters and "QMF.xml" 7, so the character at 14 - 7 - 1 = 6 must be the
        // backslash; this keeps "OldQMF.xml" from matching.
        if (nName > nWanted && sName[nName - nWanted - 1] == L'\\' &&
            sName.SubString(nName - nWanted).CompareNoCase(sWanted) == 0)
            sFound = sName;
    }
    const qdl::String sMessage =
        qdl::String("Unable to read raw data from '%1', file not found").arg(QMFxShownEntryName(sFilename));
    if (sFound.IsEmpty())
        return sMessage + qdl::String(".");
    return sMessage + qdl::String("; the archive holds '%1' instead.").arg(QMFxShownEntryName(sFound));
}

// Returns one more than the largest number behind the prefix: sub folders "Case1" and "Case7" with
// the prefix "Case" give 8. Without a matching folder the answer is 1.
int QMFxAccess::GetNextFolderNumber(const QMString& sFolder, const QMString& sPrefix)
{
    QMStringArray asSubFolders;
    FindSubFolders(sFolder, false, &asSubFolders);
    std::int64_t iLargest = 0;
    bool bFound = false;
    for (int i = 0; i < asSubFolders.GetNumItems(); ++i) {
        const QMString& sSubFolder = asSubFolders[i];
        const int iSep = sSubFolder.FindChar(L'\\', sSubFolder.Length() - 1, false);
        const QMString sLast = iSep < 0 ? sSubFolder : sSubFolder.SubString(iSep + 1);
        const int iNumber = sLast.FindNumberStart();
        const QMString sHead = iNumber < 0 ? sLast : sLast.Left(iNumber);
        // A folder without a number counts as 0, so "Case" alone leads to 1 as well.
        const int iN = iNumber < 0 ? 0 : sLast.SubString(iNumber).AsInt(0);
        // The first match is taken whatever its number is; later ones must be larger. Gaps in the
        // numbering are not filled.
        if (SameText(sHead, sPrefix) && (!bFound || iN > iLargest)) {
            iLargest = iN;
            bFound = true;
        }
    }
    // A folder numbered INT_MAX has no successor; the count stays in range.
    return bFound ? static_cast<int>(std::min<std::int64_t>(iLargest + 1, INT_MAX)) : 1;
}
