#pragma once
// QMFResultStepBlock: what the scalar, vector, displacement and
// transformation step blocks share ("*TARVINSCALAR", "*TARVINVECTOR",
// "*TARVINDISPLACEMENT", "*TARVINTRANSFORMATION"): a named result quantity
// whose steps list the blocks holding its values ("*RESULTS", or
// "*TRANSFORMATIONRESULT" for transformations). The kind decides the extra
// keywords, header fields and texts.
//
// ASCII: "%NAME", "%DESCRIPTION", "%RESULT_ID #n", the kind's keywords, then
// the steps ("%STEP", "%STEPNAME", "%STEPTIME", ID lines with ranges).
// Binary: header {104 (displacement 108, transformation 100), data size, 80-byte name, steps,
// result ID, section ID or the state-ID flag, ...} (transformation: result
// ID and the state-ID flag), then per step a 96-byte
// subheader {number, name, time, ID count, state ID} (92 without the state
// ID) and the IDs.

#include "QMOQMFStepBlockBase.h"

class QMFResultStepBlock : public QMFStepBlockBase {
public:
    enum Kind { SCALAR, VECTOR, DISPLACEMENT, TRANSFORMATION };

    QMFResultStepBlock(QMFParser* pParser, int iID, Kind kind);
    ~QMFResultStepBlock() override;

    QMString GetInfoString() override;
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // GetNumSteps.
    int GetNumItems() override { return GetNumSteps(); }
    // Empties every step's ID list; the records stay.
    void ReleaseData() override;

    int GetNumSteps() const override { return m_apSteps.GetSize(); }
    // Both assert "(iStepIndex >= 0) && (iStepIndex < GetNumSteps())".
    const QMFResultStepInfo* GetStep(int iStepIndex) const override;
    QMFResultStepInfo* GetStep(int iStepIndex) override;
    // Takes the record unless its number is in the list ("Step already defined").
    bool AddStep(QMFResultStepInfo* pStep);

    const QMString& GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    const QMString& GetDescription() const { return m_sDescription; }
    void SetResultID(int iResultID) { m_iResultID = iResultID; }
    // The result ID when it is 0 or more, else the block's ID.
    int GetResultID() const { return m_iResultID >= 0 ? m_iResultID : m_iID; }
    int GetStoredResultID() const { return m_iResultID; }
    int GetSectionID() const { return m_iSectionID; }
    bool IsWithStateIDs() const { return m_bWithStateIDs; }

    // The list position of the step that applies at the zero-based index, or -1.
    int LookupStepIndex(int iStepIndex) const;
    // IDs of the step at the index; -1 when no step applies.
    int GetNumResultBlockIDs(int iStepIndex) const;
    // The ID at the position of that step's list; -1 when none.
    int GetResultBlockID(int iStepIndex, int iPosition) const;

protected:
    // Whether a result block with the mapping is listed at the step index,
    // or in any step when the index is -1.
    bool HasResultsWithMapping(int iMappingType, int iStepIndex) const;

    Kind m_kind;
    QMString m_sName;
    QMString m_sDescription;
    int m_iDescriptionBlockID;
    float m_fScaleFactor;
    float m_fOffset;
    QMVector m_vOffset;
    bool m_bXValues;
    bool m_bYValues;
    bool m_bZValues;
    bool m_bDeformation;
    bool m_bRelative;
    int m_iResultID;
    int m_iSectionID;
    bool m_bWithStateIDs;
    QMOArray<QMFResultStepInfo*, QMFResultStepInfo*> m_apSteps;

private:
    bool ParseAscii();
    // A keyword line of the kind; false with "Illegal directive found.".
    bool ParseKeyword(const QMString& sKeyword, const QMString& sLine);
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinarySteps();
    bool WriteBinary(int iDataSize);
    int GetHeaderSize() const { return m_kind == DISPLACEMENT ? 108 : m_kind == TRANSFORMATION ? 100 : 104; }
    // The transformation kind's lines after the name.
    QMString GetTransformationInfoString(QMString s) const;
};
