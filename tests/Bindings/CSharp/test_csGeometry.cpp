// The bounding box, matrix, plane and ray exports.
#include "CsTestSupport.h"

#include "csBoundingBox.h"
#include "csMat4d.h"
#include "csPlane.h"
#include "csRay.h"
#include "csVec3d.h"

#include <climits>
#include <cmath>
#include <functional>

namespace test_csGeometry {

using namespace cstest;

namespace {

// Checks the bounding box, matrix, plane and ray exports with small numbers whose results can
// mostly be compared exactly. Arguments are often temporaries from makeVec3d that live until the
// end of the statement, and vectors come back as new objects independent of their source. A null
// reference is stopped at the export, which leaves one report and returns a fallback value, while
// null out-pointers and bad matrix indices go on to the core. Taking the reports also empties
// them, so each check has to follow the calls it is about.
class CsGeometryTest : public CsTest {};

using Plane = Owned<zek::Plane, CS_CORE(delete_Plane)>;
using Ray = Owned<zek::Ray, CS_CORE(delete_Ray)>;

// Reads the 16 elements row by row through the export, so that two matrices can be compared whole.
std::vector<double> geometryRows(const zek::Mat4d* m)
{
    std::vector<double> out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.push_back(CS_CORE(Mat4d_rowCol)(m, r, c));
    return out;
}

TEST_F(CsGeometryTest, BoundingBoxVectorsOutliveTheBox)
{
    zek::BoundingBox* box = CS_CORE(new_BoundingBox__SWIG_1)(makeVec3d(0, 0, 0).get(), makeVec3d(1, 2, 3).get());
    // The new point widens the box on two axes only: the corners go from (0, 0, 0) and (1, 2, 3)
    // to (-1, 0, 0) and (1, 5, 3).
    CS_CORE(BoundingBox_add__SWIG_0)(box, makeVec3d(-1, 5, 1).get());
    // Both corners are fetched before the box is deleted and read after it. Pointers into the box
    // would dangle by then.
    zek::Vec3d* minimum = CS_CORE(BoundingBox_Minimum_get)(box);
    zek::Vec3d* maximum = CS_CORE(BoundingBox_Maximum_get)(box);
    EXPECT_EQ(CS_CORE(BoundingBox_IsValid_get)(box), 1u);
    EXPECT_EQ(takeVec3d(CS_CORE(BoundingBox_Center_get)(box)), (std::vector<double>{0, 2.5, 1.5}));
    EXPECT_EQ(takeVec3d(CS_CORE(BoundingBox_Extent_get)(box)), (std::vector<double>{2, 5, 3}));
    // Extent is the full size (2, 5, 3), and the radius is half its diagonal: 4 + 25 + 9 = 38.
    EXPECT_DOUBLE_EQ(CS_CORE(BoundingBox_Radius_get)(box), std::sqrt(38.0) / 2);

    const Owned<zek::BoundingBox, CS_CORE(delete_BoundingBox)> copy(CS_CORE(new_BoundingBox__SWIG_2)(box));
    CS_CORE(delete_BoundingBox)(box);
    EXPECT_EQ(takeVec3d(minimum), (std::vector<double>{-1, 0, 0}));
    EXPECT_EQ(takeVec3d(maximum), (std::vector<double>{1, 5, 3}));

    // A null matrix leaves the box as it was; a real one moves it.
    CS_CORE(BoundingBox_transform)(copy.get(), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::Mat4d const & type is null")});
    EXPECT_EQ(takeVec3d(CS_CORE(BoundingBox_Minimum_get)(copy.get())), (std::vector<double>{-1, 0, 0}));
    const OwnedMat4d move(CS_CORE(Mat4d_fromTranslation)(makeVec3d(1, 1, 1).get()));
    CS_CORE(BoundingBox_transform)(copy.get(), move.get());
    // The translation by (1, 1, 1) takes the minimum from (-1, 0, 0) to (0, 1, 1).
    EXPECT_EQ(takeVec3d(CS_CORE(BoundingBox_Minimum_get)(copy.get())), (std::vector<double>{0, 1, 1}));

    const Owned<zek::BoundingBox, CS_CORE(delete_BoundingBox)> other(CS_CORE(new_BoundingBox__SWIG_0)());
    EXPECT_EQ(CS_CORE(BoundingBox_IsValid_get)(other.get()), 0u);
    // Adding a box to an empty one yields just the added bounds. The maximum is the moved corner,
    // (1, 5, 3) plus (1, 1, 1).
    CS_CORE(BoundingBox_add__SWIG_1)(other.get(), copy.get());
    EXPECT_EQ(takeVec3d(CS_CORE(BoundingBox_Maximum_get)(other.get())), (std::vector<double>{2, 6, 4}));
    CS_CORE(BoundingBox_reset)(other.get());
    EXPECT_EQ(CS_CORE(BoundingBox_IsValid_get)(other.get()), 0u);
}

TEST_F(CsGeometryTest, MatrixProductIdentityAndFactories)
{
    // The arguments run row by row, which puts the 2 at row 0, column 1. For a matrix of this
    // shape a product adds that element and an inverse negates it, so the values below go 2, 2 + 2
    // = 4, 4 + 2 = 6, then -6.
    const OwnedMat4d m(CS_CORE(new_Mat4d__SWIG_2)(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    const OwnedMat4d copy(CS_CORE(new_Mat4d__SWIG_1)(m.get()));
    // A matrix times itself is its square, not a product read while it is written.
    CS_CORE(Mat4d_multiply)(m.get(), m.get());
    EXPECT_EQ(CS_CORE(Mat4d_rowCol)(m.get(), 0, 1), 4.0);
    EXPECT_EQ(CS_CORE(Mat4d_rowCol)(copy.get(), 0, 1), 2.0);
    CS_CORE(Mat4d_multiply)(m.get(), copy.get());
    EXPECT_EQ(CS_CORE(Mat4d_rowCol)(m.get(), 0, 1), 6.0);

    const std::vector<double> before = geometryRows(m.get());
    CS_CORE(Mat4d_multiply)(m.get(), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::Mat4d const & type is null")});
    EXPECT_EQ(geometryRows(m.get()), before);

    EXPECT_EQ(CS_CORE(Mat4d_invert)(m.get()), 1u);
    EXPECT_EQ(CS_CORE(Mat4d_rowCol)(m.get(), 0, 1), -6.0);
    // Clearing the one element off the diagonal that is not zero leaves the identity.
    CS_CORE(Mat4d_setRowCol)(m.get(), 0, 1, 0.0);
    EXPECT_EQ(CS_CORE(Mat4d_IsIdentity_get)(m.get()), 1u);
    CS_CORE(Mat4d_setZero)(m.get());
    EXPECT_EQ(CS_CORE(Mat4d_IsZero_get)(m.get()), 1u);
    // A zero matrix has no inverse, and the export says so with 0.
    EXPECT_EQ(CS_CORE(Mat4d_invert)(m.get()), 0u);
    CS_CORE(Mat4d_setIdentity)(m.get());
    // A default matrix is the identity. The temporary owner lives until the end of the full
    // expression, long enough for the call to read it.
    EXPECT_EQ(CS_CORE(Mat4d_IsIdentity_get)(OwnedMat4d(CS_CORE(new_Mat4d__SWIG_0)()).get()), 1u);
    EXPECT_EQ(geometryRows(m.get()), geometryRows(OwnedMat4d(CS_CORE(new_Mat4d__SWIG_0)()).get()));

    const OwnedMat4d scale(CS_CORE(Mat4d_fromScaling)(makeVec3d(2, 3, 4).get()));
    EXPECT_EQ(CS_CORE(Mat4d_rowCol)(scale.get(), 2, 2), 4.0);
    const OwnedMat4d turn(CS_CORE(Mat4d_fromRotation)(makeVec3d(0, 0, 1).get(), M_PI));
    // Half a turn about z, in radians, puts cos(pi) = -1 here. The tolerance is there because M_PI
    // is only a rounded pi.
    EXPECT_NEAR(CS_CORE(Mat4d_rowCol)(turn.get(), 0, 0), -1.0, 1e-15);

    // Any row and column reaches the core, which reports it and gives 0.
    for (const int rc : {-1, 4, INT_MAX}) {
        EXPECT_EQ(CS_CORE(Mat4d_rowCol)(m.get(), rc, 0), 0.0) << rc;
        // Checked inside the loop, so that every bad row is matched with its own assert.
        EXPECT_TRUE(oneCoreAssert("inRange(row, col)")) << rc;
    }
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsGeometryTest, PlaneQueriesAndOutPointers)
{
    // The plane z = 2, stored as 0x + 0y + 1z - 2 = 0. The point (5, 5, 5) lies 5 - 2 = 3 above
    // it, and projecting (1, 2, 9) changes only z.
    const Plane p(CS_CORE(Plane_createFromPointAndNormal)(makeVec3d(0, 0, 2).get(), makeVec3d(0, 0, 1).get()));
    EXPECT_EQ(CS_CORE(Plane_C_get)(p.get()), 1.0);
    EXPECT_EQ(CS_CORE(Plane_D_get)(p.get()), -2.0);
    EXPECT_EQ(CS_CORE(Plane_distance)(p.get(), makeVec3d(5, 5, 5).get()), 3.0);
    EXPECT_EQ(CS_CORE(Plane_distanceSquared)(p.get(), makeVec3d(5, 5, 5).get()), 9.0);
    EXPECT_EQ(takeVec3d(CS_CORE(Plane_projectPoint)(p.get(), makeVec3d(1, 2, 9).get())), (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(takeVec3d(CS_CORE(Plane_PointInPlane_get)(p.get())), (std::vector<double>{0, 0, 2}));
    // Each read of the normal makes a new vector, so the addresses differ while the values agree.
    zek::Vec3d* n1 = CS_CORE(Plane_Normal_get)(p.get());
    zek::Vec3d* n2 = CS_CORE(Plane_Normal_get)(p.get());
    EXPECT_NE(n1, n2);
    EXPECT_EQ(takeVec3d(n1), takeVec3d(n2));

    // A default ray points along -z. From (1, 1, 7) it meets the plane at z = 2 after a distance
    // of 7 - 2 = 5.
    const Ray ray(CS_CORE(new_Ray__SWIG_0)());
    CS_CORE(Ray_Origin_set)(ray.get(), makeVec3d(1, 1, 7).get());
    const OwnedVec3d hit(CS_CORE(new_Vec3d__SWIG_0)());
    double distance = 0.0;
    // The two overloads answer the same query, one with the point and one with the distance, both
    // written to storage the caller provides.
    EXPECT_EQ(CS_CORE(Plane_rayIntersect__SWIG_0)(p.get(), ray.get(), hit.get()), 1u);
    EXPECT_EQ(CS_CORE(Plane_rayIntersect__SWIG_1)(p.get(), ray.get(), &distance), 1u);
    EXPECT_EQ(CS_CORE(Vec3d_Z_get)(hit.get()), 2.0);
    EXPECT_EQ(distance, 5.0);
    const OwnedVec3d projected(CS_CORE(new_Vec3d__SWIG_0)());
    // Projecting a vector drops its part along the normal, so (3, 0, 4) keeps its x of 3.
    EXPECT_EQ(CS_CORE(Plane_projectVector)(p.get(), makeVec3d(3, 0, 4).get(), projected.get()), 1u);
    EXPECT_EQ(CS_CORE(Vec3d_X_get)(projected.get()), 3.0);

    // Null out-pointers reach the core, which writes nothing and gives 0.
    EXPECT_EQ(CS_CORE(Plane_rayIntersect__SWIG_0)(p.get(), ray.get(), nullptr), 0u);
    EXPECT_EQ(CS_CORE(Plane_rayIntersect__SWIG_1)(p.get(), ray.get(), nullptr), 0u);
    EXPECT_EQ(CS_CORE(Plane_projectVector)(p.get(), makeVec3d(3, 0, 4).get(), nullptr), 0u);
    EXPECT_TRUE(takeReports().empty());

    const Plane copy(CS_CORE(new_Plane__SWIG_1)(p.get()));
    const OwnedMat4d up(CS_CORE(Mat4d_fromTranslation)(makeVec3d(0, 0, 1).get()));
    CS_CORE(Plane_transform)(copy.get(), up.get());
    // Moved up by 1, the copy is the plane z = 3 and D is -3. The original keeps -2, so the two
    // share no state.
    EXPECT_EQ(CS_CORE(Plane_D_get)(copy.get()), -3.0);
    EXPECT_EQ(CS_CORE(Plane_D_get)(p.get()), -2.0);
    CS_CORE(Plane_set)(copy.get(), 1, 0, 0, 4);
    EXPECT_EQ(CS_CORE(Plane_A_get)(copy.get()), 1.0);
    EXPECT_EQ(CS_CORE(Plane_B_get)(copy.get()), 0.0);
    EXPECT_EQ(CS_CORE(Plane_IsValid_get)(Plane(CS_CORE(new_Plane__SWIG_0)()).get()), 0u);
    EXPECT_EQ(CS_CORE(Plane_IsValid_get)(Plane(CS_CORE(new_Plane__SWIG_2)(0, 1, 0, 0)).get()), 1u);
    EXPECT_EQ(CS_CORE(Plane_setFromPointAndNormal)(copy.get(), makeVec3d(0, 1, 0).get(), makeVec3d(0, 2, 0).get()), 1u);
    // D is -(0*0 + 2*1 + 0*0) = -2. The normal (0, 2, 0) is used at its given length; scaled to
    // unit length it would give -1.
    EXPECT_EQ(CS_CORE(Plane_D_get)(copy.get()), -2.0);
    // The order of the points sets the side the normal faces: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    // Swapping the last two would flip it.
    const Plane three(CS_CORE(Plane_createFromPoints)(makeVec3d(0, 0, 0).get(), makeVec3d(1, 0, 0).get(), makeVec3d(0, 1, 0).get()));
    EXPECT_EQ(takeVec3d(CS_CORE(Plane_Normal_get)(three.get())), (std::vector<double>{0, 0, 1}));
}

TEST_F(CsGeometryTest, NullReferencesLeaveTheObjectAlone)
{
    const Plane p(CS_CORE(new_Plane__SWIG_2)(0, 0, 1, -2));
    const Ray ray(CS_CORE(new_Ray__SWIG_0)());
    const OwnedVec3d a = makeVec3d(0, 0, 0), b = makeVec3d(1, 0, 0), c = makeVec3d(0, 1, 0);
    const char* vec3d = "zek::Vec3d const & type is null";
    // Each row makes one call with a null reference and returns whether the fallback came back.
    // Exports without a result use the comma operator to return true, leaving the report as their
    // check. Where both the object and its argument are null, only the object is reported.
    const struct {
        const char* name;
        std::function<bool()> call;
        const char* message;
    } cases[] = {
        {"Plane_setFromPoints second", [&] { return CS_CORE(Plane_setFromPoints)(p.get(), a.get(), nullptr, c.get()) == 0; }, vec3d},
        {"Plane_setFromPointAndNormal", [&] { return CS_CORE(Plane_setFromPointAndNormal)(p.get(), nullptr, b.get()) == 0; }, vec3d},
        {"Plane_createFromPoints third", [&] { return CS_CORE(Plane_createFromPoints)(a.get(), b.get(), nullptr) == nullptr; }, vec3d},
        {"Plane_distance", [&] { return CS_CORE(Plane_distance)(p.get(), nullptr) == 0.0; }, vec3d},
        {"Plane_transform", [&] { return CS_CORE(Plane_transform)(p.get(), nullptr), true; }, "zek::Mat4d const & type is null"},
        {"Plane_rayIntersect", [&] { return CS_CORE(Plane_rayIntersect__SWIG_0)(p.get(), nullptr, a.get()) == 0; }, "zek::Ray const & type is null"},
        {"new_Plane copy", [] { return CS_CORE(new_Plane__SWIG_1)(nullptr) == nullptr; }, "zek::Plane const & type is null"},
        {"new_Ray copy", [] { return CS_CORE(new_Ray__SWIG_1)(nullptr) == nullptr; }, "zek::Ray const & type is null"},
        {"Ray_Origin_set", [&] { return CS_CORE(Ray_Origin_set)(ray.get(), nullptr), true; }, vec3d},
        {"Ray_Direction_set", [&] { return CS_CORE(Ray_Direction_set)(ray.get(), nullptr), true; }, vec3d},
        {"new_BoundingBox second", [&] { return CS_CORE(new_BoundingBox__SWIG_1)(a.get(), nullptr) == nullptr; }, vec3d},
        {"BoundingBox_add box", [] { return CS_CORE(BoundingBox_add__SWIG_1)(nullptr, nullptr), true; }, "zek::BoundingBox object is null"},
        {"Mat4d_fromRotation", [] { return CS_CORE(Mat4d_fromRotation)(nullptr, 1.0) == nullptr; }, vec3d},
        {"new_Mat4d copy", [] { return CS_CORE(new_Mat4d__SWIG_1)(nullptr) == nullptr; }, "zek::Mat4d const & type is null"},
    };
    for (const auto& k : cases) {
        EXPECT_TRUE(k.call()) << k.name;
        // Taking the reports on every pass ties exactly one report to each row and keeps it out of
        // the next.
        EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(k.message)}) << k.name;
    }
    // The plane and the ray were targets of the refused setters above and still hold their
    // starting values.
    EXPECT_EQ(CS_CORE(Plane_C_get)(p.get()), 1.0);
    EXPECT_EQ(CS_CORE(Plane_D_get)(p.get()), -2.0);
    EXPECT_EQ(takeVec3d(CS_CORE(Ray_Origin_get)(ray.get())), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(takeVec3d(CS_CORE(Ray_Direction_get)(ray.get())), (std::vector<double>{0, 0, -1}));

    CS_CORE(Ray_Direction_set)(ray.get(), makeVec3d(0, 0, 5).get());
    // The ray scales its direction to unit length: (0, 0, 5) reads back as (0, 0, 1).
    EXPECT_EQ(takeVec3d(CS_CORE(Ray_Direction_get)(ray.get())), (std::vector<double>{0, 0, 1}));
    CS_CORE(Ray_setPointAndLineSizeInPixels)(ray.get(), 3.5);
    // The copy constructor carries the size over along with the ray.
    EXPECT_EQ(CS_CORE(Ray_pointAndLineSizeInPixels)(Ray(CS_CORE(new_Ray__SWIG_1)(ray.get())).get()), 3.5);

    CS_CORE(delete_Plane)(nullptr);
    CS_CORE(delete_Ray)(nullptr);
    CS_CORE(delete_Mat4d)(nullptr);
    CS_CORE(delete_BoundingBox)(nullptr);
    // Deleting null is accepted and leaves no report.
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csGeometry
