// Result, result values and set blocks written through a real file, then read
// back by the container storage and checked with Python's zipfile.
#include "QMFxAccess.h"
#include "QMFxDatabase.h"
#include "QMFxResultBlock.h"
#include "QMFxResultValuesBlock.h"
#include "QMFxSetBlock.h"
#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zek::qmfx;
using zek::PtrRef;

namespace {

std::vector<int> intsOf(const QMIntArray* a)
{
    std::vector<int> v;
    for (int i = 0; a && i < a->GetNumItems(); ++i) v.push_back(a->Get(i));
    return v;
}

std::vector<float> floatsOf(const QMFloatArray* a)
{
    std::vector<float> v;
    for (int i = 0; a && i < a->GetNumItems(); ++i) v.push_back(a->Get(i));
    return v;
}

class ResultSetFileTest : public qmfxapitest::ApiTest {
protected:
    // Writes the blocks, with what a database needs to close, into a new file.
    void write(const std::vector<const Block*>& blocks)
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path().c_str()), FileSettings()));
        Database database(&file, "Model", 1);
        const qmfxapitest::TestStateInfoBlock states(1);
        const qmfxapitest::TestGeometryBlock geometry(1);
        ASSERT_TRUE(database.writeBlock(&states));
        ASSERT_TRUE(database.writeBlock(&geometry));
        for (const Block* block : blocks) ASSERT_TRUE(database.writeBlock(block));
        ASSERT_TRUE(file.close());
    }

    // Opens the written file read only and parses its database.
    void reopen()
    {
        ASSERT_TRUE(m_access.Open(QMString(path().c_str()), QM_ZIP_READ_ONLY));
        QMFxInfoDatabase info;
        ASSERT_TRUE(m_access.GetDatabaseByID(1, &info));
        m_db.reset(new QMFxDatabase(&m_access));
        ASSERT_TRUE(m_db->Parse(info.sFilename, nullptr));
    }

    template <class T>
    T* stored(int type, int id)
    {
        QMFxBlock* block = m_db ? m_db->GetBlockByID(type, id) : nullptr;
        EXPECT_NE(nullptr, block) << type << " " << id;
        if (!block || !block->ReadBlock()) return nullptr;
        return dynamic_cast<T*>(block);
    }

    std::string document(const std::string& suffix)
    {
        for (const std::string& name : qmfxapitest::ZipEntryNames(m_dir, path()))
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return qmfxapitest::ZipEntry(m_dir, path(), name);
        return "<missing>";
    }

    std::string path() const { return m_dir.file("results.qmfx"); }

    QMFxAccess m_access;
    std::unique_ptr<QMFxDatabase> m_db;
};

} // namespace

TEST_F(ResultSetFileTest, ResultValuesOfEachDimensionWithAndWithoutIds)
{
    struct Case {
        int blockId;
        ResultValuesBlock::ResultValueDimension dimension;
        std::vector<float> values;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {11, ResultValuesBlock::SCALAR1D, {1.5f, -2.0f, 3.25f}, {}},
        {12, ResultValuesBlock::SCALAR1D, {4.0f, 5.0f}, {100, 7}},
        {13, ResultValuesBlock::VECTOR3D, {1, 2, 3, 4, 5, 6}, {}},
        {14, ResultValuesBlock::VECTOR3D, {0.5f, 0, -1}, {42}},
        {15, ResultValuesBlock::TENSOR6D, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
        {16, ResultValuesBlock::TENSOR6D, {6, 5, 4, 3, 2, 1}, {9}},
    };
    std::vector<PtrRef<ResultValuesBlock>> blocks;
    std::vector<const Block*> toWrite;
    for (const Case& c : cases) {
        blocks.emplace_back(new ResultValuesBlock(c.blockId, c.dimension, !c.ids.empty()));
        ASSERT_TRUE(blocks.back()->setMapToBlockId(2, Block::NODES));
        ASSERT_TRUE(blocks.back()->setResultValues(c.values, c.ids));
        toWrite.push_back(blocks.back().get());
    }
    // Filled one item at a time, within the reserved room.
    PtrRef<ResultValuesBlock> added(new ResultValuesBlock(17, ResultValuesBlock::VECTOR3D, true));
    ASSERT_TRUE(added->setMapToBlockId(3, Block::ELEMENTS));
    ASSERT_TRUE(added->allocateResultValues(2));
    ASSERT_TRUE(added->addResultValue3d(1, 2, 3, 5));
    ASSERT_TRUE(added->addResultValue3d(4, 5, 6, 6));
    toWrite.push_back(added.get());

    PtrRef<ResultBlock> result(new ResultBlock(1, ResultBlock::VECTOR, ResultBlock::NODE_MAPPING));
    result->setResultId(12);
    ASSERT_TRUE(result->setResultValuesBlocks({11, 12, 13}, 1));
    ASSERT_TRUE(result->addResultValuesBlock(14, 2));
    toWrite.push_back(result.get());
    write(toWrite);

    reopen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockId);
        QMFxResultValuesBlock* block = stored<QMFxResultValuesBlock>(QMFX_RESULT_VALUES, c.blockId);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(static_cast<int>(c.dimension), block->GetDimension());
        EXPECT_EQ(2, block->GetMapToBlockID());
        EXPECT_EQ(!c.ids.empty(), block->HasIDs());
        EXPECT_EQ(c.ids, intsOf(block->GetIDs()));
        if (c.dimension == ResultValuesBlock::VECTOR3D) {
            std::vector<float> values;
            const QMVectorFloatArray* v = block->GetVectorValues();
            for (int i = 0; v && i < v->GetNumItems(); ++i)
                values.insert(values.end(), {v->Get(i).x, v->Get(i).y, v->Get(i).z});
            EXPECT_EQ(c.values, values);
        } else {
            EXPECT_EQ(c.values, floatsOf(block->GetFloatValues()));
        }
    }
    QMFxResultValuesBlock* addedBack = stored<QMFxResultValuesBlock>(QMFX_RESULT_VALUES, 17);
    ASSERT_NE(nullptr, addedBack);
    EXPECT_EQ((std::vector<int>{5, 6}), intsOf(addedBack->GetIDs()));
    EXPECT_EQ(2, addedBack->GetNumItems());

    QMFxResultBlock* resultBack = stored<QMFxResultBlock>(QMFX_RESULTS, 1);
    ASSERT_NE(nullptr, resultBack);
    EXPECT_TRUE(resultBack->GetName() == QMString(L"Vector result 12"));
    EXPECT_EQ(12, resultBack->GetResultID().iID);
    ASSERT_EQ(2, resultBack->GetNumStates());
    EXPECT_EQ((std::vector<int>{11, 12, 13}), intsOf(&resultBack->GetState(0)->m_aiBlockIDs));
    EXPECT_EQ(2, resultBack->GetState(1)->m_iStateID);
}

