// : QMMatrix4 and the basis-to-basis matrix; QM_UNDEFINED_MATRIX.
#include "QMOMatrix.h"
#include "QMOVector.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <stdexcept>
#include <type_traits>

namespace test_QMOMatrix {

namespace {

const double kPi = 3.14159265358979323846;

// SetIdentity is called explicitly because most tests below build on this value through Translate,
// Rotate or Scale, which combine with what the matrix already holds.
QMMatrix4 identity()
{
    QMMatrix4 m;
    m.SetIdentity();
    return m;
}

QMMatrix4 sample()
{
    QMMatrix4 m;
    // Listed column by column: (2, 1, 0, 0), (-1, 3, 1, 0), (0.5, 0, 4, 0), (1, 2, 3, 1). The
    // matrix is not symmetric, so swapping rows and columns shows up, and its determinant is 28.5,
    // so it can be inverted.
    const double vals[16] = {2, 1, 0, 0, -1, 3, 1, 0, 0.5, 0, 4, 0, 1, 2, 3, 1};
    m.Set(vals);
    return m;
}

// The tolerance is absolute and applies to each element by itself. A mismatch does not stop the
// loop, so one run reports every element that differs.
void expectMatrixNear(const QMMatrix4& a, const QMMatrix4& b, double eps = 1e-12)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.v[i], b.v[i], eps) << "element " << i;
}

void expectNear(const QMVector& v, double x, double y, double z, double eps = 1e-12)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Both checks happen at compile time, so a violation breaks the build instead of failing a test
// run.
TEST(QMOMatrix, PlainValue)
{
    static_assert(std::is_trivially_copyable<QMMatrix4>::value, "moved bytewise by the matrix array");
    // 16 * 8 bytes = 128 leaves no room for a vtable pointer, padding or an extra member.
    static_assert(sizeof(QMMatrix4) == 128, "sixteen doubles");
}

TEST(QMOMatrix, LayoutIsColumnMajor)
{
    QMMatrix4 m(0.0);
    // m[3] yields a pointer to the start of column 3, so row 1 of it is element 4 * 3 + 1 = 13.
    m[3][1] = 5.0; // column 3, row 1
    EXPECT_EQ(m.v[13], 5.0);
    m.SetIdentity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.v[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0 : 0.0);
    EXPECT_TRUE(m.IsIdentity());
    // IsIdentity allows a tiny deviation: 1e-61 still passes, 1e-50 does not, so the limit lies
    // between the two.
    m.v[12] = 1e-61;
    EXPECT_TRUE(m.IsIdentity());
    m.v[12] = 1e-50;
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_EQ(m.Ptr(), m.v);
    const QMMatrix4& cm = m;
    EXPECT_EQ(cm[2], m.v + 8);
}

TEST(QMOMatrix, UndefinedAndConstant)
{
    for (int i = 0; i < 16; ++i) {
        // Every element is checked here, although IsUndefined looks at the first one alone; code
        // that tests single elements relies on the full fill.
        EXPECT_EQ(QM_UNDEFINED_MATRIX.v[i], DBL_MAX);
        EXPECT_TRUE(QMIsUndefined(QM_UNDEFINED_MATRIX.v[i]));
    }
    EXPECT_TRUE(QM_UNDEFINED_MATRIX.IsUndefined());
    QMMatrix4 m = identity();
    m.v[5] = DBL_MAX;
    EXPECT_FALSE(m.IsUndefined()); // only v[0] counts
    m.SetUndefined();
    EXPECT_TRUE(m.IsUndefined());
    EXPECT_EQ(m, QM_UNDEFINED_MATRIX);
    // The one-argument constructor fills all sixteen elements, not just the diagonal; 1.0 would
    // therefore not give the identity.
    QMMatrix4 k(2.5);
    for (double x : k.v) EXPECT_EQ(x, 2.5);
    k.SetZero();
    for (double x : k.v) EXPECT_EQ(x, 0.0);
}

