#pragma once
// QMFTarvinGeometryBlock: the model geometry step by step (type 7,
// "*TARVINGEOMETRY"): each step names the face-set and element blocks of
// the geometry from that step on. Within a step the blocks are numbered as
// parts: the face sets first, then the element blocks.
//
// ASCII: "%NAME", "%DESCRIPTION", then the steps ("%STEP", "%STEPNAME",
// "%STEPTIME", "%GEOMETRY_ID n", "%INDEXEDFACESET" and "%ELEMENTS" each
// followed by ID lines with ranges). Binary: header {100, data size, 80-byte
// name, steps, state-IDs flag, geometry-IDs flag}, then per step a 112-byte
// record {number, name, time, element count, face-set count, 0, -1, state
// ID, geometry ID} (104 without the flags) and the element, then the face-set IDs.

#include "QMOColor.h"
#include "QMOQMFStepBlockBase.h"

class QMFTarvinGeometryBlock : public QMFStepBlockBase {
public:
    QMFTarvinGeometryBlock(QMFParser* pParser, int iID);
    ~QMFTarvinGeometryBlock() override;

    QMString GetInfoString() override;
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // 0 when not parsed; otherwise the IDs of both lists of every step.
    int GetNumItems() override;
    // Empties both lists of every step; the records stay.
    void ReleaseData() override;

    int GetNumSteps() const override { return m_apSteps.GetSize(); }
    // Both assert "(iStepIndex >= 0) && (iStepIndex < GetNumSteps())".
    const QMFTarvinGeometryStep* GetStep(int iStepIndex) const override;
    QMFTarvinGeometryStep* GetStep(int iStepIndex) override;
    // Takes the record unless its number is in the list ("Step %1 in
    // geometry block (ID %2) already defined").
    bool AddStep(QMFTarvinGeometryStep* pStep);

    void SetName(const QMString& sName) { m_sName = sName; }
    const QMString& GetName() const { return m_sName; }
    // The name, or the description when the name is blank.
    QMString GetNameOrDescription() const;
    int GetDescriptionBlockID() const { return m_iDescriptionBlockID; }

    // GetGeometryID of every step, appended in list order (asserts "piGeometryIDs").
    void GetGeometryIDs(QMIntArray* piGeometryIDs) const;
    // The geometry ID of the first step listing the element block, or -1.
    int GetGeometryIDOfElementBlock(int iElementBlockID) const;
    // List lengths of the step at the position (0 outside the list).
    int GetNumElementBlocks(int iStepIndex) const;
    int GetNumIFSBlocks(int iStepIndex) const;
    // The most parts of any step; *piStepIndex: the first step with them
    // (unchanged when no step has a part).
    int GetMaxNumParts(int* piStepIndex = nullptr) const;
    // The position of the step that applies at the zero-based index, or -1.
    int MapToStepIndex(int iIndex) const;
    // Part iPartIndex of the step applying at iIndex: the element block ID
    // (parts f to f + e - 1) or the face-set block ID (parts 0 to f - 1); -1 otherwise.
    int GetElementBlockID(int iIndex, int iPartIndex) const;
    int GetIFSBlockID(int iIndex, int iPartIndex) const;
    // The node block of that part's block; 0 when there is none.
    int GetNodeBlockID(int iIndex, int iPartIndex) const;
    void ReleasePartData(int iIndex, int iPartIndex);
    // Name, part ID and colour of the part's block; a negative step index
    // takes the step with the most parts. Empty, -1 and false without one.
    QMString GetPartName(int iPartIndex, int iStepIndex) const;
    int GetPartID(int iPartIndex, int iStepIndex) const;
    bool GetPartColor(QMFloatColor* pColor, int iPartIndex, int iStepIndex) const;

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinarySteps();
    void MakeGeometryIDsUnique();
    bool WriteBinary(int iDataSize);
    // The part's block of the step (face set or element block), or null.
    QMFBlock* GetPartBlock(int iIndex, int iPartIndex) const;
    QMFBlock* GetQueriedPart(int iPartIndex, int iStepIndex) const;

    QMString m_sName;
    QMString m_sDescription;
    int m_iDescriptionBlockID;
    QMOArray<QMFTarvinGeometryStep*, QMFTarvinGeometryStep*> m_apSteps;
    bool m_bWithStateIds;
    bool m_bWithGeoIds;
};
