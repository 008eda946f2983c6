#pragma once
// Counted wrappers of OpenGL object ids (shader, program, texture, renderbuffer, framebuffer),
// shared between the owning rendering object and the resource manager. The holder of the last
// reference deletes the OpenGL object with a current context before letting go.

#include "qdlObject.h"
#include "qdlOpenGLTypes.h"

namespace qdl {

class OpenGLContext;
class OpenGLFunctions;

class OglRc : public Object {
public:
    // Asserts that the OpenGL object was deleted.
    ~OglRc() override;

    // Deletes the OpenGL object, if any, and sets the id to 0.
    virtual void deleteResource(OpenGLContext* oglContext) = 0;

    unsigned int oglId() const { return m_openGLObjId; }
    // 0 for a null pointer.
    static unsigned int safeOglId(const OglRc* resource);
    // False only for the last reference to a wrapper whose OpenGL object still exists.
    static bool isSafeToRelease(const OglRc* resource);

protected:
    OglRc();
    // The context's table, null (after the assertion) when there is none.
    static OpenGLFunctions* functionsOf(OpenGLContext* oglContext);
    // The id from a glGen... slot.
    void generateWith(OpenGLContext* oglContext, void (OpenGLFunctions::*generate)(GLsizei, GLuint*));
    // The delete call, made only for an id other than 0, which then becomes 0.
    void deleteWith(OpenGLContext* oglContext, void (OpenGLFunctions::*deleteOne)(GLuint));
    void deleteWith(OpenGLContext* oglContext, void (OpenGLFunctions::*deleteNames)(GLsizei, const GLuint*));

    GLuint m_openGLObjId;
};

class OglRcShader : public OglRc {
public:
    static ref<OglRcShader> create(OpenGLContext* oglContext, unsigned int shaderType);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcProgram : public OglRc {
public:
    static ref<OglRcProgram> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcTexture : public OglRc {
public:
    static ref<OglRcTexture> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcRenderbuffer : public OglRc {
public:
    static ref<OglRcRenderbuffer> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcFramebuffer : public OglRc {
public:
    static ref<OglRcFramebuffer> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace qdl
