/*
 * Keeps states and groups of states inside a QMFxStateInfoBlock, where both are QMFxStateInfo
 * entries told apart by m_bGroup. StateInfoBlock takes the call mutex and forwards to
 * StateInfoBlockPrivate. Membership lives in two places: the parent id of a state entry, and
 * m_stateGroupMap, which also remembers listed ids that have no state yet. addGroupInfo writes
 * both, addStateInfo reads the map to give a late state its parent, and groupStateIds merges the
 * two, so states and groups can be added in either order.
 */
#include "zekqmfxStateInfoBlock.h"

#include "qdlAssert.h"
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"
#include "zekqmfxStateInfoBlockPrivate.h"

#include <cfloat>
#include <memory>
#include <unordered_set>

namespace zek {
namespace qmfx {

namespace {

// The cast wraps -1 to the largest size_t, 18446744073709551615 where size_t has 64 bits. No real
// position can equal it, since positions come from a non-negative int.
const size_t kNoStateIndex = static_cast<size_t>(-1);

// A new state or group entry: no export flags, no visible sets or part flags.
std::unique_ptr<QMFxStateInfo> newEntry(int id, const QMString& name, float referenceValue, int referenceType,
                                        int parentId, bool group)
{
    // Held by a unique_ptr until the block accepts the entry, so a refused one is freed.
    std::unique_ptr<QMFxStateInfo> entry(new QMFxStateInfo);
    entry->m_iID = id;
    entry->m_sName = name;
    entry->m_fRefValue = referenceValue;
    entry->m_iRefValueType = referenceType;
    entry->m_iParentID = parentId;
    entry->m_bGroup = group;
    entry->m_bPolygonModel = false;
    entry->m_bVisiblePartsOnly = false;
    entry->m_bFirstOrderNodesOnly = false;
    return entry;
}

} // namespace

// ---- StateInfoBlock -------------------------------------------------------------

StateInfoBlock::StateInfoBlock() : Block(1), m_pimpl(new StateInfoBlockPrivate) {}

// The map of listed ids starts empty here, so membership first comes from the parent ids in the
// block alone.
StateInfoBlock::StateInfoBlock(QMFxStateInfoBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_pimpl(new StateInfoBlockPrivate(block))
{
}

StateInfoBlock::~StateInfoBlock()
{
    const auto callLock = lockCalls();
    delete m_pimpl;
}

bool StateInfoBlock::addStateInfo(int stateId, const zek::Str& stateName, float stateReferenceValue,
                                  StateInfoBlock::ReferenceValueType referenceValueType)
{
    const auto callLock = lockCalls();
    return m_pimpl->addStateInfo(stateId, stateName, stateReferenceValue, referenceValueType);
}

size_t StateInfoBlock::stateCount() const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateCount();
}

size_t StateInfoBlock::stateIndex(int stateId) const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateIndex(stateId);
}

int StateInfoBlock::stateId(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateId(stateIndex);
}

zek::Str StateInfoBlock::stateName(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateName(stateIndex);
}

float StateInfoBlock::stateReferenceValue(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateReferenceValue(stateIndex);
}

StateInfoBlock::ReferenceValueType StateInfoBlock::stateReferenceValueType(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->stateReferenceValueType(stateIndex);
}

bool StateInfoBlock::addGroupInfo(int groupId, const zek::Str& groupName, const std::vector<int>& stateIds)
{
    const auto callLock = lockCalls();
    return m_pimpl->addGroupInfo(groupId, groupName, stateIds);
}

size_t StateInfoBlock::groupCount() const
{
    const auto callLock = lockCalls();
    return m_pimpl->groupCount();
}

int StateInfoBlock::groupId(size_t groupIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->groupId(groupIndex);
}

zek::Str StateInfoBlock::groupName(size_t groupIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->groupName(groupIndex);
}

std::vector<int> StateInfoBlock::groupStateIds(size_t groupIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->groupStateIds(groupIndex);
}

bool StateInfoBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    // The block's own rule runs first; when it fails, the base rule is not evaluated.
    return m_pimpl->checkValidity() && Block::checkValidity();
}

QMFxBlock* StateInfoBlock::internal_qmfxBlock() const
{
    return m_pimpl->m_qmfxStateInfoBlock.get();
}

// ---- StateInfoBlockPrivate ------------------------------------------------------

