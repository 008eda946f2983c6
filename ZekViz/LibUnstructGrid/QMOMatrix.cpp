// QMMatrix4.
#include "QMOMatrix.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// A virtual method or a hand-written copy operation or destructor in QMMatrix4 would stop the
// build here.
static_assert(std::is_trivially_copyable<QMMatrix4>::value, "QMMatrix4 is moved bytewise by the grid arrays");
static_assert(sizeof(QMMatrix4) == 16 * sizeof(QMreal), "QMMatrix4 is sixteen doubles and nothing else");

namespace {

// Element (r, c) of a column-major array.
inline QMreal at(const QMreal* v, int r, int c) { return v[4 * c + r]; }

// The 3x3 minor of v without row r and column c.
QMreal minor3(const QMreal* v, int r, int c)
{
    // Lists the three rows and columns that remain, in ascending order: r = 1 leaves rows 0, 2, 3.
    // The order matters for the sign of the minor.
    int rows[3], cols[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != r) rows[k++] = i;
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != c) cols[k++] = i;
    return QMDeterminant3(at(v, rows[0], cols[0]), at(v, rows[1], cols[0]), at(v, rows[2], cols[0]),
                          at(v, rows[0], cols[1]), at(v, rows[1], cols[1]), at(v, rows[2], cols[1]),
                          at(v, rows[0], cols[2]), at(v, rows[1], cols[2]), at(v, rows[2], cols[2]));
}

// Checks the block arguments of the sub-matrix operations (sums in 64 bits).
bool subMatrixArgsOk(int iOrigCol, int iOrigRow, int iNumCols, int iNumRows)
{
    // The tests do not stop at the first failure, so one call reports each bad argument.
    bool ok = true;
    if (!((iOrigCol >= 0) && (iOrigCol < 4))) {
        QDL_ASSERT_EXPR(false, "(iOrigCol >= 0) && (iOrigCol < 4)");
        ok = false;
    }
    if (!((iOrigRow >= 0) && (iOrigRow < 4))) {
        QDL_ASSERT_EXPR(false, "(iOrigRow >= 0) && (iOrigRow < 4)");
        ok = false;
    }
    // The wide sum keeps a huge count from overflowing into a passing value. A count of zero or
    // less passes, and the callers' loops then touch nothing.
    if (!((static_cast<std::int64_t>(iOrigCol) + iNumCols) <= 4)) {
        QDL_ASSERT_EXPR(false, "(iOrigCol + iNumCols) <= 4");
        ok = false;
    }
    if (!((static_cast<std::int64_t>(iOrigRow) + iNumRows) <= 4)) {
        QDL_ASSERT_EXPR(false, "(iOrigRow + iNumRows) <= 4");
        ok = false;
    }
    return ok;
}

} // namespace

void QMMatrix4::Set(const QMMatrix4& m)
{
    const bool distinct = this != &m;
    QDL_ASSERT_EXPR(distinct, "v != m.v");
    if (!distinct) return; // a copy onto itself changes nothing
    for (int i = 0; i < 16; ++i) v[i] = m.v[i];
}

// pfM must point to sixteen values, column after column as in v.
void QMMatrix4::Set(const QMreal* pfM)
{
    QDL_ASSERT(pfM);
    if (!pfM) return;
    for (int i = 0; i < 16; ++i) v[i] = pfM[i];
}

// pfM must have room for sixteen values; they come out column after column.
void QMMatrix4::Get(QMreal* pfM) const
{
    QDL_ASSERT(pfM);
    if (!pfM) return;
    for (int i = 0; i < 16; ++i) pfM[i] = v[i];
}

void QMMatrix4::SetAll(QMreal value)
{
    for (int i = 0; i < 16; ++i) v[i] = value;
}

