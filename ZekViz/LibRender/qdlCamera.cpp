/*
 * Holds a view matrix, a projection matrix and a viewport, and derives from them the inverse view,
 * the combined matrix, the world-space frustum and the size of a pixel at the front plane. The
 * view and projection setters end in updateCachedValues, so the derived values match their sources
 * when a setter returns. Matrices act on column vectors, so the rightmost factor applies first,
 * and the camera looks along its negative z axis. The fit methods work out an eye position, and
 * for orthographic cameras a height, and then go through the same setters.
 */
#include "qdlCamera.h"
#include "qdlLog.h"
#include "qdlMath.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLContext.h"
#include "qdlOpenGLError.h"
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLFunctions.h"
#include "qdlPlane.h"
#include "qdlViewport.h"

#include <limits>

namespace qdl {

namespace {

// The field of view of an orthographic camera: a marker, no angle.
const double kCameraNoFieldOfView = std::numeric_limits<double>::max();

Logger* cameraLogger()
{
    return LogManager::instance()->logger(String("zek.qdl"));
}

// Row i of the matrix as plane coefficients, scaled by sign and added to row 3.
Plane cameraFrustumPlane(const Matrix4<double>& m, int row, double sign)
{
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z, so row 3 plus or
    // minus row i gives a plane that is positive on the inside. For an orthographic x range of 0
    // to 1, row 0 is (2, 0, 0, -1) and row 3 is (0, 0, 0, 1): the left plane is (2, 0, 0, 0),
    // meaning x >= 0, and the right plane is (-2, 0, 0, 2), meaning x <= 1.
    return Plane(m.rowCol(3, 0) + sign * m.rowCol(row, 0), m.rowCol(3, 1) + sign * m.rowCol(row, 1),
                 m.rowCol(3, 2) + sign * m.rowCol(row, 2), m.rowCol(3, 3) + sign * m.rowCol(row, 3));
}

Vector3<double> cameraTransformedDirection(const Matrix4<double>& m, const Vector3<double>& direction)
{
    Vector3<double> v(direction);
    v.transformVector(m);
    return v;
}

} // namespace

Camera::Camera()
    : m_projectionType(PERSPECTIVE), m_fieldOfViewYDeg(40.0), m_frontPlaneFrustumHeight(0.0), m_nearPlane(0.05),
      m_farPlane(10000.0), m_viewport(new Viewport), m_frontPlanePixelHeight(0.0)
{
    // Needs m_viewport to exist already, because the aspect ratio is read from it; this call also
    // fills the matrices and the cached values.
    setProjectionAsPerspective(40.0, 0.05, 10000.0);
}

Camera::~Camera() {}

void Camera::setFromLookAt(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up)
{
    bool invertible = false;
    // createLookAtMatrix places the camera in the world, and its inverse takes world points into
    // camera space, which is what a view matrix does. An up vector parallel to the line of sight
    // makes the cross product zero and leaves no inverse.
    m_viewMatrix = createLookAtMatrix(eye, vrp, up).getInverted(&invertible);
    if (!invertible) {
        QDL_LOG_ERROR(cameraLogger(), String("Not able to invert view matrix. Illegal eye, center or up vector"));
    }
    // Runs after a failed inversion too, so the cached values still correspond to the stored
    // matrix.
    updateCachedValues();
}

void Camera::setViewMatrix(const Matrix4<double>& viewMatrix)
{
    m_viewMatrix = viewMatrix;
    updateCachedValues();
}

// Null outputs are skipped. The view matrix does not remember how far away the look-at point was,
// so vrp comes back one unit in front of the eye: after setFromLookAt with eye (0, 0, 10) and vrp
// at the origin, it is (0, 0, 9).
void Camera::toLookAt(Vector3<double>* eye, Vector3<double>* vrp, Vector3<double>* up) const
{
    if (eye) *eye = Vector3<double>(0, 0, 0).getTransformedPoint(m_invertedViewMatrix);
    if (vrp) *vrp = Vector3<double>(0, 0, -1).getTransformedPoint(m_invertedViewMatrix);
    if (up) *up = cameraTransformedDirection(m_invertedViewMatrix, Vector3<double>(0, 1, 0));
}

Vector3<double> Camera::position() const
{
    return Vector3<double>(0, 0, 0).getTransformedPoint(m_invertedViewMatrix);
}

Vector3<double> Camera::direction() const
{
    return cameraTransformedDirection(m_invertedViewMatrix, Vector3<double>(0, 0, -1));
}

Vector3<double> Camera::up() const
{
    return cameraTransformedDirection(m_invertedViewMatrix, Vector3<double>(0, 1, 0));
}

Vector3<double> Camera::right() const
{
    return cameraTransformedDirection(m_invertedViewMatrix, Vector3<double>(1, 0, 0));
}

void Camera::rotate(double angle, const Vector3<double>& axis, const Vector3<double>& rotationPoint)
{
    const Matrix4<double> rotation = Matrix4<double>::fromRotation(axis, angle);
    // Read from the right: move rotationPoint to the origin, rotate, move back, then apply the old
    // view. The rotation therefore happens in world space and rotationPoint keeps its place on the
    // screen.
    setViewMatrix(m_viewMatrix * Matrix4<double>::fromTranslation(rotationPoint) * rotation *
                  Matrix4<double>::fromTranslation(-rotationPoint));
}

void Camera::rotateAroundCameraAxis(double angle, int cameraAxis, const Vector3<double>& rotationPoint)
{
    Vector3<double> eye;
    Vector3<double> vrp;
    Vector3<double> upVector;
    toLookAt(&eye, &vrp, &upVector);
    const Vector3<double> u = upVector.getNormalized();
    // Points backwards, from the look-at point to the eye, so that up cross b gives the camera's
    // right, as y cross z gives x. All three axes are in world space, as rotate expects.
    const Vector3<double> b = (eye - vrp).getNormalized();
    const Vector3<double> r = u.cross(b);

    switch (cameraAxis) {
    case 0: rotate(angle, r, rotationPoint); break;
    case 1: rotate(angle, u, rotationPoint); break;
    case 2: rotate(angle, b, rotationPoint); break;
    // An axis other than 0, 1 or 2 leaves the camera unchanged.
    default: break;
    }
}

void Camera::setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane)
{
    QDL_ASSERT(fieldOfViewYDeg > 0 && fieldOfViewYDeg < 180);
    QDL_ASSERT(nearPlane > 0);
    QDL_ASSERT(farPlane > nearPlane);

    m_projectionType = PERSPECTIVE;
    m_fieldOfViewYDeg = fieldOfViewYDeg;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    // Half the height over the near distance is the tangent of half the angle: 40 degrees at 0.05
    // gives 2 * 0.05 * tan(20) = about 0.0364.
    m_frontPlaneFrustumHeight = 2.0 * nearPlane * Math::tan(Math::toRadians(fieldOfViewYDeg / 2.0));
    m_projectionMatrix = createPerspectiveMatrix(Math::toRadians(fieldOfViewYDeg), aspectRatio(), nearPlane, farPlane);
    updateCachedValues();
}

