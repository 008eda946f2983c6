#pragma once
// ResultValuesBlock: the values of one result in one state: 1, 3 or 6 floats
// per item (scalars, vectors, tensors), the id of the node or element block
// the items belong to and, when chosen, one item id per item.
//
// The items follow the result block's mapping of the target block. Without
// item ids: NODE_MAPPING one per node of the node block, ELEMENT_MAPPING one
// per element of the element block; ELEMENT_NODE_MAPPING one per node
// reference of its elements, element by element in the block's element order
// (the order given to setElements, group by group for addElements), each
// element's nodes in its connectivity order, a polyhedron with its own node
// count; ELEMENT_FACE_MAPPING one per face, element by element (a hexahedron
// 6, a tetrahedron 4, a shell 1, beams and points none, a polyhedron its own
// faces). With item ids, under the element-node and element-face mappings
// every id is an element id, and each element named comes with that many
// items (elements left out are allowed). Database::writeBlock refuses values
// whose counts differ, once the result block, the values block and the
// target block have all been written (in this session, or stored for the
// target), naming the block and the counts.

#include "zekqmfxBlock.h"

#include <vector>

class QMFxResultValuesBlock;

namespace zek {
namespace qmfx {

class ResultValuesBlockPrivate;

class ZEKQMFX_EXPORT ResultValuesBlock : public Block {
public:
    enum ResultValueDimension : int { SCALAR1D = 1, VECTOR3D = 3, TENSOR6D = 6 };

    // Never fails: another dimension is logged and 1 is used. With
    // mapToItemIds every item carries an item id, without it none may.
    ResultValuesBlock(int blockId, ResultValueDimension dimension, bool mapToItemIds);
    ~ResultValuesBlock() override;

    // -1 until set.
    int mapToBlockId() const;
    // blockType must be NODES or ELEMENTS (only checked, not stored) and
    // blockId 0 or more; reported and false otherwise.
    bool setMapToBlockId(int blockId, Block::BlockType blockType);
    // A copy; empty for a block without item ids (logged when ids were
    // expected but none are stored yet).
    std::vector<int> mapToItemIds() const;
    // Whether an item-id list is stored (made by the first fill).
    bool hasMapToItemIds() const;
    ResultValueDimension dimension() const;
    // All values, dimension() floats per item (x, y, z for vectors).
    std::vector<float> resultValues() const;

    // Replaces values and ids: dimension() floats per item and, exactly when
    // the block maps to item ids, one id per item. Refusals are reported and
    // leave the block unchanged.
    bool setResultValues(const std::vector<float>& resultValues,
                         const std::vector<int>& mapToItemIds = std::vector<int>());
    // Empties the block and reserves room for numResultValues items, to be
    // filled one at a time.
    bool allocateResultValues(int numResultValues);
    // Append one item into the room reserved; false when full. The item id is
    // given (0 or more) exactly when the block maps to item ids.
    bool addResultValue1d(float scalarResultValue, int mapToItemId = -1);
    bool addResultValue3d(float vectorResultValueX, float vectorResultValueY, float vectorResultValueZ,
                          int mapToItemId = -1);

    // Logs a missing target block id without failing; then the base rule.
    bool checkValidity() const override;

private:
    friend class DatabasePrivate;
    // Wraps a result values block read from a database.
    ResultValuesBlock(QMFxResultValuesBlock* block, int blockId, const CallMutex& calls);

    QMFxBlock* internal_qmfxBlock() const override;

    ResultValuesBlockPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