void QMMatrix4::SetIdentity()
{
    // Element (r, c) sits at 4 * c + r, so the diagonal is at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) v[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// The two tests differ greatly in strictness: a diagonal element may be off by 1e-12 relative to
// 1, but an off-diagonal one must be below 1e-60. A rounding residue such as 1e-17 off the
// diagonal therefore gives false.
QMbool QMMatrix4::IsIdentity() const
{
    for (int i = 0; i < 16; ++i) {
        if (i % 5 == 0) {
            if (!QMFeq(v[i], 1.0, 1e-12)) return false;
        } else if (!QMIsZero(v[i])) {
            return false;
        }
    }
    return true;
}

// The pointer is to column i, so m[c][r] is row r of column c. An index out of range is reported
// and falls back to column 0, which keeps the pointer inside v.
QMreal* QMMatrix4::operator[](int i)
{
    QDL_ASSERT(i >= 0 && i < 4);
    if (i < 0 || i >= 4) i = 0;
    return v + 4 * i;
}

const QMreal* QMMatrix4::operator[](int i) const
{
    QDL_ASSERT(i >= 0 && i < 4);
    if (i < 0 || i >= 4) i = 0;
    return v + 4 * i;
}

// Exact comparison: a not-a-number makes two matrices unequal, even a matrix and itself, while 0
// and -0 count as equal.
QMbool QMMatrix4::operator==(const QMMatrix4& m) const
{
    for (int i = 0; i < 16; ++i)
        if (!(v[i] == m.v[i])) return false;
    return true;
}

QMbool QMMatrix4::IsEqual(const QMMatrix4& m, QMbool bExact) const
{
    if (bExact) return *this == m;
    // The tolerance is relative to the larger element, so it does not help against zero: 0 and
    // 1e-17 differ, 0 and 1e-61 do not.
    for (int i = 0; i < 16; ++i)
        if (!QMFeq(v[i], m.v[i], 1e-12)) return false;
    return true;
}

QMMatrix4& QMMatrix4::operator+=(const QMMatrix4& m)
{
    for (int i = 0; i < 16; ++i) v[i] += m.v[i];
    return *this;
}

QMMatrix4& QMMatrix4::operator-=(const QMMatrix4& m)
{
    for (int i = 0; i < 16; ++i) v[i] -= m.v[i];
    return *this;
}

QMMatrix4& QMMatrix4::operator*=(QMreal s)
{
    for (int i = 0; i < 16; ++i) v[i] *= s;
    return *this;
}

QMMatrix4& QMMatrix4::operator/=(QMreal fS)
{
    QDL_ASSERT(fS != 0.0f);
    for (int i = 0; i < 16; ++i) v[i] /= fS;
    return *this;
}

// The result is *this times m, so for column vectors m acts first. The output is also the left
// operand, which Multiply allows for.
QMMatrix4& QMMatrix4::operator*=(const QMMatrix4& m)
{
    Multiply(*this, m, this);
    return *this;
}

QMMatrix4 QMMatrix4::operator-() const
{
    QMMatrix4 r;
    for (int i = 0; i < 16; ++i) r.v[i] = -v[i];
    return r;
}

void QMMatrix4::Multiply(const QMMatrix4& a, const QMMatrix4& b, QMMatrix4* pM)
{
    QDL_ASSERT(pM);
    if (!pM) return;
    QMMatrix4 ta, tb;
    const QMMatrix4* pa = &a;
    const QMMatrix4* pb = &b;
    // The loops below clear *pM and then add into it, so an operand that is also the output must
    // be read from a copy. Both copies are made when a matrix is multiplied by itself in place.
    if (pM == &a) {
        ta = a;
        pa = &ta;
    }
    if (pM == &b) {
        tb = b;
        pb = &tb;
    }
    for (int i = 0; i < 16; ++i) pM->v[i] = 0.0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) pM->v[4 * c + r] += pa->v[4 * k + r] * pb->v[4 * c + k];
}

// Multiplies by the translation from the left, so it acts after the existing transform. With
// bottom row (0, 0, 0, 1) only v[12] to v[14] change; carrying w keeps the result right for other
// bottom rows too.
void QMMatrix4::Translate(QMreal tx, QMreal ty, QMreal tz)
{
    for (int c = 0; c < 4; ++c) {
        const QMreal w = v[4 * c + 3];
        v[4 * c + 0] += tx * w;
        v[4 * c + 1] += ty * w;
        v[4 * c + 2] += tz * w;
    }
}

// Multiplies by the translation from the right, so it acts before the existing transform. For a
// uniform scale of 2, tx = 5 adds 10 to v[12], where Translate would add 5. Only the last column
// is written and only the other three are read, so no copy is needed.
void QMMatrix4::PreTranslate(QMreal tx, QMreal ty, QMreal tz)
{
    for (int r = 0; r < 4; ++r) v[12 + r] += tx * v[r] + ty * v[4 + r] + tz * v[8 + r];
}