void Camera::setProjectionAsOrtho(double height, double nearPlane, double farPlane)
{
    QDL_ASSERT(height > 0);
    // The height is the fixed quantity and the width follows the viewport: height 10 at aspect
    // ratio 1.5 gives 15, spanning -7.5 to 7.5.
    const double width = height * aspectRatio();

    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraNoFieldOfView;
    m_frontPlaneFrustumHeight = height;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    m_projectionMatrix = createOrthoMatrix(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, nearPlane, farPlane);
    updateCachedValues();
}

// Uses the region exactly as given, without consulting the viewport, so a region of another shape
// than the viewport appears stretched.
void Camera::setProjectionAsOrthoRegion(const Vector2<double>& lowerLeft, const Vector2<double>& upperRight,
                                        double nearPlane, double farPlane)
{
    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraNoFieldOfView;
    m_frontPlaneFrustumHeight = upperRight.y() - lowerLeft.y();
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    m_projectionMatrix =
        createOrthoMatrix(lowerLeft.x(), upperRight.x(), lowerLeft.y(), upperRight.y(), nearPlane, farPlane);
    updateCachedValues();
}

void Camera::setProjectionAsUnitOrtho()
{
    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraNoFieldOfView;
    m_frontPlaneFrustumHeight = 1.0;
    m_nearPlane = -1.0;
    m_farPlane = 1.0;
    // Maps the unit square onto the whole viewport, with (0, 0) at the lower left.
    m_projectionMatrix = createOrthoMatrix(0, 1, 0, 1, -1, 1);
    updateCachedValues();
}

