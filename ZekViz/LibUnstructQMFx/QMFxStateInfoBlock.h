#pragma once
// QMFxStateInfoBlock: the states and state groups of a database (block type
// "StateInfo"), one "State" element each; no data entries.

#include "QMFxBlock.h"
#include "QMFxWrittenBlocks.h"
#include "QMOArray.h"
#include "QMOFEMTypeTexts.h"
#include "QMOTemplateArray.h"

#include <cfloat>
#include <memory>
#include <string>
#include <unordered_map>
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

    // The records, states and groups, in block order. A record's ID and
    // m_bGroup are fixed once it is added: the look-ups below index them, each
    // at a cost that does not grow with the block.
    int GetNumStateInfos() const { return static_cast<int>(m_apStateInfo.size()); }
    // The record at a valid index (asserted); null otherwise.
    QMFxStateInfo* GetStateInfo(int iIndex);
    const QMFxStateInfo* GetStateInfo(int iIndex) const;
    // The first record, state or group, with that ID, or null.
    QMFxStateInfo* FindStateInfo(int iID);
    const QMFxStateInfo* FindStateInfo(int iID) const;
    QMFxStateInfo* GetStateInfoByID(int iID) { return FindStateInfo(iID); }
    const QMFxStateInfo* GetStateInfoByID(int iID) const { return FindStateInfo(iID); }
    // The states alone (or the groups alone), in block order: their count, the
    // one at an index among them (null past them), and the index among the
    // states of the first state with that ID (-1 when none).
    int GetNumStates() const { return static_cast<int>(m_aiStates.size()); }
    int GetNumGroups() const { return static_cast<int>(m_aiGroups.size()); }
    const QMFxStateInfo* GetState(int iStateIndex) const;
    const QMFxStateInfo* GetGroup(int iGroupIndex) const;
    int FindStateIndex(int iID) const;
    // Takes the record.
    bool AddStateInfo(QMFxStateInfo* pStateInfo);

    // "TIME", "FREQUENCY", "LOADCASE" (any case) give 0 to 2; any other text 3.
    static QMFEMReferenceType ReferenceValueTypeFromText(const QMString& sText);
    // "Time", "Frequency", "LoadCase", "Other"; "Unknown" for other codes.
    static QMString ReferenceValueTypeToText(QMFEMReferenceType type);

private:
    std::vector<std::unique_ptr<QMFxStateInfo>> m_apStateInfo;
    // Record indices of the states and of the groups, in block order; the
    // index of each record among its kind; ID -> the first record of the ID;
    // for an ID whose first record is a group, the index among the states of
    // its first state (a document of another writer may hold both).
    std::vector<int> m_aiStates;
    std::vector<int> m_aiGroups;
    std::vector<int> m_aiIndexInKind;
    std::unordered_map<int, int> m_firstRecordOfID;
    std::unordered_map<int, int> m_firstStateAfterGroup;
};