// Scales the rows, that is, after the existing transform, and so the translation too: v[12] = 5
// with sx = 2 becomes 10.
void QMMatrix4::Scale(QMreal sx, QMreal sy, QMreal sz)
{
    for (int c = 0; c < 4; ++c) {
        v[4 * c + 0] *= sx;
        v[4 * c + 1] *= sy;
        v[4 * c + 2] *= sz;
    }
}

// The turn is about the origin and acts after the existing transform, so an existing translation
// is turned as well. A quarter turn about z carries x onto y. A zero axis yields the identity
// rotation.
void QMMatrix4::Rotate(QMreal ax, QMreal ay, QMreal az, QMreal angle)
{
    QMVector4 q;
    QMAxisAngleToQuat(ax, ay, az, angle, &q);
    QMMatrix4 r;
    r.SetFromQuaternion(q);
    Multiply(r, *this, this);
}

// The transpose of a rotation is its inverse, so this turns the opposite way to Rotate for the
// same arguments.
void QMMatrix4::RotateTransposed(QMreal ax, QMreal ay, QMreal az, QMreal angle)
{
    QMVector4 q;
    QMAxisAngleToQuat(ax, ay, az, angle, &q);
    QMMatrix4 r;
    r.SetFromQuaternionTransposed(q);
    Multiply(r, *this, this);
}

namespace {

// The rotation of a quaternion by rows; transposed writes row r as column r.
void setFromQuaternion(QMreal* v, const QMVector4& q, bool transposed)
{
    const QMreal n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Dividing by the squared length lets a quaternion of other than unit length give a proper
    // rotation: (0, 0, 2, 2) has n = 8 and f = 0.25, so zz and wz are 1, a quarter turn about z. A
    // zero quaternion gives f = 0 and the identity.
    const QMreal f = n > 0.0 ? 2.0 / n : 0.0;
    const QMreal xx = q.x * q.x * f, yy = q.y * q.y * f, zz = q.z * q.z * f;
    const QMreal xy = q.x * q.y * f, xz = q.x * q.z * f, yz = q.y * q.z * f;
    const QMreal wx = q.w * q.x * f, wy = q.w * q.y * f, wz = q.w * q.z * f;
    const QMreal m[3][3] = {{1.0 - (yy + zz), xy - wz, xz + wy},
                            {xy + wz, 1.0 - (xx + zz), yz - wx},
                            {xz - wy, yz + wx, 1.0 - (xx + yy)}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) v[transposed ? 4 * r + c : 4 * c + r] = m[r][c];
    // The translation and bottom row are reset, so nothing of the former matrix survives.
    v[3] = v[7] = v[11] = 0.0;
    v[12] = v[13] = v[14] = 0.0;
    v[15] = 1.0;
}

} // namespace

void QMMatrix4::SetFromQuaternion(const QMVector4& q) { setFromQuaternion(v, q, false); }

// Gives the same matrix as SetFromQuaternion with x, y and z negated.
void QMMatrix4::SetFromQuaternionTransposed(const QMVector4& q) { setFromQuaternion(v, q, true); }