TEST_F(ResultSetFileTest, DisplacementIsStoredNodeMapped)
{
    PtrRef<ResultBlock> result(new ResultBlock(3, ResultBlock::DISPLACEMENT, ResultBlock::ELEMENT_MAPPING));
    EXPECT_TRUE(logged("Invalid result mapping type for displacements supplied (NODE_MAPPING required)."));
    result->setResultId(1);
    result->addResultValuesBlock(1);
    result->addAttribute(zek::Str("Unit"), zek::Str("mm"));
    result->setStrainType(ResultBlock::STRAINTYPE_ENGINEERING);
    write({result.get()});
    takeErrors();

    reopen();
    QMFxResultBlock* back = stored<QMFxResultBlock>(QMFX_RESULTS, 3);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1, back->GetResultMapping());
    EXPECT_EQ(3, back->GetResultType());
    EXPECT_EQ(1, back->GetStrainType());
    EXPECT_TRUE(back->GetAttribute(QMString(L"Unit")) == QMString(L"mm"));
    EXPECT_TRUE(back->GetName() == QMString(L"Displacement result 1"));
}

TEST_F(ResultSetFileTest, SetWritesWhatItsSharedGroupsHoldAtWriteTime)
{
    PtrRef<SetItemGroup> shared(new SetItemGroup);
    shared->setBlockId(4);
    shared->setBlockType(Block::ELEMENTS);
    shared->setItems({1, 2});
    PtrRef<SetBlock> set(new SetBlock(2, true));
    set->setSetId(9);
    set->setSetName(zek::Str(L"Weld \u00e4"));
    {
        // Another block over the same group goes first: the group keeps its items.
        PtrRef<SetBlock> other(new SetBlock(3, true));
        other->addItemGroup(shared.get());
        set->addItemGroup(shared.get());
    }
    shared->addItem(3);
    set->addItem(70, 5);
    write({set.get()});
    shared.reset();
    set.reset();

    const std::string xml = document("Set0002.xml");
    EXPECT_NE(std::string::npos, xml.find("SetID=\"9\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("ItemsSpecifiedAsIDs=\"true\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("TotalNumItems=\"4\"")) << xml;

    reopen();
    QMFxSetBlock* back = stored<QMFxSetBlock>(QMFX_SET, 2);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->GetName() == QMString(L"Weld \u00e4"));
    ASSERT_EQ(2, back->GetNumSetBlockItems());
    EXPECT_EQ(4, back->GetSetBlockItems(0)->m_iBlockID);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), intsOf(&back->GetSetBlockItems(0)->m_aiItems));
    EXPECT_EQ(5, back->GetSetBlockItems(1)->m_iBlockID);
    EXPECT_EQ(QMFX_ELEMENTS, back->GetSetBlockItems(1)->m_iBlockType);
    EXPECT_EQ(std::vector<int>{70}, intsOf(&back->GetSetBlockItems(1)->m_aiItems));
}

TEST_F(ResultSetFileTest, DatabaseRefusesInvalidBlocks)
{
    File file;
    ASSERT_TRUE(file.create(m_dir.str("refused.qmfx"), FileSettings()));
    Database database(&file, "Model", 1);
    PtrRef<ResultBlock> noStates(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    noStates->setResultId(1);
    EXPECT_FALSE(database.writeBlock(noStates.get()));
    EXPECT_TRUE(logged("No states defined for result block (block id 1)."));
    PtrRef<ResultValuesBlock> negative(new ResultValuesBlock(-2, ResultValuesBlock::SCALAR1D, false));
    EXPECT_FALSE(database.writeBlock(negative.get()));
    PtrRef<ResultValuesBlock> noTarget(new ResultValuesBlock(1, ResultValuesBlock::SCALAR1D, false));
    noTarget->setResultValues({1.0f});
    EXPECT_TRUE(database.writeBlock(noTarget.get()));
    EXPECT_TRUE(logged("Target block id for mapping not set on result values block (block id 1)"));
    takeErrors();
}
