/*
 * Exercises ElementBlock, which gathers finite elements into groups of one type, each with node
 * entries, optional element ids and optional element indices. Elements enter through addElement
 * and addElements, which extend the last group where they can, or through setElements, which sorts
 * a mixed list into one group per type. Input that does not fit is refused as a whole and leaves
 * the groups as they were. The later tests write blocks to a file with writeModel, look at the
 * stored entries and read them back. Wrong calls show up as log messages, failed asserts or both,
 * and the tests pin down which.
 */
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <numeric>

namespace test_zekqmfxElementBlock {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

class ElementBlockTest : public ApiTest {};

// The largest size_t, returned by the size queries for a bad group index and by nodesPerElement
// for polyhedrons, whose node count is not fixed.
const size_t kNone = static_cast<size_t>(-1);
// The next three strings are conditions of asserts in the exact wording ExpectAsserts reports, so
// rewording such a condition means changing the string too.
const char* const kIdRule = "(!elementIds.empty() && m_hasElementIds) || (elementIds.empty() && !m_hasElementIds)";
const char* const kRawIdRule = "(elementIds && m_hasElementIds) || (!elementIds && !m_hasElementIds)";
const char* const kTableRule = "type != QMFEM_POLYHEDRONS && QMFEMIsValidElementType(type)";
const char* const kMixedIds = "Either all element groups must have IDs or none. (Element block ID %1)";

// Gives consecutive numbers, so seq(4, 8) is 8, 9, 10, 11. Different start values let a test tell
// which call a node entry came from.
std::vector<int> seq(int count, int start = 0)
{
    std::vector<int> v(static_cast<size_t>(count));
    std::iota(v.begin(), v.end(), start);
    return v;
}

// A copy of one group's contents. The indices are positions in the list given to setElements and
// stay empty for groups made by addElements.
struct Group {
    ElementBlock::ElementType type;
    size_t count;
    std::vector<int> nodes, ids, indices;
};

// Reads a group through the public accessors. The EXPECTs record a failure without ending the
// test, so the caller still gets a Group, possibly with empty vectors. The last check ties the
// reported node count to the nodes actually returned.
Group group(const ElementBlock& block, size_t index)
{
    Group g;
    g.type = block.elementGroupType(index);
    g.count = block.elementGroupElementCount(index);
    EXPECT_TRUE(block.elementGroup(index, &g.nodes, &g.ids));
    EXPECT_TRUE(block.elementIndices(index, &g.indices));
    EXPECT_EQ(g.nodes.size(), block.elementGroupElementNodeCount(index));
    return g;
}

// Fills the block id into the message text, so that mixedIds(5) ends in "(Element block ID 5)".
std::string mixedIds(int blockId)
{
    std::string s(kMixedIds);
    return s.replace(s.find("%1"), 2, std::to_string(blockId));
}

} // namespace

TEST_F(ElementBlockTest, NewBlockNeedsANodeBlock)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(7, true, true));
    EXPECT_EQ(Block::ELEMENTS, block->blockType());
    // False although the constructor asked for ids: the answer comes from the groups, and there
    // are none yet. It turns true once a group with ids has been added.
    EXPECT_FALSE(block->hasElementIds());
    EXPECT_TRUE(block->referNodesByIds());
    EXPECT_EQ(0u, block->elementCount());
    EXPECT_EQ(0u, block->elementNodeCount());
    EXPECT_EQ(0u, block->elementGroupCount());
    EXPECT_EQ(-1, block->nodeBlockId());
    EXPECT_FALSE(block->checkValidity());
    EXPECT_EQ(std::vector<std::string>{"Target node block id -1 was invalid on element block (block id 7)"},
              takeErrors());
    // Node block id 0 is valid. The default of -1 is the one that fails the check above.
    block->setNodeBlockId(0);
    EXPECT_EQ(0, block->nodeBlockId());
    EXPECT_TRUE(block->checkValidity());

    zek::PtrRef<ElementBlock> negative(new ElementBlock(-2, false, false));
    EXPECT_FALSE(negative->referNodesByIds());
    // With a valid node block set, the negative block id is the sole reason left to fail. Its
    // message appears twice, once from the constructor and once from checkValidity.
    negative->setNodeBlockId(3);
    EXPECT_FALSE(negative->checkValidity());
    EXPECT_EQ((std::vector<std::string>{"Negative block id -2 supplied.", "Negative block id -2 supplied."}),
              takeErrors());
}

