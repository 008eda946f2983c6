// The request for one set.
#include "QMOFEMSetSpec.h"

QMFEMSetSpec::QMFEMSetSpec(const QMFEMSetSpec& other) : QMFEMSetSpec() { *this = other; }

QMFEMSetSpec& QMFEMSetSpec::operator=(const QMFEMSetSpec& other)
{
    m_iSetID = other.m_iSetID;
    // Also covers self assignment, since SetFEMGeometries recognises its own array.
    SetFEMGeometries(other.m_apFEMGeometries);
    return *this;
}

QMFEMSetSpec::~QMFEMSetSpec() { m_apFEMGeometries.RemoveAll(); }

int QMFEMSetSpec::SetFEMGeometries(const GeometryArray& apGeometries)
{
    // Emptying the array first would lose the very geometries that are to be added, so the held
    // array passed to itself is left as it is.
    if (&apGeometries == &m_apFEMGeometries) return GetNumFEMGeometries();
    m_apFEMGeometries.RemoveAll();
    for (int i = 0; i < apGeometries.GetSize(); ++i) m_apFEMGeometries.Add(apGeometries.GetAt(i));
    return GetNumFEMGeometries();
}

QMDataFEMGeometry* QMFEMSetSpec::GetFEMGeometry(int iGeometryID) const
{
    for (int i = 0; i < m_apFEMGeometries.GetSize(); ++i) {
        QMDataFEMGeometry* pGeometry = m_apFEMGeometries.GetAt(i);
        // Slots may be null, so the pointer is tested before its ID is read.
        if (pGeometry && pGeometry->GetID() == iGeometryID) return pGeometry;
    }
    return nullptr;
}
