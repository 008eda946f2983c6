#pragma once
// StateInfoBlock: the states of a database (id, name, reference value and its
// kind) and optional groups of states. States and groups share one id space.
// A state's index is its position among the states, a group's among the
// groups, in the order they were added. A block built in memory has block id 1.
// Adding a state and reading one by index or by id cost the same whatever the
// size of the block.
//
// A state info block written again replaces the earlier one whole, so it lists
// every state. It must list, as a state, every state id that a result or
// transformation result block of the database refers to (the block's last
// write in this session, else the stored one): Database::writeBlock takes it
// in any order with those blocks, and the file's close fails, naming the
// block and the state, when the last state info block of the session lacks
// one (the session stays open: write the state info block with the state,
// or the block without it, and close again). To drop states, write the
// result blocks without them too.

#include "zekqmfxBlock.h"
#include "zekStr.h"

#include <cstddef>
#include <vector>

class QMFxStateInfoBlock;

namespace zek {
namespace qmfx {

class StateInfoBlockPrivate;

class ZEKQMFX_EXPORT StateInfoBlock : public Block {
public:
    enum ReferenceValueType : int {
        TIME = 0,
        FREQUENCY = 1,
        LOADCASE = 2,
        OTHER = 3
    };

    StateInfoBlock();
    ~StateInfoBlock() override;

    // An empty name becomes "State <id>". The state joins the group that last
    // listed its id. False, with nothing added, for a type outside the
    // enumeration, a negative id (failed assertion) or an id already used.
    bool addStateInfo(int stateId, const zek::Str& stateName, float stateReferenceValue,
                      StateInfoBlock::ReferenceValueType referenceValueType);
    size_t stateCount() const;
    // The largest size_t when no state has that id.
    size_t stateIndex(int stateId) const;
    // Past the states: logged, and -1, an empty name, -1.0 or OTHER.
    int stateId(size_t stateIndex) const;
    zek::Str stateName(size_t stateIndex) const;
    float stateReferenceValue(size_t stateIndex) const;
    StateInfoBlock::ReferenceValueType stateReferenceValueType(size_t stateIndex) const;

    // An empty name becomes "Group <id>". Every listed state, present or added
    // later, belongs to this group (a state belongs to the last group that
    // listed it). False for a negative id (failed assertion) or an id already
    // used.
    bool addGroupInfo(int groupId, const zek::Str& groupName, const std::vector<int>& stateIds);
    size_t groupCount() const;
    // Past the groups: -1, an empty name or an empty list.
    int groupId(size_t groupIndex) const;
    zek::Str groupName(size_t groupIndex) const;
    // The group's states in block order, then the ids listed for the group
    // that name no state (ascending).
    std::vector<int> groupStateIds(size_t groupIndex) const;

    // At least one state; then the base rule.
    bool checkValidity() const override;

private:
    friend class DatabasePrivate;
    // Wraps a block a database read.
    StateInfoBlock(QMFxStateInfoBlock* block, int blockId, const CallMutex& calls);
    QMFxBlock* internal_qmfxBlock() const override;

    StateInfoBlockPrivate* m_pimpl;
};

} // namespace qmfx
} // namespace zek
