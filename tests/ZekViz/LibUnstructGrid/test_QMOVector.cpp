// : QMVector, QMVector4 and the quaternion functions; the vector
// constants.
#include "QMOMatrix.h"
#include "QMOVector.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cmath>
#include <limits>
#include <type_traits>

namespace test_QMOVector {

namespace {

// This is pi rounded to the nearest double, so cos(kPi / 2) is about 6e-17 rather than 0. Results
// derived from it are therefore compared with a tolerance, not exactly.
const double kPi = 3.14159265358979323846;

// Each component gets its own absolute tolerance, so a failure names the component that is off.
// The default 1e-12 leaves room for rounding in sines, cosines and square roots on values of the
// size used here.
void expectNear(const QMVector& v, double x, double y, double z, double eps = 1e-12)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(QMOVector, PlainValues)
{
    // These checks are made by the compiler, so a broken layout stops the build and the test body
    // does nothing when run. 24 and 32 bytes are three and four 8-byte doubles without padding or
    // a virtual table; z at 16 and w at 24 fix the component order that pointer access relies on.
    static_assert(std::is_trivially_copyable<QMVector>::value, "");
    static_assert(std::is_trivially_copyable<QMVector4>::value, "");
    static_assert(std::is_standard_layout<QMVector>::value, "");
    static_assert(sizeof(QMVector) == 24, "");
    static_assert(sizeof(QMVector4) == 32, "");
    static_assert(offsetof(QMVector, z) == 16, "");
    static_assert(offsetof(QMVector4, w) == 24, "");
}

TEST(QMOVector, Constants)
{
    EXPECT_EQ(QM_UNDEFINED_VECTOR.x, DBL_MAX);
    EXPECT_EQ(QM_UNDEFINED_VECTOR.y, DBL_MAX);
    EXPECT_EQ(QM_UNDEFINED_VECTOR.z, DBL_MAX);
    EXPECT_TRUE(QM_UNDEFINED_VECTOR.IsUndefined());
    const QMVector others[] = {QM_ZERO_VECTOR, QM_ONE_VECTOR, QM_X_AXIS, QM_Y_AXIS, QM_Z_AXIS,
                               QM_NEG_X_AXIS, QM_NEG_Y_AXIS, QM_NEG_Z_AXIS};
    // The zero vector counts as a defined value; only the DBL_MAX marker does not.
    for (const QMVector& v : others) EXPECT_FALSE(v.IsUndefined());
    EXPECT_EQ(QM_NEG_Y_AXIS, QMVector(0, -1, 0));
    EXPECT_EQ(QM_ONE_VECTOR, QMVector(1, 1, 1));
    EXPECT_EQ(QM_Z_AXIS, QMVector(0, 0, 1));
}

TEST(QMOVector, SetAndCompare)
{
    QMVector v(1, 2, 3);
    QMVector w;
    w.Set(v);
    EXPECT_EQ(v, w);
    // The third component is off by 1e-13. operator!= compares exactly and sees it, while IsEqual
    // works with a tolerance that lies between this 1e-13 and the 1e-3 of the next check.
    w.Set(1, 2, 3.0000000000001);
    EXPECT_NE(v, w);
    EXPECT_TRUE(v.IsEqual(w));
    EXPECT_FALSE(v.IsEqual(QMVector(1, 2, 3.001)));
    w.SetZero();
    EXPECT_TRUE(w.IsZero(true));
    // The flag chooses exact comparison: 1e-61 is not zero when it is true, but passes as zero
    // when it is false.
    w.Set(1e-61, 0, 0);
    EXPECT_FALSE(w.IsZero(true));
    EXPECT_TRUE(w.IsZero(false));
    w.SetUndefined();
    EXPECT_TRUE(w.IsUndefined());
    // DBL_MAX in x alone is enough to be undefined. 1e308 stays below DBL_MAX, which is about
    // 1.8e308, and a not-a-number compares unequal to the marker.
    EXPECT_TRUE(QMVector(DBL_MAX, 0, 0).IsUndefined());
    EXPECT_FALSE(QMVector(1e308, 0, 0).IsUndefined());
    EXPECT_FALSE(QMVector(std::numeric_limits<double>::quiet_NaN(), 0, 0).IsUndefined());
}

TEST(QMOVector, LengthAndNormalize)
{
    QMVector v(3, 4, 0);
    // L2Norm gives the squared length despite its name: 9 + 16 = 25, while GetLength takes the
    // root.
    EXPECT_EQ(v.L2Norm(), 25.0);
    EXPECT_EQ(v.GetLength(), 5.0);
    // The smallest length that can be normalized lies between 1e-31 and 1e-29. Below it the vector
    // is set to zero and the call returns false, so a caller that ignores the result goes on with
    // a zero vector, not a unit one.
    QMVector a(1e-31, 0, 0);
    EXPECT_FALSE(a.Normalize());
    EXPECT_EQ(a, QM_ZERO_VECTOR);
    QMVector b(1e-29, 0, 0);
    EXPECT_TRUE(b.Normalize());
    expectNear(b, 1, 0, 0);
    QMVector n = QMVector(0, 0, 7).GetNormalized();
    EXPECT_EQ(n, QMVector(0, 0, 1));

    QMVector s(1, 2, 3);
    // Shrinking to length 0 is a success. The zero vector below has no direction to stretch, so it
    // stays as it is and the call returns false.
    EXPECT_TRUE(s.SetLength(0));
    EXPECT_EQ(s, QM_ZERO_VECTOR);
    QMVector z(0, 0, 0);
    EXPECT_FALSE(z.SetLength(2));
    EXPECT_EQ(z, QM_ZERO_VECTOR);
    // The length is 5, so the factor is 10 / 5 = 2.
    QMVector t(3, 4, 0);
    EXPECT_TRUE(t.SetLength(10));
    expectNear(t, 6, 8, 0);
}

TEST(QMOVector, NegativeLengthIsReportedAndScalesNegatively)
{
    qdltest::ExpectAsserts expect;
    QMVector t(3, 4, 0);
    // The assertion is reported but does not end the call: the factor is -5 / 5 = -1, which turns
    // the vector round, and the result is still true.
    EXPECT_TRUE(t.SetLength(-5));
    expectNear(t, -3, -4, 0);
    EXPECT_TRUE(expect.saw("fLength >= 0"));
}

TEST(QMOVector, Components)
{
    int idx = -1;
    // On a tie the first component wins, here index 0 rather than 1.
    EXPECT_EQ(QMVector(2, 2, 1).GetMaxComponent(&idx), 2.0);
    EXPECT_EQ(idx, 0);
    // GetMaxComponent compares signed values, so -1 beats -5; the index-only form below it
    // compares magnitudes instead.
    EXPECT_EQ(QMVector(-5, -1, -3).GetMaxComponent(&idx), -1.0);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(QMVector(1, 2, 3).GetMaxComponent(), 3.0);
    EXPECT_EQ(QMVector(-3, 3, 1).GetMaxAbsComponentIndex(), 0);
    EXPECT_EQ(QMVector(1, -3, 4).GetMaxAbsComponentIndex(), 2);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Rounding halves to even would
    // give 2 and -2.
    QMVector r(2.5, -2.5, -2.4);
    r.Round();
    EXPECT_EQ(r, QMVector(3, -3, -2));
}

TEST(QMOVector, Arithmetic)
{
    QMVector a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, QMVector(5, 7, 9));
    EXPECT_EQ(b - a, QMVector(3, 3, 3));
    EXPECT_EQ(a * 2.0, QMVector(2, 4, 6));
    EXPECT_EQ(2.0 * a, QMVector(2, 4, 6));
    EXPECT_EQ(b / 2.0, QMVector(2, 2.5, 3));
    EXPECT_EQ(a.Dot(b), 32.0);
    EXPECT_EQ(Cross(QM_X_AXIS, QM_Y_AXIS), QM_Z_AXIS);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
    EXPECT_EQ(Cross(a, b), QMVector(-3, 6, -3));
    // The compound operators are run forth and back on small whole numbers, which doubles hold
    // exactly, so the vector must return to a without a tolerance.
    QMVector c = a;
    c += b;
    EXPECT_EQ(c, QMVector(5, 7, 9));
    c -= b;
    EXPECT_EQ(c, a);
    c *= 3.0;
    EXPECT_EQ(c, QMVector(3, 6, 9));
    c /= 3.0;
    EXPECT_EQ(c, a);
    EXPECT_EQ(-a, QMVector(-1, -2, -3));
    EXPECT_DOUBLE_EQ(a.Distance(b), std::sqrt(27.0));
    EXPECT_DOUBLE_EQ(a.SquaredDistance(b), 27.0);
}

TEST(QMOVector, AccessAndCompatibilityForms)
{
    QMVector v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[2], 3.0);
    EXPECT_EQ(v[7], 1.0); // any other index: x, never out of bounds
    EXPECT_EQ(v[-1], 1.0);
    // The non-const operator[] returns a reference, so the assignment reaches z itself.
    v[2] = 5;
    EXPECT_EQ(v.z, 5.0);
    const QMVector& cv = v;
    EXPECT_EQ(cv[1], 2.0);
    // Ptr gives the address of x inside the object, not of a copy, and the other components follow
    // it in memory.
    EXPECT_EQ(cv.Ptr(), &v.x);
    EXPECT_EQ(v.Ptr()[2], 5.0);
    v.Add(1, 1, 1);
    EXPECT_EQ(v, QMVector(2, 3, 6));
    // The dominant axis goes by magnitude, so -7 wins over 3.
    EXPECT_EQ(QMVector(1, -7, 3).GetDominantAxis(), 1);
    EXPECT_EQ(QMVector::Cross(QM_Y_AXIS, QM_Z_AXIS), QM_X_AXIS);
    EXPECT_EQ(QMVector::SquaredDistance(QM_X_AXIS, QM_Y_AXIS), 2.0);
    EXPECT_DOUBLE_EQ(QMVector::Distance(QM_X_AXIS, QM_Y_AXIS), std::sqrt(2.0));
}

