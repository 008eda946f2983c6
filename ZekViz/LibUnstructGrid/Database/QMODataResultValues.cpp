// Ranges, element positions and surface loops of the result classes.
#include "QMODataResultValues.h"

#include "QMODataFEMPart.h"
#include "QMOFEMElementTypes.h"

#include <cmath>

// Supplies the part results with value counts, ranges and checked access to the nodes of elements
// and surfaces. Ranges are built by feeding values or squared lengths to the block-wise widening
// template, and a single changed item can often be merged without a new scan. The element and
// surface lookups test their indices before touching the mesh arrays or the type table, and the
// position and averaging templates rely on that.
int QMResultPartItemCount(const QMDataFEMPart& part, QMFEMResultMappingType mapping)
{
    if (mapping == QMFEM_RESMAPPING_NODES) return part.GetNumNodes();
    const QMDataFEMElements* pElements = part.GetElements();
    if (!pElements) return -1;
    switch (mapping) {
    case QMFEM_RESMAPPING_ELEMENT: return pElements->GetNumElements();
    case QMFEM_RESMAPPING_ELEMENT_NODES: return pElements->GetNumConnects();
    case QMFEM_RESMAPPING_ELEMENT_SURFACES: return pElements->GetNumSurfaces(-1);
    default: return -1;
    }
}

void QMResultSquareRootBounds(QMRealMinMaxIdx* pRange)
{
    // A minimum above the maximum marks a range that no item has reached; taking roots could
    // disturb that mark or yield NaN.
    if (pRange->min > pRange->max) return;
    pRange->min = std::sqrt(pRange->min);
    pRange->max = std::sqrt(pRange->max);
}

QMRealMinMaxIdx QMResultValueRange(const QMRealArray* pafValues)
{
    QMRealMinMaxIdx range;
    if (!pafValues) return range;
    // The test is also false for NaN, so such values stay out of the range.
    QMResultWidenByValues(pafValues->GetDataPointer(), pafValues->GetNumItems(), 0,
                          [](double d) { return d < 1e308; }, &range);
    return range;
}

QMRealMinMaxIdx QMResultLengthRange(const QMVectorArray* paVectors)
{
    QMRealMinMaxIdx range;
    if (!paVectors) return range;
    // Squared lengths a block at a time, -1 standing for an undefined vector
    // (a squared length is never negative; one that is NaN takes no part,
    // as in the item-wise rule).
    const int kBlock = 1024;
    // A fixed buffer on the stack keeps memory use independent of the vector count.
    double adKeys[kBlock];
    const QMVector* pVectors = paVectors->GetDataPointer();
    const int iNumItems = paVectors->GetNumItems();
    for (int iBlock = 0; iBlock < iNumItems; iBlock += kBlock) {
        // The last block may be shorter: 2500 vectors are handled as 1024, 1024 and 452.
        const int iCount = iNumItems - iBlock < kBlock ? iNumItems - iBlock : kBlock;
        for (int i = 0; i < iCount; ++i) {
            const QMVector& v = pVectors[iBlock + i];
            // The bitwise operators evaluate all three comparisons without branching.
            const bool bUndefined = (v.x > 1e308) | (v.y > 1e308) | (v.z > 1e308);
            adKeys[i] = bUndefined ? -1.0 : v.L2Norm();
        }
        // Passing iBlock as the first index turns positions in the buffer into vector indices. The
        // range carries over between blocks, so an earlier vector wins a tie.
        QMResultWidenByValues(adKeys, iCount, iBlock, [](double d) { return d >= 0.0; }, &range);
    }
    // Done once at the end, as roots taken inside the loop would be compared with squares. Lengths
    // 5 and 13 are collected as 25 and 169.
    QMResultSquareRootBounds(&range);
    return range;
}

bool QMResultKeepRange(QMRealMinMaxIdx* pRange, int iIndex, double d, bool bDefined)
{
    const bool bMin = iIndex == pRange->minIndex;
    const bool bMax = iIndex == pRange->maxIndex;
    // Both extremes are checked before anything is written, so a refusal leaves the range intact.
    // With a maximum of 9 held at this index, a new 7 is refused because another item may now be
    // the largest, while 11 is accepted. An undefined value is refused if the index holds either
    // extreme.
    if ((bMin && !(bDefined && d <= pRange->min)) || (bMax && !(bDefined && d >= pRange->max))) return false;
    if (bMin) pRange->min = d;
    if (bMax) pRange->max = d;
    // Covers an item that held no extreme but now goes beyond one.
    if (bDefined) pRange->Add(d, iIndex, false);
    return true;
}

// The outputs are cleared first because QMResultAverageToNodes ignores the return value and relies
// on a node count of 0 to skip the element.
bool QMResultElementRun(const QMDataFEMElements& elements, int iElement, const int** ppiNodes, int* piNumNodes)
{
    *ppiNodes = nullptr;
    *piNumNodes = 0;
    if (iElement < 0 || iElement >= elements.GetNumElements()) return false;
    const int* piNodes = elements.GetElementNodes(iElement);
    if (!piNodes) return false;
    *ppiNodes = piNodes;
    *piNumNodes = elements.GetNumElementNodes(iElement);
    return true;
}

// The loop holds positions within the element's node run, not node numbers: with connects 10, 11,
// 12, 13, a loop 0, 1, 2 means nodes 10, 11, 12. The pointer is borrowed and must not be freed.
bool QMResultSurfaceLoop(const QMDataFEMElements& elements, int iElement, unsigned char ubSurface,
                         bool bPolyhedronFaces, int* piNumNodes, const unsigned char** ppubLocalNodes)
{
    *piNumNodes = 0;
    *ppubLocalNodes = nullptr;
    if (iElement < 0 || iElement >= elements.GetNumElements() || ubSurface == QMFEM_NO_SURFACE) return false;
    const QMFEMElementType type = elements.GetElementType(iElement);
    // Polyhedrons take their faces from the element collection, since their shape differs from
    // element to element.
    if (type == QMFEM_POLYHEDRONS) {
        if (!bPolyhedronFaces || ubSurface >= elements.GetNumSurfaces(iElement)) return false;
        unsigned char ubNumNodes = 0;
        const unsigned char* pubFace = elements.GetPolyhedronFace(iElement, ubSurface, &ubNumNodes);
        if (!pubFace) return false;
        *piNumNodes = ubNumNodes;
        *ppubLocalNodes = pubFace;
        return true;
    }
    // The type must be validated before it indexes the description table.
    if (!QMFEMIsValidElementType(type) || ubSurface >= QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces) return false;
    const QMFEMElementSurface* pSurf = QMFEMGetElementSurface(type, ubSurface);
    if (!pSurf) return false;
    *piNumNodes = pSurf->ubNumNodes;
    *ppubLocalNodes = pSurf->aubNodes;
    return true;
}
