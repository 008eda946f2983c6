#pragma once
// QMDataTransformations: a transformation result: one 4x4 matrix per
// geometry part (matrix i places part i without changing its nodes) and an
// int result ID. It has no part objects.

#include "QMOArray.h"
#include "QMOMatrix.h"
#include "QMORefCountClass.h"

class QMDataTransformations : public QMRefCountClass {
public:
    // No matrices, ID -1.
    QMDataTransformations() : m_iResultID(-1) {}
    ~QMDataTransformations() override;
    QMDataTransformations(const QMDataTransformations&) = delete;
    QMDataTransformations& operator=(const QMDataTransformations&) = delete;

    int GetID() const { return m_iResultID; }
    void SetID(int iID) { m_iResultID = iID; }

    int GetNumTransformations() const { return m_aTransformations.GetNumItems(); }
    // Exactly iNumTransformations matrices; 0 frees them. When the count
    // equals the allocation the stored matrices stay; every other matrix
    // starts as the identity. Reports "iNumTransformations >= 0".
    void SetNumTransformations(int iNumTransformations);
    // Appends a copy, growing by the array's rule.
    void AddTransformation(const QMMatrix4& matrix) { m_aTransformations.Append(matrix); }
    // Report "iIndex >= 0" and "iIndex < m_iNumItems" (the array's default
    // matrix, or nothing stored, then).
    const QMMatrix4& GetTransformation(int iIndex) const { return m_aTransformations.Get(iIndex); }
    QMMatrix4& GetTransformation(int iIndex) { return m_aTransformations[iIndex]; }
    void SetTransformation(int iIndex, const QMMatrix4& matrix) { m_aTransformations.Set(iIndex, matrix); }

private:
    int m_iResultID;
    QMMatrix4Array m_aTransformations;
};
