#pragma once
// QMFTransformationBlock: rigid transformations step by step (type 12,
// "*TRANSFORMATIONS"), per step one list for element blocks and one for
// indexed face set blocks, each matrix optionally with the block's ID. Read
// only: WriteBlock writes nothing. Matrices as in the transformation result
// block (row 3 the translation, column 3 set to 0, 0, 0, 1).
//
// ASCII: "%NAME", "%WITH_ID" / "%NO_ID", "%ELEMENTS" / "%INDEXEDFACESET"
// (the list that follows), the step lines; per matrix [an ID line] and four
// lines of three values. Data lines before the first "%STEP" are refused.
// Binary: header {96, data size, name, with ID, steps}, then per step
// {number, 80-byte name, time, e, f} and e + f times [ID] and 12 floats,
// read straight from the file (an uncompressed section).

#include "QMOMatrix.h"
#include "QMOQMFBlock.h"
#include "QMOQMFStepBlockBase.h"

#include <vector>

struct QMFTransformation {
    QMFTransformation() : iBlockID(0), mMatrix(0.0) {}
    // -1 in an ASCII block without IDs, 0 in a binary one.
    int iBlockID;
    QMMatrix4 mMatrix;
};

class QMFTransformationBlock : public QMFBlock {
public:
    QMFTransformationBlock(QMFParser* pParser, int iID);
    ~QMFTransformationBlock() override;

    // Read blocks with IDs: every face set and element block must exist.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    // Writes nothing: "QMFTransformationBlock::WriteBlock, not implemented yet".
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumSteps; }
    void ReleaseData() override;

    const QMString& GetName() const { return m_sName; }
    bool HasIDs() const { return m_bWithID; }
    // Read data by step position (asserted in range).
    int GetStepNumber(int iStep) const;
    const QMString& GetStepName(int iStep) const;
    float GetStepTime(int iStep) const;
    const std::vector<QMFTransformation>& GetElementTransformations(int iStep) const;
    const std::vector<QMFTransformation>& GetIFSTransformations(int iStep) const;

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinary();
    bool ReadBinaryTransformations(std::vector<QMFTransformation>* paList, int iNum, std::int64_t* pllLeft);

    QMString m_sName;
    bool m_bWithID;
    int m_iNumSteps;
    QMFStepColumns m_steps;
    std::vector<std::vector<QMFTransformation>> m_aaElementTransformations;
    std::vector<std::vector<QMFTransformation>> m_aaIFSTransformations;
};
