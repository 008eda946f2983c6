#pragma once
// Locale-free scanning and formatting of the numbers in text data entries and
// in the main document's date and time, by the rules of the C library's scanf
// and printf in the "C" locale. Scanners read only within [p, pEnd): the text
// need not be terminated.

#include <cstddef>
#include <string>

namespace QMFxDataText {

// White space as scanf knows it: blank, tab, line feed, vertical tab, form
// feed, carriage return.
bool IsSpace(char c);

// "%d": white space, an optional sign and decimal digits. On success *pp
// moves past the number; false (with *pp unchanged) when there is none or it
// does not fit an int.
bool ScanInt(const char** pp, const char* pEnd, int* piValue);
// "%g" into a float: white space, then a decimal or hexadecimal number,
// "inf", "infinity" or "nan" (any case). Out of range gives the infinity or
// the zero of strtof.
bool ScanFloat(const char** pp, const char* pEnd, float* pfValue);
// A literal character of a scanf format: true (and *pp past it) when it is next.
bool ScanLiteral(const char** pp, const char* pEnd, char c);

// Scans up to iMax values of "%d %d ..." (or "%g %g ...") from p; the number
// converted, stopping at the first that fails.
int ScanInts(const char* p, const char* pEnd, int* piValues, int iMax);
int ScanFloats(const char* p, const char* pEnd, float* pfValues, int iMax);

// "%d" and "%g" (six significant digits) written into [p, pEnd): the end of
// the number, or null when it does not fit (the room's bytes are then
// undefined).
char* FormatInt(char* p, char* pEnd, int iValue);
char* FormatG(char* p, char* pEnd, double dValue);
// "%g" of the float's value (as FormatG of it as a double), faster.
char* FormatFloatG(char* p, char* pEnd, float fValue);

// Appending "%f" (six decimals).
void AppendF(std::string* ps, double dValue);

} // namespace QMFxDataText
