#pragma once
// QMFTransformationResultBlock: one rigid transformation (type 25,
// "*TRANSFORMATIONRESULT") that moves an element block or an indexed face
// set block. The 4x4 matrix transforms row vectors: row 3 is the
// translation, column 3 is (0, 0, 0, 1) and is never stored.
//
// ASCII: "%IFS_BLOCK_ID #n" or "%ELEMENT_BLOCK_ID #n", then four lines of
// three values (rows 0 to 3). Binary: header {16, 48, IFS ID, element ID},
// then twelve floats row by row, always 48 raw bytes written and read
// straight through the file (uncompressed in a compressed file too).

#include "QMOMatrix.h"
#include "QMOQMFBlock.h"

// The matrix of twelve file values (rows 0 to 3, columns 0 to 2, row by
// row), column 3 set to 0, 0, 0, 1.
void QMFSetMatrixFromRows(QMMatrix4* pMatrix, const float* pfTwelve);

class QMFTransformationResultBlock : public QMFBlock {
public:
    QMFTransformationResultBlock(QMFParser* pParser, int iID);
    ~QMFTransformationResultBlock() override;

    QMString GetInfoString() override;
    bool VerifyBlock() override { return true; }
    bool ParseBlock() override;
    bool ReadBlock() override;
    // Refuses a block with both IDs set (silently) or without a matrix.
    bool WriteBlock() override;
    int GetNumItems() override { return 1; }
    void ReleaseData() override;

    // Null when no matrix is held.
    QMMatrix4* GetMatrix() const { return m_pMatrix; }
    void SetMatrix(const QMMatrix4& matrix);
    int GetIFSBlockID() const { return m_iIFSBlockID; }
    void SetIFSBlockID(int iID) { m_iIFSBlockID = iID; }
    int GetElementBlockID() const { return m_iElementBlockID; }
    void SetElementBlockID(int iID) { m_iElementBlockID = iID; }

private:
    QMMatrix4* m_pMatrix;
    int m_iIFSBlockID;
    int m_iElementBlockID;
};
