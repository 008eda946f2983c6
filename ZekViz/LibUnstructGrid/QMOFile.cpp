/*
 * Wraps a C stream in an object, adds byte reversal for binary data, and edits path texts. The
 * stream exists only between a successful Open and the next Close; transfers and seeks fail
 * without it. The seek methods check the member stream and hand over to static functions that take
 * a FILE* directly. The binary class transfers through the base class, reversing items after a
 * read and before a write. Most path functions split at backslashes only, while those that use
 * FindLastSeparator accept forward slashes as well.
 */
#include "QMOFile.h"

#include "qdlAssert.h"
#include "qdlFile.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::wstring::size_type npos = std::wstring::npos;

std::wstring Wide(const QMString& s)
{
    return std::wstring(s.CStr());
}

QMString FromWide(const std::wstring& s)
{
    return QMString(s.c_str());
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The last backslash or forward slash at or before iEnd (npos: the whole text).
std::wstring::size_type FindLastSeparator(const std::wstring& s, std::wstring::size_type iEnd = npos)
{
    return s.find_last_of(L"\\/", iEnd);
}

// Removes quotes anywhere in the text, since cutting a quoted path in two leaves a single quote on
// each part.
void RemoveQuotes(std::wstring* ps)
{
    ps->erase(std::remove(ps->begin(), ps->end(), L'"'), ps->end());
}

// A C-string file name for the POSIX calls (UTF-8).
std::string Utf8Name(const wchar_t* szFileName)
{
    return qdl::String(szFileName).toStdUtf8();
}

// Counts from iFrom to the end; MakeRelativePath takes the result as the number of directory
// levels to climb.
int CountSeparators(const std::wstring& s, std::wstring::size_type iFrom)
{
    int n = 0;
    for (std::wstring::size_type i = iFrom; i < s.size(); ++i)
        if (IsSeparator(s[i])) ++n;
    return n;
}

// Names separated by backslashes (empty names kept).
std::vector<std::wstring> SplitAtBackslashes(const std::wstring& s)
{
    // There is at least one name, even for an empty text. "\\srv\data\f" gives "", "", "srv",
    // "data", "f", and GetDisplayPath relies on those two empty names for its indices.
    std::vector<std::wstring> names;
    std::wstring::size_type start = 0;
    for (;;) {
        const std::wstring::size_type pos = s.find(L'\\', start);
        if (pos == npos) {
            names.push_back(s.substr(start));
            return names;
        }
        names.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// QMFile
// ---------------------------------------------------------------------------

QMFile::QMFile(const QMString& sFileName, unsigned int uiMode) : m_pFile(nullptr), m_sFileName(sFileName), m_uiMode(uiMode)
{
    QDL_ASSERT(IsValidAccessMode(uiMode));
}

QMFile::~QMFile()
{
    // Qualified, because a destructor can only run this class's own version anyway.
    QMFile::Close();
}

bool QMFile::Open()
{
    // Opening again drops the earlier stream first, so the object holds one stream at most and
    // none is leaked.
    Close();
    QDL_ASSERT(m_pFile == NULL);
    QDL_ASSERT(IsValidAccessMode(m_uiMode));
    if (m_sFileName.IsEmpty() || !IsValidAccessMode(m_uiMode)) return false;
    m_pFile = OpenFile(m_sFileName, m_uiMode);
    return m_pFile != nullptr;
}

void QMFile::Close()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        // Cleared so that a second Close, from Open or the destructor, does nothing. Close returns
        // no result; a caller who must know whether buffered bytes went out calls Flush first.
        m_pFile = nullptr;
    }
}

bool QMFile::CheckTransfer(const void* pBuf, int iSize, int iNum) const
{
    QDL_ASSERT(m_pFile);
    QDL_ASSERT(pBuf);
    QDL_ASSERT(iNum > 0);
    QDL_ASSERT(iSize > 0);
    // Repeats the asserted conditions as the result. Sizes must be positive before Read and Write
    // cast them to size_t, where a negative one would become huge.
    return m_pFile && pBuf && iNum > 0 && iSize > 0;
}

int QMFile::Read(void* pBuf, int iSize, int iNum)
{
    if (!CheckTransfer(pBuf, iSize, iNum)) return 0;
    // The result counts whole items, not bytes: with 10 bytes left, a request for three 4-byte
    // items returns 2.
    return static_cast<int>(std::fread(pBuf, static_cast<size_t>(iSize), static_cast<size_t>(iNum), m_pFile));
}

int QMFile::Write(const void* pBuf, int iSize, int iNum)
{
    if (!CheckTransfer(pBuf, iSize, iNum)) return 0;
    return static_cast<int>(std::fwrite(pBuf, static_cast<size_t>(iSize), static_cast<size_t>(iNum), m_pFile));
}

bool QMFile::Flush()
{
    QDL_ASSERT(m_pFile);
    return m_pFile && std::fflush(m_pFile) == 0;
}

// Relative to the current position; a negative offset goes back.
bool QMFile::Skip(std::int64_t iOffset)
{
    QDL_ASSERT(m_pFile);
    return m_pFile && SkipBytes(m_pFile, iOffset);
}

bool QMFile::Rewind()
{
    QDL_ASSERT(m_pFile);
    return m_pFile && RewindFile(m_pFile);
}

bool QMFile::SeekToEnd()
{
    QDL_ASSERT(m_pFile);
    return m_pFile && SeekToEndOfFile(m_pFile);
}

bool QMFile::IsEof() const
{
    QDL_ASSERT(m_pFile);
    // True only after a read has run into the end; standing at the end is not enough, and a
    // successful seek clears it.
    return m_pFile && std::feof(m_pFile) != 0;
}

bool QMFile::IsValidAccessMode(unsigned int uiMode)
{
    // At least one of read, write and append must be set, and no bit above the lowest seven.
    return (uiMode & (QM_FILE_READ | QM_FILE_WRITE | QM_FILE_APPEND)) != 0 && uiMode <= 127;
}

FILE* QMFile::OpenFile(const QMString& sFileName, unsigned int uiMode)
{
    QDL_ASSERT(!sFileName.IsBlank());
    QDL_ASSERT(IsValidAccessMode(uiMode));
    if (sFileName.IsBlank() || !IsValidAccessMode(uiMode)) return nullptr;

    const bool bRead = (uiMode & QM_FILE_READ) != 0;
    const bool bWrite = (uiMode & QM_FILE_WRITE) != 0;
    const bool bCreate = (uiMode & QM_FILE_CREATE) != 0;
    const bool bOpenAlways = (uiMode & QM_FILE_OPEN_ALWAYS) != 0;

    std::string sMode;
    bool bRetry = false;
    // Append takes precedence over write, and the create and open-always flags play no part in it.
    if (uiMode & QM_FILE_APPEND) {
        sMode = bRead ? "a+" : "a";
    } else if (bRead && bWrite) {
        // Without the create flag the file must exist and keeps its content. With it the file is
        // emptied, unless open-always asks to keep an existing one and create only a missing one.
        if (!bCreate) {
            sMode = "r+";
        } else if (!bOpenAlways) {
            sMode = "w+";
        } else {
            sMode = "r+";
            bRetry = true;
        }
    } else if (bWrite) {
        // C has no write-only mode that keeps the content without appending, so "r+" stands in and
        // also permits reading. Without open-always the file is emptied, whatever the create flag
        // says.
        sMode = bOpenAlways ? "r+" : "w";
        bRetry = bOpenAlways;
    } else if (bRead) {
        sMode = "r";
    }
    QDL_ASSERT(!sMode.empty());
    if (sMode.empty()) return nullptr;

    const std::string sSuffix = std::string((uiMode & QM_FILE_TEXT) ? "t" : "b") +
                                ((uiMode & QM_FILE_UNICODE) ? ",ccs=UNICODE" : "");
    const qdl::String sName = QMToQdlString(sFileName);
    FILE* pFile = qdl::File::fopen(sName, qdl::String(sMode + sSuffix));
    if (!pFile && bRetry) {
        // Create only: "x" refuses a file that exists, so one that could not be
        // opened for another reason (permissions, a directory) is never truncated.
        std::replace(sMode.begin(), sMode.end(), 'r', 'w');
        pFile = qdl::File::fopen(sName, qdl::String(sMode + "x" + sSuffix));
    }
    return pFile;
}

std::int64_t QMFile::GetFileLength(FILE* pFile)
{
    // Null, or a stream without a descriptor, counts as length 0; only a failed fstat gives -1,
    // which SeekToEndOfFile takes as an error.
    if (!pFile) return 0;
    const int fd = fileno(pFile);
    if (fd < 0) return 0;
    // Written bytes still in the stream's buffer belong to the file.
    std::fflush(pFile);
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool QMFile::GetFilePosition(FILE* pFile, std::int64_t* pPosition)
{
    QDL_ASSERT(pPosition);
    if (!pFile || !pPosition) return false;
    const off_t pos = ftello(pFile);
    // Streams that cannot seek, such as pipes, end here, and *pPosition stays as it was.
    if (pos < 0) return false;
    *pPosition = static_cast<std::int64_t>(pos);
    return true;
}

bool QMFile::SetFilePosition(FILE* pFile, std::int64_t iPosition)
{
    // A position past the end is accepted: seeking alone does not lengthen the file, a later write
    // there does.
    if (!pFile || iPosition < 0) return false;
    return fseeko(pFile, static_cast<off_t>(iPosition), SEEK_SET) == 0;
}

bool QMFile::SkipBytes(FILE* pFile, std::int64_t iOffset)
{
    std::int64_t iPos = 0;
    if (!GetFilePosition(pFile, &iPos)) return false;
    // Only a positive offset can overflow, because the position is never negative. From position
    // 10, an offset of -4 gives 6, while -20 gives -10, which SetFilePosition refuses.
    if (iOffset > 0 && iPos > std::numeric_limits<std::int64_t>::max() - iOffset) return false;
    return SetFilePosition(pFile, iPos + iOffset);
}

bool QMFile::RewindFile(FILE* pFile)
{
    return SetFilePosition(pFile, 0);
}

bool QMFile::SeekToEndOfFile(FILE* pFile)
{
    if (!pFile) return false;
    const std::int64_t iLength = GetFileLength(pFile);
    return iLength >= 0 && SetFilePosition(pFile, iLength);
}

// ---------------------------------------------------------------------------
// Path functions
// ---------------------------------------------------------------------------

bool QMFile::CheckAccess(const wchar_t* szFileName, int iAccessKind)
{
    QDL_ASSERT(szFileName);
    if (!szFileName) return false;
    int iMode;
    switch (iAccessKind) {
    case QM_ACCESS_READ: iMode = R_OK; break;
    case QM_ACCESS_WRITE: iMode = W_OK; break;
    case QM_ACCESS_READ_WRITE: iMode = R_OK | W_OK; break;
    case QM_ACCESS_EXISTS: iMode = F_OK; break;
    default: return false;
    }
    const std::string sName = Utf8Name(szFileName);
    if (sName.empty()) return false;
    // Asks the system with the real user's rights; directories pass as well as files.
    return access(sName.c_str(), iMode) == 0;
}

// Tests more than existence when iAccessKind asks for a right: a file that is there but not
// writable gives false for QM_ACCESS_WRITE.
bool QMFile::Exists(const QMString& sFileName, int iAccessKind)
{
    return CheckAccess(sFileName.CStr(), iAccessKind);
}

// Tells whether the file can be used in the given way, or, for writing, whether it could be
// created. A missing file therefore passes only for QM_ACCESS_WRITE, and then its directory is
// tested instead; a read-write request for it fails.
bool QMFile::IsAccessible(const wchar_t* szFileName, int iAccessKind)
{
    QDL_ASSERT(szFileName);
    if (!szFileName) return false;
    if (CheckAccess(szFileName, QM_ACCESS_EXISTS))
        return iAccessKind == QM_ACCESS_EXISTS || CheckAccess(szFileName, iAccessKind);
    if (iAccessKind != QM_ACCESS_WRITE) return false;
    QMString sDir = GetFilePath(QMString(szFileName), true);
    // A bare name such as "new.txt" has no directory part, so the current directory is tested.
    if (sDir.IsBlank()) sDir = QMString(L".");
    const std::wstring dir = Wide(sDir);
    // For a directory on a network share existence is enough; its write permission is not asked
    // for.
    if (dir.compare(0, 2, L"\\\\") == 0) return CheckAccess(dir.c_str(), QM_ACCESS_EXISTS);
    return CheckAccess(dir.c_str(), QM_ACCESS_WRITE);
}

QMString QMFile::GetFilePath(const QMString& sPath, bool bWithTrailingSeparator)
{
    const std::wstring path = Wide(sPath);
    const std::wstring::size_type pos = path.rfind(L'\\');
    // The last backslash is the second character of "\\server", so there is a server but no path
    // below it.
    if (pos == 1 && path[0] == L'\\') return QMString();
    std::wstring dir;
    if (pos != npos) {
        // "C:\data\a.dat" gives "C:\data\" or "C:\data". The minimum length of 1 keeps the root of
        // "\a.dat", which would otherwise become empty.
        dir = bWithTrailingSeparator ? path.substr(0, pos + 1) : path.substr(0, std::max<std::wstring::size_type>(pos, 1));
        RemoveQuotes(&dir);
    }
    return FromWide(dir);
}

QMString QMFile::GetFileName(const QMString& sPath, bool bWithExtension)
{
    std::wstring name = Wide(sPath);
    const std::wstring::size_type pos = name.rfind(L'\\');
    if (pos == 1 && name[0] == L'\\') return QMString();
    if (pos != npos) name.erase(0, pos + 1);
    RemoveQuotes(&name);
    if (!bWithExtension) {
        const std::wstring::size_type dot = name.rfind(L'.');
        // A dot in first place starts a name like ".profile" and is kept. Only the last extension
        // goes: "a.tar.gz" becomes "a.tar".
        if (dot != npos && dot >= 1) name.erase(dot);
    }
    return FromWide(name);
}

QMString QMFile::GetFileExtension(const QMString& sPath)
{
    if (sPath.IsEmpty()) return QMString(L"");
    std::wstring name = Wide(GetFileName(sPath, true));
    // The last component only: a dot in a directory name is no extension.
    const std::wstring::size_type sep = name.rfind(L'/');
    if (sep != npos) name.erase(0, sep + 1);
    const std::wstring::size_type dot = name.rfind(L'.');
    // The dot is part of the result. Unlike RemoveFileExtension, this takes the whole of
    // ".profile" as an extension.
    return FromWide(dot == npos ? std::wstring() : name.substr(dot));
}

// Appends unless told to replace: "a.dat" with "vtk" becomes "a.dat.vtk", or "a.vtk" when bReplace
// is set. An extension that differs only in case is replaced in either case, so "a.VTK" becomes
// "a.vtk" and is not doubled.
void QMFile::AddFileExtension(QMString* psFileName, QMString sExtension, bool bReplace)
{
    QDL_ASSERT(psFileName);
    if (!psFileName || sExtension.IsBlank()) return;
    if (sExtension[0] != L'.') sExtension = QMString(L".") + sExtension;
    const QMString sPresent = GetFileExtension(*psFileName);
    if (sPresent.IsEmpty()) {
        *psFileName += sExtension;
    } else if (bReplace || sPresent.CompareNoCase(sExtension) == 0) {
        ReplaceFileExtension(psFileName, sExtension);
    } else {
        *psFileName += sExtension;
    }
}

void QMFile::ReplaceFileExtension(QMString* psFileName, QMString sExtension)
{
    QDL_ASSERT(psFileName);
    if (!psFileName || sExtension.IsBlank()) return;
    // A name without an extension stays unchanged, and so does any name when the new extension is
    // blank; this method neither adds a first extension nor strips one.
    if (!RemoveFileExtension(psFileName)) return;
    if (sExtension[0] != L'.') sExtension = QMString(L".") + sExtension;
    *psFileName += sExtension;
}

bool QMFile::RemoveFileExtension(QMString* psFileName)
{
    QDL_ASSERT(psFileName);
    if (!psFileName) return false;
    const std::wstring name = Wide(*psFileName);
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot == npos || dot == 0) return false;
    // Either separator ends a directory; a dot that starts the last component
    // (".profile") is part of the name.
    const std::wstring::size_type sep = FindLastSeparator(name);
    // In "dir.v2\file" the dot (3) lies before the separator (6), and in "dir\.profile" it follows
    // directly (3 + 1 = 4), so both are refused. "dir\a.b" has its dot at 5 and loses ".b".
    if (sep != npos && sep + 1 >= dot) return false;
    *psFileName = FromWide(name.substr(0, dot));
    return true;
}

QMString QMFile::GetQuotedPath(QMString sPath)
{
    // Existing quotes go first, so a quoted path does not get a second pair, and Trim then also
    // reaches blanks that stood inside them.
    sPath.RemoveChar(L'"');
    sPath.Trim();
    return QMString(L"\"") + sPath + QMString(L"\"");
}

// Shortens a path for display: the bare name for a file in the current directory, the full path if
// it is short enough, else the volume, "...", and as many of the last directories as fit.
QMString QMFile::GetDisplayPath(const QMString& sPath, const QMString& sCurrentDir, int iMaxLength)
{
    if (sPath.IsBlank()) return QMString(L"");
    const std::wstring path = Wide(sPath);
    const std::wstring current = Wide(sCurrentDir);
    std::wstring dir = Wide(GetFilePath(sPath, true));
    const std::wstring name = Wide(GetFileName(sPath, true));
    // dir ends in a separator; it is dropped when the current directory has none, so that the
    // comparison sees both in the same form. A root such as "C:\" keeps its own.
    if (!current.empty() && !dir.empty() && current.back() != L'\\') dir.pop_back();
    if (dir == current) return FromWide(name);

    // A limit of zero or less becomes 0, which leads to the bare name below.
    const std::wstring::size_type maxLength = iMaxLength > 0 ? static_cast<std::wstring::size_type>(iMaxLength) : 0;
    if (path.size() < maxLength) return sPath;
    if (name.size() >= maxLength) return FromWide(name);

    // Volume: "\\server\share" or "drive\first"; then the directories below it.
    const std::vector<std::wstring> names = SplitAtBackslashes(path);
    const bool bShare = path.compare(0, 2, L"\\\\") == 0;
    const size_t iFirstDir = bShare ? 4 : 2;
    // At least one directory below the volume and the file name are needed, or there is nothing to
    // shorten; this also covers the indices used for the volume.
    if (names.size() < iFirstDir + 2) return FromWide(name);
    const std::wstring volume = bShare ? L"\\\\" + names[2] + L"\\" + names[3] : names[0] + L"\\" + names[1];

    const std::wstring candidate = volume + L"\\...\\";
    if (candidate.size() + name.size() >= maxLength) return FromWide(candidate + name);

    std::wstring collected;
    // Collects directories from the file name upwards. "C:\proj\alpha\beta\run1\mesh.dat" with
    // limit 25: 12 + 8 + 4 = 24 admits "run1", then 12 + 5 + 8 + 4 = 29 stops at "beta", giving
    // "C:\proj\...\run1\mesh.dat". The separator added is not counted, so the result can reach the
    // limit exactly. As iFirstDir is at least 2, the unsigned i cannot wrap.
    for (size_t i = names.size() - 2; i >= iFirstDir; --i) {
        if (candidate.size() + collected.size() + name.size() + names[i].size() >= maxLength) break;
        collected = names[i] + L"\\" + collected;
    }
    return FromWide(candidate + collected + name);
}

QMString QMFile::CombinePath(const QMString& sDirectory, const QMString& sName)
{
    std::wstring path = Wide(sDirectory);
    // An empty directory gets no separator, which would turn a relative name into a rooted one.
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return FromWide(path + Wide(sName));
}

QMString QMFile::ToBackslashes(const QMString& sPath)
{
    std::wstring path = Wide(sPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return FromWide(path);
}

bool QMFile::IsSamePath(QMString sPath1, QMString sPath2)
{
    sPath1.Trim();
    sPath2.Trim();
    // Compares text only: case and the kind of slash are ignored, but ".." is not resolved and the
    // disk is not consulted.
    return ToBackslashes(sPath1).CompareNoCase(ToBackslashes(sPath2)) == 0;
}

bool QMFile::IsRelativePath(const QMString& sPathName)
{
    const std::wstring path = Wide(sPathName);
    if (path.empty()) return true;
    const bool bDrive = path.size() >= 2 && std::iswalpha(static_cast<wint_t>(path[0])) && path[1] == L':';
    const std::wstring::size_type pos = bDrive ? 2 : 0;
    // A drive letter alone does not make a path absolute: "C:data" is relative, "C:\data" and
    // "\data" are not.
    return pos >= path.size() || path[pos] != L'\\';
}

QMString QMFile::MakeRelativePath(const QMString& sPath, const QMString& sBaseFile)
{
    if (IsRelativePath(sPath) || IsRelativePath(sBaseFile)) return sPath;
    const std::wstring path = Wide(sPath);
    const std::wstring base = Wide(sBaseFile);
    const std::wstring::size_type lastPath = FindLastSeparator(path);
    const std::wstring::size_type lastBase = FindLastSeparator(base);
    if (lastPath == npos || lastBase == npos) return sPath;
    // Comparing no further than the nearer last separator keeps file names out of the common part
    // and makes path[count] and base[count] valid below.
    const std::wstring::size_type n = std::min(lastPath, lastBase);

    auto same = [](wchar_t a, wchar_t b) {
        return (IsSeparator(a) && IsSeparator(b)) || std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
    };
    std::wstring::size_type count = 0;
    while (count < n && same(path[count], base[count])) ++count;

    // The common part ends after a whole directory name of both paths.
    if (IsSeparator(path[count]) && IsSeparator(base[count])) {
        ++count;
    } else {
        // The match ended inside a name, so go back to the separator before it. For "C:\a\x" and
        // "C:\ab\y" the match runs to 4 and falls back to 3, just after "C:\", and the result is
        // "..\a\x".
        const std::wstring::size_type sep = count > 0 ? FindLastSeparator(path, count - 1) : npos;
        count = sep == npos ? 0 : sep + 1;
    }
    // No common root: nothing but the leading separator(s) of a rooted or UNC path.
    const bool bShare = IsSeparator(path[0]) && path.size() > 1 && IsSeparator(path[1]);
    if (count <= 1 || (bShare && count <= 2)) return sPath;
    // The path is itself a directory that contains the base file, so nothing would be left to
    // write after the climb.
    if (count >= path.size()) return sPath;

    std::wstring result;
    // One step up for each directory of the base below the common part: "C:\a\b\x.dat" seen from
    // "C:\a\c\y.cfg" becomes "..\b\x.dat".
    for (int i = CountSeparators(base, count); i > 0; --i) result += L"..\\";
    return FromWide(result + path.substr(count));
}

QMString QMFile::MakeAbsolutePath(const QMString& sRelativePath, const QMString& sBaseFile)
{
    if (!IsRelativePath(sRelativePath) || IsRelativePath(sBaseFile)) return sRelativePath;
    std::wstring rest = Wide(sRelativePath);
    int iUp = 0;
    // Only leading steps are taken off and counted; a ".." further inside stays in the result.
    while (rest.compare(0, 3, L"..\\") == 0 || rest.compare(0, 3, L"../") == 0) {
        rest.erase(0, 3);
        ++iUp;
    }
    std::wstring dir = Wide(GetFilePath(sBaseFile, false));
    for (; iUp > 0; --iUp) {
        const std::wstring::size_type sep = FindLastSeparator(dir);
        // At the drive no separator is left, so surplus steps are ignored. "..\b\x.dat" from
        // "C:\a\c\y.cfg" cuts "C:\a\c" to "C:\a" and gives "C:\a\b\x.dat".
        if (sep == npos) break;
        dir.erase(sep);
    }
    return FromWide(dir + L"\\" + rest);
}

QMString QMFile::GetPathSeparator()
{
    return QMString(L"\\");
}

// ---------------------------------------------------------------------------
// QMBinaryFile
// ---------------------------------------------------------------------------

QMBinaryFile::QMBinaryFile(const QMString& sFileName, unsigned int uiMode, bool bSwapBytes)
    : QMFile(sFileName, uiMode), m_bSwapBytes(bSwapBytes)
{
}

int QMBinaryFile::Read(void* pBuf, int iSize, int iNum)
{
    // Every whole item read is swapped, also when the read stopped on an error,
    // so the items counted are always in host order.
    const int iCount = QMFile::Read(pBuf, iSize, iNum);
    if (m_bSwapBytes && iCount > 0) SwapBytes(pBuf, static_cast<unsigned int>(iSize), iCount);
    return iCount;
}

int QMBinaryFile::Write(const void* pBuf, int iSize, int iNum)
{
    // Item sizes that SwapBytes would leave alone go straight through, and so do bad arguments,
    // which the base class asserts and answers with 0.
    if (!m_bSwapBytes || iSize < 2 || iSize > 32 || !m_pFile || !pBuf || iNum <= 0)
        return QMFile::Write(pBuf, iSize, iNum);

    // Swapped copies in chunks of bounded size; the caller's buffer stays as it is.
    const int iChunkItems = std::max(1, 65536 / iSize);
    // At most 64 KiB: 40000 items of 4 bytes go out as 16384, 16384 and 7232.
    std::vector<unsigned char> chunk(static_cast<size_t>(iChunkItems) * static_cast<size_t>(iSize));
    const unsigned char* pSrc = static_cast<const unsigned char*>(pBuf);
    int iWritten = 0;
    while (iWritten < iNum) {
        const int iItems = std::min(iChunkItems, iNum - iWritten);
        const size_t nBytes = static_cast<size_t>(iItems) * static_cast<size_t>(iSize);
        std::copy(pSrc, pSrc + nBytes, chunk.begin());
        SwapBytes(chunk.data(), static_cast<unsigned int>(iSize), iItems);
        const int iDone = QMFile::Write(chunk.data(), iSize, iItems);
        iWritten += iDone;
        // A short write ends the loop, so the result counts the items written before the failure.
        if (iDone < iItems) break;
        pSrc += nBytes;
    }
    return iWritten;
}

void QMBinaryFile::SetSwapBytes(bool bSwapBytes)
{
    // The flag is read at each transfer, so it may be switched while the file is open, for
    // instance once the byte order is known.
    m_bSwapBytes = bSwapBytes;
}

bool QMBinaryFile::GetSwapBytes() const
{
    return m_bSwapBytes;
}

bool QMBinaryFile::ReadInt(int* piVal)
{
    QDL_ASSERT(piVal);
    // Goes through this class's Read, so the value is already in host order. After false *piVal
    // may be partly overwritten and must not be used.
    return piVal && Read(piVal, 4, 1) == 1;
}

bool QMBinaryFile::ReadFloat(float* pfVal)
{
    QDL_ASSERT(pfVal);
    return pfVal && Read(pfVal, 4, 1) == 1;
}

bool QMBinaryFile::WriteInt(int iVal)
{
    return Write(&iVal, 4, 1) == 1;
}

bool QMBinaryFile::WriteFloat(float fVal)
{
    // The reversal happens in a byte buffer, so a reversed pattern is never held in a float.
    return Write(&fVal, 4, 1) == 1;
}

// Judges by the first 1024 bytes and leaves the stream at the start. Tab, line feed, carriage
// return and 32 to 254 count as text, so UTF-8 passes, while a zero byte means binary. An empty
// file is not binary.
bool QMBinaryFile::IsBinaryFile(FILE* pFile)
{
    if (!pFile || !RewindFile(pFile)) return false;
    unsigned char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof(buffer), pFile);
    RewindFile(pFile);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = buffer[i];
        if (c != 9 && c != 10 && c != 13 && (c < 32 || c > 254)) return true;
    }
    return false;
}

