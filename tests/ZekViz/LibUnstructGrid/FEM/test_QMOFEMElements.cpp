// The element collection: filling, copies, user properties, polyhedra,
// surfaces and edges, and element record exchange.
#include "QMOElementExpansion.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace test_QMOFEMElements {

namespace {

using namespace qmfemtest;

// Fills small element collections in place, by adding and by records, then checks what they store
// and derive. All elements share one connectivity array, and an element's nodes run from its start
// node to the next one's start, so each edit must move the runs behind it. Types and IDs are kept
// per element only when needed. Polyhedra add flat face lists, from which ComputePolyhedronEdges
// derives the edges once the lists are set. The helpers below build the collections that several
// tests share.
typedef qdl::ref<QMDataFEMElements> Elements;

// The counts come from the stored runs, not from the element types, so empty and short runs show
// as they are.
std::vector<int> NodeCounts(const QMDataFEMElements& e)
{
    std::vector<int> v;
    for (int i = 0; i < e.GetNumElements(); ++i) v.push_back(e.GetNumElementNodes(i));
    return v;
}

// An iID of -1 means that the record carries no ID; when it replaces an element, the old ID stays.
QMElement Record(QMFEMElementType type, const std::vector<int>& nodes, int iID = -1)
{
    QMElement element;
    element.Set(type, nodes.data(), static_cast<int>(nodes.size()), iID, -1);
    return element;
}

// A Hexahedron_20 on nodes 0..19 and a Quad_8 on nodes 20..27, per-element types.
Elements HexQuad()
{
    Elements p(new QMDataFEMElements);
    const std::vector<int> hex = Sequence(0, 20);
    const std::vector<int> quad = Sequence(20, 8);
    p->AddElement(QMFEM_HEXAHEDRONS_20, hex.data(), 20, -1, -1);
    p->AddElement(QMFEM_QUADS_8, quad.data(), 8, -1, -1);
    return p;
}

// One cube as a polyhedron: 8 nodes (global 10 + local), 6 outward faces.
Elements CubePolyhedron()
{
    Elements p(new QMDataFEMElements);
    p->Allocate(1, 8, false, false, false, 0, true);
    p->SetCommonElementType(QMFEM_POLYHEDRONS);
    const std::vector<int> nodes = Sequence(10, 8);
    p->SetElementNodes(0, 8, nodes.data());
    p->SetNumPolyhedrons(1);
    // Ties element 0 to entry 0 of the polyhedron lists. Without such an index an element has no
    // faces, whatever its type says.
    p->SetElementPolyhedronIndex(0, 0);
    // The three lists are flat and read together: faces per polyhedron, nodes per face, then the
    // loops end to end. Here that is 1, 6 and 6 x 4 = 24 entries, and changing one list means
    // changing the others.
    p->SetPolyhedronFaceCounts({6});
    p->SetPolyhedronFaceNodeCounts({4, 4, 4, 4, 4, 4});
    // Local numbers 0 to 7 into the element's own nodes, so local 3 stands for global 13.
    p->SetPolyhedronFaceLocalNodes({0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3});
    return p;
}

TEST(QMOFEMElements, InPlaceFillingAsTheReadersDoIt)
{
    QMDataFEMElements e;
    EXPECT_EQ(e.GetElementType(5), QMFEM_NULL_ELEMENT);
    // With the last argument true the three elements and ten nodes count as present at once, ready
    // to be set in place; with false only the capacity is reserved.
    e.Allocate(3, 10, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_HEXAHEDRONS);
    e.SetStartNode(0, 0);
    e.SetStartNode(1, 8);
    e.SetStartNode(2, 8);
    // From the starts 0, 8, 8 and the total of 10: 8 - 0, 8 - 8 and 10 - 8. Two equal starts make
    // an empty element.
    EXPECT_EQ(NodeCounts(e), (std::vector<int>{8, 0, 2}));
    // An index of -1 stands for all elements together.
    EXPECT_EQ(e.GetNumElementNodes(-1), 10);
    // Elements 1 and 2 together: 0 + 2.
    EXPECT_EQ(e.GetNumElementNodes(1, 2), 2);
    EXPECT_EQ(e.GetElementType(1), QMFEM_HEXAHEDRONS);
    const int iCount = e.GetChangeCount();
    // Writing no nodes is allowed with a null pointer and must not count as a change.
    e.SetElementNodes(1, 0, nullptr);
    EXPECT_EQ(e.GetChangeCount(), iCount);

    // Per-element types and IDs start with neutral values, never garbage.
    QMDataFEMElements typed;
    typed.Allocate(2, 7, true, true, false, 1, true);
    EXPECT_EQ(typed.GetElementType(0), QMFEM_NULL_ELEMENT);
    EXPECT_EQ(typed.GetElementID(1), -1);
    EXPECT_EQ(typed.GetUserProperty(0, 1), 0);
    typed.SetElementType(0, QMFEM_QUADS);
    typed.SetElementType(1, QMFEM_TRIANGLES);
    // The Quad takes places 0 to 3, so the Triangle's run starts at 4. The start has to be set
    // before the Triangle's nodes are written, as it decides where they go.
    typed.SetStartNode(1, 4);
    const int aiQuad[] = {5, 6, 7, 8};
    const int aiTri[] = {1, 2, 3};
    typed.SetElementNodes(0, 4, aiQuad);
    typed.SetElementNodes(1, 3, aiTri);
    typed.SetElementID(0, 31);
    typed.SetElementID(1, 32);
    typed.SetNumElements(2);
    EXPECT_EQ(typed.FindElementIndex(32), 1);
    // The result is a place in the shared connectivity: the run starts at 4 and node 3 is its
    // third entry, so 6.
    EXPECT_EQ(typed.GetElementNodeIndex(1, 3), 6);
    EXPECT_EQ(typed.GetElementNodes(1)[2], 3);
    EXPECT_TRUE(typed.HasElementType(QMFEM_TRIANGLES));
    EXPECT_FALSE(typed.HasElementType(QMFEM_HEXAHEDRONS));

    qdltest::ExpectAsserts expect;
    // Nodes without any element contradict each other; the call reports this and leaves the
    // collection empty.
    e.Allocate(0, 5, false, false, false, 0, true);
    EXPECT_TRUE(expect.saw("iNumElementNodes == 0"));
    EXPECT_EQ(e.GetNumElements(), 0);
    EXPECT_EQ(e.GetNumConnects(), 0);
    // -1 marks an element without an ID, so negative numbers can't be set as IDs.
    typed.SetElementID(0, -3);
    EXPECT_TRUE(expect.saw("iID >= 0"));
    EXPECT_EQ(typed.GetElementNodes(2), nullptr);
    EXPECT_TRUE(expect.saw("(iIndex >= 0) && (iIndex < GetNumElements())"));
}

TEST(QMOFEMElements, UserProperties)
{
    QMDataFEMElements e;
    e.Allocate(3, 3, false, true, false, 3, true);
    for (int i = 0; i < 3; ++i) {
        e.SetElementID(i, 10 + i);
        e.SetUserProperty(0, i, 5 + i);
    }
    int iValue = 0;
    // ID 12 belongs to element 2, whose property 0 was set to 5 + 2. The ID is looked up first,
    // then the property is read by index.
    EXPECT_TRUE(e.GetUserPropertyByID(0, 12, &iValue));
    EXPECT_EQ(iValue, 7);
    EXPECT_TRUE(e.SetUserPropertyByID(2, 11, 99));
    EXPECT_EQ(e.GetUserProperty(2, 1), 99);
    // No element has ID 13, so nothing is written and the result is false.
    EXPECT_FALSE(e.SetUserPropertyByID(2, 13, 1));
    EXPECT_FALSE(e.AddUserProperty(Ints({1, 2, 3})));   // all three slots in use
    e.SetNumUserProperties(2);
    EXPECT_EQ(e.GetNumUserProperties(), 2);
    // Changing the number of properties also clears the kept ones: property 0 held 5, 6, 7 before.
    EXPECT_EQ(Items(e.GetUserPropertyArray(0)), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(e.GetUserPropertyArray(2), nullptr);
    // A new property needs one value for each of the 3 elements; a list of 2 is refused and the
    // count stays at 2.
    EXPECT_FALSE(e.AddUserProperty(Ints({1, 2})));
    EXPECT_EQ(e.GetNumUserProperties(), 2);
    EXPECT_TRUE(e.AddUserProperty(Ints({1, 2, 3})));
    EXPECT_EQ(e.GetUserPropertyData(2)[2], 3);
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(e.GetUserProperty(3, 0), 0);
    EXPECT_TRUE(expect.saw("(iProperty >= 0) && (iProperty < QM_NUM_ELEMENT_USER_PROPERTIES)"));
}

TEST(QMOFEMElements, CopiesAndTheOwnedExpansionList)
{
    int iDeleted = 0;
    Elements p(new QMDataFEMElements);
    // The temporary vector lives until the end of this statement, long enough for AddElements to
    // read from its data pointer.
    p->AddElements(std::vector<QMElement>{Record(QMFEM_HEXAHEDRONS, Sequence(0, 8), 1),
                                          Record(QMFEM_TETRAHEDRONS, Sequence(8, 4), 2)}
                       .data(),
                   2);
    QMElementExpansionList* pList = new QMElementExpansionList(false, 0);
    pList->AddExpansion(new CountingExpansion(&iDeleted));
    // From here on the collection owns the list and deletes it when another one is set.
    p->SetElementExpansions(pList);
    p->Free();
    EXPECT_EQ(p->GetElementExpansions(), pList); // Free keeps the list
    // Free dropped the elements, so the same two are added again for the copy.
    p->AddElement(QMFEM_HEXAHEDRONS, Sequence(0, 8).data(), 8, 1, -1);
    p->AddElement(QMFEM_TETRAHEDRONS, Sequence(8, 4).data(), 4, 2, -1);

    Elements pClone(p->Clone());
    ASSERT_TRUE(pClone.notNull());
    // The list has one owner. If the copy held the same pointer, both collections would delete it.
    EXPECT_EQ(pClone->GetElementExpansions(), nullptr);
    EXPECT_EQ(pClone->GetChangeCount(), p->GetChangeCount());
    EXPECT_EQ(pClone->GetElementType(1), QMFEM_TETRAHEDRONS);
    EXPECT_EQ(Items(pClone->GetIDs()), (std::vector<int>{1, 2}));
    EXPECT_EQ(Items(&pClone->GetConnects()), Items(&p->GetConnects()));
    // The copy's type buffer has a slot for every element it can hold.
    for (int i = 0; i < 20; ++i) pClone->AddElement(QMFEM_TRIANGLES, Sequence(0, 3).data(), 3, -1, -1);
    // Two copied and 20 added elements make 22, so 21 is the last index.
    EXPECT_EQ(pClone->GetElementType(21), QMFEM_TRIANGLES);

    // Neither Free nor Clone has deleted the expansion; replacing the list on the next line does.
    EXPECT_EQ(iDeleted, 0);
    p->SetElementExpansions(new QMElementExpansionList(false, 0));
    EXPECT_EQ(iDeleted, 1);
    // Taking the list hands its ownership to the caller, which is why it is deleted here.
    QMElementExpansionList* pTaken = p->TakeElementExpansions();
    EXPECT_EQ(p->GetElementExpansions(), nullptr);
    delete pTaken;
}

TEST(QMOFEMElements, AddingElements)
{
    QMDataFEMElements e;
    e.AddElement(QMFEM_HEXAHEDRONS, Sequence(0, 8).data(), 8, -1, -1);
    EXPECT_EQ(e.GetCommonElementType(), QMFEM_HEXAHEDRONS);
    // While all elements have one type, only the common type is stored and there is no type array.
    EXPECT_EQ(e.GetElementTypes(), nullptr);
    e.AddElement(QMFEM_TETRAHEDRONS, Sequence(8, 4).data(), 4, -1, -1);
    // A second type forces a type per element: the common type falls back to null and the first
    // element keeps its own type in the new array.
    EXPECT_EQ(e.GetCommonElementType(), QMFEM_NULL_ELEMENT);
    EXPECT_EQ(e.GetElementType(0), QMFEM_HEXAHEDRONS);
    EXPECT_EQ(e.GetElementType(1), QMFEM_TETRAHEDRONS);
    e.AddElement(QMFEM_TETRAHEDRONS, nullptr, 4, -1, -1); // no nodes: an empty run
    EXPECT_EQ(NodeCounts(e), (std::vector<int>{8, 4, 0}));
    e.AddElement(QMFEM_TETRAHEDRONS, Sequence(0, 4).data(), 4, 5, -1);
    // The first real ID arrives with the fourth element, so the three before it are filled in with
    // -1 to keep IDs and elements in step.
    EXPECT_EQ(Items(e.GetIDs()), (std::vector<int>{-1, -1, -1, 5}));

    // Capacity growth: 3 elements with capacity 4 grow to 3 + 4 + 1.
    QMDataFEMElements g;
    g.Allocate(4, 12, false, false, false, 0, false);
    for (int i = 0; i < 3; ++i) g.AddElement(QMFEM_TRIANGLES, Sequence(0, 3).data(), 3, -1, -1);
    EXPECT_EQ(g.GetNumAllocatedElements(), 4);
    // The capacity grows already at this add, with three of four slots taken.
    g.AddElement(QMFEM_TRIANGLES, Sequence(0, 3).data(), 3, -1, -1);
    EXPECT_EQ(g.GetNumAllocatedElements(), 8);

    // A list with a polyhedron record is refused whole.
    qdltest::ExpectAsserts expect;
    // The Beam comes first and would be valid alone. That the count below stays at 4 shows that
    // the list is checked before anything is added.
    const std::vector<QMElement> records = {Record(QMFEM_BEAMS, {0, 1}), Record(QMFEM_POLYHEDRONS, {0, 1, 2})};
    EXPECT_FALSE(e.AddElements(records.data(), 2));
    EXPECT_TRUE(expect.saw("pElmt->GetType() != QMFEM_POLYHEDRONS"));
    EXPECT_FALSE(e.AddElement(QMFEM_POLYHEDRONS, nullptr, 0, -1, -1));
    EXPECT_TRUE(expect.saw("elementType != QMFEM_POLYHEDRONS"));
    EXPECT_EQ(e.GetNumElements(), 4);
}

TEST(QMOFEMElements, ReplacingReadingAndRemovingElements)
{
    QMDataFEMElements e;
    for (int i = 0; i < 3; ++i) e.AddElement(QMFEM_HEXAHEDRONS, Sequence(8 * i, 8).data(), 8, 20 + i, -1);
    e.SetElement(1, Record(QMFEM_TETRAHEDRONS, {100, 101, 102, 103}));
    // The middle run shrinks from 8 to 4 nodes, so the total falls from 24 to 20 and the start of
    // element 2 moves from 16 to 12.
    EXPECT_EQ(e.GetNumConnects(), 20);
    EXPECT_EQ(e.GetStartNode(2), 12);
    EXPECT_EQ(e.GetElementType(0), QMFEM_HEXAHEDRONS);
    EXPECT_EQ(e.GetElementType(1), QMFEM_TETRAHEDRONS);
    EXPECT_EQ(e.GetElementType(2), QMFEM_HEXAHEDRONS);
    EXPECT_EQ(e.GetElementID(1), 21); // a record ID of -1 leaves the ID

    QMElement back;
    e.GetElement(2, &back);
    EXPECT_EQ(Items(back.GetConnects()), Sequence(16, 8));
    EXPECT_EQ(back.GetID(), 22);
    // The collection stores no user properties, so the record reads 0 for them.
    EXPECT_EQ(back.GetUserProperty(0), 0);

    // Removes two elements from index 0 on. Nodes, types, IDs and starts must all move together,
    // so the former element 2 appears whole at index 0.
    EXPECT_TRUE(e.RemoveElements(0, 2));
    EXPECT_EQ(e.GetNumElements(), 1);
    EXPECT_EQ(e.GetStartNode(0), 0);
    EXPECT_EQ(e.GetElementType(0), QMFEM_HEXAHEDRONS);
    EXPECT_EQ(Items(&e.GetConnects()), Sequence(16, 8));
    EXPECT_EQ(Items(e.GetIDs()), (std::vector<int>{22}));
    qdltest::ExpectAsserts expect;
    // Only one element is left, so a range of two doesn't fit; it is refused whole and the element
    // stays.
    EXPECT_FALSE(e.RemoveElements(0, 2));
    EXPECT_TRUE(expect.saw("(iIndex >= 0) && (iIndex < GetNumElements())"));
    e.SetElement(0, Record(QMFEM_NULL_ELEMENT, {}));
    EXPECT_TRUE(expect.saw("element.GetType() != QMFEM_NULL_ELEMENT"));
    EXPECT_EQ(e.GetNumConnects(), 8);
}

TEST(QMOFEMElements, EditsKeepTheFollowingElementsIntact)
{
    // A reader stored a Hexahedron with only 4 nodes: its run is shorter than its type.
    QMDataFEMElements e;
    e.Allocate(3, 12, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_HEXAHEDRONS);
    const std::vector<int> nodes = {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17};
    // One call fills the connectivity of all three elements, starting at the place of element 0.
    // The starts set next divide it.
    e.SetElementNodes(0, 12, nodes.data());
    e.SetStartNode(1, 4);
    e.SetStartNode(2, 12);
    EXPECT_EQ(NodeCounts(e), (std::vector<int>{4, 8, 0}));

    QMElement first;
    e.GetElement(0, &first); // reads only its own 4 nodes
    EXPECT_EQ(Items(first.GetConnects()), (std::vector<int>{0, 1, 2, 3}));
    // The edit must go by the run of 4 nodes and not by the 8 that the type suggests; cutting 8
    // would make the next element begin at node 14.
    EXPECT_TRUE(e.RemoveElement(0));
    EXPECT_EQ(NodeCounts(e), (std::vector<int>{8, 0}));
    EXPECT_EQ(e.GetElementNodes(0)[0], 10);

    e.SetElement(0, Record(QMFEM_QUADS, {7, 8, 9, 6}));
    e.AddElement(QMFEM_TRIANGLES, Sequence(30, 3).data(), 3, -1, -1);
    // The replaced run shrinks from 8 to 4, the empty element stays empty, and the new Triangle
    // starts at place 4, right behind it.
    EXPECT_EQ(NodeCounts(e), (std::vector<int>{4, 0, 3}));
    EXPECT_EQ(Items(&e.GetConnects()), (std::vector<int>{7, 8, 9, 6, 30, 31, 32}));
}

TEST(QMOFEMElements, PolyhedronEdgesAndFaces)
{
    Elements p = CubePolyhedron();
    // Has to run after the face lists are set, as it reads the edges off the face loops. Each cube
    // edge lies in two loops, so 24 loop steps give 12 edges.
    EXPECT_TRUE(p->ComputePolyhedronEdges());
    EXPECT_EQ(p->GetNumElementSurfaces(0, QMFEM_POLYHEDRONS), 6);
    EXPECT_EQ(p->GetNumElementEdges(0, QMFEM_POLYHEDRONS), 12);
    EXPECT_EQ(p->GetNumSurfaces(-1), 6);
    EXPECT_EQ(p->GetNumEdges(-1), 12);
    EXPECT_EQ(p->GetNumPolygonConnects(-1), 24);
    EXPECT_EQ(p->GetNumElementCornerNodes(0), 8);
    // Every cube edge once, lower global node first.
    std::set<std::pair<int, int>> edges;
    // Returns a new array with two entries per edge, which the caller must delete. For a
    // polyhedron these are local numbers, 0 to 7 here although the nodes are 10 to 17; for a
    // Hexahedron the same call gives global ones.
    QMIntArray* paiEdges = p->GetElementEdges(0);
    ASSERT_EQ(paiEdges->GetNumItems(), 24);
    for (int k = 0; k < 24; k += 2) {
        EXPECT_LT(paiEdges->Get(k), paiEdges->Get(k + 1));
        // Duplicates would collapse in the set, so 12 pairs read and 12 distinct pairs expected
        // means that none occurs twice.
        edges.insert(std::make_pair(paiEdges->Get(k), paiEdges->Get(k + 1)));
    }
    delete paiEdges;
    EXPECT_EQ(edges, (std::set<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6}, {6, 7}, {4, 7},
                                                      {0, 4}, {1, 5}, {2, 6}, {3, 7}}));
    unsigned char ubA = 0, ubB = 0;
    // Edge 11 is the last of the 12.
    EXPECT_TRUE(p->GetElementEdgeNodes(0, 11, &ubA, &ubB));
    EXPECT_LT(ubA, 8);
    unsigned char ubNum = 0;
    const unsigned char* pubFace = p->GetPolyhedronFace(0, 3, &ubNum);
    // Must hold before the next line builds a range of 4 from the returned pointer.
    ASSERT_EQ(ubNum, 4);
    EXPECT_EQ(std::vector<int>(pubFace, pubFace + 4), (std::vector<int>{1, 2, 6, 5}));

