/*
 * Adds constructors and the draw call to the unsigned short index set; its draw asks renderRange
 * for neither the context assertion nor the error check.
 */
#include "qdlPrimitiveSetIndexedUShort.h"

namespace qdl {

PrimitiveSetIndexedUShort::PrimitiveSetIndexedUShort(PrimitiveType primitiveType)
    : PrimitiveSetIndexed<unsigned short>(primitiveType)
{
}

PrimitiveSetIndexedUShort::PrimitiveSetIndexedUShort(PrimitiveType primitiveType, const UShortArray* indices)
    : PrimitiveSetIndexed<unsigned short>(primitiveType)
{
    setIndices(indices);
}

void PrimitiveSetIndexedUShort::render(OpenGLContext* oglContext) const
{
    renderRange(oglContext, false, false);
}

} // namespace qdl
