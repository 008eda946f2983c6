#pragma once
// QMFxPrecomputedParticleTraceGroupBlock: a group of precomputed particle
// traces with shared settings (block type "PrecomputedParticleTraceGroup");
// each trace names the blocks of its positions, time stamps and scalars.

#include "QMFxPrecomputedBlock.h"

struct QMFxPrecomputedParticleTrace {
    int iPositionsBlockID = -1;
    int iTimeStampsBlockID = -1;
    int iMapScalarsBlockID = -1;
};

class QMFxPrecomputedParticleTraceGroupBlock : public QMFxPrecomputedBlock {
public:
    QMFxPrecomputedParticleTraceGroupBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxPrecomputedParticleTraceGroupBlock() override;

    bool WriteBlock() override;
    // Deletes the traces; the other members stay.
    void ReleaseData() override;

    int GetCaseID() const { return m_iCaseID; }
    void SetCaseID(int iCaseID) { m_iCaseID = iCaseID; }
    // -1 for a new block, 0 when read from a document without one.
    int GetGroupID() const { return m_iGroupID; }
    void SetGroupID(int iGroupID) { m_iGroupID = iGroupID; }
    int GetVectorResultId() const { return m_iVectorResultId; }
    void SetVectorResultId(int iID) { m_iVectorResultId = iID; }
    int GetMapScalarResultId() const { return m_iMapScalarResultId; }
    void SetMapScalarResultId(int iID) { m_iMapScalarResultId = iID; }
    // Takes the trace.
    bool AddTrace(QMFxPrecomputedParticleTrace* pTrace) { return m_apTraces.Add(pTrace) >= 0; }
    int GetNumTraces() const { return m_apTraces.GetSize(); }
    // The index is asserted; null outside.
    QMFxPrecomputedParticleTrace* GetTrace(int iIndex) { return m_apTraces[iIndex]; }
    const QMFxPrecomputedParticleTrace* GetTrace(int iIndex) const { return m_apTraces[iIndex]; }

private:
    void ReadRoot(const qdl::XmlElement* pRoot) override;
    bool WriteRoot(qdl::XmlElement* pRoot) const override;
    void DeleteTraces();

    int m_iCaseID;
    int m_iGroupID;
    int m_iVectorResultId;
    int m_iMapScalarResultId;
    QMOArray<QMFxPrecomputedParticleTrace*, QMFxPrecomputedParticleTrace*> m_apTraces;
};
