/*
 * Stores and compares the settings of one iso surface. The setters write through SetCounted
 * instead of assigning the fields directly, and the equality test adds this class's own fields to
 * the comparison made by the base.
 */
#include "QMOIsoSurfaceParameters.h"

#include "QMOMath.h"

QMIsoSurfaceParameters::QMIsoSurfaceParameters()
    : QMFeatureParameters(L"Iso surface", true), m_fIsoValue(0.0), m_bIsoScalarFlag(true)
{
}

QMIsoSurfaceParameters::~QMIsoSurfaceParameters() {}

// Because the base's counters take part, two sets with the same settings are still unequal when
// their counters differ.
QMbool QMIsoSurfaceParameters::operator==(const QMIsoSurfaceParameters& other) const
{
    return IsEqualTo(other) && QMFeq(m_fIsoValue, other.m_fIsoValue, 1e-12) &&
           m_isoScalarResultID == other.m_isoScalarResultID && m_bIsoScalarFlag == other.m_bIsoScalarFlag &&
           m_contourResultID == other.m_contourResultID;
}

void QMIsoSurfaceParameters::SetIsoValue(double fIsoValue) { SetCounted(m_fIsoValue, fIsoValue); }

void QMIsoSurfaceParameters::SetIsoScalarResultID(const QMResultID& id) { SetCounted(m_isoScalarResultID, id); }

void QMIsoSurfaceParameters::SetIsoScalarFlag(QMbool bFlag) { SetCounted(m_bIsoScalarFlag, bFlag); }

void QMIsoSurfaceParameters::SetContourResultID(const QMResultID& id) { SetCounted(m_contourResultID, id); }

int QMIsoSurfaceParametersArray::FindByID(int iID) const { return QMFindParametersByID(*this, iID); }
