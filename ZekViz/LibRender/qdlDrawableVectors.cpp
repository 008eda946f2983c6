/*
 * Draws a field of vectors by repeating one glyph mesh, each time with its own matrix that turns,
 * scales and moves it. The glyph comes from setGlyph(), the anchors and directions from
 * setVectors(), and both are needed before render(). The drawing methods and the ray test take
 * their matrices from vectorMatrix(), so what is picked matches what is drawn. Uploading glyph
 * buffers is optional: render() reads CPU memory for a buffer that is not there.
 */
#include "qdlDrawableVectors.h"
#include "qdlAssert.h"
#include "qdlCodeLocation.h"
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
#include "qdlShaderProgram.h"

#include <algorithm>
#include <cmath>

namespace qdl {

// Builds a column-major matrix that carries the glyph's +Z axis onto the vector, scales it evenly
// by the vector's length and moves it to the anchor. For (2, 0, 0) the third column becomes (2, 0,
// 0), so a glyph point at (0, 0, 1) lands 2 units along X from the anchor.
void drawableVectorMatrix(const Vec3f& anchorPoint, const Vec3f& vector, const Vec3f* scaleCenter, float scaleFactor,
                          float vectorMat[16])
{
    const float length = std::sqrt(vector.x() * vector.x() + vector.y() * vector.y() + vector.z() * vector.z());
    Vec3f anchor = anchorPoint;
    // Only the anchor moves; the vector keeps its length and direction. With centre (1, 0, 0),
    // anchor (3, 0, 0) and factor 2 the glyph stands at (5, 0, 0).
    if (scaleCenter) anchor = *scaleCenter + (anchorPoint - *scaleCenter) * scaleFactor;

    float x = 0, y = 0, z = 0, w = 1;
    // For a vector along -Z the sum of +Z and the direction is zero, the quaternion below would
    // vanish and the glyph would point to +Z. Any half turn about an axis at right angles to Z
    // does the job.
    if (vector.z() < 0 && std::fabs(vector.x()) < 1e-10f && std::fabs(vector.y()) < 1e-10f) {
        // A half turn about Y.
        x = 0; y = 1; z = 0; w = 0;
    } else if (length > 0) {
        const float dx = vector.x() / length, dy = vector.y() / length, dz = vector.z() / length;
        // (vx, vy, vz) is +Z plus the direction, which lies halfway between the two. Its products
        // with the direction give the quaternion (-dy, dx, 0, 1 + dz), a turn from +Z to the
        // direction that needs no trigonometry.
        const float vx = dx, vy = dy, vz = 1.0f + dz;
        x = vy * dz - vz * dy;
        y = vz * dx - vx * dz;
        z = vx * dy - vy * dx;
        w = vx * dx + vy * dy + vz * dz;
    }
    // A zero-length vector keeps the identity rotation (it is scaled to a point anyway).

    const float n = x * x + y * y + z * z + w * w;
    // The quaternion is not of unit length, so 2/n normalizes it inside the products. For the
    // direction (1, 0, 0) it is (0, 1, 0, 1), n is 2 and k is 1.
    const float k = n > 0 ? 2.0f / n : 0.0f;
    const float xs = x * k, ys = y * k, zs = z * k;
    const float wx = w * xs, wy = w * ys, wz = w * zs;
    const float xx = x * xs, xy = x * ys, xz = x * zs;
    const float yy = y * ys, yz = y * zs, zz = z * zs;

    // The length multiplies the three axis columns but not the translation. A zero length makes
    // them all zero, which shrinks the glyph to its anchor.
    vectorMat[0] = length * (1.0f - (yy + zz));
    vectorMat[1] = length * (xy + wz);
    vectorMat[2] = length * (xz - wy);
    vectorMat[3] = 0;
    vectorMat[4] = length * (xy - wz);
    vectorMat[5] = length * (1.0f - (xx + zz));
    vectorMat[6] = length * (yz + wx);
    vectorMat[7] = 0;
    vectorMat[8] = length * (xz + wy);
    vectorMat[9] = length * (yz - wx);
    vectorMat[10] = length * (1.0f - (xx + yy));
    vectorMat[11] = 0;
    vectorMat[12] = anchor.x();
    vectorMat[13] = anchor.y();
    vectorMat[14] = anchor.z();
    vectorMat[15] = 1;
}

DrawableVectors::DrawableVectors() : DrawableVectors(String(), String()) {}

// Picking starts switched off, so rayIntersectCreateDetail() returns false until it is enabled.
// Buffer use starts on but takes effect only after an upload.
DrawableVectors::DrawableVectors(String vectorMatrixUniformName, String colorUniformName)
    : m_vectorMatrixUniformName(vectorMatrixUniformName), m_colorUniformName(colorUniformName),
      m_singleColor(WHITE), m_rayIntersectionEnabled(false), m_renderWithBufferObjects(true), m_glyphType(0)
{
}

DrawableVectors::~DrawableVectors()
{
    releaseBufferObjectsGPU();
}

// Makes a new glyph from a triangle list and its vertices. Model the glyph along +Z from the
// origin with length 1 if the drawn length is to equal the vector's length.
void DrawableVectors::setGlyph(UShortArray* triangles, Vec3fArray* vertices)
{
    m_vectorGlyph = new DrawableGeo;
    m_vectorGlyphPrimSet = new PrimitiveSetIndexedUShort(TRIANGLES, triangles);
    m_vectorGlyph->setVertexArray(vertices);
    m_vectorGlyph->addPrimitiveSet(m_vectorGlyphPrimSet.p());
    // Has to follow both the vertices and the primitive set, since it reads them. render() draws
    // nothing without these normals.
    m_vectorGlyph->computeNormals();
    if (m_renderWithBufferObjects) m_vectorGlyph->setRenderMode(DrawableGeo::BUFFER_OBJECT);
    // Kept in glyph space; the ray test transforms this box for each vector.
    m_glyphBoundingBox.reset();
    if (vertices) m_glyphBoundingBox.add(*vertices);
    // The buffers still hold the previous glyph, and the upload skips a buffer that is already
    // uploaded. Dropping them here forces a new upload.
    releaseBufferObjectsGPU();
}

// Anchor i belongs to vector i, so the arrays should have equal sizes. They are held by reference,
// not copied. If either is null, the earlier pair stays in use.
void DrawableVectors::setVectors(Vec3fArray* vertexArray, Vec3fArray* vectorArray)
{
    QDL_ASSERT(vertexArray && vectorArray);
    if (!vertexArray || !vectorArray) return;
    QDL_ASSERT(vertexArray->size() && vectorArray->size());
    QDL_ASSERT(vertexArray->size() == vectorArray->size());
    m_vertexArray = vertexArray;
    m_vectorArray = vectorArray;
    m_boundingBox.add(*vertexArray);
}

// Null goes back to the single colour. An array with fewer colours than vectors is not used when
// drawing.
void DrawableVectors::setColors(Color3fArray* vectorColorArray)
{
    m_colorArray = vectorColorArray;
}

void DrawableVectors::setSingleColor(const Color3f& color)
{
    m_singleColor = color;
}

Color3f DrawableVectors::singleColor() const
{
    return m_singleColor;
}

// Centre i belongs to vector i. The factor is read from the uniform whenever a matrix is built, so
// a changed value shows at the next draw. Both arguments must be set for the scaling to apply.
void DrawableVectors::setAnchorScaling(Vec3fArray* centerArray, Uniform* factorUniform)
{
    m_anchorScaleCenterArray = centerArray;
    m_anchorScaleFactorUniform = factorUniform;
}

// Only stores the number; the mesh itself is changed through setGlyph().
void DrawableVectors::setGlyphType(int glyphType)
{
    m_glyphType = glyphType;
}

int DrawableVectors::glyphType() const
{
    return m_glyphType;
}

void DrawableVectors::setRayIntersectionEnabled(bool enable)
{
    m_rayIntersectionEnabled = enable;
}

bool DrawableVectors::isRayIntersectionEnabled() const
{
    return m_rayIntersectionEnabled;
}

const Vec3fArray* DrawableVectors::vertexArray() const
{
    return m_vertexArray.p();
}

const Vec3fArray* DrawableVectors::vectorArray() const
{
    return m_vectorArray.p();
}

const Color3fArray* DrawableVectors::colorArray() const
{
    return m_colorArray.p();
}

// With 10 anchors and 8 vectors the result is 8, so that neither array is read past its end.
size_t DrawableVectors::vectorCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    QDL_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    return std::min(m_vertexArray->size(), m_vectorArray->size());
}

