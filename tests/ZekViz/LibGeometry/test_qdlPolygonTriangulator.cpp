/*
 * Checks the cutting of simple polygons into triangles by clipping ears. A PointPolygon feeds the
 * corners to a PolygonTriangulator, which appends three points per triangle to the output list.
 * The helpers then confirm the triangle count, the counter-clockwise turn of each triangle and the
 * total area. Further tests fix the scan order and the behaviour on polygons that cannot be cut
 * up.
 */
#include "qdlPolygonTriangulator.h"
#include "qdlTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace test_qdlPolygonTriangulator {

namespace {

typedef std::vector<qdl::Vec2d> Points;

// Holds its own copy of the corners, so it can be built from a temporary list. An index past the
// end throws, through at().
class PointPolygon : public qdl::Polygon2d {
public:
    explicit PointPolygon(const Points& points) : m_points(points) {}
    qdl::Vec2d vertex(size_t index) const override { return m_points.at(index); }
    size_t vertexCount() const override { return m_points.size(); }

private:
    Points m_points;
};

// Twice the signed area of a, b, c: positive when they turn counter-clockwise, 0 when they are
// collinear.
double cross(const qdl::Vec2d& a, const qdl::Vec2d& b, const qdl::Vec2d& c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Shoelace sum over all sides, with the modulo closing the last one. The absolute value makes
// clockwise input give the same area.
double polygonArea(const Points& p)
{
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const qdl::Vec2d& a = p[i];
        const qdl::Vec2d& b = p[(i + 1) % p.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return 0.5 * std::abs(sum);
}

// Triangulates and checks that every triangle is counter-clockwise and that they cover the area.
void expectTriangulation(const Points& polygon, size_t numTriangles)
{
    const PointPolygon p(polygon);
    Points triangles;
    ASSERT_TRUE(qdl::PolygonTriangulator(&p).triangulate(&triangles));
    // A simple polygon with n corners splits into n - 2 triangles, hence 4 for the hexagon and the
    // L.
    ASSERT_EQ(triangles.size(), 3 * numTriangles);
    double area = 0;
    for (size_t t = 0; t < numTriangles; ++t) {
        const double twice = cross(triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]);
        EXPECT_GT(twice, 0) << "triangle " << t;
        area += 0.5 * twice;
    }
    // With every triangle positive, a gap or an overlap that changes the total cannot be hidden by
    // a negative area. The L, for example, must add up to 3 + 2 = 5.
    EXPECT_NEAR(area, polygonArea(polygon), 1e-12);
}

TEST(PolygonTriangulator, EitherOrientationGivesCounterClockwiseTriangles)
{
    expectTriangulation({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2);
    expectTriangulation({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2);

    Points hexagon;
    for (int i = 0; i < 6; ++i) hexagon.push_back(qdl::Vec2d(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3)));
    expectTriangulation(hexagon, 4);
    // A concave arrow and an L drawn clockwise.
    expectTriangulation({{0, 0}, {4, 2}, {0, 4}, {1, 2}}, 2);
    expectTriangulation({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}}, 4);
}

TEST(PolygonTriangulator, FirstTriangleOfASquare)
{
    const PointPolygon square({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Points triangles;
    ASSERT_TRUE(qdl::PolygonTriangulator(&square).triangulate(&triangles));
    // The scan starts at the last corner: (3, 0, 1) is the first ear, and the next try starts at
    // the corner after the clipped one.
    const Points expected{{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Exact comparison works because the corners are whole numbers passed through, not computed.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(triangles[i].x(), expected[i].x()) << i;
        EXPECT_EQ(triangles[i].y(), expected[i].y()) << i;
    }
}

TEST(PolygonTriangulator, DegenerateAndSelfIntersectingPolygonsFail)
{
    const qdl::Vec2d marker(-5, -5);
    // pointsAfter includes the marker: output is appended, existing entries stay, and triangles
    // found before a failure are not taken back. The bow tie thus leaves 1 + 3 points although the
    // call returns false.
    const struct {
        const char* name;
        Points polygon;
        size_t pointsAfter;
    } cases[] = {
        {"no corners", {}, 1},
        {"two corners", {{0, 0}, {1, 1}}, 1},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 1},
        // The tries run out after one triangle.
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PointPolygon p(c.polygon);
        Points triangles{marker};
        EXPECT_FALSE(qdl::PolygonTriangulator(&p).triangulate(&triangles));
        ASSERT_EQ(triangles.size(), c.pointsAfter);
        EXPECT_EQ(triangles[0].x(), marker.x());
    }
}

} // namespace

} // namespace test_qdlPolygonTriangulator
