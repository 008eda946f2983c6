// QMFxPrecomputedParticleTraceGroupBlock: a group of precomputed particle
// traces in its block document.
#include "QMFxPrecomputedParticleTraceGroupBlock.h"
#include "QMFxBlockFactory.h"

// The type code must be the one the constructor passes to the base class.
QMFX_REGISTER_BLOCK_CLASS(QMFxPrecomputedParticleTraceGroupBlock, QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP)

using namespace QMFxPrecomputedXml;

QMFxPrecomputedParticleTraceGroupBlock::QMFxPrecomputedParticleTraceGroupBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxPrecomputedBlock(pDatabase, iID, QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP),
      m_iCaseID(-1),
      m_iGroupID(-1),
      m_iVectorResultId(-1),
      m_iMapScalarResultId(-1)
{
}

QMFxPrecomputedParticleTraceGroupBlock::~QMFxPrecomputedParticleTraceGroupBlock() { DeleteTraces(); }

// Frees the traces the block owns, for the destructor and ReleaseData. A null entry does no harm,
// as delete ignores it.
void QMFxPrecomputedParticleTraceGroupBlock::DeleteTraces()
{
    for (int i = 0; i < m_apTraces.GetSize(); ++i)
        delete m_apTraces[i];
    // Drops the pointers just freed, so a second call or a later read starts from an empty list.
    m_apTraces.RemoveAll();
}

void QMFxPrecomputedParticleTraceGroupBlock::ReleaseData()
{
    DeleteTraces();
    // Goes together with the deletion, so that the block does not pass for read while its list is
    // empty.
    m_bRead = false;
}

bool QMFxPrecomputedParticleTraceGroupBlock::WriteBlock() { return WriteDocument(QDL_CODE_LOCATION); }

void QMFxPrecomputedParticleTraceGroupBlock::ReadRoot(const qdl::XmlElement* pRoot)
{
    m_iCaseID = GetInt(pRoot, "CaseID", -1);
    m_iGroupID = GetInt(pRoot, "GroupID", 0);
    m_iVectorResultId = GetInt(pRoot, "VectorResultId", -1);
    m_iMapScalarResultId = GetInt(pRoot, "MapScalarResultId", -1);
    // Traces keep document order: the third Trace element becomes index 2 in GetTrace. An absent
    // ID becomes -1, and the trace is still added.
    for (const qdl::XmlElement* pElement = FirstChild(pRoot, "Trace"); pElement;
         pElement = NextSibling(pElement, "Trace")) {
        QMFxPrecomputedParticleTrace* pTrace = new QMFxPrecomputedParticleTrace;
        pTrace->iPositionsBlockID = GetInt(pElement, "PositionsBlockID", -1);
        pTrace->iTimeStampsBlockID = GetInt(pElement, "TimeStampsBlockID", -1);
        pTrace->iMapScalarsBlockID = GetInt(pElement, "MapScalarsBlockID", -1);
        m_apTraces.Add(pTrace);
    }
}

bool QMFxPrecomputedParticleTraceGroupBlock::WriteRoot(qdl::XmlElement* pRoot) const
{
    SetInt(pRoot, "CaseID", m_iCaseID);
    // Passed on even at -1, because ReadRoot turns a missing group ID into 0.
    SetInt(pRoot, "GroupID", m_iGroupID);
    SetInt(pRoot, "VectorResultId", m_iVectorResultId);
    SetInt(pRoot, "MapScalarResultId", m_iMapScalarResultId);
    // The first null trace or failed child ends the writing with false; the traces before it are
    // then already under the root.
    for (int i = 0; i < m_apTraces.GetSize(); ++i) {
        const QMFxPrecomputedParticleTrace* pTrace = m_apTraces[i];
        QDL_ASSERT(pTrace);
        qdl::XmlElement* pElement = pTrace ? AddChild(pRoot, "Trace") : nullptr;
        if (!pElement)
            return false;
        SetInt(pElement, "PositionsBlockID", pTrace->iPositionsBlockID);
        SetInt(pElement, "TimeStampsBlockID", pTrace->iTimeStampsBlockID);
        SetInt(pElement, "MapScalarsBlockID", pTrace->iMapScalarsBlockID);
    }
    return true;
}