TEST(QMOVector, Angle)
{
    // The expected value is pi rounded to float and widened to double, about 8.7e-8 above kPi. An
    // exact comparison with kPi would fail, yet the same angle in degrees comes out as exactly
    // 180.
    EXPECT_EQ(QM_X_AXIS.GetAngle(QM_NEG_X_AXIS, false), 3.1415927410125732);
    EXPECT_EQ(QM_X_AXIS.GetAngle(QM_NEG_X_AXIS, true), 180.0);
    // The second vector has length 2, so the lengths must be divided out before the arc cosine is
    // taken.
    EXPECT_EQ(QM_X_AXIS.GetAngle(QMVector(0, 2, 0), false), std::acos(0.0));
    // A zero vector has no direction; the angle is defined as 0 instead of a not-a-number from 0 /
    // 0.
    EXPECT_EQ(QM_ZERO_VECTOR.GetAngle(QM_X_AXIS, false), 0.0);
    // The true angle is about 1e-5, but its cosine differs from 1 by only 5e-11 and is taken as 1,
    // so very small angles collapse to exactly 0.
    EXPECT_EQ(QM_X_AXIS.GetAngle(QMVector(1, 1e-5, 0), false), 0.0);
    EXPECT_NEAR(QM_X_AXIS.GetAngle(QMVector(1, 1, 0), true), 45.0, 1e-5);
}