TEST_F(ElementBlockTest, AddElementsGroupsRunsOfOneType)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(1, true, false));
    ASSERT_TRUE(block->addElements(ElementBlock::QUADS, seq(8), {10, 11}));
    EXPECT_TRUE(block->hasElementIds());
    ASSERT_EQ(1u, block->elementGroupCount());
    // The last group holds the same type, so this element joins it and the block still has one
    // group.
    ASSERT_TRUE(block->addElements(ElementBlock::QUADS, seq(4, 8), {12}));
    ASSERT_TRUE(block->addElements(ElementBlock::TRIANGLES, seq(3, 20), {13}));
    // Only the last group can be extended. The triangles now lie between, so this quad opens a
    // third group instead of joining the first.
    ASSERT_TRUE(block->addElement(ElementBlock::QUADS, seq(4, 30), 14));
    const int raw[] = {40, 41, 42, 43};
    const int rawIds[] = {15};
    // In the raw form the 4 counts node entries, not elements. It makes one quad, so one id is
    // read from rawIds.
    ASSERT_TRUE(block->addElements(ElementBlock::QUADS, raw, 4, rawIds));

    ASSERT_EQ(3u, block->elementGroupCount());
    // Groups of 3 quads, 1 triangle and 2 quads make 6 elements and 12 + 3 + 8 = 23 node entries.
    EXPECT_EQ(6u, block->elementCount());
    EXPECT_EQ(23u, block->elementNodeCount());
    const Group quads = group(*block, 0);
    EXPECT_EQ(ElementBlock::QUADS, quads.type);
    EXPECT_EQ(3u, quads.count);
    EXPECT_EQ(seq(12), quads.nodes);
    EXPECT_EQ((std::vector<int>{10, 11, 12}), quads.ids);
    EXPECT_TRUE(quads.indices.empty());
    const Group triangles = group(*block, 1);
    EXPECT_EQ(ElementBlock::TRIANGLES, triangles.type);
    EXPECT_EQ(seq(3, 20), triangles.nodes);
    const Group last = group(*block, 2);
    EXPECT_EQ(2u, last.count);
    EXPECT_EQ((std::vector<int>{30, 31, 32, 33, 40, 41, 42, 43}), last.nodes);
    EXPECT_EQ((std::vector<int>{14, 15}), last.ids);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ElementBlockTest, TypesWithoutAFixedNodeCountAddNothing)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(2, false, false));
    {
        // Polyhedrons fail an assert but log nothing. UNKNOWN_ELEMENT is refused without either,
        // and a value outside the enumeration is logged, which is why just one message is expected
        // below.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(block->addElements(ElementBlock::POLYHEDRONS, seq(8)));
        EXPECT_EQ(std::vector<std::string>{kTableRule}, asserts.exprs());
    }
    EXPECT_FALSE(block->addElements(ElementBlock::UNKNOWN_ELEMENT, seq(8)));
    EXPECT_FALSE(block->addElement(static_cast<ElementBlock::ElementType>(42), seq(4)));
    EXPECT_EQ(std::vector<std::string>{"Invalid type id 42 given (ElementBlock::ElementType)"}, takeErrors());
    // A refused type must not leave an empty group behind, since even an empty group would settle
    // whether the block uses ids.
    EXPECT_EQ(0u, block->elementGroupCount());
}

TEST_F(ElementBlockTest, IdsAreCheckedAgainstTheElementsTheyName)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(3, true, false));
    ASSERT_TRUE(block->addElements(ElementBlock::QUADS, seq(4), {1}));
    // Fewer ids than elements: refused, nothing added.
    EXPECT_FALSE(block->addElements(ElementBlock::QUADS, seq(8), {2}));
    // The single-element form does not cut its input down to one element: eight nodes are two
    // quads, and the one id is then too few. The raw form below gives the same result.
    EXPECT_FALSE(block->addElement(ElementBlock::QUADS, seq(8), 2));
    const std::vector<int> eight = seq(8);
    EXPECT_FALSE(block->addElement(ElementBlock::QUADS, eight.data(), eight.size(), 2));
    EXPECT_EQ((std::vector<std::string>{"Given 1 element ids for 2 elements. (block id 3)",
                                        "Given 1 element ids for 2 elements. (block id 3)",
                                        "Given 1 element ids for 2 elements. (block id 3)"}),
              takeErrors());
    {
        // Leaving out ids on a block that has them fails the assert and is refused as well. The
        // vector and raw forms carry separate asserts, hence two different conditions in the list.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(block->addElements(ElementBlock::QUADS, seq(4)));
        EXPECT_FALSE(block->addElements(ElementBlock::QUADS, eight.data(), 4));
        EXPECT_EQ((std::vector<std::string>{kIdRule, kRawIdRule}), asserts.exprs());
    }
    EXPECT_EQ((std::vector<std::string>{"Given 0 element ids for 1 elements. (block id 3)",
                                        "Given 0 element ids for 1 elements. (block id 3)"}),
              takeErrors());
    // Null nodes with a count.
    EXPECT_FALSE(block->addElements(ElementBlock::QUADS, nullptr, 4, eight.data()));
    EXPECT_EQ(std::vector<std::string>{"Given pointer to element nodes was NULL. (block id 3)"}, takeErrors());
    // After six refused calls the block still holds the one quad from the start.
    EXPECT_EQ(1u, block->elementCount());
    Group g = group(*block, 0);
    EXPECT_EQ(seq(4), g.nodes);
    EXPECT_EQ(std::vector<int>{1}, g.ids);
}