StateInfoBlockPrivate::StateInfoBlockPrivate() : m_qmfxStateInfoBlock(new QMFxStateInfoBlock(nullptr, 1))
{
    QDL_ASSERT(m_qmfxStateInfoBlock);
}

StateInfoBlockPrivate::StateInfoBlockPrivate(QMFxStateInfoBlock* block) : m_qmfxStateInfoBlock(block) {}

StateInfoBlockPrivate::~StateInfoBlockPrivate() {}

const QMFxStateInfo* StateInfoBlockPrivate::entryAt(size_t index, bool group) const
{
    // Compared as size_t before the cast: an index below the count fits an int, since the count
    // came from one.
    if (!m_qmfxStateInfoBlock || index >= entryCount(group)) return nullptr;
    const int i = static_cast<int>(index);
    return group ? m_qmfxStateInfoBlock->GetGroup(i) : m_qmfxStateInfoBlock->GetState(i);
}

size_t StateInfoBlockPrivate::entryCount(bool group) const
{
    // A missing block counts as empty, so checkValidity reports it as having no states.
    if (!m_qmfxStateInfoBlock) return 0;
    return static_cast<size_t>(group ? m_qmfxStateInfoBlock->GetNumGroups() : m_qmfxStateInfoBlock->GetNumStates());
}

// Logs a bad index for the four state readers below; the group readers go to entryAt directly and
// stay silent.
const QMFxStateInfo* StateInfoBlockPrivate::stateAt(size_t stateIndex) const
{
    const QMFxStateInfo* state = entryAt(stateIndex, false);
    if (!state)
        QMFX_API_ERROR(Q("State info index %1 does not exist.").arg(static_cast<qdl::uint64>(stateIndex)));
    return state;
}

bool StateInfoBlockPrivate::addStateInfo(int stateId, const zek::Str& stateName, float stateReferenceValue,
                                         StateInfoBlock::ReferenceValueType referenceValueType)
{
    // An enum parameter can still carry a cast value such as 4 or -1, so the range 0 to 3 is
    // tested on the int.
    if (static_cast<int>(referenceValueType) < StateInfoBlock::TIME ||
        static_cast<int>(referenceValueType) > StateInfoBlock::OTHER) {
        QMFX_API_ERROR(Q("Invalid reference value type %1 supplied.").arg(static_cast<int>(referenceValueType)));
        return false;
    }
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0 || !m_qmfxStateInfoBlock) return false;
    // The search covers groups as well as states, because a parent id names its group by id alone.
    if (m_qmfxStateInfoBlock->FindStateInfo(stateId)) {
        QMFX_API_ERROR(Q("State/group %1 already exist. Note that state and group ids cannot overlap.").arg(stateId));
        return false;
    }
    const QMString name = stateName.isEmpty() ? QMString::Format("State %d", stateId) : QMFromStr(stateName);
    // A group may have listed this id before the state existed: after addGroupInfo(100, name,
    // {5}), adding state 5 stores parent id 100. Without a map entry the parent is -1, meaning no
    // group.
    const auto group = m_stateGroupMap.find(stateId);
    std::unique_ptr<QMFxStateInfo> entry =
        newEntry(stateId, name, stateReferenceValue, Convert::referenceValueTypeFromBinaryId(referenceValueType),
                 group != m_stateGroupMap.end() ? group->second : -1, false);
    // The block owns the entry only once AddStateInfo succeeds. Releasing it then avoids a double
    // delete, and on failure the unique_ptr still frees it.
    if (!m_qmfxStateInfoBlock->AddStateInfo(entry.get())) return false;
    entry.release();
    return true;
}

size_t StateInfoBlockPrivate::stateCount() const { return entryCount(false); }

size_t StateInfoBlockPrivate::stateIndex(int stateId) const
{
    if (!m_qmfxStateInfoBlock) return kNoStateIndex;
    const int index = m_qmfxStateInfoBlock->FindStateIndex(stateId);
    return index < 0 ? kNoStateIndex : static_cast<size_t>(index);
}

int StateInfoBlockPrivate::stateId(size_t stateIndex) const
{
    const QMFxStateInfo* state = stateAt(stateIndex);
    return state ? state->m_iID : -1;
}

zek::Str StateInfoBlockPrivate::stateName(size_t stateIndex) const
{
    const QMFxStateInfo* state = stateAt(stateIndex);
    return state ? QMToStr(state->m_sName) : zek::Str();
}

