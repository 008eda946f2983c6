#pragma once
// The OpenGL objects that the contexts of one group share: managed buffers (one per block of
// client data), id wrappers made through the manager and the nine built-in shader programs.
// Objects only the manager still holds are orphans; sweeps delete them, and
// deleteAllOpenGLResources deletes everything when the group's last context shuts down. Every
// deletion needs a current context of the group.

#include "qdlBufferObjectManaged.h"
#include "qdlObject.h"
#include "qdlOglRc.h"
#include "qdlShaderProgram.h"

#include <cstddef>
#include <map>
#include <vector>

namespace qdl {

class OpenGLContext;

class OpenGLResourceManager : public Object {
public:
    OpenGLResourceManager();
    // Asserts that everything was deleted.
    ~OpenGLResourceManager() override;

    // The buffer made earlier for the same data, size and target while someone besides the
    // manager still uses it; else a new one (an orphan made for that data is deleted first).
    // Null when OpenGL gives none.
    ref<BufferObjectManaged> getOrCreateManagedBufferObject(OpenGLContext* oglContext, unsigned int bufferType,
                                                            size_t sizeInBytes, const void* data);
    size_t bufferObjectCount() const;
    size_t bufferObjectMemoryUsage() const;

    // Each gives the new wrapper, tracked by the manager, or null.
    ref<OglRcShader> createOglRcShader(OpenGLContext* oglContext, unsigned int shaderType);
    ref<OglRcProgram> createOglRcProgram(OpenGLContext* oglContext);
    ref<OglRcTexture> createOglRcTexture(OpenGLContext* oglContext);
    ref<OglRcRenderbuffer> createOglRcRenderbuffer(OpenGLContext* oglContext);
    ref<OglRcFramebuffer> createOglRcFramebuffer(OpenGLContext* oglContext);

    // While set, evictOrphanedOpenGLResources does nothing.
    void setKeepOrphanedResources(bool keep);
    void evictOrphanedOpenGLResources(OpenGLContext* oglContext);
    // Refused, with an error on "zek.qdl" and a failed check, when the context is not current.
    void deleteAllOpenGLResources(OpenGLContext* oglContext);
    bool hasAnyOpenGLResources() const;

    // Writes the buffer count and memory usage to the trace output.
    void showResourceUsage() const;

    // The built-in programs, each generated and linked on the first request against that
    // context (in qdlOpenGLResourceManagerShaderPrograms.cpp) and shared by the group's contexts
    // from then on. A program whose link failed is kept and returned as it is.
    ShaderProgram* textShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* textAlphaClippedShaderProgram(OpenGLContext* oglContext);
    // Pulls points and lines a little towards the eye, in a faint colour.
    ShaderProgram* nudgeShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* unlitColorShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* unlitTextureShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* unlitPointsColorShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* vectorDrawerShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* vectorSimpleShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* dummyShaderProgram(OpenGLContext* oglContext);

private:
    struct BuiltInProgram;
    static const BuiltInProgram kBuiltInPrograms[];
    struct BufferKey {
        const void* data;
        size_t sizeInBytes;
        unsigned int bufferType;
        bool operator<(const BufferKey& other) const;
    };
    typedef std::map<BufferKey, ref<BufferObjectManaged> > BufferMap;

    template <typename T>
    ref<T> track(const ref<T>& resource);
    void deleteAllBufferObjects(OpenGLContext* oglContext);
    void deleteAllOglResources(OpenGLContext* oglContext);
    ShaderProgram* builtInShaderProgram(OpenGLContext* oglContext, const BuiltInProgram& builtIn);
    void deleteBuiltInShaderPrograms(OpenGLContext* oglContext);
    bool hasAnyBuiltInShaderProgram() const;

    BufferMap m_bufferObjects;
    size_t m_bufferObjectMemoryUsage;
    std::vector<ref<OglRc> > m_oglResources;
    bool m_keepOrphanedResources;
    ref<ShaderProgram> m_textShaderProgram;
    ref<ShaderProgram> m_textAlphaClippedShaderProgram;
    ref<ShaderProgram> m_nudgeShaderProgram;
    ref<ShaderProgram> m_unlitColorShaderProgram;
    ref<ShaderProgram> m_unlitTextureShaderProgram;
    ref<ShaderProgram> m_unlitPointsColorShaderProgram;
    ref<ShaderProgram> m_vectorDrawerShaderProgram;
    ref<ShaderProgram> m_vectorSimpleShaderProgram;
    ref<ShaderProgram> m_dummyShaderProgram;
};

} // namespace qdl