TEST(QMOVector, Parallel)
{
    EXPECT_TRUE(QMVector(2, 4, 6).IsParallel(QMVector(1, 2, 3)));
    EXPECT_TRUE(QMVector(-1, -2, -3).IsParallel(QMVector(1, 2, 3)));
    // The zero vector is parallel to the others when it is the object of the call. As the argument
    // it is parallel only to another zero vector, so the test is not symmetric.
    EXPECT_TRUE(QMVector(0, 0, 0).IsParallel(QMVector(1, 2, 3)));
    EXPECT_FALSE(QMVector(1, 0, 0).IsParallel(QMVector(0, 1, 0)));
    // Zeros in the argument allow no ratio, so the matching components must be zero as well: x = 0
    // passes and x = 1 fails.
    EXPECT_TRUE(QMVector(0, 0, 3).IsParallel(QMVector(0, 0, 1)));
    EXPECT_FALSE(QMVector(1, 0, 3).IsParallel(QMVector(0, 0, 1)));
    EXPECT_TRUE(QMVector(0, 0, 0).IsParallel(QMVector(0, 0, 0)));
    EXPECT_FALSE(QMVector(0, 0, 1).IsParallel(QMVector(0, 0, 0)));
}

TEST(QMOVector, ProjectAndPerpendicular)
{
    QMVector a(1, 1, 0);
    EXPECT_TRUE(a.ProjectToPlane(QM_Z_AXIS));
    expectNear(a, 1, 1, 0);
    // A vector along the normal leaves nothing in the plane. The call returns false and keeps the
    // vector as it was.
    QMVector b(0, 0, 5);
    EXPECT_FALSE(b.ProjectToPlane(QM_Z_AXIS));
    EXPECT_EQ(b, QMVector(0, 0, 5));
    // The normal has length 2 and must be normalized first. Used as it is, z would become 3 - 6*2
    // = -9 instead of 0.
    QMVector c(1, 2, 3);
    EXPECT_TRUE(c.ProjectToPlane(QMVector(0, 0, 2)));
    expectNear(c, 1, 2, 0);
    // The three expected values show three cases. With z nonzero the result is (1, 0, -x/z), here
    // -1/4; with z zero it is (1, -x/y, 0), here -1/2; the zero vector gets the y axis.
    EXPECT_EQ(QM_ZERO_VECTOR.GetPerpendicular(), QMVector(0, 1, 0));
    EXPECT_EQ(QMVector(1, 2, 4).GetPerpendicular(), QMVector(1, 0, -0.25));
    EXPECT_EQ(QMVector(1, 2, 0).GetPerpendicular(), QMVector(1, -0.5, 0));
    EXPECT_EQ(QMVector(1, 2, 4).GetPerpendicular().Dot(QMVector(1, 2, 4)), 0.0);
}

