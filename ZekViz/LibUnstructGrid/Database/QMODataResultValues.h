#pragma once
// Helpers shared by the scalar and vector part results: the range rule over
// a value array, the value positions of one element under a result mapping,
// and the averaging of element, element-node and surface values to nodes.
//
// Every position formed from read data (an element index, start node + k,
// surface start + s, a connect used as a node index) is checked against the
// array it indexes before it is read; a position outside counts as an
// undefined value and is skipped. Nothing here asserts or logs.

#include "QMODataInfo.h"
#include "QMOFEMElements.h"
#include "QMORange.h"
#include "QMOVector.h"

#include <cstdint>
#include <vector>

class QMDataFEMPart;

// The range rule: from a reset range, each item i for which key (i, &d)
// gives true takes part with d, in index order; d strictly below the minimum
// replaces it with i, strictly above the maximum likewise, so the first index
// of an extreme wins.
template <class KEY>
QMRealMinMaxIdx QMResultRangeOf(int iNumItems, KEY key)
{
    QMRealMinMaxIdx range;
    double d = 0.0;
    for (int i = 0; i < iNumItems; ++i) {
        if (key(i, &d)) range.Add(d, i, false);
    }
    return range;
}

// The range rule over the doubles pd[0, iNumItems), those for which
// isDefined (d) holds taking part with index iFirstIndex + i: *pRange
// widened exactly as QMResultRangeOf would, but block by block: the extremes
// of a block are found without branches, and only a block that moves a bound
// is searched for the first index of its extreme.
template <class DEFINED>
void QMResultWidenByValues(const double* pd, int iNumItems, int iFirstIndex, DEFINED isDefined,
                           QMRealMinMaxIdx* pRange)
{
    const int kBlock = 1024;
    const int kLanes = 8;
    for (int iBlock = 0; iBlock < iNumItems; iBlock += kBlock) {
        const int iEnd = iNumItems - iBlock < kBlock ? iNumItems : iBlock + kBlock;
        double adMin[kLanes], adMax[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            adMin[l] = pRange->min;
            adMax[l] = pRange->max;
        }
        int i = iBlock;
        for (; i + kLanes <= iEnd; i += kLanes) {
            for (int l = 0; l < kLanes; ++l) {
                const double d = pd[i + l];
                const bool bDefined = isDefined(d);
                adMin[l] = bDefined && d < adMin[l] ? d : adMin[l];
                adMax[l] = bDefined && d > adMax[l] ? d : adMax[l];
            }
        }
        for (; i < iEnd; ++i) {
            const double d = pd[i];
            const bool bDefined = isDefined(d);
            adMin[0] = bDefined && d < adMin[0] ? d : adMin[0];
            adMax[0] = bDefined && d > adMax[0] ? d : adMax[0];
        }
        double dMin = adMin[0], dMax = adMax[0];
        for (int l = 1; l < kLanes; ++l) {
            dMin = adMin[l] < dMin ? adMin[l] : dMin;
            dMax = adMax[l] > dMax ? adMax[l] : dMax;
        }
        // The first defined item equal to the block's extreme is the first
        // one strictly beyond the old bound (-0 and 0 compare equal).
        if (dMin < pRange->min) {
            for (i = iBlock; !(isDefined(pd[i]) && pd[i] == dMin); ++i) {
            }
            pRange->SetMin(pd[i], iFirstIndex + i);
        }
        if (dMax > pRange->max) {
            for (i = iBlock; !(isDefined(pd[i]) && pd[i] == dMax); ++i) {
            }
            pRange->SetMax(pd[i], iFirstIndex + i);
        }
    }
}

// Both bounds become their square roots, unless the range stayed reset
// (minimum above maximum).
void QMResultSquareRootBounds(QMRealMinMaxIdx* pRange);

// The range of the defined values (below 1e308); reset for null.
QMRealMinMaxIdx QMResultValueRange(const QMRealArray* pafValues);

// The range of the lengths of the vectors that are not undefined, taken over
// squared lengths and then square-rooted; reset for null.
QMRealMinMaxIdx QMResultLengthRange(const QMVectorArray* paVectors);

