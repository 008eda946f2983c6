#pragma once
// Everything that can be drawn, counted, bounded and picked. A renderer holds drawables by
// reference and drives them only through these slots, in this order after the destructor.

#include "qdlBoundingBox.h"
#include "qdlHitDetail.h"
#include "qdlObject.h"
#include "qdlVector3.h"

#include <cstddef>

namespace qdl {

class MatrixState;
class OpenGLContext;
class Ray;
class ShaderProgram;
struct RenderHints;

class Drawable : public Object {
public:
    Drawable();
    ~Drawable() override;

    // Draws with the given program in use on the given, current context.
    virtual void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState,
                        const RenderHints* renderHints) = 0;
    // Draws through the fixed-function pipeline.
    virtual void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState,
                                 const RenderHints* renderHints) = 0;
    // Makes and fills the buffer objects the drawable draws from, where it uses any.
    virtual void createUploadBufferObjectsGPU(OpenGLContext* oglContext) = 0;
    virtual void releaseBufferObjectsGPU() = 0;

    virtual size_t vertexCount() const = 0;
    virtual size_t triangleCount() const = 0;
    // Points, lines and triangles.
    virtual size_t faceCount() const = 0;
    virtual BoundingBox boundingBox() const = 0;

    // On a hit: the nearest point (by distance from the ray's origin) and a new hit detail of the
    // drawable's kind, each where asked for, and true. On a miss both outputs stay untouched.
    virtual bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) = 0;
};

} // namespace qdl
