#pragma once
// QMDataVisibilityResult: a visibility result over the parts of a geometry:
// its int result ID and one counted slot per geometry part holding a
// QMDataPartVisibilityResult or null (slot rules: QMODataResultParts.h).

#include "QMODataPartVisibilityResult.h"
#include "QMODataResultParts.h"

class QMDataVisibilityResult : public QMDataResultParts<QMDataPartVisibilityResult> {
public:
    // No slots, ID -1.
    QMDataVisibilityResult() : m_iResultID(-1) {}
    ~QMDataVisibilityResult() override;

    int GetID() const { return m_iResultID; }
    void SetID(int iID) { m_iResultID = iID; }

    using QMDataResultParts<QMDataPartVisibilityResult>::SetNumParts;

private:
    int m_iResultID;
};
