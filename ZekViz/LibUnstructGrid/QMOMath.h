#pragma once
// Scalar numeric helpers of the grid library, the clamp, swap and
// range tests, and the declarations of the quaternion functions
// and the basis-to-basis matrix (implemented in QMOMath.cpp).
//
// Tolerances: a double is zero below 1e-60, a float below 1e-30; tolerant
// equality is relative (1 +- 1e-12 for doubles, 1 +- 1e-6 for floats); a
// double is undefined from 1e308 upwards, a float from 2.99e38 upwards.

#include "QMOTypes.h"
#include "qdlAssert.h"

#include <cmath>
#include <cstdint>

class QMVector;
class QMVector4;
class QMMatrix4;

// ---------------------------------------------------------------------------
// Zero and undefined tests
// ---------------------------------------------------------------------------

// |x| < 1e-60.
inline QMbool QMIsZero(QMreal x) { return std::fabs(x) < 1e-60; }
// |x| < 1e-30, in single precision.
inline QMbool QMIsZero(QMfloat x) { return std::fabs(x) < 1e-30f; }

// True when x is not below 1e308; a not-a-number counts as undefined.
inline QMbool QMIsUndefined(QMreal x) { return !(x < 1e308); }
// True when f is not below 2.99e38; a not-a-number counts as undefined.
inline QMbool QMIsUndefinedFloat(QMfloat f) { return !(f < 2.99e38f); }

// ---------------------------------------------------------------------------
// Tolerant equality and ordering
// ---------------------------------------------------------------------------

// Relative equality: the operand of larger magnitude is the reference (b on a
// tie); both zero gives true; a subject of exactly 0 equals a reference that
// QMIsZero accepts; otherwise subject / reference must lie in [1-eps, 1+eps].
// Values of opposite sign never compare equal; a not-a-number never does.
inline QMbool QMFeq(QMreal a, QMreal b, const QMreal& eps = 1e-12)
{
    const bool aIsRef = std::fabs(a) > std::fabs(b);
    const QMreal r = aIsRef ? a : b;
    const QMreal s = aIsRef ? b : a;
    if (std::fabs(r) == 0.0) return s == 0.0;
    if (s == 0.0) return QMIsZero(r);
    const QMreal q = s / r;
    return (1.0 - eps) <= q && q <= (1.0 + eps);
}

// The same in single precision, true at once for two equal values.
inline QMbool QMFeq(QMfloat a, QMfloat b, const QMfloat& eps = 1e-6f)
{
    if (a == b) return true;
    const bool aIsRef = std::fabs(static_cast<double>(a)) > std::fabs(static_cast<double>(b));
    const QMfloat r = aIsRef ? a : b;
    const QMfloat s = aIsRef ? b : a;
    if (std::fabs(r) == 0.0f) return s == 0.0f;
    if (s == 0.0f) return QMIsZero(r);
    const QMfloat q = s / r;
    return (1.0f - eps) <= q && q <= (1.0f + eps);
}

inline QMbool QMFlt(QMfloat a, QMfloat b) { return !QMFeq(a, b) && a < b; }
inline QMbool QMFgt(QMfloat a, QMfloat b) { return !QMFeq(a, b) && a > b; }
inline QMbool QMFle(QMfloat a, QMfloat b) { return !QMFgt(a, b); }
inline QMbool QMFge(QMfloat a, QMfloat b) { return !QMFlt(a, b); }

// ---------------------------------------------------------------------------
// Signs and rounding
// ---------------------------------------------------------------------------

// -1 when x < 0, else 1 (zero gives 1).
inline int QMSign(QMfloat x) { return x < 0.0f ? -1 : 1; }
inline int QMSign(QMreal x) { return x < 0.0 ? -1 : 1; }

// Nearest integer, halves away from zero.
inline QMreal QMRound(QMreal x) { return x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5); }
// Computed in double, returned as float.
inline QMfloat QMRound(QMfloat x) { return static_cast<QMfloat>(QMRound(static_cast<QMreal>(x))); }

// x rounded to n decimal places, halves away from zero: t = x*10^(n+1) +- 5,
// divided by 10, truncated, divided by 10^n. The float overload stays in
// single precision throughout.
QMfloat QMRoundToDecimals(QMfloat x, int n);
QMreal QMRoundToDecimals(QMreal x, int n);

// x rounded to n significant digits (0 for QMIsZero(x); infinities and
// not-a-numbers are returned unchanged).
QMreal QMRoundToSignificantDigits(QMreal x, int n);

// INT_MAX when QMIsZero(b), else a / b in single precision truncated toward
// zero. A quotient beyond the int range (or not a number) gives INT_MAX, or
// INT_MIN for a large negative quotient.
int QMDivideToInt(QMfloat a, QMfloat b);

// -i*i when keepSign and i < 0, else i*i (wraps modulo 2^32 beyond the range).
int QMSignedSquare(int i, QMbool keepSign);
// 0 when |x| < 1e-18; else -x*x when keepSign and x < 0; else x*x.
QMfloat QMSignedSquare(QMfloat x, QMbool keepSign);
QMreal QMSignedSquare(QMreal x, QMbool keepSign);
// The cut-off square of the ray and line tests: QMSignedSquare of a double.
inline QMreal QMSquare(QMreal x, QMbool signedSquare = false) { return QMSignedSquare(x, signedSquare); }

// The least power of two not below n, computed by logarithms
// (subject to their rounding). 0 gives 1; n above 2^31 gives 0 (no unsigned
// power of two is large enough).
unsigned QMNextPowerOfTwo(unsigned n);
// 1 shifted left by e modulo 32.
unsigned QMPowerOfTwo(int e);
// ln(x) / ln(2).
QMreal QMLog2(QMreal x);

