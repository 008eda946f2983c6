#pragma once

#include "QMFxStateInfoBlock.h"
#include "zekStr.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxWrappedBlock.h"

#include <cstddef>
#include <map>
#include <vector>

namespace zek {
namespace qmfx {

class StateInfoBlockPrivate {
public:
    // A new block without database, id 1.
    StateInfoBlockPrivate();
    // Shares a block a database read.
    explicit StateInfoBlockPrivate(QMFxStateInfoBlock* block);
    virtual ~StateInfoBlockPrivate();
    StateInfoBlockPrivate(const StateInfoBlockPrivate&) = delete;
    StateInfoBlockPrivate& operator=(const StateInfoBlockPrivate&) = delete;

    bool addStateInfo(int stateId, const zek::Str& stateName, float stateReferenceValue,
                      StateInfoBlock::ReferenceValueType referenceValueType);
    size_t stateCount() const;
    size_t stateIndex(int stateId) const;
    int stateId(size_t stateIndex) const;
    zek::Str stateName(size_t stateIndex) const;
    float stateReferenceValue(size_t stateIndex) const;
    StateInfoBlock::ReferenceValueType stateReferenceValueType(size_t stateIndex) const;

    bool addGroupInfo(int groupId, const zek::Str& groupName, const std::vector<int>& stateIds);
    size_t groupCount() const;
    int groupId(size_t groupIndex) const;
    zek::Str groupName(size_t groupIndex) const;
    std::vector<int> groupStateIds(size_t groupIndex) const;

    // The block's own rule, without the base rule.
    bool checkValidity() const;

    WrappedBlock<QMFxStateInfoBlock> m_qmfxStateInfoBlock;
    // State id -> the group that last listed it, whether or not the state
    // exists. Kept in memory only: empty for a block read from a file.
    std::map<int, int> m_stateGroupMap;

private:
    // The index-th state (group false) or group (group true); null past them.
    const QMFxStateInfo* entryAt(size_t index, bool group) const;
    size_t entryCount(bool group) const;
    // The state at stateIndex; null, logged, past the states.
    const QMFxStateInfo* stateAt(size_t stateIndex) const;
};

} // namespace qmfx
} // namespace zek