// Guesses the byte order from a leading integer whose plausible range the caller knows. With range
// 1 to 1000, a 100 stored in the other order reads as 1677721600, reverses to 100 and gives true;
// stored in host order it reverses out of range. Zero reads the same both ways, so a range that
// includes it cannot tell.
bool QMBinaryFile::NeedsByteSwap(FILE* pFile, int iMin, int iMax)
{
    if (!pFile || !RewindFile(pFile)) return false;
    int iValue = 0;
    if (std::fread(&iValue, 1, sizeof(iValue), pFile) < sizeof(iValue)) return false;
    RewindFile(pFile);
    SwapBytes(&iValue, sizeof(iValue), 1);
    return iMin <= iValue && iValue <= iMax;
}

void QMBinaryFile::SwapBytes(void* pItems, unsigned int uiItemSize, int iCount)
{
    if (!pItems || uiItemSize < 2 || uiItemSize > 32 || iCount <= 0) return;
    unsigned char* p = static_cast<unsigned char*>(pItems);
    // Each item is reversed as a whole: 01 02 03 04 becomes 04 03 02 01. A record of several
    // fields must therefore be swapped field by field.
    for (int i = 0; i < iCount; ++i, p += uiItemSize) std::reverse(p, p + uiItemSize);
}

void QMBinaryFile::SwapBytesOfMany(void* pItems, unsigned int uiItemSize, std::size_t uCount)
{
    unsigned char* p = static_cast<unsigned char*>(pItems);
    while (p && uCount > 0) {
        // SwapBytes counts in int, so larger counts go in pieces of at most INT_MAX items; the
        // pointer step is computed in size_t because its bytes can exceed an int.
        const int iCount = static_cast<int>(std::min<std::size_t>(uCount, INT_MAX));
        SwapBytes(p, uiItemSize, iCount);
        p += static_cast<std::size_t>(iCount) * uiItemSize;
        uCount -= static_cast<std::size_t>(iCount);
    }
}
