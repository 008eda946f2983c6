/*
 * Gives C# the core's string type: construction, trimming, searching, number conversion,
 * placeholder filling and comparison. An export passes cs::run the string pointers it dereferences
 * and a lambda with the core call. Most of the length comes from C++ overloads and default
 * arguments, which a flat C interface lacks: the numbered SWIG forms each have a fixed signature,
 * and the shorter ones write the missing defaults into the call. Those defaults are repeated in
 * several places and must be kept in step. Some operations change self, while others leave it
 * alone and return their result.
 */
#include "csStr.h"

#include "csExtensions.h"

CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_0)()
{
    return cs::run({}, [&] { return new zek::Str(); });
}

CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_1)(const zek::Str* other)
{
    return cs::run({cs::cref(other)}, [&] { return new zek::Str(*other); });
}

CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_2)(const char16_t* text)
{
    // Only a pointer arrives, with no length, so the end has to be found in the text itself. The
    // 16-bit units match those of a C# string.
    return cs::run({}, [&] { return new zek::Str(text); });
}

CS_EXPORT zek::Str* CS_CORE(new_Str__SWIG_3)(char c)
{
    // A char is one byte, so a character that does not fit in it has to come in through
    // new_Str__SWIG_2.
    return cs::run({}, [&] { return new zek::Str(c); });
}

CS_EXPORT void CS_CORE(delete_Str)(zek::Str* self)
{
    cs::destroy(self);
}

CS_EXPORT zek::Str* CS_CORE(Str_toLower)(const zek::Str* self)
{
    // self is const and keeps its text; the lowered text is the return value. The trimming exports
    // below work the same way.
    return cs::run({cs::self(self)}, [&] { return self->toLower(); });
}

CS_EXPORT zek::Str* CS_CORE(Str_toUpper)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->toUpper(); });
}

CS_EXPORT zek::Str* CS_CORE(Str_trimmedRight)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->trimmedRight(); });
}

CS_EXPORT zek::Str* CS_CORE(Str_trimmedLeft)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->trimmedLeft(); });
}

CS_EXPORT zek::Str* CS_CORE(Str_trimmed)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->trimmed(); });
}

CS_EXPORT zek::Str* CS_CORE(Str_simplified)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->simplified(); });
}

CS_EXPORT std::vector<zek::Str>* CS_CORE(Str_split__SWIG_0)(const zek::Str* self, const zek::Str* delimiters)
{
    return cs::run({cs::self(self), cs::cref(delimiters)}, [&] { return self->split(*delimiters); });
}

CS_EXPORT std::vector<zek::Str>* CS_CORE(Str_split__SWIG_1)(const zek::Str* self)
{
    // Without delimiters the text is split at a space, so "a b c" gives three parts.
    return cs::run({cs::self(self)}, [&] { return self->split(zek::Str(" ")); });
}

CS_EXPORT unsigned int CS_CORE(Str_find__SWIG_0)(const zek::Str* self, const zek::Str* text, unsigned int start)
{
    return cs::run({cs::self(self), cs::cref(text)}, [&] { return self->find(*text, start); });
}

CS_EXPORT unsigned int CS_CORE(Str_find__SWIG_1)(const zek::Str* self, const zek::Str* text)
{
    // Same as the form above with the search starting at the first position.
    return cs::run({cs::self(self), cs::cref(text)}, [&] { return self->find(*text, 0); });
}

CS_EXPORT unsigned int CS_CORE(Str_startsWith)(const zek::Str* self, const zek::Str* prefix)
{
    return cs::run({cs::self(self), cs::cref(prefix)}, [&] { return self->startsWith(*prefix); });
}

CS_EXPORT zek::Str* CS_CORE(Str_subStr__SWIG_0)(const zek::Str* self, unsigned int start, unsigned int length)
{
    // The second number is a length, not an end position: start 1 and length 3 take "bcd" from
    // "abcdef".
    return cs::run({cs::self(self)}, [&] { return self->subStr(start, length); });
}

CS_EXPORT zek::Str* CS_CORE(Str_subStr__SWIG_1)(const zek::Str* self, unsigned int start)
{
    // npos as the length means everything up to the end, so start 2 takes "cdef" from "abcdef".
    return cs::run({cs::self(self)}, [&] { return self->subStr(start, zek::Str::npos); });
}

CS_EXPORT void CS_CORE(Str_replace)(zek::Str* self, const zek::Str* before, const zek::Str* after)
{
    // Unlike the case and trimming exports, this changes self and returns nothing.
    cs::run({cs::self(self), cs::cref(before), cs::cref(after)}, [&] { self->replace(*before, *after); });
}