TEST_F(ElementBlockTest, IdsOnABlockWithoutIdsAreIgnored)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(4, false, false));
    {
        qdltest::ExpectAsserts asserts;
        // The assert reports the needless id, but the quad is still added, just without it. This
        // differs from missing ids, where the elements are refused.
        EXPECT_TRUE(block->addElements(ElementBlock::QUADS, seq(4), {9}));
        EXPECT_EQ(std::vector<std::string>{kIdRule}, asserts.exprs());
    }
    EXPECT_TRUE(block->addElement(ElementBlock::QUADS, seq(4), -5));  // vector form: no id
    {
        qdltest::ExpectAsserts asserts;
        const std::vector<int> four = seq(4);
        EXPECT_TRUE(block->addElement(ElementBlock::QUADS, four.data(), 4, -5));  // raw form passes -5
        EXPECT_EQ(std::vector<std::string>{kRawIdRule}, asserts.exprs());
    }
    // The temporary vector lives until the end of the full expression, so its pointer is valid
    // throughout the call. With the id left out, no assert is expected.
    EXPECT_TRUE(block->addElement(ElementBlock::QUADS, seq(4).data(), 4));
    EXPECT_FALSE(block->hasElementIds());
    ASSERT_EQ(1u, block->elementGroupCount());
    const Group g = group(*block, 0);
    // One quad from each of the four accepted calls, all in one group because they share a type.
    EXPECT_EQ(4u, g.count);
    EXPECT_TRUE(g.ids.empty());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ElementBlockTest, AGroupWithoutElementsStillFixesTheIdRule)
{
    // The refusal to mix groups with and without ids is logged by the storage layer under this
    // name, so it is captured separately from what takeErrors returns.
    qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
    // As the first group it fixes "no ids", so later groups with ids are refused.
    zek::PtrRef<ElementBlock> first(new ElementBlock(5, true, false));
    {
        qdltest::ExpectAsserts asserts;
        // Zero ids are enough for zero elements, so the count check passes. The assert still fires
        // because the block was created with ids and got none.
        EXPECT_TRUE(first->addElements(ElementBlock::TRIANGLES, std::vector<int>()));
        EXPECT_EQ(1u, asserts.count());
    }
    EXPECT_EQ(1u, first->elementGroupCount());
    EXPECT_EQ(0u, first->elementCount());
    // The empty group counts as one without ids and overrides the constructor argument, which was
    // true.
    EXPECT_FALSE(first->hasElementIds());
    EXPECT_FALSE(first->addElements(ElementBlock::QUADS, seq(4), {1}));
    // The same type would have gone into that group, ids and all.
    EXPECT_FALSE(first->addElements(ElementBlock::TRIANGLES, seq(3), {1}));
    EXPECT_EQ((std::vector<std::string>{mixedIds(5), mixedIds(5)}), storage.messages());
    EXPECT_EQ(0u, first->elementCount());

    // On a block whose groups carry ids it is refused itself.
    zek::PtrRef<ElementBlock> second(new ElementBlock(6, true, false));
    ASSERT_TRUE(second->addElements(ElementBlock::QUADS, seq(4), {1}));
    // The id 2 belongs to no element, so the group would be one without ids, and the first group
    // already carries some.
    EXPECT_FALSE(second->addElements(ElementBlock::TRIANGLES, std::vector<int>(), {2}));
    EXPECT_EQ(1u, second->elementGroupCount());
    // This capture is not emptied in between, so the two messages from block 5 come first again.
    EXPECT_EQ((std::vector<std::string>{mixedIds(5), mixedIds(5), mixedIds(6)}), storage.messages());
}