    // Without polyhedron lists the derivation changes nothing.
    QMDataFEMElements plain;
    plain.AddElement(QMFEM_QUADS, Sequence(0, 4).data(), 4, -1, -1);
    EXPECT_TRUE(plain.ComputePolyhedronEdges());
    EXPECT_TRUE(plain.GetPolyhedronEdgeLocalNodes().empty());
}

TEST(QMOFEMElements, PolyhedraThatDoNotFitAreRefused)
{
    // Polyhedron 0 names a local node its element lacks; polyhedron 1 has
    // 398 edges (two ascending 200-node loops). Both get no edges, polyhedron
    // 2 (a tetrahedron, after them) keeps its own.
    QMDataFEMElements e;
    e.Allocate(3, 4 + 200 + 4, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_POLYHEDRONS);
    const std::vector<int> nodes = Sequence(0, 208);
    e.SetElementNodes(0, 208, nodes.data());
    e.SetStartNode(1, 4);
    e.SetStartNode(2, 204);
    e.SetNumPolyhedrons(3);
    e.SetElementPolyhedronIndices({0, 1, 2});
    e.SetPolyhedronFaceCounts({4, 2, 4});
    // Face sizes are single bytes, so a loop of 200 nodes can still be stored. Each loop climbs
    // 199 times and closes with one step down from 199 to 0; the climbing steps of both give the
    // 398 edges, too many for a byte.
    std::vector<unsigned char> counts = {3, 3, 3, 3, 200, 200, 3, 3, 3, 3};
    // The third loop, 1 2 9, names local node 9 in an element of 4 nodes.
    std::vector<unsigned char> locals = {0, 2, 1, 0, 1, 3, 1, 2, 9, 0, 3, 2};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 200; ++k) locals.push_back(static_cast<unsigned char>(k));
    for (unsigned char ub : {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}) locals.push_back(ub);
    e.SetPolyhedronFaceNodeCounts(counts);
    e.SetPolyhedronFaceLocalNodes(locals);
    {
        qdltest::ExpectAsserts expect;
        // The result is still true when single polyhedra are refused; only the reported checks
        // tell of them.
        EXPECT_TRUE(e.ComputePolyhedronEdges());
        EXPECT_TRUE(expect.saw("bFacesFit"));
        EXPECT_TRUE(expect.saw("iNumEdges <= 255"));
    }
    EXPECT_EQ(e.GetNumElementEdges(0, QMFEM_POLYHEDRONS), 0);
    EXPECT_EQ(e.GetNumElementEdges(1, QMFEM_POLYHEDRONS), 0);
    EXPECT_EQ(e.GetNumElementEdges(2, QMFEM_POLYHEDRONS), 6);
    unsigned char ubNum = 0;
    // The loops of polyhedron 2 begin at 12 + 400 = 412 in the flat list. Its face 3 is 0 3 2, so
    // the refused polyhedra before it haven't shifted its place.
    EXPECT_EQ(e.GetPolyhedronFace(2, 3, &ubNum)[1], 3);

    // An element of type 20 stored without polyhedron data has no faces.
    QMDataFEMElements bare;
    bare.Allocate(1, 300, false, false, false, 0, true);
    bare.SetCommonElementType(QMFEM_POLYHEDRONS);
    qdltest::ExpectAsserts expect;
    // The element has 300 nodes, but the count is returned limited to 255, with a failed check
    // reported.
    EXPECT_EQ(bare.GetNumElementCornerNodes(0), 255);
    EXPECT_TRUE(expect.saw("iNum <= 255"));
    EXPECT_EQ(bare.GetNumSurfaces(0), 0);
    EXPECT_EQ(bare.GetPolyhedronFace(0, 0, &ubNum), nullptr);
    // Held 3 from the earlier call, so the 0 shows that the size is written even when no face is
    // returned.
    EXPECT_EQ(ubNum, 0);
    EXPECT_TRUE(expect.saw("iPolyIdx >= 0"));
}

