// A transformation result.
#include "QMODataTransformations.h"

#include "qdlAssert.h"

QMDataTransformations::~QMDataTransformations() {}

void QMDataTransformations::SetNumTransformations(int iNumTransformations)
{
    QDL_ASSERT(iNumTransformations >= 0);
    if (iNumTransformations < 0) return;
    if (iNumTransformations == 0) {
        m_aTransformations.Free();
        return;
    }
    // Alloc keeps the buffer (and its matrices) only at the same allocation.
    const int iKept = iNumTransformations == m_aTransformations.GetNumAllocated()
                          ? m_aTransformations.GetNumItems()
                          : 0;
    m_aTransformations.Alloc(iNumTransformations, -1, true);
    QMMatrix4* pMatrices = m_aTransformations.GetDataPointer();
    // With 3 matrices in an allocation of 4, asking for 4 keeps three and sets only matrix 3 to
    // identity. Asking for 6 makes iKept 0, so six are set, as the new buffer holds nothing to
    // keep.
    for (int i = iKept; i < iNumTransformations; ++i) pMatrices[i].SetIdentity();
}
