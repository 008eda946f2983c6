/*
 * Keeps the per-vertex arrays of a drawable and feeds them to OpenGL for one draw. A setter wraps
 * an array in an attribute and drops the old buffer; createUploadBufferObjectsGPU then fills the
 * buffers that are missing. A use call points OpenGL at each array that has values, taking the
 * uploaded buffer if there is one and client memory otherwise. It notes the pipeline and the
 * generic locations in a VertexBundleUsage, and finishUseBundle needs that same object after the
 * draw. Generic attributes and their buffers are two collections matched by index.
 */
#include "qdlVertexBundle.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlShaderProgram.h"
#include "qdlSystem.h"
#include "qdlVertexBundleUsage.h"

namespace qdl {

namespace {

// The fixed attribute locations the shader programs bind before linking.
const GLuint kVertexBundleVertexLocation = 0;
const GLuint kVertexBundleNormalLocation = 2;
const GLuint kVertexBundleColorLocation = 3;
const GLuint kVertexBundleTexCoordLocation = 8;

// Null without a context; the use and finish calls then return before any GL call.
OpenGLFunctions* vertexBundleFunctions(OpenGLContext* oglContext)
{
    return oglContext ? oglContext->functions() : nullptr;
}

// A buffer that exists but was not uploaded counts as no buffer, so drawing falls back to client
// memory and the next upload request tries again.
bool vertexBundleBufferUploaded(const BufferObjectManaged* buffer)
{
    return buffer && buffer->isUploaded();
}

// Shader pipeline: vertices and normals as three plain floats, the other attributes by their own
// set-up; from the uploaded buffer when there is one, else from client memory.
void vertexBundleSetupAttribute(OpenGLContext* oglContext, OpenGLFunctions* gl, const VertexAttribute* attribute,
                                const BufferObjectManaged* buffer, GLuint location, bool plainFloats)
{
    if (vertexBundleBufferUploaded(buffer)) {
        // Bind first: glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER
        // at the time of the call.
        buffer->bindBuffer(oglContext);
        if (plainFloats)
            gl->glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        else
            attribute->setupFromBufferObject(oglContext, location, 0, 0);
    } else {
        // With a buffer still bound, the client pointer would be read as an offset into that
        // buffer.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (plainFloats)
            gl->glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, attribute->dataPointer());
        else
            attribute->setupFromClientMemory(oglContext, location);
    }
    // Setting the pointer does not switch the array on; until it is enabled, the shader reads one
    // constant value for every vertex.
    gl->glEnableVertexAttribArray(location);
}

// Fixed-function pipeline: binds the uploaded buffer and gives offset 0, or unbinds and gives
// the client pointer.
const void* vertexBundleClientArraySource(OpenGLContext* oglContext, OpenGLFunctions* gl,
                                          const VertexAttribute* attribute, const BufferObjectManaged* buffer)
{
    if (vertexBundleBufferUploaded(buffer)) {
        buffer->bindBuffer(oglContext);
        // Null here means offset 0 in the bound buffer, not missing data.
        return nullptr;
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Callers check hasValues first, so the array has at least one element to point at.
    const void* ptrOrOffset = attribute->dataPointer();
    QDL_ASSERT(ptrOrOffset);
    return ptrOrOffset;
}

} // namespace

VertexBundle::VertexBundle()
    : m_vertexCount(0), m_hasNormals(false), m_hasTextureCoords(false), m_hasColors(false),
      m_hasGenericAttributes(false)
{
}

VertexBundle::~VertexBundle() {}

// The copy gets new attributes for the four standard arrays but shares the generic attribute
// objects themselves. Its buffers start out null, so it draws from client memory until it is
// uploaded in its own right.
ref<VertexBundle> VertexBundle::shallowCopy() const
{
    ref<VertexBundle> copy = new VertexBundle;
    // The setters below work out the count and the three flags again from the arrays. If the
    // vertex array grew from 10 to 12 values after it was set here, the copy ends up with a count
    // of 12.
    copy->m_vertexCount = m_vertexCount;
    copy->m_hasNormals = m_hasNormals;
    copy->m_hasTextureCoords = m_hasTextureCoords;
    copy->m_hasColors = m_hasColors;
    copy->setVertexArray(vertexArray());
    copy->setNormalArray(normalArray());
    copy->setTextureCoordArray(textureCoordArray());
    copy->setColorArray(colorArray());
    for (size_t i = 0; i < m_genericAttributes.size(); ++i) {
        const VertexAttribute* va = m_genericAttributes.at(i);
        QDL_ASSERT(va);
        // The cast is needed because the collection hands out const pointers in a const method.
        // This call also sets the copy's generic flag and adds the matching empty buffer slot.
        if (va) copy->setGenericAttribute(const_cast<VertexAttribute*>(va));
    }
    return copy;
}

uint64 VertexBundle::vertexCount() const
{
    return m_vertexCount;
}

// The buffer goes together with the attribute because it holds the old array's values; kept, it
// would be preferred over the new array when drawing. The count is taken once, here, and does not
// follow later changes of the array's size.
void VertexBundle::setVertexArray(const Vec3fArray* vertexArray)
{
    m_vertexCount = 0;
    m_vertexAttribute = nullptr;
    m_vertexBuffer = nullptr;
    if (vertexArray) {
        m_vertexAttribute = new VertexAttributeVec3f("", vertexArray);
        m_vertexCount = vertexArray->size();
    }
}

// The flag says that an array was given, not that it has values; drawing checks hasValues as well.
void VertexBundle::setNormalArray(const Vec3fArray* normalArray)
{
    m_hasNormals = false;
    m_normalAttribute = nullptr;
    m_normalBuffer = nullptr;
    if (normalArray) {
        m_hasNormals = true;
        m_normalAttribute = new VertexAttributeVec3f("", normalArray);
    }
}

void VertexBundle::setTextureCoordArray(const Vec2fArray* textureCoordArray)
{
    m_hasTextureCoords = false;
    m_textureCoordAttribute = nullptr;
    m_textureCoordBuffer = nullptr;
    if (textureCoordArray) {
        m_hasTextureCoords = true;
        m_textureCoordAttribute = new VertexAttributeVec2f("", textureCoordArray);
    }
}

void VertexBundle::setColorArray(const Color3ubArray* colorArray)
{
    m_hasColors = false;
    m_colorAttribute = nullptr;
    m_colorBuffer = nullptr;
    if (colorArray) {
        m_hasColors = true;
        m_colorAttribute = new VertexAttributeColor3ub("", colorArray);
    }
}

const Vec3fArray* VertexBundle::vertexArray() const
{
    return m_vertexAttribute.notNull() ? m_vertexAttribute->valueArray() : nullptr;
}

const Vec3fArray* VertexBundle::normalArray() const
{
    return m_normalAttribute.notNull() ? m_normalAttribute->dataArray() : nullptr;
}

const Vec2fArray* VertexBundle::textureCoordArray() const
{
    return m_textureCoordAttribute.notNull() ? m_textureCoordAttribute->valueArray() : nullptr;
}

const Color3ubArray* VertexBundle::colorArray() const
{
    return m_colorAttribute.notNull() ? m_colorAttribute->valueArray() : nullptr;
}

uint64 VertexBundle::genericAttributeCount() const
{
    return m_genericAttributes.size();
}

const VertexAttribute* VertexBundle::genericAttribute(uint64 index) const
{
    QDL_ASSERT(index < genericAttributeCount());
    return m_genericAttributes.at(static_cast<size_t>(index));
}

// Names are unique among the generic attributes, because the shader location is looked up by name.
// The first entry with an equal name is the one replaced.
void VertexBundle::setGenericAttribute(VertexAttribute* vertexAttribute)
{
    QDL_ASSERT(vertexAttribute);
    if (!vertexAttribute) return;

    for (size_t i = 0; i < m_genericAttributes.size(); ++i) {
        const VertexAttribute* existing = m_genericAttributes.at(i);
        if (!existing || System::strcmp(existing->name(), vertexAttribute->name()) != 0) continue;
        if (existing != vertexAttribute) {
            m_genericAttributes[i] = vertexAttribute;
            // The slot's buffer holds the replaced attribute's values, so it must go too. When the
            // same object is set again, both the attribute and its buffer stay.
            m_genericBuffers[i] = nullptr;
        }
        return;
    }
    m_hasGenericAttributes = true;
    m_genericAttributes.push_back(vertexAttribute);
    // An empty slot keeps both collections the same length, so that index i means the same
    // attribute in each.
    m_genericBuffers.push_back(nullptr);
}

void VertexBundle::removeGenericAttribute(const VertexAttribute* vertexAttribute)
{
    const size_t index = m_genericAttributes.indexOf(vertexAttribute);
    // indexOf reports "not found" as the largest size_t value.
    if (index == static_cast<size_t>(-1)) return;
    // Both collections are erased at the same index; erasing only one would pair the later
    // attributes with their neighbours' buffers.
    m_genericAttributes.eraseAt(index);
    m_genericBuffers.eraseAt(index);
    if (m_genericAttributes.size() == 0) m_hasGenericAttributes = false;
}

void VertexBundle::clear()
{
    m_vertexCount = 0;
    m_hasNormals = false;
    m_hasTextureCoords = false;
    m_hasColors = false;
    m_hasGenericAttributes = false;
    m_vertexAttribute = nullptr;
    m_normalAttribute = nullptr;
    m_textureCoordAttribute = nullptr;
    m_colorAttribute = nullptr;
    // Drops the four standard buffers as well; the generic slots it empties are removed just
    // below.
    releaseBufferObjectsGPU();
    m_genericAttributes.clear();
    m_genericBuffers.clear();
}

void VertexBundle::uploadAttribute(OpenGLContext* oglContext, const VertexAttribute* attribute,
                                   ref<BufferObjectManaged>* buffer)
{
    // An uploaded buffer is left alone even if the array's values have changed since. To send new
    // values, call releaseBufferObjectsGPU first and then upload again.
    if (!hasValues(attribute) || vertexBundleBufferUploaded(buffer->p())) return;
    OpenGLResourceManager* resources = oglContext->resourceManager();
    // Without a manager the buffer reference stays as it was, and the attribute is drawn from
    // client memory.
    if (!resources) return;
    *buffer = resources->getOrCreateManagedBufferObject(oglContext, GL_ARRAY_BUFFER,
                                                        static_cast<size_t>(attribute->byteSize()),
                                                        attribute->dataPointer());
}

void VertexBundle::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    QDL_ASSERT(BufferObjectManaged::supportedOpenGL(oglContext));
    if (!oglContext) return;