// The same count without the assert on equal sizes; drawing and picking use it as their loop
// limit.
size_t DrawableVectors::drawableVectorsUsableCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    return std::min(m_vertexArray->size(), m_vectorArray->size());
}

// Matrix for one vector, with the anchor scaling applied where it is set up.
void DrawableVectors::vectorMatrix(size_t vectorIndex, float vectorMat[16]) const
{
    if (vectorIndex >= drawableVectorsUsableCount()) {
        QDL_ASSERT(vectorIndex < drawableVectorsUsableCount());
        // An index out of range still fills the output: a zero vector gives a glyph shrunk to a
        // point at the origin.
        drawableVectorMatrix(Vec3f(0, 0, 0), Vec3f(0, 0, 0), nullptr, 0, vectorMat);
        return;
    }
    const Vec3f* center = nullptr;
    float factor = 1.0f;
    // A vector beyond the end of the centre array keeps its anchor unscaled, as does every vector
    // when the uniform has no float data.
    if (m_anchorScaleFactorUniform.notNull() && m_anchorScaleCenterArray.notNull() &&
        vectorIndex < m_anchorScaleCenterArray->size() && m_anchorScaleFactorUniform->floatData()) {
        center = &(*m_anchorScaleCenterArray)[vectorIndex];
        factor = m_anchorScaleFactorUniform->floatData()[0];
    }
    drawableVectorMatrix((*m_vertexArray)[vectorIndex], (*m_vectorArray)[vectorIndex], center, factor, vectorMat);
}

