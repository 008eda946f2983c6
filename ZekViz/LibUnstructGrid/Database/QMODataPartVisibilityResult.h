#pragma once
// QMDataPartVisibilityResult: the visibility bytes of one geometry part, as
// delivered by their producer and stored without interpretation. The part
// owns its byte array.

#include "QMOArray.h"
#include "QMORefCountClass.h"

class QMDataPartVisibilityResult : public QMRefCountClass {
public:
    // An empty byte array.
    QMDataPartVisibilityResult();
    ~QMDataPartVisibilityResult() override;
    QMDataPartVisibilityResult(const QMDataPartVisibilityResult&) = delete;
    QMDataPartVisibilityResult& operator=(const QMDataPartVisibilityResult&) = delete;

    // Borrowed; always present.
    QMUbyteArray* GetVisibility() { return m_paubVisibility; }
    const QMUbyteArray* GetVisibility() const { return m_paubVisibility; }
    // Null empties the held array (its allocation stays); the held array
    // itself changes nothing; any other array replaces (and deletes) it.
    void SetVisibility(QMUbyteArray* paubVisibility);

private:
    QMUbyteArray* m_paubVisibility;
};
