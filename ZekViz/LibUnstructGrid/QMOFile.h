#pragma once
// Buffered text and binary files with byte-order handling, and the static
// helpers on streams and paths of the grid library.
//
// Paths use the backslash as separator; drive prefixes ("C:") and network
// shares ("\\server\share") are recognised. The functions that say so accept
// the forward slash too. File names reach the file system as UTF-8.
//
// Positions and lengths are signed 64-bit byte counts. Preconditions are
// reported through the framework's assertion; when execution continues, a
// member without an open stream returns 0 or false and touches nothing.

#include "QMOString.h"

#include <cstdint>
#include <cstdio>

// Access-mode bits of QMFile.
constexpr unsigned int QM_FILE_READ = 0x01;        // read
constexpr unsigned int QM_FILE_WRITE = 0x02;       // write
constexpr unsigned int QM_FILE_APPEND = 0x04;      // write at the end
constexpr unsigned int QM_FILE_TEXT = 0x08;        // text mode; binary when clear
constexpr unsigned int QM_FILE_CREATE = 0x10;      // with read and write: create or truncate
constexpr unsigned int QM_FILE_OPEN_ALWAYS = 0x20; // open without truncating, create when missing
constexpr unsigned int QM_FILE_UNICODE = 0x40;     // Unicode text (",ccs=UNICODE")

// Access kinds of QMFile::CheckAccess and QMFile::IsAccessible.
constexpr int QM_ACCESS_READ = 0;
constexpr int QM_ACCESS_WRITE = 1;
constexpr int QM_ACCESS_READ_WRITE = 2;
constexpr int QM_ACCESS_EXISTS = 3;

// One buffered stream opened from a file name and access-mode bits. The
// object owns the stream: Close and the destructor close it.
class QMFile {
public:
    // Asserts "IsValidAccessMode(uiMode)"; stores name and mode, opens nothing.
    QMFile(const QMString& sFileName, unsigned int uiMode);
    virtual ~QMFile();
    QMFile(const QMFile&) = delete;
    QMFile& operator=(const QMFile&) = delete;

    // Closes any open stream first. False for an empty name or when no stream
    // could be obtained (see OpenFile).
    virtual bool Open();
    virtual void Close();
    // Whole items of iSize bytes read or written, at most iNum. Assert pBuf,
    // "iNum > 0" and "iSize > 0" and give 0 when one fails.
    virtual int Read(void* pBuf, int iSize, int iNum);
    virtual int Write(const void* pBuf, int iSize, int iNum);

    bool Flush();
    bool Skip(std::int64_t iOffset);
    bool Rewind();
    bool SeekToEnd();
    bool IsEof() const;

    // At least one of read, write and append, and no bit above the seven.
    static bool IsValidAccessMode(unsigned int uiMode);

    // Opens the stream the mode bits describe (append first, then read/write,
    // write, read; "t" or "b"; ",ccs=UNICODE"). With open-always the existing
    // file is opened without truncating it ("r+"); only when no such file
    // exists is it created. Null when the open fails.
    static FILE* OpenFile(const QMString& sFileName, unsigned int uiMode);

    // Length of the file behind the stream (written data still in the buffer
    // included); 0 for a null stream or an invalid descriptor, -1 when the
    // platform cannot report it.
    static std::int64_t GetFileLength(FILE* pFile);
    // Asserts pPosition; false for a null stream or pointer.
    static bool GetFilePosition(FILE* pFile, std::int64_t* pPosition);
    static bool SetFilePosition(FILE* pFile, std::int64_t iPosition);
    // Current position plus iOffset; false when either step fails.
    static bool SkipBytes(FILE* pFile, std::int64_t iOffset);
    static bool RewindFile(FILE* pFile);
    static bool SeekToEndOfFile(FILE* pFile);

