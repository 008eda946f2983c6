#pragma once
// 2D coordinates and sizes, rectangles, the three-float vector QMVectorFloat
// and the index pair QMIntPair.
//
// Plain values with public members, trivially copyable, compared field by
// field. Undefined markers: float pairs FLT_MAX (exact equality), int pairs
// INT_MAX, QMFloatRect any bound above 2.99e38.

#include "QMOTypes.h"

#include <cfloat>
#include <climits>

class QMVector;
class QMMatrix4;

class QMFloatCoord2D {
public:
    QMfloat x, y;

    QMFloatCoord2D() : x(0.0f), y(0.0f) {}
    QMFloatCoord2D(QMfloat fx, QMfloat fy) : x(fx), y(fy) {}

    QMbool operator==(const QMFloatCoord2D& o) const { return x == o.x && y == o.y; }
    QMbool operator!=(const QMFloatCoord2D& o) const { return x != o.x || y != o.y; }
    void SetUndefined() { x = y = FLT_MAX; }
    QMbool IsUndefined() const { return x == FLT_MAX || y == FLT_MAX; }
};

class QMFloatSize2D {
public:
    QMfloat x, y;

    QMFloatSize2D() : x(0.0f), y(0.0f) {}
    QMFloatSize2D(QMfloat fx, QMfloat fy) : x(fx), y(fy) {}

    QMbool operator==(const QMFloatSize2D& o) const { return x == o.x && y == o.y; }
    QMbool operator!=(const QMFloatSize2D& o) const { return x != o.x || y != o.y; }
    void SetUndefined() { x = y = FLT_MAX; }
    QMbool IsUndefined() const { return x == FLT_MAX || y == FLT_MAX; }
};

class QMIntCoord2D {
public:
    QMint x, y;

    constexpr QMIntCoord2D() : x(0), y(0) {}
    constexpr QMIntCoord2D(QMint ix, QMint iy) : x(ix), y(iy) {}

    QMbool operator==(const QMIntCoord2D& o) const { return x == o.x && y == o.y; }
    QMbool operator!=(const QMIntCoord2D& o) const { return x != o.x || y != o.y; }
    void SetUndefined() { x = y = INT_MAX; }
    QMbool IsUndefined() const { return x == INT_MAX || y == INT_MAX; }
    QMbool IsZero() const { return x == 0 && y == 0; }
};

class QMIntSize2D {
public:
    QMint x, y;

    QMIntSize2D() : x(0), y(0) {}
    QMIntSize2D(QMint ix, QMint iy) : x(ix), y(iy) {}

    QMbool operator==(const QMIntSize2D& o) const { return x == o.x && y == o.y; }
    QMbool operator!=(const QMIntSize2D& o) const { return x != o.x || y != o.y; }
    void SetUndefined() { x = y = INT_MAX; }
    QMbool IsUndefined() const { return x == INT_MAX || y == INT_MAX; }
    QMbool IsZero() const { return x == 0 && y == 0; }
    // Scales this size to the largest size of the same aspect ratio that fits
    // into target (integer arithmetic, truncating division). Nothing changes
    // when either size is zero in both components, when this size has a
    // component that is not positive, or when the target has a negative one.
    void FitInto(const QMIntSize2D& target);
};

class QMFloatRect {
public:
    QMfloat x1, y1, x2, y2;

    QMFloatRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f) {}
    QMFloatRect(QMfloat fx1, QMfloat fy1, QMfloat fx2, QMfloat fy2) : x1(fx1), y1(fy1), x2(fx2), y2(fy2) {}

    QMbool operator==(const QMFloatRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    QMbool operator!=(const QMFloatRect& o) const { return !(*this == o); }

    void Set(QMfloat fx1, QMfloat fy1, QMfloat fx2, QMfloat fy2)
    {
        x1 = fx1;
        y1 = fy1;
        x2 = fx2;
        y2 = fy2;
    }
    void SetZero() { x1 = y1 = x2 = y2 = 0.0f; }
    void Translate(QMfloat dx, QMfloat dy)
    {
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
    }
    void Expand(QMfloat dx, QMfloat dy)
    {
        x1 -= dx;
        x2 += dx;
        y1 -= dy;
        y2 += dy;
    }
    // Replaces this rectangle by the overlap with o; an axis without overlap
    // collapses to 0..0 and the result is false (touching gives false).
    QMbool Intersect(const QMFloatRect& o);
    // Exchanges y1/y2 when y1 > y2, then x1/x2 when x1 > x2.
    void Normalize();
    QMfloat GetWidth() const { return x2 - x1; }
    QMfloat GetHeight() const { return y2 - y1; }
    QMFloatSize2D GetSize() const { return QMFloatSize2D(GetWidth(), GetHeight()); }
    // x1 <= x < x2 and y1 <= y < y2.
    QMbool Contains(QMfloat x, QMfloat y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
    void SetUndefined() { x1 = y1 = x2 = y2 = FLT_MAX; }
    QMbool IsUndefined() const { return x1 > 2.99e38f || y1 > 2.99e38f || x2 > 2.99e38f || y2 > 2.99e38f; }
};

class QMIntRect {
public:
    QMint x1, y1, x2, y2;

    QMIntRect() : x1(0), y1(0), x2(0), y2(0) {}
    QMIntRect(QMint ix1, QMint iy1, QMint ix2, QMint iy2) : x1(ix1), y1(iy1), x2(ix2), y2(iy2) {}

    QMbool operator==(const QMIntRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    QMbool operator!=(const QMIntRect& o) const { return !(*this == o); }

    void Set(QMint ix1, QMint iy1, QMint ix2, QMint iy2)
    {
        x1 = ix1;
        y1 = iy1;
        x2 = ix2;
        y2 = iy2;
    }
    void SetZero() { x1 = y1 = x2 = y2 = 0; }
    void Normalize();
    // x2 - x1 and y2 - y1, wrapping modulo 2^32 beyond the int range.
    QMint GetWidth() const { return static_cast<QMint>(static_cast<QMuint>(x2) - static_cast<QMuint>(x1)); }
    QMint GetHeight() const { return static_cast<QMint>(static_cast<QMuint>(y2) - static_cast<QMuint>(y1)); }
    QMIntSize2D GetSize() const { return QMIntSize2D(GetWidth(), GetHeight()); }
    QMbool IsZero() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
    // Width or height zero (a negative extent does not make it empty).
    QMbool IsEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
};

// Three floats; the element type of the float-vector array. The default
// constructor leaves the components unset.
class QMVectorFloat {
public:
    QMfloat x, y, z;

    QMVectorFloat() = default;
    constexpr QMVectorFloat(QMfloat fx, QMfloat fy, QMfloat fz) : x(fx), y(fy), z(fz) {}
    // Each double narrowed to float; a value beyond the float range becomes
    // infinite (so the undefined vector of doubles gives infinities).
    QMVectorFloat(const QMVector& v);

    void Set(QMfloat fx, QMfloat fy, QMfloat fz)
    {
        x = fx;
        y = fy;
        z = fz;
    }
    QMbool operator==(const QMVectorFloat& o) const { return x == o.x && y == o.y && z == o.z; }
    QMbool operator!=(const QMVectorFloat& o) const { return !(*this == o); }
    // x, y or z above 2.99e38 (an infinity counts, a not-a-number does not).
    QMbool IsUndefined() const { return x > 2.99e38f || y > 2.99e38f || z > 2.99e38f; }
    // Single-precision length.
    QMfloat GetLength() const;
    // Point transform in single precision, each matrix element first rounded
    // to float.
    void Transform(const QMMatrix4& m);
};

// An index range [First, Second) or any pair of ints.
class QMIntPair {
public:
    QMIntPair() : m_iFirst(0), m_iSecond(0) {}
    QMIntPair(QMint iFirst, QMint iSecond) : m_iFirst(iFirst), m_iSecond(iSecond) {}
    QMint First() const { return m_iFirst; }
    QMint Second() const { return m_iSecond; }

private:
    QMint m_iFirst, m_iSecond;
};

// The constant coordinate (0, 0); no code reads it.
constexpr QMIntCoord2D QM_INT_COORD2D_ZERO(0, 0);

// Narrows a double to float the IEEE way (round to nearest; beyond the float
// range the result is infinite) without the undefined behaviour of a plain
// conversion out of range.
QMfloat QMNarrowToFloat(QMreal d);
