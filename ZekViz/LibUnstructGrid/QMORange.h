#pragma once
// Value ranges of the grid library: QMFloatMinMax, QMRealMinMax,
// QMIntMinMax and the indexed QMFloatMinMaxIdx and QMRealMinMaxIdx.
//
// Plain values with public members, trivially copyable. A plain range starts
// at (0, 0), which is valid; an indexed range starts in the reset state, which
// is not valid until a value is added.
//
// Undefined bounds: float not below 2.99e38, double not below 1e308, int equal
// to INT_MAX. The skip flag of Add skips values strictly above the float and
// double thresholds (so 2.99e38 itself is added), and int values equal to
// INT_MAX.

#include "QMOMath.h"
#include "QMOTypes.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>

class QMFloatMinMax {
public:
    QMfloat min, max;

    QMFloatMinMax() : min(0.0f), max(0.0f) {}
    QMFloatMinMax(QMfloat fMin, QMfloat fMax) : min(fMin), max(fMax) {}

    QMbool operator==(const QMFloatMinMax& o) const { return min == o.min && max == o.max; }
    QMbool operator!=(const QMFloatMinMax& o) const { return min != o.min || max != o.max; }

    void Set(QMfloat fMin, QMfloat fMax)
    {
        min = fMin;
        max = fMax;
    }
    void SetZero() { min = max = 0.0f; }
    // Asserts "pfMin" and "pfMax"; writes the bounds to the non-null outputs;
    // returns min <= max.
    QMbool GetMinMax(QMfloat* pfMin, QMfloat* pfMax) const;
    QMfloat GetRange() const { return max - min; }
    // min <= v <= max, or v tolerantly equal (1e-6) to the bound it passes.
    QMbool IsInRange(QMfloat v) const;
    // Asserts "pfValue" and "max >= min"; limits *pfValue (lower bound first).
    QMbool Clamp(QMfloat* pfValue) const;
    // (v - min) / (max - min); FLT_MAX for a range that is zero by QMIsZero.
    QMfloat GetNormalizedValue(QMfloat v) const;
    void Reset()
    {
        min = 1e30f;
        max = -1e30f;
    }
    QMbool IsValid(QMbool bCheckUndefined) const;
    QMbool IsInvalid(QMbool bCheckUndefined) const { return !IsValid(bCheckUndefined); }
    // Either bound undefined, or exactly the reset pair.
    QMbool IsUndefined() const;
    QMbool Add(QMfloat v, QMbool bSkipUndefined);
    QMbool Add(const QMFloatMinMax& o, QMbool bSkipUndefined);
};

class QMRealMinMax {
public:
    QMreal min, max;

    QMRealMinMax() : min(0.0), max(0.0) {}
    QMRealMinMax(QMreal dMin, QMreal dMax) : min(dMin), max(dMax) {}

    QMbool operator==(const QMRealMinMax& o) const { return min == o.min && max == o.max; }
    QMbool operator!=(const QMRealMinMax& o) const { return min != o.min || max != o.max; }

    void Set(QMreal dMin, QMreal dMax)
    {
        min = dMin;
        max = dMax;
    }
    void SetZero() { min = max = 0.0; }
    QMbool GetMinMax(QMreal* pfMin, QMreal* pfMax) const;
    QMreal GetRange() const { return max - min; }
    // Tolerance 1e-12.
    QMbool IsInRange(QMreal v) const;
    QMbool Clamp(QMreal* pfValue) const;
    // DBL_MAX for a range below 1e-60.
    QMreal GetNormalizedValue(QMreal v) const;
    void Reset()
    {
        min = 1e300;
        max = -1e300;
    }
    QMbool IsValid(QMbool bCheckUndefined) const;
    QMbool IsInvalid(QMbool bCheckUndefined) const { return !IsValid(bCheckUndefined); }
    QMbool IsUndefined() const;
    QMbool Add(QMreal v, QMbool bSkipUndefined);
    QMbool Add(const QMRealMinMax& o, QMbool bSkipUndefined);
};

class QMIntMinMax {
public:
    QMint min, max;

    QMIntMinMax() : min(0), max(0) {}
    QMIntMinMax(QMint iMin, QMint iMax) : min(iMin), max(iMax) {}

    QMbool operator==(const QMIntMinMax& o) const { return min == o.min && max == o.max; }
    QMbool operator!=(const QMIntMinMax& o) const { return min != o.min || max != o.max; }

