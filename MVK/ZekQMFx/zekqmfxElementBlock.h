#pragma once
// ElementBlock: the elements of a model, kept in element groups of one
// element type each. The connectivity refers to the nodes of one node block,
// by node id or by zero-based node index as chosen at construction; elements
// may carry user element ids. Static queries describe the element types.

#include "zekqmfxBlock.h"

#include <cstddef>
#include <vector>

class QMFxElementBlock;

namespace zek {
namespace qmfx {

class ElementBlockPrivate;

class ZEKQMFX_EXPORT ElementBlock : public Block {
public:
    enum ElementType : int {
        POINTS = 0,
        BEAMS = 1,
        BEAMS_3 = 2,
        TRIANGLES = 3,
        TRIANGLES_6 = 4,
        QUADS = 5,
        QUADS_8 = 6,
        QUADS_9 = 7,
        PYRAMIDS = 8,
        PYRAMIDS_13 = 9,
        TETRAHEDRONS = 10,
        TETRAHEDRONS_10 = 11,
        HEXAHEDRONS = 12,
        HEXAHEDRONS_20 = 13,
        PENTAHEDRONS = 14,
        PENTAHEDRONS_15 = 15,
        POLYHEDRONS = 16,
        UNKNOWN_ELEMENT = 17
    };

    // An empty block (no groups, node block id -1). With withElementIds every
    // element added later must carry an id, without it ids are ignored.
    ElementBlock(int blockId, bool withElementIds, bool referNodesByIds);
    // Unloads the wrapped block's data unless another public block still
    // shows it.
    ~ElementBlock() override;

    size_t elementCount() const;
    // The connectivity length over all groups.
    size_t elementNodeCount() const;
    // Whether the groups carry ids: false until the first group is added.
    bool hasElementIds() const;
    bool referNodesByIds() const;

    size_t elementGroupCount() const;
    // A bad index is logged and gives UNKNOWN_ELEMENT, or the largest size_t
    // for the two counts.
    ElementType elementGroupType(size_t groupIndex) const;
    size_t elementGroupElementCount(size_t groupIndex) const;
    size_t elementGroupElementNodeCount(size_t groupIndex) const;
    // The group's arrays replace the contents of the caller's vectors (ids
    // only when elementIds is not null). False, with the outputs untouched,
    // for a bad index or a null output.
    bool elementGroup(size_t groupIndex, std::vector<int>* elementNodes, std::vector<int>* elementIds) const;
    // Positions of the group's elements in the list given to setElements;
    // empty for groups made by addElements.
    bool elementIndices(size_t groupIndex, std::vector<int>* elementIndices) const;
    // Polyhedron descriptions, filled only for polyhedron groups read from a
    // file.
    bool polyhedronsFaceCounts(size_t groupIndex, std::vector<int>* faceCounts);
    bool polyhedronsFaceNodeCounts(size_t groupIndex, std::vector<int>* faceNodeCounts);
    bool polyhedronsLocalNodes(size_t groupIndex, std::vector<int>* localNodes);
    bool polyhedronsElementNodeCounts(size_t groupIndex, std::vector<int>* elementNodeCounts);

    // Adds elements of mixed types: element i takes the next
    // nodesPerElement(elementTypes[i]) nodes and, on a block with ids,
    // elementIds[i]. One new group per distinct type, in order of first
    // appearance. Input that does not match the elements (more or fewer nodes
    // than the types need, too few ids, a POLYHEDRONS entry) is logged and
    // adds nothing.
    void setElements(const std::vector<ElementType>& elementTypes, const std::vector<int>& elementNodes,
                     const std::vector<int>& elementIds = std::vector<int>());
    // Adds elementNodes.size() / nodesPerElement(elementType) elements of one
    // type, to the last group when it has that type. False, logged, with
    // nothing added, for a node count that is not a whole number of elements,
    // a type without a fixed node count, or when a block with ids is given
    // fewer ids than elements. The raw form reads elementNodeCount values and
    // one id per element.
    bool addElements(ElementType elementType, const std::vector<int>& elementNodes,
                     const std::vector<int>& elementIds = std::vector<int>());
    bool addElements(ElementType elementType, const int* elementNodes, size_t elementNodeCount,
                     const int* elementIds = nullptr);
    // One element: a negative id (vector form) or -1 (raw form) adds none.
    // The nodes are refused as by addElements.
    bool addElement(ElementType elementType, const std::vector<int>& elementNodes, int elementId = -1);
    bool addElement(ElementType elementType, const int* elementNodes, size_t count, int elementId = -1);

    int nodeBlockId() const;
    void setNodeBlockId(int nodeBlockId);

    // Needs a node block id of 0 or more, then the base rule.
    bool checkValidity() const override;

    // POLYHEDRONS has no fixed count: the largest size_t.
    static size_t nodesPerElement(ElementType elementType);
    static bool isVolumeElement(ElementType elementType);
    static size_t surfacesPerElement(ElementType elementType);
    // Local node numbers of one surface; empty for a surface index the type
    // does not have (asserted).
    static std::vector<unsigned int> elementSurface(ElementType elementType, size_t surfaceIndex);

private:
    friend class DatabasePrivate;
    // Wraps a block read from a database, taking one more reference to it.
    ElementBlock(QMFxElementBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    ElementBlockPrivate* m_pimpl;
};

} // namespace qmfx
} // namespace zek
