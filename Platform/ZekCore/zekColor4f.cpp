/*
 * Hands the four components to the framework's colour class and returns its verdict.
 */
#include "zekColor4f.h"

#include "qdlColor4.h"

namespace zek {

bool Color4f::isValid() const
{
    return qdl::Color4f(m_rgba[0], m_rgba[1], m_rgba[2], m_rgba[3]).isValid();
}

} // namespace zek
