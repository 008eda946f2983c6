// The block classes in one database: each registers in the factory, and a
// parsed database lists and loads every block type written, in both modes.

#include "QMFxElementBlock.h"
#include "QMFxGeometryBlock.h"
#include "QMFxGeometryInfoBlock.h"
#include "QMFxIndexedFaceSetBlock.h"
#include "QMFxNodeBlock.h"
#include "QMFxResultBlock.h"
#include "QMFxResultValuesBlock.h"
#include "QMFxSetBlock.h"
#include "QMFxStateInfoBlock.h"
#include "QMFxTransformationResultValuesBlock.h"
#include "QMFxTransformationResultsBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

namespace test_QMFxBlocksDatabase {

using namespace qmfxtest;

// Writes one block of each of eleven types under ID 1, then reopens the database read-only and
// finds each block again by type. The first loop needs no file: it asks the factory for each type
// and checks the object it gets. The second loop runs once for binary and once for text storage,
// in the order build, write, reopen, list, load. The types array drives both the factory check and
// the listing check, so a new block type needs an entry there and a block in the write list.
TEST(QMFxBlocksDatabase, EveryBlockTypeWrittenIsListedAndLoaded)
{
    const int types[] = {QMFX_NODES,         QMFX_ELEMENTS,       QMFX_GEOMETRY,
                         QMFX_STATE_INFO,    QMFX_GEOMETRY_INFO,  QMFX_RESULT_VALUES,
                         QMFX_RESULTS,       QMFX_TRANSFORMATION_RESULT_VALUES, QMFX_TRANSFORMATION_RESULTS,
                         QMFX_INDEXED_FACE_SET, QMFX_SET};
    // The factory is called with a null database and an ID that no stored block uses, so type and
    // ID of the result can come from nothing but the arguments.
    for (int iType : types) {
        EXPECT_TRUE(QMFxHasBlockClass(iType)) << iType;
        std::unique_ptr<QMFxBlock> pBlock(QMFxCreateBlock(iType, nullptr, 3));
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(pBlock->GetBlockType(), iType);
        EXPECT_EQ(pBlock->GetID(), 3);
    }
    for (const bool bAscii : {false, true}) {
        SCOPED_TRACE(bAscii);
        // Each mode gets a container of its own. With a shared one the second pass would find two
        // blocks per type where one is expected.
        BlockFile f(bAscii);
        {
            const float afNodes[] = {0.f, 0.f, 0.f, 1.f, 0.f, 0.f};
            QMFxNodeBlock nodes(f.db.get(), 1);
            // Six floats make two nodes of three coordinates each; the connectivity and the
            // triangle below index these nodes with 0 and 1.
            nodes.SetNodes(afNodes, 2, nullptr);
            QMFxElementBlock elements(f.db.get(), 1);
            // Node block 1 is the block built just above.
            elements.SetNodeBlockID(1);
            QMFxElementBlockGroup* pGroup = new QMFxElementBlockGroup;
            pGroup->iElementType = QMFEM_BEAMS;
            pGroup->iNumElements = 1;
            pGroup->aiConnects = Ints({0, 1});
            ASSERT_TRUE(elements.AddElementGroup(pGroup));
            QMFxGeometryBlock geometry(f.db.get(), 1);
            geometry.SetGeometryCountPerState(1);
            QMFxGeometryState* pState = new QMFxGeometryState(0, 1);
            pState->AddPart(0, QMFxGeometryPart(1, 1, QMFX_ELEMENTS));
            ASSERT_TRUE(geometry.AddState(pState));
            QMFxStateInfoBlock states(f.db.get(), 1);
            states.AddStateInfo(new QMFxStateInfo);
            QMFxGeometryInfoBlock geometryInfo(f.db.get(), 1);
            geometryInfo.SetGeometryCountPerState(1);
            const float afValues[] = {1.f, 2.f};
            QMFxResultValuesBlock values(f.db.get(), 1);
            values.SetValues(afValues, 2, nullptr);
            QMFxResultBlock result(f.db.get(), 1);
            QMFxTransformationResultValuesBlock transformation(f.db.get(), 1);
            QMFxTransformationResultsBlock transformations(f.db.get(), 1);
            QMFxIndexedFaceSetBlock faces(f.db.get(), 1);
            const int aiTriangle[] = {0, 1, 0};
            // Allocate has to come before AddPolygon and is given room for one polygon with three
            // corners. Corner 0 appears twice because there are only two nodes.
            ASSERT_TRUE(faces.Allocate(1, 3, false) && faces.AddPolygon(aiTriangle, 3, -1));
            QMFxSetBlock set(f.db.get(), 1);
            ASSERT_TRUE(set.AddItem(0, 1));
            // The blocks go through base class pointers, so one loop writes them all. They end
            // with this scope, before Reopen destroys the database object they were built with.
            for (QMFxBlock* pBlock : std::initializer_list<QMFxBlock*>{&nodes, &elements, &geometry, &states, &geometryInfo,
                                                                       &values, &result, &transformation,
                                                                       &transformations, &faces, &set})
                ASSERT_TRUE(pBlock->WriteToDatabase(f.db.get()));
        }
        ASSERT_TRUE(f.Reopen());
        for (int iType : types) {
            // A fatal check, because the next line takes the block at position 0, not by ID.
            ASSERT_EQ(f.db->GetNumBlocks(iType), 1) << iType;
            QMFxBlock* pBlock = f.db->GetBlock(iType, 0);
            ASSERT_TRUE(pBlock);
            EXPECT_EQ(pBlock->GetBlockType(), iType);
            // Being listed comes from the parsed table of contents; ReadBlock is what loads the
            // block's own content.
            EXPECT_TRUE(pBlock->ReadBlock()) << iType;
        }
        QMFxElementBlock* pElements = f.Block<QMFxElementBlock>(QMFX_ELEMENTS, 1);
        ASSERT_TRUE(pElements);
        EXPECT_EQ(Values(pElements->GetElementGroup(0)->aiConnects), std::vector<int>({0, 1}));
    }
}

} // namespace test_QMFxBlocksDatabase
