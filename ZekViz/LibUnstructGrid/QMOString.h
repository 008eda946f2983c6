#pragma once
// QMString: the grid library's wide-character string.
//
// Holds a text of the platform's wchar_t (UTF-32 here) in a buffer of its own.
// The null string (no buffer) and the empty string are different values:
// equality tells them apart, ordering does not. The length is cached (-1: to be
// recounted). A tokenizer position persists between the word and token readers.
//
// Narrow text is UTF-8 on both sides, whatever the process locale: the narrow
// constructor decodes UTF-8 (ASCII included) and takes a text that is not valid
// UTF-8 byte by byte as Latin-1; ToAscii encodes UTF-8. Numbers are written and
// read by the rules of the C locale, and characters are classified and case
// mapped by the C.UTF-8 locale, so a host's setlocale changes nothing here.
//
// Preconditions are reported through the framework's assertion (qdlAssert.h);
// when the action lets execution continue, the member returns its failure value
// and never touches memory outside the buffer.

#include "QMOTemplateArray.h"
#include "qdlString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>

// Size of the formatting buffer of SetFormattedV, terminator included.
constexpr int QM_MAX_FORMAT_LENGTH = 4000;

// A narrow (UTF-8) copy of a QMString's text, shared by counting. It converts
// to const char*; the pointer stays valid while any QMAsciiText of the copy
// lives, and while the string it came from keeps the copy (until that string's
// next ToAscii with a changed text, or its destruction). Null when the string
// was null or could not be converted.
class QMAsciiText {
public:
    QMAsciiText() {}
    operator const char*() const { return m_pText.get(); }
    const char* c_str() const { return m_pText.get(); }
    bool IsNull() const { return !m_pText; }

private:
    friend class QMString;
    explicit QMAsciiText(const std::shared_ptr<char[]>& pText) : m_pText(pText) {}
    std::shared_ptr<char[]> m_pText;
};

class QMString {
public:
    // Construction: the null string, unless a text is given.
    QMString();
    QMString(std::nullptr_t);                // the null string
    QMString(const wchar_t* pText);          // null gives the null string
    QMString(const char* pszText);           // UTF-8, else Latin-1; null gives the null string
    QMString(const QMString& s);             // the tokenizer position and narrow copy are not copied
    QMString(QMString&& s) noexcept;
    QMString(wchar_t cChr);                  // the character 0 gives the empty string
    explicit QMString(int iValue);           // "%d"
    explicit QMString(float fValue);         // "%g" of the value widened to double
    explicit QMString(double dValue);        // "%g"
    QMString(const qdl::String& s);          // through QMFromQdlString
    ~QMString();

    // Both set the text and the tokenizer position to 0; the narrow copy stays.
    QMString& operator=(const QMString& s);
    QMString& operator=(QMString&& s) noexcept;
    QMString& operator=(const wchar_t* pText);
    // Replaces the text by the first iNumChars characters of pText (all of it
    // for -1; fewer when pText ends earlier); null gives the null string.
    // pText may point into this string's own text.
    void Set(const wchar_t* pText, int iNumChars = -1);

    // Buffer and characters. The terminator at Length() may be read.
    wchar_t operator[](int iPos) const { return GetAt(iPos); }
    wchar_t GetAt(int iPos) const
    {
        QDL_ASSERT(iPos >= 0);
        QDL_ASSERT(iPos < m_iBufferLength);
        QDL_ASSERT(iPos <= Length());
        if (iPos < 0 || iPos >= m_iBufferLength || iPos > Length()) return L'\0';
        return m_pdata[iPos];
    }
    void SetAt(int iPos, wchar_t cChr);
    void Truncate(int iPos) { SetAt(iPos, L'\0'); }
    // The writable buffer (null for the null string); the length is recounted next.
    wchar_t* GetBuffer();
    int GetBufferLength() const { return m_iBufferLength; }
    // A buffer of iLength characters keeping what fits of the text; false when
    // no buffer could be obtained.
    bool SetBufferLength(int iLength);
    void Compact();
    int EnsureTerminated();
    // Never null: a static empty text for the null string.
    const wchar_t* CStr() const;

    // Length and state.
    int Length();
    int Length() const;
    bool IsNull() const;
    bool IsEmpty() const;
    bool IsBlank() const;
    int GetNumLines() const;

    // Comparison. The null string equals only the null string.
    bool operator==(const QMString& s) const;
    bool operator==(const wchar_t* pText) const;
    bool operator!=(const QMString& s) const { return !(*this == s); }
    bool operator!=(const wchar_t* pText) const { return !(*this == pText); }
    // Empty (null or length 0) strings come first and are not ordered among themselves.
    bool operator<(const QMString& s) const;
    bool operator>(const QMString& s) const;
    // -1, 0 or 1; iCharCount -1 compares all characters. A null string is
    // smaller than any text, the empty one included.
    int Compare(const QMString& s, int iCharCount = -1) const;
    int CompareNoCase(const QMString& s, int iCharCount = -1) const;
    bool StartsWith(const QMString& s) const;
    bool StartsWithNoCase(const QMString& s) const;
    bool Contains(const QMString& s) const;
    bool ContainsNoCase(const QMString& s) const;

    // Concatenation.
    QMString operator+(const QMString& s) const;
    QMString& operator+=(const QMString& s);
    QMString& operator+=(const wchar_t* pText);

