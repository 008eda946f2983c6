#pragma once

#include "QMFxElementBlock.h"
#include "zekqmfxWrappedBlock.h"
#include "zekqmfxElementBlock.h"

#include <cstddef>
#include <vector>

namespace zek {
namespace qmfx {

class ElementBlockPrivate {
public:
    // A new block without a database.
    ElementBlockPrivate(int blockId, bool withElementIds, bool referNodesByIds);
    // A block read from a database (asserted not null); it has ids when its
    // groups carry them.
    explicit ElementBlockPrivate(QMFxElementBlock* block);
    virtual ~ElementBlockPrivate();
    ElementBlockPrivate(const ElementBlockPrivate&) = delete;
    ElementBlockPrivate& operator=(const ElementBlockPrivate&) = delete;

    size_t elementCount() const;
    size_t elementNodeCount() const;
    bool hasElementIds() const;
    bool referNodesByIds() const;
    size_t elementGroupCount() const;
    ElementBlock::ElementType elementGroupType(size_t groupIndex) const;
    size_t elementGroupElementCount(size_t groupIndex) const;
    size_t elementGroupElementNodeCount(size_t groupIndex) const;
    bool elementGroup(size_t groupIndex, std::vector<int>* elementNodes, std::vector<int>* elementIds) const;
    // elementIndices and the polyhedron accessors: one array of the group.
    bool groupArray(size_t groupIndex, QMIntArray QMFxElementBlockGroup::*array, std::vector<int>* out) const;

    void setElements(const std::vector<ElementBlock::ElementType>& elementTypes,
                     const std::vector<int>& elementNodes, const std::vector<int>& elementIds);
    bool addElements(ElementBlock::ElementType elementType, const std::vector<int>& elementNodes,
                     const std::vector<int>& elementIds);
    bool addElements(ElementBlock::ElementType elementType, const int* elementNodes, size_t elementNodeCount,
                     const int* elementIds);
    // The raw form of addElement: its one id is all that elementId points at.
    bool addElement(ElementBlock::ElementType elementType, const int* elementNodes, size_t count,
                    const int* elementId);

    int nodeBlockId() const;
    void setNodeBlockId(int nodeBlockId);
    int blockId() const;

    QMFxElementBlock* block() const { return m_elementBlock.get(); }

private:
    // The group at groupIndex, or null when the index is not below the count.
    QMFxElementBlockGroup* groupAt(size_t groupIndex) const;
    // Adds the whole elements of elementNodeCount nodes; ids holds idCount
    // ids (kAnyCount: as many as the elements need, unchecked).
    bool appendElements(ElementBlock::ElementType elementType, const int* elementNodes, size_t elementNodeCount,
                        const int* elementIds, size_t idCount);

    WrappedBlock<QMFxElementBlock> m_elementBlock;
    bool m_hasElementIds;
};

} // namespace qmfx
} // namespace zek