    // The manager stays alive for the whole upload.
    ref<OpenGLResourceManager> resources = oglContext->resourceManager();
    uploadAttribute(oglContext, m_vertexAttribute.p(), &m_vertexBuffer);
    uploadAttribute(oglContext, m_normalAttribute.p(), &m_normalBuffer);
    uploadAttribute(oglContext, m_textureCoordAttribute.p(), &m_textureCoordBuffer);
    uploadAttribute(oglContext, m_colorAttribute.p(), &m_colorBuffer);
    for (size_t i = 0; i < m_genericAttributes.size(); ++i) {
        const VertexAttribute* va = m_genericAttributes.at(i);
        QDL_ASSERT(va);
        // The buffer slot is passed by address so that the upload can fill it in place, at the
        // attribute's own index.
        uploadAttribute(oglContext, va, &m_genericBuffers[i]);
    }
}

void VertexBundle::releaseBufferObjectsGPU()
{
    m_vertexBuffer = nullptr;
    m_normalBuffer = nullptr;
    m_textureCoordBuffer = nullptr;
    m_colorBuffer = nullptr;
    // The slots are emptied but not removed, since their number must stay equal to that of the
    // generic attributes.
    for (size_t i = 0; i < m_genericBuffers.size(); ++i) m_genericBuffers[i] = nullptr;
}

