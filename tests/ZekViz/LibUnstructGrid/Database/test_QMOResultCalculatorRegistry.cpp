// The calculator registry: sorted by ID, no ID twice, the look-ups by index.
#include "QMOResultCalculatorRegistry.h"
#include "qdlTestSupport.h"
#include "qmFakeResultCalculator.h"

#include <gtest/gtest.h>

namespace test_QMOResultCalculatorRegistry {

using qmdbtest::FakeCalculatorFactory;

// Checks that the registry keeps factories sorted by ID, holds a reference to them and creates
// calculators by index, and that bad arguments lead to an assert and an empty result.
TEST(ResultCalculatorRegistry, KeepsIDsSortedAndRefusesDuplicates)
{
    qdl::ref<QMResultCalculatorRegistry> registry(new QMResultCalculatorRegistry);
    qdl::ref<FakeCalculatorFactory> b(new FakeCalculatorFactory), a(new FakeCalculatorFactory);
    EXPECT_TRUE(registry->registerCalculator(qdl::String("B"), b.p()));
    EXPECT_TRUE(registry->registerCalculator(qdl::String("A"), a.p()));
    // The refused call passes a different factory than the one held under "A", so it is the ID
    // that counts. The reference count of b checked below also shows that a refused factory isn't
    // retained.
    EXPECT_FALSE(registry->registerCalculator(qdl::String("A"), b.p()));
    ASSERT_EQ(2u, registry->calculatorCount());
    EXPECT_EQ("A", qdltest::ascii(registry->calculatorId(0)));
    EXPECT_EQ("B", qdltest::ascii(registry->calculatorId(1)));
    EXPECT_EQ(2, b->refCount());  // the test's and the registry's reference

    // Index 1 is "B": its factory makes the calculator.
    EXPECT_TRUE(registry->createCalculator(1).notNull());
    EXPECT_EQ(1, b->Created());
    EXPECT_EQ(0, a->Created());
}

TEST(ResultCalculatorRegistry, RefusesANullFactoryAndIndicesOutside)
{
    qdl::ref<QMResultCalculatorRegistry> registry(new QMResultCalculatorRegistry);
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(registry->registerCalculator(qdl::String("A"), nullptr));
    EXPECT_TRUE(asserts.saw("factory"));
    // The refused null factory leaves no entry behind, so index 0 is already outside. The look-ups
    // then return an empty string and a null reference that callers have to test for.
    EXPECT_EQ(0u, registry->calculatorCount());
    EXPECT_TRUE(registry->calculatorId(0).isEmpty());
    EXPECT_TRUE(registry->createCalculator(0).isNull());
    EXPECT_TRUE(asserts.saw("index < m_entryArr.size()"));
}

} // namespace test_QMOResultCalculatorRegistry
