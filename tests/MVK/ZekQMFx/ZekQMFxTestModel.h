/*
 * Builds blocks that refer to one another by block id, and compares what a database gives back
 * with the same values. The elements name the node block, the geometry names the elements, each
 * result names its values block, and the values and the matrix name the block they map to. Block
 * ids, coordinates and matrix come from shared definitions; the other expected values are spelled
 * out in both functions, so a change in one needs the same change in the other. Both report
 * through GoogleTest, and a failed ASSERT leaves only the function it stands in, not the calling
 * test.
 */
#pragma once
// A small model with one block of each of the ten public block types, for the
// tests that write a file and read it back: writeModel puts it into a
// database, checkModel reads it back from a database of an opened file.

#include "zekMat4d.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxSetItemGroup.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace qmfxapitest {

// Block ids of the model (geometry, geometry info and state info blocks have 1).
enum ModelBlockId {
    // Distinct for each block, so that a reference stored or read with the wrong id shows up in
    // the comparisons.
    MODEL_NODES = 10,
    MODEL_ELEMENTS = 20,
    MODEL_RESULT = 30,
    MODEL_RESULT_VALUES = 40,
    MODEL_TRANSFORMATION = 50,
    MODEL_TRANSFORMATION_VALUES = 60,
    MODEL_SET = 70
};

inline zek::Mat4d modelMatrix()
{
    zek::Mat4d m;
    // All 16 entries differ, so swapped rows and columns are noticed: row 1, column 2 holds 1 * 4
    // + 2 + 0.5 = 6.5, while row 2, column 1 holds 9.5.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.setRowCol(r, c, r * 4 + c + 0.5);
    return m;
}

// Four nodes as x, y, z triples in one flat list, the fourth being (0, 0, 1.5). Each number is
// exact in a float, so the list can be compared with ==. The static lives until the program ends,
// which keeps the returned reference valid.
inline const std::vector<float>& modelCoordinates()
{
    static const std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1.5f};
    return xyz;
}