TEST(QMOVector, Rotations)
{
    // Positive angles turn x to y about z, y to z about x, and z to x about y.
    QMVector v(1, 0, 0);
    v.RotateZ(kPi / 2);
    expectNear(v, 0, 1, 0);
    QMVector w(1, 0, 0);
    // The axis has length 2 and still gives a pure rotation, so Rotate does not need a unit axis.
    w.Rotate(QMVector(0, 0, 2), kPi / 2);
    expectNear(w, 0, 1, 0);
    QMVector y(0, 1, 0);
    y.RotateX(kPi / 2);
    expectNear(y, 0, 0, 1);
    QMVector z(0, 0, 1);
    z.RotateY(kPi / 2);
    expectNear(z, 1, 0, 0);
    QMVector u(1, 2, 3);
    // A zero axis defines no rotation, so the vector must stay exactly as it was.
    u.Rotate(QM_ZERO_VECTOR, 1.0);
    EXPECT_EQ(u, QMVector(1, 2, 3));
    QMVector d(1, 0, 0);
    // A third of a turn about the diagonal (1, 1, 1) moves each axis to the next, so x becomes y.
    d.Rotate(QMVector(1, 1, 1), 2 * kPi / 3);
    expectNear(d, 0, 1, 0);
    QMVector4 q;
    QMAxisAngleToQuat(QM_Z_AXIS, kPi / 2, &q);
    QMVector e(1, 0, 0);
    e.Rotate(q);
    expectNear(e, 0, 1, 0);
}

