// The visibility bytes of one geometry part.
#include "QMODataPartVisibilityResult.h"

#include "QMODataResultParts.h"

// Owns one byte array from construction to destruction; the setter passes new arrays to the shared
// replace helper, which keeps the pointer non-null.
QMDataPartVisibilityResult::QMDataPartVisibilityResult() : m_paubVisibility(new QMUbyteArray) {}

QMDataPartVisibilityResult::~QMDataPartVisibilityResult() { delete m_paubVisibility; }

void QMDataPartVisibilityResult::SetVisibility(QMUbyteArray* paubVisibility)
{
    QMResultReplaceArray(m_paubVisibility, paubVisibility);
}
