#pragma once
// Double-precision 4x4 matrix QMMatrix4, with QM_UNDEFINED_MATRIX
//.
//
// Storage is column-major: the element in row r and column c is v[4c + r]
// (the order of qdl::Matrix4<double>); operator[](c) is column c. Points are
// column vectors, p' = M*p, so the translation lies in v[12], v[13], v[14] and
// a product A*B applies B first.
//
// A plain value: one member, trivially copyable, the default constructor
// leaves the elements unset. Copy construction and assignment are the
// compiler's (a bytewise copy); Set(m) is the asserting copy ("v != m.v").

#include "QMOMath.h"
#include "QMOTypes.h"
#include "QMOVector.h"

#include <cfloat>

class QMMatrix4 {
public:
    QMreal v[16];

    QMMatrix4() = default;
    // Every element set to value.
    constexpr explicit QMMatrix4(QMreal value) : v{}
    {
        for (int i = 0; i < 16; ++i) v[i] = value;
    }

    // Asserts "v != m.v" and copies the sixteen values (onto themselves after
    // a failed assertion, which changes nothing).
    void Set(const QMMatrix4& m);
    // Copy from / to sixteen values in storage order; both assert "pfM" and do
    // nothing for null.
    void Set(const QMreal* pfM);
    void Get(QMreal* pfM) const;
    void SetAll(QMreal value);
    void SetZero() { SetAll(0.0); }
    void SetIdentity();
    void SetUndefined() { SetAll(DBL_MAX); }

    // Diagonal elements QMFeq(element, 1, 1e-12), all others QMIsZero.
    QMbool IsIdentity() const;
    // QMIsUndefined of v[0] alone.
    QMbool IsUndefined() const { return QMIsUndefined(v[0]); }

    // Column i (rows 0..3). Asserts "i >= 0 && i < 4"; another index yields column 0.
    QMreal* operator[](int i);
    const QMreal* operator[](int i) const;
    const QMreal* Ptr() const { return v; }

    // Exact comparison of the sixteen elements (a not-a-number never equals).
    QMbool operator==(const QMMatrix4& m) const;
    QMbool operator!=(const QMMatrix4& m) const { return !(*this == m); }
    // Exact, or every element pair QMFeq with 1e-12.
    QMbool IsEqual(const QMMatrix4& m, QMbool bExact) const;

    QMMatrix4& operator+=(const QMMatrix4& m);
    QMMatrix4& operator-=(const QMMatrix4& m);
    QMMatrix4& operator*=(QMreal s);
    // Asserts "fS != 0.0f", then divides every element (IEEE results for 0).
    QMMatrix4& operator/=(QMreal fS);
    // this = this * m.
    QMMatrix4& operator*=(const QMMatrix4& m);
    QMMatrix4 operator+() const { return *this; }
    QMMatrix4 operator-() const;

    // *pM = a * b; any of the three may be the same object. Asserts "pM".
    static void Multiply(const QMMatrix4& a, const QMMatrix4& b, QMMatrix4* pM);

    // Translation after the present transform (M = T*M).
    void Translate(QMreal tx, QMreal ty, QMreal tz);
    void Translate(const QMVector& t) { Translate(t.x, t.y, t.z); }
    // Translation before the present transform (M = M*T).
    void PreTranslate(QMreal tx, QMreal ty, QMreal tz);
    // Scaling after the present transform (M = S*M).
    void Scale(QMreal sx, QMreal sy, QMreal sz);
    // Rotation after the present transform (M = R*M), radians, right-handed.
    void Rotate(QMreal ax, QMreal ay, QMreal az, QMreal angle);
    void Rotate(const QMVector& axis, QMreal angle) { Rotate(axis.x, axis.y, axis.z, angle); }
    // The transposed rotation (by -angle) after the present transform.
    void RotateTransposed(QMreal ax, QMreal ay, QMreal az, QMreal angle);
    void RotateTransposed(const QMVector& axis, QMreal angle) { RotateTransposed(axis.x, axis.y, axis.z, angle); }

