#pragma once
// Core text in the framework's form.

#include "zekStr.h"

#include "qdlString.h"

namespace zek {

class Convert {
public:
    // The same UTF-16 units.
    static qdl::String toQdlString(const Str& str);
};

} // namespace zek
