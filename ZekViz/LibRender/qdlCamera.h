#pragma once
// Where the eye is and how the scene is projected: a view matrix from eye, reference point and up
// vector, a perspective, orthographic or given projection, the viewport it renders into, and the
// values derived from these (projection x view, inverse view, view frustum, world height of a
// pixel on the front plane), refreshed after every change. All in double precision.

#include "qdlBoundingBox.h"
#include "qdlFrustum.h"
#include "qdlMatrix4.h"
#include "qdlObject.h"
#include "qdlPartitioner.h"
#include "qdlPlane.h"
#include "qdlPolygon2d.h"
#include "qdlRay.h"
#include "qdlVector2.h"
#include "qdlVector3.h"

#include <vector>

namespace qdl {

class OpenGLContext;
class Viewport;

class Camera : public Object {
public:
    enum ProjectionType {
        PERSPECTIVE = 0,
        ORTHO = 1,
        CUSTOM = 2
    };

    // An empty viewport of its own, perspective 40 degrees, near 0.05, far 10000, identity view.
    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // View. A look-at that gives no invertible matrix logs an error on "zek.qdl" and leaves the
    // zero view matrix.
    void setFromLookAt(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up);
    void setViewMatrix(const Matrix4<double>& viewMatrix);
    // Each output is written when given.
    void toLookAt(Vector3<double>* eye, Vector3<double>* vrp, Vector3<double>* up) const;
    Vector3<double> position() const;
    // Directions in world space, not normalised.
    Vector3<double> direction() const;
    Vector3<double> up() const;
    Vector3<double> right() const;
    const Matrix4<double>& viewMatrix() const { return m_viewMatrix; }
    const Matrix4<double>& invertedViewMatrix() const { return m_invertedViewMatrix; }
    const Matrix4<double>& projectionMatrix() const { return m_projectionMatrix; }
    // Angles in radians. The view turns about the axis through rotationPoint.
    void rotate(double angle, const Vector3<double>& axis, const Vector3<double>& rotationPoint);
    // cameraAxis 0 right, 1 up, 2 back (towards the eye); any other value does nothing.
    void rotateAroundCameraAxis(double angle, int cameraAxis, const Vector3<double>& rotationPoint);

    // Projection. Each keeps the derived values up to date.
    void setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane);
    // A box of that height centred on the view axis, as wide as the aspect ratio makes it.
    void setProjectionAsOrtho(double height, double nearPlane, double farPlane);
    void setProjectionAsOrthoRegion(const Vector2<double>& lowerLeft, const Vector2<double>& upperRight,
                                    double nearPlane, double farPlane);
    // x and y 0..1, z -1..1.
    void setProjectionAsUnitOrtho();
    // One world unit is one viewport pixel, x and y from 0, z -1..1.
    void setProjectionAsPixelExact2D();
    // Type CUSTOM; near, far, field of view and front height are kept.
    void setProjectionMatrix(const Matrix4<double>& projectionMatrix);

    ProjectionType projection() const { return m_projectionType; }
    // The largest finite double for an orthographic projection.
    double fieldOfViewYDeg() const { return m_fieldOfViewYDeg; }
    double nearPlane() const { return m_nearPlane; }
    double farPlane() const { return m_farPlane; }
    double frontPlaneFrustumHeight() const { return m_frontPlaneFrustumHeight; }
    // 0 while the viewport has no area.
    double frontPlanePixelHeight() const { return m_frontPlanePixelHeight; }
    double aspectRatio() const;

    // Degenerate arguments give the zero matrix (the ortho builder checks nothing).
    static Matrix4<double> createPerspectiveMatrix(double fieldOfViewYRad, double aspectRatio, double nearPlane,
                                                   double farPlane);
    static Matrix4<double> createFrustumMatrix(double left, double right, double bottom, double top, double nearPlane,
                                               double farPlane);
    static Matrix4<double> createOrthoMatrix(double left, double right, double bottom, double top, double nearPlane,
                                             double farPlane);
    // Eye to world; its inverse is the view matrix.
    static Matrix4<double> createLookAtMatrix(const Vector3<double>& eye, const Vector3<double>& vrp,
                                              const Vector3<double>& up);
    // The six planes of the view volume, normals inside; without planes (and an error logged on
    // "zek.qdl") when one of them has no normal.
    static Frustum computeViewFrustum(const Matrix4<double>& viewProjectionMatrix);

