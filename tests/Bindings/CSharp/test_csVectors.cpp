// The vector and colour exports: components through the core's accessors, the methods,
// new objects for vector results, and the null checks of their reference arguments.
#include "CsTestSupport.h"

#include "csColor3f.h"
#include "csColor4f.h"
#include "csMat4d.h"
#include "csVec2d.h"
#include "csVec2f.h"
#include "csVec3d.h"
#include "csVec3f.h"

#include <cmath>
#include <functional>

namespace test_csVectors {

using namespace cstest;

namespace {

class CsVectorsTest : public CsTest {};

using OwnedVec3f = Owned<zek::Vec3f, CS_CORE(delete_Vec3f)>;

// Each component property: a set, then every component read back; only the one set
// changed. Getters and setters of one class are listed in component order.
template <typename C, typename T, size_t N>
void expectComponents(const char* name, C* object, void (*const (&set)[N])(C*, T), T (*const (&get)[N])(C*))
{
    // The values are saved afresh in each round because earlier rounds leave their 2.5 behind. For
    // (1, 2, 3) and k = 1, before is (2.5, 2, 3) and the expected result is (2.5, 2.5, 3).
    for (size_t k = 0; k < N; ++k) {
        T before[N];
        for (size_t j = 0; j < N; ++j) before[j] = get[j](object);
        // 2.5 is exact in float and double, so equality can be tested directly, and it differs
        // from every starting value used below, so a setter that does nothing is noticed.
        set[k](object, T(2.5));
        for (size_t j = 0; j < N; ++j) EXPECT_EQ(get[j](object), j == k ? T(2.5) : before[j]) << name << " " << k << j;
    }
}

TEST_F(CsVectorsTest, EachComponentPropertyReachesItsComponentOnly)
{
    const OwnedVec3d v3d(CS_CORE(new_Vec3d__SWIG_2)(1, 2, 3));
    const OwnedVec3f v3f(CS_CORE(new_Vec3f__SWIG_2)(1, 2, 3));
    const Owned<zek::Vec2d, CS_CORE(delete_Vec2d)> v2d(CS_CORE(new_Vec2d__SWIG_2)(1, 2));
    const Owned<zek::Vec2f, CS_CORE(delete_Vec2f)> v2f(CS_CORE(new_Vec2f__SWIG_2)(1, 2));
    const Owned<zek::Color3f, CS_CORE(delete_Color3f)> c3(CS_CORE(new_Color3f__SWIG_2)(0.1f, 0.2f, 0.3f));
    const Owned<zek::Color4f, CS_CORE(delete_Color4f)> c4(CS_CORE(new_Color4f__SWIG_2)(0.1f, 0.2f, 0.3f, 0.4f));

    // The constructors hand their arguments over in order.
    EXPECT_EQ(CS_CORE(Vec3d_Z_get)(v3d.get()), 3.0);
    EXPECT_EQ(CS_CORE(Vec2f_Y_get)(v2f.get()), 2.0f);
    // Read before expectComponents overwrites the components. Four different values make any swap
    // of arguments visible.
    const float rgba[4] = {CS_CORE(Color4f_R_get)(c4.get()), CS_CORE(Color4f_G_get)(c4.get()),
                           CS_CORE(Color4f_B_get)(c4.get()), CS_CORE(Color4f_A_get)(c4.get())};
    EXPECT_EQ(rgba[0], 0.1f);
    EXPECT_EQ(rgba[1], 0.2f);
    EXPECT_EQ(rgba[2], 0.3f);
    EXPECT_EQ(rgba[3], 0.4f);

    // The template arguments give the component type and count, so the set and get lists are bound
    // to the same length; an extra entry would not compile.
    expectComponents<zek::Vec3d, double, 3>(
        "Vec3d", v3d.get(), {CS_CORE(Vec3d_X_set), CS_CORE(Vec3d_Y_set), CS_CORE(Vec3d_Z_set)},
        {CS_CORE(Vec3d_X_get), CS_CORE(Vec3d_Y_get), CS_CORE(Vec3d_Z_get)});
    expectComponents<zek::Vec3f, float, 3>(
        "Vec3f", v3f.get(), {CS_CORE(Vec3f_X_set), CS_CORE(Vec3f_Y_set), CS_CORE(Vec3f_Z_set)},
        {CS_CORE(Vec3f_X_get), CS_CORE(Vec3f_Y_get), CS_CORE(Vec3f_Z_get)});
    expectComponents<zek::Vec2d, double, 2>("Vec2d", v2d.get(), {CS_CORE(Vec2d_X_set), CS_CORE(Vec2d_Y_set)},
                                            {CS_CORE(Vec2d_X_get), CS_CORE(Vec2d_Y_get)});
    expectComponents<zek::Vec2f, float, 2>("Vec2f", v2f.get(), {CS_CORE(Vec2f_X_set), CS_CORE(Vec2f_Y_set)},
                                           {CS_CORE(Vec2f_X_get), CS_CORE(Vec2f_Y_get)});
    expectComponents<zek::Color3f, float, 3>(
        "Color3f", c3.get(), {CS_CORE(Color3f_R_set), CS_CORE(Color3f_G_set), CS_CORE(Color3f_B_set)},
        {CS_CORE(Color3f_R_get), CS_CORE(Color3f_G_get), CS_CORE(Color3f_B_get)});
    expectComponents<zek::Color4f, float, 4>(
        "Color4f", c4.get(), {CS_CORE(Color4f_R_set), CS_CORE(Color4f_G_set), CS_CORE(Color4f_B_set), CS_CORE(Color4f_A_set)},
        {CS_CORE(Color4f_R_get), CS_CORE(Color4f_G_get), CS_CORE(Color4f_B_get), CS_CORE(Color4f_A_get)});

    // Now every colour component is 2.5: not a valid colour.
    EXPECT_EQ(CS_CORE(Color3f_IsValid_get)(c3.get()), 0u);
    EXPECT_EQ(CS_CORE(Color4f_IsValid_get)(c4.get()), 0u);
    // Replaces each 2.5 with a value from 0 to 1. The colour is valid again with components at
    // exactly 0 and 1, so both ends of the range count as valid.
    CS_CORE(Color4f_R_set)(c4.get(), 1.0f);
    CS_CORE(Color4f_G_set)(c4.get(), 0.0f);
    CS_CORE(Color4f_B_set)(c4.get(), 0.5f);
    CS_CORE(Color4f_A_set)(c4.get(), 1.0f);
    EXPECT_EQ(CS_CORE(Color4f_IsValid_get)(c4.get()), 1u);
}

TEST_F(CsVectorsTest, MethodsAndNewResults)
{
    const OwnedVec3d x(CS_CORE(new_Vec3d__SWIG_2)(1, 0, 0));
    const OwnedVec3d y(CS_CORE(new_Vec3d__SWIG_2)(0, 2, 0));
    // (1, 0, 0) x (0, 2, 0) = (0, 0, 2). The result is a new object, which the caller owns.
    const OwnedVec3d z(CS_CORE(Vec3d_cross)(x.get(), y.get()));
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z.get(), x.get());
    EXPECT_EQ(CS_CORE(Vec3d_Z_get)(z.get()), 2.0);
    EXPECT_EQ(CS_CORE(Vec3d_X_get)(x.get()), 1.0);  // operands unchanged
    EXPECT_EQ(CS_CORE(Vec3d_Y_get)(y.get()), 2.0);
    EXPECT_EQ(CS_CORE(Vec3d_dot)(x.get(), z.get()), 0.0);
    // The angle is in radians and does not depend on the lengths, here 1 and 2. The comparison
    // allows a few units of rounding in the last place.
    EXPECT_DOUBLE_EQ(CS_CORE(Vec3d_angle)(x.get(), y.get()), M_PI / 2);
    // Has to come before normalize, which changes z in place: the squared length is 2 * 2 = 4 now,
    // and the length is 1 afterwards.
    EXPECT_EQ(CS_CORE(Vec3d_lengthSquared)(z.get()), 4.0);
    EXPECT_EQ(CS_CORE(Vec3d_normalize)(z.get()), 1u);
    EXPECT_EQ(CS_CORE(Vec3d_Length_get)(z.get()), 1.0);
    // A zero vector has no direction, so normalize returns 0 instead of 1.
    const OwnedVec3d zero(CS_CORE(new_Vec3d__SWIG_0)());
    EXPECT_EQ(CS_CORE(Vec3d_normalize)(zero.get()), 0u);