TEST(QMOFEMElements, SurfaceCountsAndNumbering)
{
    Elements p = HexQuad();
    // The Hexahedron_20 has 6 surfaces and 12 edges, the Quad_8 1 and 4. Its connects column gives
    // 48 + 18 = 66.
    EXPECT_EQ(p->GetNumSurfaces(-1), 7);
    EXPECT_EQ(p->GetNumEdges(-1), 16);
    EXPECT_EQ(p->GetNumPolygonConnects(-1), 66);
    int iElement = 0;
    unsigned char ubSurface = 0;
    // Surfaces are numbered through all elements: 0 to 5 belong to the first, 6 is the only one of
    // the second.
    p->GetSurfaceElement(6, &iElement, &ubSurface);
    EXPECT_EQ(iElement, 1);
    EXPECT_EQ(ubSurface, 0);
    // One past the last surface gives -1 and 255, the marks for no element and no surface.
    p->GetSurfaceElement(7, &iElement, &ubSurface);
    EXPECT_EQ(iElement, -1);
    EXPECT_EQ(ubSurface, 255);
    // Six surfaces of 8 nodes lie before it, 6 x 8 = 48.
    EXPECT_EQ(p->GetElementSurfaceNodeStart(1, 0), 48);
    EXPECT_EQ(p->GetElementSurfaceNodeStart(0, 2), 16);
    QMIntArray aiStarts;
    p->GetSurfaceNodeStarts(&aiStarts);
    EXPECT_EQ(Items(&aiStarts), (std::vector<int>{0, 8, 16, 24, 32, 40, 48}));

    // A common type: surfaces by division; Bricks count their 24 surface nodes.
    QMDataFEMElements bricks;
    for (int i = 0; i < 2; ++i) bricks.AddElement(QMFEM_BRICK, Sequence(0, 8).data(), 8, -1, -1);
    // With 6 surfaces per element, 7 / 6 gives element 1 and the remainder gives surface 1.
    bricks.GetSurfaceElement(7, &iElement, &ubSurface);
    EXPECT_EQ(iElement, 1);
    EXPECT_EQ(ubSurface, 1);
    // The first Brick's 24 surface nodes plus the 4 of surface 0. With the 12 of the table column
    // it would be 16.
    EXPECT_EQ(bricks.GetElementSurfaceNodeStart(1, 1), 28);
    int iPolys = 0, iConnects = 0;
    // Returns the number of connects, two triangles of three nodes, and gives the polygon count
    // through the pointer.
    EXPECT_EQ(bricks.GetNumElementSurfacePolygons(0, QMFEM_BRICK, 2, &iPolys, &iConnects, false), 6);
    EXPECT_EQ(iPolys, 2);
}

