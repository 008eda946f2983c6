#pragma once
// QMFxStateInfoBlock: the states and state groups of a database (block type
// "StateInfo"), one "State" element each; no data entries.

#include "QMFxBlock.h"
#include "QMFxWrittenBlocks.h"
#include "QMOArray.h"
#include "QMOFEMTypeTexts.h"
#include "QMOTemplateArray.h"

#include <cfloat>
#include <string>
#include <vector>

// One state, or a group of states when m_bGroup is set.
struct QMFxStateInfo {
    int m_iID = -1;
    QMString m_sName;
    float m_fRefValue = FLT_MAX;  // FLT_MAX: no reference value
    QMFEMReferenceType m_iRefValueType = 0;
    int m_iParentID = -1;
    bool m_bGroup = false;
    // Export settings.
    bool m_bPolygonModel = true;
    bool m_bVisiblePartsOnly = false;
    bool m_bFirstOrderNodesOnly = false;
    QMIntArray m_aiVisibleSetIDs;
    QMIntArray m_aiPartFlags;
};

class QMFxStateInfoBlock : public QMFxBlock {
public:
    QMFxStateInfoBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxStateInfoBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;
    // The ids of the states and those of the groups, each sorted.
    QMFxWrittenBlocks::StateInfoIDs GetIDs() const;
    // Those of a block's document given as its bytes (the "ID" and "Group"
    // of each "State", as ReadBlock reads them); false when the bytes are no
    // state info block document.
    static bool IDsOfDocument(const std::string& sBytes, QMFxWrittenBlocks::StateInfoIDs* pIDs);

    int GetNumStateInfos() const { return m_apStateInfo.GetSize(); }
    // The record at a valid index (asserted); null otherwise.
    QMFxStateInfo* GetStateInfo(int iIndex);
    const QMFxStateInfo* GetStateInfo(int iIndex) const;
    // The first record, state or group, with that ID, or null.
    QMFxStateInfo* FindStateInfo(int iID);
    const QMFxStateInfo* FindStateInfo(int iID) const;
    QMFxStateInfo* GetStateInfoByID(int iID) { return FindStateInfo(iID); }
    const QMFxStateInfo* GetStateInfoByID(int iID) const { return FindStateInfo(iID); }
    // Takes the record.
    bool AddStateInfo(QMFxStateInfo* pStateInfo);

    // "TIME", "FREQUENCY", "LOADCASE" (any case) give 0 to 2; any other text 3.
    static QMFEMReferenceType ReferenceValueTypeFromText(const QMString& sText);
    // "Time", "Frequency", "LoadCase", "Other"; "Unknown" for other codes.
    static QMString ReferenceValueTypeToText(QMFEMReferenceType type);

private:
    QMOArray<QMFxStateInfo*, QMFxStateInfo*> m_apStateInfo;
};
