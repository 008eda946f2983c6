// Symmetric tensors: component order, invariants, principal values and vectors, and the
// shared-memory form.
#include "CoreTestSupport.h"
#include "zekSharedMemorySymmetricTensor.h"
#include "zekSymmetricTensor.h"

#include <cmath>
#include <gtest/gtest.h>

namespace test_zekTensor {

using coretest::CoreTest;

namespace {

class CoreTensorTest : public CoreTest {};

// t v, with t in the order xx, yy, zz, xy, yz, zx.
zek::Vec3d tensorTimes(const zek::SymmetricTensor& t, const zek::Vec3d& v)
{
    return zek::Vec3d(t.xx() * v.x() + t.xy() * v.y() + t.zx() * v.z(), t.xy() * v.x() + t.yy() * v.y() + t.yz() * v.z(),
                      t.zx() * v.x() + t.yz() * v.y() + t.zz() * v.z());
}

TEST_F(CoreTensorTest, ComponentsInvariantsAndDeviator)
{
    zek::SymmetricTensor t(1, 2, 3, 4, 5, 6);
    const double expected[6] = {1, 2, 3, 4, 5, 6};
    const double got[6] = {t.xx(), t.yy(), t.zz(), t.xy(), t.yz(), t.zx()};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], expected[i]) << i;
    EXPECT_EQ(t.trace(), 6.0);
    t.xy() = -4.0;
    EXPECT_EQ(t.xy(), -4.0);
    EXPECT_EQ(t.yz(), 5.0);

    const zek::SymmetricTensor dev = t.deviator();
    EXPECT_NEAR(dev.trace(), 0.0, 1e-15);
    EXPECT_EQ(dev.xx(), -1.0);
    EXPECT_EQ(dev.zx(), 6.0);
    const zek::SymmetricTensor id = zek::SymmetricTensor::identity();
    EXPECT_EQ(id.trace(), 3.0);
    EXPECT_EQ(id.xy(), 0.0);

    // Uniaxial stress: von Mises equals the stress; pure shear: sqrt(3) times it.
    EXPECT_DOUBLE_EQ(zek::SymmetricTensor(-7, 0, 0, 0, 0, 0).vonMises(), 7.0);
    EXPECT_DOUBLE_EQ(zek::SymmetricTensor(0, 0, 0, 0, 2, 0).vonMises(), 2.0 * std::sqrt(3.0));
    EXPECT_EQ(zek::SymmetricTensor().vonMises(), 0.0);
}

TEST_F(CoreTensorTest, PrincipalValuesLargestFirstWithTheirVectors)
{
    const struct {
        zek::SymmetricTensor t;
        double values[3];
    } cases[] = {
        {zek::SymmetricTensor(1, 2, 3, 4, 5, 6), {12.128393411739587, -2.033791361952855, -4.0946020497867295}},
        {zek::SymmetricTensor(-1, 5, 2, 0, 0, 0), {5, 2, -1}},
        {zek::SymmetricTensor(2, 2, 2, 0, 0, 0), {2, 2, 2}},        // all repeated
        {zek::SymmetricTensor(3, 3, 0, 1, 0, 0), {4, 2, 0}},        // shear in the xy plane
        {zek::SymmetricTensor(1, 1, 4, 0, 0, 0), {4, 1, 1}},        // two repeated
    };
    for (const auto& c : cases) {
        const double values[3] = {c.t.firstPrincipalValue(), c.t.secondPrincipalValue(), c.t.thirdPrincipalValue()};
        const zek::Vec3d vectors[3] = {c.t.firstPrincipalVector(), c.t.secondPrincipalVector(),
                                       c.t.thirdPrincipalVector()};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(values[k], c.values[k], 1e-12) << c.t.xx() << " value " << k;
            EXPECT_NEAR(vectors[k].length(), 1.0, 1e-12);
            const zek::Vec3d tv = tensorTimes(c.t, vectors[k]);
            EXPECT_NEAR(tv.x(), values[k] * vectors[k].x(), 1e-12);
            EXPECT_NEAR(tv.y(), values[k] * vectors[k].y(), 1e-12);
            EXPECT_NEAR(tv.z(), values[k] * vectors[k].z(), 1e-12);
            for (int j = k + 1; j < 3; ++j) EXPECT_NEAR(zek::Vec3d::dot(vectors[k], vectors[j]), 0.0, 1e-12);
        }
    }
    // Each vector's largest component is positive.
    const zek::Vec3d v = zek::SymmetricTensor(-1, 5, 2, 0, 0, 0).firstPrincipalVector();
    EXPECT_EQ(v.y(), 1.0);
}

TEST_F(CoreTensorTest, SharedMemoryReadsAndWritesTheCallersStorage)
{
    double storage[12] = {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60};
    zek::SharedMemorySymmetricTensor shared(storage);
    EXPECT_EQ(shared.zx(), 6.0);
    shared.yz() = -5.0;
    EXPECT_EQ(storage[4], -5.0);
    shared.set(0, 0, 0, 0, 0, 9);
    EXPECT_EQ(storage[5], 9.0);

    // A plain copy has storage of its own; a shared copy shares.
    zek::SymmetricTensor own(shared);
    own.xx() = 100.0;
    EXPECT_EQ(storage[0], 0.0);
    zek::SharedMemorySymmetricTensor alias(shared);
    alias.xx() = 7.0;
    EXPECT_EQ(shared.xx(), 7.0);
    // Assignment writes the values into the storage in use.
    shared = zek::SymmetricTensor::identity();
    EXPECT_EQ(storage[0], 1.0);
    EXPECT_EQ(storage[5], 0.0);

    shared.setSharedData(storage + 6);
    EXPECT_EQ(shared.xx(), 10.0);
    EXPECT_EQ(shared.trace(), 60.0);
    EXPECT_EQ(alias.xx(), 1.0);

    // Without storage: zeros read, nothing written, no report.
    zek::SharedMemorySymmetricTensor none(nullptr);
    none.xx() = 5.0;
    none.set(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(none.xx(), 0.0);
    EXPECT_EQ(none.trace(), 0.0);
    EXPECT_EQ(none.firstPrincipalValue(), 0.0);
    zek::SymmetricTensor fromNone(none);
    EXPECT_EQ(fromNone.zz(), 0.0);
    shared.setSharedData(nullptr);
    EXPECT_EQ(shared.xx(), 0.0);
    EXPECT_EQ(storage[6], 10.0);

    // Deleted through the base class.
    zek::SymmetricTensor* base = new zek::SharedMemorySymmetricTensor(storage);
    EXPECT_EQ(base->yy(), 1.0);
    delete base;
}

} // namespace

} // namespace test_zekTensor