TEST(QMOMatrix, CopySetGetCompare)
{
    QMMatrix4 a = sample();
    QMMatrix4 b(a);
    EXPECT_EQ(a, b);
    QMMatrix4 c;
    c.Set(a);
    EXPECT_EQ(c, a);
    double out[16];
    a.Get(out);
    EXPECT_EQ(std::memcmp(out, a.v, sizeof out), 0);
    // v[7] is 0 in the sample, so even 1e-20 counts as different in both modes of IsEqual. The
    // change of 1e-14 to v[1] = 1 further down is larger but accepted when exact is false, so the
    // tolerance is not one fixed absolute limit.
    c.v[7] = 1e-20;
    EXPECT_NE(c, a);
    EXPECT_FALSE(c.IsEqual(a, true));
    EXPECT_FALSE(c.IsEqual(a, false));
    c = a;
    c.v[1] *= 1 + 1e-14;
    EXPECT_NE(c, a);
    EXPECT_TRUE(c.IsEqual(a, false));
    QMMatrix4 n = a;
    n.v[2] = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal to itself, so a matrix holding one is not equal to itself either. A
    // bytewise comparison or a same-address shortcut in operator== would break this.
    EXPECT_FALSE(n == n);
}

TEST(QMOMatrix, PreconditionsAreReportedAndSafe)
{
    // Failed asserts are looked up by the text of their condition, so rewording a condition in the
    // library means changing the strings here as well. Execution goes on after each failed assert,
    // which lets the test check the fallback result too.
    qdltest::ExpectAsserts expect;
    QMMatrix4 a = sample();
    // Setting a matrix from itself is reported, but the values must survive it.
    a.Set(a);
    EXPECT_EQ(a, sample());
    EXPECT_TRUE(expect.saw("v != m.v"));
    a.Set(static_cast<const QMreal*>(nullptr));
    a.Get(nullptr);
    EXPECT_TRUE(expect.saw("pfM"));
    EXPECT_EQ(a[7], a.v); // out of range: column 0
    EXPECT_EQ(a[-1], a.v);
    EXPECT_TRUE(expect.saw("i >= 0 && i < 4"));
    QMMatrix4::Multiply(a, a, nullptr);
    EXPECT_TRUE(expect.saw("pM"));
    a.Adjoint(nullptr);
    EXPECT_FALSE(a.Invert(nullptr));
    EXPECT_TRUE(expect.saw("pOut"));
    a.GetQuaternion(nullptr);
    a.GetQuaternionTransposed(nullptr);
    EXPECT_TRUE(expect.saw("pRotQuat"));
    // A zero divisor is reported and the division is still carried out: element 0 becomes 2 / 0 =
    // infinity.
    QMMatrix4 d = a / 0.0;
    EXPECT_TRUE(std::isinf(d.v[0]));
    a /= 0.0;
    EXPECT_TRUE(expect.saw("fS != 0.0f"));
}

TEST(QMOMatrix, SubMatrix)
{
    QMMatrix4 m(0.0);
    const double sub[6] = {1, 2, 3, 4, 5, 6};
    // The arguments after the data are first column, first row, number of columns, number of rows.
    // The source is packed by column, so 1, 2, 3 land in column 1, rows 1 to 3 (elements 5 to 7),
    // and 4, 5, 6 in elements 9 to 11.
    m.SetSubMatrix(sub, 1, 1, 2, 3);
    EXPECT_EQ(m.v[5], 1.0);
    EXPECT_EQ(m.v[6], 2.0);
    EXPECT_EQ(m.v[7], 3.0);
    EXPECT_EQ(m.v[9], 4.0);
    EXPECT_EQ(m.v[10], 5.0);
    EXPECT_EQ(m.v[11], 6.0);
    // Element 4 is just above the block and element 13 in the column to its right; both must stay
    // zero.
    EXPECT_EQ(m.v[4], 0.0);
    EXPECT_EQ(m.v[13], 0.0);
    double back[6] = {0};
    m.GetSubMatrix(back, 1, 1, 2, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], sub[i]);
    // One column of four rows starting at column 3, row 0 covers elements 12 to 15.
    m.FillSubMatrix(9.0, 3, 0, 1, 4);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(m.v[12 + r], 9.0);
}

