#include "QMOArrayRecycler.h"  // first: the header stands alone

#include "QMOArray.h"

#include <gtest/gtest.h>
#include <memory>

namespace test_QMOArrayRecycler {

namespace {

// Items in a buffer just above the recycler's smallest size.
const int kItems = static_cast<int>(QMArrayRecycling::kMinBytes / 4) + 1024;
const size_t kBytes = static_cast<size_t>(kItems) * 4;

const float* AllocFloats(QMFloatArray* a, int n)
{
    a->Alloc(n);
    return a->GetDataPointer();
}

} // namespace

TEST(QMArrayRecycling, ReusesBuffersOfOneKindAndSizeOnlyWhileAScopeIsOpen)
{
    {
        // No scope: a released buffer goes back to the heap.
        QMFloatArray a;
        AllocFloats(&a, kItems);
        a.Free();
        EXPECT_EQ(QMArrayRecycling::KeptBytes(), 0u);
    }
    QMArrayRecycling scope;
    QMFloatArray a;
    AllocFloats(&a, 2 * kItems);  // sets the bound: room for two of kBytes
    a.Free();
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), 2 * kBytes);
    const float* p = AllocFloats(&a, kItems);  // a miss makes room under the bound
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), 0u);
    a.Free();
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), kBytes);
    // Another item type of the same size and a float array of another size miss.
    QMIntArray ints;
    ints.Alloc(kItems);
    EXPECT_NE(static_cast<const void*>(ints.GetDataPointer()), static_cast<const void*>(p));
    QMFloatArray b;
    EXPECT_NE(AllocFloats(&b, kItems - 1), p);
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), kBytes);
    // The same kind and size takes it, once.
    QMFloatArray c, d;
    EXPECT_EQ(AllocFloats(&c, kItems), p);
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), 0u);
    EXPECT_NE(AllocFloats(&d, kItems), p);
    // A small buffer is never kept; a detached one is the caller's.
    QMFloatArray small;
    small.Alloc(1000);
    small.Free();
    std::unique_ptr<float[]> detached(c.DetachData());
    const size_t keptBefore = QMArrayRecycling::KeptBytes();
    detached.reset();
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), keptBefore);
}

TEST(QMArrayRecycling, KeepsNoMoreThanTheLargestBufferAndFreesAllWhenTheLastScopeCloses)
{
    {
        QMArrayRecycling outer;
        {
            QMArrayRecycling inner;
            QMFloatArray a, b, c;
            AllocFloats(&a, kItems);
            AllocFloats(&b, kItems);
            AllocFloats(&c, kItems);
            a.Free();
            b.Free();
            // Three were live at once, but what is kept stays within the
            // largest single buffer: one of them.
            EXPECT_EQ(QMArrayRecycling::KeptBytes(), kBytes);
            c.Free();
            EXPECT_EQ(QMArrayRecycling::KeptBytes(), kBytes);
            // A larger request that misses makes room first: kept + new stay
            // within the new bound.
            QMFloatArray big;
            AllocFloats(&big, 2 * kItems);
            EXPECT_EQ(QMArrayRecycling::KeptBytes(), 0u);
            big.Free();
            EXPECT_EQ(QMArrayRecycling::KeptBytes(), 2 * kBytes);
        }
        // Another scope is still open: the buffers stay.
        EXPECT_EQ(QMArrayRecycling::KeptBytes(), 2 * kBytes);
    }
    EXPECT_EQ(QMArrayRecycling::KeptBytes(), 0u);
}

} // namespace test_QMOArrayRecycler
