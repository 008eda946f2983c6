#pragma once
// ResultBlock: one result of a database: name, result id, type and mapping,
// strain type, display hints, free name/value attributes and, per state, the
// ids of the result values blocks holding the result's values in that state.
//
// A result block written again (in the session or in an append) replaces the
// earlier one whole: it lists every state that is to stay. One written with
// fewer states or values blocks than before is taken; the file's close then
// logs a warning naming the values blocks that no result block lists any
// more (they stay in the file, unreachable).
//
// Every state it lists must be a state of the state info block that the file
// will hold (the session's last, else the stored one): not a group's id.
// Database::writeBlock takes it in any order with the state info block; the
// file's close judges the session as a whole and fails on a state that block
// lacks ("Result block 30 refers to state 3, which the state info block does
// not list: write a state info block that lists every state that result and
// transformation result blocks refer to, state 3 among them, or the result
// block without state 3, then close again."; the second remedy only where
// the block has another state, and a group's id named as such), writing
// nothing and leaving the session open, so that the missing block can be
// written and close called again. A stored block that referred to such a
// state before the session (a file of earlier code or another tool), and
// that the stored state info block did not list, is not refused: the close
// names it in a warning and the file keeps it.

#include "zekqmfxBlock.h"
#include "zekStr.h"

#include <cstddef>
#include <vector>

class QMFxResultBlock;

namespace zek {
namespace qmfx {

class ResultBlockPrivate;

class ZEKQMFX_EXPORT ResultBlock : public Block {
public:
    enum ResultType : int { UNKNOWN_TYPE = -1, SCALAR = 0, VECTOR = 1, DISPLACEMENT = 2, TENSOR = 3 };
    enum ResultMapping : int {
        UNKNOWN_MAPPING = -1,
        NODE_MAPPING = 0,
        ELEMENT_MAPPING = 1,
        ELEMENT_NODE_MAPPING = 3,
        ELEMENT_FACE_MAPPING = 4
    };
    enum StrainType : int { STRAINTYPE_NONE = -1, STRAINTYPE_ENGINEERING = 0, STRAINTYPE_STANDARD = 1 };

    // Never fails: an unknown type or mapping is logged (and reads back as
    // SCALAR or NODE_MAPPING); a displacement is always node mapped.
    ResultBlock(int blockId, ResultType resultType, ResultMapping resultMapping);
    ~ResultBlock() override;

    zek::Str name() const;
    void setName(const zek::Str& resultName);
    int resultId() const;
    // Also names a block whose name is blank, e.g. "Vector result 12".
    void setResultId(int resultId);

    // The ids of the state at stateIndex; empty past the last state.
    std::vector<int> resultValuesBlocks(size_t stateIndex) const;
    // Replaces the ids of state stateId, which is made when missing. An empty
    // list or a negative state id is reported and changes nothing.
    bool setResultValuesBlocks(const std::vector<int>& resultValuesBlockIds, int stateId = 1);
    // Adds one id to state stateId unless listed there already.
    bool addResultValuesBlock(int resultValuesBlockId, int stateId = 1);

    bool relativeDisplacementResults() const;
    void setRelativeDisplacementResults(bool relative);
    void setDefaultDisplacementScaleFactor(float scale);
    float defaultDisplacementScaleFactor() const;
    StrainType strainType() const;
    // A value outside the enumeration is logged and stored as STRAINTYPE_NONE.
    void setStrainType(StrainType type);

    // A name already present keeps its first value.
    void addAttribute(const zek::Str& attributeName, const zek::Str& attributeValue);
    // Empty when there is no such attribute.
    zek::Str attribute(const zek::Str& attributeName) const;
    // Ascending by character codes.
    std::vector<zek::Str> attributeNames() const;

    ResultType resultType() const;
    ResultMapping resultMapping() const;

    size_t stateCount() const;
    // The index of the first state with that id (also a negative one that a
    // stored file holds); the largest size_t when no state has it.
    size_t stateIndex(int stateId) const;
    // -1 past the last state, and for a stored id that is no whole decimal
    // integer ("2.5", "abc", "", "2147483648").
    int stateId(size_t stateIndex) const;

    // False (logged) without states, without a result id, or by the base rule.
    bool checkValidity() const override;

private:
    friend class DatabasePrivate;
    // Wraps a result block read from a database.
    ResultBlock(QMFxResultBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    ResultBlockPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
