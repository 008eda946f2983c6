/*
 * Checks a colour's range with a negated comparison, so NaN fails too.
 */
#include "zekColor3f.h"

namespace zek {

bool Color3f::isValid() const
{
    for (float c : m_rgb)
        if (!(c >= 0.0f && c <= 1.0f)) return false;
    return true;
}

} // namespace zek
