// Beam cross sections: the surfaces of one beam element (counts, index
// offsets, end tags, the box frame and offsets, circular placement and
// facing).
#include "QMOBeamCrossSection.h"
#include "QMOConvert.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace test_QMOBeamCrossSectionSurface {

namespace {

typedef qdl::Vector3<float> Vec3f;
typedef std::unique_ptr<QMBeamCrossSection> SectionPtr;

// The two tags differ so that each vertex can be traced back to the beam end it was made for.
const int kTag1 = 11;
const int kTag2 = 22;

// Collects the output of one or more GenerateSurface calls. Three consecutive entries of
// aiTriangles index into vertices, and aiTags runs parallel to vertices with one tag each. Nothing
// here is cleared between calls, which the index offset test relies on.
struct Surface {
    QMIntArray aiTriangles;
    std::vector<Vec3f> vertices;
    QMIntArray aiTags;

    int NumTriangles() const { return aiTriangles.GetNumItems() / 3; }
    Vec3f Corner(int t, int k) const { return vertices[aiTriangles.Get(3 * t + k)]; }
};

// The returned pointer owns the section and is null if the factory refuses the code.
SectionPtr Make(int iType, const std::vector<float>& values)
{
    QMFloatArray a;
    for (float v : values) a.Append(v);
    return SectionPtr(QMCreateBeamCrossSection(iType, a));
}

void Generate(const QMBeamCrossSection& section, const QMVector& node1, const QMVector& node2, Surface* pSurface,
              bool bSeparate = false, const QMVector& direction = QMVector(0, 0, 1),
              const QMVector& ecc = QMVector(0, 0, 0), float fEccScale = 1.0f)
{
    // The same eccentricity goes to both ends, so it shifts the beam sideways without tilting it.
    // The output arrays are passed on as they are, and a surface that already holds data grows.
    section.GenerateSurface(node1, node2, direction, ecc, ecc, fEccScale, kTag1, kTag2, &pSurface->aiTriangles,
                            &pSurface->vertices, &pSurface->aiTags, bSeparate);
}

bool Near(const Vec3f& a, const Vec3f& b, float tol = 1e-5f)
{
    // Compares each component on its own. A NaN coordinate fails every comparison, so it counts as
    // not near.
    return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol && std::fabs(a.z() - b.z()) <= tol;
}

// Typical values in the order of GetParameters, offsets 0.
const struct {
    int iType;
    std::vector<float> values;
    int iVertices, iTriangles;       // shared rings
    // Only types 1 and 3 need more vertices in this mode. For type 3, 16 triangles form 8 quads,
    // and four corners for each give 32 instead of the 16 of two shared rings of 8.
    int iSeparateVertices;           // separate quads
} kCountTable[] = {
    {0, {0, 0, 10, 6, 1, 0.5f, 8, 1.5f}, 72, 36, 72},
    {1, {0, 0, 4, 0.5f}, 64, 64, 96},
    {2, {0, 0, 10, 6, 1, 0.5f, 1}, 96, 48, 96},
    {3, {0, 0, 4}, 16, 16, 32},
    {4, {0, 0, 10, 6, 1, 1, 1}, 48, 24, 48},
    {5, {0, 0, 10, 6, 1, 1, 0}, 72, 36, 72},
    {6, {0, 0, 10, 6, 8}, 24, 12, 24},
    {7, {0, 0, 10, 1, 6, 4, 1, 8, 3, 1.5f}, 72, 36, 72},
    {8, {0, 0, 4, 2}, 16, 8, 16},
};

TEST(QMOBeamCrossSectionSurface, CountsTagsAndIndexOffsets)
{
    for (const auto& c : kCountTable) {
        for (bool bSeparate : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.iType << (bSeparate ? " separate" : " shared"));
            SectionPtr section = Make(c.iType, c.values);
            ASSERT_TRUE(section);
            Surface s;
            // The beam runs along x from 0 to 10, so a vertex's x coordinate alone tells which end
            // it belongs to.
            Generate(*section, QMVector(0, 0, 0), QMVector(10, 0, 0), &s, bSeparate);
            const int iVertices = bSeparate ? c.iSeparateVertices : c.iVertices;
            ASSERT_EQ(static_cast<int>(s.vertices.size()), iVertices);
            EXPECT_EQ(s.NumTriangles(), c.iTriangles);
            EXPECT_EQ(s.aiTags.GetNumItems(), iVertices);

            // A second call on the same arrays: its indices start at the first call's count.
            Generate(*section, QMVector(0, 5, 0), QMVector(10, 5, 0), &s, bSeparate);
            ASSERT_EQ(static_cast<int>(s.vertices.size()), 2 * iVertices);
            EXPECT_EQ(s.aiTags.GetNumItems(), 2 * iVertices);
            // The minimum starts above any index that can occur and the maximum below, so the
            // first index read replaces both.
            int iMin = 1 << 30, iMax = -1;
            // The first call wrote 3 * iTriangles indices, so the loop begins with those of the
            // second. For type 3 with shared rings they must run from 16 to 31: a lower minimum
            // would mean triangles tied to the first beam.
            for (int i = 3 * c.iTriangles; i < s.aiTriangles.GetNumItems(); ++i) {
                iMin = std::min(iMin, s.aiTriangles.Get(i));
                iMax = std::max(iMax, s.aiTriangles.Get(i));
            }
            EXPECT_EQ(iMin, iVertices);
            EXPECT_EQ(iMax, 2 * iVertices - 1);
            // Every vertex carries the tag of the end it lies at.
            for (int i = 0; i < 2 * iVertices; ++i) {
                // The second beam differs only in y, so the same x test holds for the vertices of
                // both calls.
                const int iTag = s.aiTags.Get(i);
                ASSERT_TRUE(iTag == kTag1 || iTag == kTag2) << i;
                EXPECT_NEAR(s.vertices[i].x(), iTag == kTag1 ? 0.0f : 10.0f, 1e-5f) << i;
            }
        }
    }
}

