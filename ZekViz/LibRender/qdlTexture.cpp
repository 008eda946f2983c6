/*
 * Holds the description of a texture (images or a size, format, samples) and makes the OpenGL
 * texture from it in setupTexture. The functions that change images, size, samples or mipmap
 * generation drop the OpenGL handle, so setupTexture has to run again afterwards; a live OpenGL
 * texture must be released through deleteTexture first, because that step needs a context. Sampler
 * parameters apply to the bound texture, so the order is set up, bind, then set parameters. The
 * change counter rises with each set-up, deletion and dropped handle, so a changed value tells
 * that the texture is no longer the same.
 */
#include "qdlTexture.h"
#include "qdlAssert.h"
#include "qdlCodeLocation.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlSampler.h"

namespace qdl {

namespace {

const size_t kTextureCubeMapFaceCount = 6;

// Relies on the depth formats standing next to each other in the enum. The upload tests
// DEPTH24_STENCIL8 separately because it needs another pixel format and type.
bool textureIsDepthFormat(Texture::InternalFormat format)
{
    return format >= Texture::DEPTH_COMPONENT16 && format <= Texture::DEPTH_COMPONENT32F;
}

GLint textureWrapOpenGL(Sampler::WrapMode wrapMode)
{
    switch (wrapMode) {
    case Sampler::REPEAT: return GL_REPEAT;
    case Sampler::CLAMP_TO_EDGE: return GL_CLAMP_TO_EDGE;
    case Sampler::CLAMP_TO_BORDER: return GL_CLAMP_TO_BORDER;
    case Sampler::MIRRORED_REPEAT: return GL_MIRRORED_REPEAT;
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; a
    // value outside the enum ends here.
    return GL_CLAMP_TO_EDGE;
}

GLint textureMinFilterOpenGL(Sampler::Filter filter)
{
    switch (filter) {
    case Sampler::NEAREST: return GL_NEAREST;
    case Sampler::LINEAR: return GL_LINEAR;
    case Sampler::NEAREST_MIPMAP_NEAREST: return GL_NEAREST_MIPMAP_NEAREST;
    case Sampler::LINEAR_MIPMAP_NEAREST: return GL_LINEAR_MIPMAP_NEAREST;
    case Sampler::NEAREST_MIPMAP_LINEAR: return GL_NEAREST_MIPMAP_LINEAR;
    case Sampler::LINEAR_MIPMAP_LINEAR: return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_NEAREST;
}

GLint textureMagFilterOpenGL(Sampler::Filter filter)
{
    switch (filter) {
    case Sampler::NEAREST: return GL_NEAREST;
    case Sampler::LINEAR: return GL_LINEAR;
    case Sampler::NEAREST_MIPMAP_NEAREST:
    case Sampler::LINEAR_MIPMAP_NEAREST:
    case Sampler::NEAREST_MIPMAP_LINEAR:
    // OpenGL magnifies from the base level only and rejects mipmap filters here. All four become
    // GL_NEAREST after the report, even the linear ones.
    case Sampler::LINEAR_MIPMAP_LINEAR: QDL_FAIL_MSG("Illegal mag format"); return GL_NEAREST;
    }
    return GL_NEAREST;
}

// Null is a valid result: glTexImage2D then allocates the storage without filling it.
const GLvoid* textureImageData(const TextureImage* image)
{
    return image ? image->data() : nullptr;
}

} // namespace

// Makes no OpenGL call, so no context is needed. The size stays 0 x 0 until an image or a size is
// given.
Texture::Texture(TextureType textureType, InternalFormat internalFormat)
    : m_textureType(textureType), m_internalFormat(internalFormat), m_enableMipmapGeneration(false),
      m_hasMipmaps(false), m_width(0), m_height(0), m_numSamples(1), m_changeCounter(1)
{
}

// Makes a 2D RGBA texture whatever the image holds. The set-up goes through forgetTexture and
// would leave the counter at 2.
Texture::Texture(const TextureImage* image)
    : m_textureType(TEXTURE_2D), m_internalFormat(RGBA), m_enableMipmapGeneration(false), m_hasMipmaps(false),
      m_width(0), m_height(0), m_numSamples(1), m_changeCounter(1)
{
    setFromImage(image);
    // A new texture starts at 1 whatever the set-up did.
    m_changeCounter = 1;
}

Texture::~Texture()
{
    // There is no context here to delete the OpenGL texture with, so the destructor can only check
    // that this was done. The non-throwing form is used because an exception must not leave a
    // destructor.
    QDL_ASSERT_NOTHROW(OglRc::isSafeToRelease(m_oglRcTexture.p()));
}

// The size is copied from the image now and compared with it again in setupTexture, so an image
// must not change its size in between. A null image leaves a size of 0 x 0.
void Texture::setFromImage(const TextureImage* image)
{
    QDL_ASSERT(textureType() == TEXTURE_2D || textureType() == TEXTURE_RECTANGLE);
    QDL_ASSERT(m_cubeMapImages.size() == 0);
    QDL_ASSERT(image);
    forgetTexture();
    m_image = image;
    m_width = image ? image->width() : 0;
    m_height = image ? image->height() : 0;
}

void Texture::setCubeMapImage(CubeMapFace face, const TextureImage* cubeMapImage)
{
    QDL_ASSERT(textureType() == TEXTURE_CUBE_MAP);
    QDL_ASSERT(m_image.isNull());
    QDL_ASSERT(cubeMapImage);
    if (!cubeMapImage || face < POSITIVE_X || face > NEGATIVE_Z) {
        // A null image was reported above; this reports a bad face, which would index outside the
        // six slots below.
        QDL_ASSERT(face >= POSITIVE_X && face <= NEGATIVE_Z);
        return;
    }
    forgetTexture();
    m_image = nullptr;
    // The first face given fixes the size and creates all six slots, the other five still null.
    // After a first face of 256 x 256, one of 128 x 128 is reported here, is stored all the same,
    // and then makes setupTexture fail.
    if (m_cubeMapImages.empty()) {
        m_cubeMapImages.resize(kTextureCubeMapFaceCount);
        m_width = cubeMapImage->width();
        m_height = cubeMapImage->height();
    } else {
        QDL_ASSERT(m_width == cubeMapImage->width() && m_height == cubeMapImage->height());
    }
    // The enum value is the index, so the faces must be numbered from 0 for POSITIVE_X to 5 for
    // NEGATIVE_Z.
    m_cubeMapImages[static_cast<size_t>(face)] = cubeMapImage;
}

// Meant for a texture without images, such as a render target. Images still held are reported and
// then let go, so that the size can't disagree with them.
void Texture::setSize(unsigned int width, unsigned int height)
{
    QDL_ASSERT(m_image.isNull());
    QDL_ASSERT(m_cubeMapImages.size() == 0);
    forgetTexture();
    m_image = nullptr;
    m_cubeMapImages.clear();
    m_width = width;
    m_height = height;
}

// The number is read only when a TEXTURE_2D_MULTISAMPLE is uploaded, and it is not checked against
// the limits of the context; too many samples show up as an OpenGL error in setupTexture.
void Texture::setNumSamples(unsigned int numSamples)
{
    QDL_ASSERT(m_image.isNull());
    QDL_ASSERT(m_cubeMapImages.size() == 0);
    forgetTexture();
    m_image = nullptr;
    m_cubeMapImages.clear();
    m_numSamples = numSamples;
}

void Texture::enableMipmapGeneration(bool enable)
{
    QDL_ASSERT(m_textureType == TEXTURE_2D || m_textureType == TEXTURE_CUBE_MAP);
    // Returning before forgetTexture keeps the OpenGL texture and the counter when nothing
    // changes.
    if (enable == m_enableMipmapGeneration) return;
    m_enableMipmapGeneration = enable;
    forgetTexture();
}

// Null for a face that was not given yet as well as for a bad face. The texture keeps its
// reference; the caller gets a plain pointer.
const TextureImage* Texture::cubeMapImage(CubeMapFace face) const
{
    QDL_ASSERT(m_cubeMapImages.size() == 6);
    if (m_cubeMapImages.size() != kTextureCubeMapFaceCount || face < POSITIVE_X || face > NEGATIVE_Z) return nullptr;
    return m_cubeMapImages[static_cast<size_t>(face)].p();
}

// Changes the flag alone; levels already in the OpenGL texture stay there.
void Texture::clearHasMipmaps()
{
    m_hasMipmaps = false;
}

unsigned int Texture::textureOglId() const
{
    return OglRc::safeOglId(m_oglRcTexture.p());
}

GLenum Texture::textureTypeOpenGL() const
{
    switch (m_textureType) {
    case TEXTURE_2D: return GL_TEXTURE_2D;
    case TEXTURE_RECTANGLE: return GL_TEXTURE_RECTANGLE;
    case TEXTURE_2D_MULTISAMPLE: return GL_TEXTURE_2D_MULTISAMPLE;
    case TEXTURE_CUBE_MAP: return GL_TEXTURE_CUBE_MAP;
    }
    QDL_FAIL_MSG("Illegal texture type");
    return GL_TEXTURE_2D;
}

// The result is a GLint because glTexImage2D takes the internal format as one; the multisample
// call wants a GLenum and casts it.
GLint Texture::internalFormatOpenGL() const
{
    switch (m_internalFormat) {
    case RGBA: return GL_RGBA;
    case RGBA32F: return GL_RGBA32F;
    case R32F: return GL_R32F;
    case DEPTH_COMPONENT16: return GL_DEPTH_COMPONENT16;
    case DEPTH_COMPONENT24: return GL_DEPTH_COMPONENT24;
    case DEPTH_COMPONENT32: return GL_DEPTH_COMPONENT32;
    case DEPTH_COMPONENT32F: return GL_DEPTH_COMPONENT32F;
    case DEPTH24_STENCIL8: return GL_DEPTH24_STENCIL8;
    }
    QDL_FAIL_MSG("Illegal texture internal format");
    return GL_RGBA;
}

// The same condition that setupTexture asserts, so a caller can ask first. A null context gives
// false.
bool Texture::supportedOpenGL(OpenGLContext* oglContext)
{
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    return capabilities && capabilities->supportsShaderBasedPipeline();
}

// The upload hands OpenGL the stored size together with the image's data pointer. With 4 x 4
// stored, OpenGL reads 64 bytes of RGBA, while an image shrunk to 2 x 2 has only 16. Null faces
// are passed over, since they hand over no data.
bool Texture::imagesMatchSize() const
{
    if (m_image.notNull() && (m_image->width() != m_width || m_image->height() != m_height)) return false;
    for (const ref<const TextureImage>& face : m_cubeMapImages) {
        if (face.notNull() && (face->width() != m_width || face->height() != m_height)) return false;
    }
    return true;
}

// Needs a current context and no OpenGL texture yet. On success the texture is left bound; on a
// failure after its creation it is deleted again, so the call can be repeated.
bool Texture::setupTexture(OpenGLContext* oglContext)
{
    QDL_ASSERT(OglRc::safeOglId(m_oglRcTexture.p()) == 0);
    const OpenGLCapabilities* oglCaps = oglContext ? oglContext->capabilities() : nullptr;
    QDL_ASSERT(oglCaps && oglCaps->supportsShaderBasedPipeline());
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    OpenGLResourceManager* resourceManager = oglContext ? oglContext->resourceManager() : nullptr;
    if (!oglCaps || !gl || !resourceManager || OglRc::safeOglId(m_oglRcTexture.p()) != 0) return false;

    // Errors left by earlier calls are removed first; otherwise the error test after the upload
    // would blame them on this texture and delete it.
    clearOpenGLErrors(oglContext);
    // glGenerateMipmap came with framebuffer objects, so this capability decides how mipmaps are
    // made; the older texture parameter exists on desktop only.
    const bool fbo = oglCaps->hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    const bool desktop = oglCaps->isDesktopOpenGL();

    m_hasMipmaps = false;
    m_oglRcTexture = resourceManager->createOglRcTexture(oglContext);
    if (m_oglRcTexture.isNull()) {
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
        return false;
    }
    // The upload calls name only a target, so they act on whatever is bound to it.
    bind(oglContext);

    // An image changed in place after it was given would be read past its end.
    QDL_ASSERT(m_image.isNull() || (m_image->width() == m_width && m_image->height() == m_height));
    if (!imagesMatchSize()) {
        // The handle must go as well: with an id still in place, the next set-up would be refused
        // at its start.
        deleteTexture(oglContext);
        return false;
    }

    uploadTexture(oglContext, fbo, desktop);

    // Catches what OpenGL refused, for example a size above the limit of the context or a format
    // it doesn't know.
    if (reportOpenGLErrors(oglContext, "Setup texture", QDL_CODE_LOCATION)) {
        deleteTexture(oglContext);
        return false;
    }
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    ++m_changeCounter;
    return true;
}

// Expects this texture to be bound and the context already checked by setupTexture, which also
// looks for the errors. Storage is given for level 0; further levels come only from mipmap
// generation.
void Texture::uploadTexture(OpenGLContext* oglContext, bool fbo, bool desktop)
{
    OpenGLFunctions* gl = oglContext->functions();
    const GLsizei w = static_cast<GLsizei>(m_width);
    const GLsizei h = static_cast<GLsizei>(m_height);
    const GLint format = internalFormatOpenGL();
    const TextureImage* image = m_image.p();

    switch (m_textureType) {
    case TEXTURE_2D:
        // Depth storage is allocated empty, to be rendered into. The pixel format must still fit
        // the internal format although no pixels are passed, or OpenGL reports an invalid
        // operation; depth with stencil needs the packed 24 + 8 bit type.
        if (textureIsDepthFormat(m_internalFormat) || m_internalFormat == DEPTH24_STENCIL8) {
            QDL_ASSERT(m_image.isNull());
            QDL_ASSERT(!m_enableMipmapGeneration);
            if (m_internalFormat == DEPTH24_STENCIL8) {
                gl->glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
            } else {
                gl->glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            }
        } else {
            // Without an image there is no content to reduce, so an empty texture gets no mipmaps
            // here; generateMipmap can make them once it has been filled.
            const bool mipmapsWanted = m_enableMipmapGeneration && image;
            // This parameter has to be set before the upload, because the driver builds the levels
            // when level 0 arrives. glGenerateMipmap below works the other way round and needs
            // level 0 in place. With neither way available, the flag stays false.
            if (!fbo && desktop) {
                gl->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmapsWanted ? GL_TRUE : GL_FALSE);
                if (mipmapsWanted) m_hasMipmaps = true;
            }
            if (image) {
                gl->glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->data());
            } else {
                const GLenum type = (m_internalFormat == RGBA32F || m_internalFormat == R32F) ? GL_FLOAT : GL_UNSIGNED_BYTE;
                gl->glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RGBA, type, nullptr);
            }
            if (fbo && mipmapsWanted) {
                gl->glGenerateMipmap(GL_TEXTURE_2D);
                m_hasMipmaps = true;
            }
        }
        break;

