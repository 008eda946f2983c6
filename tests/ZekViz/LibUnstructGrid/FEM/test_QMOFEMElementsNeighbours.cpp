// The element collection: neighbours across surfaces and the surface face set.
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_QMOFEMElementsNeighbours {

namespace {

using namespace qmfemtest;

// Hexahedron surfaces of the table: 0 bottom (z = 0), 1 top, 2 y = 0, 3 x = 1,
// 4 y = 1, 5 x = 0.
constexpr int kHexBottom = 0;
constexpr int kHexTop = 1;
constexpr int kHexRight = 3;
constexpr int kHexLeft = 5;

void AddHex(QMDataFEMElements& e, const std::vector<int>& nodes, QMFEMElementType type = QMFEM_HEXAHEDRONS)
{
    e.AddElement(type, nodes.data(), static_cast<int>(nodes.size()), -1, -1);
}

// Two unit hexahedra side by side in x: element 0's right face is element
// 1's left face.
void TwoHexes(QMDataFEMElements& e)
{
    AddHex(e, {0, 1, 2, 3, 4, 5, 6, 7});
    AddHex(e, {1, 8, 9, 2, 5, 10, 11, 6});
}

std::vector<int> Neighbours(const QMDataFEMElements& e, int iElement)
{
    std::vector<int> v;
    const int k = e.GetNumElementSurfaces(iElement, e.GetElementType(iElement));
    for (int s = 0; s < k; ++s) {
        int n = -2;
        EXPECT_TRUE(e.GetNeighbour(iElement, s, &n));
        v.push_back(n);
    }
    return v;
}

std::vector<int> WithAt(std::vector<int> v, int i, int value)
{
    v[static_cast<size_t>(i)] = value;
    return v;
}

const std::vector<int> kNoNeighbours(6, -1);

} // namespace

TEST(QMOFEMElementsNeighbours, FaceSharingHexahedraPointAtEachOther)
{
    QMDataFEMElements e;
    TwoHexes(e);
    int n = 0;
    int s = 0;
    EXPECT_FALSE(e.HasNeighbourInformation());
    EXPECT_FALSE(e.GetNeighbour(0, kHexRight, &n, &s));
    EXPECT_EQ(-1, n);
    EXPECT_EQ(-1, e.GetElementSurfaceStart(1));

    e.ComputeNeighbourInformation();
    ASSERT_TRUE(e.HasNeighbourInformation());
    EXPECT_EQ(WithAt(kNoNeighbours, kHexRight, 1), Neighbours(e, 0));
    EXPECT_EQ(WithAt(kNoNeighbours, kHexLeft, 0), Neighbours(e, 1));
    EXPECT_TRUE(e.GetNeighbour(0, kHexRight, &n, &s));
    EXPECT_EQ(1, n);
    EXPECT_EQ(kHexLeft, s);
    EXPECT_TRUE(e.GetNeighbour(1, kHexLeft, &n, &s));
    EXPECT_EQ(0, n);
    EXPECT_EQ(kHexRight, s);
    EXPECT_TRUE(e.GetNeighbour(1, kHexTop, &n, &s));
    EXPECT_EQ(-1, n);
    EXPECT_EQ(-1, s);
    EXPECT_EQ(0, e.GetElementSurfaceStart(0));
    EXPECT_EQ(6, e.GetElementSurfaceStart(1));
    EXPECT_FALSE(e.IsSurfaceVisible(0, kHexRight, nullptr, 0, 0));
    EXPECT_TRUE(e.IsSurfaceVisible(0, kHexLeft, nullptr, 0, 0));
    // A neighbour that the flags leave out does not hide the surface.
    const unsigned char aubFlags[2] = {0, 1};
    EXPECT_TRUE(e.IsSurfaceVisible(0, kHexRight, aubFlags, 1, 0));
}

// Node sets that must not match, though the surfaces meet or share a bucket.
TEST(QMOFEMElementsNeighbours, OnlyEqualNodeSetsOfVolumeElementsMatch)
{
    struct Case {
        const char* name;
        std::function<void(QMDataFEMElements&)> fill;
    };
    const std::vector<Case> cases = {
        // Node counts 8 and 4 differ on the common face.
        {"Hexahedron_20 on a Hexahedron",
         [](QMDataFEMElements& e) {
             AddHex(e, Sequence(0, 8));
             std::vector<int> hex20 = {4, 5, 6, 7};
             for (int i = 0; i < 16; ++i) hex20.push_back(20 + i);
             AddHex(e, hex20, QMFEM_HEXAHEDRONS_20);
         }},
        // Shells are not hashed.
        {"Quad on a Hexahedron's face",
         [](QMDataFEMElements& e) {
             AddHex(e, Sequence(0, 8));
             const int aiQuad[4] = {4, 5, 6, 7};
             e.AddElement(QMFEM_QUADS, aiQuad, 4, -1, -1);
         }},
        // Separate nodes; with 6 buckets the sums 6 (element 0's bottom) and
        // 54 (element 1's top) share bucket 0.
        {"equal buckets, other nodes",
         [](QMDataFEMElements& e) {
             AddHex(e, Sequence(0, 8));
             AddHex(e, Sequence(8, 8));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMDataFEMElements e;
        c.fill(e);
        e.ComputeNeighbourInformation();
        for (int i = 0; i < e.GetNumElements(); ++i) {
            const std::vector<int> nb = Neighbours(e, i);
            EXPECT_EQ(std::vector<int>(nb.size(), -1), nb) << "element " << i;
        }
    }
}

TEST(QMOFEMElementsNeighbours, LargeNodeIndicesStillMatch)
{
    // Sums of four indices near INT_MAX overflow an int.
    const int b = 2147483000;
    QMDataFEMElements e;
    AddHex(e, {b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7});
    AddHex(e, {b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10, b + 11});
    e.ComputeNeighbourInformation();
    EXPECT_EQ(WithAt(kNoNeighbours, kHexTop, 1), Neighbours(e, 0));
    EXPECT_EQ(WithAt(kNoNeighbours, kHexBottom, 0), Neighbours(e, 1));
}

TEST(QMOFEMElementsNeighbours, ThreeHexahedraOnOneFace)
{
    // B and C both stand on A's top face. The bucket lists C, B, A: C's face
    // matches B and then A and keeps A; B and A point at C.
    QMDataFEMElements e;
    AddHex(e, Sequence(0, 8));
    AddHex(e, {4, 5, 6, 7, 8, 9, 10, 11});
    AddHex(e, {4, 5, 6, 7, 12, 13, 14, 15});
    e.ComputeNeighbourInformation();
    EXPECT_EQ(WithAt(kNoNeighbours, kHexTop, 2), Neighbours(e, 0));
    EXPECT_EQ(WithAt(kNoNeighbours, kHexBottom, 2), Neighbours(e, 1));
    EXPECT_EQ(WithAt(kNoNeighbours, kHexBottom, 0), Neighbours(e, 2));

    int n = 0;
    int s = 0;
    EXPECT_TRUE(e.GetNeighbour(2, kHexBottom, &n, &s));
    EXPECT_EQ(0, n);
    EXPECT_EQ(kHexTop, s);
    // C does not point back at B.
    qdltest::ExpectAsserts asserts;
    EXPECT_TRUE(e.GetNeighbour(1, kHexBottom, &n, &s));
    EXPECT_EQ(2, n);
    EXPECT_EQ(-1, s);
    EXPECT_TRUE(SawMessage(asserts, "Unexpected loop termination"));
}

TEST(QMOFEMElementsNeighbours, ShellsAloneSetTheNoVolumeFlag)
{
    QMDataFEMElements e;
    const int aiQuads[8] = {0, 1, 2, 3, 1, 4, 5, 2};
    e.AddElement(QMFEM_QUADS, aiQuads, 4, -1, -1);
    e.AddElement(QMFEM_QUADS, aiQuads + 4, 4, -1, -1);
    EXPECT_FALSE(e.HasVolumeElements());
    e.ComputeNeighbourInformation();
    EXPECT_TRUE(e.HasNeighbourInformation());
    int n = 0;
    int s = 0;
    EXPECT_TRUE(e.GetNeighbour(1, 0, &n, &s));
    EXPECT_EQ(-1, n);
    EXPECT_EQ(-1, s);
    EXPECT_TRUE(e.IsSurfaceVisible(0, 0, nullptr, 0, 0));
    EXPECT_EQ(1, e.GetElementSurfaceStart(1));
    e.ClearNeighbourInformation();
    EXPECT_FALSE(e.HasNeighbourInformation());
}

TEST(QMOFEMElementsNeighbours, EveryEditDropsTheTable)
{
    const std::vector<int> hex = Sequence(20, 8);
    QMElement record;
    record.Set(QMFEM_HEXAHEDRONS, hex.data(), 8, -1, -1);
    const std::vector<std::pair<const char*, std::function<void(QMDataFEMElements&)>>> edits = {
        {"AddElement", [&](QMDataFEMElements& e) { AddHex(e, hex); }},
        {"AddElements", [&](QMDataFEMElements& e) { e.AddElements(&record, 1); }},
        {"SetElement", [&](QMDataFEMElements& e) { e.SetElement(1, record); }},
        {"RemoveElement", [](QMDataFEMElements& e) { e.RemoveElement(0); }},
        {"RemoveElements", [](QMDataFEMElements& e) { e.RemoveElements(0, 2); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        QMDataFEMElements e;
        TwoHexes(e);
        e.ComputeNeighbourInformation();
        ASSERT_TRUE(e.HasNeighbourInformation());
        edit.second(e);
        EXPECT_FALSE(e.HasNeighbourInformation());
    }
}

TEST(QMOFEMElementsNeighbours, StackedPolyhedraSharingOneFaceList)
{
    // Both cubes use polyhedron 0, so the polyhedron lists hold 6 faces for 12
    // element surfaces; the table must still hold all 12.
    QMDataFEMElements e;
    e.Allocate(2, 16, false, false, false, 0, true);
    e.SetCommonElementType(QMFEM_POLYHEDRONS);
    e.SetStartNode(1, 8);
    const std::vector<int> lower = Sequence(0, 8);
    const std::vector<int> upper = Sequence(4, 8);
    e.SetElementNodes(0, 8, lower.data());
    e.SetElementNodes(1, 8, upper.data());
    e.SetNumPolyhedrons(1);
    e.SetElementPolyhedronIndex(0, 0);
    e.SetElementPolyhedronIndex(1, 0);
    e.SetPolyhedronFaceCounts({6});
    e.SetPolyhedronFaceNodeCounts({4, 4, 4, 4, 4, 4});
    e.SetPolyhedronFaceLocalNodes({0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3});
    e.ComputeNeighbourInformation();
    EXPECT_EQ(WithAt(kNoNeighbours, kHexTop, 1), Neighbours(e, 0));
    EXPECT_EQ(WithAt(kNoNeighbours, kHexBottom, 0), Neighbours(e, 1));
    // Ten exterior faces as fan triangles.
    QMIFS ifs;
    ASSERT_TRUE(e.BuildSurfaceIFS(&ifs, nullptr, 0, 0, true, true));
    EXPECT_EQ(20, ifs.GetNumPolygons());
    EXPECT_EQ(60, ifs.GetConnects().GetNumAllocated());
}

// ===========================================================================
// BuildSurfaceIFS
// ===========================================================================

TEST(QMOFEMElementsNeighbours, SurfaceSetOfTwoHexahedra)
{
    struct Case {
        bool bExteriorOnly;
        bool bCornerNodesOnly;
        int iNumPolygons;
        int iNumConnects;
    };
    const Case cases[] = {{true, false, 20, 60}, {true, true, 10, 40}, {false, false, 24, 72}, {false, true, 12, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("exterior ") + (c.bExteriorOnly ? "on" : "off") + ", corners " +
                     (c.bCornerNodesOnly ? "on" : "off"));
        QMDataFEMElements e;
        TwoHexes(e);
        QMIFS ifs;
        ASSERT_TRUE(e.BuildSurfaceIFS(&ifs, nullptr, 0, 0, c.bExteriorOnly, c.bCornerNodesOnly));
        EXPECT_EQ(c.iNumPolygons, ifs.GetNumPolygons());
        EXPECT_EQ(c.iNumConnects, ifs.GetNumConnects());
        // The count pass sized the set for exactly what was added.
        EXPECT_EQ(ifs.GetNumConnects(), ifs.GetConnects().GetNumAllocated());
        ASSERT_EQ(2, ifs.GetNumSourceFlags());
        EXPECT_EQ(0, ifs.GetSourceFlagsPointer()[0]);
        EXPECT_EQ(0, ifs.GetSourceFlagsPointer()[1]);
        for (int p = 0; p < ifs.GetNumPolygons(); ++p) {
            const int iElement = ifs.GetSourceIndex(p);
            const int iSurface = ifs.GetSourceSubIndex(p);
            ASSERT_TRUE(iElement == 0 || iElement == 1);
            if (c.bExteriorOnly) {
                EXPECT_NE(iElement == 0 ? kHexRight : kHexLeft, iSurface) << "polygon " << p;
            }
        }
    }
}

TEST(QMOFEMElementsNeighbours, SurfaceSetFollowsTheFlags)
{
    // Element 0 is left out (3 & 1 != 0): element 1's shared face shows, and
    // each source flag is "nothing added" or-ed with the element's flag byte.
    QMDataFEMElements e;
    TwoHexes(e);
    const unsigned char aubFlags[2] = {3, 2};
    QMIFS ifs;
    ASSERT_TRUE(e.BuildSurfaceIFS(&ifs, aubFlags, 1, 0, true, true));
    EXPECT_EQ(6, ifs.GetNumPolygons());
    for (int p = 0; p < ifs.GetNumPolygons(); ++p) EXPECT_EQ(1, ifs.GetSourceIndex(p));
    ASSERT_EQ(2, ifs.GetNumSourceFlags());
    EXPECT_EQ(3, ifs.GetSourceFlagsPointer()[0]);
    EXPECT_EQ(2, ifs.GetSourceFlagsPointer()[1]);

    // Nothing selected: the set stays as it was.
    const unsigned char aubNone[2] = {1, 1};
    EXPECT_TRUE(e.BuildSurfaceIFS(&ifs, aubNone, 1, 0, true, true));
    EXPECT_EQ(6, ifs.GetNumPolygons());
}

TEST(QMOFEMElementsNeighbours, ElementsWithoutSurfacesAddTheirPolygons)
{
    // A Beam_3 gives two lines, or its end-to-end line with corner nodes only;
    // a point gives itself.
    struct Case {
        bool bCornerNodesOnly;
        int iNumPolygons;
        int iNumConnects;
    };
    for (const Case& c : {Case{false, 3, 5}, Case{true, 2, 3}}) {
        SCOPED_TRACE(c.bCornerNodesOnly ? "corners" : "all nodes");
        QMDataFEMElements e;
        const int aiBeam[3] = {0, 1, 2};
        const int iPoint = 7;
        e.AddElement(QMFEM_BEAMS_3, aiBeam, 3, -1, -1);
        e.AddElement(QMFEM_POINTS, &iPoint, 1, -1, -1);
        QMIFS ifs;
        ASSERT_TRUE(e.BuildSurfaceIFS(&ifs, nullptr, 0, 0, true, c.bCornerNodesOnly));
        EXPECT_EQ(c.iNumPolygons, ifs.GetNumPolygons());
        EXPECT_EQ(c.iNumConnects, ifs.GetNumConnects());
        EXPECT_EQ(ifs.GetNumConnects(), ifs.GetConnects().GetNumAllocated());
        EXPECT_EQ(7, ifs.GetConnects().Get(ifs.GetNumConnects() - 1));
    }
}

TEST(QMOFEMElementsNeighbours, ShortNodeRunFailsAndClearsTheSet)
{
    // The last hexahedron holds 4 of its 8 nodes: nothing may be read past them.
    QMDataFEMElements e;
    AddHex(e, Sequence(0, 8));
    {
        qdltest::ExpectAsserts asserts;
        const int aiNodes[4] = {4, 5, 6, 7};
        e.AddElement(QMFEM_HEXAHEDRONS, aiNodes, 4, -1, -1);
    }
    QMIFS ifs;
    EXPECT_FALSE(e.BuildSurfaceIFS(&ifs, nullptr, 0, 0, false, false));
    EXPECT_EQ(0, ifs.GetNumPolygons());
    EXPECT_EQ(0, ifs.GetNumConnects());
}

} // namespace test_QMOFEMElementsNeighbours
