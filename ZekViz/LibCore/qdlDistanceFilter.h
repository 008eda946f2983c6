#pragma once
// The distance filter of a ray: intervals of squared distances from the ray's
// origin at which a hit counts.

#include "qdlRange.h"

#include <vector>

namespace qdl {

// Intervals in the order added; neither sorted nor merged. An empty filter
// admits nothing. Ends pass through clampDistance before they are stored.
class DistanceFilter {
public:
    DistanceFilter();
    DistanceFilter(const DistanceFilter& other);
    DistanceFilter& operator=(const DistanceFilter& other);

    // Replaces the filter by the clamped range; an interval with max < min is dropped.
    void setRange(const Range<double>& range);
    // Replaces the filter by the valid ones of the clamped ranges, in order.
    void setRanges(const std::vector<Range<double> >& ranges);

    // Every own range cut to the given one (empty pieces dropped).
    DistanceFilter intersection(const Range<double>& range) const;
    // Every pair of ranges (own ranges outer, other's inner) cut to each other.
    DistanceFilter intersection(const DistanceFilter& other) const;

    const std::vector<Range<double> >& ranges() const { return m_ranges; }
    bool contains(double squaredDistance) const;

    // Scales the distances (not their squares) by factor; undefined ends stay.
    void scale(double factor);

    // The filter of the squared distances of [minDistance, maxDistance]; empty
    // when min > max. An undefined end stays the largest double.
    static DistanceFilter fromDistances(double minDistance, double maxDistance);
    // x for 0 <= x < 1e308; the largest double from 1e308 on; 0 below 0 or for NaN.
    static double clampDistance(double distance);

private:
    void addIntersection(const Range<double>& a, const Range<double>& b);

    std::vector<Range<double> > m_ranges;
};

} // namespace qdl
