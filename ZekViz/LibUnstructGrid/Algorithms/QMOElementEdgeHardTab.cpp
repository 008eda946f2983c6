// The intersected-edge polygon table, built by the compiler.
//
// Rows start as their set edges in increasing order. A cycle mask (one that
// a plane through no corner produces on the hexahedron or the pentahedron)
// lists its edges around the cut: from its lowest edge to the lower of that
// edge's two neighbours (edges sharing a face), then on to the neighbour it
// did not come from. Masks the hexahedron cannot produce walk the
// pentahedron's faces. Last, a few rows are fixed as data: cycles that start
// elsewhere or run the other way, and iso-surface masks in a chosen order.
#include "QMOElementEdgeHardTab.h"

#include "qdlAssert.h"

namespace {

constexpr int kHardTabMaxFaces = 6;
constexpr int kHardTabMaxFaceNodes = 4;

struct HardTabTopology {
    int iNumEdges;
    int aaiEdges[QM_ELEMENTEDGE_HARDTAB_NUMEDGES][2]; // corner pairs, in edge order
    int iNumFaces;
    int aiFaceSizes[kHardTabMaxFaces];
    int aaiFaces[kHardTabMaxFaces][kHardTabMaxFaceNodes]; // corner loops
};

// The element-type table's edges and corner faces of the two solids.
constexpr HardTabTopology kHardTabHexahedron = {
    12,
    {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6}, {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}},
    6,
    {4, 4, 4, 4, 4, 4},
    {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 4, 7, 3}}};

constexpr HardTabTopology kHardTabPentahedron = {
    9,
    {{1, 4}, {0, 1}, {0, 3}, {0, 2}, {1, 2}, {2, 5}, {4, 5}, {3, 4}, {3, 5}, {0, 0}, {0, 0}, {0, 0}},
    5,
    {3, 3, 4, 4, 4, 0},
    {{0, 2, 1, 0}, {3, 4, 5, 0}, {0, 1, 4, 3}, {1, 2, 5, 4}, {0, 3, 5, 2}, {0, 0, 0, 0}}};

// The masks a plane produces on the hexahedron (51) or the pentahedron (22).
constexpr int kHardTabCycleMasks[] = {
    14,   19,   29,   37,   43,   54,   56,   193,  210,  220,  228,  234,  325,  331,  342,
    344,  352,  388,  394,  409,  417,  434,  549,  555,  566,  568,  740,  864,  929,  1120,
    1185, 1202, 1317, 1334, 1336, 1605, 1611, 1624, 1668, 1674, 1792, 2083, 2093, 2096, 2274,
    2284, 2408, 2566, 2568, 2581, 2896, 2946, 2961, 3139, 3152, 3202, 3212, 3217, 3334, 3336};

// The cycle masks of the pentahedron alone.
constexpr int kHardTabPentahedronMasks[] = {37, 43, 54, 56, 228, 234, 352, 417, 434};

struct HardTabFixedRow {
    int iMask;
    int iNumEdges;
    int aiEdges[QM_ELEMENTEDGE_HARDTAB_NUMEDGES];
};

constexpr HardTabFixedRow kHardTabFixedRows[] = {
    // Cycles with another start or direction.
    {1334, 6, {1, 4, 5, 10, 8, 2}},
    {2274, 5, {1, 11, 5, 6, 7}},
    {2408, 5, {3, 11, 5, 6, 8}},
    {3217, 5, {4, 0, 7, 10, 11}},
    // Masks no plane produces (iso surfaces, pyramids).
    {58, 4, {1, 3, 5, 4}},
    {95, 6, {0, 1, 2, 3, 6, 4}},
    {124, 5, {2, 3, 6, 5, 4}},
    {149, 4, {0, 2, 7, 4}},
    {175, 6, {0, 1, 7, 2, 3, 5}},
    {182, 5, {1, 2, 7, 5, 4}},
    {207, 6, {0, 1, 7, 2, 3, 6}},
    {211, 5, {1, 0, 4, 6, 7}},
    {233, 5, {0, 7, 3, 5, 6}},
    {247, 7, {0, 1, 2, 7, 6, 5, 4}},
    {249, 6, {0, 4, 5, 6, 7, 3}},
    {407, 6, {0, 1, 2, 7, 8, 4}},
    {3688, 6, {3, 9, 10, 6, 5, 11}}};

struct HardTabTable {
    int aaiRows[QM_ELEMENTEDGE_HARDTAB_NUMENTRIES][QM_ELEMENTEDGE_HARDTAB_NUMEDGES];
    // False when the data above contradicts the rules (a cycle mask whose
    // edges do not form one cycle, a fixed row that is not its mask's edges).
    bool bConsistent;
};

constexpr bool HardTabIsPentahedronMask(int iMask)
{
    for (int m : kHardTabPentahedronMasks)
        if (m == iMask) return true;
    return false;
}

constexpr bool HardTabEdgeOnFace(const HardTabTopology& topo, int iEdge, int iFace)
{
    int iFound = 0;
    for (int k = 0; k < topo.aiFaceSizes[iFace]; ++k) {
        const int c = topo.aaiFaces[iFace][k];
        if (c == topo.aaiEdges[iEdge][0] || c == topo.aaiEdges[iEdge][1]) ++iFound;
    }
    return iFound == 2;
}

