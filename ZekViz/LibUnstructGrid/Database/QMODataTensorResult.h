#pragma once
// QMDataTensorResult: a tensor result over the parts of a geometry: its
// result identity, nine ranges kept for its producer (six per component and
// three more, reset at construction and not used by the result itself), and
// one counted slot per geometry part holding a QMDataPartTensorResult or null
// (slot rules: QMODataResultParts.h). It has no SetNumParts: slots are
// appended with AddPart.

#include "QMODataPartTensorResult.h"
#include "QMODataResultParts.h"
#include "QMOIds.h"
#include "QMORange.h"

class QMDataTensorResult : public QMDataResultParts<QMDataPartTensorResult> {
public:
    // No slots, result ID (-1, -1).
    QMDataTensorResult() {}
    ~QMDataTensorResult() override;

    QMResultID GetResultID() const { return m_resultID; }
    void SetResultID(const QMResultID& resultID) { m_resultID = resultID; }

    using QMDataResultParts<QMDataPartTensorResult>::GetMapping;

private:
    QMResultID m_resultID;
    QMRealMinMaxIdx m_aMinMax6[6];
    QMRealMinMaxIdx m_aMinMax3[3];
};