// One unit equals one pixel, with the origin at the lower left corner. The size is read once, at
// the time of the call.
void Camera::setProjectionAsPixelExact2D()
{
    const double width = m_viewport.notNull() ? static_cast<double>(m_viewport->width()) : 0.0;
    const double height = m_viewport.notNull() ? static_cast<double>(m_viewport->height()) : 0.0;

    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraNoFieldOfView;
    // A viewport without height records 1.0, because this value may later be passed to
    // setProjectionAsOrtho, which asserts a positive height.
    m_frontPlaneFrustumHeight = height > 0 ? height : 1.0;
    m_nearPlane = -1.0;
    m_farPlane = 1.0;
    m_projectionMatrix = createOrthoMatrix(0, width, 0, height, -1, 1);
    updateCachedValues();
}

void Camera::setProjectionMatrix(const Matrix4<double>& projectionMatrix)
{
    m_projectionMatrix = projectionMatrix;
    m_projectionType = CUSTOM;
    // The derived values follow, as after every other change, so culling and picking never use
    // the matrix that was replaced.
    updateCachedValues();
}

double Camera::aspectRatio() const
{
    QDL_ASSERT(m_viewport.notNull());
    return m_viewport.notNull() ? m_viewport->aspectRatio() : 1.0;
}

Matrix4<double> Camera::createPerspectiveMatrix(double fieldOfViewYRad, double aspectRatio, double nearPlane,
                                                double farPlane)
{
    const double half = fieldOfViewYRad / 2.0;
    const double depth = farPlane - nearPlane;
    const double s = Math::sin(half);
    // Each of these values is used as a divisor below; degenerate input yields the zero matrix
    // instead of infinities.
    if (depth == 0 || s == 0 || aspectRatio == 0) return Matrix4<double>::ZERO;

    // The cotangent of the half angle: a 90 degree field of view gives 1, and a narrower one gives
    // a larger scale.
    const double c = Math::cos(half) / s;
    Matrix4<double> m;
    m.setRowCol(0, 0, c / aspectRatio);
    m.setRowCol(1, 1, c);
    // These two entries send the near plane to -1 and the far plane to 1 after the division by w.
    // With near 1 and far 3 they are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 =
    // 1.
    m.setRowCol(2, 2, -(farPlane + nearPlane) / depth);
    m.setRowCol(2, 3, -(2.0 * nearPlane * farPlane) / depth);
    // Makes w equal to -z, the distance in front of the eye, so that the division by w shrinks
    // distant things; for this, entry (3, 3) must be 0.
    m.setRowCol(3, 2, -1.0);
    m.setRowCol(3, 3, 0.0);
    return m;
}

Matrix4<double> Camera::createFrustumMatrix(double left, double right, double bottom, double top, double nearPlane,
                                            double farPlane)
{
    if (nearPlane <= 0 || farPlane <= 0 || nearPlane == farPlane || left == right || bottom == top) {
        return Matrix4<double>::ZERO;
    }
    Matrix4<double> m = Matrix4<double>::ZERO;
    m.setRowCol(0, 0, 2.0 * nearPlane / (right - left));
    // Shifts an off-centre window back to the middle. With left -1, right 3 and near 1 the scale
    // and the shift are both 0.5, so on the near plane x = -1 lands on -1 and x = 3 on 1; a
    // symmetric window gives a shift of 0.
    m.setRowCol(0, 2, (right + left) / (right - left));
    m.setRowCol(1, 1, 2.0 * nearPlane / (top - bottom));
    m.setRowCol(1, 2, (top + bottom) / (top - bottom));
    m.setRowCol(2, 2, -(farPlane + nearPlane) / (farPlane - nearPlane));
    m.setRowCol(2, 3, -(2.0 * farPlane * nearPlane) / (farPlane - nearPlane));
    m.setRowCol(3, 2, -1.0);
    return m;
}

