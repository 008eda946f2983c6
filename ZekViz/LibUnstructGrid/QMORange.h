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

namespace qmo_range {

// Widens [min, max] to take lo and hi; returns whether a bound moved.
template <typename T> inline QMbool widen(T& min, T& max, T lo, T hi)
{
    bool changed = false;
    if (lo < min) {
        min = lo;
        changed = true;
    }
    if (hi > max) {
        max = hi;
        changed = true;
    }
    return changed;
}

// As widen; a bound that moves takes its index along.
template <typename T>
inline QMbool widen(T& min, T& max, QMint& minIndex, QMint& maxIndex, T lo, QMint loIndex, T hi, QMint hiIndex)
{
    bool changed = false;
    if (lo < min) {
        min = lo;
        minIndex = loIndex;
        changed = true;
    }
    if (hi > max) {
        max = hi;
        maxIndex = hiIndex;
        changed = true;
    }
    return changed;
}

} // namespace qmo_range

// Constants of the floating-point ranges: the reset pair, the skip threshold
// of Add, the tolerance of IsInRange and the result of GetNormalizedValue for
// a zero range.
template <typename T> struct QMMinMaxTraits;

template <> struct QMMinMaxTraits<QMfloat> {
    static constexpr QMfloat resetMin = 1e30f;
    static constexpr QMfloat resetMax = -1e30f;
    static constexpr QMfloat skipAbove = 2.99e38f;
    static constexpr QMfloat tolerance = 1e-6f;
    static constexpr QMfloat zeroRangeValue = FLT_MAX;
    static QMbool isUndefined(QMfloat v) { return QMIsUndefinedFloat(v); }
};

template <> struct QMMinMaxTraits<QMreal> {
    static constexpr QMreal resetMin = 1e300;
    static constexpr QMreal resetMax = -1e300;
    static constexpr QMreal skipAbove = 1e308;
    static constexpr QMreal tolerance = 1e-12;
    static constexpr QMreal zeroRangeValue = DBL_MAX;
    static QMbool isUndefined(QMreal v) { return QMIsUndefined(v); }
};

// The floating-point range; QMFloatMinMax and QMRealMinMax below.
template <typename T> class QMMinMaxT {
public:
    using Traits = QMMinMaxTraits<T>;

    T min, max;

    QMMinMaxT() : min(T(0)), max(T(0)) {}
    QMMinMaxT(T fMin, T fMax) : min(fMin), max(fMax) {}

    QMbool operator==(const QMMinMaxT& o) const { return min == o.min && max == o.max; }
    QMbool operator!=(const QMMinMaxT& o) const { return min != o.min || max != o.max; }

    void Set(T fMin, T fMax)
    {
        min = fMin;
        max = fMax;
    }
    void SetZero() { min = max = T(0); }
    // Asserts "pfMin" and "pfMax"; writes the bounds to the non-null outputs;
    // returns min <= max.
    QMbool GetMinMax(T* pfMin, T* pfMax) const;
    T GetRange() const { return max - min; }
    // min <= v <= max, or v tolerantly equal (1e-6 float, 1e-12 double) to
    // the bound it passes.
    QMbool IsInRange(T v) const;
    // Asserts "pfValue" and "max >= min"; limits *pfValue (lower bound first).
    QMbool Clamp(T* pfValue) const;
    // (v - min) / (max - min); FLT_MAX or DBL_MAX for a range that is zero
    // by QMIsZero.
    T GetNormalizedValue(T v) const;
    void Reset()
    {
        min = Traits::resetMin;
        max = Traits::resetMax;
    }
    QMbool IsValid(QMbool bCheckUndefined) const;
    QMbool IsInvalid(QMbool bCheckUndefined) const { return !IsValid(bCheckUndefined); }
    // Either bound undefined, or exactly the reset pair.
    QMbool IsUndefined() const;
    QMbool Add(T v, QMbool bSkipUndefined);
    QMbool Add(const QMMinMaxT& o, QMbool bSkipUndefined);
};

extern template class QMMinMaxT<QMfloat>;
extern template class QMMinMaxT<QMreal>;

using QMFloatMinMax = QMMinMaxT<QMfloat>;
using QMRealMinMax = QMMinMaxT<QMreal>;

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

// A floating-point range with the indices of its extreme values. The plain
// range's Add and Reset are replaced by forms that keep the indices.
template <typename T> class QMMinMaxIdxT : public QMMinMaxT<T> {
public:
    using Base = QMMinMaxT<T>;

    QMint minIndex, maxIndex;

    QMMinMaxIdxT() : Base(Base::Traits::resetMin, Base::Traits::resetMax), minIndex(-1), maxIndex(-1) {}
    QMMinMaxIdxT(T fMin, T fMax, QMint iMinIndex = -1, QMint iMaxIndex = -1)
        : Base(fMin, fMax), minIndex(iMinIndex), maxIndex(iMaxIndex)
    {
    }

    // As the plain Add; a bound that changes takes the index along.
    QMbool Add(T v, QMint iIndex, QMbool bSkipUndefined);
    // As the plain merge; a bound taken from o brings its index.
    QMbool Add(const QMMinMaxIdxT& o, QMbool bSkipUndefined);
    void Reset()
    {
        Base::Reset();
        minIndex = maxIndex = -1;
    }
    // Store one bound and its index, without any test.
    void SetMin(T fValue, QMint iIndex)
    {
        this->min = fValue;
        minIndex = iIndex;
    }
    void SetMax(T fValue, QMint iIndex)
    {
        this->max = fValue;
        maxIndex = iIndex;
    }
};

extern template class QMMinMaxIdxT<QMfloat>;
extern template class QMMinMaxIdxT<QMreal>;

using QMFloatMinMaxIdx = QMMinMaxIdxT<QMfloat>;
using QMRealMinMaxIdx = QMMinMaxIdxT<QMreal>;

// ---------------------------------------------------------------------------
// Inline definitions (the arrays call Add in their loops)
// ---------------------------------------------------------------------------

template <typename T> inline QMbool QMMinMaxT<T>::Add(T v, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v > Traits::skipAbove) return false;
    return qmo_range::widen(min, max, v, v);
}

inline QMbool QMIntMinMax::Add(QMint v, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v == INT_MAX) return false;
    return qmo_range::widen(min, max, v, v);
}

template <typename T> inline QMbool QMMinMaxIdxT<T>::Add(T v, QMint iIndex, QMbool bSkipUndefined)
{
    if (bSkipUndefined && v > Base::Traits::skipAbove) return false;
    return qmo_range::widen(this->min, this->max, minIndex, maxIndex, v, iIndex, v, iIndex);
}
