#pragma once
// Core text in the framework's form. The framework's string is declared only:
// callers that use the result include qdlString.h.

#include "zekStr.h"

namespace qdl {
class String;
} // namespace qdl

namespace zek {

class Convert {
public:
    // The same UTF-16 units.
    static qdl::String toQdlString(const Str& str);
};

} // namespace zek