// Keeps a range after the item at iIndex was given the key d (bDefined
// false: undefined): the extremes held at iIndex move to d where d still
// reaches them, and the range is widened by d. False, the range untouched,
// when an extreme at iIndex is no longer reached: the caller recomputes it.
bool QMResultKeepRange(QMRealMinMaxIdx* pRange, int iIndex, double d, bool bDefined);

// The number of value positions a part has under a mapping: its nodes, its
// elements, its node entries (element nodes) or its element surfaces; -1 for
// any other mapping, and for an element mapping of a part without elements.
int QMResultPartItemCount(const QMDataFEMPart& part, QMFEMResultMappingType mapping);

// The node run of an element: its connects [*ppiNodes, *ppiNodes + *piNumNodes).
// False (no nodes) for an element outside the collection or a run that does
// not lie within the connects.
bool QMResultElementRun(const QMDataFEMElements& elements, int iElement, const int** ppiNodes, int* piNumNodes);

// The local node loop of surface ubSurface of an element: a polyhedron's face
// (only with bPolyhedronFaces) or the full surface of the element type's
// table row. False when the element has no such surface (surface 255, a type
// without surface descriptions, a surface index past the element's).
bool QMResultSurfaceLoop(const QMDataFEMElements& elements, int iElement, unsigned char ubSurface,
                         bool bPolyhedronFaces, int* piNumNodes, const unsigned char** ppubLocalNodes);

// Calls visit (position, index) for each value position of an element under
// a node, element-node or surface mapping, in order, skipping positions
// outside [0, iNumValues):
//   nodes          position = node n of the element, index n;
//   element nodes  position = start node + k, index = node k of the element;
//   surfaces       position = surface start + s for each surface s, index -1.
// False for any other mapping (the caller answers undefined); true, visiting
// nothing, for an element outside the collection or without a run.
template <class VISIT>
bool QMResultForElementPositions(const QMDataFEMElements& elements, int iElement, QMFEMResultMappingType mapping,
                                 int iNumValues, VISIT visit)
{
    if (mapping != QMFEM_RESMAPPING_NODES && mapping != QMFEM_RESMAPPING_ELEMENT_NODES &&
        mapping != QMFEM_RESMAPPING_ELEMENT_SURFACES)
        return false;
    const int* piNodes = nullptr;
    int iNumNodes = 0;
    if (!QMResultElementRun(elements, iElement, &piNodes, &iNumNodes)) return true;
    if (mapping == QMFEM_RESMAPPING_NODES) {
        for (int k = 0; k < iNumNodes; ++k) {
            const int n = piNodes[k];
            if (n >= 0 && n < iNumValues) visit(n, n);
        }
    } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        const std::int64_t llStart = elements.GetStartNode(iElement);
        for (int k = 0; k < iNumNodes; ++k) {
            const std::int64_t llPos = llStart + k;
            if (llPos >= 0 && llPos < iNumValues) visit(static_cast<int>(llPos), piNodes[k]);
        }
    } else {
        const std::int64_t llStart = elements.GetElementSurfaceStart(iElement);
        if (llStart < 0) return true;
        const int iNumSurfaces = elements.GetNumSurfaces(iElement);
        for (int s = 0; s < iNumSurfaces; ++s) {
            const std::int64_t llPos = llStart + s;
            if (llPos < iNumValues) visit(static_cast<int>(llPos), -1);
        }
    }
    return true;
}