// The order of the tags depends on the mode. With shared rings, type 3 lists the whole first ring,
// vertices 0 to 7, before the second ring starts at 8. With separate quads the tags change within
// each quad: vertices 0 and 1 lie at the first end, 2 and 3 at the second.
TEST(QMOBeamCrossSectionSurface, TagsFollowTheVertexOrder)
{
    const struct {
        int iType;
        bool bSeparate;
        int iVertex;
        int iTag;
    } cases[] = {
        {1, false, 8, kTag2},  {1, false, 16, kTag1}, {1, true, 2, kTag2}, {1, true, 4, kTag1},
        {3, true, 0, kTag1},   {3, true, 1, kTag1},   {3, true, 2, kTag2}, {3, true, 3, kTag2},
        {3, true, 5, kTag1},   {3, false, 7, kTag1},  {3, false, 8, kTag2}, {8, false, 7, kTag1},
        {8, false, 8, kTag2},  {2, false, 3, kTag1},  {2, false, 4, kTag2}, {2, false, 8, kTag2},
        {2, false, 9, kTag1},
    };
    for (const auto& c : cases) {
        // Indexing the table by type code works only while its rows stay in code order.
        SectionPtr section = Make(c.iType, kCountTable[c.iType].values);
        Surface s;
        Generate(*section, QMVector(0, 0, 0), QMVector(10, 0, 0), &s, c.bSeparate);
        EXPECT_EQ(s.aiTags.Get(c.iVertex), c.iTag) << c.iType << " " << c.bSeparate << " " << c.iVertex;
    }
}

