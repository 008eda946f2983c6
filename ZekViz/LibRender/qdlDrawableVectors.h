#pragma once
// A field of vectors: one glyph mesh (built by the caller, modelled along +Z with length 1) drawn
// once per vector, scaled by the vector's length, turned from +Z onto its direction and moved to
// its anchor point. The shader path sends one matrix uniform (and, per vector or once, a colour
// uniform) and draws the glyph with one range-indexed call per vector; the fixed-function path
// multiplies the same matrix onto the model-view stack. The arrays given are shared, not copied.

#include "qdlArrayTypes.h"
#include "qdlBufferObjectManaged.h"
#include "qdlColor3.h"
#include "qdlDrawable.h"
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlString.h"
#include "qdlUniform.h"

namespace qdl {

class DrawableVectors : public Drawable {
public:
    DrawableVectors();
    DrawableVectors(String vectorMatrixUniformName, String colorUniformName);
    ~DrawableVectors() override;

    // A new glyph of 16-bit triangles with computed normals; drops the GPU copies.
    void setGlyph(UShortArray* triangles, Vec3fArray* vertices);
    // Equal, non-zero sizes (asserted); the box grows by every anchor point and never shrinks.
    void setVectors(Vec3fArray* vertexArray, Vec3fArray* vectorArray);
    // One colour per vector; null removes them.
    void setColors(Color3fArray* vectorColorArray);
    void setSingleColor(const Color3f& color);
    Color3f singleColor() const;
    // Anchors move towards their centres by the uniform's first float; only with both set.
    void setAnchorScaling(Vec3fArray* centerArray, Uniform* factorUniform);
    // Recorded for the caller only.
    void setGlyphType(int glyphType);
    int glyphType() const;
    void setRayIntersectionEnabled(bool enable);
    bool isRayIntersectionEnabled() const;

    const Vec3fArray* vertexArray() const;
    const Vec3fArray* vectorArray() const;
    const Color3fArray* colorArray() const;
    size_t vectorCount() const;

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState,
                const RenderHints* renderHints) override;
    void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState,
                         const RenderHints* renderHints) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    // The glyph's counts times the vectors; 0 without a glyph.
    size_t vertexCount() const override;
    size_t triangleCount() const override;
    size_t faceCount() const override;
    // The anchor points only.
    BoundingBox boundingBox() const override;
    // The nearest glyph hit; at equal distances the lower vector index.
    bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) override;

    // Column-major: rotation from +Z onto the vector scaled by its length, the anchor point in 12-14.
    // A zero-length vector gives the identity rotation scaled to 0.
    virtual void vectorMatrix(size_t vectorIndex, float vectorMat[16]) const;

private:
    // The number of vectors every array covers, so that a failed size assertion reads nothing past
    // an array.
    size_t drawableVectorsUsableCount() const;

    String m_vectorMatrixUniformName;
    String m_colorUniformName;
    Color3f m_singleColor;
    ref<Vec3fArray> m_vertexArray;
    ref<Vec3fArray> m_vectorArray;
    ref<Vec3fArray> m_anchorScaleCenterArray;
    ref<Uniform> m_anchorScaleFactorUniform;
    ref<Color3fArray> m_colorArray;
    ref<DrawableGeo> m_vectorGlyph;
    ref<PrimitiveSetIndexedUShort> m_vectorGlyphPrimSet;
    BoundingBox m_glyphBoundingBox;
    BoundingBox m_boundingBox;
    bool m_rayIntersectionEnabled;
    bool m_renderWithBufferObjects;
    ref<BufferObjectManaged> m_glyphVertexBuffer;
    ref<BufferObjectManaged> m_glyphNormalBuffer;
    ref<BufferObjectManaged> m_glyphIndexBuffer;
    int m_glyphType;
};

// The per-vector matrix shared with the simple vector drawable: anchor point, vector, optional
// scaling centre and factor.
void drawableVectorMatrix(const Vec3f& anchorPoint, const Vec3f& vector, const Vec3f* scaleCenter, float scaleFactor,
                          float vectorMat[16]);

} // namespace qdl
