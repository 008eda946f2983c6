/*
 * Stores and compares the settings of one iso volume. As the setters write through SetCounted, a
 * new field should be set the same way and also be added to the equality test.
 */
#include "QMOIsoVolumeParameters.h"

#include "QMOMath.h"

QMIsoVolumeParameters::QMIsoVolumeParameters()
    : QMFeatureParameters(L"Iso volume", true), m_fMinIsoValue(0.0), m_fMaxIsoValue(0.0), m_bIsoScalarFlag(true)
{
}

QMIsoVolumeParameters::~QMIsoVolumeParameters() {}

// Each bound is compared with its own counterpart, so a band set as 1 to 2 differs from one set as
// 2 to 1.
QMbool QMIsoVolumeParameters::operator==(const QMIsoVolumeParameters& other) const
{
    return IsEqualTo(other) && QMFeq(m_fMinIsoValue, other.m_fMinIsoValue, 1e-12) &&
           QMFeq(m_fMaxIsoValue, other.m_fMaxIsoValue, 1e-12) && m_isoScalarResultID == other.m_isoScalarResultID &&
           m_bIsoScalarFlag == other.m_bIsoScalarFlag;
}

void QMIsoVolumeParameters::SetMinIsoValue(double fMinIsoValue) { SetCounted(m_fMinIsoValue, fMinIsoValue); }

void QMIsoVolumeParameters::SetMaxIsoValue(double fMaxIsoValue) { SetCounted(m_fMaxIsoValue, fMaxIsoValue); }

void QMIsoVolumeParameters::SetIsoScalarResultID(const QMResultID& id) { SetCounted(m_isoScalarResultID, id); }

void QMIsoVolumeParameters::SetIsoScalarFlag(QMbool bFlag) { SetCounted(m_bIsoScalarFlag, bFlag); }

int QMIsoVolumeParametersArray::FindByID(int iID) const { return QMFindParametersByID(*this, iID); }
