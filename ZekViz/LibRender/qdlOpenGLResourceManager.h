#pragma once
// The OpenGL objects that the contexts of one group share: managed buffers (one per block of
// client data) and id wrappers made through the manager. Objects only the manager still holds
// are orphans; sweeps delete them, and deleteAllOpenGLResources deletes everything when the
// group's last context shuts down. Every deletion needs a current context of the group.

#include "qdlBufferObjectManaged.h"
#include "qdlObject.h"
#include "qdlOglRc.h"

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

private:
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

    BufferMap m_bufferObjects;
    size_t m_bufferObjectMemoryUsage;
    std::vector<ref<OglRc> > m_oglResources;
    bool m_keepOrphanedResources;
};

} // namespace qdl
