#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_zekqmfxLargeBlockReads {

using namespace zek::qmfx;
using zek::PtrRef;

namespace {

class LargeBlockReadTest : public qmfxapitest::ApiTest {};

// Above the size from which released array buffers are reused by the next block.
const size_t kValues = (size_t(9) << 20) / sizeof(float);
// Ids after those of the small test model.
const int kFirstId = 100;

std::vector<float> Values(int block)
{
    std::vector<float> v(kValues);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(block * 1000003 + static_cast<int>(i % 65521));
    return v;
}

} // namespace

TEST_F(LargeBlockReadTest, BlocksReadOneAfterAnotherEachHoldTheirOwnValues)
{
    const std::string path = m_dir.file("large.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        qmfxapitest::writeModel(database);
        for (int b = 1; b <= 3; ++b) {
            ResultValuesBlock block(kFirstId + b, ResultValuesBlock::SCALAR1D, false);
            ASSERT_TRUE(block.setMapToBlockId(qmfxapitest::MODEL_NODES, Block::NODES));
            ASSERT_TRUE(block.setResultValues(Values(b)));
            ASSERT_TRUE(database.writeBlock(&block));
        }
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    Database* database = file.database(0);
    ASSERT_NE(database, nullptr);
    // Each block dropped before the next is read (its buffers go to the next
    // one), then the first again, and one held while another is read.
    for (int b : {1, 2, 3, 1}) {
        PtrRef<Block> block = database->blockById(Block::RESULTVALUES, kFirstId + b);
        ASSERT_TRUE(block);
        EXPECT_EQ(dynamic_cast<ResultValuesBlock*>(block.get())->resultValues(), Values(b)) << "block " << b;
    }
    PtrRef<Block> held = database->blockById(Block::RESULTVALUES, kFirstId + 2);
    PtrRef<Block> other = database->blockById(Block::RESULTVALUES, kFirstId + 3);
    ASSERT_TRUE(held && other);
    EXPECT_EQ(dynamic_cast<ResultValuesBlock*>(other.get())->resultValues(), Values(3));
    EXPECT_EQ(dynamic_cast<ResultValuesBlock*>(held.get())->resultValues(), Values(2));
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(takeErrors().empty());
}

} // namespace test_zekqmfxLargeBlockReads
