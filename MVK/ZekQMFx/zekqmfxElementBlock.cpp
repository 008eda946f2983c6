/*
 * Builds and reads back the elements of a mesh, kept as groups that hold one element type each,
 * with connectivity and optional ids. ElementBlock methods that touch the block take the call lock
 * and forward to ElementBlockPrivate, which works on the wrapped QMFxElementBlock and owns no
 * second copy of the groups. Elements come in through appendElements, which extends the last group
 * or opens a new one, or through setElements, which sorts a mixed list into one group per type.
 * Both check their input before changing the block. The read side copies group arrays into vectors
 * of the caller, and the static queries need only the element type table.
 */
#include "zekqmfxElementBlock.h"

#include "QMOFEMElementTypes.h"
#include "qdlAssert.h"
#include "zekqmfxConvert.h"
#include "zekqmfxCopyOut.h"
#include "zekqmfxElementBlockPrivate.h"
#include "zekqmfxLog.h"

#include <climits>
#include <map>
#include <memory>

namespace zek {
namespace qmfx {

namespace {

// Returned for a bad index, so that 0 keeps its meaning of an existing but empty group. kAnyCount
// has the same value but is only an input to appendElements.
const size_t kNotFound = static_cast<size_t>(-1);
// An id count the caller vouches for: as many as the elements need.
const size_t kAnyCount = static_cast<size_t>(-1);

// Gives size_t values one fixed-width type before they reach String::arg, whatever the width of
// size_t on the platform.
qdl::uint64 u64(size_t n)
{
    return static_cast<qdl::uint64>(n);
}

// Nodes per element of a stored type code, without the table's assertions:
// 0 for polyhedrons and codes outside the table.
int storedNodesPerElement(int elementType)
{
    const QMFEMElementType type = static_cast<QMFEMElementType>(elementType);
    // Both tests must come before the table lookup, which reports polyhedrons and is meant for
    // valid codes only.
    if (elementType == QMFEM_POLYHEDRONS || !QMFEMIsValidElementType(type)) return 0;
    return QMFEMGetNumElementNodes(type);
}

// Polyhedrons have no fixed node count, so their total is the length of the stored connectivity.
// Other types use elements times nodes per element: 3 elements of 8 nodes count as 24, whatever
// the array holds. A type outside the table counts 0.
size_t groupNodeCount(const QMFxElementBlockGroup& group)
{
    if (group.iElementType == QMFEM_POLYHEDRONS) return static_cast<size_t>(group.aiConnects.GetNumItems());
    // A negative count must stop here, since the cast to size_t would turn it into a huge number.
    if (group.iNumElements <= 0) return 0;
    return static_cast<size_t>(group.iNumElements) * static_cast<size_t>(storedNodesPerElement(group.iElementType));
}

// The public name of a type, as the messages write it.
const char* typeName(ElementBlock::ElementType elementType)
{
    // Indexed by the value of ElementType, so the order has to follow the enum from 0 to 17. A
    // type added to the enum needs its name at the same position here.
    static const char* const names[] = {"POINTS",       "BEAMS",           "BEAMS_3",        "TRIANGLES",
                                        "TRIANGLES_6",  "QUADS",           "QUADS_8",        "QUADS_9",
                                        "PYRAMIDS",     "PYRAMIDS_13",     "TETRAHEDRONS",   "TETRAHEDRONS_10",
                                        "HEXAHEDRONS",  "HEXAHEDRONS_20",  "PENTAHEDRONS",   "PENTAHEDRONS_15",
                                        "POLYHEDRONS",  "UNKNOWN_ELEMENT"};
    const int index = static_cast<int>(elementType);
    // The enum can carry any int through a cast, so values outside the table fall back to the
    // unknown name instead of reading past the array.
    return index >= 0 && index < static_cast<int>(sizeof names / sizeof names[0]) ? names[index] : "UNKNOWN_ELEMENT";
}

// A count of zero or less is passed on as 0, which keeps a negative int from becoming a very large
// size_t.
void copyArray(const QMIntArray& values, std::vector<int>* out)
{
    copyOut(values.GetDataPointer(), values.GetNumItems() > 0 ? static_cast<size_t>(values.GetNumItems()) : 0, out);
}

// An empty vector leaves the array as it was constructed. The cast to int relies on the caller
// having bounded the size, which setElements does before it fills its buckets.
void setArray(QMIntArray* values, const std::vector<int>& data)
{
    if (!data.empty()) values->SetData(data.data(), static_cast<int>(data.size()), 0);
}

} // namespace

// ---------------------------------------------------------------------------
// ElementBlockPrivate
// ---------------------------------------------------------------------------

ElementBlockPrivate::ElementBlockPrivate(int blockId, bool withElementIds, bool referNodesByIds)
    : m_elementBlock(new QMFxElementBlock(nullptr, blockId)), m_hasElementIds(withElementIds)
{
    QDL_ASSERT(m_elementBlock);
    // The node reference mode is set before any group exists, so it covers all connectivity added
    // later.
    if (block()) block()->SetMapToNodeIDs(referNodesByIds);
}

// Wraps an existing block, so the ids rule comes from its content and not from a constructor
// argument.
ElementBlockPrivate::ElementBlockPrivate(QMFxElementBlock* block) : m_elementBlock(block), m_hasElementIds(false)
{
    QDL_ASSERT(block);
    // This is a snapshot taken at wrapping. appendElements later compares it with what the block
    // itself reports before it extends a group.
    m_hasElementIds = block && block->HasElementIDs();
}

ElementBlockPrivate::~ElementBlockPrivate() {}

// Gives -1 without a block, which also lets the error messages call it at any time.
int ElementBlockPrivate::blockId() const
{
    return block() ? block()->GetID() : -1;
}

// Yields null for an index out of range. Without a block elementGroupCount is 0, so the range test
// also guards the dereference of block() below it.
QMFxElementBlockGroup* ElementBlockPrivate::groupAt(size_t groupIndex) const
{
    if (groupIndex >= elementGroupCount()) return nullptr;
    QMFxElementBlockGroup* pGroup = block()->GetElementGroup(static_cast<int>(groupIndex));
    QDL_ASSERT(pGroup);
    return pGroup;
}

// Sums over the groups on each call, with no cached total to keep up to date. Groups with a zero
// or negative count add nothing.
size_t ElementBlockPrivate::elementCount() const
{
    size_t count = 0;
    for (size_t g = 0; g < elementGroupCount(); ++g) {
        const QMFxElementBlockGroup* group = groupAt(g);
        if (group && group->iNumElements > 0) count += static_cast<size_t>(group->iNumElements);
    }
    return count;
}

// Uses groupNodeCount, so for fixed types the sum is derived from element counts.
// elementGroupElementNodeCount reports the stored array length instead, and the two agree only
// while each group's connectivity matches its element count.
size_t ElementBlockPrivate::elementNodeCount() const
{
    size_t count = 0;
    for (size_t g = 0; g < elementGroupCount(); ++g) {
        const QMFxElementBlockGroup* group = groupAt(g);
        if (group) count += groupNodeCount(*group);
    }
    return count;
}

// Asks the block about its groups and not m_hasElementIds, which is the rule for elements still to
// come. A block created with ids therefore answers false while it is empty.
bool ElementBlockPrivate::hasElementIds() const
{
    return block() && block()->HasElementIDs();
}

bool ElementBlockPrivate::referNodesByIds() const
{
    return block() && block()->GetMapToNodeIDs();
}

// Missing block and negative count both become 0, so the loops and index tests elsewhere need no
// case of their own for them.
size_t ElementBlockPrivate::elementGroupCount() const
{
    const QMFxElementBlock* b = block();
    return b && b->GetNumElementGroups() > 0 ? static_cast<size_t>(b->GetNumElementGroups()) : 0;
}

// The range is tested here as well as in groupAt, because groupAt returns null silently while a
// bad index from the caller has to be logged.
ElementBlock::ElementType ElementBlockPrivate::elementGroupType(size_t groupIndex) const
{
    if (groupIndex >= elementGroupCount()) {
        QMFX_API_ERROR(qdl::String("Given group index %1 was invalid").arg(u64(groupIndex)));
        return ElementBlock::UNKNOWN_ELEMENT;
    }
    const QMFxElementBlockGroup* group = groupAt(groupIndex);
    return group ? Convert::binaryIdFromElementType(group->iElementType) : ElementBlock::UNKNOWN_ELEMENT;
}

// A bad index gives kNotFound, while a group with no elements gives 0, so callers can tell the two
// apart.
size_t ElementBlockPrivate::elementGroupElementCount(size_t groupIndex) const
{
    if (groupIndex >= elementGroupCount()) {
        QMFX_API_ERROR(qdl::String("Given group index %1 was invalid").arg(u64(groupIndex)));
        return kNotFound;
    }
    const QMFxElementBlockGroup* group = groupAt(groupIndex);
    return group && group->iNumElements > 0 ? static_cast<size_t>(group->iNumElements) : 0;
}

// Reports the stored connectivity length without using the element type, which makes it valid for
// polyhedron groups too.
size_t ElementBlockPrivate::elementGroupElementNodeCount(size_t groupIndex) const
{
    if (groupIndex >= elementGroupCount()) {
        QMFX_API_ERROR(qdl::String("Given group index %1 was invalid").arg(u64(groupIndex)));
        return kNotFound;
    }
    const QMFxElementBlockGroup* group = groupAt(groupIndex);
    return group ? static_cast<size_t>(group->aiConnects.GetNumItems()) : 0;
}

// The nodes are copied first, and the ids only if that succeeded, so a failure leaves both outputs
// untouched. Passing null for elementIds is allowed and skips them.
bool ElementBlockPrivate::elementGroup(size_t groupIndex, std::vector<int>* elementNodes,
                                       std::vector<int>* elementIds) const
{
    if (!elementNodes) {
        QMFX_API_ERROR(qdl::String("Supplied output is NULL (elementNodes)"));
        QDL_ASSERT(elementNodes);
        return false;
    }
    if (!groupArray(groupIndex, &QMFxElementBlockGroup::aiConnects, elementNodes)) return false;
    // groupArray has just succeeded for this index, which proves that groupAt returns a group
    // here. For a group without ids the caller's vector is expected to end up empty.
    if (elementIds) copyArray(groupAt(groupIndex)->aiElementIDs, elementIds);
    return true;
}

// The pointer to member selects which array of the group to copy, so connectivity, indices and the
// polyhedron arrays share one range check and one message. It does not look at the group's element
// type.
bool ElementBlockPrivate::groupArray(size_t groupIndex, QMIntArray QMFxElementBlockGroup::*array,
                                     std::vector<int>* out) const
{
    const size_t count = elementGroupCount();
    if (groupIndex >= count) {
        QMFX_API_ERROR(qdl::String("Given group index %1 out of range [%2, %3]")
                           .arg(u64(groupIndex))
                           .arg(0)
                           .arg(u64(count)));
        return false;
    }
    const QMFxElementBlockGroup* group = groupAt(groupIndex);
    // A null output fails without a message. elementGroup logs that case itself before it calls
    // here.
    if (!out || !group) return false;
    copyArray(group->*array, out);
    return true;
}

// Common end of the addElements and addElement forms. All refusals come before the first change,
// so a failed call leaves the existing groups as they were. With 8 nodes per element, 24 entries
// make 3 elements, while 20 entries leave a remainder of 4 and are refused.
bool ElementBlockPrivate::appendElements(ElementBlock::ElementType elementType, const int* elementNodes,
                                         size_t elementNodeCount, const int* elementIds, size_t idCount)
{
    QMFxElementBlock* b = block();
    if (!b) return false;
    const int type = Convert::elementTypeFromBinaryId(elementType);
    // Polyhedrons (reported by the table) and unknown elements have no fixed node count.
    const int nodesPerElement = QMFEMGetNumElementNodes(static_cast<QMFEMElementType>(type));
    // Also protects the remainder and division below, where a count of 0 would divide by zero and
    // a negative one would become a huge size_t.
    if (nodesPerElement <= 0) return false;
    // A null pointer is accepted when the count is 0, as an empty vector may well hand one over.
    if (!elementNodes && elementNodeCount > 0) {
        QMFX_API_ERROR(qdl::String("Given pointer to element nodes was NULL. (block id %1)").arg(blockId()));
        return false;
    }
    // Node entries that do not fill a whole element would be lost: refused.
    if (elementNodeCount % static_cast<size_t>(nodesPerElement) != 0) {
        QMFX_API_ERROR(qdl::String("%1 node entries do not make whole elements of type %2 (%3 nodes each). "
                                   "(block id %4)")
                           .arg(u64(elementNodeCount))
                           .arg(typeName(elementType))
                           .arg(nodesPerElement)
                           .arg(blockId()));
        return false;
    }
    const size_t count = elementNodeCount / static_cast<size_t>(nodesPerElement);
    const size_t connects = count * static_cast<size_t>(nodesPerElement);

    // The last group takes the elements when it has their type, the same ids
    // rule as the block, and no element indices (it would lose their pairing).
    const size_t groupCount = elementGroupCount();
    // Only the last group is a candidate. Adding quads, triangles and quads again in three calls
    // therefore gives three groups and keeps the order of the calls.
    QMFxElementBlockGroup* last = groupCount > 0 ? groupAt(groupCount - 1) : nullptr;
    // Adding nothing to a matching last group succeeds without a change. An empty call with
    // another type goes on and offers the block a group of 0 elements.
    if (last && last->iElementType == type && count == 0) return true;
    // Groups made by setElements carry element indices, so a following addElements of the same
    // type opens a new group. Extending the old one would leave it with more elements than
    // indices.
    const bool toLast = last && last->iElementType == type && last->aiElementIndices.GetNumItems() == 0 &&
                        b->HasElementIDs() == m_hasElementIds;

    // Sizes already in the target group, or 0 for a new group, since the int limit applies to each
    // group and not to the whole block.
    const size_t oldElements = toLast ? static_cast<size_t>(last->iNumElements) : 0;
    const size_t oldConnects = toLast ? static_cast<size_t>(last->aiConnects.GetNumItems()) : 0;
    // Group sizes are ints. Subtracting from INT_MAX instead of adding the counts keeps the test
    // itself from overflowing: with 100 elements present, up to INT_MAX - 100 more are accepted.
    if (count > static_cast<size_t>(INT_MAX) - oldElements || connects > static_cast<size_t>(INT_MAX) - oldConnects) {
        QMFX_API_ERROR(qdl::String("Too many elements given: %1. (block id %2)").arg(u64(count)).arg(blockId()));
        return false;
    }
    // Every element of a block with ids keeps one: fewer ids are refused.
    if (m_hasElementIds && count > 0 && (!elementIds || idCount < count)) {
        QMFX_API_ERROR(qdl::String("Given %1 element ids for %2 elements. (block id %3)")
                           .arg(u64(elementIds ? (idCount == kAnyCount ? count : idCount) : 0))
                           .arg(u64(count))
                           .arg(blockId()));
        return false;
    }
    // On a block without ids this is false even if the caller passed some, so they are dropped.
    const bool withIds = m_hasElementIds && count > 0;

    if (toLast) {
        // Element count, connectivity and ids must grow together, because readers match them by
        // position. The limits checked above make the casts to int exact.
        last->iNumElements += static_cast<int>(count);
        if (connects > 0) last->aiConnects.Append(elementNodes, static_cast<int>(connects));
        if (withIds) last->aiElementIDs.Append(elementIds, static_cast<int>(count));
        return true;
    }
    // The new group stays owned here until the block accepts it, so that the early return after a
    // refusal deletes it.
    std::unique_ptr<QMFxElementBlockGroup> group(new QMFxElementBlockGroup);
    QMFxElementBlockGroup* pElementBlockGroup = group.get();
    QDL_ASSERT(pElementBlockGroup);
    pElementBlockGroup->iElementType = type;
    pElementBlockGroup->iNumElements = static_cast<int>(count);
    if (connects > 0) pElementBlockGroup->aiConnects.SetData(elementNodes, static_cast<int>(connects), 0);
    if (withIds) pElementBlockGroup->aiElementIDs.SetData(elementIds, static_cast<int>(count), 0);
    // A refused group (ids disagreeing with the earlier groups) is logged by the block.
    if (!b->AddElementGroup(pElementBlockGroup)) return false;
    // The block accepted the group and now holds it. Without the release it would be deleted at
    // the end of this scope while still in use.
    group.release();
    return true;
}

bool ElementBlockPrivate::addElements(ElementBlock::ElementType elementType, const std::vector<int>& elementNodes,
                                      const std::vector<int>& elementIds)
{
    // Ids are expected exactly when the block keeps them. The assertion flags the mismatch for
    // developers, while appendElements decides on its own what is refused or ignored.
    QDL_ASSERT((!elementIds.empty() && m_hasElementIds) || (elementIds.empty() && !m_hasElementIds));
    // An empty id list is passed as null, so appendElements sees the absence of ids in the same
    // way from each form.
    return appendElements(elementType, elementNodes.data(), elementNodes.size(),
                          elementIds.empty() ? nullptr : elementIds.data(), elementIds.size());
}

// The length of elementIds is unknown here. On a block with ids the caller must supply one
// readable id per whole element, as kAnyCount switches off the count check.
bool ElementBlockPrivate::addElements(ElementBlock::ElementType elementType, const int* elementNodes,
                                      size_t elementNodeCount, const int* elementIds)
{
    QDL_ASSERT((elementIds && m_hasElementIds) || (!elementIds && !m_hasElementIds));
    return appendElements(elementType, elementNodes, elementNodeCount, elementIds, kAnyCount);
}

bool ElementBlockPrivate::addElement(ElementBlock::ElementType elementType, const int* elementNodes, size_t count,
                                     const int* elementId)
{
    const int* elementIds = elementId;
    QDL_ASSERT((elementIds && m_hasElementIds) || (!elementIds && !m_hasElementIds));
    // With an id the count is 1, so on a block with ids, nodes for two elements are refused as 1
    // id for 2 elements. A block without ids has no such limit and adds both.
    return appendElements(elementType, elementNodes, count, elementIds, elementIds ? 1 : 0);
}

// Works in passes: assign each element to a bucket and total the nodes, check the input,
// distribute nodes and ids, then add one group per bucket. For QUADS, TRIANGLES, QUADS the total
// is 4 + 3 + 4 = 11. The quads get indices 0 and 2 with nodes 0 to 3 and 7 to 10, the triangle
// gets index 1 with nodes 4 to 6.
void ElementBlockPrivate::setElements(const std::vector<ElementBlock::ElementType>& elementTypes,
                                      const std::vector<int>& elementNodes, const std::vector<int>& elementIds)
{
    QMFxElementBlock* b = block();
    if (!b) return;
    const size_t count = elementTypes.size();
    // Element indices and group counts are stored as int, so a longer list could not be numbered.
    if (count > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Too many elements given: %1. (block id %2)").arg(u64(count)).arg(blockId()));
        return;
    }
    // One bucket per distinct public type, in order of first appearance.
    struct Bucket {
        // The stored type code, while the map below is keyed by the public one.
        int type;
        size_t nodesPerElement;
        // Each element adds one index, nodesPerElement nodes and, on a block with ids, one id, so
        // position k in these lists belongs to the same element.
        std::vector<int> nodes, indices, ids;
    };
    std::vector<Bucket> buckets;
    // Holds positions in buckets and not pointers, since push_back may move the buckets while the
    // list is scanned.
    std::map<int, size_t> bucketOfType;
    std::vector<size_t> bucketOfElement(count);
    size_t neededNodes = 0;
    for (size_t i = 0; i < count; ++i) {
        const int publicType = static_cast<int>(elementTypes[i]);
        auto found = bucketOfType.find(publicType);
        if (found == bucketOfType.end()) {
            // Tested once per distinct type, at its first appearance. Nothing has been added to
            // the block yet, so returning here leaves it unchanged.
            if (elementTypes[i] == ElementBlock::POLYHEDRONS) {
                QMFX_API_ERROR(qdl::String("Polyhedrons cannot be given by element type; no elements added. "
                                           "(block id %1)")
                                   .arg(blockId()));
                return;
            }
            Bucket bucket;
            bucket.type = Convert::elementTypeFromBinaryId(elementTypes[i]);
            bucket.nodesPerElement = static_cast<size_t>(storedNodesPerElement(bucket.type));
            // The map entry is made before push_back, when buckets.size() is exactly the position
            // the new bucket will take.
            found = bucketOfType.emplace(publicType, buckets.size()).first;
            buckets.push_back(std::move(bucket));
        }
        bucketOfElement[i] = found->second;
        neededNodes += buckets[found->second].nodesPerElement;
    }
    // Nothing is added unless the nodes are exactly those of the elements and,
    // with ids, every element gets its id.
    if (elementNodes.size() != neededNodes) {
        QMFX_API_ERROR(qdl::String("Given %1 element nodes, but the element types need %2. (block id %3)")
                           .arg(u64(elementNodes.size()))
                           .arg(u64(neededNodes))
                           .arg(blockId()));
        return;
    }
    // Bounding the total also bounds each bucket, which the casts to int in setArray depend on.
    if (neededNodes > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Too many element nodes given: %1. (block id %2)")
                           .arg(u64(neededNodes))
                           .arg(blockId()));
        return;
    }
    // Surplus ids are tolerated and the first count of them are used. A block without ids skips
    // this test and the list.
    if (m_hasElementIds && elementIds.size() < count) {
        QMFX_API_ERROR(qdl::String("Given %1 element ids for %2 elements. (block id %3)")
                           .arg(u64(elementIds.size()))
                           .arg(u64(count))
                           .arg(blockId()));
        return;
    }
    // Start of the current element's nodes in the flat list. It ends at neededNodes, so the size
    // check above keeps all ranges inside elementNodes.
    size_t position = 0;
    for (size_t i = 0; i < count; ++i) {
        Bucket& bucket = buckets[bucketOfElement[i]];
        // Remembers where the element stood in the caller's list, since grouping changes the
        // order. elementIndices hands these positions back.
        bucket.indices.push_back(static_cast<int>(i));
        bucket.nodes.insert(bucket.nodes.end(), elementNodes.begin() + static_cast<std::ptrdiff_t>(position),
                            elementNodes.begin() + static_cast<std::ptrdiff_t>(position + bucket.nodesPerElement));
        position += bucket.nodesPerElement;
        if (m_hasElementIds) bucket.ids.push_back(elementIds[i]);
    }
    for (const Bucket& bucket : buckets) {
        std::unique_ptr<QMFxElementBlockGroup> group(new QMFxElementBlockGroup);
        group->iElementType = bucket.type;
        group->iNumElements = static_cast<int>(bucket.indices.size());
        setArray(&group->aiConnects, bucket.nodes);
        setArray(&group->aiElementIndices, bucket.indices);
        setArray(&group->aiElementIDs, bucket.ids);
        // A refused group is logged by the block and discarded.
        if (b->AddElementGroup(group.get())) group.release();
    }
}

int ElementBlockPrivate::nodeBlockId() const
{
    return block() ? block()->GetNodeBlockID() : -1;
}

void ElementBlockPrivate::setNodeBlockId(int nodeBlockId)
{
    if (block()) block()->SetNodeBlockID(nodeBlockId);
}

// ---------------------------------------------------------------------------
// ElementBlock
// ---------------------------------------------------------------------------

ElementBlock::ElementBlock(int blockId, bool withElementIds, bool referNodesByIds)
    : Block(blockId), m_pimpl(new ElementBlockPrivate(blockId, withElementIds, referNodesByIds))
{
}

// Takes the mutex from the caller, so that calls on this object are serialized with the others
// that use the same one.
ElementBlock::ElementBlock(QMFxElementBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_pimpl(new ElementBlockPrivate(block))
{
}

ElementBlock::~ElementBlock()
{
    // The lock covers the deletion, which gives up the wrapped block. It is released at the end of
    // this body, before the destructor of the base class runs.
    const auto callLock = lockCalls();
    delete m_pimpl;
}

size_t ElementBlock::elementCount() const
{
    // Held until the return value has been computed. The same pattern in the methods below keeps
    // each call whole against others on the same mutex.
    const auto callLock = lockCalls();
    return m_pimpl->elementCount();
}

size_t ElementBlock::elementNodeCount() const
{
    const auto callLock = lockCalls();
    return m_pimpl->elementNodeCount();
}

bool ElementBlock::hasElementIds() const
{
    const auto callLock = lockCalls();
    return m_pimpl->hasElementIds();
}

bool ElementBlock::referNodesByIds() const
{
    const auto callLock = lockCalls();
    return m_pimpl->referNodesByIds();
}

size_t ElementBlock::elementGroupCount() const
{
    const auto callLock = lockCalls();
    return m_pimpl->elementGroupCount();
}

ElementBlock::ElementType ElementBlock::elementGroupType(size_t groupIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->elementGroupType(groupIndex);
}

size_t ElementBlock::elementGroupElementCount(size_t groupIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->elementGroupElementCount(groupIndex);
}

size_t ElementBlock::elementGroupElementNodeCount(size_t groupIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->elementGroupElementNodeCount(groupIndex);
}

bool ElementBlock::elementGroup(size_t groupIndex, std::vector<int>* elementNodes, std::vector<int>* elementIds) const
{
    const auto callLock = lockCalls();
    return m_pimpl->elementGroup(groupIndex, elementNodes, elementIds);
}

bool ElementBlock::elementIndices(size_t groupIndex, std::vector<int>* elementIndices) const
{
    const auto callLock = lockCalls();
    // A null output is simply reported as false, without the message that elementGroup writes.
    return m_pimpl->groupArray(groupIndex, &QMFxElementBlockGroup::aiElementIndices, elementIndices);
}

// This and the three methods below succeed for a group of another type too, because groupArray
// checks only the index, the group and the output. Test elementGroupType first to know whether the
// data means anything.
bool ElementBlock::polyhedronsFaceCounts(size_t groupIndex, std::vector<int>* faceCounts)
{
    const auto callLock = lockCalls();
    return m_pimpl->groupArray(groupIndex, &QMFxElementBlockGroup::aiPolyhedronFaceCounts, faceCounts);
}

bool ElementBlock::polyhedronsFaceNodeCounts(size_t groupIndex, std::vector<int>* faceNodeCounts)
{
    const auto callLock = lockCalls();
    return m_pimpl->groupArray(groupIndex, &QMFxElementBlockGroup::aiPolyhedronFaceNodeCounts, faceNodeCounts);
}

bool ElementBlock::polyhedronsLocalNodes(size_t groupIndex, std::vector<int>* localNodes)
{
    const auto callLock = lockCalls();
    return m_pimpl->groupArray(groupIndex, &QMFxElementBlockGroup::aiPolyhedronFaceLocalNodes, localNodes);
}

bool ElementBlock::polyhedronsElementNodeCounts(size_t groupIndex, std::vector<int>* elementNodeCounts)
{
    const auto callLock = lockCalls();
    return m_pimpl->groupArray(groupIndex, &QMFxElementBlockGroup::aiPolyhedronElementNodeCounts,
                               elementNodeCounts);
}

void ElementBlock::setElements(const std::vector<ElementType>& elementTypes, const std::vector<int>& elementNodes,
                               const std::vector<int>& elementIds)
{
    const auto callLock = lockCalls();
    // There is no result to return, so a caller learns of refused input from the log or from
    // unchanged counts.
    m_pimpl->setElements(elementTypes, elementNodes, elementIds);
}

bool ElementBlock::addElements(ElementType elementType, const std::vector<int>& elementNodes,
                               const std::vector<int>& elementIds)
{
    const auto callLock = lockCalls();
    return m_pimpl->addElements(elementType, elementNodes, elementIds);
}

bool ElementBlock::addElements(ElementType elementType, const int* elementNodes, size_t elementNodeCount,
                               const int* elementIds)
{
    const auto callLock = lockCalls();
    return m_pimpl->addElements(elementType, elementNodes, elementNodeCount, elementIds);
}

bool ElementBlock::addElement(ElementType elementType, const std::vector<int>& elementNodes, int elementId)
{
    const auto callLock = lockCalls();
    // The id is wrapped in a vector of one, so the vector form of addElements can count it. On a
    // block with ids, nodes for more than one element are refused.
    return m_pimpl->addElements(elementType, elementNodes,
                                elementId >= 0 ? std::vector<int>(1, elementId) : std::vector<int>());
}

bool ElementBlock::addElement(ElementType elementType, const int* elementNodes, size_t count, int elementId)
{
    const auto callLock = lockCalls();
    // Only -1 means no id in this form, so -2 is passed on as an id, while the vector form treats
    // it as none. The pointer refers to the parameter and is valid only during this call.
    return m_pimpl->addElement(elementType, elementNodes, count, elementId == -1 ? nullptr : &elementId);
}

int ElementBlock::nodeBlockId() const
{
    const auto callLock = lockCalls();
    return m_pimpl->nodeBlockId();
}

void ElementBlock::setNodeBlockId(int nodeBlockId)
{
    const auto callLock = lockCalls();
    m_pimpl->setNodeBlockId(nodeBlockId);
}

bool ElementBlock::checkValidity() const
{
    const auto callLock = lockCalls();
    // nodeBlockId takes the call lock again while this method holds it, so the lock has to allow
    // re-entry by the same thread.
    const int nodeBlock = nodeBlockId();
    // A new block starts at -1, so it fails here until setNodeBlockId has been called. Node block
    // id 0 is accepted.
    if (nodeBlock < 0) {
        QMFX_API_ERROR(qdl::String("Target node block id %1 was invalid on element block (block id %2)")
                           .arg(nodeBlock)
                           .arg(blockId()));
        return false;
    }
    return Block::checkValidity();
}

size_t ElementBlock::nodesPerElement(ElementType elementType)
{
    // Answered before the table is asked, because the table reports polyhedrons as an error.
    if (elementType == POLYHEDRONS) return kNotFound;
    const int type = Convert::elementTypeFromBinaryId(elementType);
    return static_cast<size_t>(QMFEMGetNumElementNodes(static_cast<QMFEMElementType>(type)));
}

bool ElementBlock::isVolumeElement(ElementType elementType)
{
    const int type = Convert::elementTypeFromBinaryId(elementType);
    return QMFEMIsVolumeElement(static_cast<QMFEMElementType>(type));
}

size_t ElementBlock::surfacesPerElement(ElementType elementType)
{
    const int type = Convert::elementTypeFromBinaryId(elementType);
    return static_cast<size_t>(QMFEMGetNumElementSurfaces(static_cast<QMFEMElementType>(type)));
}

std::vector<unsigned int> ElementBlock::elementSurface(ElementType elementType, size_t surfaceIndex)
{
    std::vector<unsigned int> result;
    // Evaluated once, so that the type's conversion logs once.
    const bool inRange = surfaceIndex < surfacesPerElement(elementType);
    // Written out instead of using QDL_ASSERT, so that the message has its own text and the call
    // still returns an empty list when execution continues. The debug break is reached only if the
    // report asks for it.
    if (!inRange) {
        if (qdl::Assert::reportFailedAssert(__FILE__, __LINE__, "surfaceIndex < surfacesPerElement(elementType)",
                                            "Invalid surface index"))
            QDL_DEBUG_BREAK();
        return result;
    }
    const int type = Convert::elementTypeFromBinaryId(elementType);
    // The range check above must come first, since narrowing a large index to unsigned char could
    // turn it into a valid one: 256 would become 0.
    const QMFEMElementSurface* eltSurf =
        QMFEMGetElementSurface(static_cast<QMFEMElementType>(type), static_cast<unsigned char>(surfaceIndex));
    QDL_ASSERT(eltSurf);
    if (!eltSurf) return result;
    // Only the first ubNumNodes entries belong to this surface. They are widened to unsigned int
    // on the way into the result.
    result.assign(eltSurf->aubNodes, eltSurf->aubNodes + eltSurf->ubNumNodes);
    return result;
}

QMFxBlock* ElementBlock::internal_qmfxBlock() const
{
    // Returns the wrapped block itself without taking the call lock, so the caller has to arrange
    // its own locking and must not delete the block.
    return m_pimpl->block();
}

} // namespace qmfx
} // namespace zek