    const OwnedVec3f fx(CS_CORE(new_Vec3f__SWIG_2)(0, 1, 0));
    const OwnedVec3f fy(CS_CORE(new_Vec3f__SWIG_2)(0, 0, 1));
    // (0, 1, 0) x (0, 0, 1) = (1, 0, 0), so the float version is checked on another axis than the
    // double one.
    const OwnedVec3f fz(CS_CORE(Vec3f_cross)(fx.get(), fy.get()));
    EXPECT_EQ(CS_CORE(Vec3f_X_get)(fz.get()), 1.0f);
    // Overwrites the cross product with a 3-4-5 triangle: the square root of 9 + 16 is exactly 5.
    CS_CORE(Vec3f_set)(fz.get(), 3, 4, 0);
    EXPECT_EQ(CS_CORE(Vec3f_Length_get)(fz.get()), 5.0f);

    // Point and direction by the same matrix: only the point moves.
    const OwnedMat4d move(CS_CORE(new_Mat4d__SWIG_2)(1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1));
    // A copy, because the transforms work in place and x is still needed untouched as the
    // direction. The point gets 1 + 10 = 11 in X, while the direction keeps its 1.
    const OwnedVec3d p(CS_CORE(new_Vec3d__SWIG_1)(x.get()));
    CS_CORE(Vec3d_transformPoint)(p.get(), move.get());
    CS_CORE(Vec3d_transformVector)(x.get(), move.get());
    EXPECT_EQ(CS_CORE(Vec3d_X_get)(p.get()), 11.0);
    EXPECT_EQ(CS_CORE(Vec3d_X_get)(x.get()), 1.0);
    // A float vector takes the same double matrix. fx is still (0, 1, 0), since cross left it
    // alone, so its Z becomes 0 + 30.
    CS_CORE(Vec3f_transformPoint)(fx.get(), move.get());
    EXPECT_EQ(CS_CORE(Vec3f_Z_get)(fx.get()), 30.0f);