    // Case, trimming, shaping (in place unless a copy is returned).
    void MakeLower();
    void MakeUpper();
    QMString Lower() const;
    QMString Upper() const;
    void CapitalizeWords();
    void CapitalizeFirst();
    void TrimLeft(bool bControlChars = false);
    void TrimRight(bool bControlChars = false);
    void Trim(bool bControlChars = false);
    QMString Trimmed() const;
    void Simplify();
    int RemoveChar(wchar_t cChr);
    bool Pad(int iLength, wchar_t cPad = L' ', bool bPadAfter = true, bool bTruncate = false);
    bool Enclose(wchar_t c = L'"');
    bool RemoveQuotes(wchar_t c = L'"', bool bRequireBoth = false);

    // Parts of the text; a request outside the text gives the empty string.
    QMString SubString(int iStart, int iEnd = -1) const;
    QMString Mid(int iStart, int iCount = -1) const;
    QMString Left(int iCount) const;
    QMString Right(int iCount) const;
    QMString GetRemainder() const;

    // Search and replace; -1 when nothing is found.
    int Find(const QMString& s, int iStart = 0, bool bForward = true, bool bCaseSensitive = true) const;
    int FindChar(wchar_t c, int iStart = 0, bool bForward = true, bool bCaseSensitive = true) const;
    int CountChar(wchar_t c, int iPos = 0, bool bForward = true) const;
    // iMaxCount 0: no limit. The number of replacements.
    int Replace(const QMString& sFind, const QMString& sReplace, int iMaxCount = 0, bool bCaseSensitive = true);
    int ReplaceChar(wchar_t cFind, wchar_t cReplace, int iMaxCount = 0, bool bCaseSensitive = true);
    bool TruncateAtChar(wchar_t c, int iStart = 0, bool bForward = true);
    bool TruncateAtChar(char c, int iStart = 0, bool bForward = true);
    bool TruncateAtString(const QMString& s, int iStart = 0, bool bForward = true);

    // Words (separated by spaces, tabs and commas) and tokens.
    QMString GetFirstWord();
    QMString GetNextWord();
    QMString GetWord(int iIndex);
    int GetNumWords() const;
    QMString GetFirstToken(wchar_t cSeparator, bool* pbFound = nullptr);
    QMString GetNextToken(wchar_t cSeparator, bool* pbFound = nullptr);
    QMString GetFirstToken(const QMString& sSeparator, bool* pbFound = nullptr);
    QMString GetNextToken(const QMString& sSeparator, bool* pbFound = nullptr);
    QMString GetFirstToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound = nullptr);
    QMString GetNextToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound = nullptr);
    int GetNumTokens(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape) const;

    // Numbers in text (C-locale rules); the default when the text is no number.
    int AsInt(int iDefault = 0) const;
    std::int64_t AsInt64(std::int64_t iDefault = 0) const;
    float AsFloat(float fDefault = 0.0f) const;
    double AsDouble(double dDefault = 0.0) const;
    bool AsBool(bool bDefault = false) const;
    bool IsNumber(bool bAllowD = false) const;
    int GetNumIntegers();
    int GetNumReals();
    int FindNumberStart() const;
    float GetFirstNumber(int iStart = 0) const;
    static QMString Number(int iValue);
    static QMString Number(unsigned int uValue);
    static QMString Number(float fValue);
    static QMString Number(double dValue);

    // printf-style formatting into a buffer of QM_MAX_FORMAT_LENGTH characters;
    // the result is always terminated, a text that does not fit is cut and
    // reported. A narrow format inserts narrow texts with %s and must not
    // contain %ls; a wide format inserts wide texts with %ls and must not contain %s.
    static QMString Format(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
    static QMString Format(const wchar_t* szFormat, ...);
    static QMString FormatV(const char* szFormat, va_list args) __attribute__((format(printf, 1, 0)));
    static QMString FormatV(const wchar_t* szFormat, va_list args);
    void SetFormattedV(const char* szFormat, va_list args) __attribute__((format(printf, 2, 0)));
    void SetFormattedV(const wchar_t* szFormat, va_list args);

    // Conversions.
    // The UTF-8 form of the text (see QMAsciiText for its lifetime). Null for
    // the null string and for a text that cannot be encoded (a lone surrogate,
    // a value above U+10FFFF). A call whose text converts to the bytes of the
    // copy the string already keeps returns that same copy.
    QMAsciiText ToAscii();
    // Writes the UTF-8 form, at most iLen bytes of whole characters, into a
    // buffer of iLen + 1 bytes: the first iLen bytes are zero-filled and a
    // terminator is stored at iLen. The null string stores the empty text.
    bool ToAscii(char* pszString, int iLen) const;
    qdl::String ToQdlString() const;
    qdl::String AsQdlString() const;

    void Swap(QMString& s) noexcept;

private:
    wchar_t* m_pdata;
    int m_iStringLength;
    int m_iBufferLength;
    int m_iSearchPos;
    std::shared_ptr<char[]> m_pszAscii;

    // The text counted within the buffer (never past it).
    int CountLength() const;
    // Replaces text and length by those of s, keeping the tokenizer position
    // and the narrow copy; s is left null.
    void TakeText(QMString& s);
    // Takes over a buffer of iBufferLength characters holding iLength characters.
    void Adopt(wchar_t* pBuffer, int iBufferLength, int iLength);
    // Moves the text from iSrc (terminator included) down to iDst.
    void MoveDown(int iDst, int iSrc);
    QMString NextToken(wchar_t cSeparator, bool bEscapes, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound);
};

// QMString moves bytewise: it holds its buffer through a plain pointer and
// refers to nothing inside itself.
QM_DECLARE_RELOCATABLE(QMString);

// Conversions with the framework's string (UTF-16 there, UTF-32 here; a
// character above U+FFFF is one wchar_t here and a surrogate pair there).
// The null string gives the empty framework string.
qdl::String QMToQdlString(const QMString& s);
QMString QMFromQdlString(const qdl::String& s);
