/*
 * Draws a drawable through OpenGL and manages the GPU buffers behind it. With a shader program,
 * the vertex bundle is set up for use, the primitive sets are drawn and the bundle is released
 * again. Without one, the fixed-function path does the same where buffer objects are supported,
 * and otherwise the vertices are sent one by one in immediate mode. Upload and release treat the
 * bundle and its primitive sets together, as both can hold buffers.
 */
#include "qdlDrawableGeo.h"
#include "qdlBufferObjectManaged.h"
#include "qdlOpenGLCapabilities.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLFunctions.h"
#include "qdlPrimitiveSetFaces.h"
#include "qdlShaderProgram.h"
#include "qdlVertexBundleUsage.h"

#include <algorithm>

namespace qdl {

namespace {

// False also for a null context or missing capabilities, so the asserts below can call it before
// the context is tested.
bool drawableGeoSupportsFixedFunction(OpenGLContext* oglContext)
{
    const OpenGLCapabilities* capabilities = oglContext ? oglContext->capabilities() : nullptr;
    return capabilities && capabilities->supportsFixedFunction();
}

// An optional per-vertex array read in immediate mode: used when it has values.
template <typename T>
const T* drawableGeoImmediateValues(const Array<T>* values, size_t* vertexLimit)
{
    // A missing or empty array leaves the limit alone. Otherwise the limit drops to the shortest
    // array: 100 vertices with 80 normals give 80, so faces that use vertices 80 to 99 are not
    // drawn.
    if (!values || values->size() == 0) return nullptr;
    *vertexLimit = std::min(*vertexLimit, values->size());
    return values->data();
}

} // namespace

// The program is handed to useBundle() and should match the one in use. With no context, primitive
// sets or vertices, nothing is bound.
void DrawableGeo::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&,
                         const RenderHints*)
{
    QDL_ASSERT(ShaderProgram::supportedOpenGL(oglContext));
    if (!oglContext || m_primitiveSets.size() == 0 || m_vertexBundle->vertexCount() == 0) return;

    VertexBundleUsage usage;
    m_vertexBundle->useBundle(oglContext, &usage, shaderProgram);
    renderPrimitiveSets(oglContext);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    // Takes the same usage object that useBundle() was given, so nothing may return between the
    // two calls.
    m_vertexBundle->finishUseBundle(oglContext, &usage);
}

void DrawableGeo::renderPrimitiveSets(OpenGLContext* oglContext) const
{
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        const PrimitiveSet* primSet = m_primitiveSets.at(i);
        QDL_ASSERT(primSet);
        if (primSet) primSet->render(oglContext);
    }
}

void DrawableGeo::renderNonShader(OpenGLContext* oglContext, const MatrixState&, const RenderHints*)
{
    QDL_ASSERT_EXPR(drawableGeoSupportsFixedFunction(oglContext), "oglContext->capabilities()->supportsFixedFunction()");
    // Immediate mode is the fallback for contexts without buffer objects.
    if (BufferObjectManaged::supportedOpenGL(oglContext))
        renderFixedFunction(oglContext);
    else
        renderImmediateMode(oglContext);
}

void DrawableGeo::renderFixedFunction(OpenGLContext* oglContext)
{
    QDL_ASSERT_EXPR(drawableGeoSupportsFixedFunction(oglContext), "oglContext->capabilities()->supportsFixedFunction()");
    QDL_ASSERT(BufferObjectManaged::supportedOpenGL(oglContext));
    if (!oglContext || m_primitiveSets.size() == 0 || m_vertexBundle->vertexCount() == 0) return;

    VertexBundleUsage usage;
    m_vertexBundle->useBundleFixedFunction(oglContext, &usage);
    renderPrimitiveSets(oglContext);
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    m_vertexBundle->finishUseBundle(oglContext, &usage);
}

// Reads the arrays straight from CPU memory, so no upload is needed first.
void DrawableGeo::renderImmediateMode(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    const Vec3fArray* vertexArr = m_vertexBundle->vertexArray();
    if (!oglContext || m_primitiveSets.size() == 0 || !vertexArr || vertexArr->size() == 0) return;
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl ? gl->fixedFunctions() : nullptr;
    QDL_ASSERT(glff);
    if (!glff) return;

    // Every array read must hold the index.
    size_t vertexLimit = vertexArr->size();
    const Vec3f* vertices = vertexArr->data();
    const Vec3f* normals = drawableGeoImmediateValues(m_vertexBundle->normalArray(), &vertexLimit);
    const Color3ub* colors = drawableGeoImmediateValues(m_vertexBundle->colorArray(), &vertexLimit);
    const Vector2<float>* texCoords = drawableGeoImmediateValues(m_vertexBundle->textureCoordArray(), &vertexLimit);

    for (size_t s = 0; s < m_primitiveSets.size(); ++s) {
        const PrimitiveSet* primitiveSet = m_primitiveSets.at(s);
        QDL_ASSERT(primitiveSet);
        if (!primitiveSet) continue;
        // A strip, loop or fan with an index outside is not begun at all.
        if (internal::indicesPerFace(primitiveSet->primitiveType()) == 0 &&
            !internal::setIndicesInRange(*primitiveSet, vertexLimit))
            continue;

        glff->glBegin(primitiveSet->openGLPrimitive());
        // Where faces have a fixed number of indices, one bad face can be dropped and the rest
        // drawn. In a strip, loop or fan, neighbours share vertices, so leaving one out would join
        // the wrong points; hence the check of the whole set above.
        internal::forEachIndexOfValidFaces(*primitiveSet, vertexLimit, [&](unsigned int v) {
            if (normals) glff->glNormal3fv(normals[v].data());
            // Without a colour array the current OpenGL colour applies, which lets a caller choose
            // the colour before drawing.
            if (colors) glff->glColor3ubv(colors[v].data());
            if (texCoords) glff->glTexCoord2fv(texCoords[v].data());
            // Must come last: glVertex emits the vertex with the normal, colour and texture
            // coordinate current at that moment.
            glff->glVertex3fv(vertices[v].data());
        });
        glff->glEnd();
    }
}

// Does nothing unless the render mode is BUFFER_OBJECT, so setRenderMode() has to come first.
void DrawableGeo::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    QDL_ASSERT(oglContext);
    QDL_ASSERT(BufferObjectManaged::supportedOpenGL(oglContext));
    if (!oglContext || m_renderMode != BUFFER_OBJECT) return;

    m_vertexBundle->createUploadBufferObjectsGPU(oglContext);
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        PrimitiveSet* primSet = m_primitiveSets.at(i);
        QDL_ASSERT(primSet);
        if (primSet) primSet->createUploadBufferObjectsGPU(oglContext);
    }
}

// Needs no context and ignores the render mode. It reaches only the sets now in the list, so call
// it before replacing them, as weldVertices() does.
void DrawableGeo::releaseBufferObjectsGPU()
{
    m_vertexBundle->releaseBufferObjectsGPU();
    for (size_t i = 0; i < m_primitiveSets.size(); ++i) {
        PrimitiveSet* prim = m_primitiveSets.at(i);
        QDL_ASSERT(prim);
        if (prim) prim->releaseBufferObjectsGPU();
    }
}

} // namespace qdl
