// Ranges, element positions and surface loops of the result classes.
#include "QMODataResultValues.h"

#include "QMOFEMElementTypes.h"

#include <cmath>

void QMResultSquareRootBounds(QMRealMinMaxIdx* pRange)
{
    if (pRange->min > pRange->max) return;
    pRange->min = std::sqrt(pRange->min);
    pRange->max = std::sqrt(pRange->max);
}

QMRealMinMaxIdx QMResultValueRange(const QMRealArray* pafValues)
{
    if (!pafValues) return QMRealMinMaxIdx();
    const double* pdValues = pafValues->GetDataPointer();
    return QMResultRangeOf(pafValues->GetNumItems(), [pdValues](int i, double* pd) {
        *pd = pdValues[i];
        return *pd < 1e308;
    });
}

QMRealMinMaxIdx QMResultLengthRange(const QMVectorArray* paVectors)
{
    if (!paVectors) return QMRealMinMaxIdx();
    const QMVector* pVectors = paVectors->GetDataPointer();
    QMRealMinMaxIdx range = QMResultRangeOf(paVectors->GetNumItems(), [pVectors](int i, double* pd) {
        *pd = pVectors[i].L2Norm();
        return !pVectors[i].IsUndefined();
    });
    QMResultSquareRootBounds(&range);
    return range;
}

bool QMResultKeepRange(QMRealMinMaxIdx* pRange, int iIndex, double d, bool bDefined)
{
    const bool bMin = iIndex == pRange->minIndex;
    const bool bMax = iIndex == pRange->maxIndex;
    if ((bMin && !(bDefined && d <= pRange->min)) || (bMax && !(bDefined && d >= pRange->max))) return false;
    if (bMin) pRange->min = d;
    if (bMax) pRange->max = d;
    if (bDefined) pRange->Add(d, iIndex, false);
    return true;
}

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

bool QMResultSurfaceLoop(const QMDataFEMElements& elements, int iElement, unsigned char ubSurface,
                         bool bPolyhedronFaces, int* piNumNodes, const unsigned char** ppubLocalNodes)
{
    *piNumNodes = 0;
    *ppubLocalNodes = nullptr;
    if (iElement < 0 || iElement >= elements.GetNumElements() || ubSurface == QMFEM_NO_SURFACE) return false;
    const QMFEMElementType type = elements.GetElementType(iElement);
    if (type == QMFEM_POLYHEDRONS) {
        if (!bPolyhedronFaces || ubSurface >= elements.GetNumSurfaces(iElement)) return false;
        unsigned char ubNumNodes = 0;
        const unsigned char* pubFace = elements.GetPolyhedronFace(iElement, ubSurface, &ubNumNodes);
        if (!pubFace) return false;
        *piNumNodes = ubNumNodes;
        *ppubLocalNodes = pubFace;
        return true;
    }
    if (!QMFEMIsValidElementType(type) || ubSurface >= QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces) return false;
    const QMFEMElementSurface* pSurf = QMFEMGetElementSurface(type, ubSurface);
    if (!pSurf) return false;
    *piNumNodes = pSurf->ubNumNodes;
    *ppubLocalNodes = pSurf->aubNodes;
    return true;
}