TEST_F(ElementBlockTest, SetElementsMakesOneGroupPerTypeWithIndices)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(8, true, false));
    // Put in first to show that setElements adds to the existing groups and neither replaces nor
    // extends them, although this group also holds quads.
    ASSERT_TRUE(block->addElements(ElementBlock::QUADS, seq(4, 100), {100}));
    // The nodes are handed out in type order: 0 to 3 to the first quad, 4 to 6 to the triangle and
    // 7 to 10 to the second quad, which uses up 4 + 3 + 4 = 11 entries.
    block->setElements({ElementBlock::QUADS, ElementBlock::TRIANGLES, ElementBlock::QUADS}, seq(11), {7, 8, 9});
    ASSERT_EQ(3u, block->elementGroupCount());
    const Group quads = group(*block, 1);
    EXPECT_EQ(ElementBlock::QUADS, quads.type);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 7, 8, 9, 10}), quads.nodes);
    // The quads stood at positions 0 and 2 of the type list. The count starts anew with the call
    // and leaves out the quad that was in the block before. Ids follow the same positions, so 7
    // and 9 belong here.
    EXPECT_EQ((std::vector<int>{0, 2}), quads.indices);
    EXPECT_EQ((std::vector<int>{7, 9}), quads.ids);
    const Group triangles = group(*block, 2);
    EXPECT_EQ(ElementBlock::TRIANGLES, triangles.type);
    EXPECT_EQ((std::vector<int>{4, 5, 6}), triangles.nodes);
    EXPECT_EQ(std::vector<int>{1}, triangles.indices);
    EXPECT_EQ(std::vector<int>{8}, triangles.ids);

    // A later addElements of the same type keeps the indexed group intact.
    ASSERT_TRUE(block->addElements(ElementBlock::TRIANGLES, seq(3, 50), {10}));
    // Appending to the indexed group would leave an element without an index, so the new triangle
    // gets a fourth group. The total is then 1 + 2 + 1 + 1 = 5 elements.
    ASSERT_EQ(4u, block->elementGroupCount());
    EXPECT_EQ(std::vector<int>{1}, group(*block, 2).indices);
    EXPECT_TRUE(group(*block, 3).indices.empty());
    EXPECT_EQ(5u, block->elementCount());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ElementBlockTest, SetElementsWithInputThatDoesNotCoverItsTypesAddsNothing)
{
    zek::PtrRef<ElementBlock> withIds(new ElementBlock(9, true, false));
    // A quad and a triangle need 4 + 3 = 7 nodes. The calls give one too few, one too many, the
    // right number with an id missing, and finally a type whose need cannot be summed up.
    withIds->setElements({ElementBlock::QUADS, ElementBlock::TRIANGLES}, seq(6), {1, 2});
    withIds->setElements({ElementBlock::QUADS, ElementBlock::TRIANGLES}, seq(8), {1, 2});
    withIds->setElements({ElementBlock::QUADS, ElementBlock::TRIANGLES}, seq(7), {1});
    withIds->setElements({ElementBlock::QUADS, ElementBlock::POLYHEDRONS}, seq(20), {1, 2});
    EXPECT_EQ((std::vector<std::string>{
                  "Given 6 element nodes, but the element types need 7. (block id 9)",
                  "Given 8 element nodes, but the element types need 7. (block id 9)",
                  "Given 1 element ids for 2 elements. (block id 9)",
                  "Polyhedrons cannot be given by element type; no elements added. (block id 9)"}),
              takeErrors());
    // The check covers the whole list before anything is added, so not even the valid quad at the
    // front of each list got in.
    EXPECT_EQ(0u, withIds->elementGroupCount());

    // Unknown types take no nodes; each distinct value outside the enumeration
    // is a group of its own.
    zek::PtrRef<ElementBlock> plain(new ElementBlock(10, false, false));
    // The beam alone takes nodes, so two are enough for five elements. The two ids are dropped
    // without a message because this block has none.
    plain->setElements({ElementBlock::UNKNOWN_ELEMENT, ElementBlock::BEAMS, static_cast<ElementBlock::ElementType>(30),
                        static_cast<ElementBlock::ElementType>(30), static_cast<ElementBlock::ElementType>(31)},
                       seq(2), {5, 6});
    // One message per distinct value: 30 occurs twice in the list but is reported once.
    EXPECT_EQ((std::vector<std::string>{"Invalid type id 30 given (ElementBlock::ElementType)",
                                        "Invalid type id 31 given (ElementBlock::ElementType)"}),
              takeErrors());
    ASSERT_EQ(4u, plain->elementGroupCount());
    EXPECT_EQ(ElementBlock::UNKNOWN_ELEMENT, plain->elementGroupType(0));
    EXPECT_EQ(ElementBlock::BEAMS, plain->elementGroupType(1));
    EXPECT_EQ(seq(2), group(*plain, 1).nodes);
    const Group unknown = group(*plain, 2);
    // The group made for value 30 reports UNKNOWN_ELEMENT, yet it is kept apart from the groups
    // for UNKNOWN_ELEMENT and 31.
    EXPECT_EQ(ElementBlock::UNKNOWN_ELEMENT, unknown.type);
    EXPECT_EQ(2u, unknown.count);
    EXPECT_EQ((std::vector<int>{2, 3}), unknown.indices);
    EXPECT_TRUE(unknown.nodes.empty());
    EXPECT_TRUE(unknown.ids.empty());
    // Elements of unknown type count too, even though they have no nodes.
    EXPECT_EQ(5u, plain->elementCount());
}

