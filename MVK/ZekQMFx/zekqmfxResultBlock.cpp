/*
 * Keeps the description of one result, such as its name, id, type and mapping, together with the
 * values block ids listed per state, inside a wrapped QMFxResultBlock. The public getters and
 * setters take the call lock first, then work on that block directly, through Convert for
 * enumerations or through the resultStates templates for the state lists. ResultBlockPrivate holds
 * the wrapped block and the steps that need several calls on it. Before checkValidity can pass,
 * the block needs a result id other than -1 and at least one state, which setResultValuesBlocks or
 * addResultValuesBlock makes.
 */
#include "zekqmfxResultBlock.h"

#include "qdlAssert.h"
#include "zekqmfxConvert.h"
#include "zekqmfxLog.h"
#include "zekqmfxResultBlockPrivate.h"
#include "zekqmfxResultStatesPrivate.h"

#include <climits>

namespace zek {
namespace qmfx {

namespace {

// The parameter can carry a number outside the enumeration, since an int can be cast to it, so the
// four usable types are tested by name. UNKNOWN_TYPE fails as well.
bool isKnownType(ResultBlock::ResultType type)
{
    return type == ResultBlock::SCALAR || type == ResultBlock::VECTOR || type == ResultBlock::DISPLACEMENT ||
           type == ResultBlock::TENSOR;
}

// A range test from 0 to 4 would not do, because 2 is no enumerator and has to fail, as does
// UNKNOWN_MAPPING.
bool isKnownMapping(ResultBlock::ResultMapping mapping)
{
    return mapping == ResultBlock::NODE_MAPPING || mapping == ResultBlock::ELEMENT_MAPPING ||
           mapping == ResultBlock::ELEMENT_NODE_MAPPING || mapping == ResultBlock::ELEMENT_FACE_MAPPING;
}

// SCALAR has no case of its own and shares the default with unknown values, so a generated name
// gets a word whatever number comes in.
const char* typeWord(ResultBlock::ResultType type)
{
    switch (type) {
    case ResultBlock::VECTOR: return "Vector";
    case ResultBlock::DISPLACEMENT: return "Displacement";
    case ResultBlock::TENSOR: return "Tensor";
    default: return "Scalar";
    }
}

} // namespace

ResultBlockPrivate::ResultBlockPrivate(int blockId, ResultBlock::ResultType resultType,
                                       ResultBlock::ResultMapping resultMapping)
    : m_qmfxResultBlock(new QMFxResultBlock(nullptr, blockId))
{
    QDL_ASSERT(m_qmfxResultBlock);
    if (!isKnownType(resultType)) QMFX_API_ERROR(qdl::String("Invalid result type %1 supplied.").arg(resultType));
    if (!isKnownMapping(resultMapping))
        QMFX_API_ERROR(qdl::String("Invalid result mapping type %1 supplied.").arg(resultMapping));
    // This has to run before the mapping is stored, so that the corrected value reaches the block.
    // DISPLACEMENT with ELEMENT_MAPPING logs one message and is stored as NODE_MAPPING;
    // DISPLACEMENT with the number 2 logs two, the first from the unknown mapping test.
    if (resultType == ResultBlock::DISPLACEMENT && resultMapping != ResultBlock::NODE_MAPPING) {
        QMFX_API_ERROR(qdl::String("Invalid result mapping type for displacements supplied (NODE_MAPPING required)."));
        resultMapping = ResultBlock::NODE_MAPPING;
    }
    m_qmfxResultBlock->SetResultMapping(Convert::apiResultMappingTypeFromBinaryId(resultMapping));
    m_qmfxResultBlock->SetResultType(Convert::apiResultTypeFromBinaryId(resultType));
}

// A null block trips the assert, yet a fresh one with blockId has already taken its place, so the
// other methods need no null test. Its type and mapping are left as QMFxResultBlock sets them up.
ResultBlockPrivate::ResultBlockPrivate(QMFxResultBlock* block, int blockId)
    : m_qmfxResultBlock(block ? block : new QMFxResultBlock(nullptr, blockId))
{
    QDL_ASSERT(block);
}

void ResultBlockPrivate::setResultId(int resultId)
{
    QMFxResultBlock* block = m_qmfxResultBlock.get();
    // The id is read, changed in one field and written back, so whatever else QMResultID carries
    // is kept.
    QMResultID id = block->GetResultID();
    id.iID = resultId;
    block->SetResultID(id);
    // A name that is already there wins, including one generated earlier: on an unnamed vector
    // block setResultId(12) gives "Vector result 12", and a later setResultId(13) changes the id
    // but leaves that name.
    if (!block->GetName().IsBlank()) return;
    const ResultBlock::ResultType type = Convert::apiBinaryIdFromResultType(block->GetResultType());
    block->SetName(QMString(typeWord(type)) + QMString::Format(" result %d", resultId));
}

bool ResultBlockPrivate::storeIds(const std::vector<int>& ids, int stateId, bool replace)
{
    // resultStates::store casts the count to int, so a longer list has to be stopped here, before
    // the cast could change its value.
    QDL_ASSERT_MSG(ids.size() <= INT_MAX, "Too many result values blocks");
    if (ids.size() > INT_MAX) return false;
    return resultStates::store(m_qmfxResultBlock.get(), ids, stateId, replace);
}

ResultBlock::ResultBlock(int blockId, ResultType resultType, ResultMapping resultMapping)
    : Block(blockId), m_private(new ResultBlockPrivate(blockId, resultType, resultMapping))
{
}

ResultBlock::ResultBlock(QMFxResultBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_private(new ResultBlockPrivate(block, blockId))
{
}

// m_private is deleted in this body, before the base destructor runs, so the lock is taken here
// and held by callLock until the body ends.
ResultBlock::~ResultBlock()
{
    const auto callLock = lockCalls();
    delete m_private;
}

zek::Str ResultBlock::name() const
{
    const auto callLock = lockCalls();
    return QMToStr(m_private->m_qmfxResultBlock->GetName());
}

void ResultBlock::setName(const zek::Str& resultName)
{
    const auto callLock = lockCalls();
    m_private->m_qmfxResultBlock->SetName(QMFromStr(resultName));
}

int ResultBlock::resultId() const
{
    const auto callLock = lockCalls();
    return m_private->m_qmfxResultBlock->GetResultID().iID;
}

void ResultBlock::setResultId(int resultId)
{
    const auto callLock = lockCalls();
    m_private->setResultId(resultId);
}

// An index past the last state needs no test of its own: at() returns null for it and blockIds()
// turns null into an empty list. The result is a copy, so it can be used after the lock is
// released.
std::vector<int> ResultBlock::resultValuesBlocks(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return resultStates::blockIds(resultStates::at(m_private->m_qmfxResultBlock.get(), stateIndex));
}

// Other states are left alone. If state 1 lists 5 and 7, passing 9 for state 1 leaves it with 9
// only.
bool ResultBlock::setResultValuesBlocks(const std::vector<int>& resultValuesBlockIds, int stateId)
{
    const auto callLock = lockCalls();
    const size_t blockCount = resultValuesBlockIds.size();
    // The assert reports the misuse, and the plain test after it refuses the call where execution
    // goes on past the assert. The state id below is handled the same way.
    QDL_ASSERT(!resultValuesBlockIds.empty() && blockCount > 0);
    if (blockCount == 0) return false;
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0) return false;
    return m_private->storeIds(resultValuesBlockIds, stateId, true);
}

bool ResultBlock::addResultValuesBlock(int resultValuesBlockId, int stateId)
{
    const auto callLock = lockCalls();
    QDL_ASSERT(resultValuesBlockId >= 0);
    if (resultValuesBlockId < 0) return false;
    QDL_ASSERT(stateId >= 0);
    if (stateId < 0) return false;
    // A list of one id lets this share the path of setResultValuesBlocks; false selects joining.
    // If state 1 lists 5 and 7, adding 9 gives 5, 7, 9, while adding 7 changes nothing.
    return m_private->storeIds(std::vector<int>(1, resultValuesBlockId), stateId, false);
}

bool ResultBlock::relativeDisplacementResults() const
{
    const auto callLock = lockCalls();
    return m_private->m_qmfxResultBlock->GetRelativeDisplacements();
}

void ResultBlock::setRelativeDisplacementResults(bool relative)
{
    const auto callLock = lockCalls();
    m_private->m_qmfxResultBlock->SetRelativeDisplacements(relative);
}

void ResultBlock::setDefaultDisplacementScaleFactor(float scale)
{
    const auto callLock = lockCalls();
    m_private->m_qmfxResultBlock->SetDefaultScaleFactor(scale);
}

float ResultBlock::defaultDisplacementScaleFactor() const
{
    const auto callLock = lockCalls();
    return m_private->m_qmfxResultBlock->GetDefaultScaleFactor();
}

ResultBlock::StrainType ResultBlock::strainType() const
{
    const auto callLock = lockCalls();
    return Convert::binaryIdFromStrainType(m_private->m_qmfxResultBlock->GetStrainType());
}

void ResultBlock::setStrainType(StrainType type)
{
    const auto callLock = lockCalls();
    m_private->m_qmfxResultBlock->SetStrainType(Convert::strainTypeFromBinaryId(type));
}

void ResultBlock::addAttribute(const zek::Str& attributeName, const zek::Str& attributeValue)
{
    const auto callLock = lockCalls();
    m_private->m_qmfxResultBlock->AddAttribute(QMFromStr(attributeName), QMFromStr(attributeValue));
}

zek::Str ResultBlock::attribute(const zek::Str& attributeName) const
{
    const auto callLock = lockCalls();
    return QMToStr(m_private->m_qmfxResultBlock->GetAttribute(QMFromStr(attributeName)));
}

std::vector<zek::Str> ResultBlock::attributeNames() const
{
    const auto callLock = lockCalls();
    const QMStringArray names = m_private->m_qmfxResultBlock->GetAttributeNames();
    std::vector<zek::Str> result;
    result.reserve(static_cast<size_t>(names.GetNumItems()));
    for (int i = 0; i < names.GetNumItems(); ++i) result.push_back(QMToStr(names.Get(i)));
    return result;
}

ResultBlock::ResultType ResultBlock::resultType() const
{
    const auto callLock = lockCalls();
    return Convert::apiBinaryIdFromResultType(m_private->m_qmfxResultBlock->GetResultType());
}

// Reads what the block stores, not the constructor argument, so a displacement block created with
// another mapping answers NODE_MAPPING.
ResultBlock::ResultMapping ResultBlock::resultMapping() const
{
    const auto callLock = lockCalls();
    return Convert::apiBinaryIdFromResultMappingType(m_private->m_qmfxResultBlock->GetResultMapping());
}

size_t ResultBlock::stateCount() const
{
    const auto callLock = lockCalls();
    return resultStates::count(m_private->m_qmfxResultBlock.get());
}

// Compare the result with static_cast<size_t>(-1) before using it as an index. Passed on
// unchecked, it counts as past the last state, so resultValuesBlocks gives an empty list and
// stateId gives -1.
size_t ResultBlock::stateIndex(int stateId) const
{
    const auto callLock = lockCalls();
    return resultStates::indexOf(m_private->m_qmfxResultBlock.get(), stateId);
}

int ResultBlock::stateId(size_t stateIndex) const
{
    const auto callLock = lockCalls();
    return resultStates::idAt(m_private->m_qmfxResultBlock.get(), stateIndex);
}

// Takes the call lock and then calls stateCount and resultId, which take it again, so the lock
// must allow nested use by one thread. The first failed test ends the check, so a block lacking
// both states and id logs only the missing states.
bool ResultBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    if (stateCount() == 0) {
        QMFX_API_ERROR(qdl::String("No states defined for result block (block id %1).").arg(blockId()));
        return false;
    }
    if (resultId() == -1) {
        QMFX_API_ERROR(qdl::String("No result id defined for result block (block id %1).").arg(blockId()));
        return false;
    }
    return Block::checkValidity();
}

// Hands out the wrapped block itself, not a copy, so changes made through the pointer show up in
// the getters here.
QMFxBlock* ResultBlock::internal_qmfxBlock() const
{
    return m_private->m_qmfxResultBlock.get();
}

} // namespace qmfx
} // namespace zek
