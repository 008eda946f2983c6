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

// "major.minor.patch" of a version whose three low bytes hold them.
inline Str versionText(unsigned int version)
{
    const std::string text = std::to_string((version >> 16) & 0xFF) + "." + std::to_string((version >> 8) & 0xFF) +
                             "." + std::to_string(version & 0xFF);
    return Str(text.c_str());
}

} // namespace internal
} // namespace zek
