/*
 * Builds a framework string from the core text's own UTF-16 units.
 */
#include "zekConvert.h"
#include "zekInternal.h"

#include "qdlString.h"

namespace zek {

qdl::String Convert::toQdlString(const Str& str)
{
    return qdl::String(internal::StrAccess::units(str));
}

} // namespace zek