TEST(QMOFEMElements, SurfaceNodesAndTheBufferForms)
{
    Elements p = HexQuad();
    QMIntArray aiNodes;
    // A marker value: it must survive the refused call and be gone after the successful one.
    aiNodes.Append(-7);
    EXPECT_FALSE(p->GetElementSurfaceNodes(0, 255, &aiNodes));
    EXPECT_EQ(Items(&aiNodes), (std::vector<int>{-7}));
    EXPECT_TRUE(p->GetElementSurfaceNodes(1, 0, &aiNodes));
    EXPECT_EQ(Items(&aiNodes), (std::vector<int>{20, 24, 21, 25, 22, 26, 23, 27}));

    int aiBuffer[9];
    int iCount = 0;
    // The surface has 8 nodes but the buffer 9 places, because the size check asks for more room
    // than nodes.
    EXPECT_TRUE(p->GetElementSurfaceConnects(0, 2, aiBuffer, 9, &iCount, false));
    EXPECT_EQ(std::vector<int>(aiBuffer, aiBuffer + iCount), (std::vector<int>{0, 8, 1, 17, 5, 12, 4, 16}));
    EXPECT_TRUE(p->GetElementSurfaceConnects(0, 2, aiBuffer, 9, &iCount, true));
    EXPECT_EQ(iCount, 4);
    {
        qdltest::ExpectAsserts expect;
        // With exactly 8 places all nodes still fit and the call succeeds, though the strict check
        // is reported.
        EXPECT_TRUE(p->GetElementSurfaceConnects(0, 2, aiBuffer, 8, &iCount, false));
        EXPECT_TRUE(expect.saw("*numConnects < connectArrSize"));
        int aiSmall[5] = {-1, -1, -1, -1, -1};
        // The call is told 3 although the array has 5 places, so a write past the given size lands
        // in a marker and can be seen. The count stops at 3.
        EXPECT_FALSE(p->GetElementSurfaceConnects(0, 2, aiSmall, 3, &iCount, false));
        EXPECT_EQ(iCount, 3);
        EXPECT_EQ(aiSmall[3], -1); // nothing written past the given size
    }

    // The caller owns the returned array. Surface 1 has 8 nodes, drawn as 6 triangles, so 18
    // indices.
    QMIntArray* paiTriangles = p->GetElementSurfaceTriangles(0, 1);
    EXPECT_EQ(paiTriangles->GetNumItems(), 18);
    delete paiTriangles;
    QMDataFEMElements tets;
    tets.AddElement(QMFEM_TETRAHEDRONS_10, Sequence(0, 10).data(), 10, -1, -1);
    tets.AddElement(QMFEM_HEXAHEDRONS, Sequence(10, 8).data(), 8, -1, -1);
    paiTriangles = tets.GetElementSurfaceTriangles(0, 2);
    EXPECT_EQ(paiTriangles->GetNumItems(), 12);
    delete paiTriangles;
    int aiTriangles[7] = {-1, -1, -1, -1, -1, -1, -1};
    EXPECT_TRUE(tets.GetElementSurfaceTriangles(1, 0, aiTriangles, 7, &iCount));
    // Surface 0 is the loop 0 3 2 1. The element's nodes start at 10, which gives 10 13 12 11,
    // split from its first node.
    EXPECT_EQ(std::vector<int>(aiTriangles, aiTriangles + iCount), (std::vector<int>{10, 13, 12, 10, 12, 11}));
    qdltest::ExpectAsserts expect;
    // Room is checked before each triangle: 5 > 0 + 2 lets the first one in, 5 > 3 + 2 fails for
    // the second, so the count stays at 3.
    EXPECT_FALSE(tets.GetElementSurfaceTriangles(1, 0, aiTriangles, 5, &iCount));
    EXPECT_TRUE(expect.saw("surfaceTriangleIndicesSize > (*numIndices) + 2"));
    EXPECT_EQ(iCount, 3);

    QMIntArray* paiEdges = tets.GetElementEdges(1);
    EXPECT_EQ(paiEdges->Get(0), 11); // edge 1-5
    EXPECT_EQ(paiEdges->Get(1), 15);
    delete paiEdges;
}

