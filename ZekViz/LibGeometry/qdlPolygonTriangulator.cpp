/*
 * Triangulates a polygon by repeatedly cutting off a corner whose triangle contains no other
 * remaining corner. triangulate copies the corners into a contour, which then stays unchanged;
 * clipEars works on a list of indices into it, arranged counter-clockwise with the help of
 * signedArea. isEar judges three neighbouring positions of that list, and each ear found is
 * written out before its middle index is removed.
 */
#include "qdlPolygonTriangulator.h"
#include "qdlAssert.h"

namespace qdl {

namespace {

double triangulatorCross(const Vector2<double>& a, const Vector2<double>& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

Vector2<double> triangulatorMinus(const Vector2<double>& a, const Vector2<double>& b)
{
    return Vector2<double>(a.x() - b.x(), a.y() - b.y());
}

} // namespace

PolygonTriangulator::PolygonTriangulator(const Polygon2d* polygon) : m_polygon(polygon) {}

bool PolygonTriangulator::triangulate(std::vector<Vector2<double> >* triangles) const
{
    QDL_ASSERT(m_polygon);
    QDL_ASSERT(triangles);
    if (!m_polygon || !triangles) return false;

    Contour contour;
    const size_t n = m_polygon->vertexCount();
    contour.reserve(n);
    for (size_t i = 0; i < n; ++i) contour.push_back(m_polygon->vertex(i));
    return clipEars(contour, triangles);
}

double PolygonTriangulator::signedArea(const Contour& contour)
{
    const size_t n = contour.size();
    double sum = 0.0;
    // p trails q and starts at the last corner, which brings in the closing edge. The unit square,
    // counter-clockwise from the origin, sums to 0 + 0 + 1 + 1 = 2, hence an area of 1.
    for (size_t p = n - 1, q = 0; q < n; p = q++) {
        sum += contour[p].x() * contour[q].y() - contour[q].x() * contour[p].y();
    }
    return 0.5 * sum;
}

bool PolygonTriangulator::isInsideTriangle(const Vector2<double>& A, const Vector2<double>& B,
                                           const Vector2<double>& C, const Vector2<double>& P)
{
    return triangulatorCross(triangulatorMinus(C, B), triangulatorMinus(P, B)) >= 0 &&
           triangulatorCross(triangulatorMinus(A, C), triangulatorMinus(P, C)) >= 0 &&
           triangulatorCross(triangulatorMinus(B, A), triangulatorMinus(P, A)) >= 0;
}

bool PolygonTriangulator::isEar(const Contour& contour, size_t u, size_t v, size_t w, size_t n,
                                const std::vector<size_t>& order)
{
    const Vector2<double>& A = contour[order[u]];
    const Vector2<double>& B = contour[order[v]];
    const Vector2<double>& C = contour[order[w]];
    if (triangulatorCross(triangulatorMinus(B, A), triangulatorMinus(C, A)) < 1e-10) return false;

    for (size_t p = 0; p < n; ++p) {
        // u, v, w and p are positions in order, not contour indices. Another corner with the same
        // coordinates as A, B or C is therefore still tested, and blocks the ear.
        if (p == u || p == v || p == w) continue;
        if (isInsideTriangle(A, B, C, contour[order[p]])) return false;
    }
    return true;
}

bool PolygonTriangulator::clipEars(const Contour& contour, std::vector<Vector2<double> >* triangles)
{
    const size_t n = contour.size();
    if (n < 3) return false;

    std::vector<size_t> order(n);
    const bool counterClockwise = signedArea(contour) > 0;
    for (size_t i = 0; i < n; ++i) order[i] = counterClockwise ? i : n - 1 - i;

    size_t remaining = n;
    // Starting at the last position makes the first candidate the corners n-1, 0, 1. A convex
    // square gives the triangles 3,0,1 and 1,2,3.
    size_t attempts = 2 * remaining;
    size_t v = remaining - 1;
    while (remaining > 2) {
        if (attempts == 0) return false;
        --attempts;

        // Without an ear, the old v becomes u and the window moves on by one. After a removal, v
        // already names the following corner, or equals remaining if the last was removed, and
        // then wraps to 0.
        const size_t u = v >= remaining ? 0 : v;
        v = u + 1 == remaining ? 0 : u + 1;
        const size_t w = v + 1 == remaining ? 0 : v + 1;

        if (isEar(contour, u, v, w, remaining, order)) {
            triangles->push_back(contour[order[u]]);
            triangles->push_back(contour[order[v]]);
            triangles->push_back(contour[order[w]]);
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(v));
            --remaining;
            // The budget starts afresh after each ear, because a removal can turn corners refused
            // earlier into ears.
            attempts = 2 * remaining;
        }
    }
    return true;
}

} // namespace qdl