    // Path functions (return new values).
    // kind 0 read, 1 write, 2 read and write, 3 existence; others give false.
    static bool CheckAccess(const wchar_t* szFileName, int iAccessKind);
    // Existence (kind 3) or another access kind of CheckAccess.
    static bool Exists(const QMString& sFileName, int iAccessKind = QM_ACCESS_EXISTS);
    // CheckAccess for an existing file; a missing file is accessible only for
    // writing, when its directory is writable.
    static bool IsAccessible(const wchar_t* szFileName, int iAccessKind);
    // The directory part (up to the last backslash); the null string for a bare
    // server name ("\\server").
    static QMString GetFilePath(const QMString& sPath, bool bWithTrailingSeparator);
    // The part behind the last backslash, double quotes removed; without
    // extension cut at the last dot when that is not the first character.
    static QMString GetFileName(const QMString& sPath, bool bWithExtension);
    // The extension of the last path component with its dot, or the empty string.
    static QMString GetFileExtension(const QMString& sPath);
    // Asserts psFileName. Appends the extension (a dot is put in front when
    // missing); with bReplace, or when the present extension equals it ignoring
    // case, the present one is replaced.
    static void AddFileExtension(QMString* psFileName, QMString sExtension, bool bReplace);
    static void ReplaceFileExtension(QMString* psFileName, QMString sExtension);
    // False when the last component has no extension.
    static bool RemoveFileExtension(QMString* psFileName);
    static QMString GetQuotedPath(QMString sPath);
    // A shortened path for display: directories replaced by "\...\" until it
    // fits within iMaxLength characters where possible.
    static QMString GetDisplayPath(const QMString& sPath, const QMString& sCurrentDir, int iMaxLength);
    static QMString CombinePath(const QMString& sDirectory, const QMString& sName);
    static QMString ToBackslashes(const QMString& sPath);
    // Trimmed, forward slashes as backslashes, compared ignoring case.
    static bool IsSamePath(QMString sPath1, QMString sPath2);
    static bool IsRelativePath(const QMString& sPathName);
    // The path relative to the directory of sBaseFile (both absolute), climbing
    // with "..\" for each directory of the base below their common directory.
    // Common directories are whole components ("\" and "/" both separate).
    static QMString MakeRelativePath(const QMString& sPath, const QMString& sBaseFile);
    // A relative path resolved against the directory of sBaseFile; each leading
    // "..\" or "../" climbs one directory.
    static QMString MakeAbsolutePath(const QMString& sRelativePath, const QMString& sBaseFile);
    static QMString GetPathSeparator();

protected:
    // Asserts the stream, pBuf, "iNum > 0" and "iSize > 0"; false when one fails.
    bool CheckTransfer(const void* pBuf, int iSize, int iNum) const;

    FILE* m_pFile;
    QMString m_sFileName;
    unsigned int m_uiMode;
};

// A file whose items may be stored in the other byte order. With the swap flag
// set, every item read and every item written is byte-reversed (writes swap a
// copy; the caller's buffer is not changed), so a file written with the flag
// reads back with it.
class QMBinaryFile : public QMFile {
public:
    QMBinaryFile(const QMString& sFileName, unsigned int uiMode, bool bSwapBytes);

    // Whole items read; each item read is swapped in place when the flag is set.
    int Read(void* pBuf, int iSize, int iNum) override;
    // Whole items written, swapped on the way when the flag is set.
    int Write(const void* pBuf, int iSize, int iNum) override;
    virtual void SetSwapBytes(bool bSwapBytes);
    virtual bool GetSwapBytes() const;

    // One 4-byte item; assert the pointer.
    bool ReadInt(int* piVal);
    bool ReadFloat(float* pfVal);
    bool WriteInt(int iVal);
    bool WriteFloat(float fVal);

    // True when a byte outside tab, line feed, carriage return and 32..254
    // occurs in the first 1024 bytes. Rewinds before and after.
    static bool IsBinaryFile(FILE* pFile);
    // Reads the first 4 bytes as an int (host order) and tells whether the
    // byte-reversed value lies in [iMin, iMax]. Rewinds after a full read;
    // false when fewer than 4 bytes can be read.
    static bool NeedsByteSwap(FILE* pFile, int iMin, int iMax);
    // Reverses the bytes of each of iCount items of uiItemSize bytes in place;
    // sizes other than 2 to 32, a count below 1 and null change nothing.
    static void SwapBytes(void* pItems, unsigned int uiItemSize, int iCount);
    // The same for any number of items (swapped in runs of at most INT_MAX).
    static void SwapBytesOfMany(void* pItems, unsigned int uiItemSize, std::size_t uCount);

protected:
    bool m_bSwapBytes;
};

// The names the older block format's reader uses.
inline bool QMFileIsByteSwapped(FILE* pFile, int iLow, int iHigh) { return QMBinaryFile::NeedsByteSwap(pFile, iLow, iHigh); }
inline std::int64_t QMFileLength(FILE* pFile) { return QMFile::GetFileLength(pFile); }
inline bool QMFileGetPosition(FILE* pFile, std::int64_t* pPosition) { return QMFile::GetFilePosition(pFile, pPosition); }
inline bool QMFileSkip(FILE* pFile, std::int64_t iOffset) { return QMFile::SkipBytes(pFile, iOffset); }
