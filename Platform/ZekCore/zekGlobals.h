#pragma once
// Markers of undefined values.

#include <cfloat>
#include <climits>
#include <cstddef>

namespace zek {

constexpr int UNDEFINED_INT = INT_MAX;
// A float at or above it is undefined: the float nearest to 2.99e38.
constexpr float UNDEFINED_FLOAT_THRESHOLD = 2.99e38f;

class Globals {
public:
    static constexpr size_t UNDEFINED_UINT = static_cast<size_t>(-1);
    static constexpr double UNDEFINED_DOUBLE = DBL_MAX;
    // A double at or above it is undefined.
    static constexpr double UNDEFINED_DOUBLE_THRESHOLD = 1e308;
    static constexpr float UNDEFINED_FLOAT = FLT_MAX;
};

} // namespace zek
