#pragma once
// Exports of zek::CodeLocation, a value class whose texts the core copies: the strings
// given to new_CodeLocation__SWIG_1 need to live only for the call. The text getters go
// through the string callback and give null when the core failed.

#include "csCore.h"
#include "csLogEvent.h"

#include "zekCodeLocation.h"

CS_EXPORT zek::CodeLocation* CS_CORE(new_CodeLocation__SWIG_0)();
// Null texts count as empty.
CS_EXPORT zek::CodeLocation* CS_CORE(new_CodeLocation__SWIG_1)(const char* fileName, const char* functionName,
                                                                 int lineNumber);
CS_EXPORT zek::CodeLocation* CS_CORE(new_CodeLocation__SWIG_2)(const zek::CodeLocation* other);
CS_EXPORT void* CS_CORE(CodeLocation_fileName)(const zek::CodeLocation* self);
CS_EXPORT void* CS_CORE(CodeLocation_shortFileName)(const zek::CodeLocation* self);
CS_EXPORT void* CS_CORE(CodeLocation_functionName)(const zek::CodeLocation* self);
CS_EXPORT int CS_CORE(CodeLocation_lineNumber)(const zek::CodeLocation* self);
CS_EXPORT void CS_CORE(CodeLocation_swap)(zek::CodeLocation* self, zek::CodeLocation* other);
CS_EXPORT void CS_CORE(delete_CodeLocation)(zek::CodeLocation* self);
// The constant's value here is the empty text; no guard.
CS_EXPORT void* CS_CORE(ZEK_CODELOC_FUNCNAME_get)();
