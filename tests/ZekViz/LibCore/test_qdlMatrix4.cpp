/*
 * Checks the 4x4 and 3x3 matrices: storage order, element access, conversion between precisions,
 * products, inversion, transposition and the builders for rotation and translation. Constructor
 * arguments are given row by row while data() exposes them column by column, and many expected
 * values rest on that difference. Inversion tests cover singular, very small and NaN input as well
 * as ordinary matrices.
 */
#include "qdlMatrix3.h"
#include "qdlMatrix4.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Being usable in static_assert proves that the constants need no run-time initialisation, so
// other static objects can read them at start-up.
static_assert(qdl::Matrix4<float>::IDENTITY.data()[15] == 1.0f, "IDENTITY is a compile-time value");
static_assert(qdl::Matrix4<double>::ZERO.data()[0] == 0.0, "ZERO is a compile-time value");

// Each element has its own value, so a swapped row and column shows up. The rows form an
// arithmetic progression, which makes the matrix singular and lets the inversion test use it as
// well.
qdl::Matrix4<double> oneToSixteen()
{
    return qdl::Matrix4<double>(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

void expectProductIsIdentity(const qdl::Matrix4<double>& a, const qdl::Matrix4<double>& b, double tol)
{
    const qdl::Matrix4<double> p = a * b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p.rowCol(r, c), r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

TEST(Matrix4, DefaultIsIdentity)
{
    const qdl::Matrix4<double> m;
    EXPECT_TRUE(m.isIdentity());
    qdl::Matrix4<double> negZero;
    // -0.0 compares equal to 0.0, so the matrix remains an identity; a bytewise comparison would
    // fail here. NaN compares unequal to everything and breaks it.
    negZero.setRowCol(0, 1, -0.0);
    EXPECT_TRUE(negZero.isIdentity());
    negZero.setRowCol(2, 3, std::nan(""));
    EXPECT_FALSE(negZero.isIdentity());
    EXPECT_EQ(qdl::Matrix4<float>::IDENTITY.data()[5], 1.0f);
}

TEST(Matrix4, ColumnMajorStorage)
{
    const qdl::Matrix4<double> m = oneToSixteen();
    const double* d = m.data();
    EXPECT_EQ(d[0], 1.0);
    // Element (row, col) is at data()[row + 4 * col]: index 1 is row 1 of column 0, which holds 5,
    // and index 4 starts column 1 with 2.
    EXPECT_EQ(d[1], 5.0);
    EXPECT_EQ(d[2], 9.0);
    EXPECT_EQ(d[3], 13.0);
    EXPECT_EQ(d[4], 2.0);
    EXPECT_EQ(m.rowCol(0, 3), 4.0);
    EXPECT_EQ(m.rowCol(3, 0), 13.0);
}

TEST(Matrix4, RowColOutOfRangeReports)
{
    const qdl::Matrix4<double> m = oneToSixteen();
    qdltest::ExpectAsserts expect;
    // Row 4 is reported, and the call then yields 13, the element at (3, 0), instead of reading
    // outside column 0.
    EXPECT_EQ(m.rowCol(4, 0), 13.0);
    EXPECT_TRUE(expect.saw("row >= 0 && row < 4"));
    qdl::Matrix4<double> n;
    n.setRowCol(0, -1, 5.0);
    EXPECT_TRUE(expect.saw("col >= 0 && col < 4"));
}

TEST(Matrix4, ConversionAndSet)
{
    const qdl::Matrix4<double> m = oneToSixteen();
    const qdl::Matrix4<float> f(m);
    EXPECT_EQ(f.data()[1], 5.0f);
    qdl::Matrix4<double> back;
    back.set(f);
    EXPECT_EQ(back.rowCol(2, 1), 10.0);
    // A double beyond the float range becomes an infinity, without undefined behaviour.
    qdl::Matrix4<double> huge;
    huge.setRowCol(0, 0, 1e300);
    qdl::Matrix4<float> hf;
    hf.set(huge);
    EXPECT_TRUE(std::isinf(hf.data()[0]));
    hf.setFromMatrix4d(m);
    EXPECT_EQ(hf.rowCol(2, 1), 10.0f);
}

TEST(Matrix4, ProductAndVector)
{
    const qdl::Matrix4<double> a = oneToSixteen();
    const qdl::Matrix4<double> i;
    qdl::Matrix4<double> p = a * i;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(p.data()[k], a.data()[k]);
    // The target is also both operands, so the product has to be complete before it is stored. p
    // equals a here, giving 1 + 10 + 27 + 52 = 90 for the first element.
    p = p * p;
    EXPECT_EQ(p.rowCol(0, 0), 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);
    // The vector is a column on the right, so (1, 0, 0, 1) adds columns 0 and 3: x is 1 + 4 and w
    // is 13 + 16.
    const qdl::Vector4<double> v = a * qdl::Vector4<double>(1, 0, 0, 1);
    EXPECT_EQ(v.x(), 1.0 + 4.0);
    EXPECT_EQ(v.w(), 13.0 + 16.0);
}

TEST(Matrix4, Inversion)
{
    qdl::Matrix4<double> zero = qdl::Matrix4<double>::ZERO;
    EXPECT_FALSE(zero.invert());
    EXPECT_EQ(zero.data()[0], 0.0);
    bool ok = true;
    // A failed getInverted clears the flag and returns the zero matrix, not a copy of its input.
    const qdl::Matrix4<double> zi = qdl::Matrix4<double>(oneToSixteen()).getInverted(&ok);
    EXPECT_FALSE(ok);  // 1..16 is singular
    for (int k = 0; k < 16; ++k) EXPECT_EQ(zi.data()[k], 0.0);

    // The determinant is 1e-100, tiny but not zero, so comparing it with a fixed epsilon would
    // wrongly reject this matrix.
    qdl::Matrix4<double> tiny;
    tiny.setRowCol(0, 0, 1e-100);
    EXPECT_TRUE(tiny.invert());
    EXPECT_DOUBLE_EQ(tiny.rowCol(0, 0), 1e100);

    // The determinant is about 1e-60, below the smallest positive float. It would become zero in
    // single precision, so the inversion must not depend on a float determinant.
    qdl::Matrix4<float> f;
    f.data()[0] = 1e-30f;
    f.data()[5] = 1e-30f;
    EXPECT_TRUE(f.invert());
    EXPECT_FLOAT_EQ(f.data()[0], 1e30f);
    EXPECT_FLOAT_EQ(f.data()[5], 1e30f);
    EXPECT_EQ(f.data()[10], 1.0f);

    const qdl::Matrix4<double> g(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 3, 2, 0, 2, 1, 5);
    const qdl::Matrix4<double> gi = g.getInverted(&ok);
    EXPECT_TRUE(ok);
    // Both orders are checked, since a true inverse works from the left and from the right.
    expectProductIsIdentity(g, gi, 1e-12);
    expectProductIsIdentity(gi, g, 1e-12);

    qdl::Matrix4<double> nan;
    // A NaN determinant is not equal to zero, so a plain zero test would let this matrix through;
    // inversion has to fail for it.
    nan.setRowCol(1, 1, std::nan(""));
    EXPECT_FALSE(nan.invert());
}

TEST(Matrix4, Builders)
{
    const double halfPi = qdl::Math::PI_D / 2;
    qdl::Vector3<double> x(1, 0, 0);
    // The axis has length 5, so it must be normalised before use. A quarter turn about +z takes +x
    // to +y.
    x.transformVector(qdl::Matrix4<double>::fromRotation(qdl::Vector3<double>(0, 0, 5), halfPi));
    EXPECT_NEAR(x.x(), 0.0, 1e-6);
    EXPECT_NEAR(x.y(), 1.0, 1e-6);
    EXPECT_NEAR(x.z(), 0.0, 1e-6);

    // A zero axis has no direction to normalise. The result is then cos(0.5) on the first three
    // diagonal elements, 1 on the last and 0 elsewhere, which is not a rotation.
    const qdl::Matrix4<double> z = qdl::Matrix4<double>::fromRotation(qdl::Vector3<double>(0, 0, 0), 0.5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double expected = (r == c) ? (r == 3 ? 1.0 : std::cos(0.5)) : 0.0;
            EXPECT_DOUBLE_EQ(z.rowCol(r, c), expected);
        }

    const qdl::Matrix4<double> t = qdl::Matrix4<double>::fromTranslation(qdl::Vector3<double>(1, 2, 3));
    // The translation occupies the last column, elements 12 to 14 in column-major storage.
    EXPECT_EQ(t.data()[12], 1.0);
    EXPECT_EQ(t.data()[14], 3.0);
    qdl::Vector3<double> origin(0, 0, 0);
    origin.transformPoint(t);
    EXPECT_EQ(origin.y(), 2.0);
    // transformVector ignores the translation, so a direction stays as it is, while transformPoint
    // above moved the origin.
    qdl::Vector3<double> dir(0, 1, 0);
    dir.transformVector(t);
    EXPECT_EQ(dir.y(), 1.0);
    EXPECT_EQ(dir.x(), 0.0);

    qdl::Matrix4<float> pre;
    pre.translatePreMultiply(qdl::Vector3<float>(1, 2, 3));
    const qdl::Matrix4<float> ft = qdl::Matrix4<float>::fromTranslation(qdl::Vector3<float>(1, 2, 3));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(pre.data()[k], ft.data()[k]);
    qdl::Matrix4<float> s;
    s.setTranslation(qdl::Vector3<float>(4, 5, 6));
    EXPECT_EQ(s.data()[13], 5.0f);
}

TEST(Matrix4, TransposeAndMatrix3)
{
    const qdl::Matrix4<float> m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const qdl::Matrix4<float> t = m.getTransposed();
    // The transposed data reads 1, 2, ... in the order of the constructor arguments, because
    // transposing cancels the column-major layout.
    EXPECT_EQ(t.data()[0], 1.0f);
    EXPECT_EQ(t.data()[1], 2.0f);
    EXPECT_EQ(t.data()[4], 5.0f);
    const qdl::Matrix3<float> m3 = m.toMatrix3();
    // The upper left 3x3 block is copied with a column stride of 3 instead of 4: index 3 is
    // element (0, 1), value 2, and index 8 is element (2, 2), value 11.
    EXPECT_EQ(m3.data()[0], 1.0f);
    EXPECT_EQ(m3.data()[1], 5.0f);
    EXPECT_EQ(m3.data()[3], 2.0f);
    EXPECT_EQ(m3.data()[8], 11.0f);
}

TEST(Matrix3, InvertAndTranspose)
{
    qdl::Matrix3<float> m(2, 0, 0, 0, 4, 0, 0, 0, 8);
    EXPECT_TRUE(m.invert());
    EXPECT_EQ(m.data()[0], 0.5f);
    EXPECT_EQ(m.data()[8], 0.125f);

    const qdl::Matrix3<float> g(1, 2, 0, 0, 1, 3, 4, 0, 1);
    qdl::Matrix3<float> gi(g);
    EXPECT_TRUE(gi.invert());
    // (row 0 of g) . (column 0 of gi) is 1.
    const float* a = g.data();
    const float* b = gi.data();
    EXPECT_NEAR(a[0] * b[0] + a[3] * b[1] + a[6] * b[2], 1.0f, 1e-6f);
    EXPECT_NEAR(a[0] * b[3] + a[3] * b[4] + a[6] * b[5], 0.0f, 1e-6f);

    // Row 1 is twice row 0, so the determinant is 0. The failed inversion leaves the elements as
    // they were.
    qdl::Matrix3<float> singular(1, 2, 3, 2, 4, 6, 0, 0, 1);
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(singular.data()[3], 2.0f);

    qdl::Matrix3<float> t(1, 2, 3, 4, 5, 6, 7, 8, 9);
    t.transpose();
    EXPECT_EQ(t.data()[1], 2.0f);
    EXPECT_EQ(t.data()[3], 4.0f);
}

} // namespace
