/*
 * Compares two vectors component by component with an absolute tolerance and shows both in full on
 * a mismatch.
 */
#pragma once
// Componentwise comparison of vectors within a tolerance, for GoogleTest assertions.

#include "qdlVector3.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qdltest {

template <typename T>
::testing::AssertionResult vecNear(const qdl::Vector3<T>& actual, const qdl::Vector3<T>& expected,
                                   double tolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i) {
        // Negating <= makes a NaN difference fail, where a plain > would let it pass; a difference
        // exactly equal to the tolerance is accepted.
        if (!(std::abs(static_cast<double>(actual[i]) - static_cast<double>(expected[i])) <= tolerance)) {
            return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.z()
                                                 << ") vs (" << expected.x() << ", " << expected.y() << ", "
                                                 << expected.z() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace qdltest