// Scales and shifts each range onto -1 to 1: left 0 and right 200 give x * 0.01 - 1. The two
// bounds of each pair must differ, since their difference is a divisor. The z scale is negative
// because visible points have negative z.
Matrix4<double> Camera::createOrthoMatrix(double left, double right, double bottom, double top, double nearPlane,
                                          double farPlane)
{
    Matrix4<double> m = Matrix4<double>::ZERO;
    m.setRowCol(0, 0, 2.0 / (right - left));
    m.setRowCol(0, 3, -(right + left) / (right - left));
    m.setRowCol(1, 1, 2.0 / (top - bottom));
    m.setRowCol(1, 3, -(top + bottom) / (top - bottom));
    m.setRowCol(2, 2, -2.0 / (farPlane - nearPlane));
    m.setRowCol(2, 3, -(farPlane + nearPlane) / (farPlane - nearPlane));
    m.setRowCol(3, 3, 1.0);
    return m;
}

// Returns the camera-to-world matrix, with the right, up and backward axes and the eye as its
// columns; setFromLookAt inverts it to get the view matrix.
Matrix4<double> Camera::createLookAtMatrix(const Vector3<double>& eye, const Vector3<double>& vrp,
                                           const Vector3<double>& up)
{
    Vector3<double> u = up.getNormalized();
    const Vector3<double> f = (eye - vrp).getNormalized();
    const Vector3<double> s = u.cross(f).getNormalized();
    // Rebuilds up at right angles to the other two axes, so the given up need only be roughly
    // right. Looking from (0, 0, 10) to the origin with up (0, 1, 1) gives right (1, 0, 0) and a
    // corrected up of (0, 1, 0).
    u = f.cross(s).getNormalized();

    return Matrix4<double>(s.x(), u.x(), f.x(), eye.x(), s.y(), u.y(), f.y(), eye.y(), s.z(), u.z(), f.z(), eye.z(),
                           0, 0, 0, 1);
}

// The planes lie in the space the matrix maps from, which is world space for a view-projection
// matrix.
Frustum Camera::computeViewFrustum(const Matrix4<double>& viewProjectionMatrix)
{
    const Matrix4<double>& m = viewProjectionMatrix;
    const Plane left = cameraFrustumPlane(m, 0, 1.0);
    const Plane right = cameraFrustumPlane(m, 0, -1.0);
    const Plane bottom = cameraFrustumPlane(m, 1, 1.0);
    const Plane top = cameraFrustumPlane(m, 1, -1.0);
    const Plane front = cameraFrustumPlane(m, 2, 1.0);
    const Plane back = cameraFrustumPlane(m, 2, -1.0);

    Frustum frustum;
    // All or nothing: a single invalid plane leaves the returned frustum as constructed, with no
    // plane set.
    if (left.isValid() && right.isValid() && bottom.isValid() && top.isValid() && front.isValid() && back.isValid()) {
        frustum.setPlane(Frustum::LEFT, left);
        frustum.setPlane(Frustum::RIGHT, right);
        frustum.setPlane(Frustum::BOTTOM, bottom);
        frustum.setPlane(Frustum::TOP, top);
        frustum.setPlane(Frustum::FRONT, front);
        frustum.setPlane(Frustum::BACK, back);
    } else {
        QDL_LOG_ERROR(cameraLogger(), String("Invalid modelViewMatrix, cannot compute View Frustum"));
    }
    return frustum;
}

void Camera::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    QDL_ASSERT(m_viewport.notNull());
    if (m_viewport.isNull()) return;
    m_viewport->set(x, y, width, height);

    // The matrices depend on the aspect ratio, so the projection is set again with its stored
    // parameters. The vertical field of view or the height is kept, and the horizontal extent
    // adapts.
    switch (m_projectionType) {
    case PERSPECTIVE: setProjectionAsPerspective(m_fieldOfViewYDeg, m_nearPlane, m_farPlane); break;
    case ORTHO: setProjectionAsOrtho(m_frontPlaneFrustumHeight, m_nearPlane, m_farPlane); break;
    // The matrix stays; the pixel height follows the new viewport.
    case CUSTOM: updateCachedValues(); break;
    }
}

