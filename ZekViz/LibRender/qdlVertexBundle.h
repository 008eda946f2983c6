#pragma once
// All per-vertex data of one geometry drawable: positions and optional normals, texture
// coordinates, colours and named generic attributes, each wrapped in a vertex attribute over the
// caller's shared array. Uploads them to managed buffers on request and points OpenGL at them
// for one draw, through generic attributes (shader pipeline: vertices at location 0, normals 2,
// colours 3, texture coordinates 8, generic attributes where the program has them) or through the
// fixed-function client arrays; finishUseBundle switches off what the use call switched on.
// An array that is set but empty is not drawn from in either pipeline.

#include "qdlBufferObjectManaged.h"
#include "qdlCollection.h"
#include "qdlObject.h"
#include "qdlTypes.h"
#include "qdlVertexAttribute.h"

namespace qdl {

class OpenGLContext;
class ShaderProgram;
class VertexBundleUsage;

class VertexBundle : public Object {
public:
    VertexBundle();
    // Makes no GL call: the resource manager deletes buffers no one holds.
    ~VertexBundle() override;

    // A new bundle over the same arrays and generic attribute objects, without buffers.
    ref<VertexBundle> shallowCopy() const;

    // The size the vertex array had when it was set; 0 without one.
    uint64 vertexCount() const;

    // Each drops that array's attribute and buffer; a given array gets a new attribute.
    void setVertexArray(const Vec3fArray* vertexArray);
    void setNormalArray(const Vec3fArray* normalArray);
    void setTextureCoordArray(const Vec2fArray* textureCoordArray);
    void setColorArray(const Color3ubArray* colorArray);
    // Null when not set.
    const Vec3fArray* vertexArray() const;
    const Vec3fArray* normalArray() const;
    const Vec2fArray* textureCoordArray() const;
    const Color3ubArray* colorArray() const;

    uint64 genericAttributeCount() const;
    // Asserts "index < genericAttributeCount()"; null outside.
    const VertexAttribute* genericAttribute(uint64 index) const;
    // Replaces the attribute of the same name in place (dropping its buffer) unless it is that
    // very object; appends an attribute of a new name.
    void setGenericAttribute(VertexAttribute* vertexAttribute);
    // Matched by identity; an attribute not in the bundle is ignored.
    void removeGenericAttribute(const VertexAttribute* vertexAttribute);
    // Every array, attribute and buffer dropped.
    void clear();

    // Uploads every non-empty array that has no uploaded buffer yet; a failed upload leaves its
    // array drawn from client memory.
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext);
    // Drops every buffer reference; the generic slots stay, empty.
    void releaseBufferObjectsGPU();

    // The shader program is needed for generic attributes only.
    void useBundle(OpenGLContext* oglContext, VertexBundleUsage* bundleUsage, const ShaderProgram* shaderProgram) const;
    void useBundleFixedFunction(OpenGLContext* oglContext, VertexBundleUsage* bundleUsage) const;
    // No buffer is unbound and no error check made.
    void finishUseBundle(OpenGLContext* oglContext, VertexBundleUsage* bundleUsage) const;

private:
    // The attribute is set and has values: only then is it drawn from.
    static bool hasValues(const VertexAttribute* attribute);
    bool drawsVertices() const;
    static void uploadAttribute(OpenGLContext* oglContext, const VertexAttribute* attribute,
                                ref<BufferObjectManaged>* buffer);

    uint64 m_vertexCount;
    bool m_hasNormals;
    bool m_hasTextureCoords;
    bool m_hasColors;
    bool m_hasGenericAttributes;
    ref<VertexAttributeVec3f> m_vertexAttribute;
    ref<VertexAttributeVec3f> m_normalAttribute;
    ref<VertexAttributeVec2f> m_textureCoordAttribute;
    ref<VertexAttributeColor3ub> m_colorAttribute;
    Collection<VertexAttribute> m_genericAttributes;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<BufferObjectManaged> m_normalBuffer;
    ref<BufferObjectManaged> m_textureCoordBuffer;
    ref<BufferObjectManaged> m_colorBuffer;
    Collection<BufferObjectManaged> m_genericBuffers;
};

} // namespace qdl
