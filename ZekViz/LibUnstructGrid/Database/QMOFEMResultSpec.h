#pragma once
// QMFEMResultSpec: the request for one result of any kind: state, FEM model,
// result and section IDs (-1 when not specified), a reader option (1) and
// the geometry the result's values refer to, held by counted reference.

#include "QMODataFEMGeometry.h"

// The counted geometry pointer of a request: the same pointer changes
// nothing; otherwise *ppHeld is released and pNew (null allowed) counted.
void QMFEMSpecSetGeometry(QMDataFEMGeometry** ppHeld, QMDataFEMGeometry* pNew);

class QMFEMResultSpec {
public:
    QMFEMResultSpec()
        : m_iStateID(-1), m_iFEMModelID(-1), m_iResultID(-1), m_iSectionID(-1), m_iOption(1), m_pFEMGeometry(nullptr)
    {
    }
    // The copy takes its own reference on the geometry.
    QMFEMResultSpec(const QMFEMResultSpec& other);
    QMFEMResultSpec& operator=(const QMFEMResultSpec& other);
    // Releases the geometry.
    virtual ~QMFEMResultSpec();

    int GetStateID() const { return m_iStateID; }
    void SetStateID(int iID) { m_iStateID = iID; }
    int GetFEMModelID() const { return m_iFEMModelID; }
    void SetFEMModelID(int iID) { m_iFEMModelID = iID; }
    int GetResultID() const { return m_iResultID; }
    void SetResultID(int iID) { m_iResultID = iID; }
    int GetSectionID() const { return m_iSectionID; }
    void SetSectionID(int iID) { m_iSectionID = iID; }
    int GetOption() const { return m_iOption; }
    void SetOption(int iOption) { m_iOption = iOption; }
    // Borrowed; may be null.
    QMDataFEMGeometry* GetFEMGeometry() const { return m_pFEMGeometry; }
    // The same pointer changes nothing; otherwise the held geometry is
    // released and the new one (null allowed) counted.
    void SetFEMGeometry(QMDataFEMGeometry* pGeometry) { QMFEMSpecSetGeometry(&m_pFEMGeometry, pGeometry); }

private:
    int m_iStateID;
    int m_iFEMModelID;
    int m_iResultID;
    int m_iSectionID;
    int m_iOption;
    QMDataFEMGeometry* m_pFEMGeometry;
};
