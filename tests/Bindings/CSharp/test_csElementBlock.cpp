// The ElementBlock exports: element types as ints, the raw-array forms that check
// nothing of their own, counts cut to 32 bits, the element-type list ElementTypeArr and
// the static queries of the element types.
#include "CsQmfxSupport.h"

#include "csElementBlock.h"

namespace test_csElementBlock {

using namespace cstest;
using zek::qmfx::ElementBlock;

namespace {

// Adds nothing to the shared fixture. These tests build element blocks in memory and never write
// them to a file, so each block is simply deleted at the end.
class CsElementBlockTest : public CsQmfxTest {};

// The raw forms take an address and a number of node entries, not of elements. The length of the
// arrays behind the addresses cannot be checked, so it is up to the caller.
TEST_F(CsElementBlockTest, TheRawFormsReadTheCallersArrays)
{
    // The arguments are the block id, whether elements carry ids, and whether they refer to nodes
    // by id. The last two are read back from the second block at the end of this test.
    ElementBlock* block = CS_QMFX(new_ElementBlock)(1, 0, 0);
    const int quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // 8 entries at 4 nodes per quad give the 2 elements expected below.
    EXPECT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_3)(block, ElementBlock::QUADS, quads, 8), 1u);
    EXPECT_EQ(CS_QMFX(ElementBlock_ElementCount_get)(block), 2u);
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroupType)(block, 0), int(ElementBlock::QUADS));
    // A null address with a count: the API's refusal, logged.
    EXPECT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_3)(block, ElementBlock::QUADS, nullptr, 4), 0u);
    EXPECT_TRUE(oneError("Given pointer to element nodes was NULL. (block id 1)"));
    EXPECT_EQ(CS_QMFX(ElementBlock_addElement__SWIG_3)(block, ElementBlock::QUADS, nullptr, 4), 0u);
    EXPECT_TRUE(oneError("Given pointer to element nodes was NULL. (block id 1)"));
    // Still 2: neither of the calls with a null address added anything.
    EXPECT_EQ(CS_QMFX(ElementBlock_ElementCount_get)(block), 2u);

    // With ids: -1 adds no id (refused on such a block), another negative one is an id.
    ElementBlock* withIds = CS_QMFX(new_ElementBlock)(2, 1, 1);
    const int beam[2] = {10, 11};
    const int ids[2] = {5, 6};
    // Takes only the first 4 entries of quads, which make 2 beams of 2 nodes. The ids come without
    // a count of their own, so the array must hold one for each element, here 2.
    EXPECT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_2)(withIds, ElementBlock::BEAMS, quads, 4, ids), 1u);
    EXPECT_EQ(CS_QMFX(ElementBlock_addElement__SWIG_2)(withIds, ElementBlock::BEAMS, beam, 2, -2), 1u);
    EXPECT_EQ(CS_QMFX(ElementBlock_addElement__SWIG_2)(withIds, ElementBlock::BEAMS, beam, 2, -1), 0u);
    // One assert for the three calls: the id -2 was accepted and only -1 was refused.
    EXPECT_EQ(takeCoreAsserts().size(), 1u);
    std::vector<int> nodes, elementIds;
    // All three beams are in group 0 although they came through two different exports, since
    // elements of one type share a group.
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroup)(withIds, 0, &nodes, &elementIds), 1u);
    EXPECT_EQ(elementIds, (std::vector<int>{5, 6, -2}));
    EXPECT_EQ(nodes, (std::vector<int>{0, 1, 2, 3, 10, 11}));
    EXPECT_EQ(CS_QMFX(ElementBlock_HasElementIds_get)(withIds), 1u);
    EXPECT_EQ(CS_QMFX(ElementBlock_ReferNodesByIds_get)(withIds), 1u);

    CS_QMFX(delete_ElementBlock)(block);
    CS_QMFX(delete_ElementBlock)(withIds);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsElementBlockTest, GroupsAreReadThroughTheCallersListsAndCountsAre32Bits)
{
    ElementBlock* block = CS_QMFX(new_ElementBlock)(3, 0, 0);
    // The type list is built through its own exports, so the enumeration values enter as plain
    // ints, as they do from C#.
    std::vector<ElementBlock::ElementType>* types = CS_QMFX(new_ElementTypeArr__SWIG_0)();
    for (int t : {ElementBlock::TRIANGLES, ElementBlock::BEAMS, ElementBlock::TRIANGLES})
        CS_QMFX(ElementTypeArr_Add)(types, t);
    EXPECT_EQ(CS_QMFX(ElementTypeArr_getitem)(types, 1), int(ElementBlock::BEAMS));
    // Two triangles and a beam need 3 + 2 + 3 = 8 nodes, given in the order of the types.
    const std::vector<int> connectivity{0, 1, 2, 3, 4, 5, 6, 7};
    CS_QMFX(ElementBlock_setElements__SWIG_1)(block, types, &connectivity);
    // The block does not need the list any more once setElements has returned, so it can go before
    // the groups are read.
    CS_QMFX(delete_ElementTypeArr)(types);
    // The triangles are gathered although the beam stands between them: group 0 holds elements 0
    // and 2, group 1 holds element 1 with its 2 nodes.
    EXPECT_EQ(CS_QMFX(ElementBlock_ElementGroupCount_get)(block), 2u);
    EXPECT_EQ(CS_QMFX(ElementBlock_ElementNodeCount_get)(block), 8u);
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroupElementCount)(block, 0), 2u);
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroupElementNodeCount)(block, 1), 2u);
    std::vector<int> indices;
    EXPECT_EQ(CS_QMFX(ElementBlock_elementIndices)(block, 0, &indices), 1u);
    // These are positions in the order the elements were given, which is how a caller maps a group
    // back to its own list.
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(CS_QMFX(ElementBlock_polyhedronsFaceCounts)(block, 0, &indices), 1u);
    // The vector still held {0, 2} from the call before, so the export empties its output. For a
    // group that has no polyhedrons this counts as success.
    EXPECT_TRUE(indices.empty());

    // Past the last group: 17 and all bits set, cut to 32 bits.
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroupType)(block, 2), 17);
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroupElementCount)(block, 2), 4294967295u);
    EXPECT_EQ(takeErrors(), (std::vector<std::string>(2, "Given group index 2 was invalid")));
    // The outputs reach the operation as given: a null one is its refusal.
    EXPECT_EQ(CS_QMFX(ElementBlock_elementGroup)(block, 0, nullptr, nullptr), 0u);
    // Both outputs are null, but the assert names only elementNodes, the first one.
    EXPECT_TRUE(oneCoreAssert("elementNodes"));
    takeErrors();

    EXPECT_EQ(CS_QMFX(ElementBlock_NodeBlockId_get)(block), -1);
    // The new block has no target node block yet. After setting id 1 it counts as valid although
    // no such node block exists here, so the check looks only at the id itself.
    EXPECT_EQ(CS_QMFX(ElementBlock_checkValidity)(block), 0u);
    EXPECT_TRUE(oneError("Target node block id -1 was invalid on element block (block id 3)"));
    CS_QMFX(ElementBlock_NodeBlockId_set)(block, 1);
    EXPECT_EQ(CS_QMFX(ElementBlock_checkValidity)(block), 1u);
    CS_QMFX(delete_ElementBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsElementBlockTest, TheVectorFormsAndTheirDefaults)
{
    ElementBlock* block = CS_QMFX(new_ElementBlock)(1, 1, 0);
    const std::vector<int> tetra{0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<int> ids{1, 2};
    // 8 entries at 4 nodes each make 2 tetrahedrons, matching the 2 ids.
    EXPECT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_0)(block, ElementBlock::TETRAHEDRONS, &tetra, &ids), 1u);
    const std::vector<int> one{8, 9, 10, 11};
    EXPECT_EQ(CS_QMFX(ElementBlock_addElement__SWIG_0)(block, ElementBlock::TETRAHEDRONS, &one, 3), 1u);
    // The shorter forms give no ids: refused on a block with ids.
    EXPECT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_1)(block, ElementBlock::TETRAHEDRONS, &tetra), 0u);
    EXPECT_EQ(CS_QMFX(ElementBlock_addElement__SWIG_1)(block, ElementBlock::TETRAHEDRONS, &one), 0u);
    // One assert for each shorter form. The count of 3 below is the 2 elements and the single one
    // added before them.
    EXPECT_EQ(takeCoreAsserts().size(), 2u);
    EXPECT_EQ(CS_QMFX(ElementBlock_ElementCount_get)(block), 3u);

    std::vector<ElementBlock::ElementType> types{ElementBlock::POINTS, ElementBlock::POINTS};
    const std::vector<int> points{8, 9};
    // setElements adds to what the block holds and does not replace it: 3 tetrahedrons and 2
    // points give 5. The ids 1 and 2 are already used by tetrahedrons, and repeating them is
    // accepted.
    CS_QMFX(ElementBlock_setElements__SWIG_0)(block, &types, &points, &ids);
    EXPECT_EQ(CS_QMFX(ElementBlock_ElementCount_get)(block), 5u);
    CS_QMFX(delete_ElementBlock)(block);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsElementBlockTest, EveryFormRefusesNodesThatDoNotMakeWholeElements)
{
    // Each block already holds one quad, so that a partial one would have joined its group.
    ElementBlock* withIds = CS_QMFX(new_ElementBlock)(4, 1, 0);
    // Two blocks are needed because the forms with ids work only on a block with ids and the
    // shorter ones only on a block without.
    ElementBlock* plain = CS_QMFX(new_ElementBlock)(5, 0, 0);
    const std::vector<int> quad{0, 1, 2, 3};
    const std::vector<int> id{9};
    ASSERT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_0)(withIds, ElementBlock::QUADS, &quad, &id), 1u);
    ASSERT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_1)(plain, ElementBlock::QUADS, &quad), 1u);

    // Three entries fall short of one quad, and six are one quad and two over, so both kinds of
    // wrong length are tried.
    const std::vector<int> three{4, 5, 6};
    const std::vector<int> six{4, 5, 6, 7, 8, 9};
    const std::vector<int> ids{10, 11};
    // The entries of a braced list are evaluated from left to right, so the eight calls run in the
    // order written and the order of their messages can be compared.
    const unsigned int results[] = {
        CS_QMFX(ElementBlock_addElements__SWIG_0)(withIds, ElementBlock::QUADS, &three, &ids),
        CS_QMFX(ElementBlock_addElements__SWIG_2)(withIds, ElementBlock::QUADS, six.data(), 6, ids.data()),
        CS_QMFX(ElementBlock_addElement__SWIG_0)(withIds, ElementBlock::QUADS, &six, 10),
        CS_QMFX(ElementBlock_addElement__SWIG_2)(withIds, ElementBlock::QUADS, three.data(), 3, 10),
        CS_QMFX(ElementBlock_addElements__SWIG_1)(plain, ElementBlock::QUADS, &six),
        CS_QMFX(ElementBlock_addElements__SWIG_3)(plain, ElementBlock::QUADS, three.data(), 3),
        CS_QMFX(ElementBlock_addElement__SWIG_1)(plain, ElementBlock::QUADS, &three),
        CS_QMFX(ElementBlock_addElement__SWIG_3)(plain, ElementBlock::QUADS, six.data(), 6),
    };
    for (unsigned int r : results) EXPECT_EQ(r, 0u);
    // Left open after \"block id \" so that the number can be added: the first four messages come
    // from block 4, the last four from block 5.
    const std::string three4 = "3 node entries do not make whole elements of type QUADS (4 nodes each). (block id ";
    const std::string six4 = "6 node entries do not make whole elements of type QUADS (4 nodes each). (block id ";
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{three4 + "4)", six4 + "4)", six4 + "4)", three4 + "4)",
                                                      six4 + "5)", three4 + "5)", three4 + "5)", six4 + "5)"}));
    // Too many nodes for the types given: nothing added either.
    std::vector<ElementBlock::ElementType> types{ElementBlock::QUADS};
    CS_QMFX(ElementBlock_setElements__SWIG_0)(withIds, &types, &six, &ids);
    CS_QMFX(ElementBlock_setElements__SWIG_1)(plain, &types, &six);
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"Given 6 element nodes, but the element types need 4. (block id 4)",
                                                      "Given 6 element nodes, but the element types need 4. (block id 5)"}));

    // After five refusals each, both blocks must still hold exactly the quad they started with.
    for (ElementBlock* block : {withIds, plain}) {
        EXPECT_EQ(CS_QMFX(ElementBlock_ElementGroupCount_get)(block), 1u);
        EXPECT_EQ(CS_QMFX(ElementBlock_ElementCount_get)(block), 1u);
        std::vector<int> nodes, elementIds;
        EXPECT_EQ(CS_QMFX(ElementBlock_elementGroup)(block, 0, &nodes, &elementIds), 1u);
        EXPECT_EQ(nodes, quad);
        // For the block without ids the id output stays empty, and the call still succeeds.
        EXPECT_EQ(elementIds, block == withIds ? id : std::vector<int>());
        CS_QMFX(delete_ElementBlock)(block);
    }
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsElementBlockTest, StaticQueriesOfTheElementTypes)
{
    EXPECT_EQ(CS_QMFX(ElementBlock_nodesPerElement)(ElementBlock::HEXAHEDRONS), 8u);
    // Polyhedrons have no fixed number of nodes; the answer is all bits set, cut to 32 bits. An
    // invalid type gives 0 and an error instead, so the two can be told apart.
    EXPECT_EQ(CS_QMFX(ElementBlock_nodesPerElement)(ElementBlock::POLYHEDRONS), 4294967295u);
    EXPECT_EQ(CS_QMFX(ElementBlock_isVolumeElement)(ElementBlock::PYRAMIDS), 1u);
    EXPECT_EQ(CS_QMFX(ElementBlock_isVolumeElement)(ElementBlock::QUADS), 0u);
    EXPECT_EQ(CS_QMFX(ElementBlock_surfacesPerElement)(ElementBlock::PENTAHEDRONS), 5u);
    // The numbers are positions within the element's own 8 nodes, not node indices of a block.
    EXPECT_EQ(takeUInts(CS_QMFX(ElementBlock_elementSurface)(ElementBlock::HEXAHEDRONS, 0)),
              (std::vector<unsigned int>{0, 3, 2, 1}));
    // A value outside the enumeration reaches the API unchanged.
    EXPECT_EQ(CS_QMFX(ElementBlock_nodesPerElement)(40), 0u);
    EXPECT_TRUE(oneError("Invalid type id 40 given (ElementBlock::ElementType)"));
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsElementBlockTest, ElementTypeArrIsAListOfInts)
{
    // This constructor form takes a capacity, not a size: the list starts empty with room for 4.
    std::vector<ElementBlock::ElementType>* list = CS_QMFX(new_ElementTypeArr__SWIG_2)(4);
    EXPECT_EQ(CS_QMFX(ElementTypeArr_capacity)(list), 4u);
    CS_QMFX(ElementTypeArr_Add)(list, 12);
    CS_QMFX(ElementTypeArr_Insert)(list, 0, 40);  // unchecked, as every element type
    // Repeat makes a new list, {5, 5}, that the caller deletes. AddRange copies its values, so
    // deleting it straight afterwards does not touch the target.
    std::vector<ElementBlock::ElementType>* repeated = CS_QMFX(ElementTypeArr_Repeat)(5, 2);
    CS_QMFX(ElementTypeArr_AddRange)(list, repeated);
    CS_QMFX(delete_ElementTypeArr)(repeated);
    // The list is now {40, 12, 5, 5}. Reversed it becomes {5, 5, 12, 40}, which puts 12 at index
    // 2.
    EXPECT_EQ(CS_QMFX(ElementTypeArr_size)(list), 4u);
    EXPECT_EQ(CS_QMFX(ElementTypeArr_getitemcopy)(list, 0), 40);
    EXPECT_EQ(CS_QMFX(ElementTypeArr_getitem)(list, 3), 5);
    CS_QMFX(ElementTypeArr_Reverse__SWIG_0)(list);
    EXPECT_EQ(CS_QMFX(ElementTypeArr_getitem)(list, 2), 12);

    // The list errors of the template.
    EXPECT_EQ(CS_QMFX(ElementTypeArr_getitem)(list, 4), 0);
    // Index 4 is one past the last entry. The 0 returned is only a filler; the report carries the
    // failure.
    EXPECT_EQ(takeReports(), std::vector<Report>{outOfRange("index")});
    CS_QMFX(ElementTypeArr_AddRange)(list, nullptr);
    EXPECT_EQ(takeReports(),
              std::vector<Report>{argumentNull("std::vector< zek::qmfx::ElementBlock::ElementType > const & type is null")});
    CS_QMFX(delete_ElementTypeArr)(list);
    CS_QMFX(delete_ElementTypeArr)(nullptr);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csElementBlock