TEST(QMOBeamCrossSectionSurface, BoxFrameOffsetsAndEccentricities)
{
    // IORH: Height 10, WidthBottom 8; along +x with the direction +z, Height lies along z.
    const std::vector<float> iorh{0, 0, 10, 6, 1, 0.5f, 8, 1.5f};
    Surface plain;
    Generate(*Make(0, iorh), QMVector(0, 0, 0), QMVector(10, 0, 0), &plain);
    // Half the bottom width, 8 / 2 = 4, gives y and half the height, 10 / 2 = 5, gives -z, so the
    // first vertex is a bottom corner.
    EXPECT_TRUE(Near(plain.vertices[0], Vec3f(0, 4, -5)));

    const struct {
        int iType;
        float fOffsetY, fOffsetZ;
        Vec3f shift;
    } cases[] = {
        {0, 1, 0, Vec3f(0, -1, 0)}, {0, 0, 1, Vec3f(0, 0, -1)}, {6, 1, 0, Vec3f(0, -1, 0)},
        {7, 1, 0, Vec3f(0, 1, 0)},  {7, 0, 1, Vec3f(0, 0, -1)},
    };
    // An offset must move the whole surface rigidly, so each vertex is compared with its
    // counterpart from the section without offsets. OffsetY moves types 0 and 6 towards -y but
    // type 7 towards +y, while OffsetZ moves types 0 and 7 towards -z.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iType);
        SectionPtr section = Make(c.iType, kCountTable[c.iType].values);
        Surface base, moved;
        Generate(*section, QMVector(0, 0, 0), QMVector(10, 0, 0), &base);
        section->SetOffsets(c.fOffsetY, c.fOffsetZ);
        Generate(*section, QMVector(0, 0, 0), QMVector(10, 0, 0), &moved);
        ASSERT_EQ(base.vertices.size(), moved.vertices.size());
        for (size_t i = 0; i < base.vertices.size(); ++i) {
            EXPECT_TRUE(Near(moved.vertices[i], base.vertices[i] + c.shift)) << i;
        }
    }

    // Eccentricities are scaled; scale 0 leaves the nodes themselves.
    for (float fScale : {0.0f, 1.0f, 2.0f}) {
        Surface s;
        Generate(*Make(0, iorh), QMVector(0, 0, 0), QMVector(10, 0, 0), &s, false, QMVector(0, 0, 1),
                 QMVector(0, 3, 0), fScale);
        // The first vertex starts at y = 4 and moves by 3 times the scale, to 4, 7 and 10.
        EXPECT_TRUE(Near(s.vertices[0], Vec3f(0, 4 + 3 * fScale, -5))) << fScale;
    }
}