// Needs the program to be in use already. The glyph's arrays are bound once, then each vector
// costs a matrix upload and one draw call.
void DrawableVectors::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&,
                             const RenderHints*)
{
    QDL_ASSERT(shaderProgram);
    if (!shaderProgram || !oglContext) return;
    QDL_ASSERT(shaderProgram->isProgramUsed(oglContext));
    QDL_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    QDL_ASSERT(m_colorArray.isNull() || (m_colorArray->size() == m_vectorArray->size()));
    QDL_ASSERT(m_vectorGlyph.notNull());
    if (m_vectorGlyph.isNull()) return;
    QDL_ASSERT(m_vectorGlyph->primitiveSetCount() == 1);
    OpenGLFunctions* gl = oglContext->functions();
    const Vec3fArray* glyphVertices = m_vectorGlyph->vertexArray();
    const Vec3fArray* glyphNormals = m_vectorGlyph->normalArray();
    const UShortArray* glyphIndices = m_vectorGlyphPrimSet->indices();
    if (!gl || !glyphVertices || !glyphNormals || !glyphIndices) return;

    // Each of the three buffers is tested on its own, so uploaded buffers and CPU arrays can be
    // mixed in one draw.
    const bool vertexBuffer = m_renderWithBufferObjects && m_glyphVertexBuffer.notNull() && m_glyphVertexBuffer->isUploaded();
    if (vertexBuffer) {
        m_glyphVertexBuffer->bindBuffer(oglContext);
        // With a buffer bound, the last argument is an offset into it, so null means its start.
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        // Buffer 0 has to be bound here, or OpenGL would take the CPU address as an offset into
        // whatever buffer was bound before.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, glyphVertices->data());
    }
    gl->glEnableVertexAttribArray(0);

    const bool normalBuffer = m_renderWithBufferObjects && m_glyphNormalBuffer.notNull() && m_glyphNormalBuffer->isUploaded();
    if (normalBuffer) {
        m_glyphNormalBuffer->bindBuffer(oglContext);
        // Attribute 2 carries the normals and 0 the positions, so the shader must use these
        // locations.
        gl->glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 0, glyphNormals->data());
    }
    gl->glEnableVertexAttribArray(2);

    // Null stays as the offset into a bound index buffer; without one it becomes the CPU address.
    const GLvoid* indices = nullptr;
    if (m_renderWithBufferObjects && m_glyphIndexBuffer.notNull() && m_glyphIndexBuffer->isUploaded()) {
        m_glyphIndexBuffer->bindBuffer(oglContext);
    } else {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        indices = glyphIndices->data();
    }

    const int vectorMatrixUniformLocation = shaderProgram->uniformLocation(m_vectorMatrixUniformName.toAscii().data());
    QDL_ASSERT(vectorMatrixUniformLocation != -1);
    const int colorUniformLocation = shaderProgram->uniformLocation(m_colorUniformName.toAscii().data());
    QDL_ASSERT(colorUniformLocation != -1);

    // The lowest and highest index tell glDrawRangeElements which vertices a draw can touch. They
    // depend on the glyph alone, so they are read once before the loop.
    const GLuint first = m_vectorGlyphPrimSet->minIndex();
    const GLuint last = m_vectorGlyphPrimSet->maxIndex();
    const GLsizei count = static_cast<GLsizei>(m_vectorGlyphPrimSet->indexCount());

    const size_t numVectors = drawableVectorsUsableCount();
    // All or nothing: 8 colours for 10 vectors means that all 10 get the single colour, which is
    // then set once before the loop.
    const bool perVectorColors = m_colorArray.notNull() && m_colorArray->size() >= numVectors;
    if (!perVectorColors) gl->glUniform3fv(colorUniformLocation, 1, m_singleColor.data());

    float vectorMat[16];
    for (size_t i = 0; i < numVectors; ++i) {
        vectorMatrix(i, vectorMat);
        // GL_FALSE, since drawableVectorMatrix() already writes the columns in OpenGL order.
        gl->glUniformMatrix4fv(vectorMatrixUniformLocation, 1, GL_FALSE, vectorMat);
        if (perVectorColors) gl->glUniform3fv(colorUniformLocation, 1, (*m_colorArray)[i].data());
        gl->glDrawRangeElements(GL_TRIANGLES, first, last, count, GL_UNSIGNED_SHORT, indices);
    }

    // Attribute arrays are context state; left enabled, they could be read by a later draw that
    // does not set them up.
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(2);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

