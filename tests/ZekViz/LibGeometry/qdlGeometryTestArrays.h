#pragma once
// Array and vector helpers shared by the geometry tests.

#include "qdlArrayTypes.h"
#include "qdlTestVectors.h"
#include "qdlVector3.h"

#include <gtest/gtest.h>
#include <vector>

namespace qdlgeomtest {

template <typename T>
std::vector<T> toVector(const qdl::Array<T>& a)
{
    std::vector<T> v;
    for (size_t i = 0; i < a.size(); ++i) v.push_back(a.get(i));
    return v;
}

template <typename T>
qdl::ref<qdl::Array<T> > toArray(const std::vector<T>& v)
{
    return new qdl::Array<T>(v);
}

inline qdl::ref<qdl::UIntArray> uints(const std::vector<unsigned int>& v)
{
    return toArray(v);
}

// Geometry is float: 1e-6 unless told otherwise.
template <typename T>
::testing::AssertionResult vecNear(const qdl::Vector3<T>& actual, const qdl::Vector3<T>& expected,
                                   double tolerance = 1e-6)
{
    return qdltest::vecNear(actual, expected, tolerance);
}

} // namespace qdlgeomtest