TEST_F(ElementBlockTest, GroupAccessorsRefuseBadIndicesAndOutputs)
{
    zek::PtrRef<ElementBlock> block(new ElementBlock(11, false, false));
    ASSERT_TRUE(block->addElements(ElementBlock::QUADS, seq(4)));
    ASSERT_TRUE(block->addElements(ElementBlock::TRIANGLES, seq(3)));
    // The block has groups 0 and 1, so 2 is the first bad index. Queries that return a value
    // answer with a marker, UNKNOWN_ELEMENT or kNone, and those with an output return false.
    EXPECT_EQ(ElementBlock::UNKNOWN_ELEMENT, block->elementGroupType(2));
    EXPECT_EQ(kNone, block->elementGroupElementCount(2));
    EXPECT_EQ(kNone, block->elementGroupElementNodeCount(kNone));
    // A filled vector shows that a refused call leaves the output alone, instead of clearing it
    // first.
    std::vector<int> kept{99};
    EXPECT_FALSE(block->elementIndices(5, &kept));
    EXPECT_FALSE(block->elementGroup(2, &kept, &kept));
    EXPECT_FALSE(block->polyhedronsFaceCounts(2, &kept));
    EXPECT_EQ(std::vector<int>{99}, kept);
    // The upper number in the range messages is the group count, so 2 itself is already out of
    // range. The long number is kNone printed from a 64-bit size_t.
    EXPECT_EQ((std::vector<std::string>{"Given group index 2 was invalid", "Given group index 2 was invalid",
                                        "Given group index 18446744073709551615 was invalid",
                                        "Given group index 5 out of range [0, 2]",
                                        "Given group index 2 out of range [0, 2]",
                                        "Given group index 2 out of range [0, 2]"}),
              takeErrors());
    {
        qdltest::ExpectAsserts asserts;
        std::vector<int> ids;
        EXPECT_FALSE(block->elementGroup(0, nullptr, &ids));
        EXPECT_EQ(std::vector<std::string>{"elementNodes"}, asserts.exprs());
    }
    EXPECT_EQ(std::vector<std::string>{"Supplied output is NULL (elementNodes)"}, takeErrors());
    std::vector<int> nodes;
    // The id output may be null when the caller does not want ids, whereas the node output is
    // required, as the block above shows.
    EXPECT_TRUE(block->elementGroup(1, &nodes, nullptr));
    EXPECT_EQ(seq(3), nodes);
    // A null output is refused here without a message, which the empty error list at the end
    // confirms.
    EXPECT_FALSE(block->elementIndices(0, nullptr));
    // Groups built here hold no polyhedron description.
    std::vector<int> out{1};
    // Success with an empty result: the call clears the old content of out, since a quad group has
    // nothing to report.
    EXPECT_TRUE(block->polyhedronsFaceCounts(0, &out));
    EXPECT_TRUE(out.empty());
    out = {1};
    EXPECT_TRUE(block->polyhedronsFaceNodeCounts(0, &out));
    EXPECT_TRUE(block->polyhedronsLocalNodes(0, &out));
    EXPECT_TRUE(block->polyhedronsElementNodeCounts(0, &out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ElementBlockTest, ElementTypeTable)
{
    // Expected answers of the static type queries, which need no block.
    struct Row {
        ElementBlock::ElementType type;
        size_t nodes;
        bool volume;
        size_t surfaces;
    };
    // Flat types have themselves as their one surface, points and beams have none, and volumes
    // count their faces. Variants with extra nodes keep the surface count of the plain type, as
    // with 6 for both HEXAHEDRONS and HEXAHEDRONS_20. UNKNOWN_ELEMENT gives zeros without a
    // message.
    const Row rows[] = {
        {ElementBlock::POINTS, 1, false, 0},         {ElementBlock::BEAMS, 2, false, 0},
        {ElementBlock::BEAMS_3, 3, false, 0},        {ElementBlock::TRIANGLES, 3, false, 1},
        {ElementBlock::TRIANGLES_6, 6, false, 1},    {ElementBlock::QUADS, 4, false, 1},
        {ElementBlock::QUADS_8, 8, false, 1},        {ElementBlock::QUADS_9, 9, false, 1},
        {ElementBlock::PYRAMIDS, 5, true, 5},        {ElementBlock::PYRAMIDS_13, 13, true, 5},
        {ElementBlock::TETRAHEDRONS, 4, true, 4},    {ElementBlock::TETRAHEDRONS_10, 10, true, 4},
        {ElementBlock::HEXAHEDRONS, 8, true, 6},     {ElementBlock::HEXAHEDRONS_20, 20, true, 6},
        {ElementBlock::PENTAHEDRONS, 6, true, 5},    {ElementBlock::PENTAHEDRONS_15, 15, true, 5},
        {ElementBlock::UNKNOWN_ELEMENT, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        EXPECT_EQ(row.nodes, ElementBlock::nodesPerElement(row.type));
        EXPECT_EQ(row.volume, ElementBlock::isVolumeElement(row.type));
        EXPECT_EQ(row.surfaces, ElementBlock::surfacesPerElement(row.type));
        for (size_t s = 0; s < row.surfaces; ++s)
            EXPECT_FALSE(ElementBlock::elementSurface(row.type, s).empty());
    }
    // Polyhedrons give kNone, not the 0 of an unknown type, so callers can tell a variable node
    // count from no nodes. Asking for their surface count fails an assert.
    EXPECT_EQ(kNone, ElementBlock::nodesPerElement(ElementBlock::POLYHEDRONS));
    EXPECT_TRUE(ElementBlock::isVolumeElement(ElementBlock::POLYHEDRONS));
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_EQ(0u, ElementBlock::surfacesPerElement(ElementBlock::POLYHEDRONS));
        EXPECT_EQ(std::vector<std::string>{kTableRule}, asserts.exprs());
    }
    const auto outside = static_cast<ElementBlock::ElementType>(18);
    EXPECT_EQ(0u, ElementBlock::nodesPerElement(outside));
    EXPECT_FALSE(ElementBlock::isVolumeElement(outside));
    EXPECT_EQ(0u, ElementBlock::surfacesPerElement(outside));
    // One message from each of the three queries above, so a caller that asks several times also
    // logs several times.
    EXPECT_EQ(std::vector<std::string>(3, "Invalid type id 18 given (ElementBlock::ElementType)"), takeErrors());
}

TEST_F(ElementBlockTest, ElementSurfaces)
{
    EXPECT_EQ((std::vector<unsigned int>{4, 5, 6, 7}), ElementBlock::elementSurface(ElementBlock::HEXAHEDRONS, 1));
    EXPECT_EQ((std::vector<unsigned int>{0, 2, 1}), ElementBlock::elementSurface(ElementBlock::TETRAHEDRONS, 0));
    // Types with mid-edge nodes list a surface by walking its edge: corner 0, then node 4 between
    // corners 0 and 1, then corner 1, and so on. The 15-node case below follows the same pattern,
    // with corners 0, 3, 5 and 2.
    EXPECT_EQ((std::vector<unsigned int>{0, 4, 1, 5, 2, 6, 3, 7}),
              ElementBlock::elementSurface(ElementBlock::QUADS_8, 0));
    EXPECT_EQ((std::vector<unsigned int>{0, 12, 3, 11, 5, 14, 2, 8}),
              ElementBlock::elementSurface(ElementBlock::PENTAHEDRONS_15, 4));
    qdltest::ExpectAsserts asserts;
    // A hexahedron has surfaces 0 to 5, so 6 is the first bad index. For beams even 0 is bad, as
    // they have no surface. A bad index fails an assert and gives an empty list, but logs nothing.
    EXPECT_TRUE(ElementBlock::elementSurface(ElementBlock::HEXAHEDRONS, 6).empty());
    // Not taken modulo 256: index 257 is no surface 1.
    EXPECT_TRUE(ElementBlock::elementSurface(ElementBlock::HEXAHEDRONS, 257).empty());
    EXPECT_TRUE(ElementBlock::elementSurface(ElementBlock::BEAMS, 0).empty());
    EXPECT_EQ(std::vector<std::string>(3, "surfaceIndex < surfacesPerElement(elementType)"), asserts.exprs());
    EXPECT_TRUE(takeErrors().empty());
}

namespace {

// Writes a node block, two element blocks and the blocks every database
// needs into a new file with database 1.
void writeModel(const zek::Str& path, const std::vector<zek::PtrRef<Block>>& blocks)
{
    // A failing ASSERT in this helper ends the helper alone. The calling test goes on and would
    // then work with an incomplete file.
    zek::PtrRef<File> file(new File);
    ASSERT_TRUE(file->create(path, FileSettings()));
    zek::PtrRef<Database> database(new Database(file.get(), "Model", 1));
    for (const zek::PtrRef<Block>& block : blocks) ASSERT_TRUE(database->writeBlock(block.get()));
    zek::PtrRef<GeometryBlock> geometry(new GeometryBlock(1));
    ASSERT_TRUE(geometry->addElementBlock(0, 2, 1));
    ASSERT_TRUE(database->writeBlock(geometry.get()));
    zek::PtrRef<StateInfoBlock> states(new StateInfoBlock);
    // The state info and geometry blocks must be written before the file is closed, as close
    // refuses a database that lacks them.
    ASSERT_TRUE(states->addStateInfo(1, "", 0.0f, StateInfoBlock::TIME));
    ASSERT_TRUE(database->writeBlock(states.get()));
    ASSERT_TRUE(file->close());
}

} // namespace

TEST_F(ElementBlockTest, NodesThatDoNotMakeWholeElementsAreRefused)
{
    struct Row {
        ElementBlock::ElementType type;
        const char* name;
        int perElement;
        int given;
    };
    // No count given is a multiple of the type's node count. The rows cover too few nodes for one
    // element, such as 3 for a quad, and leftovers after whole ones, such as 17 for nine-node
    // quads, where 8 remain.
    const Row rows[] = {
        {ElementBlock::QUADS, "QUADS", 4, 3},
        {ElementBlock::QUADS, "QUADS", 4, 6},
        {ElementBlock::TRIANGLES, "TRIANGLES", 3, 2},
        {ElementBlock::TRIANGLES, "TRIANGLES", 3, 4},
        {ElementBlock::BEAMS, "BEAMS", 2, 1},
        {ElementBlock::BEAMS_3, "BEAMS_3", 3, 7},
        {ElementBlock::QUADS_9, "QUADS_9", 9, 17},
        {ElementBlock::TETRAHEDRONS_10, "TETRAHEDRONS_10", 10, 9},
        {ElementBlock::HEXAHEDRONS, "HEXAHEDRONS", 8, 12},
        {ElementBlock::HEXAHEDRONS_20, "HEXAHEDRONS_20", 20, 21},
        {ElementBlock::PYRAMIDS_13, "PYRAMIDS_13", 13, 14},
        {ElementBlock::PENTAHEDRONS_15, "PENTAHEDRONS_15", 15, 1},
    };
    for (const Row& row : rows) {
        // Runs with and without ids, because the id handling must neither hide the node count
        // error nor add a message of its own.
        for (const bool withIds : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.given) + (withIds ? " with ids" : ""));
            // The last group has the type: a partial element would have gone into it.
            zek::PtrRef<ElementBlock> block(new ElementBlock(12, withIds, false));
            ASSERT_TRUE(block->addElements(row.type, seq(row.perElement), withIds ? std::vector<int>{1}
                                                                                   : std::vector<int>()));
            const Group before = group(*block, 0);
            // Starts at 100, well above the nodes of the first element, so a stray entry would
            // stand out in the comparison at the end.
            const std::vector<int> nodes = seq(row.given, 100);
            const std::vector<int> ids = seq(row.given, 500);  // enough for any element count
            EXPECT_FALSE(block->addElements(row.type, nodes, withIds ? ids : std::vector<int>()));
            EXPECT_FALSE(block->addElements(row.type, nodes.data(), nodes.size(), withIds ? ids.data() : nullptr));
            EXPECT_FALSE(block->addElement(row.type, nodes, withIds ? 7 : -1));
            EXPECT_FALSE(block->addElement(row.type, nodes.data(), nodes.size(), withIds ? 7 : -1));
            const std::string message = std::to_string(row.given) + " node entries do not make whole elements of type " +
                                        row.name + " (" + std::to_string(row.perElement) +
                                        " nodes each). (block id 12)";
            // The vector and raw forms of both methods give the same text, once each. The node
            // count is therefore reported ahead of any id problem.
            EXPECT_EQ(std::vector<std::string>(4, message), takeErrors());
            ASSERT_EQ(1u, block->elementGroupCount());
            const Group after = group(*block, 0);
            // Not even the whole elements within the input are kept: six nodes for quads add
            // nothing, although the first four would make one.
            EXPECT_EQ(1u, after.count);
            EXPECT_EQ(before.nodes, after.nodes);
            EXPECT_EQ(before.ids, after.ids);
        }
    }
}

