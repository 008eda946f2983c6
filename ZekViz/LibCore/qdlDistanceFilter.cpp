/*
 * Keeps a list of squared-distance intervals and tests, cuts and scales them. Input ends go
 * through clampDistance first, which removes NaN and negative values and maps huge ones to
 * DBL_MAX. Both intersection overloads build a new filter through addIntersection and leave their
 * sources unchanged. Plain distances enter through fromDistances, which squares them; the other
 * setters expect squares.
 */
#include "qdlDistanceFilter.h"

#include "qdlMath.h"

#include <cfloat>
#include <cmath>

namespace qdl {

DistanceFilter::DistanceFilter() {}

DistanceFilter::DistanceFilter(const DistanceFilter& other) : DistanceFilter()
{
    *this = other;
}

DistanceFilter& DistanceFilter::operator=(const DistanceFilter& other)
{
    if (this != &other) m_ranges = other.m_ranges;
    return *this;
}

void DistanceFilter::setRange(const Range<double>& range)
{
    m_ranges.clear();
    const Range<double> r(clampDistance(range.min()), clampDistance(range.max()));
    if (r.isValid()) m_ranges.push_back(r);
}

void DistanceFilter::setRanges(const std::vector<Range<double> >& ranges)
{
    m_ranges.clear();
    for (const Range<double>& range : ranges) {
        const Range<double> r(clampDistance(range.min()), clampDistance(range.max()));
        if (r.isValid()) m_ranges.push_back(r);
    }
}

void DistanceFilter::addIntersection(const Range<double>& a, const Range<double>& b)
{
    const double lo = clampDistance(a.min() > b.min() ? a.min() : b.min());
    const double hi = clampDistance(a.max() < b.max() ? a.max() : b.max());
    // Equal ends are kept: [0, 4] cut with [4, 9] leaves the single point [4, 4].
    if (hi >= lo) m_ranges.push_back(Range<double>(lo, hi));
}

DistanceFilter DistanceFilter::intersection(const Range<double>& range) const
{
    DistanceFilter result;
    for (const Range<double>& r : m_ranges) result.addIntersection(r, range);
    return result;
}

DistanceFilter DistanceFilter::intersection(const DistanceFilter& other) const
{
    DistanceFilter result;
    // An empty filter on either side gives an empty result, and overlapping pieces stay separate.
    for (const Range<double>& r : m_ranges)
        for (const Range<double>& o : other.m_ranges) result.addIntersection(r, o);
    return result;
}

bool DistanceFilter::contains(double squaredDistance) const
{
    for (const Range<double>& r : m_ranges)
        if (r.contains(squaredDistance)) return true;
    return false;
}

void DistanceFilter::scale(double factor)
{
    for (Range<double>& r : m_ranges) {
        if (!Math::isUndefined(r.min())) {
            // Stored ends are squares, so the root is scaled and squared again: 25 with factor 2
            // gives 5, 10, then 100.
            const double d = factor * std::sqrt(r.min());
            r.min() = d * d;
        }
        if (!Math::isUndefined(r.max())) {
            const double d = factor * std::sqrt(r.max());
            r.max() = d * d;
        }
    }
}

DistanceFilter DistanceFilter::fromDistances(double minDistance, double maxDistance)
{
    DistanceFilter filter;
    // Clamping precedes squaring, otherwise -3 would become 9: distances -3 to 5 give [0, 25].
    const double lo = clampDistance(minDistance);
    const double hi = clampDistance(maxDistance);
    if (lo <= hi) {
        // Squaring DBL_MAX would overflow to infinity, so it is passed on unchanged.
        filter.setRange(Range<double>(Math::isUndefined(lo) ? DBL_MAX : lo * lo,
                                      Math::isUndefined(hi) ? DBL_MAX : hi * hi));
    }
    return filter;
}

double DistanceFilter::clampDistance(double distance)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(distance >= 0.0)) return 0.0;
    if (distance >= 1e308) return DBL_MAX;
    return distance;
}

} // namespace qdl
