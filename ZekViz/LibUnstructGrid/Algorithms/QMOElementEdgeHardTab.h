#pragma once
// The intersected-edge polygon table: for every 12-bit mask of intersected
// element edges (bit i for edge i of the element-type table), the set edges
// in the order in which their intersection points form the polygon, then -1.
//
// The rows are generated at compile time from the topology of the
// hexahedron and the pentahedron (QMOElementEdgeHardTab.cpp): a mask that a
// plane can produce on either lists its edges around the cut, face by face;
// every other mask lists its edges in increasing order, apart from a few
// fixed rows. Every row holds exactly the set edges of its mask, each once.
// The table is read-only and may be read from any thread.

constexpr int QM_ELEMENTEDGE_HARDTAB_NUMENTRIES = 4096;
constexpr int QM_ELEMENTEDGE_HARDTAB_NUMEDGES = 12;

extern const int (&QM_ELEMENTEDGE_HARDTAB)[QM_ELEMENTEDGE_HARDTAB_NUMENTRIES][QM_ELEMENTEDGE_HARDTAB_NUMEDGES];

// Column iEdge of row iHardTabIndex: an edge number, or -1 behind the last
// set edge. Reports
// "(iHardTabIndex >= 0) && (iHardTabIndex < QM_ELEMENTEDGE_HARDTAB_NUMENTRIES)" and
// "(iEdge >= 0) && (iEdge < QM_ELEMENTEDGE_HARDTAB_NUMEDGES)" and gives -1 then.
int QMGetElementEdgeHardTabEdge(int iHardTabIndex, int iEdge);

// The name under which the element intersection polygons read the table.
inline int QMGetHardTabEdge(int iHardTabIndex, int iEdge) { return QMGetElementEdgeHardTabEdge(iHardTabIndex, iEdge); }
