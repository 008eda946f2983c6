/*
 * Turns one client-side RGBA image into a GL_TEXTURE_2D object and sends its wrap and filter
 * settings. setupTexture creates the object, binds it, uploads the image and on success leaves it
 * bound, so setupTextureParams can follow directly. Setters make no GL call; those that would make
 * the uploaded levels stale drop the reference instead, and the next setupTexture starts afresh.
 * deleteTexture needs a context, so it has to run before the destructor, which has none.
 */
#include "qdlTexture2D_FF.h"
#include "qdlAssert.h"
#include "qdlCodeLocation.h"
#include "qdlLog.h"
#include "qdlMath.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLContextGroup.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLResourceManager.h"

namespace qdl {

namespace {

// Anything other than CLAMP becomes GL_REPEAT, without a report.
GLint textureFFWrapOpenGL(Texture2D_FF::WrapMode wrapMode)
{
    return wrapMode == Texture2D_FF::CLAMP ? GL_CLAMP : GL_REPEAT;
}

// Mapped case by case because the numbers don't line up: 3 is NEAREST_MIPMAP_LINEAR here, while
// GL's constants put LINEAR_MIPMAP_NEAREST in that place.
GLint textureFFFilterOpenGL(Texture2D_FF::Filter filter)
{
    switch (filter) {
    case Texture2D_FF::NEAREST: return GL_NEAREST;
    case Texture2D_FF::LINEAR: return GL_LINEAR;
    case Texture2D_FF::NEAREST_MIPMAP_NEAREST: return GL_NEAREST_MIPMAP_NEAREST;
    case Texture2D_FF::NEAREST_MIPMAP_LINEAR: return GL_NEAREST_MIPMAP_LINEAR;
    case Texture2D_FF::LINEAR_MIPMAP_NEAREST: return GL_LINEAR_MIPMAP_NEAREST;
    case Texture2D_FF::LINEAR_MIPMAP_LINEAR: return GL_LINEAR_MIPMAP_LINEAR;
    }
    // Reached for values outside 0 to 5. GL_LINEAR needs no mipmaps, so the texture can still be
    // sampled.
    QDL_FAIL_MSG("Unhandled filter enum");
    return GL_LINEAR;
}

} // namespace

// The default minification filter is a mipmap one, so MIPMAP_FROM_MIN_FILTER builds mipmaps unless
// setMinFilter picks a plain filter. MIPMAP_OFF needs such a plain filter too, since GL treats a
// texture that lacks its levels as incomplete under a mipmap filter.
Texture2D_FF::Texture2D_FF(TextureImage* image, int mipmapMode)
    : m_image(image), m_mipmapMode(mipmapMode), m_wrapMode(REPEAT), m_minFilter(NEAREST_MIPMAP_LINEAR),
      m_magFilter(LINEAR)
{
}

Texture2D_FF::~Texture2D_FF()
{
    QDL_ASSERT_NOTHROW(OglRc::isSafeToRelease(m_oglRcTexture.p()));
}

void Texture2D_FF::forgetTexture()
{
    m_oglRcTexture = nullptr;
}

void Texture2D_FF::setImage(TextureImage* image)
{
    QDL_ASSERT(image);
    // Checked before the reference goes: dropping the last one to a live GL texture would lose its
    // name with no way left to delete it.
    QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
    forgetTexture();
    m_image = image;
}

void Texture2D_FF::enableMipmapGeneration(bool enable)
{
    const int mode = enable ? MIPMAP_ON : MIPMAP_OFF;
    // Coming from MIPMAP_FROM_MIN_FILTER, either argument counts as a change, even when the
    // texture already has the wanted levels.
    if (mode == m_mipmapMode) return;
    m_mipmapMode = mode;
    QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
    forgetTexture();
}

void Texture2D_FF::setMinFilter(Filter minFilter)
{
    // LINEAR to LINEAR_MIPMAP_LINEAR needs levels that were not built, so the texture goes.
    // NEAREST_MIPMAP_LINEAR to LINEAR_MIPMAP_LINEAR keeps it, and the next setupTextureParams
    // sends the new filter. The test must run before m_minFilter is overwritten.
    if (minFilter != m_minFilter && m_mipmapMode == MIPMAP_FROM_MIN_FILTER && m_oglRcTexture.notNull() &&
        isMipmapFilter(minFilter) != isMipmapFilter(m_minFilter)) {
        QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
        forgetTexture();
    }
    m_minFilter = minFilter;
}

void Texture2D_FF::setMagFilter(Filter magFilter)
{
    QDL_ASSERT(magFilter == NEAREST || magFilter == LINEAR);
    m_magFilter = magFilter;
}

bool Texture2D_FF::isMipmapFilter(Filter filter)
{
    // Relies on the mipmap filters being contiguous in the enum; a new plain filter must stay
    // outside this range.
    return filter >= NEAREST_MIPMAP_NEAREST && filter <= LINEAR_MIPMAP_LINEAR;
}

bool Texture2D_FF::setupTexture(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    QDL_ASSERT(OglRc::safeOglId(m_oglRcTexture.p()) == 0);
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    OpenGLResourceManager* resourceManager = oglContext ? oglContext->resourceManager() : nullptr;
    // An existing GL texture is refused rather than replaced, so deleteTexture comes first when
    // setting up again.
    if (!gl || !capabilities || !resourceManager || OglRc::safeOglId(m_oglRcTexture.p()) != 0) return false;

    // Errors left over from earlier GL calls would otherwise be blamed on this upload and cost a
    // good texture.
    clearOpenGLErrors(oglContext);
    m_oglRcTexture = resourceManager->createOglRcTexture(oglContext);
    if (m_oglRcTexture.isNull()) {
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
        return false;
    }
    bind(oglContext);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);