// The camera keeps its own reference to the viewport. Resizing it through this pointer does not
// rebuild the projection or the cached values, whereas setViewport does.
Viewport* Camera::viewport()
{
    return m_viewport.p();
}

const Viewport* Camera::viewport() const
{
    return m_viewport.p();
}

// Moves the eye and leaves the projection alone. It relies on a perspective field of view;
// fitViewOrtho is the counterpart for orthographic cameras. dir points from the eye towards the
// box.
void Camera::fitView(const BoundingBox& boundingBox, const Vector3<double>& dir, const Vector3<double>& up,
                     double coverageFactor)
{
    const double aspect = m_viewport.notNull() ? m_viewport->aspectRatio() : 1.0;
    const Vector3<double> eye =
        computeFitViewEyePosition(boundingBox, dir, up, coverageFactor, m_fieldOfViewYDeg, aspect);
    setFromLookAt(eye, boundingBox.center(), up);
}

void Camera::fitViewOrtho(const BoundingBox& boundingBox, double eyeDistance, const Vector3<double>& dir,
                          const Vector3<double>& up, double coverageFactor)
{
    Vector3<double> corners[8];
    boundingBox.cornerVertices(corners);
    const Vector3<double> c = boundingBox.center();

    Plane viewPlane;
    viewPlane.setFromPointAndNormal(c, -dir);
    const Vector3<double> u = up.getNormalized();
    // The sign of this sideways axis does not matter, because only the extent along it is used.
    Vector3<double> r = up.cross(dir);
    r.normalize();

    // Starting values beyond any expected extent, so that the first corner replaces all four.
    double minR = 1e308, maxR = -1e308;
    double minU = 1e308, maxU = -1e308;
    for (const Vector3<double>& corner : corners) {
        const Vector3<double> p = viewPlane.projectPoint(corner) - c;
        const double pr = p.dot(r);
        const double pu = p.dot(u);
        if (pr < minR) minR = pr;
        if (pr > maxR) maxR = pr;
        if (pu < minU) minU = pu;
        if (pu > maxU) maxU = pu;
    }

    const double w = maxR - minR;
    const double h = maxU - minU;
    const double a = aspectRatio();
    // Takes the larger of the box's height and the height at which its width just fits. With w =
    // 30, h = 10 and a = 1.5, the width needs 30 / 1.5 = 20, so 20 wins; a coverage factor of 0.8
    // then widens it to 25.
    double height = (h <= w / a) ? w / a : h;
    height = height / coverageFactor;

    // The clip planes are kept, so eyeDistance affects what they cut off but not the apparent size
    // of the box.
    setProjectionAsOrtho(height, m_nearPlane, m_farPlane);
    const Vector3<double> eye = c - dir.getNormalized() * eyeDistance;
    setFromLookAt(eye, c, up);
}

Vector3<double> Camera::computeFitViewEyePosition(const BoundingBox& boundingBox, const Vector3<double>& dir,
                                                  const Vector3<double>& up, double coverageFactor,
                                                  double fieldOfViewYDeg, double aspectRatio)
{
    Vector3<double> corners[8];
    boundingBox.cornerVertices(corners);
    const Vector3<double> c = boundingBox.center();

    const Vector3<double> u = up.getNormalized();
    Vector3<double> r = dir.cross(up);
    r.normalize();
    const Vector3<double> b = (-dir).getNormalized();

    Plane upPlane;
    upPlane.setFromPointAndNormal(c, up);
    Plane rightPlane;
    rightPlane.setFromPointAndNormal(c, r);

    const double alphaY = Math::toRadians(fieldOfViewYDeg / 2.0);
    // The tangent, not the angle, scales with the aspect ratio: a vertical half angle of 45
    // degrees at ratio 2 gives atan(2), about 63.4 degrees, not 90.
    const double alphaX = Math::atan(Math::tan(alphaY) * aspectRatio);

    double distance = 0.0;
    for (const Vector3<double>& corner : corners) {
        // The offset from the centre, projected as a point.
        const Vector3<double> v = corner - c;
        const Vector3<double> a = upPlane.projectPoint(v);
        // The sideways offset needs offset / tan(alphaX) of distance, and a corner nearer to the
        // eye pushes it back by as much again. For an offset of 2, a tangent of 0.5 and 1 towards
        // the eye this is 2 / 0.5 + 1 = 5, or 6.25 at a coverage factor of 0.8. The largest result
        // over all corners wins, so the most demanding corner still fits.
        const double distanceH = (qdl::abs(a.dot(r) / Math::tan(alphaX)) + a.dot(b)) / coverageFactor;
        const Vector3<double> p = rightPlane.projectPoint(v);
        const double distanceV = (qdl::abs(p.dot(u) / Math::tan(alphaY)) + p.dot(b)) / coverageFactor;
        if (distanceH > distance) distance = distanceH;
        if (distanceV > distance) distance = distanceV;
    }
    // An eye lying on the centre would leave the look-at without a direction.
    if (distance <= 0) distance = 1.0;

    return c - dir.getNormalized() * distance;
}