    case TEXTURE_RECTANGLE:
        // Rectangle textures have a single level in OpenGL.
        QDL_ASSERT(!m_enableMipmapGeneration);
        if (textureIsDepthFormat(m_internalFormat)) {
            QDL_ASSERT(m_image.isNull());
            gl->glTexImage2D(GL_TEXTURE_RECTANGLE, 0, format, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        } else if (m_internalFormat == DEPTH24_STENCIL8) {
            // Allocated as the 2D branch does: the colour upload is refused for depth-stencil.
            QDL_ASSERT(m_image.isNull());
            gl->glTexImage2D(GL_TEXTURE_RECTANGLE, 0, format, w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
        } else {
            gl->glTexImage2D(GL_TEXTURE_RECTANGLE, 0, format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             textureImageData(image));
        }
        break;

    case TEXTURE_2D_MULTISAMPLE:
        // There is no pixel data to pass, since samples are written by rendering only. The last
        // argument asks for the same sample positions in every texel, which OpenGL requires when
        // the texture shares a framebuffer with multisampled renderbuffers.
        gl->glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, static_cast<GLsizei>(m_numSamples),
                                    static_cast<GLenum>(format), w, h, GL_TRUE);
        break;

    case TEXTURE_CUBE_MAP:
        if (!m_cubeMapImages.empty()) {
            if (!fbo && desktop) {
                gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP,
                                    m_enableMipmapGeneration ? GL_TRUE : GL_FALSE);
                if (m_enableMipmapGeneration) m_hasMipmaps = true;
            }
            QDL_ASSERT(m_cubeMapImages.size() == 6);
            // The OpenGL face targets are consecutive, so face 3 is GL_TEXTURE_CUBE_MAP_POSITIVE_X
            // + 3, the negative Y side.
            for (size_t face = 0; face < m_cubeMapImages.size(); ++face) {
                const ref<const TextureImage>& img = m_cubeMapImages[face];
                QDL_ASSERT(img.notNull());
                gl->glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, format, w, h, 0, GL_RGBA,
                                 GL_UNSIGNED_BYTE, textureImageData(img.p()));
            }
            // Must follow the loop: OpenGL makes cube mipmaps only when all six faces have storage
            // of the same size and format.
            if (fbo && m_enableMipmapGeneration) {
                gl->glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
                m_hasMipmaps = true;
            }
        } else {
            // Without images all six faces are allocated at the same size, as rendering into the
            // cube map needs. No mipmaps are made, even when they are enabled.
            for (size_t face = 0; face < kTextureCubeMapFaceCount; ++face) {
                gl->glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, format, w, h, 0, GL_RGBA,
                                 GL_UNSIGNED_BYTE, nullptr);
            }
        }
        break;
    }
}

