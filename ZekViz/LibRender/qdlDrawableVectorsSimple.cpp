/*
 * Draws one small arrow per vector by reusing a single glyph with a different matrix each time.
 * buildGlyph makes the mesh and has to run before anything can be drawn or picked, while
 * setVectors supplies the anchors and directions. Both render paths and the ray test work from the
 * same 16-float matrices: rendering fills the cache when it is empty, and the ray test reads it
 * when its size fits. An empty matrix array is the mark for stale, so whatever changes the inputs
 * of vectorMatrix has to empty or refill it.
 */
#include "qdlDrawableVectorsSimple.h"
#include "qdlAssert.h"
#include "qdlCodeLocation.h"
#include "qdlDrawableVectors.h"
#include "qdlHitDetailDrawableVectors.h"
#include "qdlMatrix4.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlRay.h"
#include "qdlRenderStateLine.h"
#include "qdlShaderProgram.h"

#include <algorithm>

namespace qdl {

DrawableVectorsSimple::DrawableVectorsSimple() : DrawableVectorsSimple(String(), String()) {}

// The matrix array exists from here on and starts empty, so the first render fills it. The glyph
// stays null until buildGlyph is called.
DrawableVectorsSimple::DrawableVectorsSimple(String vectorMatrixUniformName, String colorUniformName)
    : m_vectorMatrixUniformName(vectorMatrixUniformName), m_colorUniformName(colorUniformName), m_singleColor(WHITE),
      m_vectorMatArray(new Array<float>), m_headLength(0.2f), m_headRadius(0.07f), m_lineWidth(1.0f), m_glyphType(0),
      m_rayIntersectionEnabled(false), m_renderWithBufferObjects(true)
{
}

DrawableVectorsSimple::~DrawableVectorsSimple()
{
    releaseBufferObjectsGPU();
}

void DrawableVectorsSimple::setHeadLength(float headLength)
{
    m_headLength = headLength;
}

void DrawableVectorsSimple::setHeadRadius(float headRadius)
{
    m_headRadius = headRadius;
}

void DrawableVectorsSimple::setLineWidth(float lineWidth)
{
    m_lineWidth = lineWidth;
}

void DrawableVectorsSimple::setGlyphType(int glyphType)
{
    m_glyphType = glyphType;
}

int DrawableVectorsSimple::glyphType() const
{
    return m_glyphType;
}

// Replaces the glyph with one vertex array shared by two primitive sets. The order matters:
// triangles are added first and lines second, because render takes set 0 as the triangles when it
// works out where the line indices begin in the joint index buffer.
void DrawableVectorsSimple::setGlyphGeometry(const std::vector<Vec3f>& vertices, const std::vector<unsigned short>& triangles,
                                             const std::vector<unsigned short>& lines)
{
    ref<Vec3fArray> vertexArray = new Vec3fArray(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) vertexArray->set(i, vertices[i]);
    m_glyphTrianglePrimSet = new PrimitiveSetIndexedUShort(TRIANGLES, new UShortArray(triangles));
    m_glyphLinePrimSet = new PrimitiveSetIndexedUShort(LINES, new UShortArray(lines));
    m_vectorGlyph = new DrawableGeo;
    m_vectorGlyph->setVertexArray(vertexArray.p());
    m_vectorGlyph->addPrimitiveSet(m_glyphTrianglePrimSet.p());
    m_vectorGlyph->addPrimitiveSet(m_glyphLinePrimSet.p());
    if (m_renderWithBufferObjects) m_vectorGlyph->setRenderMode(DrawableGeo::BUFFER_OBJECT);
    // The box is reset first because add only enlarges it; otherwise a smaller new glyph would
    // keep the extent of the former one in the ray test.
    m_glyphBoundingBox.reset();
    m_glyphBoundingBox.add(*vertexArray);
    // The GPU buffers still hold the former glyph, and createUploadBufferObjectsGPU skips buffers
    // that are already uploaded, so they must be dropped here for the new mesh to reach the GPU.
    releaseBufferObjectsGPU();
}

// Lays out the glyph along Z with total length 1, so that scaling by the vector's length gives the
// drawn size. Each head is two triangles with a common tip, one in the XZ plane and one in the YZ
// plane, so it shows from the side without a full cone. The symmetric types use half the head
// length and half the radius.
void DrawableVectorsSimple::buildGlyph()
{
    const float h = m_headLength;
    const float r = m_headRadius;
    const float a = r / 2.0f;
    const float b = h / 2.0f;
    if (m_glyphType == 1) {
        // Centred on the anchor, from -0.5 to 0.5. With the default head length 0.2, b is 0.1: the
        // tips are vertices 1 and 0 at the two ends, and the head bases lie at 0.4 and -0.4.
        setGlyphGeometry({{0, 0, -0.5f}, {0, 0, 0.5f}, {a, 0, 0.5f - b}, {-a, 0, 0.5f - b}, {0, a, 0.5f - b},
                          {0, -a, 0.5f - b}, {a, 0, b - 0.5f}, {-a, 0, b - 0.5f}, {0, a, b - 0.5f}, {0, -a, b - 0.5f}},
                         {2, 3, 1, 4, 5, 1, 6, 7, 0, 8, 9, 0}, {0, 1});
    } else if (m_glyphType == 2) {
        // Same extent, but the bases sit at the ends and the tips, vertices 11 and 10, lie inside
        // at 0.4 and -0.4 for the default head length, so the heads point at each other.
        setGlyphGeometry({{0, 0, -0.5f}, {0, 0, 0.5f}, {a, 0, 0.5f}, {-a, 0, 0.5f}, {0, a, 0.5f}, {0, -a, 0.5f},
                          {a, 0, -0.5f}, {-a, 0, -0.5f}, {0, a, -0.5f}, {0, -a, -0.5f}, {0, 0, b - 0.5f}, {0, 0, 0.5f - b}},
                         {2, 3, 11, 4, 5, 11, 6, 7, 10, 8, 9, 10}, {0, 1});
    } else {
        // Starts at the anchor and ends at 1. The shaft runs to vertex 6 rather than the tip: with
        // head length 0.2 the head spans 0.8 to 1 and the line stops at 0.84, inside the head, so
        // a wide line does not blunt the point.
        setGlyphGeometry({{0, 0, 0}, {0, 0, 1}, {r, 0, 1 - h}, {-r, 0, 1 - h}, {0, r, 1 - h}, {0, -r, 1 - h},
                          {0, 0, 1 - 0.8f * h}},
                         {2, 3, 1, 4, 5, 1}, {0, 6});
    }
}

void DrawableVectorsSimple::setVectors(Vec3fArray* vertexArray, Vec3fArray* vectorArray)
{
    QDL_ASSERT(vertexArray && vectorArray);
    if (!vertexArray || !vectorArray) return;
    QDL_ASSERT(vertexArray->size() && vectorArray->size());
    QDL_ASSERT(vertexArray->size() == vectorArray->size());
    m_vertexArray = vertexArray;
    m_vectorArray = vectorArray;
    // Only the anchor points enter the box, not the arrow ends, and earlier anchors stay in it
    // since there is no reset.
    m_boundingBox.add(*vertexArray);
    // Emptying the cache makes the next render compute the matrices from the new arrays.
    m_vectorMatArray->resize(0);
}

// The factor is read when a matrix is computed, not at each draw. After changing the uniform's
// value, call updateVectorMatrices or this method again to bring the cached matrices up to date.
void DrawableVectorsSimple::setAnchorScaling(Vec3fArray* centerArray, Uniform* factorUniform)
{
    m_anchorScaleCenterArray = centerArray;
    m_anchorScaleFactorUniform = factorUniform;
    m_vectorMatArray->resize(0);
}

void DrawableVectorsSimple::setColors(Color3fArray* vectorColorArray)
{
    m_colorArray = vectorColorArray;
}

void DrawableVectorsSimple::setSingleColor(const Color3f& color)
{
    m_singleColor = color;
}

Color3f DrawableVectorsSimple::singleColor() const
{
    return m_singleColor;
}

void DrawableVectorsSimple::setRayIntersectionEnabled(bool enable)
{
    m_rayIntersectionEnabled = enable;
}

bool DrawableVectorsSimple::isRayIntersectionEnabled() const
{
    return m_rayIntersectionEnabled;
}

const Vec3fArray* DrawableVectorsSimple::vertexArray() const
{
    return m_vertexArray.p();
}

const Vec3fArray* DrawableVectorsSimple::vectorArray() const
{
    return m_vectorArray.p();
}

const Color3fArray* DrawableVectorsSimple::colorArray() const
{
    return m_colorArray.p();
}

size_t DrawableVectorsSimple::vectorCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    QDL_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    return simpleVectorsUsableCount();
}