    // Sets the rectangle and re-applies the projection for the new aspect ratio (an orthographic
    // one becomes a centred box of the same height; a given matrix stays).
    void setViewport(int x, int y, unsigned int width, unsigned int height);
    Viewport* viewport();
    const Viewport* viewport() const;

    // Places the eye so that the box fills the view by coverageFactor, for the current field of
    // view; the projection is not changed. Meant for perspective cameras.
    void fitView(const BoundingBox& boundingBox, const Vector3<double>& dir, const Vector3<double>& up,
                 double coverageFactor);
    // An orthographic projection covering the box, the eye eyeDistance back from its centre.
    void fitViewOrtho(const BoundingBox& boundingBox, double eyeDistance, const Vector3<double>& dir,
                      const Vector3<double>& up, double coverageFactor);
    static Vector3<double> computeFitViewEyePosition(const BoundingBox& boundingBox, const Vector3<double>& dir,
                                                     const Vector3<double>& up, double coverageFactor,
                                                     double fieldOfViewYDeg, double aspectRatio);
    // Near and far planes around the box as seen from the eye, near at least minNearPlaneDistance.
    void setClipPlanesFromBoundingBox(const BoundingBox& boundingBox, double minNearPlaneDistance);

    // Loads projection and view into the fixed-function pipeline; nothing without one.
    void applyOpenGL(OpenGLContext* oglContext) const;
    Frustum frustum() const;

    // Window mapping and picking. Window coordinates are OpenGL's: pixels from the lower left of the
    // window, depth 0 at the near plane and 1 at the far plane; no y flip. Every conversion fails
    // softly (false or null, nothing logged) for a viewport without area, a singular
    // view-projection matrix or a point at w = 0. Outputs are written only on success.
    bool unproject(const Vector3<double>& coord, Vector3<double>* out) const;
    bool project(const Vector3<double>& point, Vector3<double>* out) const;
    // From the near plane towards the far plane, with a pick tolerance of 5 pixels.
    ref<Ray> rayFromWindowCoordinates(int x, int y) const;
    // Through both points on the near plane and p2 on the far plane; null for p1 = p2.
    ref<Plane> planeFromLineWindowCoordinates(const Vector2<int>& p1, const Vector2<int>& p2) const;
    // Six mandatory planes with the mask, normals into the selection box, in the order left,
    // right, top, bottom, near, far. POSITIVE_SIDE | ON_PLANE selects what lies inside.
    ref<Partitioner> partitionerFromWindowRect(int x, int y, unsigned int width, unsigned int height,
                                               int positionMask) const;
    // One partitioner of five planes per triangle of the polygon (window coordinates) and, when
    // edgeVolumes is given, one of three planes per polygon edge holding what lies on the edge's
    // plane between its ends. False when the polygon cannot be triangulated or a point does not
    // map; volumes appended before a failure stay.
    bool partitionersFromWindowPolygon(const Polygon2d& polygon, std::vector<ref<Partitioner> >* triangleVolumes,
                                       std::vector<ref<Partitioner> >* edgeVolumes) const;
    // The eye distance at which an object of that world size covers that many pixels in a
    // perspective view; 0 without a front-plane pixel height.
    double distanceWhereObjectProjectsToPixelExtent(double objectExtentWorld, double objectExtentPixels) const;
    // The screen rectangle around the projected corners, in square pixels; 0 when no corner maps.
    double computeProjectedBoundingBoxArea(const BoundingBox& box) const;
    // 0 without a front-plane pixel height, the largest double for a centre at the eye.
    double computeProjectedSphereArea(const Vector3<double>& center, double radius) const;
    // The box lies farther away than the distance at which its diameter covers that many pixels.
    bool isProjectedSmallerThan(const BoundingBox& box, double pixels) const;

private:
    void updateCachedValues();

    Matrix4<double> m_viewMatrix;
    Matrix4<double> m_invertedViewMatrix;
    Matrix4<double> m_projectionMatrix;
    Matrix4<double> m_viewProjectionMatrix;
    ProjectionType m_projectionType;
    double m_fieldOfViewYDeg;
    double m_frontPlaneFrustumHeight;
    double m_nearPlane;
    double m_farPlane;
    ref<Viewport> m_viewport;
    double m_frontPlanePixelHeight;
    Frustum m_viewFrustum;
};

} // namespace qdl