bool VertexBundle::hasValues(const VertexAttribute* attribute)
{
    return attribute && attribute->byteSize() > 0;
}

// Looks at both the count stored by the setter and the array's present size. An array that was
// empty when set and filled afterwards still has count 0, so it is not drawn until it is set
// again; one emptied afterwards is not drawn either.
bool VertexBundle::drawsVertices() const
{
    return m_vertexCount > 0 && hasValues(m_vertexAttribute.p());
}

void VertexBundle::useBundle(OpenGLContext* oglContext, VertexBundleUsage* bundleUsage,
                             const ShaderProgram* shaderProgram) const
{
    QDL_ASSERT(bundleUsage);
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    QDL_ASSERT_EXPR(capabilities && capabilities->supportsShaderBasedPipeline(),
                    "oglContext->capabilities()->supportsShaderBasedPipeline()");
    OpenGLFunctions* gl = vertexBundleFunctions(oglContext);
    if (!bundleUsage || !gl) return;

    // Recorded before anything is enabled, because finishUseBundle chooses its way of switching
    // off by this flag alone.
    bundleUsage->setFixedFunction(false);
    if (drawsVertices())
        vertexBundleSetupAttribute(oglContext, gl, m_vertexAttribute.p(), m_vertexBuffer.p(),
                                   kVertexBundleVertexLocation, true);
    if (m_hasNormals && hasValues(m_normalAttribute.p()))
        vertexBundleSetupAttribute(oglContext, gl, m_normalAttribute.p(), m_normalBuffer.p(),
                                   kVertexBundleNormalLocation, true);
    if (m_hasTextureCoords && hasValues(m_textureCoordAttribute.p()))
        vertexBundleSetupAttribute(oglContext, gl, m_textureCoordAttribute.p(), m_textureCoordBuffer.p(),
                                   kVertexBundleTexCoordLocation, false);
    if (m_hasColors && hasValues(m_colorAttribute.p()))
        vertexBundleSetupAttribute(oglContext, gl, m_colorAttribute.p(), m_colorBuffer.p(),
                                   kVertexBundleColorLocation, false);

    if (m_hasGenericAttributes) {
        QDL_ASSERT(shaderProgram);
        // Without a shader program no location can be looked up, so the generic attributes are
        // skipped and the standard ones stay set up.
        for (size_t i = 0; shaderProgram && i < m_genericAttributes.size(); ++i) {
            const VertexAttribute* va = m_genericAttributes.at(i);
            QDL_ASSERT(va);
            if (!hasValues(va)) continue;
            const int location = shaderProgram->attributeLocation(oglContext, va->name());
            // A negative location means that the linked program has no active attribute of this
            // name; the other attributes are still set up.
            if (location < 0) continue;
            const GLuint index = static_cast<GLuint>(location);
            vertexBundleSetupAttribute(oglContext, gl, va, m_genericBuffers.at(i), index, false);
            // The location depends on the program, which finishUseBundle is not given, so it has
            // to be remembered here.
            bundleUsage->registerEnabledVertexAttribute(index);
        }
    }

    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

// Only the four standard arrays are sent; generic attributes have no client array here and are
// ignored.
void VertexBundle::useBundleFixedFunction(OpenGLContext* oglContext, VertexBundleUsage* bundleUsage) const
{
    QDL_ASSERT(bundleUsage);
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    QDL_ASSERT_EXPR(capabilities && capabilities->supportsFixedFunction(),
                    "oglContext->capabilities()->supportsFixedFunction()");
    OpenGLFunctions* gl = vertexBundleFunctions(oglContext);
    OpenGLFixedFunctions* glff = gl ? gl->fixedFunctions() : nullptr;
    QDL_ASSERT(glff);
    if (!bundleUsage || !glff) return;

    bundleUsage->setFixedFunction(true);
    if (drawsVertices()) {
        // The source is worked out while the arguments are evaluated, so the right buffer is
        // bound, or none, before glVertexPointer reads the binding. The three other arrays rely on
        // the same order.
        glff->glVertexPointer(3, GL_FLOAT, 0,
                              vertexBundleClientArraySource(oglContext, gl, m_vertexAttribute.p(), m_vertexBuffer.p()));
        glff->glEnableClientState(GL_VERTEX_ARRAY);
    }
    if (m_hasNormals && hasValues(m_normalAttribute.p())) {
        // glNormalPointer takes no component count, since a normal has three components by
        // definition.
        glff->glNormalPointer(GL_FLOAT, 0,
                              vertexBundleClientArraySource(oglContext, gl, m_normalAttribute.p(), m_normalBuffer.p()));
        glff->glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (m_hasTextureCoords && hasValues(m_textureCoordAttribute.p())) {
        glff->glTexCoordPointer(2, GL_FLOAT, 0,
                                vertexBundleClientArraySource(oglContext, gl, m_textureCoordAttribute.p(),
                                                              m_textureCoordBuffer.p()));
        glff->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (m_hasColors && hasValues(m_colorAttribute.p())) {
        glff->glColorPointer(3, GL_UNSIGNED_BYTE, 0,
                             vertexBundleClientArraySource(oglContext, gl, m_colorAttribute.p(), m_colorBuffer.p()));
        glff->glEnableClientState(GL_COLOR_ARRAY);
    }

    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

// The standard arrays are not recorded in the usage; the conditions of the use call are evaluated
// again instead. The bundle must therefore not change between the two calls: if the normals were
// removed in between, their array would stay enabled and be read by later draws.
void VertexBundle::finishUseBundle(OpenGLContext* oglContext, VertexBundleUsage* bundleUsage) const
{
    QDL_ASSERT(bundleUsage);
    OpenGLFunctions* gl = vertexBundleFunctions(oglContext);
    if (!bundleUsage || !gl) return;

    const bool normals = m_hasNormals && hasValues(m_normalAttribute.p());
    const bool textureCoords = m_hasTextureCoords && hasValues(m_textureCoordAttribute.p());
    const bool colors = m_hasColors && hasValues(m_colorAttribute.p());

    if (bundleUsage->isFixedFunction()) {
        OpenGLFixedFunctions* glff = gl->fixedFunctions();
        QDL_ASSERT(glff);
        if (!glff) return;
        if (drawsVertices()) glff->glDisableClientState(GL_VERTEX_ARRAY);
        if (normals) glff->glDisableClientState(GL_NORMAL_ARRAY);
        if (textureCoords) glff->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (colors) glff->glDisableClientState(GL_COLOR_ARRAY);
        // The fixed-function path registers no generic locations, so nothing is left to switch
        // off.
        return;
    }

    // The context cannot be null here, because the function table above was obtained from it.
    const OpenGLCapabilities* capabilities = oglContext->capabilities();
    QDL_ASSERT_EXPR(capabilities && capabilities->supportsShaderBasedPipeline(),
                    "oglContext->capabilities()->supportsShaderBasedPipeline()");
    if (drawsVertices()) gl->glDisableVertexAttribArray(kVertexBundleVertexLocation);
    if (normals) gl->glDisableVertexAttribArray(kVertexBundleNormalLocation);
    if (textureCoords) gl->glDisableVertexAttribArray(kVertexBundleTexCoordLocation);
    if (colors) gl->glDisableVertexAttribArray(kVertexBundleColorLocation);
    if (m_hasGenericAttributes) {
        // Goes by the recorded locations rather than the attributes, so those skipped for lack of
        // values or of a location are not touched.
        for (size_t i = 0; i < bundleUsage->enabledVertexAttributeCount(); ++i)
            gl->glDisableVertexAttribArray(bundleUsage->enabledVertexAttribute(i));
    }
}

} // namespace qdl
