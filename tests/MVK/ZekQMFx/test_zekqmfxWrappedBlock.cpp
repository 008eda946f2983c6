/*
 * Checks that WrappedBlock objects share one reference-counted block, and that the block loses its
 * contents when the last of them is destroyed.
 */
#include "QMFxStateInfoBlock.h"
#include "qdlTestSupport.h"
#include "zekqmfxWrappedBlock.h"

#include <gtest/gtest.h>

namespace test_zekqmfxWrappedBlock {

using zek::qmfx::WrappedBlock;

// Public objects over one internal block: only the last one to go empties it.
TEST(WrappedBlockTest, LastHolderReleasesTheLoadedData)
{
    qdl::ref<QMFxStateInfoBlock> internal = new QMFxStateInfoBlock(nullptr, 1);
    internal->AddStateInfo(new QMFxStateInfo);
    {
        WrappedBlock<QMFxStateInfoBlock> first(internal.p());
        {
            WrappedBlock<QMFxStateInfoBlock> second(internal.p());
            // One reference from internal and one from each wrapper: 1 + 2.
            EXPECT_EQ(3, internal->refCount());
        }
        EXPECT_EQ(1, first->GetNumStateInfos());
        EXPECT_EQ(2, internal->refCount());
    }
    // The reference held by internal keeps the block alive but does not keep its data.
    EXPECT_EQ(0, internal->GetNumStateInfos());
    EXPECT_EQ(1, internal->refCount());

    WrappedBlock<QMFxStateInfoBlock> none(nullptr);
    EXPECT_FALSE(none);
}

} // namespace test_zekqmfxWrappedBlock
