#pragma once
// A primitive set over a shared array of 32-bit indices. Its draw is followed by an OpenGL
// error check.

#include "qdlPrimitiveSetIndexed.h"

namespace qdl {

class PrimitiveSetIndexedUInt : public PrimitiveSetIndexed<unsigned int> {
public:
    explicit PrimitiveSetIndexedUInt(PrimitiveType primitiveType);
    PrimitiveSetIndexedUInt(PrimitiveType primitiveType, const UIntArray* indices);

    void render(OpenGLContext* oglContext) const override;
};

} // namespace qdl
