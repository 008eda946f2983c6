#pragma once
// QMDataElementResult: an element result of one FEM model in one state: its
// result identity, a value range kept for its users, and one counted slot
// per part holding a QMDataPartElementResult or null (slot rules:
// QMODataResultParts.h). Created empty and filled by a data interface.

#include "QMODataPartElementResult.h"
#include "QMODataResultParts.h"
#include "QMOIds.h"
#include "QMORange.h"

class QMDataElementResult : public QMDataResultParts<QMDataPartElementResult> {
public:
    // No slots, result ID (-1, -1), value range reset.
    QMDataElementResult() {}
    ~QMDataElementResult() override;

    QMResultID GetResultID() const { return m_resultID; }
    void SetID(const QMResultID& resultID) { m_resultID = resultID; }

    using QMDataResultParts<QMDataPartElementResult>::SetNumParts;
    // Counts the part (null allowed) and appends it; true when it got a slot.
    bool AddPart(QMDataPartElementResult* pPart) { return QMDataResultParts::AddPart(pPart) >= 0; }

private:
    QMResultID m_resultID;
    QMRealMinMaxIdx m_valueRange;
};