TEST(QMOFEMElements, PolyhedronFacesAsFanTriangles)
{
    // One polyhedron face whose loop is the local nodes 4, 7, 1, 0, 2.
    QMDataFEMElements e;
    e.Allocate(1, 8, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_POLYHEDRONS);
    const std::vector<int> nodes = Sequence(50, 8);
    e.SetElementNodes(0, 8, nodes.data());
    e.SetNumPolyhedrons(1);
    e.SetElementPolyhedronIndex(0, 0);
    e.SetPolyhedronFaceCounts({1});
    e.SetPolyhedronFaceNodeCounts({5});
    e.SetPolyhedronFaceLocalNodes({4, 7, 1, 0, 2});
    QMIntArray aiTriangles;
    // A loop of n nodes gives n - 2 triangles, here 3, all sharing the first loop node, global 54.
    // The order follows the loop, not the node numbers.
    EXPECT_EQ(e.GetPolyhedronFaceTriangles(&aiTriangles, e.GetElementNodes(0), 0, 0), 3);
    const std::vector<int> fan = {54, 57, 51, 54, 51, 50, 54, 50, 52};
    EXPECT_EQ(Items(&aiTriangles), fan);
    QMIntArray* paiTriangles = e.GetElementSurfaceTriangles(0, 0);
    EXPECT_EQ(Items(paiTriangles), fan);
    delete paiTriangles;
    int iPolys = 0, iConnects = 0;
    // The corner flag is set, yet the polyhedron face still counts as 3 triangles; a surface of a
    // table type would count as one polygon.
    EXPECT_EQ(e.GetNumElementSurfacePolygons(0, QMFEM_POLYHEDRONS, 0, &iPolys, &iConnects, true), 9);
    EXPECT_EQ(iPolys, 3);
    int aiLoop[6];
    int iCount = 0;
    // Gives the loop itself, not its triangles. Six places are passed for 5 nodes, as the size
    // must be larger than the count.
    EXPECT_TRUE(e.GetElementSurfaceConnects(0, 0, aiLoop, 6, &iCount, true));
    EXPECT_EQ(std::vector<int>(aiLoop, aiLoop + iCount), (std::vector<int>{54, 57, 51, 50, 52}));

    QMIFS ifs;
    // Exactly enough for the one face: 3 triangles with 9 connects.
    ifs.Allocate(3, 9, true, 1, true, false, false);
    EXPECT_TRUE(e.AddElementPolygonsToIFS(0, QMFEM_POLYHEDRONS, e.GetElementNodes(0), &ifs, 0, false));
    ASSERT_EQ(ifs.GetNumPolygons(), 3);
    EXPECT_EQ(Items(&ifs.GetConnects()), fan);
    EXPECT_EQ(ifs.GetSourceIndex(2), 0);
    EXPECT_EQ(ifs.GetSourceSubIndex(2), 0);
    // No room left: the next face set add fails.
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(e.AddElementPolygonsToIFS(0, QMFEM_POLYHEDRONS, e.GetElementNodes(0), &ifs, 0, false));
    // The failed add leaves the three earlier polygons as they were.
    EXPECT_EQ(ifs.GetNumPolygons(), 3);
}

} // namespace

} // namespace test_QMOFEMElements
