// 2D coordinates and sizes, rectangles, QMVectorFloat.
#include "QMOCoord.h"
#include "QMOMath.h"
#include "QMOMatrix.h"
#include "QMOVector.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// The build stops if a new member, such as a string or a virtual method, makes one of these types
// need more than a byte copy.
static_assert(std::is_trivially_copyable<QMFloatCoord2D>::value, "plain value");
static_assert(std::is_trivially_copyable<QMFloatSize2D>::value, "plain value");
static_assert(std::is_trivially_copyable<QMIntCoord2D>::value, "plain value");
static_assert(std::is_trivially_copyable<QMIntSize2D>::value, "plain value");
static_assert(std::is_trivially_copyable<QMFloatRect>::value, "plain value");
static_assert(std::is_trivially_copyable<QMIntRect>::value, "plain value");
static_assert(std::is_trivially_copyable<QMVectorFloat>::value, "plain value");
static_assert(std::is_trivially_copyable<QMIntPair>::value, "plain value");
static_assert(sizeof(QMVectorFloat) == 3 * sizeof(QMfloat), "three floats and nothing else");

QMfloat QMNarrowToFloat(QMreal d)
{
    // Halfway between FLT_MAX and 2^128: from here on round-to-nearest gives infinity.
    const QMreal limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    // The limit itself is a tie, which rounds to the even neighbour, here infinity.
    if (d >= limit) return HUGE_VALF;
    if (d <= -limit) return -HUGE_VALF;
    // Between FLT_MAX and the limit the nearest float is FLT_MAX; returning it here keeps the cast
    // below within range.
    if (d > static_cast<QMreal>(FLT_MAX)) return FLT_MAX;
    if (d < -static_cast<QMreal>(FLT_MAX)) return -FLT_MAX;
    return static_cast<QMfloat>(d); // also for a not-a-number
}

void QMIntSize2D::FitInto(const QMIntSize2D& target)
{
    if (IsZero() || target.IsZero()) return;
    // Guard against the division by zero and meaningless negative sizes.
    if (x <= 0 || y <= 0 || target.x < 0 || target.y < 0) return;
    // In 64 bits, as the product of two ints can exceed 32.
    const std::int64_t w = x, h = y, W = target.x, H = target.y;
    // The width that goes with the full target height. Fitting 400x200 into 100x100 gives e = 200,
    // too wide, so the width decides: 100x50. Fitting 200x400 gives e = 50 and the result 50x100.
    const std::int64_t e = w * H / h;
    if (W < e) {
        x = static_cast<QMint>(W);
        y = static_cast<QMint>(W * h / w);
    } else {
        x = static_cast<QMint>(e);
        y = static_cast<QMint>(H);
    }
}

QMbool QMFloatRect::Intersect(const QMFloatRect& o)
{
    QMFloatRect r;
    r.x1 = x1 > o.x1 ? x1 : o.x1;
    r.x2 = x2 < o.x2 ? x2 : o.x2;
    r.y1 = y1 > o.y1 ? y1 : o.y1;
    r.y2 = y2 < o.y2 ? y2 : o.y2;
    bool result = true;
    // Written as a negation so that a not-a-number extent collapses too. The axes are independent:
    // y may keep its overlap although the result is false.
    if (!(r.x2 - r.x1 > 0.0f)) {
        r.x1 = r.x2 = 0.0f;
        result = false;
    }
    if (!(r.y2 - r.y1 > 0.0f)) {
        r.y1 = r.y2 = 0.0f;
        result = false;
    }
    *this = r;
    return result;
}

void QMFloatRect::Normalize()
{
    if (y1 > y2) QMSwap(y1, y2);
    if (x1 > x2) QMSwap(x1, x2);
}

void QMIntRect::Normalize()
{
    if (y1 > y2) QMSwap(y1, y2);
    if (x1 > x2) QMSwap(x1, x2);
}

// An undefined double vector still answers true to IsUndefined after narrowing, as infinity
// exceeds the threshold.
QMVectorFloat::QMVectorFloat(const QMVector& v)
    : x(QMNarrowToFloat(v.x)), y(QMNarrowToFloat(v.y)), z(QMNarrowToFloat(v.z))
{
}

QMfloat QMVectorFloat::GetLength() const { return std::sqrt(x * x + y * y + z * z); }

void QMVectorFloat::Transform(const QMMatrix4& m)
{
    QMfloat f[16];
    for (int i = 0; i < 16; ++i) f[i] = QMNarrowToFloat(m.v[i]);
    // Elements 12 to 14 are the translation; 3, 7, 11 and 15 are not used, so there is no
    // perspective division.
    const QMfloat nx = f[0] * x + f[4] * y + f[8] * z + f[12];
    const QMfloat ny = f[1] * x + f[5] * y + f[9] * z + f[13];
    const QMfloat nz = f[2] * x + f[6] * y + f[10] * z + f[14];
    Set(nx, ny, nz);
}
