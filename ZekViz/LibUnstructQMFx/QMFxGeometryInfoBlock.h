#pragma once
// QMFxGeometryInfoBlock: per geometry index the parts with their IDs, parent
// IDs, names and boundary-condition flags (block type "GeometryInfo"); no data
// entries.

#include "QMFxBlock.h"

#include <vector>

struct QMFxPartInfo {
    QMFxPartInfo() : iPartID(-1), iParentPartID(-1), bBoundaryCondition(false) {}
    QMFxPartInfo(int iID, int iParentID, const QMString& sName, bool bBC)
        : iPartID(iID), iParentPartID(iParentID), sPartName(sName), bBoundaryCondition(bBC)
    {
    }
    int iPartID;
    int iParentPartID;
    QMString sPartName;
    bool bBoundaryCondition;
};

class QMFxGeometryInfo {
public:
    QMFxGeometryInfo() {}
    explicit QMFxGeometryInfo(int iNumParts) : m_partInfos(iNumParts > 0 ? static_cast<size_t>(iNumParts) : 0) {}

    int GetNumParts() const { return static_cast<int>(m_partInfos.size()); }
    void AddPartInfo(int iPartID, int iParentPartID, const QMString& sName, bool bBoundaryCondition)
    {
        m_partInfos.emplace_back(iPartID, iParentPartID, sName, bBoundaryCondition);
    }
    void AddPartInfo(const QMFxPartInfo& partInfo) { m_partInfos.push_back(partInfo); }
    // Index range asserted; a bad index changes nothing / gives a default.
    void SetPartInfo(int iIndex, const QMFxPartInfo& partInfo);
    QMFxPartInfo GetPartInfo(int iIndex) const;

    std::vector<QMFxPartInfo> m_partInfos;
};

class QMFxGeometryInfoBlock : public QMFxBlock {
public:
    QMFxGeometryInfoBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxGeometryInfoBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;

    // New entries are empty; entries beyond the length are dropped.
    void SetGeometryCountPerState(int iCount);
    int GetGeometryCountPerState() const { return static_cast<int>(m_geometryInfos.size()); }
    QMFxGeometryInfo GetGeometryInfo(int iGeometryIndex) const;
    void SetGeometryInfo(int iGeometryIndex, const QMFxGeometryInfo& geometryInfo);

private:
    std::vector<QMFxGeometryInfo> m_geometryInfos;
};