TEST(QMOMatrix, SubMatrixOutOfRangeTouchesNothing)
{
    qdltest::ExpectAsserts expect;
    QMMatrix4 m(0.0);
    const double sub[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Column 2 plus 3 columns ends at 5, beyond the 4 available. Each following call breaks
    // another condition, so every check is reached on its own.
    m.SetSubMatrix(sub, 2, 0, 3, 1);
    m.SetSubMatrix(sub, 0, 4, 1, 1);
    m.FillSubMatrix(1.0, -1, 0, 1, 1);
    // The sum 3 + 0x7fffffff does not fit in an int. A wrapped negative sum would look like it is
    // within the limit, yet the call has to be refused.
    m.FillSubMatrix(1.0, 3, 3, 1, 0x7fffffff);
    m.SetSubMatrix(nullptr, 0, 0, 1, 1);
    double out[2] = {7, 7};
    // Row 3 plus 2 rows ends at 5, so nothing is copied, not even the first element, which on its
    // own would be in range.
    m.GetSubMatrix(out, 0, 3, 1, 2);
    EXPECT_EQ(out[0], 7.0);
    for (double x : m.v) EXPECT_EQ(x, 0.0);
    EXPECT_TRUE(expect.saw("(iOrigCol + iNumCols) <= 4"));
    EXPECT_TRUE(expect.saw("(iOrigRow >= 0) && (iOrigRow < 4)"));
    EXPECT_TRUE(expect.saw("(iOrigCol >= 0) && (iOrigCol < 4)"));
    EXPECT_TRUE(expect.saw("(iOrigRow + iNumRows) <= 4"));
    EXPECT_TRUE(expect.saw("pfSub"));
}

TEST(QMOMatrix, SubMatrixUnderThrowActionThrowsWithoutWriting)
{
    // The action is a static setting shared with the other tests, so it has to be put back before
    // this test ends. A failing EXPECT_THROW does not leave the function, so the reset below is
    // still reached.
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_THROW);
    QMMatrix4 m(0.0);
    EXPECT_THROW(m.FillSubMatrix(1.0, 2, 0, 3, 1), std::logic_error);
    // Under the continue action this index falls back to column 0; here the exception must come
    // before any pointer is returned.
    EXPECT_THROW((void)m[4], std::logic_error);
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    for (double x : m.v) EXPECT_EQ(x, 0.0);
    qdltest::takeAsserts();
}

TEST(QMOMatrix, Arithmetic)
{
    const QMMatrix4 a = sample();
    QMMatrix4 twice = a * 2.0;
    // Doubling and halving only change the binary exponent of these values, so exact comparison is
    // justified.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(twice.v[i], 2 * a.v[i]);
    EXPECT_EQ(a, sample()); // unchanged
    EXPECT_EQ(2.0 * a, twice);
    QMMatrix4 half = a / 2.0;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(half.v[i], a.v[i] / 2);
    EXPECT_EQ(a + a, twice);
    EXPECT_EQ(twice - a, a);
    EXPECT_EQ(-a + a, QMMatrix4(0.0));
    EXPECT_EQ(+a, a);
    QMMatrix4 b = a;
    b += a;
    EXPECT_EQ(b, twice);
    b -= a;
    EXPECT_EQ(b, a);
    b *= 3.0;
    b /= 3.0;
    // Multiplying by 3 and dividing again may round in the last bit, hence the tolerant comparison
    // instead of EXPECT_EQ.
    EXPECT_TRUE(b.IsEqual(a, false));
}

TEST(QMOMatrix, MultiplyOrderAndAliasing)
{
    QMMatrix4 a = sample();
    QMMatrix4 b = identity();
    b.Rotate(0, 0, 1, 0.3);
    b.Translate(1, -2, 0.5);
    QMMatrix4 ab;
    QMMatrix4::Multiply(a, b, &ab);
    // a * b applies b first.
    QMVector p(1, 2, 3), q(1, 2, 3);
    // p takes the product in one step and q takes b and then a; both have to arrive at the same
    // point.
    p.Transform(ab);
    q.Transform(b);
    q.Transform(a);
    expectNear(p, q.x, q.y, q.z, 1e-12);
    QMMatrix4 a1 = a, b1 = b;
    // The output is also the left operand. Writing results straight into it would destroy elements
    // that later sums still need, so Multiply must finish reading its inputs before it overwrites
    // them. The cases below do the same with the right operand and with both.
    QMMatrix4::Multiply(a1, b1, &a1);
    EXPECT_EQ(a1, ab);
    QMMatrix4 a2 = a, b2 = b;
    QMMatrix4::Multiply(a2, b2, &b2);
    EXPECT_EQ(b2, ab);
    QMMatrix4 s = a;
    QMMatrix4::Multiply(s, s, &s);
    EXPECT_EQ(s, a * a);
    EXPECT_EQ(a * b, ab);
    QMMatrix4 c = a;
    c *= b;
    EXPECT_EQ(c, ab);
}