// Takes the shorter of the two arrays as the limit for every loop: 10 anchors with 8 vectors give
// 8, so no index runs past either array.
size_t DrawableVectorsSimple::simpleVectorsUsableCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    return std::min(m_vertexArray->size(), m_vectorArray->size());
}

// Computes one matrix from the current arrays without touching the cache. An index out of range
// yields a matrix scaled to zero, so the output is always filled.
void DrawableVectorsSimple::vectorMatrix(size_t vectorIndex, float vectorMat[16]) const
{
    if (vectorIndex >= simpleVectorsUsableCount()) {
        QDL_ASSERT(vectorIndex < simpleVectorsUsableCount());
        drawableVectorMatrix(Vec3f(0, 0, 0), Vec3f(0, 0, 0), nullptr, 0, vectorMat);
        return;
    }
    const Vec3f* center = nullptr;
    float factor = 1.0f;
    // Scaling applies per vector: one with no entry in the centre array keeps its own anchor
    // point, as does every vector when the uniform has no float data.
    if (m_anchorScaleFactorUniform.notNull() && m_anchorScaleCenterArray.notNull() &&
        vectorIndex < m_anchorScaleCenterArray->size() && m_anchorScaleFactorUniform->floatData()) {
        center = &(*m_anchorScaleCenterArray)[vectorIndex];
        factor = m_anchorScaleFactorUniform->floatData()[0];
    }
    drawableVectorMatrix((*m_vertexArray)[vectorIndex], (*m_vectorArray)[vectorIndex], center, factor, vectorMat);
}