// Averages values mapped to elements, element nodes or element surfaces to
// the iNumNodes nodes of a part, walking the elements in index order with one
// running position p carried from element to element:
//   elements       value e for each node entry p of element e;
//   element nodes  value p for node entry p (the walk ends at the last value);
//   surfaces       value p for each surface s of element e (p advances once
//                  per surface), given to every node of the surface's loop.
// Each defined contribution weighs the same. pAverages (iNumNodes items)
// receives the sums in place, then the means; a node without contribution
// gets undefined, and so does every node under any other mapping. Elements
// past the values, positions past the connects and connects outside the
// nodes are skipped. isDefined (value) tells a defined value.
template <class T, class DEFINED>
void QMResultAverageToNodes(const QMDataFEMElements& elements, QMFEMResultMappingType mapping, const T* pValues,
                            int iNumValues, T* pAverages, int iNumNodes, const T& zero, const T& undefined,
                            DEFINED isDefined)
{
    std::vector<int> aiCounts(static_cast<size_t>(iNumNodes > 0 ? iNumNodes : 0), 0);
    for (int j = 0; j < iNumNodes; ++j) pAverages[j] = zero;
    const int iNumElements = elements.GetNumElements();
    const std::int64_t llNumConnects = elements.GetNumConnects();
    const int* piStarts = elements.GetStartNodes().GetDataPointer();
    const int* piConnects = elements.GetConnects().GetDataPointer();
    const unsigned uNumNodes = static_cast<unsigned>(iNumNodes > 0 ? iNumNodes : 0);
    // The node entries of element e by its start positions, never below 0.
    auto numEntries = [&](int e) -> std::int64_t {
        const std::int64_t llEnd = e + 1 < iNumElements ? piStarts[e + 1] : llNumConnects;
        return llEnd > piStarts[e] ? llEnd - piStarts[e] : 0;
    };
    std::int64_t p = 0;
    if (mapping == QMFEM_RESMAPPING_ELEMENT) {
        const int iLast = iNumElements < iNumValues ? iNumElements : iNumValues;
        for (int e = 0; e < iLast && p < llNumConnects; ++e) {
            const T& v = pValues[e];
            const bool bDefined = isDefined(v);
            const std::int64_t llEnd = p + numEntries(e) < llNumConnects ? p + numEntries(e) : llNumConnects;
            for (; p < llEnd; ++p) {
                const unsigned uNode = static_cast<unsigned>(piConnects[p]);
                if (bDefined && uNode < uNumNodes) {
                    pAverages[uNode] += v;
                    ++aiCounts[uNode];
                }
            }
        }
    } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        const std::int64_t llLimit = iNumValues < llNumConnects ? iNumValues : llNumConnects;
        for (int e = 0; e < iNumElements && p < llLimit; ++e) {
            const std::int64_t llEnd = p + numEntries(e) < llLimit ? p + numEntries(e) : llLimit;
            for (; p < llEnd; ++p) {
                const T& v = pValues[p];
                const unsigned uNode = static_cast<unsigned>(piConnects[p]);
                if (uNode < uNumNodes && isDefined(v)) {
                    pAverages[uNode] += v;
                    ++aiCounts[uNode];
                }
            }
        }
    } else if (mapping == QMFEM_RESMAPPING_ELEMENT_SURFACES) {
        for (int e = 0; e < iNumElements && p < iNumValues; ++e) {
            const int* piNodes = nullptr;
            int iNumRun = 0;
            QMResultElementRun(elements, e, &piNodes, &iNumRun);
            const int iNumSurfaces = elements.GetNumSurfaces(e);
            for (int s = 0; s < iNumSurfaces && p < iNumValues; ++s, ++p) {
                const T& v = pValues[p];
                int iNumLoop = 0;
                const unsigned char* pubLoop = nullptr;
                if (!isDefined(v) ||
                    !QMResultSurfaceLoop(elements, e, static_cast<unsigned char>(s), true, &iNumLoop, &pubLoop))
                    continue;
                for (int l = 0; l < iNumLoop; ++l) {
                    if (pubLoop[l] >= iNumRun) continue;
                    const unsigned uNode = static_cast<unsigned>(piNodes[pubLoop[l]]);
                    if (uNode < uNumNodes) {
                        pAverages[uNode] += v;
                        ++aiCounts[uNode];
                    }
                }
            }
        }
    }
    for (int j = 0; j < iNumNodes; ++j) {
        const int iCount = aiCounts[static_cast<size_t>(j)];
        if (iCount > 0) pAverages[j] = pAverages[j] / static_cast<double>(iCount);
        else pAverages[j] = undefined;
    }
}
