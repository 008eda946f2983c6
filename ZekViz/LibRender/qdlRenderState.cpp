/*
 * Stores a state's type number, which must be below COUNT, and leaves applying the state to
 * derived classes.
 */
#include "qdlRenderState.h"
#include "qdlAssert.h"

namespace qdl {

RenderState::RenderState(int type) : m_type(type)
{
    QDL_ASSERT(type < COUNT);
}

RenderState::~RenderState() {}

bool RenderState::isFixedFunction() const
{
    return false;
}

} // namespace qdl
