#pragma once
// QMFxTransformationResultValuesBlock: one 4x4 transformation and the block it
// moves (block type "TransformationResultValues"); the rows are text in the
// block document, no data entries.

#include "QMFxBlock.h"
#include "QMOMatrix.h"

class QMFxTransformationResultValuesBlock : public QMFxBlock {
public:
    QMFxTransformationResultValuesBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxTransformationResultValuesBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    // Clears the read flag only: the matrix and target stay.
    void ReleaseData() override;

    const QMMatrix4& GetMatrix() const { return m_matrix; }
    bool GetMatrixPointer(QMMatrix4** ppMatrix);
    void SetMatrix(const QMMatrix4& matrix) { m_matrix = matrix; }
    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    int GetMapToBlockType() const { return m_iMapToBlockType; }
    void SetMapToBlockType(int iType) { m_iMapToBlockType = iType; }

private:
    QMMatrix4 m_matrix;
    int m_iMapToBlockID;
    int m_iMapToBlockType;
};
