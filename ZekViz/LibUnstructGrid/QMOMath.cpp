// Scalar numeric helpers, clamps, quaternion
// functions and the basis-to-basis matrix.
#include "QMOMath.h"
#include "QMOMatrix.h"
#include "QMOVector.h"

#include <climits>
#include <cmath>

namespace {

// 10^e in single precision, by repeated multiplication or division.
QMfloat powerOfTenFloat(int e)
{
    QMfloat p = 1.0f;
    if (e >= 0) {
        // The bound on p ends the loop once the value nears the top of the float range, so a huge
        // e does not cost a huge number of steps.
        for (int i = 0; i < e && p < 3.0e38f; ++i) p *= 10.0f;
        // Beyond 10^38 no finite float can hold the result, so infinity is set outright, wherever
        // the loop stopped.
        if (e > 38) p = HUGE_VALF;
    } else {
        // Underflow to 0 ends the loop in the same way for a very negative e.
        for (int i = 0; i > e && p > 0.0f; --i) p /= 10.0f;
    }
    return p;
}

} // namespace

QMfloat QMRoundToDecimals(QMfloat x, int n)
{
    // One digit more than wanted is kept, so the halfway step is a whole 5. For x = 1.26 and n =
    // 1: 126, plus 5 is 131, divided by 10 is 13.1, truncated 13, result 1.3. Truncation goes
    // toward zero, so a negative x needs the 5 subtracted: -1.26 gives -131, -13, -1.3.
    QMfloat t = x * powerOfTenFloat(n + 1);
    t = (x < 0.0f) ? t - 5.0f : t + 5.0f;
    t = t / 10.0f;
    t = std::trunc(t);
    return t / powerOfTenFloat(n);
}

QMreal QMRoundToDecimals(QMreal x, int n)
{
    // A negative n rounds left of the decimal point: x = 17 with n = -1 gives 17 + 5 = 22, then
    // 2.2, 2, and 2 / 0.1 = 20.
    QMreal t = x * std::pow(10.0, n + 1);
    t = (x < 0.0) ? t - 5.0 : t + 5.0;
    t = t / 10.0;
    t = std::trunc(t);
    return t / std::pow(10.0, n);
}

QMreal QMRoundToSignificantDigits(QMreal x, int n)
{
    if (QMIsZero(x)) return 0.0;
    // Must come before the scaling loops: infinity divided by 10 stays infinite, so the first loop
    // would not end.
    if (!std::isfinite(x)) return x;
    QMreal m = std::fabs(x);
    int e = 0;
    // Brings the magnitude into 0.1 to 1 and counts the decimal shifts in e, so that x is about m
    // * 10^e: 1234 becomes 0.1234 with e = 4, and 0.00567 becomes 0.567 with e = -2.
    if (m > 1.0) {
        while (m > 1.0) {
            m /= 10.0;
            ++e;
        }
    } else {
        while (m < 0.1) {
            m *= 10.0;
            --e;
        }
    }
    const QMreal p = std::pow(10.0, n);
    // With n = 2, 0.1234 gives floor(12.84) = 12, then 0.12 and, scaled back by 10^4, 1200.
    // Working on the magnitude and restoring the sign afterwards sends halves away from zero.
    const QMreal r = std::floor(m * p + 0.5) / p * std::pow(10.0, e);
    return x >= 0.0 ? r : -r;
}

int QMDivideToInt(QMfloat a, QMfloat b)
{
    if (QMIsZero(b)) return INT_MAX;
    const QMfloat q = a / b;
    // Beyond the int range (or not a number) the truncation is not defined.
    if (!(q > -2147483648.0f)) return (q < 0.0f) ? INT_MIN : INT_MAX;
    // The bound is 2^31 because INT_MAX itself has no exact float value; the strict comparison
    // keeps the cast below in range. A quotient that is not a number has already left at the test
    // above with INT_MAX.
    if (!(q < 2147483648.0f)) return INT_MAX;
    return static_cast<int>(q);
}

int QMSignedSquare(int i, QMbool keepSign)
{
    // Unsigned arithmetic: wraps instead of overflowing.
    const unsigned u = static_cast<unsigned>(i);
    // The square modulo 2^32 is the same for i and its unsigned image: -3 still gives 9. Going
    // through unsigned avoids signed overflow, which is undefined; 65536 gives 0.
    const unsigned sq = u * u;
    const unsigned r = (keepSign && i < 0) ? 0u - sq : sq;
    return static_cast<int>(r);
}

