#pragma once
// The 2D texture of the fixed-function pipeline and of old OpenGL versions: always one RGBA
// image, its own wrap and filter settings, and gluBuild2DMipmaps (through the fixed-function
// table) where the context cannot generate mipmaps itself or cannot take a size that is not a
// power of two. The GL texture is made by setupTexture with a current context.

#include "qdlObject.h"
#include "qdlOglRc.h"
#include "qdlOpenGLTypes.h"
#include "qdlTextureImage.h"

namespace qdl {

class OpenGLContext;

class Texture2D_FF : public Object {
public:
    enum MipmapMode : int {
        MIPMAP_FROM_MIN_FILTER = 0,
        MIPMAP_ON = 1,
        MIPMAP_OFF = 2
    };
    enum WrapMode : int {
        REPEAT = 0,
        CLAMP = 1
    };
    // This class's own order: 3 and 4 differ from the sampler's.
    enum Filter : int {
        NEAREST = 0,
        LINEAR = 1,
        NEAREST_MIPMAP_NEAREST = 2,
        NEAREST_MIPMAP_LINEAR = 3,
        LINEAR_MIPMAP_NEAREST = 4,
        LINEAR_MIPMAP_LINEAR = 5
    };

    // No GL call.
    Texture2D_FF(TextureImage* image, int mipmapMode);
    ~Texture2D_FF() override;
    Texture2D_FF(const Texture2D_FF&) = delete;
    Texture2D_FF& operator=(const Texture2D_FF&) = delete;

    void setImage(TextureImage* image);
    TextureImage* image() { return m_image.p(); }
    const TextureImage* image() const { return m_image.p(); }
    // MIPMAP_ON or MIPMAP_OFF; a change drops the GL texture.
    void enableMipmapGeneration(bool enable);
    int mipmapMode() const { return m_mipmapMode; }
    void setWrapMode(WrapMode wrapMode) { m_wrapMode = wrapMode; }
    WrapMode wrapMode() const { return m_wrapMode; }
    // Under MIPMAP_FROM_MIN_FILTER a change between mipmap and plain filters drops the GL texture.
    void setMinFilter(Filter minFilter);
    Filter minFilter() const { return m_minFilter; }
    // NEAREST or LINEAR (asserted).
    void setMagFilter(Filter magFilter);
    Filter magFilter() const { return m_magFilter; }

    // Values 2 to 5.
    static bool isMipmapFilter(Filter filter);

    // Creates and fills the GL texture; false, with it deleted again, on an OpenGL error or
    // where only gluBuild2DMipmaps would do on OpenGL ES.
    bool setupTexture(OpenGLContext* oglContext);
    // The texture must be bound: wrap S and T, then the minification and magnification filters.
    void setupTextureParams(OpenGLContext* oglContext) const;
    void bind(OpenGLContext* oglContext) const;
    bool isBound(OpenGLContext* oglContext) const;
    void deleteTexture(OpenGLContext* oglContext);
    unsigned int textureOglId() const;

private:
    void forgetTexture();

    ref<TextureImage> m_image;
    int m_mipmapMode;
    WrapMode m_wrapMode;
    Filter m_minFilter;
    Filter m_magFilter;
    ref<OglRcTexture> m_oglRcTexture;
};

} // namespace qdl