    // Rotation matrix of a quaternion (a zero quaternion gives the identity) and back.
    void SetFromQuaternion(const QMVector4& q);
    // Asserts "pRotQuat"; writes (0, 0, 0, 1) first.
    void GetQuaternion(QMVector4* pRotQuat) const;
    // The transposed pair.
    void SetFromQuaternionTransposed(const QMVector4& q);
    void GetQuaternionTransposed(QMVector4* pRotQuat) const;

    // Columns 0..2 = (axis, 0), column 3 = (0, 0, 0, 1).
    void SetAxes(const QMVector& xAxis, const QMVector& yAxis, const QMVector& zAxis);
    // The first three components of columns 0..2; each output may be null.
    void GetAxes(QMVector* pXAxis, QMVector* pYAxis, QMVector* pZAxis) const;
    // Turns coordinates in the frame (b1, b2, b1 x b2) into coordinates in the
    // frame (a1, a2, a1 x a2).
    void SetFrameTransform(const QMVector& a1, const QMVector& a2, const QMVector& b1, const QMVector& b2);

    // Block operations; the block is stored column by column with iNumRows
    // values per column. Each asserts "(iOrigCol >= 0) && (iOrigCol < 4)",
    // "(iOrigRow >= 0) && (iOrigRow < 4)", "(iOrigCol + iNumCols) <= 4" and
    // "(iOrigRow + iNumRows) <= 4" (the array forms "pfSub" first) and does
    // nothing when one fails.
    void SetSubMatrix(const QMreal* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows);
    void FillSubMatrix(QMreal value, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows);
    void GetSubMatrix(QMreal* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows) const;

    void Transpose();
    QMMatrix4 GetTransposed() const;

    // Cofactor expansion along the first column.
    QMreal Determinant() const;
    // The adjugate; pOut may be this matrix. Asserts "pOut".
    void Adjoint(QMMatrix4* pOut) const;
    // Asserts "pOut". False, with *pOut untouched, when |determinant| is below
    // 1e-60 (or not a number); otherwise *pOut = inverse.
    QMbool Invert(QMMatrix4* pOut) const;
    QMbool Invert() { return Invert(this); }
    // The inverse, or the zero matrix for a singular matrix.
    QMMatrix4 GetInverted() const;
};

QMMatrix4 operator+(const QMMatrix4& a, const QMMatrix4& b);
QMMatrix4 operator-(const QMMatrix4& a, const QMMatrix4& b);
QMMatrix4 operator*(const QMMatrix4& m, QMreal s);
QMMatrix4 operator*(QMreal s, const QMMatrix4& m);
// Asserts "fS != 0.0f"; divides every element.
QMMatrix4 operator/(const QMMatrix4& m, QMreal fS);
QMMatrix4 operator*(const QMMatrix4& a, const QMMatrix4& b);

// a*d - b*c.
inline QMreal QMDeterminant2(QMreal a, QMreal b, QMreal c, QMreal d) { return a * d - b * c; }
// Determinant of the 3x3 matrix with columns (a1, a2, a3), (b1, b2, b3), (c1, c2, c3).
inline QMreal QMDeterminant3(QMreal a1, QMreal a2, QMreal a3, QMreal b1, QMreal b2, QMreal b3, QMreal c1,
                             QMreal c2, QMreal c3)
{
    return a1 * (b2 * c3 - c2 * b3) - b1 * (a2 * c3 - c2 * a3) + c1 * (a2 * b3 - b2 * a3);
}

// The rotation that turns pOrgB[0] into the direction of pNewB[0] (about
// their cross product, or about pNewB[1] when that is exactly zero; no turn
// for an angle that is zero by QMIsZero), then the turned pOrgB[1] into the
// direction of pNewB[1] (about their cross product, or pNewB[0]). When both
// points are given, the translation that carries the turned old point onto
// the new point follows (Translate). Degenerate axes are taken as they come
// (a zero axis has the angle 0). Asserts "pOrgB && pNewB" and "pM" (false
// for null); otherwise true.
QMbool QMComputeBasisRotation(const QMVector* pOrgB, const QMVector* pNewB, const QMVector* pOrgPoint,
                              const QMVector* pNewPoint, QMMatrix4* pM);

// Named constant: all sixteen elements DBL_MAX.
constexpr QMMatrix4 QM_UNDEFINED_MATRIX(DBL_MAX);