    QDL_ASSERT(m_image.notNull());
    const unsigned int width = m_image.notNull() ? m_image->width() : 0;
    const unsigned int height = m_image.notNull() ? m_image->height() : 0;
    QDL_ASSERT(height > 0 && width > 0);
    // A missing image counts as 0 by 0 and leaves here too, so m_image is not null at the uploads
    // below.
    if (width == 0 || height == 0) {
        deleteTexture(oglContext);
        return false;
    }

    const bool npot = !(Math::isPow2(width) && Math::isPow2(height));
    const bool wantMipmaps = m_mipmapMode == MIPMAP_ON || (m_mipmapMode == MIPMAP_FROM_MIN_FILTER && isMipmapFilter(m_minFilter));
    // Without the shader pipeline, a size such as 300 x 200 goes to gluBuild2DMipmaps, which
    // rescales it to powers of two, and this holds even when no mipmaps are wanted. A 256 x 128
    // image gets there just for mipmaps on a context below 1.4.
    bool useGlu = npot && !capabilities->supportsShaderBasedPipeline();
    if (wantMipmaps && !useGlu) {
        // Has to precede glTexImage2D: GL builds the other levels at the moment level 0 is
        // specified.
        if (capabilities->supportsOpenGLVer(1, 4)) gl->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        else useGlu = true;
    }

    if (useGlu) {
        if (capabilities->isOpenGLES()) {
            OpenGLContextGroup* group = oglContext->group();
            QDL_LOG_ERROR(group ? group->logger() : nullptr, String("gluBuild2DMipmaps() not supported on this platform"));
            deleteTexture(oglContext);
            return false;
        }
        OpenGLFixedFunctions* glff = gl->fixedFunctions();
        QDL_ASSERT(glff);
        if (glff) {
            // The 4 is the old component-count form of the internal format, equivalent to GL_RGBA.
            glff->gluBuild2DMipmaps(GL_TEXTURE_2D, 4, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                                    GL_UNSIGNED_BYTE, m_image->data());
        }
    } else {
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, m_image->data());
    }

    // The GL object already exists at this point; deleting it brings textureOglId back to 0, so a
    // later call can try again.
    if (reportOpenGLErrors(oglContext, "Setup texture", QDL_CODE_LOCATION)) {
        deleteTexture(oglContext);
        return false;
    }
    return true;
}

void Texture2D_FF::setupTextureParams(OpenGLContext* oglContext) const
{
    QDL_ASSERT(oglContext);
    QDL_ASSERT(isBound(oglContext));
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    // One mode serves both S and T. The parameters are stored in the GL texture object, so call
    // this again after a setter or after a new setupTexture.
    const GLint wrap = textureFFWrapOpenGL(m_wrapMode);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, textureFFFilterOpenGL(m_minFilter));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, textureFFFilterOpenGL(m_magFilter));
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

void Texture2D_FF::bind(OpenGLContext* oglContext) const
{
    QDL_ASSERT(OglRc::safeOglId(m_oglRcTexture.p()) != 0);
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (gl) gl->glBindTexture(GL_TEXTURE_2D, OglRc::safeOglId(m_oglRcTexture.p()));
}

bool Texture2D_FF::isBound(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return false;
    GLint bound = 0;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Without the test for 0, an object holding no GL texture would match GL's default texture, as
    // both have name 0. The query covers the active texture unit.
    return bound != 0 && static_cast<GLuint>(bound) == textureOglId();
}

void Texture2D_FF::deleteTexture(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    // A repeated call does nothing.
    if (m_oglRcTexture.isNull()) return;
    if (oglContext) {
        m_oglRcTexture->deleteResource(oglContext);
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    }
    QDL_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
    m_oglRcTexture = nullptr;
}

unsigned int Texture2D_FF::textureOglId() const
{
    return OglRc::safeOglId(m_oglRcTexture.p());
}

} // namespace qdl
