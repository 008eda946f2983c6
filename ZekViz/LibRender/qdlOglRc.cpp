/*
 * Pairs each OpenGL object with a counted wrapper that stores its id, 0 meaning no object. Each
 * create function makes a wrapper, asks the context's function table for an id and returns a null
 * reference if none came back. The destructor has no context to call through, so deleteResource
 * must run before the last reference goes. The five concrete types differ just in the table slots
 * they use.
 */
#include "qdlOglRc.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLFunctions.h"

namespace qdl {

namespace {

// The wrapper if OpenGL gave it an id, else a null reference (the wrapper dies with id 0).
template <typename T>
ref<T> oglRcKeepIfCreated(const ref<T>& resource)
{
    return resource->oglId() != 0 ? resource : ref<T>();
}

} // namespace

OglRc::OglRc() : m_openGLObjId(0) {}

OglRc::~OglRc()
{
    // A failed creation passes here as well, since its id is still 0.
    QDL_ASSERT_NOTHROW(m_openGLObjId == 0);
}

unsigned int OglRc::safeOglId(const OglRc* resource)
{
    return resource ? resource->oglId() : 0;
}

// With one reference left and id 7 the answer is false, because dropping it would strand the
// OpenGL object; with two references, or id 0, it is true.
bool OglRc::isSafeToRelease(const OglRc* resource)
{
    return !resource || resource->refCount() != 1 || resource->oglId() == 0;
}

OpenGLFunctions* OglRc::functionsOf(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    return oglContext ? oglContext->functions() : nullptr;
}

// Without a table the id stays 0, which the create functions turn into a null reference.
void OglRc::generateWith(OpenGLContext* oglContext, void (OpenGLFunctions::*generate)(GLsizei, GLuint*))
{
    if (OpenGLFunctions* gl = functionsOf(oglContext)) (gl->*generate)(1, &m_openGLObjId);
}

void OglRc::deleteWith(OpenGLContext* oglContext, void (OpenGLFunctions::*deleteOne)(GLuint))
{
    // A second deleteResource ends here, before the context is needed.
    if (m_openGLObjId == 0) return;
    if (OpenGLFunctions* gl = functionsOf(oglContext)) {
        (gl->*deleteOne)(m_openGLObjId);
        // Cleared only after the delete call; without a table the id is kept, so the object still
        // counts as existing.
        m_openGLObjId = 0;
    }
}

// Serves the glDelete calls that take a count and an array; the type of the slot passed in picks
// the overload.
void OglRc::deleteWith(OpenGLContext* oglContext, void (OpenGLFunctions::*deleteNames)(GLsizei, const GLuint*))
{
    if (m_openGLObjId == 0) return;
    if (OpenGLFunctions* gl = functionsOf(oglContext)) {
        (gl->*deleteNames)(1, &m_openGLObjId);
        m_openGLObjId = 0;
    }
}

ref<OglRcShader> OglRcShader::create(OpenGLContext* oglContext, unsigned int shaderType)
{
    ref<OglRcShader> resource(new OglRcShader);
    if (OpenGLFunctions* gl = functionsOf(oglContext)) resource->m_openGLObjId = gl->glCreateShader(shaderType);
    return oglRcKeepIfCreated(resource);
}

void OglRcShader::deleteResource(OpenGLContext* oglContext)
{
    deleteWith(oglContext, &OpenGLFunctions::glDeleteShader);
}

ref<OglRcProgram> OglRcProgram::create(OpenGLContext* oglContext)
{
    ref<OglRcProgram> resource(new OglRcProgram);
    if (OpenGLFunctions* gl = functionsOf(oglContext)) resource->m_openGLObjId = gl->glCreateProgram();
    return oglRcKeepIfCreated(resource);
}

void OglRcProgram::deleteResource(OpenGLContext* oglContext)
{
    deleteWith(oglContext, &OpenGLFunctions::glDeleteProgram);
}

ref<OglRcTexture> OglRcTexture::create(OpenGLContext* oglContext)
{
    ref<OglRcTexture> resource(new OglRcTexture);
    resource->generateWith(oglContext, &OpenGLFunctions::glGenTextures);
    return oglRcKeepIfCreated(resource);
}

void OglRcTexture::deleteResource(OpenGLContext* oglContext)
{
    deleteWith(oglContext, &OpenGLFunctions::glDeleteTextures);
}

ref<OglRcRenderbuffer> OglRcRenderbuffer::create(OpenGLContext* oglContext)
{
    ref<OglRcRenderbuffer> resource(new OglRcRenderbuffer);
    resource->generateWith(oglContext, &OpenGLFunctions::glGenRenderbuffers);
    return oglRcKeepIfCreated(resource);
}

void OglRcRenderbuffer::deleteResource(OpenGLContext* oglContext)
{
    deleteWith(oglContext, &OpenGLFunctions::glDeleteRenderbuffers);
}

ref<OglRcFramebuffer> OglRcFramebuffer::create(OpenGLContext* oglContext)
{
    ref<OglRcFramebuffer> resource(new OglRcFramebuffer);
    resource->generateWith(oglContext, &OpenGLFunctions::glGenFramebuffers);
    return oglRcKeepIfCreated(resource);
}

void OglRcFramebuffer::deleteResource(OpenGLContext* oglContext)
{
    deleteWith(oglContext, &OpenGLFunctions::glDeleteFramebuffers);
}

} // namespace qdl
