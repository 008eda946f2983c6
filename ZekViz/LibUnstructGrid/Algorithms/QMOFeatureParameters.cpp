/*
 * Holds the settings common to the feature parameter sets and records how often they were altered.
 * The single-value setters go through one counting helper, while the element visibility pair is
 * handled by hand. The counter also takes part in the comparison, so equality covers the history
 * of a set as well as its values.
 */
#include "QMOFeatureParameters.h"

#include "qdlAssert.h"

QMFeatureParameters::QMFeatureParameters(const wchar_t* pszName, QMbool bVectorFlag)
    : m_iID(-1), m_sName(pszName), m_bMapScalarFlag(true), m_bVectorFlag(bVectorFlag), m_bContourFlag(false),
      m_ubElementVisibleMask(0), m_ubElementVisibleCriterion(0), m_bUncountedFlag(false), m_iChangeCount(0)
{
}

QMFeatureParameters::~QMFeatureParameters() {}

QMbool QMFeatureParameters::IsEqualTo(const QMFeatureParameters& other) const
{
    // Sets with equal values but different counters are unequal: a name changed from A to B and
    // back to A leaves the counter 2 higher than in an untouched copy.
    return m_iChangeCount == other.m_iChangeCount && m_iID == other.m_iID && m_sName == other.m_sName &&
           m_mapScalarResultID == other.m_mapScalarResultID && m_bMapScalarFlag == other.m_bMapScalarFlag &&
           m_vectorResultID == other.m_vectorResultID && m_bVectorFlag == other.m_bVectorFlag &&
           m_bContourFlag == other.m_bContourFlag && m_ubElementVisibleMask == other.m_ubElementVisibleMask &&
           m_ubElementVisibleCriterion == other.m_ubElementVisibleCriterion &&
           m_bUncountedFlag == other.m_bUncountedFlag;
}

void QMFeatureParameters::SetID(int iID)
{
    // The initial ID of -1 therefore cannot be restored through this setter without raising the
    // assertion.
    QDL_ASSERT(iID >= 0);
    SetCounted(m_iID, iID);
}

void QMFeatureParameters::SetName(const QMString& sName) { SetCounted(m_sName, sName); }

void QMFeatureParameters::SetMapScalarResultID(const QMResultID& id) { SetCounted(m_mapScalarResultID, id); }

void QMFeatureParameters::SetMapScalarFlag(QMbool bFlag) { SetCounted(m_bMapScalarFlag, bFlag); }

void QMFeatureParameters::SetVectorResultID(const QMResultID& id) { SetCounted(m_vectorResultID, id); }

void QMFeatureParameters::SetVectorFlag(QMbool bFlag) { SetCounted(m_bVectorFlag, bFlag); }

void QMFeatureParameters::SetContourFlag(QMbool bFlag) { SetCounted(m_bContourFlag, bFlag); }

void QMFeatureParameters::SetElementVisibility(unsigned char ubMask, unsigned char ubCriterion)
{
    // Both values are compared before either is stored, so changing the two together adds 1; two
    // calls of SetCounted would add 2.
    if (m_ubElementVisibleMask == ubMask && m_ubElementVisibleCriterion == ubCriterion) return;
    m_ubElementVisibleMask = ubMask;
    m_ubElementVisibleCriterion = ubCriterion;
    ++m_iChangeCount;
}

void QMFeatureParameters::GetElementVisibility(unsigned char* pubElementVisibleMask,
                                               unsigned char* pubElementVisibleCriterion) const
{
    QDL_ASSERT(pubElementVisibleMask);
    QDL_ASSERT(pubElementVisibleCriterion);
    if (pubElementVisibleMask) *pubElementVisibleMask = m_ubElementVisibleMask;
    if (pubElementVisibleCriterion) *pubElementVisibleCriterion = m_ubElementVisibleCriterion;
}
