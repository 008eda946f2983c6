/*
 * Checks the element sizes and GL codes that the attribute instances depend on, and emits the one
 * compiled copy of each instance declared extern in the header.
 */
#include "qdlVertexAttribute.h"
#include "qdlOpenGLConstants.h"

namespace qdl {

// Stride 0 makes OpenGL read elements back to back.
static_assert(sizeof(Vector2<float>) == 8 && sizeof(Vector3<float>) == 12 && sizeof(Color3ub) == 3,
              "vertex attribute elements lie without gaps");
static_assert(GL_FLOAT == 0x1406 && GL_UNSIGNED_BYTE == 0x1401, "the instances' GL types");

VertexAttribute::~VertexAttribute() {}

template class VertexAttributeImpl<Vector2<float>, 0x1406, 2, AttribSetupStrategyNormFloat>;
template class VertexAttributeImpl<Vector3<float>, 0x1406, 3, AttribSetupStrategyNormFloat>;
template class VertexAttributeImpl<Color3ub, 0x1401, 3, AttribSetupStrategyNormFloat>;

} // namespace qdl
