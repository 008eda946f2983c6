/*
 * Adds constructors and the draw call to the unsigned int index set; its draw asks renderRange for
 * both the context assertion and the error check.
 */
#include "qdlPrimitiveSetIndexedUInt.h"

namespace qdl {

PrimitiveSetIndexedUInt::PrimitiveSetIndexedUInt(PrimitiveType primitiveType)
    : PrimitiveSetIndexed<unsigned int>(primitiveType)
{
}

PrimitiveSetIndexedUInt::PrimitiveSetIndexedUInt(PrimitiveType primitiveType, const UIntArray* indices)
    : PrimitiveSetIndexed<unsigned int>(primitiveType)
{
    setIndices(indices);
}

void PrimitiveSetIndexedUInt::render(OpenGLContext* oglContext) const
{
    renderRange(oglContext, true, true);
}

} // namespace qdl
