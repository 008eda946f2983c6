#pragma once
// Free utilities of the grid library: the string hash, parsers of numbers,
// integer lists, vectors and byte colours, wide-string and number helpers,
// index conversions, the UTF-8 and UTF-16LE forms of QMString, and the host
// byte order. No state; every function may run on any thread.
//
// Numbers are parsed by the rules of the C locale, whatever the process
// locale. Buffers returned as char* come from array new and belong to the
// caller (array delete).

#include "QMOColor.h"
#include "QMODateTime.h"
#include "QMOString.h"
#include "QMOVector.h"

#include <cstddef>
#include <string>

class QMIntArray;

// The most values QMStringToIntArray expands a list to; a longer list is refused.
constexpr int QM_MAX_INT_LIST_VALUES = 10000000;

// RS hash (unsigned 32-bit, wrapping) of the first iLength characters, taken
// as UTF-16 units; a terminator ends the text earlier. Asserts pszValue and
// "iLength >= 0"; 0 for a null text.
unsigned int QMStringHash(const wchar_t* pszValue, int iLength);
// The same over the whole string (0 for the null and the empty string).
unsigned int QMStringHash(const QMString& sValue);

// False for a blank text; otherwise true when a number starts the text
// (leading white space skipped, anything behind ignored). An int outside the
// int range is refused. Each asserts its output pointer.
bool QMStringToFloat(const QMString& sValue, float* pFloat);
bool QMStringToDouble(const QMString& sValue, double* pDouble);
bool QMStringToInt(const QMString& sValue, int* pInt);
// A comma-separated list of integers and inclusive ranges ("1,3-5,8"); the
// list ends at an empty entry. The array receives the values in order, each
// once. False for a blank text, a bad number, or more than
// QM_MAX_INT_LIST_VALUES values (the array is then untouched). Asserts paiValues.
bool QMStringToIntArray(const QMString& sValue, QMIntArray* paiValues);
// Three numbers, separated by commas or by white space. Components read before
// a failure stay written. Asserts pVec.
bool QMStringToVector(const QMString& sValue, QMVector* pVec, bool bCommaSeparated);
// Three ints, each clamped to 0..255; a clamped value is refused unless
// bAcceptClamped. Asserts pColor; the colour is written only on success.
bool QMStringToByteColor(const QMString& sValue, QMByteColor* pColor, bool bCommaSeparated, bool bAcceptClamped);

// Builds first + second in a buffer of uiBufferLength characters (terminator
// included), always terminated and cut to fit. With bReplace the buffer first
// becomes the first text (when given); without it the first text is appended.
// Null for a null destination.
wchar_t* QMSafeWideConcat(wchar_t* pszDest, const wchar_t* pszFirst, const wchar_t* pszSecond, size_t uiBufferLength,
                          bool bReplace);
// Replaces every line feed by a terminator; returns the length before the call.
int QMCutAtNewline(wchar_t* pszText);
// 1, 2, 5 or 10 times a power of ten, not below x; 0 for x <= 0 (or tiny).
float QMRoundUpToNiceNumber(float x);
// Number of decimal digits (0 for 0).
int QMGetNumDigits(unsigned int uiValue);

// Decrements the values in order; stops with false at the first that becomes
// negative (logged at debug level on "zek.qdl.unstruct"). False for null or a
// negative count; true for 0 values.
bool QMArrayOneToZeroBased(int* piValues, int iNumValues);
// Both zero or both non-zero.
bool QMBoolEqual(int iFlag1, int iFlag2);
// piIndices becomes the permutation under which the keys ascend (the identity
// for sorted keys). False for null or a count below 1.
bool QMCreateSortedIndex(const int* piKeys, int* piIndices, int iNumKeys);
// Replaces each value by the position of the equal id (piSortedIndex from
// QMCreateSortedIndex). Stops with false at the first unknown value (logged
// at debug level), leaving the earlier values converted.
bool QMConvertIDsToIndices(const int* piIDs, const int* piSortedIndex, int iNumIDs, int* piValues, int iNumValues);

// The UTF-8 bytes of the text with a terminating zero; *piNumBytes counts the
// terminator. Printable ASCII is copied byte for byte. Characters above U+FFFF
// (and UTF-16 surrogate pairs) become four bytes; a lone surrogate or a value
// above U+10FFFF becomes U+FFFD. Null with -1 when no buffer can be had.
char* QMStringToUtf8(const QMString& sValue, int* piNumBytes);
// The text of at most iNumBytes bytes at pcData (up to a zero byte), decoded
// as UTF-8 when any byte is outside printable ASCII. Reads nothing beyond
// iNumBytes.
// Bytes that are not UTF-8 become U+FFFD, one a byte.
QMString QMStringFromUtf8(const char* pcData, int iNumBytes);
// The text of UTF-8 bytes from outside (a file, a library's message), for
// texts that are logged or handed out: each byte that does not begin a
// well-formed sequence (RFC 3629: no overlong forms, surrogates or values
// above U+10FFFF) becomes U+FFFD. Never reports a failed assertion.
qdl::String QMQdlStringFromUtf8(const std::string& sBytes);
// The text as UTF-16LE, 2 bytes a unit and a surrogate pair for a character
// above U+FFFF, without terminator; *piNumBytes is the byte count. Null with
// -1 for an empty string or when no buffer can be had.
char* QMStringToWideBytes(const QMString& sValue, int* piNumBytes);
// At most iNumChars 16-bit units (up to a 0 unit); surrogate pairs become one
// character. The empty string for null or a count below 1.
QMString QMStringFromWideChars(const char16_t* pData, int iNumChars);

// True when the host stores integers big-endian.
bool QMIsBigEndian();

// The names the container storage uses.
inline char* QMToUtf8(const QMString& sValue, int* piNumBytes) { return QMStringToUtf8(sValue, piNumBytes); }
inline QMString QMFromUtf8(const char* pcData, int iNumBytes) { return QMStringFromUtf8(pcData, iNumBytes); }
