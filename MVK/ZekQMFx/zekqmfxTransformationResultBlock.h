#pragma once
// TransformationResultBlock: one transformation result of a database: a name,
// a result id and, per state, the ids of the transformation result values
// blocks whose matrices apply in that state.
//
// Every state it lists must be a state of the state info block that the file
// will hold, as for a ResultBlock: the file's close judges it and fails on a
// state that block lacks ("Transformation result block 1 refers to state 3,
// which the state info block does not list: ..."), leaving the session open;
// what a stored block held so before the session is named in a warning.

#include "zekqmfxBlock.h"
#include "zekStr.h"

#include <cstddef>
#include <vector>

class QMFxTransformationResultsBlock;

namespace zek {
namespace qmfx {

class TransformationResultBlockPrivate;

class ZEKQMFX_EXPORT TransformationResultBlock : public Block {
public:
    // Name "Transformation result <blockId>", result id -1, no states.
    explicit TransformationResultBlock(int blockId);
    ~TransformationResultBlock() override;

    zek::Str name() const;
    void setName(const zek::Str& resultName);
    // -1 until set; unchecked.
    int resultId() const;
    void setResultId(int resultId);

    // The ids of the state at stateIndex in the order added; empty past the end.
    std::vector<int> transformationResultValuesBlocks(size_t stateIndex) const;
    // Their number; -1 past the end.
    int transformationResultValuesBlockCount(size_t stateIndex) const;
    // Appends the id to the state's list unless it is there already; the
    // state is created by the first call that names it. False, nothing
    // changed, for a negative id or state id.
    bool addTransformationResultValuesBlock(int transformationResultValuesBlockId, int stateId = 1);
    // Replaces the state's list by the given ids, in order. False, nothing
    // changed, for an empty list or a negative state id.
    bool setTransformationResultValuesBlocks(const std::vector<int>& transformationResultValuesBlockIds,
                                             int stateId = 1);

    size_t stateCount() const;
    // The index of the first state with that id; the largest size_t when none.
    size_t stateIndex(int stateId) const;
    // -1 past the end, and for a stored id that is no whole decimal integer.
    int stateId(size_t stateIndex) const;

    // Needs a state and a result id, then the base rule.
    bool checkValidity() const override;

private:
    friend class DatabasePrivate;
    // Wraps a block the database read; takes one reference.
    TransformationResultBlock(QMFxTransformationResultsBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    TransformationResultBlockPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