TEST_F(ElementBlockTest, RefusedElementsLeaveTheWrittenBlockAsItWas)
{
    const zek::Str path = m_dir.str("refused.qmfx");
    {
        zek::PtrRef<NodeBlock> nodes(new NodeBlock(1, false));
        // Fifteen coordinates are five nodes, which covers the indices 0 to 4 used below.
        ASSERT_TRUE(nodes->setNodes(std::vector<float>(15, 0.0f)));
        zek::PtrRef<ElementBlock> elements(new ElementBlock(2, true, false));
        elements->setNodeBlockId(1);
        ASSERT_TRUE(elements->addElements(ElementBlock::QUADS, {0, 1, 2, 3}, {10}));
        // Refused calls are mixed in between the good ones to show that they disturb neither the
        // group before nor the numbering of the group after.
        EXPECT_FALSE(elements->addElements(ElementBlock::QUADS, {1, 2, 4}, {11}));
        ASSERT_TRUE(elements->addElement(ElementBlock::TRIANGLES, {2, 3, 4}, 12));
        const int raw[] = {0, 1, 2, 3, 4};
        const int rawIds[] = {13, 14};
        EXPECT_FALSE(elements->addElements(ElementBlock::TRIANGLES, raw, 5, rawIds));
        elements->setElements({ElementBlock::QUADS}, {0, 1, 2, 3, 4}, {15});
        EXPECT_EQ((std::vector<std::string>{
                      "3 node entries do not make whole elements of type QUADS (4 nodes each). (block id 2)",
                      "5 node entries do not make whole elements of type TRIANGLES (3 nodes each). (block id 2)",
                      "Given 5 element nodes, but the element types need 4. (block id 2)"}),
                  takeErrors());
        writeModel(path, {nodes.get(), elements.get()});
        ASSERT_TRUE(takeErrors().empty());
    }
    // The stored entries, read by Python's zipfile: node indices count from 1.
    const auto ints = [](std::initializer_list<int> values) {
        // Builds the expected file content, four bytes per value with the lowest first, so 10
        // becomes 0a 00 00 00. The string holds zero bytes, which is fine because it is compared
        // by length and not as a C string.
        std::string bytes;
        for (int v : values)
            for (int b = 0; b < 4; ++b) bytes += static_cast<char>((static_cast<unsigned>(v) >> (8 * b)) & 0xff);
        return bytes;
    };
    const std::string file = m_dir.file("refused.qmfx");
    const std::string folder = "Database001/Elements/Elements0002-";
    // The entry name holds the block id and then the group number, which counts from 1. Nodes 0 to
    // 3 are stored as 1 to 4, while the element ids are stored unchanged.
    EXPECT_EQ(ints({1, 2, 3, 4}), qmfxapitest::ZipEntry(m_dir, file, folder + "0001.dat"));
    EXPECT_EQ(ints({10}), qmfxapitest::ZipEntry(m_dir, file, folder + "0001-IDs.dat"));
    EXPECT_EQ(ints({3, 4, 5}), qmfxapitest::ZipEntry(m_dir, file, folder + "0002.dat"));
    EXPECT_EQ(ints({12}), qmfxapitest::ZipEntry(m_dir, file, folder + "0002-IDs.dat"));
    // There is no third group, so the refused triangles and the refused setElements call left
    // nothing in the file.
    EXPECT_EQ("<missing>", qmfxapitest::ZipEntry(m_dir, file, folder + "0003.dat"));

    zek::PtrRef<File> reader(new File);
    ASSERT_TRUE(reader->open(path));
    zek::PtrRef<Block> read = reader->database(0)->blockById(Block::ELEMENTS, 2);
    // The cast pointer only borrows the object that read holds, so read must stay alive while it
    // is used.
    ElementBlock* elements = dynamic_cast<ElementBlock*>(read.get());
    ASSERT_TRUE(elements);
    ASSERT_EQ(2u, elements->elementGroupCount());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), group(*elements, 0).nodes);
    EXPECT_EQ((std::vector<int>{2, 3, 4}), group(*elements, 1).nodes);
    EXPECT_EQ(std::vector<int>{12}, group(*elements, 1).ids);
    EXPECT_TRUE(reader->close());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ElementBlockTest, NodesAndElementsSurviveAFileRoundTrip)
{
    const zek::Str path = m_dir.str("model.qmfx");
    {
        zek::PtrRef<NodeBlock> nodes(new NodeBlock(1, true));
        // The ids are deliberately out of order, so a reader that sorted them would fail below.
        // Five ids go with the fifteen coordinates, and node 30 is the last, at index 4.
        ASSERT_TRUE(nodes->setNodes(std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 2.5f},
                                    {50, 10, 40, 20, 30}));
        // The third argument makes the element nodes refer to node ids, so the lists below hold
        // values such as 50. Block 3 uses node indices instead, and the test covers both ways.
        zek::PtrRef<ElementBlock> indexed(new ElementBlock(2, true, true));
        indexed->setNodeBlockId(1);
        indexed->setElements({ElementBlock::QUADS, ElementBlock::TRIANGLES, ElementBlock::QUADS},
                             {50, 10, 40, 20, 10, 40, 30, 20, 40, 30, 50}, {7, 8, 9});
        // Into a group of its own: the triangle group above pairs its elements with indices.
        ASSERT_TRUE(indexed->addElements(ElementBlock::TRIANGLES, {50, 10, 30}, {10}));
        zek::PtrRef<ElementBlock> byIndex(new ElementBlock(3, false, false));
        byIndex->setNodeBlockId(1);
        // Six entries are three beams, and all of them go into one group.
        ASSERT_TRUE(byIndex->addElements(ElementBlock::BEAMS, {0, 1, 1, 2, 2, 3}));
        writeModel(path, {nodes.get(), indexed.get(), byIndex.get()});
        ASSERT_TRUE(takeErrors().empty());
    }
    // Element indices are stored only for the groups that have them.
    std::vector<std::string> indexEntries;
    // Keeps the bare file name by cutting after the last slash of either kind, so the comparison
    // does not depend on the separator in the archive.
    for (const std::string& name : qmfxapitest::ZipEntryNames(m_dir, m_dir.file("model.qmfx")))
        if (name.find("-ElementIndices") != std::string::npos)
            indexEntries.push_back(name.substr(name.find_last_of("/\\") + 1));
    // The names belong to the first two groups of block 2, which came from setElements. Its third
    // group and the beams of block 3 came from addElements and have no such entry.
    EXPECT_EQ((std::vector<std::string>{"Elements0002-0001-ElementIndices.dat",
                                        "Elements0002-0002-ElementIndices.dat"}),
              indexEntries);

    zek::PtrRef<File> file(new File);
    ASSERT_TRUE(file->open(path));
    Database* database = file->database(0);
    ASSERT_TRUE(database);
    ASSERT_EQ(1u, database->blockCount(Block::NODES));
    ASSERT_EQ(2u, database->blockCount(Block::ELEMENTS));

    zek::PtrRef<Block> readNodes = database->blockById(Block::NODES, 1);
    NodeBlock* nodes = dynamic_cast<NodeBlock*>(readNodes.get());
    ASSERT_TRUE(nodes);
    EXPECT_EQ((std::vector<int>{50, 10, 40, 20, 30}), nodes->nodeIds());
    EXPECT_EQ(4, nodes->nodeIndex(30));
    ASSERT_EQ(5u, nodes->nodes().size());
    EXPECT_EQ(2.5f, nodes->nodes()[4].z());

    zek::PtrRef<Block> readIndexed = database->blockById(Block::ELEMENTS, 2);
    ElementBlock* indexed = dynamic_cast<ElementBlock*>(readIndexed.get());
    ASSERT_TRUE(indexed);
    EXPECT_TRUE(indexed->hasElementIds());
    EXPECT_TRUE(indexed->referNodesByIds());
    EXPECT_EQ(1, indexed->nodeBlockId());
    ASSERT_EQ(3u, indexed->elementGroupCount());
    const Group quads = group(*indexed, 0);
    // Node ids come back as they were given. The two quads lie one after the other, with the
    // triangle's 10, 40, 30 taken out from between them.
    EXPECT_EQ((std::vector<int>{50, 10, 40, 20, 20, 40, 30, 50}), quads.nodes);
    EXPECT_EQ((std::vector<int>{7, 9}), quads.ids);
    EXPECT_EQ((std::vector<int>{0, 2}), quads.indices);
    EXPECT_EQ(std::vector<int>{1}, group(*indexed, 1).indices);
    // The triangle added later is still a group of its own after reading and has not been merged
    // with the indexed triangle.
    const Group added = group(*indexed, 2);
    EXPECT_EQ(ElementBlock::TRIANGLES, added.type);
    EXPECT_EQ((std::vector<int>{50, 10, 30}), added.nodes);
    EXPECT_EQ(std::vector<int>{10}, added.ids);

    // Access by index counts the element blocks of the database from 0, so 1 is the second of
    // them, the one with id 3.
    zek::PtrRef<Block> readByIndex = database->blockByIndex(Block::ELEMENTS, 1);
    ElementBlock* byIndex = dynamic_cast<ElementBlock*>(readByIndex.get());
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(3, byIndex->blockId());
    EXPECT_FALSE(byIndex->hasElementIds());
    EXPECT_EQ((std::vector<int>{0, 1, 1, 2, 2, 3}), group(*byIndex, 0).nodes);  // zero-based again

    // A second object over the same block: dropping either keeps the other's data.
    {
        // The extra object is released at the end of this scope, and the check after it shows that
        // the first one still has its nodes.
        zek::PtrRef<Block> again = database->blockById(Block::NODES, 1);
        ASSERT_TRUE(again.notNull());
        EXPECT_EQ(5u, dynamic_cast<NodeBlock*>(again.get())->nodeCount());
    }
    EXPECT_EQ(5u, nodes->nodeCount());
    // Assigning here lets go of the object that nodes points to, so nodes has to be fetched again
    // from the new one before it is used.
    readNodes = database->blockById(Block::NODES, 1);
    nodes = dynamic_cast<NodeBlock*>(readNodes.get());
    ASSERT_TRUE(nodes);
    EXPECT_EQ(5u, nodes->nodeCount());
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(file->close());
}

} // namespace test_zekqmfxElementBlock
