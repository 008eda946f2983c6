/*
 * Checks the plane a*x + b*y + c*z + d = 0: how its coefficients are built, then the distances,
 * comparisons, projections, intersections and transforms derived from them. Two helpers compare
 * coefficients and vectors to within 1e-12, while values that come out exact in doubles use
 * EXPECT_EQ. Several tests reuse one plane or output vector, so the order of steps matters: a
 * failed call is judged by what the earlier step left behind. A plane with a zero normal counts as
 * invalid, and its distances are DBL_MAX.
 */
#include "QMOArray.h"
#include "QMOMatrix.h"
#include "QMOPlane.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace test_QMOPlane {

namespace {

void ExpectPlane(const QMPlane& p, double a, double b, double c, double d)
{
    EXPECT_NEAR(p.a, a, 1e-12);
    EXPECT_NEAR(p.b, b, 1e-12);
    EXPECT_NEAR(p.c, c, 1e-12);
    EXPECT_NEAR(p.d, d, 1e-12);
}

void ExpectVector(const QMVector& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

TEST(QMOPlane, Construction)
{
    QMPlane p;
    EXPECT_FALSE(p.IsValid());
    p.Set(QMVector(0, 0, 0), QMVector(1, 0, 0), QMVector(0, 1, 0));
    ExpectPlane(p, 0, 0, 1, 0);
    p.Set(QMVector(0, 0, 2), QMVector(2, 0, 2), QMVector(0, 2, 2));
    ExpectPlane(p, 0, 0, 4, -8);  // not normalised
    // Distance divides by the normal's length and Evaluate does not: at z = 5 the sum is 4 * 5 - 8
    // = 12, and 12 / 4 = 3. EvaluateDifference leaves d out, so a step of 1 in z gives 4.
    EXPECT_EQ(p.Distance(QMVector(0, 0, 5)), 3.0);
    EXPECT_EQ(p.Evaluate(QMVector(0, 0, 5)), 12.0);
    EXPECT_EQ(p.EvaluateDifference(QMVector(0, 0, 1), QMVector(5, 5, 2)), 4.0);
    p.Set(QMVector(1, 2, 3), QMVector(0, 0, 2));
    ExpectPlane(p, 0, 0, 1, -3);
    p.Set(QMVector(0, 0, 0), QMVector(1, 1, 1), QMVector(2, 2, 2));
    EXPECT_FALSE(p.IsValid());

    QMVectorArray square;
    const QMVector ccw[4] = {QMVector(0, 0, 1), QMVector(1, 0, 1), QMVector(1, 1, 1), QMVector(0, 1, 1)};
    square.SetData(ccw, 4, 0);
    ASSERT_TRUE(p.SetFromPolygon(square));
    ExpectPlane(p, 0, 0, 1, -1);
    const QMVector cw[4] = {ccw[3], ccw[2], ccw[1], ccw[0]};
    square.SetData(cw, 4, 0);
    ASSERT_TRUE(p.SetFromPolygon(square));
    ExpectPlane(p, 0, 0, -1, 1);
    // A failed build clears the plane instead of keeping the coefficients of the square before it.
    EXPECT_FALSE(p.SetFromPolygon(QMVectorArray()));
    ExpectPlane(p, 0, 0, 0, 0);
}

TEST(QMOPlane, DistancesAndZeroNormal)
{
    QMPlane p(0, 0, 2, -10);
    // This is -d over the length of the normal, 10 / 2 = 5. Flip negates all four coefficients, so
    // the sign changes while the plane's point nearest the origin stays at z = 5.
    EXPECT_EQ(p.DistanceFromOrigin(), 5.0);
    QMVector v;
    p.GetPoint(&v);
    ExpectVector(v, 0, 0, 5);
    p.Flip();
    EXPECT_EQ(p.DistanceFromOrigin(), -5.0);
    p.GetPoint(&v);
    ExpectVector(v, 0, 0, 5);

    const QMPlane zero(0, 0, 0, 0);
    EXPECT_EQ(zero.Distance(QMVector(1, 2, 3)), 1.7976931348623157e308);
    EXPECT_EQ(zero.DistanceFromOrigin(), DBL_MAX);
    zero.GetNormal(&v);
    ExpectVector(v, 0, 0, 0);
    QMPlane n(0, 0, 0, 4);
    n.Normalize();
    ExpectPlane(n, 0, 0, 0, 4);

    qdltest::ExpectAsserts expect;
    zero.GetNormal(nullptr);
    zero.GetPoint(nullptr);
    EXPECT_FALSE(zero.ProjectVector(QMVector(1, 0, 0), nullptr));
    EXPECT_TRUE(expect.saw("pNormal"));
    EXPECT_TRUE(expect.saw("pPoint"));
    EXPECT_TRUE(expect.saw("pProjected"));
}

TEST(QMOPlane, EqualityIsTolerantAndOriented)
{
    EXPECT_TRUE(QMPlane(0, 0, 1, -3) == QMPlane(0, 0, 2, -6));
    EXPECT_FALSE(QMPlane(0, 0, 1, -3) == QMPlane(0, 0, -1, 3));
    EXPECT_TRUE(QMPlane(0, 0, 1, -3) == QMPlane(0, 0, 1, -3.000000000001));
    EXPECT_TRUE(QMPlane(0, 0, 1, -3) != QMPlane(0, 0, 1, -3.1));
}

TEST(QMOPlane, ProjectionsOrientationAndIntersection)
{
    const QMPlane xy(0, 0, 1, 0);
    QMVector out(9, 9, 9);
    // A vector along the normal has no part in the plane, so the call fails and leaves the output
    // as it was.
    EXPECT_FALSE(xy.ProjectVector(QMVector(0, 0, 7), &out));
    ExpectVector(out, 9, 9, 9);
    xy.ProjectPoint(QMVector(3, 4, 7), &out);
    ExpectVector(out, 3, 4, 0);
    QMPlane(0, 0, 1, -1).ProjectPoint(QMVector(3, 4, 7), &out);
    ExpectVector(out, 3, 4, 1);

    QMPlane(1, 0, 0, 0).GetOrientation(&out);
    ExpectVector(out, 0, 1, 0);
    // The result fits the x axis projected into the plane, (1, 0, 0) - 0.5 * (1, 0, 1), without
    // scaling to unit length. For the plane before, that projection vanishes and the y axis is
    // given.
    QMPlane(1, 0, 1, 0).GetOrientation(&out);
    ExpectVector(out, 0.5, 0, -0.5);

    QMVector point, dir;
    ASSERT_TRUE(QMPlane(1, 0, 0, -1).Intersect(QMPlane(0, 2, 0, -4), &point, &dir));
    ExpectVector(point, 1, 2, 0);
    ExpectVector(dir, 0, 0, 1);
    ASSERT_TRUE(QMPlane(0, 0, 1, -3).Intersect(QMPlane(1, 0, 0, -2), &point, nullptr));
    ExpectVector(point, 2, 0, 3);
    point = QMVector(7, 7, 7);
    EXPECT_FALSE(xy.Intersect(QMPlane(0, 0, 3, 1), &point, &dir));
    ExpectVector(point, 7, 7, 7);

    QMPlane moved(xy);
    QMMatrix4 t;
    t.SetIdentity();
    t.Translate(0, 0, 3);
    moved.Transform(t);
    ExpectPlane(moved, 0, 0, 1, -3);
}

} // namespace

} // namespace test_QMOPlane