void QMMatrix4::GetQuaternion(QMVector4* pRotQuat) const
{
    QDL_ASSERT(pRotQuat);
    if (!pRotQuat) return;
    // The identity stands as the result when a branch below finds no usable divisor.
    pRotQuat->Set(0.0, 0.0, 0.0, 1.0);
    const QMreal m00 = at(v, 0, 0), m01 = at(v, 0, 1), m02 = at(v, 0, 2);
    const QMreal m10 = at(v, 1, 0), m11 = at(v, 1, 1), m12 = at(v, 1, 2);
    const QMreal m20 = at(v, 2, 0), m21 = at(v, 2, 1), m22 = at(v, 2, 2);
    const QMreal T = m00 + m11 + m22;
    // For a rotation T + 1 is 4 * w * w, so a positive trace means w is well away from zero and
    // can serve as divisor. A quarter turn about z has T = 1 and s of about 0.3536, giving z = 2 *
    // s and w = 0.25 / s, both about 0.7071.
    if (T > static_cast<QMreal>(1e-8f)) {
        const QMreal s = 0.5 / std::sqrt(T + 1.0);
        pRotQuat->Set((m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25 / s);
        return;
    }
    // With w possibly near zero, the largest diagonal element picks the largest of x, y and z as
    // divisor instead. A half turn about x has diagonal (1, -1, -1): which is 0, s = 4 and the
    // quaternion is (1, 0, 0, 0).
    int which = 0;
    if (m00 < m11) which = (m22 > m11) ? 2 : 1;
    else which = (m22 > m00) ? 2 : 0;
    if (which == 0) {
        const QMreal s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        // Written so that a not-a-number is refused along with zero; the identity set above
        // remains.
        if (!(s > 0.0)) return;
        pRotQuat->Set(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    } else if (which == 1) {
        const QMreal s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        if (!(s > 0.0)) return;
        pRotQuat->Set((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s);
    } else {
        const QMreal s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        if (!(s > 0.0)) return;
        pRotQuat->Set((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s);
    }
}

// Counterpart of SetFromQuaternionTransposed: it reads the 3x3 part with rows and columns
// exchanged. The quaternion may come back with the opposite sign, which stands for the same
// rotation.
void QMMatrix4::GetQuaternionTransposed(QMVector4* pRotQuat) const
{
    QDL_ASSERT(pRotQuat);
    if (!pRotQuat) return;
    pRotQuat->Set(0.0, 0.0, 0.0, 1.0);
    // Element (r, c) of the transposed 3x3.
    const QMreal m00 = at(v, 0, 0), m01 = at(v, 1, 0), m02 = at(v, 2, 0);
    const QMreal m10 = at(v, 0, 1), m11 = at(v, 1, 1), m12 = at(v, 2, 1);
    const QMreal m20 = at(v, 0, 2), m21 = at(v, 1, 2), m22 = at(v, 2, 2);
    const QMreal T = m00 + m11 + m22;
    // The trace branch reaches further here than in GetQuaternion: a turn of 170 degrees has T of
    // about -0.97 and still uses it, where GetQuaternion goes by the largest diagonal element. The
    // branches below are left for T at or below -1, as for half turns, or for a trace that is not
    // a number.
    if (T + 1.0 > 0.0) {
        const QMreal s = 0.5 / std::sqrt(T + 1.0);
        pRotQuat->Set((m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25 / s);
        return;
    }
    int which = 0;
    if (m00 < m11) which = (m22 > m11) ? 2 : 1;
    else which = (m22 > m00) ? 2 : 0;
    // s is zero by QMIsZero (or not a number): the identity stays.
    if (which == 0) {
        const QMreal s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        if (!(std::fabs(s) >= 1e-60)) return;
        pRotQuat->Set(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    } else if (which == 1) {
        const QMreal s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        if (!(std::fabs(s) >= 1e-60)) return;
        pRotQuat->Set((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s);
    } else {
        const QMreal s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        if (!(std::fabs(s) >= 1e-60)) return;
        pRotQuat->Set((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s);
    }
}

// The axes become the columns, so the matrix carries the unit x vector onto xAxis, and so on. They
// are stored as given, neither normalized nor made perpendicular, and any translation is cleared.
void QMMatrix4::SetAxes(const QMVector& xAxis, const QMVector& yAxis, const QMVector& zAxis)
{
    const QMVector* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c) {
        v[4 * c + 0] = axes[c]->x;
        v[4 * c + 1] = axes[c]->y;
        v[4 * c + 2] = axes[c]->z;
        v[4 * c + 3] = 0.0;
    }
    v[12] = v[13] = v[14] = 0.0;
    v[15] = 1.0;
}

void QMMatrix4::GetAxes(QMVector* pXAxis, QMVector* pYAxis, QMVector* pZAxis) const
{
    QMVector* axes[3] = {pXAxis, pYAxis, pZAxis};
    // Null outputs are skipped, so a caller can ask for one axis alone. Lengths are not
    // normalized: a scaled matrix gives scaled axes.
    for (int c = 0; c < 3; ++c)
        if (axes[c]) axes[c]->Set(v[4 * c + 0], v[4 * c + 1], v[4 * c + 2]);
}

// Element (r, c) is the dot product of axis r of frame a with axis c of frame b, so the matrix
// turns coordinates in frame b into coordinates in frame a. With a along x and y, b1 = y and b2 =
// -x, the first column is (0, 1, 0) and the second (-1, 0, 0).
void QMMatrix4::SetFrameTransform(const QMVector& a1, const QMVector& a2, const QMVector& b1, const QMVector& b2)
{
    const QMVector p = a1.GetNormalized();
    const QMVector q = a2.GetNormalized();
    // The cross product is normalized again because a1 and a2 need not be perpendicular. They are
    // not made so, and the result is a pure rotation only when both pairs are.
    const QMVector r = Cross(p, q).GetNormalized();
    const QMVector s[3] = {b1.GetNormalized(), b2.GetNormalized(), Cross(b1.GetNormalized(), b2.GetNormalized()).GetNormalized()};
    for (int c = 0; c < 3; ++c) {
        v[4 * c + 0] = p.Dot(s[c]);
        v[4 * c + 1] = q.Dot(s[c]);
        v[4 * c + 2] = r.Dot(s[c]);
        v[4 * c + 3] = 0.0;
    }
    v[12] = v[13] = v[14] = 0.0;
    v[15] = 1.0;
}

// pfSub is packed column after column with iNumRows values in each, without gaps. Column 3, row 0
// with one column and three rows writes v[12] to v[14], the translation. The arguments are checked
// before the first write, so a refused call changes nothing.
void QMMatrix4::SetSubMatrix(const QMreal* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows)
{
    QDL_ASSERT(pfSub);
    if (!subMatrixArgsOk(iOrigCol, iOrigRow, iNumCols, iNumRows) || !pfSub) return;
    for (int c = 0; c < iNumCols; ++c)
        for (int r = 0; r < iNumRows; ++r) v[4 * (iOrigCol + c) + iOrigRow + r] = pfSub[c * iNumRows + r];
}

void QMMatrix4::FillSubMatrix(QMreal value, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows)
{
    if (!subMatrixArgsOk(iOrigCol, iOrigRow, iNumCols, iNumRows)) return;
    for (int c = 0; c < iNumCols; ++c)
        for (int r = 0; r < iNumRows; ++r) v[4 * (iOrigCol + c) + iOrigRow + r] = value;
}

// Uses the same packing as SetSubMatrix, so a block read here can be written back there. On
// refused arguments pfSub is left untouched.
void QMMatrix4::GetSubMatrix(QMreal* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows) const
{
    QDL_ASSERT(pfSub);
    if (!subMatrixArgsOk(iOrigCol, iOrigRow, iNumCols, iNumRows) || !pfSub) return;
    for (int c = 0; c < iNumCols; ++c)
        for (int r = 0; r < iNumRows; ++r) pfSub[c * iNumRows + r] = v[4 * (iOrigCol + c) + iOrigRow + r];
}

void QMMatrix4::Transpose()
{
    // Starting r at c + 1 visits each pair once; over the full range each pair would be swapped
    // twice and end where it began.
    for (int c = 0; c < 4; ++c)
        for (int r = c + 1; r < 4; ++r) QMSwap(v[4 * c + r], v[4 * r + c]);
}

QMMatrix4 QMMatrix4::GetTransposed() const
{
    QMMatrix4 t(*this);
    t.Transpose();
    return t;
}

QMreal QMMatrix4::Determinant() const
{
    // Expansion along the first column, with alternating signs.
    return at(v, 0, 0) * minor3(v, 0, 0) - at(v, 1, 0) * minor3(v, 1, 0) + at(v, 2, 0) * minor3(v, 2, 0) -
           at(v, 3, 0) * minor3(v, 3, 0);
}

void QMMatrix4::Adjoint(QMMatrix4* pOut) const
{
    QDL_ASSERT(pOut);
    if (!pOut) return;
    // The minors need the original elements throughout, so the source is copied in case pOut is
    // this matrix.
    QMreal src[16];
    for (int i = 0; i < 16; ++i) src[i] = v[i];
    // adj(r, c) = cofactor(c, r).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The indices are passed exchanged, which does the transposing: element (0, 1) comes
            // from the minor without row 1 and column 0, negated. The sign is the same for (r, c)
            // and (c, r).
            const QMreal m = minor3(src, c, r);
            pOut->v[4 * c + r] = ((r + c) % 2 == 0) ? m : -m;
        }
}

QMbool QMMatrix4::Invert(QMMatrix4* pOut) const
{
    QDL_ASSERT(pOut);
    if (!pOut) return false;
    // Taken before Adjoint runs, since pOut may be this matrix and its elements are then
    // overwritten.
    const QMreal d = Determinant();
    // The limit is absolute, not relative to the elements: a diagonal matrix of four 1e-16 has
    // determinant 1e-64 and is refused. On false *pOut is left as it was, and a not-a-number is
    // refused too.
    if (!(std::fabs(d) >= 1e-60)) return false;
    Adjoint(pOut);
    for (int i = 0; i < 16; ++i) pOut->v[i] /= d;
    return true;
}

QMMatrix4 QMMatrix4::GetInverted() const
{
    // Invert does not report why it failed and its result is dropped here, so a matrix that cannot
    // be inverted returns r as built from 0.0. Callers who need to tell should use Invert.
    QMMatrix4 r(0.0);
    Invert(&r);
    return r;
}

QMMatrix4 operator+(const QMMatrix4& a, const QMMatrix4& b)
{
    QMMatrix4 r(a);
    r += b;
    return r;
}

QMMatrix4 operator-(const QMMatrix4& a, const QMMatrix4& b)
{
    QMMatrix4 r(a);
    r -= b;
    return r;
}

QMMatrix4 operator*(const QMMatrix4& m, QMreal s)
{
    QMMatrix4 r(m);
    r *= s;
    return r;
}

QMMatrix4 operator*(QMreal s, const QMMatrix4& m) { return m * s; }

QMMatrix4 operator/(const QMMatrix4& m, QMreal fS)
{
    QDL_ASSERT(fS != 0.0f);
    QMMatrix4 r;
    for (int i = 0; i < 16; ++i) r.v[i] = m.v[i] / fS;
    return r;
}

QMMatrix4 operator*(const QMMatrix4& a, const QMMatrix4& b)
{
    QMMatrix4 r;
    // The output is a fresh local, so Multiply makes no copies of its operands.
    QMMatrix4::Multiply(a, b, &r);
    return r;
}

// Builds the rotation in two turns, org0 onto new0 and then org1 onto new1, gathered in q. Both
// axis pairs are expected to be usable and to enclose the same angle; otherwise the second turn
// can move the first axis off new0 again.
QMbool QMComputeBasisRotation(const QMVector* pOrgB, const QMVector* pNewB, const QMVector* pOrgPoint,
                              const QMVector* pNewPoint, QMMatrix4* pM)
{
    QDL_ASSERT(pOrgB && pNewB);
    QDL_ASSERT(pM);
    if (!pOrgB || !pNewB || !pM) return false;
    const QMVector& org0 = pOrgB[0];
    const QMVector& org1 = pOrgB[1];
    const QMVector& new0 = pNewB[0];
    const QMVector& new1 = pNewB[1];

    // Turn org0 onto new0 first.
    QMVector4 q(0.0, 0.0, 0.0, 1.0);
    const QMreal a = org0.GetAngle(new0, false);
    if (!QMIsZero(a)) {
        QMVector axis = Cross(org0, new0);
        // Opposite vectors have no cross product to turn about. For perpendicular bases new1 is at
        // right angles to both, so a half turn about it carries org0 onto new0.
        if (axis.IsZero(true)) axis = new1;
        // The angle is negated because the matrix is written transposed, which reverses the turn
        // again. For org0 = x and new0 = y the axis is z, q holds -90 degrees and the matrix turns
        // by +90.
        QMAxisAngleToQuat(axis, -a, &q);
    }
    // This matrix is only an intermediate one, needed to see where the first turn leaves org1.
    pM->SetFromQuaternionTransposed(q);
    // Then the turned org1 onto new1.
    QMVector r = org1;
    r.TransformVector(*pM);
    const QMreal b = r.GetAngle(new1, false);
    if (!QMIsZero(b)) {
        QMVector axis = Cross(r, new1);
        // A half turn about new0 reverses the second axis while the first, already in place, stays
        // there.
        if (axis.IsZero(true)) axis = new0;
        QMVector4 q2;
        QMAxisAngleToQuat(axis, -b, &q2);
        // The factors look reversed, but transposing a product exchanges them: the matrix of q *
        // q2 written transposed applies q first and then q2.
        QMQuatMultiply(q, q2, &q);
    }
    pM->SetFromQuaternionTransposed(q);
    // Translate acts after the rotation, so the shift is measured from the turned point. If (1, 0,
    // 0) turns into (0, 1, 0) and the target is (5, 5, 0), the shift is (5, 4, 0). With either
    // point null the matrix stays a pure rotation about the origin.
    if (pOrgPoint && pNewPoint) {
        QMVector p = *pOrgPoint;
        p.Transform(*pM);
        pM->Translate(*pNewPoint - p);
    }
    return true;
}
