// Value ranges.
#include "QMORange.h"

#include <cmath>
#include <type_traits>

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

template <typename T> QMbool clampInRange(T min, T max, T* pValue)
{
    if (!pValue) return false;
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
// QMFloatMinMax
// ---------------------------------------------------------------------------

QMbool QMFloatMinMax::GetMinMax(QMfloat* pfMin, QMfloat* pfMax) const
{
    QDL_ASSERT(pfMin);
    QDL_ASSERT(pfMax);
    return getMinMax(min, max, pfMin, pfMax);
}

QMbool QMFloatMinMax::IsInRange(QMfloat v) const
{
    if (min <= v && v <= max) return true;
    if (v < min) return QMFeq(v, min, 1e-6f);
    if (v > max) return QMFeq(v, max, 1e-6f);
    return false;
}

QMbool QMFloatMinMax::Clamp(QMfloat* pfValue) const
{
    QDL_ASSERT(pfValue);
    QDL_ASSERT(max >= min);
    return clampInRange(min, max, pfValue);
}

QMfloat QMFloatMinMax::GetNormalizedValue(QMfloat v) const
{
    const QMfloat range = max - min;
    if (QMIsZero(range)) return FLT_MAX;
    return (v - min) / range;
}

QMbool QMFloatMinMax::IsValid(QMbool bCheckUndefined) const
{
    if (bCheckUndefined && (QMIsUndefinedFloat(min) || QMIsUndefinedFloat(max))) return false;
    return max >= min;
}

QMbool QMFloatMinMax::IsUndefined() const
{
    return QMIsUndefinedFloat(min) || QMIsUndefinedFloat(max) || (min == 1e30f && max == -1e30f);
}

QMbool QMFloatMinMax::Add(const QMFloatMinMax& o, QMbool bSkipUndefined)
{
    if (bSkipUndefined && (o.min > 2.99e38f || o.max > 2.99e38f)) return false;
    bool changed = false;
    if (o.min < min) {
        min = o.min;
        changed = true;
    }
    if (o.max > max) {
        max = o.max;
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// QMRealMinMax
// ---------------------------------------------------------------------------

QMbool QMRealMinMax::GetMinMax(QMreal* pfMin, QMreal* pfMax) const
{
    QDL_ASSERT(pfMin);
    QDL_ASSERT(pfMax);
    return getMinMax(min, max, pfMin, pfMax);
}

QMbool QMRealMinMax::IsInRange(QMreal v) const
{
    if (min <= v && v <= max) return true;
    if (v < min) return QMFeq(v, min, 1e-12);
    if (v > max) return QMFeq(v, max, 1e-12);
    return false;
}

QMbool QMRealMinMax::Clamp(QMreal* pfValue) const
{
    QDL_ASSERT(pfValue);
    QDL_ASSERT(max >= min);
    return clampInRange(min, max, pfValue);
}

QMreal QMRealMinMax::GetNormalizedValue(QMreal v) const
{
    const QMreal range = max - min;
    if (QMIsZero(range)) return DBL_MAX;
    return (v - min) / range;
}

QMbool QMRealMinMax::IsValid(QMbool bCheckUndefined) const
{
    if (bCheckUndefined && (QMIsUndefined(min) || QMIsUndefined(max))) return false;
    return max >= min;
}

QMbool QMRealMinMax::IsUndefined() const
{
    return QMIsUndefined(min) || QMIsUndefined(max) || (min == 1e300 && max == -1e300);
}

QMbool QMRealMinMax::Add(const QMRealMinMax& o, QMbool bSkipUndefined)
{
    if (bSkipUndefined && (o.min > 1e308 || o.max > 1e308)) return false;
    bool changed = false;
    if (o.min < min) {
        min = o.min;
        changed = true;
    }
    if (o.max > max) {
        max = o.max;
        changed = true;
    }
    return changed;
}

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
    if (bSkipUndefined && (o.min == INT_MAX || o.max == INT_MAX)) return false;
    bool changed = false;
    if (o.min < min) {
        min = o.min;
        changed = true;
    }
    if (o.max > max) {
        max = o.max;
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Indexed ranges
// ---------------------------------------------------------------------------

QMbool QMFloatMinMaxIdx::Add(const QMFloatMinMaxIdx& o, QMbool bSkipUndefined)
{
    if (bSkipUndefined && (o.min > 2.99e38f || o.max > 2.99e38f)) return false;
    bool changed = false;
    if (o.min < min) {
        SetMin(o.min, o.minIndex);
        changed = true;
    }
    if (o.max > max) {
        SetMax(o.max, o.maxIndex);
        changed = true;
    }
    return changed;
}

QMbool QMRealMinMaxIdx::Add(const QMRealMinMaxIdx& o, QMbool bSkipUndefined)
{
    if (bSkipUndefined && (o.min > 1e308 || o.max > 1e308)) return false;
    bool changed = false;
    if (o.min < min) {
        SetMin(o.min, o.minIndex);
        changed = true;
    }
    if (o.max > max) {
        SetMax(o.max, o.maxIndex);
        changed = true;
    }
    return changed;
}