TEST(QMOMatrix, TranslateScaleRotate)
{
    QMMatrix4 t = identity();
    t.Translate(1, 2, 3);
    EXPECT_EQ(t.v[12], 1.0);
    EXPECT_EQ(t.v[13], 2.0);
    EXPECT_EQ(t.v[14], 3.0);
    QMMatrix4 s = identity();
    s.Scale(2, 2, 2);
    QMMatrix4 pre = s;
    // PreTranslate acts before the scaling already in the matrix, so the offset is doubled: (1, 2,
    // 3) becomes (2, 4, 6). Translate acts after it and keeps (1, 2, 3).
    pre.PreTranslate(1, 2, 3);
    EXPECT_EQ(pre.v[12], 2.0);
    EXPECT_EQ(pre.v[13], 4.0);
    EXPECT_EQ(pre.v[14], 6.0);
    QMMatrix4 post = s;
    post.Translate(QMVector(1, 2, 3));
    EXPECT_EQ(post.v[12], 1.0);
    EXPECT_EQ(post.v[13], 2.0);
    EXPECT_EQ(post.v[14], 3.0);

    QMMatrix4 r = identity();
    r.Rotate(QM_Z_AXIS, kPi / 2);
    QMVector p(1, 0, 0);
    p.Transform(r);
    expectNear(p, 0, 1, 0);
    QMMatrix4 rt = identity();
    // The transpose of a rotation is its inverse, so the same angle turns x to -y instead of y.
    rt.RotateTransposed(QM_Z_AXIS, kPi / 2);
    QMVector q(1, 0, 0);
    q.Transform(rt);
    expectNear(q, 0, -1, 0);
    // Rotation after translation: the translation is rotated too.
    QMMatrix4 tr = identity();
    tr.Translate(1, 0, 0);
    tr.Rotate(0, 0, 1, kPi / 2);
    // The origin shows where the translation ends up: it moves to (1, 0, 0) and then turns to (0,
    // 1, 0). Composed in the opposite order it would end at (1, 0, 0).
    QMVector o(0, 0, 0);
    o.Transform(tr);
    expectNear(o, 0, 1, 0);
}

