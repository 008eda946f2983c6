#pragma once
// Cuts a simple polygon into counter-clockwise triangles by ear clipping. Quadratic per clipped
// ear, meant for polygons drawn by hand.

#include "qdlPolygon2d.h"

#include <vector>

namespace qdl {

class PolygonTriangulator {
public:
    // The polygon is not owned and must outlive the triangulator.
    explicit PolygonTriangulator(const Polygon2d* polygon);

    // Appends three corners per triangle. False for fewer than three corners (nothing appended) and
    // when no ear is found within 2 x the remaining corners tries (a self-intersecting or degenerate
    // polygon); the triangles found until then stay appended.
    bool triangulate(std::vector<Vector2<double> >* triangles) const;

private:
    typedef std::vector<Vector2<double> > Contour;

    // Positive for a counter-clockwise contour.
    static double signedArea(const Contour& contour);
    // Inside or on an edge of the counter-clockwise triangle ABC.
    static bool isInsideTriangle(const Vector2<double>& A, const Vector2<double>& B, const Vector2<double>& C,
                                 const Vector2<double>& P);
    // Corner v convex (cross product at least 1e-10) and no other remaining corner inside or on uvw.
    static bool isEar(const Contour& contour, size_t u, size_t v, size_t w, size_t n, const std::vector<size_t>& order);
    static bool clipEars(const Contour& contour, std::vector<Vector2<double> >* triangles);

    const Polygon2d* m_polygon;
};

} // namespace qdl
