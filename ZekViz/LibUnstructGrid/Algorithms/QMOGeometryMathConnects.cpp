// Connect lists of polygons: repeated connects and coincident nodes.
#include "QMOGeometryMathConnects.h"

#include "QMOSort.h"
#include "QMOVector.h"
#include "qdlAssert.h"

#include <cstring>
#include <vector>

// Makes one pass over runs of equal connects and writes a run when the next one begins, so the
// last run is still pending after the loop and can be compared with the first entry. Equal
// connects that are not neighbours stay: with consecutive set, 5 6 5 7 comes back unchanged. The
// result is 0 or at least 2, never 1, and the polygon list version counts on that.
int QMRemoveDuplicateConnects(const int* piConn, int iNumConn, bool consecutive, int* piRetConn)
{
    QDL_ASSERT(piConn && piRetConn);
    QDL_ASSERT(iNumConn >= 0);
    if (!piConn || !piRetConn || iNumConn <= 1) return 0;

    if (!consecutive) {
        int i = 1;
        while (i < iNumConn && piConn[i] == piConn[0]) ++i;
        if (i == iNumConn) return 0;
        // The output may overlap the input when a polygon list is compacted in place, which
        // memmove allows and memcpy does not.
        std::memmove(piRetConn, piConn, static_cast<size_t>(iNumConn) * sizeof(int));
        return iNumConn;
    }

    // The write position never passes the read position, so the output may
    // overwrite the input in place.
    int iNumRetConn = 0;
    int iCurrConn = piConn[0];
    for (int i = 1; i < iNumConn; ++i) {
        if (piConn[i] == iCurrConn) continue;
        piRetConn[iNumRetConn++] = iCurrConn;
        iCurrConn = piConn[i];
    }
    // No second run ever began, so all connects are equal and the polygon has collapsed.
    if (iNumRetConn == 0) return 0;
    // The pending run closes the polygon if it repeats the first entry: for 8 9 9 8, the loop
    // writes 8 9 and the final 8 is dropped.
    if (iCurrConn != piRetConn[0]) {
        QDL_ASSERT(iCurrConn != piRetConn[iNumRetConn - 1]);
        piRetConn[iNumRetConn++] = iCurrConn;
    }
    return iNumRetConn;
}

bool QMRemoveDuplicatePolygonConnects(int* piConn, int iNumConnects, unsigned char* pubNumPolyVerts,
                                      int iNumPolygons, bool consecutive, int* piNumRetConnects,
                                      int* piNumRetPolygons)
{
    QDL_ASSERT(piConn && pubNumPolyVerts);
    QDL_ASSERT(piNumRetConnects && piNumRetPolygons);
    QDL_ASSERT(iNumConnects >= 0 && iNumPolygons >= 0);
    if (!piConn || !pubNumPolyVerts || !piNumRetConnects || !piNumRetPolygons || iNumConnects < 0 ||
        iNumPolygons < 0)
        return false;

    int iReadPos = 0;
    int iWritePos = 0;
    int iNumRetPolygons = 0;
    // Both arrays are compacted behind their read positions. An entry is written at or before
    // polygon i, whose count has already been read, so no unread count or connect is overwritten.
    for (int i = 0; i < iNumPolygons; ++i) {
        const int iNumIn = pubNumPolyVerts[i];
        const bool bFits = iReadPos + iNumIn <= iNumConnects;
        QDL_ASSERT_EXPR(bFits, "iReadPos + pubNumPolyVerts[i] <= iNumConnects");
        if (!bFits) break;
        const int iNumPolyVerts = QMRemoveDuplicateConnects(piConn + iReadPos, iNumIn, consecutive, piConn + iWritePos);
        // The read position moves by the old count even if the polygon is dropped; otherwise the
        // next polygon would start at the wrong connect.
        iReadPos += iNumIn;
        if (iNumPolyVerts == 0) continue;
        QDL_ASSERT(iNumPolyVerts > 1 && iNumPolyVerts < 256);
        if (iNumPolyVerts < 2 || iNumPolyVerts > 255) continue;
        pubNumPolyVerts[iNumRetPolygons++] = static_cast<unsigned char>(iNumPolyVerts);
        iWritePos += iNumPolyVerts;
    }
    *piNumRetConnects = iWritePos;
    *piNumRetPolygons = iNumRetPolygons;
    // Connects left over beyond the sum of the polygon counts also give true, even when no polygon
    // changed.
    return iWritePos != iNumConnects || iNumRetPolygons != iNumPolygons;
}

namespace {

// Sorts the nodes by the component order and maps every node of a run of
// coincident neighbours (by bCoincide) to the run's first node, then rewrites
// the connects through the map.
template <class COINCIDE>
void ConnectsMergeNodes(int* piPolygons, int iNumConnects, const QMVector* pNodes, int iNumNodes,
                        const int* piSortOrder, COINCIDE bCoincide)
{
    QDL_ASSERT(piPolygons && pNodes);
    QDL_ASSERT(iNumConnects >= 0 && iNumNodes >= 0);
    if (!piPolygons || !pNodes || iNumConnects <= 0 || iNumNodes <= 0) return;
    // The sort reports a missing order itself and then writes nothing.
    std::vector<int> aiSorted(static_cast<size_t>(iNumNodes));
    QMSortIndices(pNodes, aiSorted.data(), iNumNodes, piSortOrder);
    if (!piSortOrder) return;

    // -1 marks a node that stays itself, which includes the first node of a run.
    std::vector<int> aiMap(static_cast<size_t>(iNumNodes), -1);
    for (int j = 0; j + 1 < iNumNodes; ++j) {
        const int a = aiSorted[static_cast<size_t>(j)];
        const int b = aiSorted[static_cast<size_t>(j + 1)];
        if (!bCoincide(pNodes[a], pNodes[b])) continue;
        // Passing on the target of a makes a whole run share one node, so a single lookup is
        // enough below. Runs can chain: with x at 0, 0.9 and 1.8 and a tolerance of 1, the third
        // node maps to the first although they lie 1.8 apart.
        const int iMapA = aiMap[static_cast<size_t>(a)];
        aiMap[static_cast<size_t>(b)] = iMapA == -1 ? a : iMapA;
    }
    for (int i = 0; i < iNumConnects; ++i) {
        const int c = piPolygons[i];
        if (c < 0 || c >= iNumNodes) continue;
        const int m = aiMap[static_cast<size_t>(c)];
        if (m != -1) piPolygons[i] = m;
    }
}

} // namespace

void QMMergeCoincidentNodes(int* piPolygons, int iNumConnects, const QMVector* pNodes, int iNumNodes)
{
    static const int aiOrder[3] = {0, 1, 2};
    ConnectsMergeNodes(piPolygons, iNumConnects, pNodes, iNumNodes, aiOrder,
                       [](const QMVector& a, const QMVector& b) { return a.IsEqual(b); });
}

void QMMergeCoincidentNodes(int* piPolygons, int iNumConnects, const QMVector* pNodes, int iNumNodes,
                            double tolerance, const int* sortOrder)
{
    // Squared once here so that the comparison needs no square root; the sign of the tolerance has
    // no effect.
    const double tolerance2 = tolerance * tolerance;
    ConnectsMergeNodes(piPolygons, iNumConnects, pNodes, iNumNodes, sortOrder,
                       [tolerance2](const QMVector& a, const QMVector& b) {
                           return QMVector::SquaredDistance(a, b) < tolerance2;
                       });
}