CS_EXPORT const char16_t* CS_CORE(Str_c_str)(const zek::Str* self)
{
    // A bare pointer is returned, not a string object, so it must not go to delete_Str. Copy the
    // text before self is changed or deleted.
    return cs::run({cs::self(self)}, [&] { return self->utf16(); });
}

CS_EXPORT void* CS_CORE(Str_toUtf8)(const zek::Str* self)
{
    // The signature says nothing of the result's type; its layout and how it is released are
    // settled by the cscore helper.
    return cs::run({cs::self(self)}, [&] { return cscore::zek_Str_toUtf8(*self); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_0)(int value)
{
    return cs::run({}, [&] { return zek::Str::number(value); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_1)(unsigned int value)
{
    // The unsigned form is separate because the same bits read differently: 4294967295 would come
    // out as -1 through the int form.
    return cs::run({}, [&] { return zek::Str::number(value); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_2)(float value, char format, int precision)
{
    // The value is passed on as a float, since a widened one shows extra digits: 0.1f as a double
    // is about 0.10000000149.
    return cs::run({}, [&] { return zek::Str::number(value, format, precision); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_3)(float value, char format)
{
    // A precision of -1 stands for one the caller did not give.
    return cs::run({}, [&] { return zek::Str::number(value, format, -1); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_4)(float value)
{
    // The format defaults to 'g'; the double form without arguments and the arg forms for floating
    // values use the same pair, 'g' and -1.
    return cs::run({}, [&] { return zek::Str::number(value, 'g', -1); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_5)(double value, char format, int precision)
{
    return cs::run({}, [&] { return zek::Str::number(value, format, precision); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_6)(double value, char format)
{
    return cs::run({}, [&] { return zek::Str::number(value, format, -1); });
}

CS_EXPORT zek::Str* CS_CORE(Str_number__SWIG_7)(double value)
{
    return cs::run({}, [&] { return zek::Str::number(value, 'g', -1); });
}

CS_EXPORT double CS_CORE(Str_toDouble__SWIG_0)(const zek::Str* self)
{
    // The typed null names the overload that takes a bool*, not the one that takes a default
    // value. As it is null, nothing but the number comes back; the float, int and unsigned forms
    // do the same.
    return cs::run({cs::self(self)}, [&] { return self->toDouble(static_cast<bool*>(nullptr)); });
}

CS_EXPORT double CS_CORE(Str_toDouble__SWIG_1)(const zek::Str* self, double defaultValue)
{
    // The argument's type selects the overload with a default, which lets a caller choose a value
    // that real input never has and so notice text that is not a number.
    return cs::run({cs::self(self)}, [&] { return self->toDouble(defaultValue); });
}

CS_EXPORT float CS_CORE(Str_toFloat__SWIG_0)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->toFloat(static_cast<bool*>(nullptr)); });
}

CS_EXPORT float CS_CORE(Str_toFloat__SWIG_1)(const zek::Str* self, float defaultValue)
{
    return cs::run({cs::self(self)}, [&] { return self->toFloat(defaultValue); });
}

CS_EXPORT int CS_CORE(Str_toInt__SWIG_0)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->toInt(static_cast<bool*>(nullptr)); });
}

CS_EXPORT int CS_CORE(Str_toInt__SWIG_1)(const zek::Str* self, int defaultValue)
{
    return cs::run({cs::self(self)}, [&] { return self->toInt(defaultValue); });
}

CS_EXPORT unsigned int CS_CORE(Str_toUInt__SWIG_0)(const zek::Str* self)
{
    // Needed beside Str_toInt for values above 2147483647, which an int cannot hold.
    return cs::run({cs::self(self)}, [&] { return self->toUInt(static_cast<bool*>(nullptr)); });
}

CS_EXPORT unsigned int CS_CORE(Str_toUInt__SWIG_1)(const zek::Str* self, unsigned int defaultValue)
{
    return cs::run({cs::self(self)}, [&] { return self->toUInt(defaultValue); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_0)(const zek::Str* self, const zek::Str* value, int fieldWidth,
                                             char fillChar)
{
    // self is the template and stays unchanged; the filled text is returned, so several values are
    // put in by calling arg again on each result.
    return cs::run({cs::self(self), cs::cref(value)}, [&] { return self->arg(*value, fieldWidth, fillChar); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_1)(const zek::Str* self, const zek::Str* value, int fieldWidth)
{
    return cs::run({cs::self(self), cs::cref(value)}, [&] { return self->arg(*value, fieldWidth, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_2)(const zek::Str* self, const zek::Str* value)
{
    // A width of 0 asks for no padding, so the fill character given here has no effect.
    return cs::run({cs::self(self), cs::cref(value)}, [&] { return self->arg(*value, 0, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_3)(const zek::Str* self, char value, int fieldWidth, char fillChar)
{
    // The char stays a char to reach its own overload; as an int, 'A' would be put in as 65.
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, fillChar); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_4)(const zek::Str* self, char value, int fieldWidth)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_5)(const zek::Str* self, char value)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, 0, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_6)(const zek::Str* self, int value, int fieldWidth, char fillChar)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, fillChar); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_7)(const zek::Str* self, int value, int fieldWidth)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_8)(const zek::Str* self, int value)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, 0, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_9)(const zek::Str* self, unsigned int value, int fieldWidth, char fillChar)
{
    // Kept apart from the int form so that values above 2147483647 do not turn negative.
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, fillChar); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_10)(const zek::Str* self, unsigned int value, int fieldWidth)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_11)(const zek::Str* self, unsigned int value)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, 0, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_12)(const zek::Str* self, float value, int fieldWidth, char format,
                                              int precision, char fillChar)
{
    // The width comes before the format and precision here, whereas Str_number takes the format
    // right after the value. With width 8, format 'f' and precision 2, 3.14159 becomes 3.14 padded
    // to eight characters.
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, format, precision, fillChar); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_13)(const zek::Str* self, float value, int fieldWidth, char format,
                                              int precision)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, format, precision, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_14)(const zek::Str* self, float value, int fieldWidth, char format)
{
    // Precision falls back to -1 and the fill to a space, while the caller's width and format are
    // kept.
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, format, -1, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_15)(const zek::Str* self, float value, int fieldWidth)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, 'g', -1, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_16)(const zek::Str* self, float value)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, 0, 'g', -1, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_17)(const zek::Str* self, double value, int fieldWidth, char format,
                                              int precision, char fillChar)
{
    // The double forms mirror the float ones argument for argument, so a changed default belongs
    // in both groups.
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, format, precision, fillChar); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_18)(const zek::Str* self, double value, int fieldWidth, char format,
                                              int precision)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, format, precision, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_19)(const zek::Str* self, double value, int fieldWidth, char format)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, format, -1, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_20)(const zek::Str* self, double value, int fieldWidth)
{
    return cs::run({cs::self(self)}, [&] { return self->arg(value, fieldWidth, 'g', -1, ' '); });
}

CS_EXPORT zek::Str* CS_CORE(Str_arg__SWIG_21)(const zek::Str* self, double value)
{
    // The shortest form fills in all four defaults: width 0, format 'g', precision -1 and a space.
    return cs::run({cs::self(self)}, [&] { return self->arg(value, 0, 'g', -1, ' '); });
}

CS_EXPORT void CS_CORE(Str_swap)(zek::Str* self, zek::Str* other)
{
    // other is listed with cs::ref, not cs::cref, because it is written to as well: each string
    // ends with the other's text.
    cs::run({cs::self(self), cs::ref(other)}, [&] { self->swap(*other); });
}

CS_EXPORT unsigned int CS_CORE(Str_matches)(const zek::Str* self, const zek::Str* pattern)
{
    return cs::run({cs::self(self), cs::cref(pattern)}, [&] { return self->matches(*pattern); });
}

CS_EXPORT unsigned int CS_CORE(Str_npos_get)()
{
    // Lets the C# side ask for the core's marker value instead of keeping a copy of the number; no
    // string is needed.
    return cs::run({}, [&] { return zek::Str::npos; });
}

CS_EXPORT void CS_CORE(Str_add)(zek::Str* self, const zek::Str* other)
{
    // self itself grows: "ab" with "cd" added becomes "abcd".
    cs::run({cs::self(self), cs::cref(other)}, [&] { cscore::zek_Str_add(*self, *other); });
}

CS_EXPORT unsigned int CS_CORE(Str_lessThan)(const zek::Str* self, const zek::Str* other)
{
    // self is the left operand, so "a" against "b" is true. The comparison lives in a cscore
    // helper, as does the one below.
    return cs::run({cs::self(self), cs::cref(other)}, [&] { return cscore::zek_Str_lessThan(*self, *other); });
}

CS_EXPORT unsigned int CS_CORE(Str_moreThan)(const zek::Str* self, const zek::Str* other)
{
    return cs::run({cs::self(self), cs::cref(other)}, [&] { return cscore::zek_Str_moreThan(*self, *other); });
}

CS_EXPORT unsigned int CS_CORE(Str_IsEmpty_get)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isEmpty(); });
}

CS_EXPORT unsigned int CS_CORE(Str_Size_get)(const zek::Str* self)
{
    return cs::run({cs::self(self)}, [&] { return self->size(); });
}