TEST(QMOMatrix, Quaternions)
{
    // A quaternion holds the sine and cosine of half the angle, so 45 degrees here stands for a
    // turn of 90 degrees about z.
    const double s = std::sin(kPi / 4), c = std::cos(kPi / 4);
    QMMatrix4 m;
    m.SetFromQuaternion(QMVector4(0, 0, s, c));
    QMVector p(1, 0, 0);
    p.Transform(m);
    expectNear(p, 0, 1, 0);
    QMMatrix4 mt;
    mt.SetFromQuaternionTransposed(QMVector4(0, 0, s, c));
    QMVector q(1, 0, 0);
    q.Transform(mt);
    expectNear(q, 0, -1, 0);
    EXPECT_EQ(mt, m.GetTransposed());
    QMMatrix4 z;
    // A quaternion of length zero describes no rotation; the result is the identity rather than
    // the NaNs that dividing by its length would give.
    z.SetFromQuaternion(QMVector4(0, 0, 0, 0));
    EXPECT_EQ(z, identity());

    QMVector4 out(9, 9, 9, 9);
    identity().GetQuaternion(&out);
    EXPECT_EQ(out, QMVector4(0, 0, 0, 1));

    // Round trips for unit quaternions with w > 0, through every branch.
    const QMVector4 quats[] = {QMVector4(0, 0, s, c), QMVector4(0.5, 0.5, 0.5, 0.5),
                               QMVector4(0.9, 0.1, 0.1, std::sqrt(1 - 0.83)),
                               QMVector4(0.1, 0.9, 0.1, std::sqrt(1 - 0.83)),
                               QMVector4(0.1, 0.1, 0.9, std::sqrt(1 - 0.83)), QMVector4(1, 0, 0, 0),
                               QMVector4(0, 1, 0, 0), QMVector4(0, 0, 1, 0)};
    // For a unit quaternion the trace of the 3x3 part is 4 * w * w - 1. The list gives 1 for the
    // first entry, 0 for the second, -0.32 for the three with a 0.9 component and -1 for the half
    // turns, with x, y and z each being the largest component in turn.
    for (const QMVector4& qu : quats) {
        QMMatrix4 r;
        r.SetFromQuaternion(qu);
        QMVector4 back;
        r.GetQuaternion(&back);
        // q and -q are the same rotation.
        const double sign = (back.x * qu.x + back.y * qu.y + back.z * qu.z + back.w * qu.w) < 0 ? -1 : 1;
        EXPECT_NEAR(sign * back.x, qu.x, 1e-9);
        EXPECT_NEAR(sign * back.y, qu.y, 1e-9);
        EXPECT_NEAR(sign * back.z, qu.z, 1e-9);
        EXPECT_NEAR(sign * back.w, qu.w, 1e-9);
        QMMatrix4 rt;
        rt.SetFromQuaternionTransposed(qu);
        QMVector4 backT;
        // The transposed reader must undo the transposed writer; mixing the two pairs would give
        // the inverse rotation.
        rt.GetQuaternionTransposed(&backT);
        const double signT = (backT.x * qu.x + backT.y * qu.y + backT.z * qu.z + backT.w * qu.w) < 0 ? -1 : 1;
        EXPECT_NEAR(signT * backT.x, qu.x, 1e-9);
        EXPECT_NEAR(signT * backT.w, qu.w, 1e-9);
    }
}

TEST(QMOMatrix, AxesAndFrames)
{
    QMMatrix4 m;
    // The arguments become the columns, so each is the image of one coordinate axis: x goes to y,
    // and y goes to -x.
    m.SetAxes(QM_Y_AXIS, QM_NEG_X_AXIS, QM_Z_AXIS);
    QMVector p(1, 0, 0);
    p.Transform(m);
    expectNear(p, 0, 1, 0);
    EXPECT_EQ(m.v[15], 1.0);
    EXPECT_EQ(m.v[3], 0.0);
    QMVector x, z;
    // A null pointer means that axis is not wanted.
    m.GetAxes(&x, nullptr, &z);
    EXPECT_EQ(x, QM_Y_AXIS);
    EXPECT_EQ(z, QM_Z_AXIS);

    // Frame b = (y, -x) rotated by 90 degrees about z against frame a = (x, y).
    QMMatrix4 f;
    // The axes of frame b have lengths 2 and 3, but the result is a pure rotation: the first axis
    // maps to (0, 1, 0), not (0, 2, 0).
    f.SetFrameTransform(QM_X_AXIS, QM_Y_AXIS, QMVector(0, 2, 0), QMVector(-3, 0, 0));
    QMVector q(1, 0, 0); // first axis of frame b
    q.Transform(f);
    expectNear(q, 0, 1, 0);
    // No third axis was passed. It follows from the first two, here y cross -x = z, so z maps to
    // itself.
    QMVector r(0, 0, 1);
    r.Transform(f);
    expectNear(r, 0, 0, 1);
}

