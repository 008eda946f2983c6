// The request for one result.
#include "QMOFEMResultSpec.h"

QMFEMResultSpec::QMFEMResultSpec(const QMFEMResultSpec& other) : QMFEMResultSpec() { *this = other; }

// Needs no self test: the IDs are assigned to themselves and the setter returns on an equal
// pointer.
QMFEMResultSpec& QMFEMResultSpec::operator=(const QMFEMResultSpec& other)
{
    m_iStateID = other.m_iStateID;
    m_iFEMModelID = other.m_iFEMModelID;
    m_iResultID = other.m_iResultID;
    m_iSectionID = other.m_iSectionID;
    m_iOption = other.m_iOption;
    SetFEMGeometry(other.m_pFEMGeometry);
    return *this;
}

QMFEMResultSpec::~QMFEMResultSpec() { SetFEMGeometry(nullptr); }

void QMFEMSpecSetGeometry(QMDataFEMGeometry** ppHeld, QMDataFEMGeometry* pNew)
{
    if (pNew == *ppHeld) return;
    QMDataFEMGeometry* pOld = *ppHeld;
    *ppHeld = pNew;
    // The new geometry is counted before the old one is released, so it stays alive even if that
    // release drops another reference to it.
    QMRefCountClass::AddRef(pNew);
    QMRefCountClass::Release(pOld);
}
