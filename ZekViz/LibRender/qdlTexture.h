#pragma once
// One OpenGL texture of the shader pipeline: 2D, rectangle, 2D multisample or cube map, its
// internal format, size and the RGBA image (or six cube-map faces) that fill it, and whether
// mipmaps are built. The GL texture is made by setupTexture with a current context, through the
// resource manager; sampling comes from a Sampler. The definition setters need the defined state
// (no GL texture held, or one still referenced elsewhere) and bump the change counter.

#include "qdlObject.h"
#include "qdlOglRc.h"
#include "qdlOpenGLTypes.h"
#include "qdlTextureImage.h"

#include <vector>

namespace qdl {

class OpenGLContext;
class Sampler;

class Texture : public Object {
public:
    // Any int is a value of the types, so values outside them can be reported.
    enum TextureType : int {
        TEXTURE_2D = 0,
        TEXTURE_RECTANGLE = 1,
        TEXTURE_2D_MULTISAMPLE = 2,
        TEXTURE_CUBE_MAP = 3
    };
    enum InternalFormat : int {
        RGBA = 0,
        RGBA32F = 1,
        R32F = 2,
        DEPTH_COMPONENT16 = 3,
        DEPTH_COMPONENT24 = 4,
        DEPTH_COMPONENT32 = 5,
        DEPTH_COMPONENT32F = 6,
        DEPTH24_STENCIL8 = 7
    };
    enum CubeMapFace : int {
        POSITIVE_X = 0,
        NEGATIVE_X = 1,
        POSITIVE_Y = 2,
        NEGATIVE_Y = 3,
        POSITIVE_Z = 4,
        NEGATIVE_Z = 5
    };

    // No GL call in either.
    Texture(TextureType textureType, InternalFormat internalFormat);
    // 2D, RGBA, the image's size.
    explicit Texture(const TextureImage* image);
    // Asserts that no GL texture is left to delete.
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // 2D or rectangle without cube-map faces: the image and its size.
    void setFromImage(const TextureImage* image);
    // Cube maps: the first face sets the size, later faces must have it.
    void setCubeMapImage(CubeMapFace face, const TextureImage* cubeMapImage);
    // A texture without image data.
    void setSize(unsigned int width, unsigned int height);
    void setNumSamples(unsigned int numSamples);
    // 2D and cube maps only.
    void enableMipmapGeneration(bool enable);

    TextureType textureType() const { return m_textureType; }
    InternalFormat internalFormat() const { return m_internalFormat; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    unsigned int numSamples() const { return m_numSamples; }
    const TextureImage* image() const { return m_image.p(); }
    const TextureImage* cubeMapImage(CubeMapFace face) const;
    bool isMipmapGenerationEnabled() const { return m_enableMipmapGeneration; }
    bool hasMipmaps() const { return m_hasMipmaps; }
    void clearHasMipmaps();
    unsigned int textureOglId() const;
    unsigned int changeCounter() const { return m_changeCounter; }

    // The GL target and internal format; "Illegal texture type" (GL_TEXTURE_2D) and "Illegal
    // texture internal format" (GL_RGBA) outside the tables.
    GLenum textureTypeOpenGL() const;
    GLint internalFormatOpenGL() const;

    static bool supportedOpenGL(OpenGLContext* oglContext);

    // Creates and fills the GL texture, which stays bound; false, with the texture deleted again,
    // when OpenGL reported an error ("Setup texture") or an image no longer has the texture's size.
    bool setupTexture(OpenGLContext* oglContext);
    void bind(OpenGLContext* oglContext) const;
    // The binding of the texture's target is this texture (never for name 0).
    bool isBound(OpenGLContext* oglContext) const;
    // The texture must be bound. Wrap, filters and, on desktop OpenGL, the depth compare mode and
    // border colour, all on the texture's own target; a multisample texture has no sampler state.
    void setupTextureParamsFromSampler(OpenGLContext* oglContext, const Sampler& sampler) const;
    // Needs framebuffer objects; 2D and cube maps only.
    void generateMipmap(OpenGLContext* oglContext);
    void deleteTexture(OpenGLContext* oglContext);
    // Drops the GL texture without deleting it.
    void forgetTexture();

private:
    bool imagesMatchSize() const;
    void uploadTexture(OpenGLContext* oglContext, bool fbo, bool desktop);

    TextureType m_textureType;
    InternalFormat m_internalFormat;
    ref<const TextureImage> m_image;
    std::vector<ref<const TextureImage> > m_cubeMapImages;
    bool m_enableMipmapGeneration;
    bool m_hasMipmaps;
    unsigned int m_width;
    unsigned int m_height;
    unsigned int m_numSamples;
    unsigned int m_changeCounter;
    ref<OglRcTexture> m_oglRcTexture;
};

} // namespace qdl
