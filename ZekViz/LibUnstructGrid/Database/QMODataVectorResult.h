#pragma once
// QMDataVectorResult: a vector result over the parts of a geometry: its
// result identity and one counted slot per geometry part holding a
// QMDataPartVectorResult or null (slot rules: QMODataResultParts.h).

#include "QMODataPartVectorResult.h"
#include "QMODataResultParts.h"
#include "QMOIds.h"

class QMDataFEMGeometry;

class QMDataVectorResult : public QMDataResultParts<QMDataPartVectorResult> {
public:
    // No slots, result ID (-1, -1).
    QMDataVectorResult() {}
    ~QMDataVectorResult() override;

    QMResultID GetResultID() const { return m_resultID; }
    void SetResultID(const QMResultID& resultID) { m_resultID = resultID; }

    using QMDataResultParts<QMDataPartVectorResult>::GetMapping;
    using QMDataResultParts<QMDataPartVectorResult>::SetNumParts;

    // Each present part i, in ascending order, computes its node averages
    // against geometry part i where the geometry has that part; false as
    // soon as one reports failure. Reports "pGeometry" (false then).
    bool ComputeNodeAverage(const QMDataFEMGeometry* pGeometry);
    // A reset range widened by the length ranges of the present parts,
    // skipping part ranges with a bound above 1e308.
    QMRealMinMaxIdx GetRange() const { return UnionOfPartRanges(&QMDataPartVectorResult::GetRange); }

private:
    QMResultID m_resultID;
};