constexpr bool HardTabNeighbours(const HardTabTopology& topo, int iEdgeA, int iEdgeB)
{
    for (int f = 0; f < topo.iNumFaces; ++f)
        if (HardTabEdgeOnFace(topo, iEdgeA, f) && HardTabEdgeOnFace(topo, iEdgeB, f)) return true;
    return false;
}

// The set edges of iMask that neighbour iEdge, ascending; their count.
constexpr int HardTabSetNeighbours(const HardTabTopology& topo, int iMask, int iEdge, int* piNeighbours)
{
    int n = 0;
    for (int e = 0; e < topo.iNumEdges; ++e) {
        if (e == iEdge || !((iMask >> e) & 1) || !HardTabNeighbours(topo, iEdge, e)) continue;
        if (n < 2) piNeighbours[n] = e;
        ++n;
    }
    return n;
}

// Writes the cycle of iMask into piRow; false when the mask is no cycle.
constexpr bool HardTabWalkCycle(const HardTabTopology& topo, int iMask, int* piRow)
{
    if (iMask >> topo.iNumEdges) return false;
    int iNumSet = 0;
    int iFirst = -1;
    for (int e = 0; e < topo.iNumEdges; ++e) {
        if (!((iMask >> e) & 1)) continue;
        if (iFirst < 0) iFirst = e;
        ++iNumSet;
        int aiNb[2] = {-1, -1};
        if (HardTabSetNeighbours(topo, iMask, e, aiNb) != 2) return false;
    }
    if (iNumSet < 3) return false;
    int aiNb[2] = {-1, -1};
    HardTabSetNeighbours(topo, iMask, iFirst, aiNb);
    int iPrev = iFirst;
    int iCur = aiNb[0];
    piRow[0] = iFirst;
    int iVisited = 1 << iFirst;
    for (int k = 1; k < iNumSet; ++k) {
        if ((iVisited >> iCur) & 1) return false;
        iVisited |= 1 << iCur;
        piRow[k] = iCur;
        HardTabSetNeighbours(topo, iMask, iCur, aiNb);
        const int iNext = aiNb[0] == iPrev ? aiNb[1] : aiNb[0];
        iPrev = iCur;
        iCur = iNext;
    }
    // The walk must close on the first edge.
    return iCur == iFirst && iVisited == iMask;
}

constexpr HardTabTable HardTabBuild()
{
    HardTabTable table{};
    table.bConsistent = true;
    for (int m = 0; m < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES; ++m) {
        int k = 0;
        for (int e = 0; e < QM_ELEMENTEDGE_HARDTAB_NUMEDGES; ++e)
            if ((m >> e) & 1) table.aaiRows[m][k++] = e;
        while (k < QM_ELEMENTEDGE_HARDTAB_NUMEDGES) table.aaiRows[m][k++] = -1;
    }
    for (int m : kHardTabCycleMasks) {
        const HardTabTopology& topo = HardTabIsPentahedronMask(m) ? kHardTabPentahedron : kHardTabHexahedron;
        if (!HardTabWalkCycle(topo, m, table.aaiRows[m])) table.bConsistent = false;
    }
    for (const HardTabFixedRow& row : kHardTabFixedRows) {
        int iEdges = 0;
        for (int k = 0; k < QM_ELEMENTEDGE_HARDTAB_NUMEDGES; ++k) {
            const int e = k < row.iNumEdges ? row.aiEdges[k] : -1;
            table.aaiRows[row.iMask][k] = e;
            if (e < 0) continue;
            if ((iEdges >> e) & 1) table.bConsistent = false;
            iEdges |= 1 << e;
        }
        if (iEdges != row.iMask) table.bConsistent = false;
    }
    return table;
}

constexpr HardTabTable kHardTab = HardTabBuild();
static_assert(kHardTab.bConsistent, "the hard table's cycle masks and fixed rows contradict its rules");

} // namespace

const int (&QM_ELEMENTEDGE_HARDTAB)[QM_ELEMENTEDGE_HARDTAB_NUMENTRIES][QM_ELEMENTEDGE_HARDTAB_NUMEDGES] =
    kHardTab.aaiRows;

int QMGetElementEdgeHardTabEdge(int iHardTabIndex, int iEdge)
{
    const bool bRowValid = (iHardTabIndex >= 0) && (iHardTabIndex < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES);
    QDL_ASSERT_EXPR(bRowValid, "(iHardTabIndex >= 0) && (iHardTabIndex < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES)");
    const bool bEdgeValid = (iEdge >= 0) && (iEdge < QM_ELEMENTEDGE_HARDTAB_NUMEDGES);
    QDL_ASSERT_EXPR(bEdgeValid, "(iEdge >= 0) && (iEdge < QM_ELEMENTEDGE_HARDTAB_NUMEDGES)");
    if (!bRowValid || !bEdgeValid) return -1;
    return QM_ELEMENTEDGE_HARDTAB[iHardTabIndex][iEdge];
}
