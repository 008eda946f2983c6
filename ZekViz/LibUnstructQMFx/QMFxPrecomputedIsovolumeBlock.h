#pragma once
// QMFxPrecomputedIsovolumeBlock: one precomputed iso volume (block type
// "PrecomputedIsovolume"): the value range and its result, the results shown,
// the draw settings with a texture name and an environment mapping flag
// (stored, not interpreted), and per state the parts of its surface.

#include "QMFxPrecomputedBlock.h"

struct QMFxPrecomputedIsovolumeState : QMFxPrecomputedPartsState {};

class QMFxPrecomputedIsovolumeBlock : public QMFxPrecomputedIsoBlock<QMFxPrecomputedIsovolumeState> {
public:
    QMFxPrecomputedIsovolumeBlock(QMFxDatabase* pDatabase, int iID);

    bool WriteBlock() override;

    int GetIsovolumeID() const { return m_iIsovolumeID; }
    void SetIsovolumeID(int iID) { m_iIsovolumeID = iID; }
    // The bounds are stored as given, in any order.
    double GetMinIsoValue() const { return m_dMinIsoValue; }
    void SetMinIsoValue(double dValue) { m_dMinIsoValue = dValue; }
    double GetMaxIsoValue() const { return m_dMaxIsoValue; }
    void SetMaxIsoValue(double dValue) { m_dMaxIsoValue = dValue; }
    QMString GetTextureName() const { return m_sTextureName; }
    void SetTextureName(QMString sTextureName) { m_sTextureName = sTextureName; }
    bool GetEnvironmentMapping() const { return m_bEnvironmentMapping; }
    void SetEnvironmentMapping(bool bMapping) { m_bEnvironmentMapping = bMapping; }

private:
    void ReadRoot(const qdl::XmlElement* pRoot) override;
    bool WriteRoot(qdl::XmlElement* pRoot) const override;

    int m_iIsovolumeID;
    double m_dMinIsoValue;
    double m_dMaxIsoValue;
    QMString m_sTextureName;
    bool m_bEnvironmentMapping;
};
