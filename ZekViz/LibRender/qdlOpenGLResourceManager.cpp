/*
 * Holds one reference to every object it hands out and reads the reference count as the sign of
 * use: a count of 1 means nobody but the manager is left. Buffers sit in a map keyed by their
 * client data, id wrappers in a plain list, and built-in programs in members of their own. The
 * orphan sweep covers the first two and leaves the programs alone, while the full deletion takes
 * all three. The full deletion has to run with a current context before the manager is destroyed,
 * since the destructor makes no OpenGL calls.
 */
#include "qdlOpenGLResourceManager.h"
#include "qdlLog.h"
#include "qdlOpenGLContext.h"
#include "qdlTrace.h"

#include <functional>

namespace qdl {

namespace {

const char* const kResourceManagerNotCurrentText =
    "Cleanup of OpenGL resources failed: Context is not current. This is probably due to an invalid timing of the "
    "cleanup (e.g. after the physical OpenGL window has been destroyed).";

} // namespace

// Orders by address, then size, then target, so the same block uploaded for two targets gets two
// entries. std::less is used because the plain < on pointers into unrelated blocks gives no
// guaranteed order, and the map needs a strict one.
bool OpenGLResourceManager::BufferKey::operator<(const BufferKey& other) const
{
    if (data != other.data) return std::less<const void*>()(data, other.data);
    if (sizeInBytes != other.sizeInBytes) return sizeInBytes < other.sizeInBytes;
    return bufferType < other.bufferType;
}

OpenGLResourceManager::OpenGLResourceManager() : m_bufferObjectMemoryUsage(0), m_keepOrphanedResources(false) {}

OpenGLResourceManager::~OpenGLResourceManager()
{
    QDL_ASSERT_NOTHROW(bufferObjectMemoryUsage() == 0);
    QDL_ASSERT_NOTHROW(bufferObjectCount() == 0);
    QDL_ASSERT_NOTHROW(m_oglResources.size() == 0);
    QDL_ASSERT_NOTHROW(m_textShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_textAlphaClippedShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_nudgeShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_unlitColorShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_unlitTextureShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_unlitPointsColorShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_vectorDrawerShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_vectorSimpleShaderProgram.isNull());
    QDL_ASSERT_NOTHROW(m_dummyShaderProgram.isNull());
}

ref<BufferObjectManaged> OpenGLResourceManager::getOrCreateManagedBufferObject(OpenGLContext* oglContext,
                                                                               unsigned int bufferType,
                                                                               size_t sizeInBytes, const void* data)
{
    QDL_ASSERT(data);
    QDL_ASSERT(sizeInBytes > 0);
    // The checks above may be compiled out or return, so bad input is also turned away here; a
    // null key therefore never enters the map.
    if (!data || sizeInBytes == 0) return ref<BufferObjectManaged>();

    const BufferKey key = {data, sizeInBytes, bufferType};
    BufferMap::iterator it = m_bufferObjects.find(key);
    if (it != m_bufferObjects.end()) {
        // One reference is the map's own, so 2 or more means an outside user. The match rests on
        // address, size and target; the contents are not compared.
        if (it->second->refCount() > 1) return it->second;

        // An orphan: dispose of it as the sweep does.
        m_bufferObjectMemoryUsage -= static_cast<size_t>(it->second->byteCount());
        it->second->deleteBuffer(oglContext);
        // The entry and its bytes are gone before the new buffer is made, so if creation fails
        // below, map and total still agree. This happens even while orphans are being kept.
        m_bufferObjects.erase(it);
    }

    ref<BufferObjectManaged> buffer = BufferObjectManaged::create(oglContext, bufferType, sizeInBytes, data);
    // Nulls are not stored, which lets the sweeps call through each map entry without a check.
    if (buffer.isNull()) return buffer;

    m_bufferObjects[key] = buffer;
    m_bufferObjectMemoryUsage += sizeInBytes;
    return buffer;
}

size_t OpenGLResourceManager::bufferObjectCount() const
{
    return m_bufferObjects.size();
}

size_t OpenGLResourceManager::bufferObjectMemoryUsage() const
{
    return m_bufferObjectMemoryUsage;
}

// Puts the wrapper in the list that the sweep and the full deletion walk. Nulls stay out, so both
// loops can use every entry unchecked.
template <typename T>
ref<T> OpenGLResourceManager::track(const ref<T>& resource)
{
    if (resource.notNull()) m_oglResources.push_back(resource);
    return resource;
}

ref<OglRcShader> OpenGLResourceManager::createOglRcShader(OpenGLContext* oglContext, unsigned int shaderType)
{
    return track(OglRcShader::create(oglContext, shaderType));
}

ref<OglRcProgram> OpenGLResourceManager::createOglRcProgram(OpenGLContext* oglContext)
{
    return track(OglRcProgram::create(oglContext));
}

ref<OglRcTexture> OpenGLResourceManager::createOglRcTexture(OpenGLContext* oglContext)
{
    return track(OglRcTexture::create(oglContext));
}

ref<OglRcRenderbuffer> OpenGLResourceManager::createOglRcRenderbuffer(OpenGLContext* oglContext)
{
    return track(OglRcRenderbuffer::create(oglContext));
}

ref<OglRcFramebuffer> OpenGLResourceManager::createOglRcFramebuffer(OpenGLContext* oglContext)
{
    return track(OglRcFramebuffer::create(oglContext));
}

void OpenGLResourceManager::setKeepOrphanedResources(bool keep)
{
    m_keepOrphanedResources = keep;
}

// Needs a current context because it deletes OpenGL objects. The keep flag is tested after the
// context checks, so a bad context is reported even while sweeping is switched off.
void OpenGLResourceManager::evictOrphanedOpenGLResources(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    if (!oglContext) return;
    QDL_ASSERT(oglContext->isCurrent());
    if (!oglContext->isCurrent()) return;

    if (m_keepOrphanedResources) return;

    // The total is rebuilt from the survivors rather than reduced: with a held buffer of 100 bytes
    // and an orphan of 40, it ends at 100.
    m_bufferObjectMemoryUsage = 0;
    for (BufferMap::iterator it = m_bufferObjects.begin(); it != m_bufferObjects.end();) {
        if (it->second->refCount() == 1) {
            it->second->deleteBuffer(oglContext);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // steps forward itself only for kept entries.
            it = m_bufferObjects.erase(it);
        } else {
            m_bufferObjectMemoryUsage += static_cast<size_t>(it->second->byteCount());
            ++it;
        }
    }

    std::vector<ref<OglRc> > kept;
    kept.reserve(m_oglResources.size());
    for (size_t i = 0; i < m_oglResources.size(); ++i) {
        // The test comes before any copy into kept, which would raise the count. With counts 1, 3
        // and 1, the first and last are deleted and one entry remains.
        if (m_oglResources[i]->refCount() == 1) m_oglResources[i]->deleteResource(oglContext);
        else kept.push_back(m_oglResources[i]);
    }
    m_oglResources.swap(kept);
}

// Deletes objects that others still reference too; their wrappers live on without an OpenGL
// object. When refused, nothing has been touched, so the call can be repeated once a context is
// current.
void OpenGLResourceManager::deleteAllOpenGLResources(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    if (!oglContext) return;

    if (!oglContext->isCurrent()) {
        QDL_LOG_ERROR(LogManager::instance()->logger(String("zek.qdl")), String(kResourceManagerNotCurrentText));
        QDL_FAIL_MSG(kResourceManagerNotCurrentText);
        return;
    }

    deleteAllBufferObjects(oglContext);
    // The programs go before the id wrappers: a program whose id is already gone can no longer
    // be told to be the one in use, and would stay selected.
    deleteBuiltInShaderPrograms(oglContext);
    deleteAllOglResources(oglContext);
}

void OpenGLResourceManager::deleteAllBufferObjects(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    // Reference counts are not consulted here. Every buffer is deleted before the map is cleared,
    // because clearing alone would only drop the references.
    for (BufferMap::iterator it = m_bufferObjects.begin(); it != m_bufferObjects.end(); ++it)
        it->second->deleteBuffer(oglContext);
    m_bufferObjectMemoryUsage = 0;
    m_bufferObjects.clear();
}

void OpenGLResourceManager::deleteAllOglResources(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    for (size_t i = 0; i < m_oglResources.size(); ++i) m_oglResources[i]->deleteResource(oglContext);
    m_oglResources.clear();
}

bool OpenGLResourceManager::hasAnyOpenGLResources() const
{
    // Orphans count as well, so this can be true when no one outside uses anything.
    return !m_bufferObjects.empty() || !m_oglResources.empty() || hasAnyBuiltInShaderProgram();
}

void OpenGLResourceManager::showResourceUsage() const
{
    Trace::show("OpenGL resource tracking:");
    Trace::show("Num. VBOs active: %6zu Memory usage: %8zu", bufferObjectCount(), bufferObjectMemoryUsage());
}

} // namespace qdl