TEST(QMOVector, Transform)
{
    QMMatrix4 m;
    m.SetIdentity();
    // The translation sits in elements 12 to 14. Transform adds it, as for a point, while
    // TransformVector leaves it out, as for a direction.
    m.v[12] = 10;
    m.v[13] = 20;
    m.v[14] = 30;
    QMVector p(1, 2, 3);
    p.Transform(m);
    EXPECT_EQ(p, QMVector(11, 22, 33));
    QMVector d(1, 2, 3);
    d.TransformVector(m);
    EXPECT_EQ(d, QMVector(1, 2, 3));
    // The 99 must play no part: the vector is transformed as if its w were 1. With 99, x would
    // become 1 + 99*10 = 991 instead of 11. The result's w comes from the bottom row: 1*1 + 1 = 2.
    QMVector4 h(1, 2, 3, 99);
    m.v[3] = 1; // bottom row (1, 0, 0, 1)
    h.Transform(m);
    EXPECT_EQ(h, QMVector4(11, 22, 33, 2));
    EXPECT_NE(h, QMVector4(11, 22, 33, 1));
}

TEST(QMOVector, Quaternions)
{
    // The starting values differ from the expected ones, so the checks prove that both outputs are
    // written even when there is no rotation.
    QMVector axis(7, 7, 7);
    QMreal angle = -1;
    QMQuatToAxisAngle(QMVector4(0, 0, 0, 1), &axis, &angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(axis, QM_ZERO_VECTOR);
    // A quaternion holds the sine and cosine of half the angle, so kPi / 4 stands for a rotation
    // by kPi / 2.
    const double s = std::sin(kPi / 4), c = std::cos(kPi / 4);
    QMQuatToAxisAngle(QMVector4(0, 0, s, c), &axis, &angle);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    expectNear(axis, 0, 0, 1);
    // Either output may be left out by passing null.
    QMQuatToAxisAngle(QMVector4(0, 0, s, c), nullptr, nullptr);
    // An unnormalized scalar part does not give not-a-numbers.
    QMQuatToAxisAngle(QMVector4(0, 0, 0, 1.0000001), &axis, &angle);
    // The arc cosine of 1.0000001 is not a number and would fail this comparison, so the value has
    // to be brought back to 1 first.
    EXPECT_EQ(angle, 0.0);

    QMVector4 q;
    // The axis of length 3 is normalized: z is the plain sine of the half angle, not three times
    // it.
    QMAxisAngleToQuat(QMVector(0, 0, 3), kPi / 2, &q);
    EXPECT_NEAR(q.z, s, 1e-15);
    EXPECT_NEAR(q.w, c, 1e-15);
    // With a zero axis the vector part is zero but w is still cos(0.5), so the result is not a
    // unit quaternion.
    QMAxisAngleToQuat(0, 0, 0, 1.0, &q);
    EXPECT_EQ(q.x, 0.0);
    EXPECT_DOUBLE_EQ(q.w, std::cos(0.5));

    QMVector4 zero(0, 0, 0, 0);
    QMQuatNormalize(&zero);
    EXPECT_EQ(zero, QMVector4(0, 0, 0, 0));
    QMVector4 big(0, 0, 3, 4);
    QMQuatNormalize(&big);
    EXPECT_EQ(big, QMVector4(0, 0, 0.6, 0.8));

    QMVector4 r;
    // The product is normalized: one times (0, 0, 3, 4) is divided by its length 5.
    QMQuatMultiply(QMVector4(0, 0, 0, 1), QMVector4(0, 0, 3, 4), &r);
    EXPECT_EQ(r, QMVector4(0, 0, 0.6, 0.8));
    // Result aliasing an operand.
    QMVector4 q1(0, 0, s, c), q2(0, 0, s, c);
    // Two quarter turns make a half turn: z = 2*s*c = 1 and w = c*c - s*s = 0. Writing into the
    // result before both operands are read would spoil the later components.
    QMQuatMultiply(q1, q2, &q1);
    EXPECT_NEAR(q1.z, 1.0, 1e-12);
    EXPECT_NEAR(q1.w, 0.0, 1e-12);

    qdltest::ExpectAsserts expect;
    // A null output is reported by an assertion that names the parameter, and the call returns
    // without writing.
    QMAxisAngleToQuat(QM_X_AXIS, 1.0, nullptr);
    QMQuatNormalize(nullptr);
    QMQuatMultiply(q1, q2, nullptr);
    EXPECT_TRUE(expect.saw("pQuat"));
    EXPECT_TRUE(expect.saw("pResult"));
}

} // namespace

} // namespace test_QMOVector
