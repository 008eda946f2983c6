#pragma once
// A field of vectors drawn with a light glyph of its own: one line for the shaft and two crossed
// triangles per arrow head, no normals. The per-vector matrices (those of DrawableVectors) are
// cached in one float array until setVectors or setAnchorScaling; each vector is drawn with its
// triangles, then its lines, at the line width of a line render state. The arrays given are
// shared, not copied.

#include "qdlArrayTypes.h"
#include "qdlBufferObjectManaged.h"
#include "qdlColor3.h"
#include "qdlDrawable.h"
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlString.h"
#include "qdlUniform.h"

#include <vector>

namespace qdl {

class DrawableVectorsSimple : public Drawable {
public:
    DrawableVectorsSimple();
    DrawableVectorsSimple(String vectorMatrixUniformName, String colorUniformName);
    ~DrawableVectorsSimple() override;

    // Fractions of the glyph length 1; they and the type take effect at the next buildGlyph.
    void setHeadLength(float headLength);
    void setHeadRadius(float headRadius);
    // In pixels, for the shader render.
    void setLineWidth(float lineWidth);
    // 0 normal arrow, 1 symmetric arrow (heads outward), 2 symmetric reverse arrow; others as 0.
    void setGlyphType(int glyphType);
    int glyphType() const;
    void buildGlyph();

    void setVectors(Vec3fArray* vertexArray, Vec3fArray* vectorArray);
    void setAnchorScaling(Vec3fArray* centerArray, Uniform* factorUniform);
    void setColors(Color3fArray* vectorColorArray);
    void setSingleColor(const Color3f& color);
    Color3f singleColor() const;
    void setRayIntersectionEnabled(bool enable);
    bool isRayIntersectionEnabled() const;
    const Vec3fArray* vertexArray() const;
    const Vec3fArray* vectorArray() const;
    const Color3fArray* colorArray() const;
    size_t vectorCount() const;
    // Fills the matrix cache: 16 floats per vector.
    void updateVectorMatrices();

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState,
                const RenderHints* renderHints) override;
    void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState,
                         const RenderHints* renderHints) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    size_t vertexCount() const override;
    size_t triangleCount() const override;
    size_t faceCount() const override;
    BoundingBox boundingBox() const override;
    bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) override;

    virtual void vectorMatrix(size_t vectorIndex, float vectorMat[16]) const;

private:
    size_t simpleVectorsUsableCount() const;
    void setGlyphGeometry(const std::vector<Vec3f>& vertices, const std::vector<unsigned short>& triangles,
                          const std::vector<unsigned short>& lines);

    String m_vectorMatrixUniformName;
    String m_colorUniformName;
    Color3f m_singleColor;
    ref<Vec3fArray> m_vertexArray;
    ref<Vec3fArray> m_vectorArray;
    ref<Array<float> > m_vectorMatArray;
    float m_headLength;
    float m_headRadius;
    float m_lineWidth;
    int m_glyphType;
    ref<Vec3fArray> m_anchorScaleCenterArray;
    ref<Uniform> m_anchorScaleFactorUniform;
    ref<Color3fArray> m_colorArray;
    ref<DrawableGeo> m_vectorGlyph;
    ref<PrimitiveSetIndexedUShort> m_glyphLinePrimSet;
    ref<PrimitiveSetIndexedUShort> m_glyphTrianglePrimSet;
    BoundingBox m_glyphBoundingBox;
    BoundingBox m_boundingBox;
    bool m_rayIntersectionEnabled;
    bool m_renderWithBufferObjects;
    ref<BufferObjectManaged> m_glyphVertexBuffer;
    ref<BufferObjectManaged> m_glyphIndexBuffer;
    ref<UShortArray> m_glyphIndexArray;
};

} // namespace qdl