// Fixed-function version: the vector's matrix is multiplied onto the current matrix and the glyph
// draws itself.
void DrawableVectors::renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState, const RenderHints*)
{
    QDL_ASSERT(oglContext);
    if (!oglContext) return;
    QDL_ASSERT(oglContext->capabilities()->supportsFixedFunction());
    QDL_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    QDL_ASSERT(m_vectorGlyph.notNull());
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl ? gl->fixedFunctions() : nullptr;
    QDL_ASSERT(glff);
    if (!glff || m_vectorGlyph.isNull()) return;

    // The matrix scales by the vector's length and would scale the normals as well, which would
    // falsify the lighting; OpenGL is told to bring them back to unit length.
    gl->glEnable(GL_NORMALIZE);
    // Set before the enable, so that the current colour does not go to other material properties
    // first.
    glff->glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl->glEnable(GL_COLOR_MATERIAL);
    const size_t numVectors = drawableVectorsUsableCount();
    const bool perVectorColors = m_colorArray.notNull() && m_colorArray->size() >= numVectors;
    if (!perVectorColors) glff->glColor3fv(m_singleColor.data());

    float vectorMat[16];
    for (size_t i = 0; i < numVectors; ++i) {
        vectorMatrix(i, vectorMat);
        // Push and pop keep each matrix from piling up on the one before.
        glff->glPushMatrix();
        glff->glMultMatrixf(vectorMat);
        // Must precede the glyph's draw, because setGlyph() gives the glyph no colour array of its
        // own.
        if (perVectorColors) glff->glColor3fv((*m_colorArray)[i].data());
        m_vectorGlyph->renderNonShader(oglContext, matrixState, nullptr);
        glff->glPopMatrix();
    }
    gl->glDisable(GL_NORMALIZE);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
}

