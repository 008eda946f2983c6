// Value ranges.
#include "QMORange.h"

#include <cmath>
#include <type_traits>

// A virtual function, or a member that is not trivially copyable, added to one of these classes
// stops the build here.
static_assert(std::is_trivially_copyable<QMFloatMinMax>::value, "ranges are plain values");
static_assert(std::is_trivially_copyable<QMRealMinMax>::value, "ranges are plain values");
static_assert(std::is_trivially_copyable<QMIntMinMax>::value, "ranges are plain values");
static_assert(std::is_trivially_copyable<QMFloatMinMaxIdx>::value, "ranges are plain values");
static_assert(std::is_trivially_copyable<QMRealMinMaxIdx>::value, "ranges are plain values");

namespace {

template <typename T> QMbool getMinMax(T min, T max, T* pMin, T* pMax)
{
    if (pMin) *pMin = min;
    if (pMax) *pMax = max;
    return min <= max;
}

// Returns true only when the value was changed. A not-a-number fails both comparisons and stays as
// it is.
template <typename T> QMbool clampInRange(T min, T max, T* pValue)
{
    if (!pValue) return false;
    // The lower bound wins when the bounds are reversed: with min 5 and max 2, the value 3 becomes
    // 5.
    if (min > *pValue) {
        *pValue = min;
        return true;
    }
    if (*pValue > max) {
        *pValue = max;
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Floating-point ranges
// ---------------------------------------------------------------------------

template <typename T> QMbool QMMinMaxT<T>::GetMinMax(T* pfMin, T* pfMax) const
{
    QDL_ASSERT(pfMin);
    QDL_ASSERT(pfMax);
    return getMinMax(min, max, pfMin, pfMax);
}

template <typename T> QMbool QMMinMaxT<T>::IsInRange(T v) const
{
    if (min <= v && v <= max) return true;
    if (v < min) return QMFeq(v, min, Traits::tolerance);
    if (v > max) return QMFeq(v, max, Traits::tolerance);
    // Reached only when a not-a-number is involved, because every ordered value is decided above.
    return false;
}

template <typename T> QMbool QMMinMaxT<T>::Clamp(T* pfValue) const
{
    QDL_ASSERT(pfValue);
    QDL_ASSERT(max >= min);
    return clampInRange(min, max, pfValue);
}

template <typename T> T QMMinMaxT<T>::GetNormalizedValue(T v) const
{
    const T range = max - min;
    if (QMIsZero(range)) return Traits::zeroRangeValue;
    // The result is not limited to 0 to 1: in the range 2 to 6, the value 8 gives 1.5.
    return (v - min) / range;
}

template <typename T> QMbool QMMinMaxT<T>::IsValid(QMbool bCheckUndefined) const
{
    if (bCheckUndefined && (Traits::isUndefined(min) || Traits::isUndefined(max))) return false;
    // The reset pair fails this test even without bCheckUndefined, as its min lies above its max.
    // A not-a-number bound fails too.
    return max >= min;
}

template <typename T> QMbool QMMinMaxT<T>::IsUndefined() const
{
    // The reset bounds lie below the undefined thresholds, so they need their own exact
    // comparison. Adding 5 to a reset range moves both bounds to 5, and it no longer matches.
    return Traits::isUndefined(min) || Traits::isUndefined(max) ||
           (min == Traits::resetMin && max == Traits::resetMax);
}

template <typename T> QMbool QMMinMaxT<T>::Add(const QMMinMaxT& o, QMbool bSkipUndefined)
{
    // One bound above the threshold rejects the whole of o, even if its other bound would have
    // widened this range.
    if (bSkipUndefined && (o.min > Traits::skipAbove || o.max > Traits::skipAbove)) return false;
    return qmo_range::widen(min, max, o.min, o.max);
}

// The member templates are defined only in this source file, so other files link to these
// instantiations. They must follow the definitions, and another element type needs its own line
// here and its own QMMinMaxTraits.
template class QMMinMaxT<QMfloat>;
template class QMMinMaxT<QMreal>;

// ---------------------------------------------------------------------------
// QMIntMinMax
// ---------------------------------------------------------------------------

QMbool QMIntMinMax::GetMinMax(QMint* piMin, QMint* piMax) const
{
    QDL_ASSERT(piMin);
    QDL_ASSERT(piMax);
    return getMinMax(min, max, piMin, piMax);
}

QMbool QMIntMinMax::Clamp(QMint* piValue) const
{
    QDL_ASSERT(piValue);
    QDL_ASSERT(max >= min);
    return clampInRange(min, max, piValue);
}

QMbool QMIntMinMax::IsValid(QMbool bCheckUndefined) const
{
    if (bCheckUndefined && (min == INT_MAX || max == INT_MAX)) return false;
    return max >= min;
}

QMbool QMIntMinMax::Add(const QMIntMinMax& o, QMbool bSkipUndefined)
{
    // With the flag set, a reset range is skipped here because its min is INT_MAX.
    if (bSkipUndefined && (o.min == INT_MAX || o.max == INT_MAX)) return false;
    return qmo_range::widen(min, max, o.min, o.max);
}

// ---------------------------------------------------------------------------
// Indexed ranges
// ---------------------------------------------------------------------------

template <typename T> QMbool QMMinMaxIdxT<T>::Add(const QMMinMaxIdxT& o, QMbool bSkipUndefined)
{
    if (bSkipUndefined && (o.min > Base::Traits::skipAbove || o.max > Base::Traits::skipAbove)) return false;
    // Each bound is compared strictly, so a tie keeps the index already held: min 3 at index 4
    // merged with min 3 at index 9 stays at 4.
    return qmo_range::widen(this->min, this->max, minIndex, maxIndex, o.min, o.minIndex, o.max, o.maxIndex);
}

template class QMMinMaxIdxT<QMfloat>;
template class QMMinMaxIdxT<QMreal>;