QMfloat QMSignedSquare(QMfloat x, QMbool keepSign)
{
    if (std::fabs(x) < 1e-18f) return 0.0f;
    // The minus applies to one factor, so x = -3 gives 3 * -3 = -9.
    return (keepSign && x < 0.0f) ? -x * x : x * x;
}

QMreal QMSignedSquare(QMreal x, QMbool keepSign)
{
    if (std::fabs(x) < 1e-18) return 0.0;
    return (keepSign && x < 0.0) ? -x * x : x * x;
}

unsigned QMNextPowerOfTwo(unsigned n)
{
    // Zero is settled first because its logarithm is minus infinity, which cannot be converted to
    // int.
    if (n == 0) return 1u;
    if (n > 0x80000000u) return 0u;
    const double l = std::log(static_cast<double>(n)) / std::log(2.0);
    // The conversion drops the fraction and the next line rounds up when there was one: n = 5
    // gives l of about 2.32, k = 2, then 3, result 8.
    int k = static_cast<int>(l);
    if (l != static_cast<double>(k)) ++k;
    return 1u << (static_cast<unsigned>(k) & 31u);
}

// The mask keeps the shift count in 0 to 31, since a shift by the full width is undefined. So e =
// 32 gives 1 and e = -1 gives 2^31.
unsigned QMPowerOfTwo(int e) { return 1u << (static_cast<unsigned>(e) & 31u); }

// Zero gives minus infinity and a negative x gives not a number, as std::log does.
QMreal QMLog2(QMreal x) { return std::log(x) / 0.6931471805599453; }

// ---------------------------------------------------------------------------

namespace {

// Shared by the QMClamp overloads. After raising to lo it returns without looking at hi, so with
// crossed bounds the lower one wins for a small value: 5 with lo = 10 and hi = 0 becomes 10. A
// not-a-number fails both comparisons and is left as it is, with false returned.
template <typename T> QMbool clampValue(T& value, T lo, T hi)
{
    if (value < lo) {
        value = lo;
        return true;
    }
    if (value > hi) {
        value = hi;
        return true;
    }
    return false;
}

} // namespace

QMbool QMClamp(QMint& iValue, QMint iMin, QMint iMax)
{
    QDL_ASSERT(iMax >= iMin);
    return clampValue(iValue, iMin, iMax);
}

QMbool QMClamp(QMuint& uiValue, QMuint uiMin, QMuint uiMax)
{
    QDL_ASSERT(uiMax >= uiMin);
    return clampValue(uiValue, uiMin, uiMax);
}

QMbool QMClamp(QMfloat& fValue, QMfloat fMin, QMfloat fMax)
{
    QDL_ASSERT(fMax >= fMin);
    return clampValue(fValue, fMin, fMax);
}

QMbool QMClamp(QMreal& fValue, QMreal fMin, QMreal fMax)
{
    QDL_ASSERT(fMax >= fMin);
    return clampValue(fValue, fMin, fMax);
}

QMbool QMClamp(QMint* piValue, QMint iMin, QMint iMax)
{
    QDL_ASSERT(piValue);
    // A null pointer returns before the value overload is entered, so its check of the bounds is
    // not made then.
    return piValue ? QMClamp(*piValue, iMin, iMax) : false;
}

QMbool QMClamp(QMuint* puiValue, QMuint uiMin, QMuint uiMax)
{
    QDL_ASSERT(puiValue);
    return puiValue ? QMClamp(*puiValue, uiMin, uiMax) : false;
}

QMbool QMClamp(QMfloat* pfValue, QMfloat fMin, QMfloat fMax)
{
    QDL_ASSERT(pfValue);
    return pfValue ? QMClamp(*pfValue, fMin, fMax) : false;
}

QMbool QMClamp(QMreal* pfValue, QMreal fMin, QMreal fMax)
{
    QDL_ASSERT(pfValue);
    return pfValue ? QMClamp(*pfValue, fMin, fMax) : false;
}

// ---------------------------------------------------------------------------
// Quaternions
// ---------------------------------------------------------------------------

void QMAxisAngleToQuat(QMVector axis, QMreal angle, QMVector4* pQuat)
{
    QDL_ASSERT(pQuat);
    if (!pQuat) return;
    // A quaternion carries half the angle: a quarter turn about z gives about (0, 0, 0.7071,
    // 0.7071).
    const QMreal h = angle / 2.0;
    // The axis is this function's own copy, so the caller's vector keeps its length. Without this
    // step the axis length would scale the vector part against w and change the angle.
    axis.Normalize();
    const QMreal s = std::sin(h);
    pQuat->Set(axis.x * s, axis.y * s, axis.z * s, std::cos(h));
}

