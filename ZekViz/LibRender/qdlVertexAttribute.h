#pragma once
// One named per-vertex array and how to describe it to OpenGL. VertexAttribute is the interface
// the vertex bundle draws through; VertexAttributeImpl is the one concrete class, over an element
// type, its GL component type and count, and a setup strategy (qdlAttribSetupStrategy.h). The
// array is shared with the caller, never copied; an attribute does not change after it is made.

#include "qdlArray.h"
#include "qdlArrayTypes.h"
#include "qdlAttribSetupStrategy.h"
#include "qdlCharArray.h"
#include "qdlObject.h"
#include "qdlOpenGLTypes.h"
#include "qdlTypes.h"

namespace qdl {

class OpenGLContext;

class VertexAttribute : public Object {
public:
    ~VertexAttribute() override;

    // Zero-terminated; the bundle's four standard attributes have the empty name.
    virtual const char* name() const = 0;
    // The size argument of the GL pointer calls.
    virtual GLint componentCount() const = 0;
    virtual GLenum type() const = 0;
    // Element count x element size.
    virtual uint64 byteSize() const = 0;
    // The first value in client memory; null for an empty array.
    virtual const void* dataPointer() const = 0;
    // Points attribIndex at an offset into the buffer bound to GL_ARRAY_BUFFER.
    virtual void setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex, uint64 stride,
                                       uint64 offset) const = 0;
    // Points attribIndex at dataPointer(), stride 0.
    virtual void setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex) const = 0;
};

template <typename ElementType, GLenum GLType, GLint NumComponents, typename SetupStrategy>
class VertexAttributeImpl : public VertexAttribute {
public:
    typedef Array<ElementType> ValueArrayType;

    // Takes a reference to the array and copies the name; the array must be given.
    VertexAttributeImpl(const char* name, const ValueArrayType* valueArray) : m_valueArray(valueArray), m_name(name)
    {
        QDL_ASSERT(valueArray);
    }

    const ValueArrayType* valueArray() const { return m_valueArray.p(); }
    // The same array, under the name some callers use.
    const ValueArrayType* dataArray() const { return valueArray(); }

    const char* name() const override { return m_name.data(); }
    GLint componentCount() const override { return NumComponents; }
    GLenum type() const override { return GLType; }
    uint64 byteSize() const override
    {
        const ValueArrayType* values = heldArray();
        return values ? static_cast<uint64>(values->size()) * sizeof(ElementType) : 0;
    }
    const void* dataPointer() const override
    {
        const ValueArrayType* values = heldArray();
        return values ? values->data() : nullptr;
    }
    void setupFromBufferObject(OpenGLContext* oglContext, GLuint attribIndex, uint64 stride,
                               uint64 offset) const override
    {
        SetupStrategy::setupFromBufferObject(oglContext, attribIndex, NumComponents, GLType, stride, offset);
    }
    void setupFromClientMemory(OpenGLContext* oglContext, GLuint attribIndex) const override
    {
        SetupStrategy::setupFromClientMemory(oglContext, attribIndex, NumComponents, GLType, dataPointer());
    }

private:
    const ValueArrayType* heldArray() const
    {
        QDL_ASSERT_EXPR(m_valueArray.notNull(), "m_object");
        return m_valueArray.p();
    }

    cref<ValueArrayType> m_valueArray;
    CharArray m_name;
};

// The three instances the library uses (GL_FLOAT is 0x1406, GL_UNSIGNED_BYTE 0x1401): texture
// coordinates, vertices and normals, colours (bytes 0..255 read as 0.0..1.0).
typedef VertexAttributeImpl<Vector2<float>, 0x1406, 2, AttribSetupStrategyNormFloat> VertexAttributeVec2f;
typedef VertexAttributeImpl<Vector3<float>, 0x1406, 3, AttribSetupStrategyNormFloat> VertexAttributeVec3f;
typedef VertexAttributeImpl<Color3ub, 0x1401, 3, AttribSetupStrategyNormFloat> VertexAttributeColor3ub;

extern template class VertexAttributeImpl<Vector2<float>, 0x1406, 2, AttribSetupStrategyNormFloat>;
extern template class VertexAttributeImpl<Vector3<float>, 0x1406, 3, AttribSetupStrategyNormFloat>;
extern template class VertexAttributeImpl<Color3ub, 0x1401, 3, AttribSetupStrategyNormFloat>;

} // namespace qdl
