#pragma once
// The per-state block id lists that result and transformation result blocks
// keep alike: QMFxResultState records reached through GetNumStates, GetState,
// FindState and AddState. A null block has no states and takes none.

#include "QMFxResultBlock.h"
#include "qdlAssert.h"

#include <cstddef>
#include <new>
#include <vector>

namespace zek {
namespace qmfx {
namespace resultStates {

template <class B> size_t count(const B* block)
{
    if (!block) return 0;
    const int states = block->GetNumStates();
    return states > 0 ? static_cast<size_t>(states) : 0;
}

// The state at index, or null past the last state.
template <class B> const QMFxResultState* at(const B* block, size_t index)
{
    if (index >= count(block)) return nullptr;
    const QMFxResultState* state = block->GetState(static_cast<int>(index));
    QDL_ASSERT(state);
    return state;
}

// The state's block ids in order; empty for a null state.
inline std::vector<int> blockIds(const QMFxResultState* state)
{
    if (!state) return std::vector<int>();
    const QMIntArray& ids = state->m_aiBlockIDs;
    const int* data = ids.GetDataPointer();
    if (!data || ids.GetNumItems() <= 0) return std::vector<int>();
    return std::vector<int>(data, data + ids.GetNumItems());
}

// The index of the first state with that id; the largest size_t when none.
template <class B> size_t indexOf(const B* block, int stateId)
{
    const size_t states = count(block);
    for (size_t i = 0; i < states; ++i) {
        const QMFxResultState* state = at(block, i);
        if (state && state->m_iStateID == stateId) return i;
    }
    return static_cast<size_t>(-1);
}

// -1 past the last state.
template <class B> int idAt(const B* block, size_t index)
{
    const QMFxResultState* state = at(block, index);
    return state ? state->m_iStateID : -1;
}

// Replaces (replace) or joins the ids of state stateId with ids, appending
// a new state with them when there is none. The caller has checked that ids
// is not empty and holds at most INT_MAX ids. False when the block is null
// or does not take the new state.
template <class B> bool store(B* block, const std::vector<int>& ids, int stateId, bool replace)
{
    if (!block) return false;
    const int idCount = static_cast<int>(ids.size());
    if (QMFxResultState* found = block->FindState(stateId)) {
        if (replace) {
            found->m_aiBlockIDs.Free();
            found->m_aiBlockIDs.SetData(ids.data(), idCount, 0);
        } else {
            for (int id : ids) found->m_aiBlockIDs.FindOrAppend(id);
        }
        return true;
    }
    QMFxResultState* state = new (std::nothrow) QMFxResultState;
    QDL_ASSERT(state);
    if (!state) return false;
    state->m_iStateID = stateId;
    state->m_aiBlockIDs.SetData(ids.data(), idCount, 0);
    if (!block->AddState(state)) {
        delete state;
        return false;
    }
    return true;
}

} // namespace resultStates
} // namespace qmfx
} // namespace zek
