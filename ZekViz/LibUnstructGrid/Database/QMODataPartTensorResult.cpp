// The tensors of one geometry part.
#include "QMODataPartTensorResult.h"

#include "QMODataResultParts.h"
#include "qdlAssert.h"

#include <cfloat>
#include <climits>

// Keeps the tensors as one flat, owned array of doubles, which can be swapped through the shared
// replace helper or resized in whole tensors of six values.
QMDataPartTensorResult::QMDataPartTensorResult() : m_pafData(new QMRealArray), m_mapping(QMFEM_RESMAPPING_UNKNOWN) {}

QMDataPartTensorResult::~QMDataPartTensorResult() { delete m_pafData; }

void QMDataPartTensorResult::SetData(QMRealArray* pafData)
{
    QMResultReplaceArray(m_pafData, pafData);
}

void QMDataPartTensorResult::SetNumTensors(int iNumResults)
{
    QDL_ASSERT(iNumResults >= 0);
    QDL_ASSERT(iNumResults <= INT_MAX / 6);
    // The assertions only report, so the range is tested again; the upper bound keeps 6 *
    // iNumResults within int.
    if (iNumResults < 0 || iNumResults > INT_MAX / 6) return;
    if (iNumResults == 0) {
        m_pafData->Free();
        return;
    }
    const int iNumValues = 6 * iNumResults;
    m_pafData->Resize(iNumValues, -1, false);
    const int iKept = m_pafData->GetNumItems();
    m_pafData->SetNumItems(iNumValues);
    double* pdData = m_pafData->GetDataPointer();
    // DBL_MAX lies above the 1e308 limit for defined values.
    for (int i = iKept; i < iNumValues; ++i) pdData[i] = DBL_MAX;
}
