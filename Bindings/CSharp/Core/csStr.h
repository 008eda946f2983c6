/*
 * Flattens the overloaded C++ string methods into separately named functions, one per parameter
 * list, so that C# can reach each by name. Queries and conversions take a const object and leave
 * it unchanged, while replace, add and swap edit in place and hand nothing back. Splitting leads
 * on to the StrArr exports, which read the resulting list. Str_number builds text from a value
 * alone and Str_arg from a Str and a value; within one value type, a higher suffix number means
 * fewer trailing parameters.
 */
#pragma once
// Exports of zek::Str. Text enters through new_Str__SWIG_2 as zero-terminated UTF-16
// (null gives the empty text) and leaves through Str_c_str (the object's UTF-16, borrowed
// while the object lives unchanged) and Str_toUtf8 (a managed string made by the string
// callback from valid UTF-8: an unpaired surrogate becomes U+FFFD). Sizes and positions cross as 32 bits: results their low 32 bits, arguments
// widened; Str_subStr__SWIG_1 alone passes zek::Str::npos at full width. A Str or a
// vector of them returned is new and owned by the caller (delete_Str, delete_StrArr).

#include "csCore.h"

#include "zekStr.h"

#include <vector>

CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_0)();
CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_1)(const zek::Str* other);
CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_2)(const char16_t* text);
// Takes one narrow char, not a UTF-16 unit as SWIG_2 does, so a character that needs more than one
// byte has to come in through SWIG_2.
CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_3)(char c);
// Only for a Str the caller owns: an element from StrArr_getitem lies inside its vector and goes
// with delete_StrArr.
CS_EXPORT void CS_CORE(delete_Str)(zek::Str* self);
// From here to Str_simplified each call makes a further object: trimming and then lowering gives
// two, and the one in between needs its own delete_Str.
CS_EXPORT zek::Str* CS_CORE(Str_toLower)(const zek::Str* self);
CS_EXPORT zek::Str* CS_CORE(Str_toUpper)(const zek::Str* self);
CS_EXPORT zek::Str* CS_CORE(Str_trimmedRight)(const zek::Str* self);
CS_EXPORT zek::Str* CS_CORE(Str_trimmedLeft)(const zek::Str* self);
CS_EXPORT zek::Str* CS_CORE(Str_trimmed)(const zek::Str* self);
CS_EXPORT zek::Str* CS_CORE(Str_simplified)(const zek::Str* self);
// StrArr_getitem reads this list as pointers into the vector, so delete_StrArr ends them all; copy
// an element with new_Str__SWIG_1 to keep it longer.
CS_EXPORT std::vector<zek::Str>* CS_CORE(Str_split__SWIG_0)(const zek::Str* self, const zek::Str* delimiters);
CS_EXPORT std::vector<zek::Str>* CS_CORE(Str_split__SWIG_1)(const zek::Str* self);
// Test for a missing text by comparing with Str_npos_get, since both are narrowed in the same way.
// A position of 4294967301 would cross as 5.
CS_EXPORT unsigned int CS_CORE(Str_find__SWIG_0)(const zek::Str* self, const zek::Str* text, unsigned int start);
CS_EXPORT unsigned int CS_CORE(Str_find__SWIG_1)(const zek::Str* self, const zek::Str* text);
CS_EXPORT unsigned int CS_CORE(Str_startsWith)(const zek::Str* self, const zek::Str* prefix);
// The length is widened as a plain number, at most 4294967295, so a value read from Str_npos_get
// is not turned back into a 64-bit npos; SWIG_1 is the form for taking the rest of the text.
CS_EXPORT zek::Str* CS_CORE(Str_subStr__SWIG_0)(const zek::Str* self, unsigned int start, unsigned int length);
CS_EXPORT zek::Str* CS_CORE(Str_subStr__SWIG_1)(const zek::Str* self, unsigned int start);
// Changes self, so a pointer taken earlier from Str_c_str must be fetched again afterwards; the
// same holds after Str_add.
CS_EXPORT void CS_CORE(Str_replace)(zek::Str* self, const zek::Str* before, const zek::Str* after);
CS_EXPORT const char16_t* CS_CORE(Str_c_str)(const zek::Str* self);
// The result is a managed string handle, not a Str, and must not go to delete_Str.
CS_EXPORT void* CS_CORE(Str_toUtf8)(const zek::Str* self);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_0)(int value);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_1)(unsigned int value);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_2)(float value, char format, int precision);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_3)(float value, char format);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_4)(float value);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_5)(double value, char format, int precision);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_6)(double value, char format);
CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_7)(double value);
CS_EXPORT double CS_CORE(Str_toDouble__SWIG_0)(const zek::Str* self);
CS_EXPORT double CS_CORE(Str_toDouble__SWIG_1)(const zek::Str* self, double defaultValue);
CS_EXPORT float CS_CORE(Str_toFloat__SWIG_0)(const zek::Str* self);
CS_EXPORT float CS_CORE(Str_toFloat__SWIG_1)(const zek::Str* self, float defaultValue);
CS_EXPORT int CS_CORE(Str_toInt__SWIG_0)(const zek::Str* self);
CS_EXPORT int CS_CORE(Str_toInt__SWIG_1)(const zek::Str* self, int defaultValue);
CS_EXPORT unsigned int CS_CORE(Str_toUInt__SWIG_0)(const zek::Str* self);
CS_EXPORT unsigned int CS_CORE(Str_toUInt__SWIG_1)(const zek::Str* self, unsigned int defaultValue);
// The value types run in blocks: Str 0 to 2, char 3 to 5, int 6 to 8, unsigned 9 to 11, float 12
// to 16, double 17 to 21. Since self is const, a chain of three calls leaves three new objects to
// free.
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_0)(const zek::Str* self, const zek::Str* value, int fieldWidth,
                                             char fillChar);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_1)(const zek::Str* self, const zek::Str* value, int fieldWidth);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_2)(const zek::Str* self, const zek::Str* value);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_3)(const zek::Str* self, char value, int fieldWidth, char fillChar);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_4)(const zek::Str* self, char value, int fieldWidth);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_5)(const zek::Str* self, char value);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_6)(const zek::Str* self, int value, int fieldWidth, char fillChar);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_7)(const zek::Str* self, int value, int fieldWidth);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_8)(const zek::Str* self, int value);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_9)(const zek::Str* self, unsigned int value, int fieldWidth, char fillChar);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_10)(const zek::Str* self, unsigned int value, int fieldWidth);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_11)(const zek::Str* self, unsigned int value);
