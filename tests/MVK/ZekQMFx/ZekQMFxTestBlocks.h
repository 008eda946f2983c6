#pragma once
// Minimal public blocks over internal ones, for the file and database tests:
// they do not depend on the block classes of the public API.

#include "QMFxGeometryBlock.h"
#include "QMFxNodeBlock.h"
#include "QMFxStateInfoBlock.h"
#include "qdlObject.h"
#include "zekqmfxBlock.h"

namespace qmfxapitest {

template <class INTERNAL>
class TestBlock : public zek::qmfx::Block {
public:
    explicit TestBlock(int blockId) : Block(blockId), m_block(new INTERNAL(nullptr, blockId)) {}
    INTERNAL* internal() { return m_block.p(); }

protected:
    QMFxBlock* internal_qmfxBlock() const override { return const_cast<INTERNAL*>(m_block.p()); }

private:
    qdl::ref<INTERNAL> m_block;
};

// One state with the id.
class TestStateInfoBlock : public TestBlock<QMFxStateInfoBlock> {
public:
    explicit TestStateInfoBlock(int blockId, int stateId = 1) : TestBlock(blockId)
    {
        QMFxStateInfo* state = new QMFxStateInfo;
        state->m_iID = stateId;
        state->m_sName = QMString(L"State 1");
        state->m_fRefValue = 0.5f;
        internal()->AddStateInfo(state);
    }
};

// One geometry over one state, one part in element block 1.
class TestGeometryBlock : public TestBlock<QMFxGeometryBlock> {
public:
    explicit TestGeometryBlock(int blockId, int stateId = 1) : TestBlock(blockId)
    {
        internal()->SetGeometryCountPerState(1);
        QMFxGeometryState* state = new QMFxGeometryState(stateId, 1);
        QMFxGeometryPart part;
        part.iPartID = 1;
        part.iBlockID = 1;
        part.iBlockType = QMFX_ELEMENTS;
        state->AddPart(0, part);
        internal()->AddState(state);
    }
};

// Three nodes with ids 10, 20, 30.
class TestNodeBlock : public TestBlock<QMFxNodeBlock> {
public:
    explicit TestNodeBlock(int blockId) : TestBlock(blockId)
    {
        const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const int ids[] = {10, 20, 30};
        internal()->SetNodes(xyz, 3, ids);
    }
};

} // namespace qmfxapitest
