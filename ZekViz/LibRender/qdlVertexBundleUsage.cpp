/*
 * Records the pipeline and the generic attribute locations of one draw.
 */
#include "qdlVertexBundleUsage.h"
#include "qdlAssert.h"

namespace qdl {

VertexBundleUsage::VertexBundleUsage() : m_fixedFunction(false) {}

void VertexBundleUsage::setFixedFunction(bool fixedFunction)
{
    m_fixedFunction = fixedFunction;
}

bool VertexBundleUsage::isFixedFunction() const
{
    return m_fixedFunction;
}

void VertexBundleUsage::registerEnabledVertexAttribute(unsigned int location)
{
    // Locations are only ever added, so an object used for a second draw would still list those of
    // the first.
    m_enabledVertexAttributes.push_back(location);
}

size_t VertexBundleUsage::enabledVertexAttributeCount() const
{
    return m_enabledVertexAttributes.size();
}

unsigned int VertexBundleUsage::enabledVertexAttribute(size_t index) const
{
    QDL_ASSERT(index < enabledVertexAttributeCount());
    // Outside the range, 0 is returned, which is also a valid location.
    return index < m_enabledVertexAttributes.size() ? m_enabledVertexAttributes[index] : 0;
}

} // namespace qdl