// Goes through the virtual vectorMatrix, so an override in a derived class also determines what is
// drawn. Matrix i occupies floats 16 * i to 16 * i + 15; vector 2 starts at float 32.
void DrawableVectorsSimple::updateVectorMatrices()
{
    QDL_ASSERT(!m_vectorArray.isNull());
    QDL_ASSERT(!m_vectorMatArray.isNull());
    if (m_vectorMatArray.isNull()) return;
    const size_t n = simpleVectorsUsableCount();
    m_vectorMatArray->resize(16 * n);
    for (size_t i = 0; i < n; ++i) vectorMatrix(i, m_vectorMatArray->data() + 16 * i);
}

void DrawableVectorsSimple::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&,
                                   const RenderHints*)
{
    QDL_ASSERT(shaderProgram);
    if (!shaderProgram || !oglContext) return;
    QDL_ASSERT(shaderProgram->isProgramUsed(oglContext));
    QDL_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    QDL_ASSERT(m_colorArray.isNull() || (m_colorArray->size() == m_vectorArray->size()));
    QDL_ASSERT(m_vectorGlyph.notNull());
    if (m_vectorGlyph.isNull()) return;
    QDL_ASSERT(m_vectorGlyph->primitiveSetCount() == 2);
    QDL_ASSERT(m_vectorMatArray.notNull());
    OpenGLFunctions* gl = oglContext->functions();
    const Vec3fArray* glyphVertices = m_vectorGlyph->vertexArray();
    const UShortArray* triangleIndices = m_glyphTrianglePrimSet->indices();
    const UShortArray* lineIndices = m_glyphLinePrimSet->indices();
    if (!gl || !glyphVertices || !triangleIndices || !lineIndices) return;

    // With a buffer bound, the pointer argument is an offset into it; without one, buffer 0 must
    // be bound so that GL takes the argument as a client memory address.
    if (m_renderWithBufferObjects && m_glyphVertexBuffer.notNull() && m_glyphVertexBuffer->isUploaded()) {
        m_glyphVertexBuffer->bindBuffer(oglContext);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, glyphVertices->data());
    }
    gl->glEnableVertexAttribArray(0);

    const int vectorMatrixUniformLocation = shaderProgram->uniformLocation(m_vectorMatrixUniformName.toAscii().data());
    QDL_ASSERT(vectorMatrixUniformLocation != -1);
    const int colorUniformLocation = shaderProgram->uniformLocation(m_colorUniformName.toAscii().data());
    QDL_ASSERT(colorUniformLocation != -1);

    // glDrawRangeElements requires each index to lie within the given range, so triangles and
    // lines carry their own. The normal arrow has triangle indices 1 to 5 and line indices 0 and
    // 6.
    const GLuint triangleFirst = m_glyphTrianglePrimSet->minIndex();
    const GLuint triangleLast = m_glyphTrianglePrimSet->maxIndex();
    const GLsizei triangleCount = static_cast<GLsizei>(m_glyphTrianglePrimSet->indexCount());
    const GLuint lineFirst = m_glyphLinePrimSet->minIndex();
    const GLuint lineLast = m_glyphLinePrimSet->maxIndex();
    const GLsizei lineCount = static_cast<GLsizei>(m_glyphLinePrimSet->indexCount());

    const size_t numVectors = simpleVectorsUsableCount();
    // Colours are used per vector only if they cover all the vectors: 99 colours for 100 vectors
    // draw the whole field in the single colour, which is then sent just once before the loop.
    const bool perVectorColors = m_colorArray.notNull() && m_colorArray->size() >= numVectors;
    if (!perVectorColors) gl->glUniform3fv(colorUniformLocation, 1, m_singleColor.data());

    if (m_vectorMatArray->size() == 0) updateVectorMatrices();
    QDL_ASSERT(m_vectorMatArray->size() == (16 * numVectors));
    // Bounds the loop by the complete matrices present, so a cache of another size is not read
    // past its end.
    const size_t cachedVectors = std::min(numVectors, m_vectorMatArray->size() / 16);

    ref<RenderStateLine> lineState = new RenderStateLine(m_lineWidth);
    lineState->setSmooth(false);
    lineState->applyOpenGL(oglContext);

    const GLvoid* triangles = nullptr;
    const GLvoid* lines = nullptr;
    if (m_renderWithBufferObjects && m_glyphIndexBuffer.notNull() && m_glyphIndexBuffer->isUploaded()) {
        m_glyphIndexBuffer->bindBuffer(oglContext);
        // Both index lists share one buffer, triangles first, so the lines begin after the
        // triangle indices at 2 bytes each: 6 indices give byte offset 12 for the normal arrow, 12
        // give 24 for the symmetric ones. The triangles keep offset 0, the null pointer set above.
        lines = reinterpret_cast<const GLvoid*>(static_cast<size_t>(2 * m_vectorGlyph->primitiveSet(0)->indexCount()));
    } else {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        triangles = triangleIndices->data();
        lines = lineIndices->data();
    }

    for (size_t i = 0; i < cachedVectors; ++i) {
        gl->glUniformMatrix4fv(vectorMatrixUniformLocation, 1, GL_FALSE, m_vectorMatArray->data() + 16 * i);
        if (perVectorColors) gl->glUniform3fv(colorUniformLocation, 1, (*m_colorArray)[i].data());
        gl->glDrawRangeElements(GL_TRIANGLES, triangleFirst, triangleLast, triangleCount, GL_UNSIGNED_SHORT, triangles);
        gl->glDrawRangeElements(GL_LINES, lineFirst, lineLast, lineCount, GL_UNSIGNED_SHORT, lines);
    }

    gl->glDisableVertexAttribArray(0);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