TEST(QMOMatrix, TransposeDeterminantInverse)
{
    QMMatrix4 a = sample();
    QMMatrix4 t = a.GetTransposed();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t.v[4 * c + r], a.v[4 * r + c]);
    t.Transpose();
    EXPECT_EQ(t, a);
    EXPECT_EQ(identity().Determinant(), 1.0);
    QMMatrix4 sc = identity();
    sc.Scale(2, 3, 4);
    EXPECT_DOUBLE_EQ(sc.Determinant(), 24.0);
    // det(sample) = det of the 3x3 upper-left block (bottom row 0 0 0 1).
    const double d3 = QMDeterminant3(2, 1, 0, -1, 3, 1, 0.5, 0, 4);
    // The nine values are the columns of the block passed as rows, which leaves a determinant
    // unchanged: 2 * 12 + 1 * 4.5 = 28.5.
    EXPECT_DOUBLE_EQ(a.Determinant(), d3);
    EXPECT_DOUBLE_EQ(QMDeterminant2(1, 2, 3, 4), -2.0);

    QMMatrix4 inv;
    EXPECT_TRUE(a.Invert(&inv));
    // Both orders are checked, against a right and a left inverse.
    expectMatrixNear(a * inv, identity());
    expectMatrixNear(inv * a, identity());
    expectMatrixNear(a.GetInverted(), inv);
    QMMatrix4 self = a;
    EXPECT_TRUE(self.Invert());
    expectMatrixNear(self, inv);

    QMMatrix4 adj;
    a.Adjoint(&adj);
    // A matrix times its adjoint is the determinant times the identity, so the diagonal is 28.5
    // here.
    expectMatrixNear(a * adj, identity() * a.Determinant());
    QMMatrix4 adjSelf = a;
    // The output is the input itself, so the cofactors must be computed from the old values before
    // any is overwritten.
    adjSelf.Adjoint(&adjSelf);
    EXPECT_EQ(adjSelf, adj);

    QMMatrix4 tr = identity();
    tr.Translate(1, 2, 3);
    QMMatrix4 tinv = tr.GetInverted();
    EXPECT_EQ(tinv.v[12], -1.0);
    EXPECT_EQ(tinv.v[13], -2.0);
    EXPECT_EQ(tinv.v[14], -3.0);
}

TEST(QMOMatrix, SingularInverseIsRefused)
{
    QMMatrix4 s = identity();
    s.v[0] = 1e-61; // determinant 1e-61
    // The fill of 7 shows that a refused Invert leaves the output alone. GetInverted has no status
    // to return and gives a zero matrix instead.
    QMMatrix4 out(7.0);
    EXPECT_FALSE(s.Invert(&out));
    EXPECT_EQ(out, QMMatrix4(7.0));
    EXPECT_EQ(s.GetInverted(), QMMatrix4(0.0));
    QMMatrix4 self = s;
    EXPECT_FALSE(self.Invert());
    EXPECT_EQ(self, s);
    QMMatrix4 nan = identity();
    // The determinant becomes NaN, for which every ordered comparison is false. A test that only
    // asks whether the magnitude is below the limit would let it through.
    nan.v[0] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan.Invert(&out));
    EXPECT_FALSE(QMMatrix4(0.0).Invert(&out));
}

TEST(QMOMatrix, BasisTransform)
{
    QMMatrix4 m;
    const QMVector same[2] = {QM_X_AXIS, QM_Y_AXIS};
    // Null origins are allowed and leave out the translation.
    EXPECT_TRUE(QMComputeBasisTransform(same, same, nullptr, nullptr, &m));
    EXPECT_TRUE(m.IsIdentity());

    const QMVector rotated[2] = {QM_Y_AXIS, QM_NEG_X_AXIS};
    EXPECT_TRUE(QMComputeBasisTransform(same, rotated, nullptr, nullptr, &m));
    QMMatrix4 rz = identity();
    rz.Rotate(QM_Z_AXIS, kPi / 2);
    expectMatrixNear(m, rz, 1e-6);

    const QMVector o(0, 0, 0), no(1, 2, 3);
    EXPECT_TRUE(QMComputeBasisTransform(same, same, &o, &no, &m));
    EXPECT_NEAR(m.v[12], 1.0, 1e-12);
    EXPECT_NEAR(m.v[13], 2.0, 1e-12);
    EXPECT_NEAR(m.v[14], 3.0, 1e-12);

    // A general case: the old axes are carried onto the new ones.
    QMVector n0(1, 1, 0), n1(-1, 1, 1);
    n0.Normalize();
    // The dot product is 0 for these start values, so nothing is subtracted yet; the step keeps
    // the pair perpendicular if they are changed.
    n1 = n1 - n0 * n1.Dot(n0);
    n1.Normalize();
    const QMVector general[2] = {n0, n1};
    const QMVector o2(5, -1, 2), no2(-3, 4, 0);
    EXPECT_TRUE(QMComputeBasisTransform(same, general, &o2, &no2, &m));
    QMVector a = QM_X_AXIS, b = QM_Y_AXIS, p = o2;
    // Axes are directions and go through TransformVector, without the translation. The origin o2
    // is a point and needs Transform, which includes it.
    a.TransformVector(m);
    b.TransformVector(m);
    p.Transform(m);
    expectNear(a, n0.x, n0.y, n0.z, 1e-6);
    expectNear(b, n1.x, n1.y, n1.z, 1e-6);
    expectNear(p, no2.x, no2.y, no2.z, 1e-5);

    // Opposite first axes.
    const QMVector flipped[2] = {QM_NEG_X_AXIS, QM_Y_AXIS};
    EXPECT_TRUE(QMComputeBasisTransform(same, flipped, nullptr, nullptr, &m));
    // The cross product of x and -x is zero, so it cannot supply an axis to turn about. Keeping y
    // fixed singles out the half turn about y.
    QMVector fx = QM_X_AXIS, fy = QM_Y_AXIS;
    fx.TransformVector(m);
    fy.TransformVector(m);
    expectNear(fx, -1, 0, 0, 1e-6);
    expectNear(fy, 0, 1, 0, 1e-6);
}