// Binds on the texture unit that is active at the moment, so the caller selects the unit first.
void Texture::bind(OpenGLContext* oglContext) const
{
    QDL_ASSERT(OglRc::safeOglId(m_oglRcTexture.p()) != 0);
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    gl->glBindTexture(textureTypeOpenGL(), OglRc::safeOglId(m_oglRcTexture.p()));
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

bool Texture::isBound(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return false;
    // Each target has its own binding point, and the answer is for the active texture unit only.
    GLenum query = GL_TEXTURE_BINDING_2D;
    switch (m_textureType) {
    case TEXTURE_2D: query = GL_TEXTURE_BINDING_2D; break;
    case TEXTURE_RECTANGLE: query = GL_TEXTURE_BINDING_RECTANGLE; break;
    case TEXTURE_2D_MULTISAMPLE: query = GL_TEXTURE_BINDING_2D_MULTISAMPLE; break;
    case TEXTURE_CUBE_MAP: query = GL_TEXTURE_BINDING_CUBE_MAP; break;
    }
    GLint bound = 0;
    gl->glGetIntegerv(query, &bound);
    // A texture without an OpenGL object has id 0, which would otherwise match an empty binding
    // point.
    return bound != 0 && static_cast<GLuint>(bound) == textureOglId();
}

void Texture::setupTextureParamsFromSampler(OpenGLContext* oglContext, const Sampler& sampler) const
{
    QDL_ASSERT(oglContext);
    // The parameters below go to the target, not to an id; with another texture bound they would
    // change that one.
    QDL_ASSERT(isBound(oglContext));
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    if (!gl || !capabilities) return;

    // A multisample texture has no sampler state: any parameter call would be an error.
    if (m_textureType == TEXTURE_2D_MULTISAMPLE) return;

    const GLenum target = textureTypeOpenGL();
    const GLint wrapS = textureWrapOpenGL(sampler.wrapModeS());
    const GLint wrapT = textureWrapOpenGL(sampler.wrapModeT());
    const GLint minFilter = textureMinFilterOpenGL(sampler.minFilter());
    const GLint magFilter = textureMagFilterOpenGL(sampler.magFilter());

    // The checks between the groups narrow an error down to the few calls just before it.
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);

    const bool desktop = capabilities->isDesktopOpenGL();
    // Turns a lookup into a comparison, as shadow samplers in GLSL expect: with a stored depth of
    // 0.5, a reference of 0.4 gives 1 and 0.6 gives 0. The texture then no longer returns its
    // plain depth value.
    if (desktop && textureIsDepthFormat(m_internalFormat)) {
        gl->glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl->glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    // The colour matters only where a wrap mode is CLAMP_TO_BORDER. Core OpenGL ES 2 has no such
    // parameter, so it is set on desktop only.
    if (desktop) {
        const Color4f border = sampler.borderColor();
        const GLfloat color[4] = {border.r(), border.g(), border.b(), border.a()};
        gl->glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, color);
    }
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

// Rebuilds the levels from the present level 0, for content that was changed after the set-up. It
// doesn't depend on enableMipmapGeneration and leaves the texture bound.
void Texture::generateMipmap(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext->capabilities()->hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    bind(oglContext);
    if (m_textureType == TEXTURE_2D) {
        gl->glGenerateMipmap(GL_TEXTURE_2D);
        m_hasMipmaps = true;
    } else if (m_textureType == TEXTURE_CUBE_MAP) {
        gl->glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        m_hasMipmaps = true;
    } else {
        QDL_FAIL_MSG("Mipmap generation not supported for this texture type");
    }
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

void Texture::deleteTexture(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    if (m_oglRcTexture.notNull()) {
        // The OpenGL object is deleted while the handle is still held, since the handle carries
        // its id. Without a context this step is skipped and the assertion below checks whether
        // the handle may be dropped.
        if (oglContext) m_oglRcTexture->deleteResource(oglContext);
        QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
        m_oglRcTexture = nullptr;
    }
    m_hasMipmaps = false;
    // Rises even when there was no OpenGL texture to delete.
    ++m_changeCounter;
}

// Drops the handle without any OpenGL call, so the set functions work without a context. The
// assertion guards the rule that deleteTexture comes first when an OpenGL texture is still alive.
void Texture::forgetTexture()
{
    QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
    m_oglRcTexture = nullptr;
    m_hasMipmaps = false;
    ++m_changeCounter;
}

} // namespace qdl
