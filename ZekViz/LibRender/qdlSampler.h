#pragma once
// Texture sampling settings (wrap modes, filters, border colour) that a shader-pipeline texture
// applies with setupTextureParamsFromSampler. Holds no OpenGL object and makes no call; values
// outside the enumerations are mapped to fallbacks where they are applied.

#include "qdlColor4.h"
#include "qdlObject.h"

namespace qdl {

class Sampler : public Object {
public:
    // Any int is a value of the types, so values outside them can be mapped to their fallbacks.
    enum WrapMode : int {
        REPEAT = 0,
        CLAMP_TO_EDGE = 1,
        CLAMP_TO_BORDER = 2,
        MIRRORED_REPEAT = 3
    };
    enum Filter : int {
        NEAREST = 0,
        LINEAR = 1,
        NEAREST_MIPMAP_NEAREST = 2,
        LINEAR_MIPMAP_NEAREST = 3,
        NEAREST_MIPMAP_LINEAR = 4,
        LINEAR_MIPMAP_LINEAR = 5
    };

    // REPEAT, REPEAT, NEAREST_MIPMAP_LINEAR, LINEAR, transparent black.
    Sampler();
    ~Sampler() override;

    // S and T together.
    void setWrapMode(WrapMode wrapMode);
    void setWrapModeS(WrapMode wrapMode);
    void setWrapModeT(WrapMode wrapMode);
    void setMinFilter(Filter minFilter);
    // NEAREST or LINEAR (asserted).
    void setMagFilter(Filter magFilter);
    void setBorderColor(const Color4f& borderColor);

    WrapMode wrapModeS() const { return m_wrapModeS; }
    WrapMode wrapModeT() const { return m_wrapModeT; }
    Filter minFilter() const { return m_minFilter; }
    Filter magFilter() const { return m_magFilter; }
    Color4f borderColor() const { return m_borderColor; }

private:
    WrapMode m_wrapModeS;
    WrapMode m_wrapModeT;
    Filter m_minFilter;
    Filter m_magFilter;
    Color4f m_borderColor;
};

} // namespace qdl
