#pragma once
// QMFEMGeometrySpec: the request for one geometry of a database: geometry,
// state and FEM model IDs, each -1 when not specified.

class QMFEMGeometrySpec {
public:
    QMFEMGeometrySpec() : m_iGeometryID(-1), m_iStateID(-1), m_iFEMModelID(-1) {}
    QMFEMGeometrySpec(const QMFEMGeometrySpec&) = default;
    QMFEMGeometrySpec& operator=(const QMFEMGeometrySpec&) = default;
    virtual ~QMFEMGeometrySpec();

    int GetGeometryID() const { return m_iGeometryID; }
    void SetGeometryID(int iID) { m_iGeometryID = iID; }
    int GetStateID() const { return m_iStateID; }
    void SetStateID(int iID) { m_iStateID = iID; }
    int GetFEMModelID() const { return m_iFEMModelID; }
    void SetFEMModelID(int iID) { m_iFEMModelID = iID; }

private:
    int m_iGeometryID;
    int m_iStateID;
    int m_iFEMModelID;
};
