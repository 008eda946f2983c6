/*
 * Holds a pass's view and projection matrices in float and derives the compound ones from them.
 * The view-projection product is cached, so the constructors and setViewMatrix rebuild it, while
 * inverses and products with the model matrix are worked out at each call. A flag, not the
 * matrix's contents, decides whether the model matrix takes part. Comparing version ticks tells a
 * reader whether the matrices were set since it last looked.
 */
#include "qdlMatrixState.h"
#include "qdlCamera.h"
#include "qdlViewport.h"

namespace qdl {

MatrixState::MatrixState(const Camera& camera)
    : m_projectionMatrix(camera.projectionMatrix()), m_viewMatrix(camera.viewMatrix()), m_isModelMatrixSet(false),
      m_viewportPosition(0, 0), m_viewportSize(0, 0), m_pixelHeightAtUnitDistance(0.0f), m_versionTick(1)
{
    // A camera without a viewport leaves position and size at 0, so computePixelHeight then keeps
    // its result at 0.
    const Viewport* viewport = camera.viewport();
    if (viewport) {
        m_viewportPosition = Vector2<int>(viewport->x(), viewport->y());
        m_viewportSize = Vector2<unsigned int>(viewport->width(), viewport->height());
    }
    m_viewProjectionMatrix = m_projectionMatrix * m_viewMatrix;
    computePixelHeight();
}

MatrixState::MatrixState(const Vector2<int>& viewportPosition, const Vector2<unsigned int>& viewportSize,
                         const Matrix4<double>& projectionMatrix, const Matrix4<double>& viewMatrix)
    : m_projectionMatrix(projectionMatrix), m_viewMatrix(viewMatrix), m_isModelMatrixSet(false),
      m_viewportPosition(viewportPosition), m_viewportSize(viewportSize), m_pixelHeightAtUnitDistance(0.0f),
      m_versionTick(1)
{
    m_viewProjectionMatrix = m_projectionMatrix * m_viewMatrix;
    computePixelHeight();
}

// If the projection maps the point to y 1 and w 1 and the viewport is 1000 pixels high, h is 0.5,
// one unit covers 500 pixels and the result is 0.002. A zero w, a zero height or a negative y
// leaves the constructor's 0.
void MatrixState::computePixelHeight()
{
    // One unit up at one unit in front of the eye, in normalized device coordinates.
    Vector4<float> p = m_projectionMatrix * Vector4<float>(0.0f, 1.0f, -1.0f, 1.0f);
    if (p.w() == 0.0f) return;
    p /= p.w();
    const float h = p.y() / 2.0f;
    const float viewportHeight = static_cast<float>(m_viewportSize.y());
    if (h * viewportHeight > 0.0f) m_pixelHeightAtUnitDistance = 1.0f / (h * viewportHeight);
}

void MatrixState::setViewMatrix(const Matrix4<double>& viewMatrix)
{
    m_viewMatrix.setFromMatrix4d(viewMatrix);
    m_viewProjectionMatrix = m_projectionMatrix * m_viewMatrix;
    ++m_versionTick;
}

void MatrixState::setModelMatrix(const Matrix4<double>& modelMatrix)
{
    m_modelMatrix.setFromMatrix4d(modelMatrix);
    m_isModelMatrixSet = true;
    ++m_versionTick;
}

// The old matrix stays in m_modelMatrix, so readers must test the flag before using it.
void MatrixState::clearModelMatrix()
{
    if (!m_isModelMatrixSet) return;
    m_isModelMatrixSet = false;
    ++m_versionTick;
}

Matrix4<float> MatrixState::viewMatrixInverse() const
{
    return m_viewMatrix.getInverted();
}

const Matrix4<float>& MatrixState::modelMatrix() const
{
    return m_isModelMatrixSet ? m_modelMatrix : Matrix4<float>::IDENTITY;
}

Matrix4<float> MatrixState::modelMatrixInverse() const
{
    return m_isModelMatrixSet ? m_modelMatrix.getInverted() : Matrix4<float>::IDENTITY;
}

Matrix4<float> MatrixState::modelMatrixInverseTranspose() const
{
    return m_isModelMatrixSet ? m_modelMatrix.getInverted().getTransposed() : Matrix4<float>::IDENTITY;
}

Matrix4<float> MatrixState::modelViewMatrix() const
{
    return m_isModelMatrixSet ? m_viewMatrix * m_modelMatrix : m_viewMatrix;
}

Matrix4<float> MatrixState::modelViewMatrixInverse() const
{
    return modelViewMatrix().getInverted();
}

Matrix4<float> MatrixState::modelViewProjectionMatrix() const
{
    // Matrices apply right to left: a point goes through model, view, then projection.
    return m_isModelMatrixSet ? m_viewProjectionMatrix * m_modelMatrix : m_viewProjectionMatrix;
}

Matrix4<float> MatrixState::modelViewProjectionMatrixInverse() const
{
    return modelViewProjectionMatrix().getInverted();
}

// Inverting and transposing keeps normals perpendicular under non-uniform scale: a scale of 2
// along x becomes 0.5 for normals.
Matrix3<float> MatrixState::normalMatrix() const
{
    Matrix3<float> m = modelViewMatrix().toMatrix3();
    // A singular matrix stays as it is and is only transposed.
    m.invert();
    m.transpose();
    return m;
}

} // namespace qdl
