#pragma once
// Component-wise comparison of double vectors for the geometry tests.

#include "qdlVector3.h"

#include <gtest/gtest.h>

inline void expectVec(const qdl::Vec3d& v, double x, double y, double z, double eps = 1e-12)
{
    EXPECT_NEAR(v.x(), x, eps);
    EXPECT_NEAR(v.y(), y, eps);
    EXPECT_NEAR(v.z(), z, eps);
}
