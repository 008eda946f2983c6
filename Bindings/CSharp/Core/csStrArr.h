#pragma once
// Exports of StrArr (std::vector<zek::Str>), the list that Str_split returns: its size,
// a borrowed element (valid until the list changes or goes) and its deletion.

#include "csCore.h"

#include "zekStr.h"

#include <vector>

CS_EXPORT void CS_CORE(delete_StrArr)(std::vector<zek::Str>* self);
CS_EXPORT unsigned int CS_CORE(StrArr_size)(const std::vector<zek::Str>* self);
// An index outside 0 to size - 1: argument-out-of-range "index", null result.
CS_EXPORT const zek::Str* CS_CORE(StrArr_getitem)(const std::vector<zek::Str>* self, int index);
