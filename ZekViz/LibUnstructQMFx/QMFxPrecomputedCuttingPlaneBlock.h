#pragma once
// QMFxPrecomputedCuttingPlaneBlock: one precomputed cutting plane (block type
// "PrecomputedCuttingPlane"): the plane, its draw settings and per state the
// parts of the cut surface, each with its colour, and an optional grid.

#include "QMFxPrecomputedBlock.h"
#include "QMOVector.h"

struct QMFxPrecomputedCuttingPlaneState : QMFxPrecomputedGridState {};

class QMFxPrecomputedCuttingPlaneBlock : public QMFxPrecomputedSurfaceBlock<QMFxPrecomputedCuttingPlaneState> {
public:
    QMFxPrecomputedCuttingPlaneBlock(QMFxDatabase* pDatabase, int iID);

    bool WriteBlock() override;

    int GetCuttingPlaneID() const { return m_iCuttingPlaneID; }
    void SetCuttingPlaneID(int iID) { m_iCuttingPlaneID = iID; }
    QMVector GetPoint() const { return m_point; }
    void SetPoint(const QMVector& point) { m_point = point; }
    // Stored as given, not normalised.
    QMVector GetNormal() const { return m_normal; }
    void SetNormal(const QMVector& normal) { m_normal = normal; }
    double GetGridSpacing() const { return m_dGridSpacing; }
    void SetGridSpacing(double dSpacing) { m_dGridSpacing = dSpacing; }
    bool GetUseClipping() const { return m_bUseClipping; }
    void SetUseClipping(bool bUse) { m_bUseClipping = bUse; }
    bool GetGridLinesVisible() const { return m_bGridLinesVisible; }
    void SetGridLinesVisible(bool bVisible) { m_bGridLinesVisible = bVisible; }

private:
    void ReadRoot(const qdl::XmlElement* pRoot) override;
    bool WriteRoot(qdl::XmlElement* pRoot) const override;

    int m_iCuttingPlaneID;
    QMVector m_point;
    QMVector m_normal;
    double m_dGridSpacing;
    bool m_bUseClipping;
    bool m_bGridLinesVisible;
};
