#pragma once
// Conversions between the framework's texts and numbers and the bytes held in the XML tree.
// All number texts are made and read with the rules of the C locale, whatever the process locale.

#include "qdlColor3.h"
#include "qdlString.h"
#include "qdlTypes.h"
#include "qdlVector3.h"

#include <string>

namespace qdl {
namespace internal {

// The form a text takes in the tree: UTF-8, where every character XML 1.0 cannot hold (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates)
// is replaced by U+FFFD, so that every printed document is well-formed XML.
std::string toTreeText(const String& text);
// The same for bytes taken from a parsed document: control bytes XML cannot hold become U+FFFD.
std::string parsedToTreeText(const std::string& bytes);
// Back from the tree form, decoded from UTF-8; bytes that do not form UTF-8 are taken one
// character each (as Latin-1) instead of being reported as failed assertions.
String fromTreeText(const std::string& bytes);

// The text forms of typed attributes.
std::string boolText(bool value);
std::string intText(int64 value);
// "Undefined" for the largest finite float; otherwise 6 significant digits, as printf's %g.
std::string floatText(float value);
// "Undefined" for the largest finite double; otherwise 6 significant digits.
std::string doubleText(double value);
std::string vec3dText(const Vector3<double>& value);
std::string color3fText(const Color3f& value);

// A leading decimal integer as scanf's %d reads it (white space skipped, a sign, digits; the
// rest ignored). False when there is no number or it does not fit.
bool parseInt(const char* text, int* value);
// A leading decimal integer as a stream extracts it. False when there is none or it does not fit.
bool parseInt64(const char* text, int64* value);
// A leading floating-point number as strtod reads it in the C locale; false when there is none.
bool parseDouble(const char* text, double* value);
// The C library's atof in the C locale: 0 when there is no number.
double atofC(const char* text);

} // namespace internal
} // namespace qdl
