#pragma once
// QMDataScalarResult: a scalar result over the parts of a geometry: its
// result identity and one counted slot per geometry part holding a
// QMDataPartScalarResult or null (slot rules: QMODataResultParts.h).

#include "QMODataPartScalarResult.h"
#include "QMODataResultParts.h"
#include "QMOIds.h"

class QMDataFEMGeometry;

class QMDataScalarResult : public QMDataResultParts<QMDataPartScalarResult> {
public:
    // No slots, result ID (-1, -1).
    QMDataScalarResult() {}
    ~QMDataScalarResult() override;

    QMResultID GetResultID() const { return m_resultID; }
    void SetResultID(const QMResultID& resultID) { m_resultID = resultID; }

    using QMDataResultParts<QMDataPartScalarResult>::GetMapping;
    using QMDataResultParts<QMDataPartScalarResult>::SetNumParts;

    // Each present part i, in ascending order, computes its node averages
    // against geometry part i where the geometry has that part. Reports
    // "pGeometry".
    void ComputeNodeAverage(const QMDataFEMGeometry* pGeometry);
    // A reset range widened by the value ranges (node-average ranges) of the
    // present parts, skipping part ranges with a bound above 1e308.
    QMRealMinMaxIdx GetRange() const;
    QMRealMinMaxIdx GetNodeAverageRange() const;
    // The result's own mapping: GetRange; otherwise QMFEM_RESMAPPING_NODES:
    // GetNodeAverageRange; otherwise a reset range.
    QMRealMinMaxIdx GetRangeForMapping(QMFEMResultMappingType mapping) const;

private:
    QMResultID m_resultID;
};
