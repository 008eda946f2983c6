#pragma once
// QMDataPartTensorResult: the tensors of one geometry part, six doubles per
// position of its mapping (tensor t in items 6t to 6t + 5, in the order the
// producer delivers the components). No ranges, node averages or element
// queries. The part owns its value array.

#include "QMOArray.h"
#include "QMODataInfo.h"
#include "QMORefCountClass.h"

class QMDataPartTensorResult : public QMRefCountClass {
public:
    // An empty value array, mapping QMFEM_RESMAPPING_UNKNOWN.
    QMDataPartTensorResult();
    ~QMDataPartTensorResult() override;
    QMDataPartTensorResult(const QMDataPartTensorResult&) = delete;
    QMDataPartTensorResult& operator=(const QMDataPartTensorResult&) = delete;

    QMFEMResultMappingType GetMapping() const { return m_mapping; }
    void SetMapping(QMFEMResultMappingType mapping) { m_mapping = mapping; }

    // The value array, borrowed; always present.
    QMRealArray* GetData() { return m_pafData; }
    const QMRealArray* GetData() const { return m_pafData; }
    // Null empties the held array (its allocation stays); the held array
    // itself changes nothing; any other array replaces (and deletes) it.
    void SetData(QMRealArray* pafData);
    // The value count divided by 6.
    int GetNumTensors() const { return m_pafData->GetNumItems() / 6; }
    // Exactly 6 * iNumResults values: the first ones kept, new ones
    // undefined; 0 frees them. Reports "iNumResults >= 0" and
    // "iNumResults <= INT_MAX / 6" (nothing changed then).
    void SetNumTensors(int iNumResults);

private:
    QMRealArray* m_pafData;
    QMFEMResultMappingType m_mapping;
};
