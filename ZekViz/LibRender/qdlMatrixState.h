#pragma once
// The matrices and viewport one draw pass hands to every drawable, in single precision: taken from
// a camera or given explicitly. Compound matrices are computed on request; the version tick
// (1 at start) rises with every change.

#include "qdlMatrix3.h"
#include "qdlMatrix4.h"
#include "qdlVector2.h"

namespace qdl {

class Camera;

class MatrixState {
public:
    // Projection, view and viewport of the camera; no model matrix.
    explicit MatrixState(const Camera& camera);
    MatrixState(const Vector2<int>& viewportPosition, const Vector2<unsigned int>& viewportSize,
                const Matrix4<double>& projectionMatrix, const Matrix4<double>& viewMatrix);

    // Each raises the tick. The pixel height is kept: it depends on projection and viewport only.
    void setViewMatrix(const Matrix4<double>& viewMatrix);
    void setModelMatrix(const Matrix4<double>& modelMatrix);
    // Raises the tick only when a model matrix was set.
    void clearModelMatrix();

    const Matrix4<float>& projectionMatrix() const { return m_projectionMatrix; }
    const Matrix4<float>& viewMatrix() const { return m_viewMatrix; }
    // Inverses of singular matrices are the zero matrix.
    Matrix4<float> viewMatrixInverse() const;
    // The shared identity constant while no model matrix is set.
    const Matrix4<float>& modelMatrix() const;
    Matrix4<float> modelMatrixInverse() const;
    Matrix4<float> modelMatrixInverseTranspose() const;
    Matrix4<float> modelViewMatrix() const;
    Matrix4<float> modelViewMatrixInverse() const;
    Matrix4<float> modelViewProjectionMatrix() const;
    Matrix4<float> modelViewProjectionMatrixInverse() const;
    // Inverse transposed of the model-view's upper-left 3x3; a singular one is only transposed.
    Matrix3<float> normalMatrix() const;

    Vector2<int> viewportPosition() const { return m_viewportPosition; }
    Vector2<unsigned int> viewportSize() const { return m_viewportSize; }
    // World height of one pixel at distance 1 from the eye; 0 when it cannot be computed.
    float pixelHeightAtUnitDistance() const { return m_pixelHeightAtUnitDistance; }
    unsigned int versionTick() const { return m_versionTick; }

private:
    void computePixelHeight();

    Matrix4<float> m_projectionMatrix;
    Matrix4<float> m_viewMatrix;
    Matrix4<float> m_modelMatrix;
    bool m_isModelMatrixSet;
    Matrix4<float> m_viewProjectionMatrix;
    Vector2<int> m_viewportPosition;
    Vector2<unsigned int> m_viewportSize;
    float m_pixelHeightAtUnitDistance;
    unsigned int m_versionTick;
};

} // namespace qdl