// Here fillChar comes last, after format and precision, so a caller who wants a fill must give
// both of those too; in the integer forms it directly follows fieldWidth.
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_12)(const zek::Str* self, float value, int fieldWidth, char format,
                                              int precision, char fillChar);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_13)(const zek::Str* self, float value, int fieldWidth, char format,
                                              int precision);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_14)(const zek::Str* self, float value, int fieldWidth, char format);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_15)(const zek::Str* self, float value, int fieldWidth);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_16)(const zek::Str* self, float value);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_17)(const zek::Str* self, double value, int fieldWidth, char format,
                                              int precision, char fillChar);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_18)(const zek::Str* self, double value, int fieldWidth, char format,
                                              int precision);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_19)(const zek::Str* self, double value, int fieldWidth, char format);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_20)(const zek::Str* self, double value, int fieldWidth);
CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_21)(const zek::Str* self, double value);
// Both objects are non-const and change, so Str_c_str pointers taken from either one are stale
// afterwards.
CS_EXPORT void CS_CORE(Str_swap)(zek::Str* self, zek::Str* other);
CS_EXPORT unsigned int CS_CORE(Str_matches)(const zek::Str* self, const zek::Str* pattern);
CS_EXPORT unsigned int CS_CORE(Str_npos_get)();
CS_EXPORT void CS_CORE(Str_add)(zek::Str* self, const zek::Str* other);
CS_EXPORT unsigned int CS_CORE(Str_lessThan)(const zek::Str* self, const zek::Str* other);
CS_EXPORT unsigned int CS_CORE(Str_moreThan)(const zek::Str* self, const zek::Str* other);
CS_EXPORT unsigned int CS_CORE(Str_IsEmpty_get)(const zek::Str* self);
CS_EXPORT unsigned int CS_CORE(Str_Size_get)(const zek::Str* self);