void QMAxisAngleToQuat(QMreal ax, QMreal ay, QMreal az, QMreal angle, QMVector4* pQuat)
{
    QMAxisAngleToQuat(QMVector(ax, ay, az), angle, pQuat);
}

void QMQuatToAxisAngle(const QMVector4& quat, QMVector* pAxis, QMreal* pAngle)
{
    // An unnormalized w beyond [-1, 1] would make acos and the square root fail.
    QMreal w = quat.w;
    if (w > 1.0) w = 1.0;
    if (w < -1.0) w = -1.0;
    if (pAngle) *pAngle = 2.0 * std::acos(w);
    // For a unit quaternion this is the sine of half the angle, the factor by which the axis was
    // scaled.
    QMreal k = std::sqrt(1.0 - w * w);
    // Near a full or zero turn the sine vanishes and the division would blow up. With divisor 1
    // the axis comes out as the short vector part itself, not of unit length; for w = 1 in a unit
    // quaternion it is (0, 0, 0).
    if (std::fabs(k) < 5e-4) k = 1.0;
    if (pAxis) pAxis->Set(quat.x / k, quat.y / k, quat.z / k);
}

void QMQuatNormalize(QMVector4* pQuat)
{
    QDL_ASSERT(pQuat);
    if (!pQuat) return;
    const QMreal n = std::sqrt(pQuat->x * pQuat->x + pQuat->y * pQuat->y + pQuat->z * pQuat->z + pQuat->w * pQuat->w);
    if (QMIsZero(n)) return;
    pQuat->Set(pQuat->x / n, pQuat->y / n, pQuat->z / n, pQuat->w / n);
}

void QMQuatMultiply(const QMVector4& q1, const QMVector4& q2, QMVector4* pResult)
{
    QDL_ASSERT(pResult);
    if (!pResult) return;
    // The product is built apart from *pResult, because pResult may be q1 or q2 and each component
    // reads both operands in full.
    const QMVector4 t(q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y,
                      q1.w * q2.y + q1.y * q2.w + q1.z * q2.x - q1.x * q2.z,
                      q1.w * q2.z + q1.z * q2.w + q1.x * q2.y - q1.y * q2.x,
                      q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z);
    *pResult = t;
    // Removes the length drift that repeated products build up.
    QMQuatNormalize(pResult);
}

// ---------------------------------------------------------------------------
// Basis-to-basis matrix
// ---------------------------------------------------------------------------

namespace {

// Two axes of a basis are usable: neither is zero and they are not parallel.
bool basisIsUsable(const QMVector& a0, const QMVector& a1)
{
    // Tested first because the sine below divides by both lengths.
    if (QMIsZero(a0.GetLength()) || QMIsZero(a1.GetLength())) return false;
    // The sine of the angle between them.
    const QMreal sine = Cross(a0, a1).GetLength() / (a0.GetLength() * a1.GetLength());
    // The sine vanishes for opposite axes as well as for equal directions, so both are refused; a
    // not-a-number also fails this comparison.
    return sine >= 1e-12;
}

} // namespace

QMbool QMComputeBasisTransform(const QMVector* pOrgB, const QMVector* pNewB, const QMVector* origin,
                               const QMVector* newOrigin, QMMatrix4* pM)
{
    QDL_ASSERT(pOrgB && pNewB);
    QDL_ASSERT(pM);
    if (!pOrgB || !pNewB || !pM) return false;
    // QMComputeBasisRotation checks only its pointers, so degenerate axes have to be stopped here.
    if (!basisIsUsable(pOrgB[0], pOrgB[1]) || !basisIsUsable(pNewB[0], pNewB[1])) {
        pM->SetIdentity();
        return false;
    }
    return QMComputeBasisRotation(pOrgB, pNewB, origin, newOrigin, pM);
}

QMreal QMSquaredDistanceToLine(const QMVector& a, const QMVector& b, const QMVector& p)
{
    const QMVector d = b - a;
    const QMreal dd = d.Dot(d);
    if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) return p.SquaredDistance(a);
    // The factor is the position of the foot along d and is not limited to 0 to 1, hence a line
    // and not a segment. With a = (0, 0, 0), b = (2, 0, 0), p = (1, 3, 0) it is 2 / 4 = 0.5, the
    // foot is (1, 0, 0) and the result 9.
    const QMVector foot = a + ((p - a).Dot(d) / dd) * d;
    return p.SquaredDistance(foot);
}