void Camera::setClipPlanesFromBoundingBox(const BoundingBox& boundingBox, double minNearPlaneDistance)
{
    QDL_ASSERT(minNearPlaneDistance > 0);

    Vector3<double> eye;
    Vector3<double> vrp;
    toLookAt(&eye, &vrp, nullptr);
    const Vector3<double> viewDirection = (vrp - eye).getNormalized();

    // Depth of the centre along the line of sight, negative when it is behind the eye. Adding and
    // subtracting the radius encloses the box in any orientation: depth 10 and radius 3 give
    // planes at 7 and 13.
    const double dist = (boundingBox.center() - eye).dot(viewDirection);
    double nearPlane = dist - boundingBox.radius();
    double farPlane = dist + boundingBox.radius();
    // A box of zero radius would give two equal planes and a division by zero in the projection.
    if (nearPlane == farPlane) {
        nearPlane -= 0.5;
        farPlane += 0.5;
    }
    // Applies when the eye is close to the box or inside it: depth 2 and radius 3 give -1, which
    // is raised to the minimum while the far plane stays at 5.
    if (nearPlane < minNearPlaneDistance) nearPlane = minNearPlaneDistance;
    // With the box entirely behind the eye the far plane ends up at or before the near plane, so
    // it is moved one unit beyond it.
    if (farPlane <= nearPlane) farPlane = nearPlane + 1.0;

    if (m_projectionType == PERSPECTIVE) {
        setProjectionAsPerspective(m_fieldOfViewYDeg, nearPlane, farPlane);
    } else {
        setProjectionAsOrtho(m_frontPlaneFrustumHeight, nearPlane, farPlane);
    }
}

void Camera::applyOpenGL(OpenGLContext* oglContext) const
{
    checkOpenGLErrors(oglContext, QDL_CODE_LOCATION);
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    OpenGLFixedFunctions* fixed = gl ? gl->fixedFunctions() : nullptr;
    // Only the fixed-function matrix stacks are loaded here; a context without them gets no
    // matrices from this call.
    if (!fixed) return;

    fixed->glMatrixMode(GL_PROJECTION);
    fixed->glLoadMatrixd(m_projectionMatrix.data());
    // Ends in model-view mode, so matrix calls that follow act on the model-view stack and not on
    // the projection.
    fixed->glMatrixMode(GL_MODELVIEW);
    fixed->glLoadMatrixd(m_viewMatrix.data());
}

Frustum Camera::frustum() const
{
    return m_viewFrustum;
}

// Must run after every change to the view, projection or front-plane height. The combined matrix
// comes first because the frustum is extracted from it.
void Camera::updateCachedValues()
{
    m_viewProjectionMatrix = m_projectionMatrix * m_viewMatrix;
    m_invertedViewMatrix = m_viewMatrix.getInverted();
    m_viewFrustum = computeViewFrustum(m_viewProjectionMatrix);

    QDL_ASSERT(m_viewport.notNull());
    m_frontPlanePixelHeight = 0.0;
    // An empty viewport leaves the pixel height at 0 instead of dividing by zero. Otherwise it is
    // the world height of one pixel at the front plane: a height of 10 over 500 pixels gives 0.02.
    if (m_viewport.notNull() && m_viewport->width() != 0 && m_viewport->height() != 0) {
        m_frontPlanePixelHeight = m_frontPlaneFrustumHeight / static_cast<double>(m_viewport->height());
    }
}

} // namespace qdl