TEST(QMOMatrix, BasisTransformRefusesDegenerateAxes)
{
    QMMatrix4 m(5.0);
    const QMVector good[2] = {QM_X_AXIS, QM_Y_AXIS};
    const QMVector zero[2] = {QM_ZERO_VECTOR, QM_Y_AXIS};
    const QMVector parallel[2] = {QM_X_AXIS, QMVector(-2, 0, 0)};
    // Unlike a refused Invert, a refused basis transform does write its output: the fives are
    // replaced by the identity.
    EXPECT_FALSE(QMComputeBasisTransform(good, zero, nullptr, nullptr, &m));
    EXPECT_TRUE(m.IsIdentity());
    m.SetAll(5.0);
    EXPECT_FALSE(QMComputeBasisTransform(parallel, good, nullptr, nullptr, &m));
    EXPECT_TRUE(m.IsIdentity());

    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(QMComputeBasisTransform(nullptr, good, nullptr, nullptr, &m));
    EXPECT_TRUE(expect.saw("pOrgB && pNewB"));
    EXPECT_FALSE(QMComputeBasisTransform(good, good, nullptr, nullptr, nullptr));
    EXPECT_TRUE(expect.saw("pM"));
}

TEST(QMOMatrix, BasisRotationTakesAxesAsTheyCome)
{
    // On usable axes it is the basis transform.
    const QMVector same[2] = {QM_X_AXIS, QM_Y_AXIS};
    const QMVector rotated[2] = {QM_Y_AXIS, QM_NEG_X_AXIS};
    const QMVector o(1, 0, 0), no(0, 0, 5);
    QMMatrix4 a, b;
    // Usable axes must give exactly the same elements, translation included, so the comparison has
    // no tolerance.
    EXPECT_TRUE(QMComputeBasisRotation(same, rotated, &o, &no, &a));
    EXPECT_TRUE(QMComputeBasisTransform(same, rotated, &o, &no, &b));
    EXPECT_EQ(a, b);

    // A zero axis or parallel axes still give a rotation: true, nothing refused.
    const QMVector zero[2] = {QM_ZERO_VECTOR, QM_Y_AXIS};
    const QMVector parallel[2] = {QM_X_AXIS, QMVector(-2, 0, 0)};
    EXPECT_TRUE(QMComputeBasisRotation(same, zero, nullptr, nullptr, &a));
    EXPECT_TRUE(a.IsIdentity());
    EXPECT_TRUE(QMComputeBasisRotation(parallel, same, nullptr, nullptr, &a));
    // The second axis (-2, 0, 0) lands on (0, 2, 0): it takes the direction of the new second axis
    // and keeps its length of 2. The determinant of 1 confirms that nothing is scaled or mirrored.
    QMVector second = parallel[1];
    second.TransformVector(a);
    expectNear(second, 0, 2, 0, 1e-6);
    EXPECT_NEAR(a.Determinant(), 1.0, 1e-12);

    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(QMComputeBasisRotation(same, nullptr, nullptr, nullptr, &a));
    EXPECT_FALSE(QMComputeBasisRotation(same, same, nullptr, nullptr, nullptr));
    // Comparing the whole list also proves that each call reports exactly one assert, in this
    // order.
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"pOrgB && pNewB", "pM"}));
}

} // namespace

} // namespace test_QMOMatrix
