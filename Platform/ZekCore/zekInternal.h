#pragma once
// Inside the core only: the units of a Str and the framework forms of core values.

#include "zekStr.h"

#include "qdlString.h"

#include <string>

namespace zek {
namespace internal {

struct StrAccess {
    static const std::u16string& units(const Str& s) { return s.m_text; }
    static Str fromUnits(std::u16string units) { return Str(std::move(units)); }
};

inline Str fromQdlString(const qdl::String& s)
{
    return StrAccess::fromUnits(s.toStdU16String());
}

} // namespace internal
} // namespace zek
