#pragma once
// QMFxPrecomputedIsosurfaceBlock: one precomputed iso surface (block type
// "PrecomputedIsosurface"): the iso value and its result, the results shown,
// the draw settings and per state the parts of the surface.

#include "QMFxPrecomputedBlock.h"

struct QMFxPrecomputedIsosurfaceState : QMFxPrecomputedPartsState {};

class QMFxPrecomputedIsosurfaceBlock : public QMFxPrecomputedIsoBlock<QMFxPrecomputedIsosurfaceState> {
public:
    QMFxPrecomputedIsosurfaceBlock(QMFxDatabase* pDatabase, int iID);

    bool WriteBlock() override;

    int GetIsosurfaceID() const { return m_iIsosurfaceID; }
    void SetIsosurfaceID(int iID) { m_iIsosurfaceID = iID; }
    double GetIsoValue() const { return m_dIsoValue; }
    void SetIsoValue(double dValue) { m_dIsoValue = dValue; }

private:
    void ReadRoot(const qdl::XmlElement* pRoot) override;
    bool WriteRoot(qdl::XmlElement* pRoot) const override;

    int m_iIsosurfaceID;
    double m_dIsoValue;
};
