// The TransformationResultBlock and TransformationResultValuesBlock exports: states of
// values blocks with the default state id 1, the target's type written through the
// caller's int, and the matrix as a new object each call.
#include "CsQmfxSupport.h"

#include "csMat4d.h"
#include "csTransformationResultBlock.h"
#include "csTransformationResultValuesBlock.h"

namespace test_csTransformationBlocks {

using namespace cstest;
using zek::qmfx::TransformationResultBlock;
using zek::qmfx::TransformationResultValuesBlock;

namespace {

class CsTransformationBlocksTest : public CsQmfxTest {};

TEST_F(CsTransformationBlocksTest, StatesOfValuesBlocks)
{
    // The argument is the block's id, and the default name is built from it.
    TransformationResultBlock* block = CS_QMFX(new_TransformationResultBlock)(4);
    EXPECT_EQ(takeText(CS_QMFX(TransformationResultBlock_Name_get)(block)), "Transformation result 4");
    // -1 stands for a result id that has not been set.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_ResultId_get)(block), -1);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_checkValidity)(block), 0u);
    EXPECT_TRUE(oneError("No states defined on transformation result block (block id 4)."));

    // The short form names no state, so the values block 20 goes to state 1, which is created by
    // this call.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_addTransformationResultValuesBlock__SWIG_1)(block, 20), 1u);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_StateCount_get)(block), 1u);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_stateId)(block, 0), 1);
    const std::vector<int> ids{5, 6, 7};
    // The last argument is the state id. State 3 is new and comes second, so it is found at index
    // 1 from here on, while state 1 stays at index 0.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_0)(block, &ids, 3), 1u);
    EXPECT_EQ(takeInts(CS_QMFX(TransformationResultBlock_transformationResultValuesBlocks)(block, 1)), ids);
    // Setting replaces a state's list: state 1 held only 20 and now holds the three ids.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_1)(block, &ids), 1u);
    // Adding appends to a state that exists already: state 3 goes from three values blocks to
    // four, and no further state appears.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_addTransformationResultValuesBlock__SWIG_0)(block, 8, 3), 1u);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_transformationResultValuesBlockCount)(block, 0), 3);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_transformationResultValuesBlockCount)(block, 1), 4);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_stateIndex)(block, 3), 1u);

    // Past the states and absent ids.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_stateIndex)(block, 9), 4294967295u);
    // There are two states, so index 2 is the first one past the end. The count below gives -1
    // there as well, which keeps it apart from a state with 0 blocks.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_stateId)(block, 2), -1);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_transformationResultValuesBlockCount)(block, 2), -1);
    // Even without a state the list comes back as an empty object that the caller frees, not as
    // null.
    EXPECT_TRUE(takeEmpty(CS_QMFX(TransformationResultBlock_transformationResultValuesBlocks)(block, 2)));

    const OwnedStr name = makeStr(u"Skin offset");
    CS_QMFX(TransformationResultBlock_Name_set)(block, name.get());
    EXPECT_EQ(takeText(CS_QMFX(TransformationResultBlock_Name_get)(block)), "Skin offset");
    CS_QMFX(TransformationResultBlock_ResultId_set)(block, 5);
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_ResultId_get)(block), 5);
    // Valid now that the states are there and the result id is set, in contrast to the first check
    // above.
    EXPECT_EQ(CS_QMFX(TransformationResultBlock_checkValidity)(block), 1u);
    CS_QMFX(delete_TransformationResultBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsTransformationBlocksTest, TheTargetAndTheMatrix)
{
    TransformationResultValuesBlock* block = CS_QMFX(new_TransformationResultValuesBlock)(11);
    EXPECT_EQ(CS_QMFX(TransformationResultValuesBlock_setMapToBlockId)(block, 7, zek::qmfx::Block::ELEMENTS), 1u);
    // A value the call has to overwrite, so a type that was never written would show up below.
    int type = -5;
    EXPECT_EQ(CS_QMFX(TransformationResultValuesBlock_mapToBlockId)(block, &type), 7);
    EXPECT_EQ(type, int(zek::qmfx::Block::ELEMENTS));
    // Another type is the API's refusal; the mapping stays.
    EXPECT_EQ(CS_QMFX(TransformationResultValuesBlock_setMapToBlockId)(block, 8, zek::qmfx::Block::NODES), 0u);
    EXPECT_TRUE(oneCoreAssert("(blockType == Block::ELEMENTS)"));
    // A null type address reaches the API: -1, nothing written.
    EXPECT_EQ(CS_QMFX(TransformationResultValuesBlock_mapToBlockId)(block, nullptr), -1);
    EXPECT_TRUE(oneCoreAssert("blockType"));
    // Reset so that the last read has to write the type again. It still gives block 7 and not 8,
    // so the refused mapping left no trace.
    type = -5;
    EXPECT_EQ(CS_QMFX(TransformationResultValuesBlock_mapToBlockId)(block, &type), 7);
    EXPECT_EQ(type, int(zek::qmfx::Block::ELEMENTS));

    // A new identity first; then a new matrix equal to the one set, each call.
    const OwnedMat4d identity(CS_QMFX(TransformationResultValuesBlock_Matrix_get)(block));
    EXPECT_EQ(CS_CORE(Mat4d_IsIdentity_get)(identity.get()), 1u);
    zek::Mat4d set;
    // The two entries lie off the diagonal and do not mirror each other, so a matrix with rows and
    // columns swapped on the way would fail the comparison.
    set.setRowCol(1, 3, -2.0);
    set.setRowCol(2, 0, 0.5);
    CS_QMFX(TransformationResultValuesBlock_Matrix_set)(block, &set);
    const OwnedMat4d first(CS_QMFX(TransformationResultValuesBlock_Matrix_get)(block));
    const OwnedMat4d second(CS_QMFX(TransformationResultValuesBlock_Matrix_get)(block));
    // Both matrices are still alive here, so different addresses really mean two objects; a freed
    // one could have had its address used again.
    EXPECT_NE(first.get(), second.get());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Both are compared entry by entry, so the second call must give the same values as
            // the first.
            EXPECT_EQ(CS_CORE(Mat4d_rowCol)(first.get(), r, c), set.rowCol(r, c)) << r << c;
            EXPECT_EQ(CS_CORE(Mat4d_rowCol)(second.get(), r, c), set.rowCol(r, c)) << r << c;
        }
    EXPECT_EQ(CS_QMFX(TransformationResultValuesBlock_checkValidity)(block), 1u);
    // The matrices outlast the block: their owners free them at the end of the test, which works
    // because the block keeps no hold on what it handed out.
    CS_QMFX(delete_TransformationResultValuesBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csTransformationBlocks