float StateInfoBlockPrivate::stateReferenceValue(size_t stateIndex) const
{
    const QMFxStateInfo* state = stateAt(stateIndex);
    return state ? state->m_fRefValue : -1.0f;
}

StateInfoBlock::ReferenceValueType StateInfoBlockPrivate::stateReferenceValueType(size_t stateIndex) const
{
    const QMFxStateInfo* state = stateAt(stateIndex);
    return state ? Convert::binaryIdFromReferenceValueType(state->m_iRefValueType) : StateInfoBlock::OTHER;
}

bool StateInfoBlockPrivate::addGroupInfo(int groupId, const zek::Str& groupName, const std::vector<int>& stateIds)
{
    // A negative id would read as "no group" in every member's parent id.
    QDL_ASSERT_MSG(groupId >= 0, "groupId must be >= 0");
    if (groupId < 0 || !m_qmfxStateInfoBlock) return false;
    if (m_qmfxStateInfoBlock->FindStateInfo(groupId)) {
        QMFX_API_ERROR(
            Q("Group/state id %1 already exist. Note that state and group ids cannot overlap.").arg(groupId));
        return false;
    }
    const QMString name = groupName.isEmpty() ? QMString::Format("Group %d", groupId) : QMFromStr(groupName);
    // A group carries no reference value, so it gets FLT_MAX and OTHER; its parent is -1 because
    // groups are not nested.
    std::unique_ptr<QMFxStateInfo> entry =
        newEntry(groupId, name, FLT_MAX, Convert::referenceValueTypeFromBinaryId(StateInfoBlock::OTHER), -1, true);
    if (!m_qmfxStateInfoBlock->AddStateInfo(entry.get())) return false;
    entry.release();

    // Memberships change only from here on, so a refused group leaves them as they were. The set
    // absorbs repeated ids and keeps the loop to one quick lookup per state.
    const std::unordered_set<int> members(stateIds.begin(), stateIds.end());
    for (int i = 0; i < m_qmfxStateInfoBlock->GetNumStateInfos(); ++i) {
        QMFxStateInfo* state = m_qmfxStateInfoBlock->GetStateInfo(i);
        // Overwrites an earlier parent, so the last group wins: if group 10 lists 1 and 2, then
        // group 20 lists 2, state 2 moves to 20 while 1 stays in 10.
        if (state && !state->m_bGroup && members.count(state->m_iID)) state->m_iParentID = groupId;
    }
    // Records ids without a state too, and takes an id away from the group that listed it before,
    // in step with the parent ids above.
    for (int id : stateIds) m_stateGroupMap[id] = groupId;
    return true;
}

size_t StateInfoBlockPrivate::groupCount() const { return entryCount(true); }

int StateInfoBlockPrivate::groupId(size_t groupIndex) const
{
    const QMFxStateInfo* group = entryAt(groupIndex, true);
    return group ? group->m_iID : -1;
}

zek::Str StateInfoBlockPrivate::groupName(size_t groupIndex) const
{
    const QMFxStateInfo* group = entryAt(groupIndex, true);
    return group ? QMToStr(group->m_sName) : zek::Str();
}

// Merges the parent ids with the map. With states 3 and 1 in the block in that order and a group
// listing 1, 3, 9 and 7, the result is 3, 1, 7, 9.
std::vector<int> StateInfoBlockPrivate::groupStateIds(size_t groupIndex) const
{
    std::vector<int> ids;
    const QMFxStateInfo* group = entryAt(groupIndex, true);
    if (!group) return ids;
    // A group entry was found, so the block cannot be null in the loop below.
    const int g = group->m_iID;
    for (int i = 0; i < m_qmfxStateInfoBlock->GetNumStateInfos(); ++i) {
        const QMFxStateInfo* state = m_qmfxStateInfoBlock->GetStateInfo(i);
        if (state && !state->m_bGroup && state->m_iParentID == g) ids.push_back(state->m_iID);
    }
    // Ids already taken from the block are skipped in the map pass; otherwise states that exist
    // would appear twice.
    const std::unordered_set<int> states(ids.begin(), ids.end());
    for (const auto& member : m_stateGroupMap) {
        if (member.second == g && !states.count(member.first)) ids.push_back(member.first);
    }
    return ids;
}

bool StateInfoBlockPrivate::checkValidity() const
{
    if (stateCount() == 0) {
        QMFX_API_ERROR(Q("No state information supplied to state info block."));
        return false;
    }
    return true;
}

} // namespace qmfx
} // namespace zek
