/*
 * Describes which element blocks make up each geometry of a model, separately for each state.
 * GeometryBlock is the public face: its calls take the call lock, check the geometry index and
 * pass the work to GeometryBlockPrivate, which reads and changes the QMFxGeometryBlock it holds.
 * States are addressed in two ways: the readers take a position in the state list, while the
 * setters take a state id and create the state when none has it. The calls without a state use
 * state id 1. The parts of different states are compared only in checkValidity, so states can be
 * filled in any order before that.
 */
#include "zekqmfxGeometryBlock.h"

#include "qdlAssert.h"
#include "zekqmfxGeometryBlockPrivate.h"
#include "zekqmfxLog.h"

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace zek {
namespace qmfx {

namespace {

// The largest size_t, which no list position reaches. It is partCount's failure result and also
// marks "no second position" in the search for repeated part ids.
const size_t kNoIndex = static_cast<size_t>(-1);

// Gives the message arguments one 64-bit type, whatever the width of size_t on the platform.
qdl::uint64 U(size_t value) { return static_cast<qdl::uint64>(value); }

std::string geometryIndexMessage(size_t geometryIndex, size_t geometryCount)
{
    return zek::Str("Invalid geometry index: %1. This geometry block has %2 geometry(ies).")
        .arg(zek::Str(std::to_string(geometryIndex).c_str()))
        .arg(zek::Str(std::to_string(geometryCount).c_str()))
        .toUtf8();
}

} // namespace

// ---- GeometryBlock --------------------------------------------------------------

GeometryBlock::GeometryBlock(size_t geometryCountPerState)
    : Block(1), m_pimpl(new GeometryBlockPrivate(geometryCountPerState))
{
}

// Wraps a block that exists already, with its states and parts, and shares the call mutex passed
// in instead of having one of its own.
GeometryBlock::GeometryBlock(QMFxGeometryBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_pimpl(new GeometryBlockPrivate(block))
{
}

GeometryBlock::~GeometryBlock()
{
    // The lock is a local of this body, so it is released before the Block base is destroyed.
    const auto callLock = lockCalls();
    delete m_pimpl;
}

size_t GeometryBlock::geometryCountPerState() const
{
    const auto callLock = lockCalls();
    return m_pimpl->geometryCountPerState();
}

size_t GeometryBlock::stateCount() const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateCount();
}

// A bad geometry index and a bad state index both give the largest size_t, not 0, so that a
// failure differs from a geometry without parts.
size_t GeometryBlock::partCount(size_t geometryIndex, size_t stateIndex) const
{
    const auto callLock = lockCalls();
    QDL_ASSERT_MSG(geometryIndex < geometryCountPerState(),
                   geometryIndexMessage(geometryIndex, geometryCountPerState()).c_str());
    // Repeats the asserted condition, because an assertion action may return; the index must not
    // reach the container out of range.
    if (geometryIndex >= geometryCountPerState()) return kNoIndex;
    return m_pimpl->partCount(geometryIndex, stateIndex);
}

std::vector<int> GeometryBlock::elementBlockIds(size_t geometryIndex, size_t stateIndex) const
{
    const auto callLock = lockCalls();
    QDL_ASSERT_MSG(geometryIndex < geometryCountPerState(),
                   geometryIndexMessage(geometryIndex, geometryCountPerState()).c_str());
    if (geometryIndex >= geometryCountPerState()) return std::vector<int>();
    return m_pimpl->elementBlockIds(geometryIndex, stateIndex);
}

bool GeometryBlock::setElementBlocks(size_t geometryIndex, const std::vector<int>& elementBlockIds,
                                     const std::vector<int>& partIds)
{
    const auto callLock = lockCalls();
    // The called method locks again on the same thread, so the call mutex has to allow nested
    // locking.
    return setElementBlocksForState(geometryIndex, elementBlockIds, 1, partIds);
}

bool GeometryBlock::addElementBlock(size_t geometryIndex, int elementBlockId, int partId)
{
    const auto callLock = lockCalls();
    return addElementBlockForState(geometryIndex, elementBlockId, 1, partId);
}

bool GeometryBlock::setElementBlocksForState(size_t geometryIndex, const std::vector<int>& elementBlockIds,
                                             int stateId, const std::vector<int>& partIds)
{
    const auto callLock = lockCalls();
    QDL_ASSERT_MSG(geometryIndex < geometryCountPerState(),
                   geometryIndexMessage(geometryIndex, geometryCountPerState()).c_str());
    if (geometryIndex >= geometryCountPerState()) return false;
    QDL_ASSERT_MSG(!elementBlockIds.empty(), "elementBlockIds cannot be empty.");
    QDL_ASSERT_MSG(stateId >= 0, "stateId cannot be negative.");
    return m_pimpl->setElementBlocksForState(geometryIndex, elementBlockIds, stateId, partIds);
}

bool GeometryBlock::addElementBlockForState(size_t geometryIndex, int elementBlockId, int stateId, int partId)
{
    const auto callLock = lockCalls();
    QDL_ASSERT_MSG(geometryIndex < geometryCountPerState(),
                   geometryIndexMessage(geometryIndex, geometryCountPerState()).c_str());
    if (geometryIndex >= geometryCountPerState()) return false;
    QDL_ASSERT_MSG(elementBlockId >= 0, "elementBlockId cannot be negative.");
    QDL_ASSERT_MSG(stateId >= 0, "stateId cannot be negative.");
    return m_pimpl->addElementBlockForState(geometryIndex, elementBlockId, stateId, partId);
}

bool GeometryBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    // The geometry check runs first; when it fails, the base check is not run and adds no messages
    // of its own.
    return m_pimpl->checkValidity() && Block::checkValidity();
}

// The block stays owned by the private part, so the pointer must not be deleted by the caller nor
// used after this object is gone.
QMFxBlock* GeometryBlock::internal_qmfxBlock() const
{
    return m_pimpl->m_geometryBlock.get();
}

// ---- GeometryBlockPrivate -------------------------------------------------------

GeometryBlockPrivate::GeometryBlockPrivate(size_t geometryCountPerState)
    : m_geometryBlock(new QMFxGeometryBlock(nullptr, 1))
{
    QDL_ASSERT(m_geometryBlock);
    if (!m_geometryBlock) return;
    // The container counts geometries in an int: a larger count would wrap.
    int count = static_cast<int>(geometryCountPerState);
    // For example, 3000000000 does not fit a 32-bit int and would typically turn into -1294967296.
    // The count becomes 0 instead, and then every geometry index is refused.
    if (geometryCountPerState > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(Q("Invalid geometry count per state %1.").arg(U(geometryCountPerState)));
        count = 0;
    }
    m_geometryBlock->SetGeometryCountPerState(count);
    // Tested here, once the block exists, so that a throwing assertion action
    // leaves nothing behind.
    QDL_ASSERT_MSG(geometryCountPerState > 0, "geometryCountPerState cannot be 0");
}

GeometryBlockPrivate::GeometryBlockPrivate(QMFxGeometryBlock* block) : m_geometryBlock(block) {}

GeometryBlockPrivate::~GeometryBlockPrivate() {}

// A count below 0 is given as 0: converted directly, -1 would become the largest size_t and let
// any geometry index pass the range checks.
size_t GeometryBlockPrivate::geometryCountPerState() const
{
    if (!m_geometryBlock) return 0;
    const int count = m_geometryBlock->GetGeometryCountPerState();
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t GeometryBlockPrivate::stateCount() const
{
    if (!m_geometryBlock) return 0;
    return static_cast<size_t>(m_geometryBlock->GetNumStates());
}

// A missing block counts as having no states, so the range test also keeps the null pointer from
// being used below. It covers the cast too, as an index below the count fits an int.
const QMFxGeometryState* GeometryBlockPrivate::stateAt(size_t stateIndex) const
{
    if (stateIndex >= stateCount()) {
        QMFX_API_ERROR(Q("State index %1 not found in this geometry block").arg(U(stateIndex)));
        return nullptr;
    }
    return m_geometryBlock->GetState(static_cast<int>(stateIndex));
}

// Finds the state by a linear search over the ids, or appends a new one. A setter call with an
// unknown id therefore adds a state to the block, and states stand in order of first use, not of
// id: ids 5 then 2 get the indexes 0 and 1.
QMFxGeometryState* GeometryBlockPrivate::stateForId(int stateId)
{
    if (!m_geometryBlock) return nullptr;
    for (int i = 0; i < m_geometryBlock->GetNumStates(); ++i) {
        QMFxGeometryState* state = m_geometryBlock->GetState(i);
        if (state && state->GetStateID() == stateId) return state;
    }
    // The new state takes the block's current geometry count, because checkValidity demands that
    // each state has the same count as the block.
    std::unique_ptr<QMFxGeometryState> state(
        new QMFxGeometryState(stateId, m_geometryBlock->GetGeometryCountPerState()));
    // The unique_ptr keeps the state until the block has accepted it: a refused state is freed
    // here, while an accepted one is released so that it is not deleted twice.
    if (!m_geometryBlock->AddState(state.get())) return nullptr;
    return state.release();
}

// The geometry index is not tested here; GeometryBlock has done that before the call, which also
// makes the cast to int fit.
size_t GeometryBlockPrivate::partCount(size_t geometryIndex, size_t stateIndex) const
{
    const QMFxGeometryState* state = stateAt(stateIndex);
    if (!state) return kNoIndex;
    return static_cast<size_t>(state->GetNumParts(static_cast<int>(geometryIndex)));
}

std::vector<int> GeometryBlockPrivate::elementBlockIds(size_t geometryIndex, size_t stateIndex) const
{
    const QMFxGeometryState* state = stateAt(stateIndex);
    if (!state) return std::vector<int>();
    return state->GetBlockIDs(static_cast<int>(geometryIndex));
}

// Replaces the whole part list of one geometry in one state. Too few part ids or a negative block
// id give false; a repeated part id is only logged, and the parts are still set.
bool GeometryBlockPrivate::setElementBlocksForState(size_t geometryIndex, const std::vector<int>& elementBlockIds,
                                                    int stateId, const std::vector<int>& partIds)
{
    const size_t count = elementBlockIds.size();
    // One part id per element block id, or none at all.
    if (!partIds.empty() && partIds.size() < count) {
        QMFX_API_ERROR(Q("Only %1 part ids supplied for %2 element blocks. (state id %3).")
                           .arg(U(partIds.size()))
                           .arg(U(count))
                           .arg(stateId));
        return false;
    }
    if (!partIds.empty()) {
        // Each id's first two positions: the first other position of i is
        // the first of them that is not i.
        std::unordered_map<int, std::pair<size_t, size_t>> positions;
        // For the part ids 7, 3, 7, 7 this leaves 7 with the positions 0 and 2, and 3 with
        // position 1 and no second. One pass here and one below replace a comparison of every
        // pair.
        for (size_t i = 0; i < count; ++i) {
            auto found = positions.emplace(partIds[i], std::make_pair(i, kNoIndex));
            if (!found.second && found.first->second.second == kNoIndex) found.first->second.second = i;
        }
        for (size_t i = 0; i < count; ++i) {
            // -1 means that the part has no id, so it may repeat.
            if (partIds[i] == -1) continue;
            const std::pair<size_t, size_t>& at = positions[partIds[i]];
            // Continuing 7, 3, 7, 7: position 0 is reported with 2, positions 2 and 3 both with 0,
            // and position 1 has no partner.
            const size_t j = at.first != i ? at.first : at.second;
            if (j == kNoIndex) continue;
            QMFX_API_ERROR(Q("Non unique part id detected (id %1 at idx %2 and idx %3) (state id %4).")
                               .arg(partIds[i])
                               .arg(U(i))
                               .arg(U(j))
                               .arg(stateId));
        }
    }

    // Looked up only after the part id count was checked, so that a call with too few ids does not
    // add a state.
    QMFxGeometryState* state = stateForId(stateId);
    if (!state) return false;

    // The parts are collected first and set in one step at the end, so a negative block id at any
    // position leaves the geometry's previous parts in place.
    std::vector<QMFxGeometryPart> parts;
    parts.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const int blockId = elementBlockIds[k];
        if (blockId < 0) {
            QMFX_API_ERROR(Q("Invalid block id (%1) specified for part at index %2. (state id %3).")
                               .arg(blockId)
                               .arg(U(k))
                               .arg(stateId));
            return false;
        }
        const int partId = partIds.empty() ? -1 : partIds[k];
        if (partId < -1)
            QMFX_API_ERROR(Q("Negative part id supplied for part at index %1. (state id %2).").arg(U(k)).arg(stateId));
        parts.push_back(QMFxGeometryPart(partId, blockId, QMFX_ELEMENTS));
    }
    state->SetParts(static_cast<int>(geometryIndex), parts);
    return true;
}

// Appends one part and keeps those already there. A block id or part id already in use is logged
// but does not prevent the addition; false comes only when the state could not be created.
bool GeometryBlockPrivate::addElementBlockForState(size_t geometryIndex, int elementBlockId, int stateId, int partId)
{
    QMFxGeometryState* state = stateForId(stateId);
    if (!state) return false;
    const int geometry = static_cast<int>(geometryIndex);
    for (const QMFxGeometryPart& part : state->GetParts(geometry)) {
        // Only element parts are compared, since the same number may name a block of another type.
        if (part.iBlockType != QMFX_ELEMENTS) continue;
        // The block id is tested first, so a part that matches in both ids gives one message, not
        // two. New parts without an id (-1) are never compared by part id.
        if (part.iBlockID == elementBlockId)
            QMFX_API_ERROR(Q("Found existing part with same block id (%1).").arg(elementBlockId));
        else if (partId != -1 && part.iPartID == partId)
            QMFX_API_ERROR(Q("Found existing part with same part id (%1).").arg(partId));
    }
    // Added after the loop, so the part list does not change while it is being walked. Any
    // negative part id is stored as -1.
    state->AddPart(geometry, QMFxGeometryPart(partId >= 0 ? partId : -1, elementBlockId, QMFX_ELEMENTS));
    return true;
}

// Demands that for each geometry all states list the same part ids in the same order. Block ids
// are not compared, so a part may use a different element block in each state.
bool GeometryBlockPrivate::checkValidity() const
{
    // This also catches a missing block, whose state count is 0, so the pointer and state 0 can be
    // used below.
    if (stateCount() == 0) {
        QMFX_API_ERROR(Q("No states defined in geometry block, at least one state definition is required."));
        return false;
    }
    const int geometryCount = m_geometryBlock->GetGeometryCountPerState();
    const QMFxGeometryState* first = m_geometryBlock->GetState(0);
    for (int g = 0; g < geometryCount; ++g) {
        // State 0 is the reference for all others, although the messages speak of previous states.
        // The inner loop starts at 0 as well, which also puts that state through the geometry
        // count check.
        const std::vector<QMFxGeometryPart> reference = first->GetParts(g);
        for (int s = 0; s < m_geometryBlock->GetNumStates(); ++s) {
            const QMFxGeometryState* state = m_geometryBlock->GetState(s);
            QDL_ASSERT(state->GetGeometryCountPerState() == geometryCount);
            if (state->GetGeometryCountPerState() != geometryCount) return false;
            const std::vector<QMFxGeometryPart> parts = state->GetParts(g);
            if (parts.size() != reference.size()) {
                QMFX_API_ERROR(Q("Part count error: state id %1 defines %2 parts, whereas previous states defined %3 parts.")
                                   .arg(state->GetStateID())
                                   .arg(U(parts.size()))
                                   .arg(U(reference.size())));
                return false;
            }
            for (size_t p = 0; p < parts.size(); ++p) {
                // Compared position by position: against a reference of 1, 2 a state with 2, 1
                // fails at index 0, though it holds the same ids. The first difference ends the
                // check, so one message is logged per call.
                if (parts[p].iPartID == reference[p].iPartID) continue;
                QMFX_API_ERROR(Q("Part id error: state id %1 defines part id %2 for part at index %3, whereas previous "
                                 "states defined part id %4.")
                                   .arg(state->GetStateID())
                                   .arg(parts[p].iPartID)
                                   .arg(U(p))
                                   .arg(reference[p].iPartID));
                return false;
            }
        }
    }
    return true;
}

} // namespace qmfx
} // namespace zek
