// The intersected-edge polygon table, checked against the element-type
// table's edges and faces.
#include "QMOElementEdgeHardTab.h"
#include "QMOFEMElementTypes.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace test_QMOElementEdgeHardTab {

namespace {

std::vector<int> Row(int iMask)
{
    std::vector<int> v;
    for (int k = 0; k < QM_ELEMENTEDGE_HARDTAB_NUMEDGES && QM_ELEMENTEDGE_HARDTAB[iMask][k] >= 0; ++k)
        v.push_back(QM_ELEMENTEDGE_HARDTAB[iMask][k]);
    return v;
}

// The mask of the edges whose corners fall into different groups (bit c of
// iGroups set: corner c in the second group).
int DivisionMask(QMFEMElementType type, int iGroups)
{
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    int iMask = 0;
    for (int e = 0; e < row.ubNumEdges; ++e) {
        const int a = row.pEdges[e].aubNodes[0];
        const int b = row.pEdges[e].aubNodes[1];
        if (((iGroups >> a) & 1) != ((iGroups >> b) & 1)) iMask |= 1 << e;
    }
    return iMask;
}

// The masks of every division of the corners into two non-empty groups.
std::set<int> DivisionMasks(QMFEMElementType type)
{
    const int n = QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumCornerNodes;
    std::set<int> masks;
    for (int g = 1; g < (1 << n) - 1; ++g) masks.insert(DivisionMask(type, g));
    return masks;
}

bool OnSurface(const QMFEMElementSurface& s, int iCorner)
{
    return std::find(s.aubNodes, s.aubNodes + s.ubNumNodes, iCorner) != s.aubNodes + s.ubNumNodes;
}

// Whether two edges of the type lie on one of its (corner) faces.
bool ShareFace(QMFEMElementType type, int e1, int e2)
{
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    for (int f = 0; f < row.ubNumSurfaces; ++f) {
        const QMFEMElementSurface& s = row.pCornerSurfaces[f];
        bool bAll = true;
        for (int e : {e1, e2})
            for (int k = 0; k < 2; ++k) bAll = bAll && OnSurface(s, row.pEdges[e].aubNodes[k]);
        if (bAll) return true;
    }
    return false;
}

// The masks a plane through no corner produces on the hexahedron or the
// pentahedron, as listed with the table's rules.
const std::set<int> kCycleMasks = {
    14,   19,   29,   37,   43,   54,   56,   193,  210,  220,  228,  234,  325,  331,  342,
    344,  352,  388,  394,  409,  417,  434,  549,  555,  566,  568,  740,  864,  929,  1120,
    1185, 1202, 1317, 1334, 1336, 1605, 1611, 1624, 1668, 1674, 1792, 2083, 2093, 2096, 2274,
    2284, 2408, 2566, 2568, 2581, 2896, 2946, 2961, 3139, 3152, 3202, 3212, 3217, 3334, 3336};

TEST(QMOElementEdgeHardTab, EveryRowListsExactlyItsSetEdgesThenMinusOne)
{
    for (int m = 0; m < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES; ++m) {
        const std::vector<int> row = Row(m);
        std::vector<int> sorted = row;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected;
        for (int e = 0; e < QM_ELEMENTEDGE_HARDTAB_NUMEDGES; ++e)
            if ((m >> e) & 1) expected.push_back(e);
        ASSERT_EQ(sorted, expected) << "mask " << m;
        for (size_t k = row.size(); k < QM_ELEMENTEDGE_HARDTAB_NUMEDGES; ++k)
            ASSERT_EQ(QM_ELEMENTEDGE_HARDTAB[m][k], -1) << "mask " << m << " column " << k;
    }
}

TEST(QMOElementEdgeHardTab, ElementDivisionsAndCycleRowsFollowTheFaces)
{
    const QMFEMElementType types[] = {QMFEM_HEXAHEDRONS, QMFEM_PENTAHEDRONS, QMFEM_TETRAHEDRONS,
                                      QMFEM_PYRAMIDS,    QMFEM_TRIANGLES,    QMFEM_QUADS};
    std::set<int> all;
    for (QMFEMElementType type : types) {
        const std::set<int> masks = DivisionMasks(type);
        all.insert(masks.begin(), masks.end());
    }
    EXPECT_EQ(all.size(), 165u);

    // The listed cycle masks are divisions of the two solids; nine of them
    // occur on the pentahedron only.
    const std::set<int> hex = DivisionMasks(QMFEM_HEXAHEDRONS);
    const std::set<int> penta = DivisionMasks(QMFEM_PENTAHEDRONS);
    std::set<int> pentaOnly;
    for (int m : kCycleMasks) {
        EXPECT_TRUE(hex.count(m) || penta.count(m)) << m;
        if (!hex.count(m)) pentaOnly.insert(m);
    }
    EXPECT_EQ(pentaOnly, (std::set<int>{37, 43, 54, 56, 228, 234, 352, 417, 434}));

    // A cycle row runs around the cut: consecutive edges (and the last with
    // the first) share a face of every solid whose division gives the mask.
    // All seven tetrahedron masks are cycles of its faces too.
    for (QMFEMElementType type : {QMFEM_HEXAHEDRONS, QMFEM_PENTAHEDRONS, QMFEM_TETRAHEDRONS}) {
        for (int m : DivisionMasks(type)) {
            if (!kCycleMasks.count(m)) continue;
            const std::vector<int> row = Row(m);
            for (size_t k = 0; k < row.size(); ++k)
                EXPECT_TRUE(ShareFace(type, row[k], row[(k + 1) % row.size()]))
                    << "type " << type << " mask " << m << " position " << k;
        }
    }
    EXPECT_EQ(DivisionMasks(QMFEM_TETRAHEDRONS), (std::set<int>{14, 19, 29, 37, 43, 54, 56}));
}

TEST(QMOElementEdgeHardTab, TellingRows)
{
    struct Case {
        int iMask;
        std::vector<int> row;
    };
    const Case cases[] = {
        {0, {}},
        {14, {1, 2, 3}},
        {549, {0, 2, 9, 5}},
        {1792, {8, 9, 10}},
        {1611, {0, 1, 3, 9, 10, 6}},
        {2961, {0, 4, 11, 9, 8, 7}},
        {29, {0, 2, 3, 4}},
        {3, {0, 1}},
        {15, {0, 1, 2, 3}},
        {1334, {1, 4, 5, 10, 8, 2}},
        {2274, {1, 11, 5, 6, 7}},
        {2408, {3, 11, 5, 6, 8}},
        {3217, {4, 0, 7, 10, 11}},
        {58, {1, 3, 5, 4}},
        {247, {0, 1, 2, 7, 6, 5, 4}},
        {3688, {3, 9, 10, 6, 5, 11}},
        {37, {0, 2, 5}},
        {434, {1, 4, 5, 8, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(Row(c.iMask), c.row) << c.iMask;

    // A plane parallel to the bottom of a hexahedron, and a tetrahedron cut
    // between corners {0, 1} and {2, 3}.
    EXPECT_EQ(DivisionMask(QMFEM_HEXAHEDRONS, 0xF0), 549);
    EXPECT_EQ(DivisionMask(QMFEM_TETRAHEDRONS, 0x0C), 29);
}

TEST(QMOElementEdgeHardTab, EntryAccessChecksItsRange)
{
    EXPECT_EQ(QMGetElementEdgeHardTabEdge(14, 3), -1);
    EXPECT_EQ(QMGetElementEdgeHardTabEdge(549, 2), 9);
    EXPECT_EQ(QMGetElementEdgeHardTabEdge(3217, 0), 4);
    EXPECT_EQ(QMGetHardTabEdge(4095, 11), QM_ELEMENTEDGE_HARDTAB[4095][11]);
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMGetElementEdgeHardTabEdge(4096, 0), -1);
    EXPECT_EQ(QMGetElementEdgeHardTabEdge(-1, 0), -1);
    EXPECT_TRUE(expect.saw("(iHardTabIndex >= 0) && (iHardTabIndex < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES)"));
    EXPECT_EQ(QMGetHardTabEdge(14, 12), -1);
    EXPECT_EQ(QMGetHardTabEdge(14, -1), -1);
    EXPECT_TRUE(expect.saw("(iEdge >= 0) && (iEdge < QM_ELEMENTEDGE_HARDTAB_NUMEDGES)"));
    EXPECT_EQ(expect.count(), 4u);
}

} // namespace

} // namespace test_QMOElementEdgeHardTab