// Uploads the glyph's positions, normals and indices for render(). A buffer that is already
// uploaded is kept, so repeated calls are cheap. Nothing is uploaded while there are no anchors.
void DrawableVectors::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    if (!m_renderWithBufferObjects || m_vertexArray.isNull() || m_vertexArray->size() == 0 || m_vectorGlyph.isNull() ||
        m_vectorGlyphPrimSet.isNull() || !oglContext)
        return;
    OpenGLResourceManager* manager = oglContext->resourceManager();
    const Vec3fArray* vertices = m_vectorGlyph->vertexArray();
    const Vec3fArray* normals = m_vectorGlyph->normalArray();
    if (!manager || !vertices || !normals) return;

    if (m_glyphVertexBuffer.isNull() || !m_glyphVertexBuffer->isUploaded()) {
        // 12 bytes are three 4-byte floats, so a glyph of 24 vertices takes 288 bytes.
        m_glyphVertexBuffer = manager->getOrCreateManagedBufferObject(oglContext, GL_ARRAY_BUFFER, vertices->size() * 12,
                                                                      vertices->data());
    }
    if (m_glyphNormalBuffer.isNull() || !m_glyphNormalBuffer->isUploaded()) {
        m_glyphNormalBuffer = manager->getOrCreateManagedBufferObject(oglContext, GL_ARRAY_BUFFER, normals->size() * 12,
                                                                      normals->data());
    }
    const UShortArray* indices = m_vectorGlyphPrimSet->indices();
    if ((m_glyphIndexBuffer.isNull() || !m_glyphIndexBuffer->isUploaded()) && indices && indices->size() > 0) {
        // 2 bytes an index, which matches the GL_UNSIGNED_SHORT in the draw call.
        m_glyphIndexBuffer = manager->getOrCreateManagedBufferObject(oglContext, GL_ELEMENT_ARRAY_BUFFER,
                                                                     indices->size() * 2, indices->data());
        checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    }
}

// After this, render() reads the CPU arrays until the next upload.
void DrawableVectors::releaseBufferObjectsGPU()
{
    m_glyphVertexBuffer = nullptr;
    m_glyphNormalBuffer = nullptr;
    m_glyphIndexBuffer = nullptr;
    if (m_vectorGlyph.notNull()) m_vectorGlyph->releaseBufferObjectsGPU();
}

// Counts what is drawn, not what is stored: a glyph of 20 vertices and 100 vectors give 2000.
// Triangles and faces are counted the same way.
size_t DrawableVectors::vertexCount() const
{
    return m_vectorGlyph.isNull() ? 0 : m_vectorGlyph->vertexCount() * vectorCount();
}

size_t DrawableVectors::triangleCount() const
{
    return m_vectorGlyph.isNull() ? 0 : m_vectorGlyph->triangleCount() * vectorCount();
}

size_t DrawableVectors::faceCount() const
{
    return m_vectorGlyph.isNull() ? 0 : m_vectorGlyph->faceCount() * vectorCount();
}

// Built from the anchor points passed to setVectors(), before any anchor scaling.
BoundingBox DrawableVectors::boundingBox() const
{
    return m_boundingBox;
}

// Tests the glyph of each vector and keeps the hit nearest to the ray origin. The detail object
// names the vector that was hit, not the face of its glyph.
bool DrawableVectors::rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail)
{
    if (!m_rayIntersectionEnabled || m_vectorGlyph.isNull()) return false;
    double best = 1e30;
    bool hit = false;
    float rawMat[16];
    const size_t numVectors = drawableVectorsUsableCount();
    for (size_t i = 0; i < numVectors; ++i) {
        vectorMatrix(i, rawMat);
        Mat4d vectorMat;
        // Copied element by element, so it relies on Mat4d storing its values column by column as
        // well.
        for (int k = 0; k < 16; ++k) vectorMat.data()[k] = rawMat[k];
        const BoundingBox vecBB = m_glyphBoundingBox.getTransformed(vectorMat);
        // A cheap test on the transformed glyph box, to spare most misses the walk through the
        // triangles.
        if (!ray.boxIntersect(vecBB, nullptr)) continue;
        // Taking the ray into glyph space leaves the mesh as it is and avoids transforming its
        // vertices for each vector.
        const Ray localRay = ray.getTransformed(vectorMat.getInverted());
        Vec3d localPoint, localNormal;
        unsigned int face = 0;
        if (!m_vectorGlyph->rayIntersect(localRay, &localPoint, &localNormal, &face)) continue;
        // Back to world space before measuring: each glyph has its own scale, so distances in
        // glyph space cannot be compared between vectors.
        const Vec3d worldPoint = localPoint.getTransformedPoint(vectorMat);
        const double distance = (worldPoint - ray.origin()).lengthSquared();
        // On equal distances the vector with the lower index stays. The outputs are written again
        // whenever a nearer hit turns up, so at the end they describe the same vector.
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