    void Set(QMint iMin, QMint iMax)
    {
        min = iMin;
        max = iMax;
    }
    void SetZero() { min = max = 0; }
    // Asserts "piMin" and "piMax".
    QMbool GetMinMax(QMint* piMin, QMint* piMax) const;
    // max - min, wrapping modulo 2^32 where the difference leaves the int range.
    QMint GetRange() const { return static_cast<QMint>(static_cast<QMuint>(max) - static_cast<QMuint>(min)); }
    // Exact.
    QMbool IsInRange(QMint v) const { return min <= v && v <= max; }
    // Asserts "piValue" and "max >= min".
    QMbool Clamp(QMint* piValue) const;
    // (INT_MAX, -INT_MAX).
    void Reset()
    {
        min = INT_MAX;
        max = -INT_MAX;
    }
    QMbool IsValid(QMbool bCheckUndefined) const;
    QMbool IsInvalid(QMbool bCheckUndefined) const { return !IsValid(bCheckUndefined); }
    QMbool Add(QMint v, QMbool bSkipUndefined);
    QMbool Add(const QMIntMinMax& o, QMbool bSkipUndefined);
};

// A float range with the indices of its extreme values. The plain range's
// Add and Reset are replaced by forms that keep the indices.
class QMFloatMinMaxIdx : public QMFloatMinMax {
public:
    QMint minIndex, maxIndex;

    QMFloatMinMaxIdx() : QMFloatMinMax(1e30f, -1e30f), minIndex(-1), maxIndex(-1) {}
    QMFloatMinMaxIdx(QMfloat fMin, QMfloat fMax, QMint iMinIndex = -1, QMint iMaxIndex = -1)
        : QMFloatMinMax(fMin, fMax), minIndex(iMinIndex), maxIndex(iMaxIndex)
    {
    }

    // As the plain Add; a bound that changes takes the index along.
    QMbool Add(QMfloat v, QMint iIndex, QMbool bSkipUndefined);
    // As the plain merge; a bound taken from o brings its index.
    QMbool Add(const QMFloatMinMaxIdx& o, QMbool bSkipUndefined);
    void Reset()
    {
        QMFloatMinMax::Reset();
        minIndex = maxIndex = -1;
    }
    // Store one bound and its index, without any test.
    void SetMin(QMfloat fValue, QMint iIndex)
    {
        min = fValue;
        minIndex = iIndex;
    }
    void SetMax(QMfloat fValue, QMint iIndex)
    {
        max = fValue;
        maxIndex = iIndex;
    }
};

class QMRealMinMaxIdx : public QMRealMinMax {
public:
    QMint minIndex, maxIndex;

    QMRealMinMaxIdx() : QMRealMinMax(1e300, -1e300), minIndex(-1), maxIndex(-1) {}
    QMRealMinMaxIdx(QMreal dMin, QMreal dMax, QMint iMinIndex = -1, QMint iMaxIndex = -1)
        : QMRealMinMax(dMin, dMax), minIndex(iMinIndex), maxIndex(iMaxIndex)
    {
    }

    QMbool Add(QMreal v, QMint iIndex, QMbool bSkipUndefined);
    QMbool Add(const QMRealMinMaxIdx& o, QMbool bSkipUndefined);
    void Reset()
    {
        QMRealMinMax::Reset();
        minIndex = maxIndex = -1;
    }
    void SetMin(QMreal dValue, QMint iIndex)
    {
        min = dValue;
        minIndex = iIndex;
    }
    void SetMax(QMreal dValue, QMint iIndex)
    {
        max = dValue;
        maxIndex = iIndex;
    }
};

// ---------------------------------------------------------------------------
// Inline definitions (the arrays call Add in their loops)
// ---------------------------------------------------------------------------

inline QMbool QMFloatMinMax::Add(QMfloat v, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v > 2.99e38f) return false;
    bool changed = false;
    if (v < min) {
        min = v;
        changed = true;
    }
    if (v > max) {
        max = v;
        changed = true;
    }
    return changed;
}

inline QMbool QMRealMinMax::Add(QMreal v, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v > 1e308) return false;
    bool changed = false;
    if (v < min) {
        min = v;
        changed = true;
    }
    if (v > max) {
        max = v;
        changed = true;
    }
    return changed;
}

inline QMbool QMIntMinMax::Add(QMint v, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v == INT_MAX) return false;
    bool changed = false;
    if (v < min) {
        min = v;
        changed = true;
    }
    if (v > max) {
        max = v;
        changed = true;
    }
    return changed;
}

inline QMbool QMFloatMinMaxIdx::Add(QMfloat v, QMint iIndex, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v > 2.99e38f) return false;
    bool changed = false;
    if (v < min) {
        SetMin(v, iIndex);
        changed = true;
    }
    if (v > max) {
        SetMax(v, iIndex);
        changed = true;
    }
    return changed;
}

inline QMbool QMRealMinMaxIdx::Add(QMreal v, QMint iIndex, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v > 1e308) return false;
    bool changed = false;
    if (v < min) {
        SetMin(v, iIndex);
        changed = true;
    }
    if (v > max) {
        SetMax(v, iIndex);
        changed = true;
    }
    return changed;
}
