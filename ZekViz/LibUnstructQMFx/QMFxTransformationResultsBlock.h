#pragma once
// QMFxTransformationResultsBlock: one transformation result (block type
// "TransformationResults"): name, result ID (meta data) and per state the
// IDs of its transformation result values blocks.

#include "QMFxResultBlock.h"

class QMFxTransformationResultsBlock : public QMFxBlock {
public:
    QMFxTransformationResultsBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxTransformationResultsBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;
    bool ReadMetaData() override;

    const QMString& GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    int GetResultID() const { return m_iResultID; }
    void SetResultID(int iID) { m_iResultID = iID; }

    // Takes the state.
    bool AddState(QMFxResultState* pState);
    int GetNumStates() const { return m_states.GetSize(); }
    QMFxResultState* GetState(int iIndex);
    const QMFxResultState* GetState(int iIndex) const;
    // The first state with exactly that ID, or null.
    QMFxResultState* FindState(int iStateID);
    const QMFxResultState* FindState(int iStateID) const;

private:
    void ReadMetaDataFrom(const qdl::XmlElement* pRoot);

    QMString m_sName;
    int m_iResultID;
    QMFxResultStates m_states;
};