void DrawableVectorsSimple::renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState, const RenderHints*)
{
    QDL_ASSERT(oglContext);
    if (!oglContext) return;
    QDL_ASSERT(oglContext->capabilities()->supportsFixedFunction());
    QDL_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    QDL_ASSERT(m_vectorGlyph.notNull());
    QDL_ASSERT(m_vectorMatArray.notNull());
    if (m_vectorGlyph.isNull()) return;
    if (m_vectorMatArray->size() == 0) updateVectorMatrices();
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl ? gl->fixedFunctions() : nullptr;
    QDL_ASSERT(glff);
    if (!glff) return;

    // The matrices scale by the vector's length and would scale normals as well; GL_NORMALIZE
    // restores unit length before lighting.
    gl->glEnable(GL_NORMALIZE);
    // The tracked material properties are chosen before colour tracking is enabled, so that the
    // current colour does not overwrite other ones.
    glff->glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl->glEnable(GL_COLOR_MATERIAL);
    const size_t numVectors = std::min(simpleVectorsUsableCount(), m_vectorMatArray->size() / 16);
    const bool perVectorColors = m_colorArray.notNull() && m_colorArray->size() >= numVectors;
    if (!perVectorColors) glff->glColor3fv(m_singleColor.data());
    for (size_t i = 0; i < numVectors; ++i) {
        // Push and pop let each matrix act on the incoming model-view matrix; without them the
        // transforms would pile up from vector to vector.
        glff->glPushMatrix();
        glff->glMultMatrixf(m_vectorMatArray->data() + 16 * i);
        if (perVectorColors) glff->glColor3fv((*m_colorArray)[i].data());
        m_vectorGlyph->renderNonShader(oglContext, matrixState, nullptr);
        glff->glPopMatrix();
    }
    gl->glDisable(GL_NORMALIZE);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

// Uploads only what is not on the GPU yet, so repeated calls are cheap. Vertices take 12 bytes
// each, three floats, and the 16-bit indices 2 bytes.
void DrawableVectorsSimple::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    if (!m_renderWithBufferObjects || m_vertexArray.isNull() || m_vertexArray->size() == 0 || m_vectorGlyph.isNull() ||
        m_glyphTrianglePrimSet.isNull() || m_glyphLinePrimSet.isNull() || !oglContext)
        return;
    OpenGLResourceManager* manager = oglContext->resourceManager();
    const Vec3fArray* vertices = m_vectorGlyph->vertexArray();
    if (!manager || !vertices) return;
    if (m_glyphVertexBuffer.isNull() || !m_glyphVertexBuffer->isUploaded()) {
        m_glyphVertexBuffer = manager->getOrCreateManagedBufferObject(oglContext, GL_ARRAY_BUFFER, vertices->size() * 12,
                                                                      vertices->data());
    }
    if (m_glyphIndexBuffer.notNull() && m_glyphIndexBuffer->isUploaded()) return;

    const UShortArray* triangles = m_glyphTrianglePrimSet->indices();
    const UShortArray* lines = m_glyphLinePrimSet->indices();
    const size_t numTriangleIndices = triangles ? triangles->size() : 0;
    const size_t numLineIndices = lines ? lines->size() : 0;
    if (numTriangleIndices + numLineIndices == 0) return;
    // Joins the two index lists in the order render relies on, triangles from element 0 and lines
    // directly behind them.
    m_glyphIndexArray = new UShortArray(numTriangleIndices + numLineIndices);
    if (numTriangleIndices > 0) m_glyphIndexArray->copyData(triangles->data(), numTriangleIndices, 0);
    if (numLineIndices > 0) m_glyphIndexArray->copyData(lines->data(), numLineIndices, numTriangleIndices);
    m_glyphIndexBuffer = manager->getOrCreateManagedBufferObject(oglContext, GL_ELEMENT_ARRAY_BUFFER,
                                                                 m_glyphIndexArray->size() * 2, m_glyphIndexArray->data());
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

void DrawableVectorsSimple::releaseBufferObjectsGPU()
{
    m_glyphVertexBuffer = nullptr;
    m_glyphIndexBuffer = nullptr;
    if (m_vectorGlyph.notNull()) m_vectorGlyph->releaseBufferObjectsGPU();
}

// Multiplies the glyph's own count by the number of vectors, as the glyph is drawn once for each;
// the two counts below work alike.
size_t DrawableVectorsSimple::vertexCount() const
{
    return m_vectorGlyph.isNull() ? 0 : m_vectorGlyph->vertexCount() * vectorCount();
}

size_t DrawableVectorsSimple::triangleCount() const
{
    return m_vectorGlyph.isNull() ? 0 : m_vectorGlyph->triangleCount() * vectorCount();
}

size_t DrawableVectorsSimple::faceCount() const
{
    return m_vectorGlyph.isNull() ? 0 : m_vectorGlyph->faceCount() * vectorCount();
}

BoundingBox DrawableVectorsSimple::boundingBox() const
{
    return m_boundingBox;
}

// Tests every vector's glyph and keeps the nearest hit. The result holds only the vector's index,
// so the local normal and face are discarded.
bool DrawableVectorsSimple::rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail)
{
    if (!m_rayIntersectionEnabled || m_vectorGlyph.isNull()) return false;
    // Compared with squared distances, so this start value stands for a distance of 1e15.
    double best = 1e30;
    bool hit = false;
    const size_t numVectors = simpleVectorsUsableCount();
    // The cache serves only if it holds exactly one matrix per vector; otherwise each matrix is
    // computed on the spot and not stored.
    const bool cached = m_vectorMatArray.notNull() && m_vectorMatArray->size() == 16 * numVectors && numVectors > 0;
    float rawMat[16];
    for (size_t i = 0; i < numVectors; ++i) {
        if (cached) std::copy(m_vectorMatArray->data() + 16 * i, m_vectorMatArray->data() + 16 * i + 16, rawMat);
        else vectorMatrix(i, rawMat);
        Mat4d vectorMat;
        for (int k = 0; k < 16; ++k) vectorMat.data()[k] = rawMat[k];
        // Cheap rejection by the transformed glyph box before the inversion and the triangle test.
        if (!ray.boxIntersect(m_glyphBoundingBox.getTransformed(vectorMat), nullptr)) continue;
        // Moving the ray into glyph space leaves the shared mesh untouched. The hit point goes
        // back through the matrix because distances in differently scaled glyph spaces cannot be
        // compared.
        const Ray localRay = ray.getTransformed(vectorMat.getInverted());
        Vec3d localPoint, localNormal;
        unsigned int face = 0;
        if (!m_vectorGlyph->rayIntersect(localRay, &localPoint, &localNormal, &face)) continue;
        const Vec3d worldPoint = localPoint.getTransformedPoint(vectorMat);
        const double distance = (worldPoint - ray.origin()).lengthSquared();
        // The strict comparison keeps the lower index when two glyphs are hit at the same
        // distance.
        if (distance < best) {
            best = distance;
            if (intersectionPoint) *intersectionPoint = worldPoint;
            hit = true;
            if (hitDetail) *hitDetail = new HitDetailDrawableVectors(i);
        }
    }
    return hit;
}

} // namespace qdl
