#pragma once
// QMFEMSetSpec: the request for one set: its ID (-1 when not specified) and
// the geometries whose parts the set's items refer to, each held by counted
// reference.

#include "QMODataFEMGeometry.h"
#include "QMOTemplateArrayEx.h"

class QMFEMSetSpec {
public:
    // Counted geometry pointers, in order; a slot may be null.
    typedef QMAEX<QMDataFEMGeometry*, QMARC<QMDataFEMGeometry*>, QMADP*, QMANP<QMDataFEMGeometry*, QMADP*> >
        GeometryArray;

    QMFEMSetSpec() : m_iSetID(-1) {}
    // The copy takes its own references.
    QMFEMSetSpec(const QMFEMSetSpec& other);
    QMFEMSetSpec& operator=(const QMFEMSetSpec& other);
    // Releases every geometry.
    virtual ~QMFEMSetSpec();

    int GetSetID() const { return m_iSetID; }
    void SetSetID(int iID) { m_iSetID = iID; }
    // Releases the held geometries, then holds those of the array in order:
    // the new count.
    int SetFEMGeometries(const GeometryArray& apGeometries);
    int GetNumFEMGeometries() const { return m_apFEMGeometries.GetSize(); }
    // The first held geometry with the ID, or null.
    QMDataFEMGeometry* GetFEMGeometry(int iGeometryID) const;

private:
    int m_iSetID;
    GeometryArray m_apFEMGeometries;
};
