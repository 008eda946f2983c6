#pragma once
// Connect lists of polygons: removal of repeated connects from one polygon or
// a whole polygon list, and the merging of coincident nodes.

class QMVector;

// Writes the connects of a polygon without repeats to piRetConn and returns
// how many were written; 0 for one connect or none. With consecutive set,
// runs of equal consecutive connects become one entry, and the last run is
// dropped when it equals the first entry written (the polygon is closed):
// 5 5 6 7 7 5 gives 5 6 7; all connects equal gives 0. Without it, all
// connects are copied unless they are all equal (then 0). piRetConn may point
// into piConn at or before the read position. Reports "piConn && piRetConn"
// and "iNumConn >= 0".
int QMRemoveDuplicateConnects(const int* piConn, int iNumConn, bool consecutive, int* piRetConn);

// Compacts a polygon list in place: each polygon (pubNumPolyVerts[p]
// connects, read in order from piConn) goes through QMRemoveDuplicateConnects
// to the write position of the same array; a polygon left with nothing is
// dropped, the others get their new count in the next entry of
// pubNumPolyVerts. The totals go to *piNumRetConnects and *piNumRetPolygons;
// true when either differs from the input. Reports "piConn && pubNumPolyVerts",
// "piNumRetConnects && piNumRetPolygons", "iNumConnects >= 0 && iNumPolygons >= 0",
// "iNumPolyVerts > 1 && iNumPolyVerts < 256" and, for counts that run past
// iNumConnects, "iReadPos + pubNumPolyVerts[i] <= iNumConnects" (the polygons
// from there on are dropped).
bool QMRemoveDuplicatePolygonConnects(int* piConn, int iNumConnects, unsigned char* pubNumPolyVerts,
                                      int iNumPolygons, bool consecutive, int* piNumRetConnects,
                                      int* piNumRetPolygons);

// Redirects every connect of piPolygons to the first node of its run of
// coincident nodes, the nodes taken in the order of their coordinates
// (x, then y, then z; or the component order sortOrder, three indices).
// Only neighbours in that order are compared: the first form with
// QMVector::IsEqual (relative 1e-12), the second by squared distance below
// tolerance squared (0 merges nothing). The nodes do not change; a connect
// outside 0 .. iNumNodes - 1 is left as it is. Nothing happens for 0 connects
// or nodes. Reports "piPolygons && pNodes" and
// "iNumConnects >= 0 && iNumNodes >= 0".
void QMMergeCoincidentNodes(int* piPolygons, int iNumConnects, const QMVector* pNodes, int iNumNodes);
void QMMergeCoincidentNodes(int* piPolygons, int iNumConnects, const QMVector* pNodes, int iNumNodes,
                            double tolerance, const int* sortOrder);

// The name under which the indexed face set calls it.
inline int QMRemoveRepeatedConnects(const int* piConn, int iNumConn, bool bRemoveRepeated, int* piRetConn)
{
    return QMRemoveDuplicateConnects(piConn, iNumConn, bRemoveRepeated, piRetConn);
}