// A beam of zero length has no axis, and a direction parallel to the beam leaves no sideways axis
// for the box. In both cases the section shrinks to a point at each end, yet all 72 vertices and
// 36 triangles are still written, so indices and tags stay matched.
TEST(QMOBeamCrossSectionSurface, DegenerateFramesKeepTheCounts)
{
    const struct {
        const char* szName;
        QMVector node2;
        QMVector direction;
    } cases[] = {
        {"zero length", QMVector(1, 2, 3), QMVector(0, 0, 1)},
        {"direction along the beam", QMVector(1, 2, 13), QMVector(0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        Surface s;
        Generate(*Make(0, kCountTable[0].values), QMVector(1, 2, 3), c.node2, &s, false, c.direction);
        ASSERT_EQ(s.vertices.size(), 72u);
        EXPECT_EQ(s.NumTriangles(), 36);
        for (int i = 0; i < 72; ++i) {
            // The tag picks the end the vertex must have collapsed onto. In the zero length case
            // both ends are the same point.
            const Vec3f end = s.aiTags.Get(i) == kTag1 ? Vec3f(1, 2, 3) : QMToQdlVec3f(c.node2);
            EXPECT_TRUE(Near(s.vertices[i], end)) << i;
        }
    }
    // A circular section of a zero-length beam collapses onto its end.
    Surface round;
    Generate(*Make(1, kCountTable[1].values), QMVector(1, 2, 3), QMVector(1, 2, 3), &round);
    ASSERT_EQ(round.vertices.size(), 64u);
    for (const Vec3f& v : round.vertices) {
        EXPECT_TRUE(Near(v, Vec3f(1, 2, 3))) << v.x() << "," << v.y() << "," << v.z();
    }
}

// Circular sections along several axes: every vertex on its circle between
// the ends, every triangle facing out of the material.
TEST(QMOBeamCrossSectionSurface, CircularSectionsArePlacedAndFaceOutwards)
{
    // A start away from the origin reveals a placement that forgets to add it.
    const QMVector start(1, 2, 3);
    // Two of the axes are parallel to the default direction +z. That collapses a box section, but
    // a circular one must still come out with its full radius.
    const QMVector axes[] = {QMVector(10, 0, 0), QMVector(0, 0, 10), QMVector(0, 0, -10), QMVector(2, -3, 6)};
    const struct {
        int iType;
        std::vector<float> values;
    } sections[] = {{3, {0, 0, 4}}, {1, {0, 0, 4, 0.5f}}};
    for (const auto& sec : sections) {
        for (const QMVector& axis : axes) {
            for (bool bSeparate : {false, true}) {
                SCOPED_TRACE(testing::Message() << sec.iType << " axis " << axis.x << "," << axis.y << "," << axis.z
                                                << (bSeparate ? " separate" : " shared"));
                Surface s;
                Generate(*Make(sec.iType, sec.values), start, start + axis, &s, bSeparate);
                const double L = axis.GetLength();
                const QMVector d = axis.GetNormalized();
                // Axial position and distance from the axis.
                const auto local = [&](const Vec3f& p, double* pS, double* pRho) {
                    // Splits a point into its position along the beam and its distance from the
                    // axis, by taking the axial part out of the vector from the start.
                    const QMVector v = QMVector(p.x(), p.y(), p.z()) - start;
                    *pS = v.Dot(d);
                    *pRho = (v - *pS * d).GetLength();
                };
                for (const Vec3f& p : s.vertices) {
                    double ds, rho;
                    local(p, &ds, &rho);
                    EXPECT_GT(ds, -1e-4);
                    EXPECT_LT(ds, L + 1e-4);
                    // Diameter 4 gives the outer radius 2, and wall thickness 0.5 gives the inner
                    // radius 1.5. No vertex may lie anywhere else, such as on the axis.
                    EXPECT_TRUE(std::fabs(rho - 2.0) < 1e-4 || std::fabs(rho - 1.5) < 1e-4) << rho;
                }
                for (int t = 0; t < s.NumTriangles(); ++t) {
                    const Vec3f a = s.Corner(t, 0), b = s.Corner(t, 1), c = s.Corner(t, 2);
                    // The cross product follows the winding of the corners, so its sign tells
                    // which way the triangle faces. Its length depends on the triangle's area,
                    // hence the division by the length below.
                    const Vec3f nf = (b - a).cross(c - a);
                    const QMVector n(nf.x(), nf.y(), nf.z());
                    const Vec3f cf = (a + b + c) * (1.0f / 3.0f);
                    double ds, rho;
                    local(cf, &ds, &rho);
                    const double dAxial = n.Dot(d) / n.GetLength();
                    // A wall normal is perpendicular to the axis and gives about 0, an end face
                    // gives about 1 or -1, so 0.9 separates the two cleanly.
                    if (std::fabs(dAxial) > 0.9) {
                        // An end face points away from the beam.
                        EXPECT_EQ(dAxial > 0, ds > L / 2) << "triangle " << t;
                    } else {
                        const QMVector c3 = QMVector(cf.x(), cf.y(), cf.z()) - start;
                        // Removing the axial part leaves the direction from the axis to the
                        // triangle's centre, which is outward at that place.
                        const QMVector radial = c3 - c3.Dot(d) * d;
                        // The outer wall faces away from the axis, the inner wall towards it.
                        EXPECT_EQ(n.Dot(radial) > 0, rho > 1.75) << "triangle " << t;
                    }
                }
            }
        }
    }
}

// The first diameter, 4, sets the base radius of 2 at the first node. The second diameter is
// varied between 2 and 7, and the surface must be the same for both.
TEST(QMOBeamCrossSectionSurface, ConeRunsFromItsBaseCircleToTheApex)
{
    for (float fSecond : {2.0f, 7.0f}) {
        Surface s;
        Generate(*Make(8, {0, 0, 4, fSecond}), QMVector(0, 0, 0), QMVector(0, 10, 0), &s, true);
        ASSERT_EQ(s.vertices.size(), 16u);
        EXPECT_EQ(s.NumTriangles(), 8);
        // The first 8 vertices form the base ring and the next 8 all lie at the second node, so
        // each of the 8 triangles can have an apex vertex of its own.
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(s.vertices[i].y(), 0.0f, 1e-5f);
            // The beam runs along y, so the distance from its axis is measured in x and z.
            EXPECT_NEAR(std::hypot(s.vertices[i].x(), s.vertices[i].z()), 2.0f, 1e-5f);
            EXPECT_TRUE(Near(s.vertices[8 + i], Vec3f(0, 10, 0)));
        }
    }
}

} // namespace

} // namespace test_QMOBeamCrossSectionSurface
