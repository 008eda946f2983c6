/*
 * Plain storage for wrap, filter and border settings: a setter replaces the value and notifies
 * nobody, so a texture sees a change only when it next reads the sampler.
 */
#include "qdlSampler.h"
#include "qdlAssert.h"

namespace qdl {

Sampler::Sampler()
    : m_wrapModeS(REPEAT), m_wrapModeT(REPEAT), m_minFilter(NEAREST_MIPMAP_LINEAR), m_magFilter(LINEAR),
      m_borderColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

Sampler::~Sampler() {}

void Sampler::setWrapMode(WrapMode wrapMode)
{
    m_wrapModeS = wrapMode;
    m_wrapModeT = wrapMode;
}

void Sampler::setWrapModeS(WrapMode wrapMode)
{
    m_wrapModeS = wrapMode;
}

void Sampler::setWrapModeT(WrapMode wrapMode)
{
    m_wrapModeT = wrapMode;
}

void Sampler::setMinFilter(Filter minFilter)
{
    m_minFilter = minFilter;
}

void Sampler::setMagFilter(Filter magFilter)
{
    // Magnification never uses mipmaps in OpenGL, so the four mipmap filters are for setMinFilter
    // only.
    QDL_ASSERT(magFilter == NEAREST || magFilter == LINEAR);
    m_magFilter = magFilter;
}

void Sampler::setBorderColor(const Color4f& borderColor)
{
    m_borderColor = borderColor;
}

} // namespace qdl