// ---------------------------------------------------------------------------
// Range tests, clamps and swaps
// ---------------------------------------------------------------------------

// min <= value <= max (false for a float that is not a number).
inline QMbool QMIsInRange(QMint value, QMint min, QMint max) { return min <= value && value <= max; }
inline QMbool QMIsInRange(QMuint value, QMuint min, QMuint max) { return min <= value && value <= max; }
inline QMbool QMIsInRange(QMfloat value, QMfloat min, QMfloat max) { return min <= value && value <= max; }

// Asserts max >= min, then (lower bound first) sets value to min when below
// it, else to max when above it. Returns whether the value changed. After a
// failed assertion the clamp goes on with the bounds given.
QMbool QMClamp(QMint& iValue, QMint iMin, QMint iMax);
QMbool QMClamp(QMuint& uiValue, QMuint uiMin, QMuint uiMax);
QMbool QMClamp(QMfloat& fValue, QMfloat fMin, QMfloat fMax);
QMbool QMClamp(QMreal& fValue, QMreal fMin, QMreal fMax);
// Pointer forms (the array classes' form): assert the pointer ("piValue",
// "puiValue", "pfValue") and return false for null.
QMbool QMClamp(QMint* piValue, QMint iMin, QMint iMax);
QMbool QMClamp(QMuint* puiValue, QMuint uiMin, QMuint uiMax);
QMbool QMClamp(QMfloat* pfValue, QMfloat fMin, QMfloat fMax);
QMbool QMClamp(QMreal* pfValue, QMreal fMin, QMreal fMax);

// Exchanges two values.
template <typename T> inline void QMSwapValues(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}
inline void QMSwap(QMint& a, QMint& b) { QMSwapValues(a, b); }
inline void QMSwap(QMuint& a, QMuint& b) { QMSwapValues(a, b); }
inline void QMSwap(QMfloat& a, QMfloat& b) { QMSwapValues(a, b); }
inline void QMSwap(QMreal& a, QMreal& b) { QMSwapValues(a, b); }
inline void QMSwap(std::int64_t& a, std::int64_t& b) { QMSwapValues(a, b); }
inline void QMSwap(std::uint64_t& a, std::uint64_t& b) { QMSwapValues(a, b); }
// Pointer forms: assert "pA && pB"; nothing is exchanged when either is null.
template <typename T> inline void QMSwapPointed(T* pA, T* pB)
{
    QDL_ASSERT(pA && pB);
    if (pA && pB) QMSwapValues(*pA, *pB);
}
inline void QMSwap(QMint* pA, QMint* pB) { QMSwapPointed(pA, pB); }
inline void QMSwap(QMuint* pA, QMuint* pB) { QMSwapPointed(pA, pB); }
inline void QMSwap(QMfloat* pA, QMfloat* pB) { QMSwapPointed(pA, pB); }
inline void QMSwap(QMreal* pA, QMreal* pB) { QMSwapPointed(pA, pB); }
inline void QMSwap(std::int64_t* pA, std::int64_t* pB) { QMSwapPointed(pA, pB); }
inline void QMSwap(std::uint64_t* pA, std::uint64_t* pB) { QMSwapPointed(pA, pB); }

// ---------------------------------------------------------------------------
// Quaternions and the basis-to-basis matrix
// Quaternions are QMVector4 (vector part x, y, z; scalar part w).
// ---------------------------------------------------------------------------

// quat = (axis*sin(angle/2), cos(angle/2)) with the axis normalized; a zero
// axis gives (0, 0, 0, cos(angle/2)). Asserts "pQuat".
void QMAxisAngleToQuat(QMVector axis, QMreal angle, QMVector4* pQuat);
void QMAxisAngleToQuat(QMreal ax, QMreal ay, QMreal az, QMreal angle, QMVector4* pQuat);
// angle = 2*acos(w), axis = (x, y, z) / sqrt(1 - w*w) (divisor 1 when below
// 5e-4). w is limited to [-1, 1] first. Each output may be null.
void QMQuatToAxisAngle(const QMVector4& quat, QMVector* pAxis, QMreal* pAngle);
// Divides by the length unless it is zero by QMIsZero. Asserts "pQuat".
void QMQuatNormalize(QMVector4* pQuat);
// *pResult = normalized Hamilton product q1*q2; pResult may be q1 or q2.
// Asserts "pResult".
void QMQuatMultiply(const QMVector4& q1, const QMVector4& q2, QMVector4* pResult);

// The matrix that turns the old basis (pOrgB[0], pOrgB[1]) onto the new one
// (pNewB[0], pNewB[1]) and, when both points are given, carries origin onto
// newOrigin. Asserts "pOrgB && pNewB" and "pM" (false for null). Returns false
// for degenerate axes (an axis whose length is zero by QMIsZero, or the two
// axes of a basis parallel: the sine of their angle below 1e-12); *pM is then
// set to the identity. Otherwise the matrix of QMComputeBasisRotation, true.
QMbool QMComputeBasisTransform(const QMVector* pOrgB, const QMVector* pNewB, const QMVector* origin,
                               const QMVector* newOrigin, QMMatrix4* pM);

// ---------------------------------------------------------------------------
// Distances
// ---------------------------------------------------------------------------

// Squared distance from p to the infinite line through a and b; the squared
// distance from p to a when b - a is exactly zero.
QMreal QMSquaredDistanceToLine(const QMVector& a, const QMVector& b, const QMVector& p);