// Void because the ASSERT macros return without a value. When a step fails, the blocks written
// before it stay in the database and the later ones are not written.
inline void writeModel(zek::qmfx::Database& database)
{
    using namespace zek::qmfx;
    NodeBlock nodes(MODEL_NODES, true);
    ASSERT_TRUE(nodes.setNodes(modelCoordinates(), {1, 2, 3, 4}));
    ASSERT_TRUE(database.writeBlock(&nodes));

    ElementBlock elements(MODEL_ELEMENTS, true, true);
    elements.setNodeBlockId(MODEL_NODES);
    // The connectivity holds node ids (1 to 4, as given to setNodes), not positions counted from
    // 0.
    ASSERT_TRUE(elements.addElements(ElementBlock::TETRAHEDRONS, std::vector<int>{1, 2, 3, 4}, {100}));
    // Three node ids per triangle: 1, 2, 3 make element 101 and 2, 3, 4 make element 102.
    ASSERT_TRUE(elements.addElements(ElementBlock::TRIANGLES, std::vector<int>{1, 2, 3, 2, 3, 4}, {101, 102}));
    ASSERT_TRUE(database.writeBlock(&elements));

    GeometryInfoBlock info(1);
    // The letter outside ASCII makes a lossy conversion of the name visible when checkModel
    // compares it.
    info.addPartInfo(0, 1, zek::Str(L"Part \u00e9"));
    ASSERT_TRUE(database.writeBlock(&info));

    GeometryBlock geometry(1);
    ASSERT_TRUE(geometry.addElementBlock(0, MODEL_ELEMENTS, 1));
    ASSERT_TRUE(database.writeBlock(&geometry));

    StateInfoBlock states;
    ASSERT_TRUE(states.addStateInfo(1, "Step 1", 0.25f, StateInfoBlock::TIME));
    ASSERT_TRUE(states.addGroupInfo(9, "All steps", {1}));
    ASSERT_TRUE(database.writeBlock(&states));

    ResultBlock result(MODEL_RESULT, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Temperature");
    result.setResultId(5);
    result.addAttribute("unit", "K");
    // Ties the values block, written further down, to state 1 of the state info block above.
    ASSERT_TRUE(result.addResultValuesBlock(MODEL_RESULT_VALUES, 1));
    ASSERT_TRUE(database.writeBlock(&result));

    ResultValuesBlock values(MODEL_RESULT_VALUES, ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(values.setMapToBlockId(MODEL_NODES, Block::NODES));
    // One scalar per node, in the order of the nodes: a negative, a large and a zero value among
    // them.
    ASSERT_TRUE(values.setResultValues({1.5f, -2.25f, 3e10f, 0.0f}));
    ASSERT_TRUE(database.writeBlock(&values));

    TransformationResultBlock transformation(MODEL_TRANSFORMATION);
    transformation.setName("Motion");
    transformation.setResultId(6);
    ASSERT_TRUE(transformation.addTransformationResultValuesBlock(MODEL_TRANSFORMATION_VALUES, 1));
    ASSERT_TRUE(database.writeBlock(&transformation));

    TransformationResultValuesBlock matrix(MODEL_TRANSFORMATION_VALUES);
    ASSERT_TRUE(matrix.setMapToBlockId(MODEL_ELEMENTS, Block::ELEMENTS));
    matrix.setMatrix(modelMatrix());
    ASSERT_TRUE(database.writeBlock(&matrix));

    SetBlock set(MODEL_SET, true);
    set.setSetId(3);
    set.setSetName("Hot elements");
    // Items 100 (the tetrahedron) and 102 (the second triangle) come from different element groups
    // but the same block, so checkModel expects them in a single item group.
    set.addItem(100, MODEL_ELEMENTS);
    set.addItem(102, MODEL_ELEMENTS);
    ASSERT_TRUE(database.writeBlock(&set));
}

// The block of that type at index 0, as its class; fails the test when absent.
template <class T>
zek::PtrRef<T> readFirst(zek::qmfx::Database& database, zek::qmfx::Block::BlockType type)
{
    // EXPECT is used here because ASSERT cannot stand in a function that returns a value. The
    // caller therefore has to test the result for null before using it.
    zek::PtrRef<zek::qmfx::Block> block = database.blockByIndex(type, 0);
    EXPECT_TRUE(block.notNull()) << "block type " << type;
    if (block.isNull()) return zek::PtrRef<T>();
    EXPECT_EQ(block->blockType(), type);
    T* typed = dynamic_cast<T*>(block.get());
    EXPECT_NE(typed, nullptr) << "block type " << type;
    // The new reference is made while block still holds the object. After a failed cast typed is
    // null.
    return zek::PtrRef<T>(typed);
}

inline void checkModel(zek::qmfx::Database& database)
{
    using namespace zek::qmfx;
    // Exactly one block of each type also means that index 0, which readFirst asks for, is the
    // only one.
    for (int type = Block::NODES; type <= Block::SET; ++type)
        EXPECT_EQ(database.blockCount(static_cast<Block::BlockType>(type)), 1u) << "block type " << type;

    zek::PtrRef<NodeBlock> nodes = readFirst<NodeBlock>(database, Block::NODES);
    if (nodes.notNull()) {
        EXPECT_EQ(nodes->blockId(), MODEL_NODES);
        EXPECT_EQ(nodes->nodeIds(), (std::vector<int>{1, 2, 3, 4}));
        std::vector<float> xyz;
        // Flattened to x, y, z per node, the layout of modelCoordinates.
        for (const zek::Vec3f& v : nodes->nodes()) xyz.insert(xyz.end(), {v.x(), v.y(), v.z()});
        EXPECT_EQ(xyz, modelCoordinates());
    }

    zek::PtrRef<ElementBlock> elements = readFirst<ElementBlock>(database, Block::ELEMENTS);
    if (elements.notNull()) {
        EXPECT_EQ(elements->nodeBlockId(), MODEL_NODES);
        EXPECT_TRUE(elements->hasElementIds());
        EXPECT_TRUE(elements->referNodesByIds());
        // An ASSERT, since groups 0 and 1 are accessed next. When it fails, checkModel ends and
        // the remaining blocks are not compared.
        ASSERT_EQ(elements->elementGroupCount(), 2u);
        EXPECT_EQ(elements->elementGroupType(0), ElementBlock::TETRAHEDRONS);
        EXPECT_EQ(elements->elementGroupType(1), ElementBlock::TRIANGLES);
        std::vector<int> connectivity, ids;
        ASSERT_TRUE(elements->elementGroup(1, &connectivity, &ids));
        EXPECT_EQ(connectivity, (std::vector<int>{1, 2, 3, 2, 3, 4}));
        EXPECT_EQ(ids, (std::vector<int>{101, 102}));
    }

    zek::PtrRef<GeometryInfoBlock> info = readFirst<GeometryInfoBlock>(database, Block::GEOMETRYINFO);
    if (info.notNull()) {
        ASSERT_EQ(info->partCount(0), 1u);
        EXPECT_EQ(info->partId(0, 0), 1);
        EXPECT_EQ(info->partName(0, 0), zek::Str(L"Part \u00e9"));
    }

    zek::PtrRef<GeometryBlock> geometry = readFirst<GeometryBlock>(database, Block::GEOMETRY);
    if (geometry.notNull()) {
        ASSERT_EQ(geometry->stateCount(), 1u);
        EXPECT_EQ(geometry->elementBlockIds(0, 0), std::vector<int>{MODEL_ELEMENTS});
    }

    zek::PtrRef<StateInfoBlock> states = readFirst<StateInfoBlock>(database, Block::STATEINFO);
    if (states.notNull()) {
        ASSERT_EQ(states->stateCount(), 1u);
        EXPECT_EQ(states->stateId(0), 1);
        EXPECT_EQ(states->stateName(0), zek::Str("Step 1"));
        EXPECT_FLOAT_EQ(states->stateReferenceValue(0), 0.25f);
        ASSERT_EQ(states->groupCount(), 1u);
        EXPECT_EQ(states->groupName(0), zek::Str("All steps"));
        EXPECT_EQ(states->groupStateIds(0), std::vector<int>{1});
    }

    zek::PtrRef<ResultBlock> result = readFirst<ResultBlock>(database, Block::RESULT);
    if (result.notNull()) {
        EXPECT_EQ(result->name(), zek::Str("Temperature"));
        EXPECT_EQ(result->resultId(), 5);
        EXPECT_EQ(result->resultType(), ResultBlock::SCALAR);
        EXPECT_EQ(result->resultMapping(), ResultBlock::NODE_MAPPING);
        EXPECT_EQ(result->attribute("unit"), zek::Str("K"));
        EXPECT_EQ(result->resultValuesBlocks(0), std::vector<int>{MODEL_RESULT_VALUES});
    }

    zek::PtrRef<ResultValuesBlock> values = readFirst<ResultValuesBlock>(database, Block::RESULTVALUES);
    if (values.notNull()) {
        EXPECT_EQ(values->mapToBlockId(), MODEL_NODES);
        EXPECT_EQ(values->resultValues(), (std::vector<float>{1.5f, -2.25f, 3e10f, 0.0f}));
    }

    zek::PtrRef<TransformationResultBlock> transformation =
        readFirst<TransformationResultBlock>(database, Block::TRANSFORMATIONRESULT);
    if (transformation.notNull()) {
        EXPECT_EQ(transformation->name(), zek::Str("Motion"));
        EXPECT_EQ(transformation->resultId(), 6);
        EXPECT_EQ(transformation->transformationResultValuesBlocks(0), std::vector<int>{MODEL_TRANSFORMATION_VALUES});
    }

    zek::PtrRef<TransformationResultValuesBlock> matrix =
        readFirst<TransformationResultValuesBlock>(database, Block::TRANSFORMATIONRESULTVALUES);
    if (matrix.notNull()) {
        // Starts at a value other than the expected one, so the comparison holds only if the call
        // fills it in.
        Block::BlockType target = Block::ILLEGAL;
        EXPECT_EQ(matrix->mapToBlockId(&target), MODEL_ELEMENTS);
        EXPECT_EQ(target, Block::ELEMENTS);
        const zek::Mat4d m = matrix->matrix();
        // A mismatch prints row and column as two digits: 12 is row 1, column 2.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(m.rowCol(r, c), modelMatrix().rowCol(r, c)) << r << c;
    }

    zek::PtrRef<SetBlock> set = readFirst<SetBlock>(database, Block::SET);
    if (set.notNull()) {
        EXPECT_EQ(set->setId(), 3);
        EXPECT_EQ(set->setName(), zek::Str("Hot elements"));
        EXPECT_EQ(set->totalItemCount(), 2u);
        ASSERT_EQ(set->itemGroupCount(), 1);
        const SetItemGroup* group = set->itemGroup(0);
        // Stops before the pointer is dereferenced below.
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->blockId(), MODEL_ELEMENTS);
        ASSERT_EQ(group->itemCount(), 2u);
        EXPECT_EQ(group->itemIdOrIndex(1), 102);
    }
}

} // namespace qmfxapitest