    const Owned<zek::Vec2d, CS_CORE(delete_Vec2d)> a(CS_CORE(new_Vec2d__SWIG_2)(3, 4));
    // b starts as a copy of (3, 4) and is then set to (1, -1). The dot product 3 - 4 = -1 and the
    // length 5 of a show that a did not change with it.
    const Owned<zek::Vec2d, CS_CORE(delete_Vec2d)> b(CS_CORE(new_Vec2d__SWIG_1)(a.get()));
    CS_CORE(Vec2d_set)(b.get(), 1, -1);
    EXPECT_EQ(CS_CORE(Vec2d_dot)(a.get(), b.get()), -1.0);
    EXPECT_EQ(CS_CORE(Vec2d_Length_get)(a.get()), 5.0);
    // Comes after the dot product and the length because it rewrites a, whose X becomes 3 / 5 =
    // 0.6.
    EXPECT_EQ(CS_CORE(Vec2d_normalize)(a.get()), 1u);
    EXPECT_DOUBLE_EQ(CS_CORE(Vec2d_X_get)(a.get()), 0.6);
    // The default vector is zero: it cannot be normalized, and its dot product with itself is 0.
    const Owned<zek::Vec2f, CS_CORE(delete_Vec2f)> f(CS_CORE(new_Vec2f__SWIG_0)());
    EXPECT_EQ(CS_CORE(Vec2f_normalize)(f.get()), 0u);
    EXPECT_EQ(CS_CORE(Vec2f_dot)(f.get(), f.get()), 0.0f);
}

// A null reference argument is reported once with its declared type; the call leaves
// its object alone and returns 0 or null.
TEST_F(CsVectorsTest, NullReferenceArguments)
{
    // Real objects for the calls where only the argument is null, so that the report can only
    // concern the argument.
    const OwnedVec3d v(CS_CORE(new_Vec3d__SWIG_2)(1, 2, 3));
    const OwnedVec3f f(CS_CORE(new_Vec3f__SWIG_2)(1, 2, 3));
    const char* vec3d = "zek::Vec3d const & type is null";
    const char* mat = "zek::Mat4d const & type is null";
    // Each call tells whether the neutral value came back; the transforms return nothing, so their
    // lambdas give true and only the report counts. With object and argument both null, the dot
    // products report the argument alone, while a getter without arguments reports the object.
    const struct {
        const char* name;
        std::function<bool()> call;  // true when the result is the neutral value
        const char* message;
    } cases[] = {
        {"new_Vec3d__SWIG_1", [] { return CS_CORE(new_Vec3d__SWIG_1)(nullptr) == nullptr; }, vec3d},
        {"new_Vec3f__SWIG_1", [] { return CS_CORE(new_Vec3f__SWIG_1)(nullptr) == nullptr; },
         "zek::Vec3f const & type is null"},
        {"new_Vec2d__SWIG_1", [] { return CS_CORE(new_Vec2d__SWIG_1)(nullptr) == nullptr; },
         "zek::Vec2d const & type is null"},
        {"new_Vec2f__SWIG_1", [] { return CS_CORE(new_Vec2f__SWIG_1)(nullptr) == nullptr; },
         "zek::Vec2f const & type is null"},
        {"new_Color3f__SWIG_1", [] { return CS_CORE(new_Color3f__SWIG_1)(nullptr) == nullptr; },
         "zek::Color3f const & type is null"},
        {"new_Color4f__SWIG_1", [] { return CS_CORE(new_Color4f__SWIG_1)(nullptr) == nullptr; },
         "zek::Color4f const & type is null"},
        {"Vec3d_dot second", [&] { return CS_CORE(Vec3d_dot)(v.get(), nullptr) == 0.0; }, vec3d},
        {"Vec3d_dot both", [] { return CS_CORE(Vec3d_dot)(nullptr, nullptr) == 0.0; }, vec3d},
        {"Vec3d_cross first", [&] { return CS_CORE(Vec3d_cross)(nullptr, v.get()) == nullptr; }, vec3d},
        {"Vec2f_dot", [] { return CS_CORE(Vec2f_dot)(nullptr, nullptr) == 0.0f; }, "zek::Vec2f const & type is null"},
        {"Vec3d_angle", [&] { return CS_CORE(Vec3d_angle)(v.get(), nullptr) == 0.0; }, vec3d},
        {"Vec3d_transformPoint", [&] { return CS_CORE(Vec3d_transformPoint)(v.get(), nullptr), true; }, mat},
        {"Vec3f_transformPoint", [&] { return CS_CORE(Vec3f_transformPoint)(f.get(), nullptr), true; }, mat},
        {"Vec3f_transformVector", [&] { return CS_CORE(Vec3f_transformVector)(f.get(), nullptr), true; }, mat},
        {"Vec3d_X_get object", [] { return CS_CORE(Vec3d_X_get)(nullptr) == 0.0; }, "zek::Vec3d object is null"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.name;
        // The whole list is compared, so a second report from the same call would fail as well.
        EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(c.message)}) << c.name;
    }
    // f was the object of two refused transforms, and its first and last components still have
    // their starting values.
    EXPECT_EQ(CS_CORE(Vec3f_X_get)(f.get()), 1.0f);
    EXPECT_EQ(CS_CORE(Vec3f_Z_get)(f.get()), 3.0f);

    // Deleting null is allowed for each of these classes, and the check after the calls shows that
    // none of them reports anything.
    CS_CORE(delete_Vec3d)(nullptr);
    CS_CORE(delete_Vec3f)(nullptr);
    CS_CORE(delete_Vec2d)(nullptr);
    CS_CORE(delete_Vec2f)(nullptr);
    CS_CORE(delete_Color3f)(nullptr);
    CS_CORE(delete_Color4f)(nullptr);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csVectors
