#pragma once
// A primitive set over a shared array of 16-bit indices. Unlike the 32-bit set it makes no
// OpenGL error check after drawing.

#include "qdlPrimitiveSetIndexed.h"

namespace qdl {

class PrimitiveSetIndexedUShort : public PrimitiveSetIndexed<unsigned short> {
public:
    explicit PrimitiveSetIndexedUShort(PrimitiveType primitiveType);
    PrimitiveSetIndexedUShort(PrimitiveType primitiveType, const UShortArray* indices);

    void render(OpenGLContext* oglContext) const override;
};

} // namespace qdl
