#pragma once
// QMFxResultBlock: one result of a database (block type "Results"): its kind,
// mapping, identity, display defaults, derivation, free attributes and, per
// state, the IDs of the result values blocks holding its values. No data
// entries; everything but the states is meta data, read while parsing.

#include "QMFxBlock.h"
#include "QMFxWrittenBlocks.h"
#include "QMOArray.h"
#include "QMOIds.h"
#include "QMOTemplateArray.h"

#include <map>

// One state of a result or transformation results block.
struct QMFxResultState {
    int m_iStateID = -1;
    QMIntArray m_aiBlockIDs;
    // A stored "ID" that is no whole decimal integer ("abc", "2.5", "0x2",
    // "", "2147483648"): the state reads as ID -1 and is written back with
    // the stored text.
    bool m_bIDUnread = false;
    qdl::String m_sUnreadID;
};

// The owned states of a result or transformation results block and their
// "State" children in the block document.
class QMFxResultStates {
public:
    QMFxResultStates() = default;
    QMFxResultStates(const QMFxResultStates&) = delete;
    QMFxResultStates& operator=(const QMFxResultStates&) = delete;
    ~QMFxResultStates() { DeleteAll(); }

    void DeleteAll();
    // Takes the state.
    bool Add(QMFxResultState* pState);
    int GetSize() const { return m_apStates.GetSize(); }
    QMFxResultState* Get(int iIndex);
    QMFxResultState* operator[](int iIndex) const { return m_apStates[iIndex]; }
    // The first state with exactly that ID, or null.
    QMFxResultState* FindFirst(int iStateID) const;

    // One "State" child per state, with its "ResultValues" when it has IDs.
    bool Write(qdl::XmlElement* pRoot) const;
    // Appends a state per "State" child of pRoot. An "ID" is read as a whole
    // decimal integer only; a missing one reads as -1.
    bool Read(const qdl::XmlElement* pRoot);
    // The states with the block ids each lists, as the checks keep them.
    QMFxWrittenBlocks::ResultStates Summary() const;
    // The states in the document of the stored block (its file name set);
    // false when it cannot be read.
    static bool ReadStored(QMFxBlock& stored, QMFxWrittenBlocks::ResultStates* pStates);

private:
    QMOArray<QMFxResultState*, QMFxResultState*> m_apStates;
};

class QMFxResultBlock : public QMFxBlock {
public:
    QMFxResultBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxResultBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;
    bool ReadMetaData() override;
    // A result values block written already whose items do not match its
    // target under this block's mapping (QMFxWrittenBlocks::CheckValuesCount).
    // Its states are judged against the state info block by the close
    // (QMFxWrittenBlocks::CheckStatesListed).
    bool CheckForWrite(qdl::String* psReason) override;

    const QMString& GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    int GetResultType() const { return m_iResultType; }
    void SetResultType(int iType) { m_iResultType = iType; }
    int GetStrainType() const { return m_iStrainType; }
    void SetStrainType(int iType) { m_iStrainType = iType; }
    int GetResultMapping() const { return m_iResultMapping; }
    void SetResultMapping(int iMapping) { m_iResultMapping = iMapping; }
    QMResultID GetResultID() const { return m_resultID; }
    void SetResultID(const QMResultID& resultID) { m_resultID = resultID; }
    float GetDefaultScaleFactor() const { return m_fDefaultScaleFactor; }
    void SetDefaultScaleFactor(float fFactor) { m_fDefaultScaleFactor = fFactor; }
    bool GetRelativeDisplacements() const { return m_bRelativeDisplacements; }
    void SetRelativeDisplacements(bool bRelative) { m_bRelativeDisplacements = bRelative; }
    int GetBaseResultID() const { return m_iBaseResultID; }
    void SetBaseResultID(int iID) { m_iBaseResultID = iID; }
    int GetBaseResultType() const { return m_iBaseResultType; }
    void SetBaseResultType(int iType) { m_iBaseResultType = iType; }
    int GetDeriveOperation() const { return m_iDeriveOperation; }
    void SetDeriveOperation(int iOperation) { m_iDeriveOperation = iOperation; }

    // A name already present keeps its value.
    void AddAttribute(const QMString& sName, const QMString& sValue);
    // Empty when absent.
    QMString GetAttribute(const QMString& sName) const;
    // In name order.
    QMStringArray GetAttributeNames() const;

    // Takes the state.
    bool AddState(QMFxResultState* pState);
    int GetNumStates() const { return m_states.GetSize(); }
    QMFxResultState* GetState(int iIndex);
    const QMFxResultState* GetState(int iIndex) const;
    // The only state when it has ID -1, else the first with the ID; or null.
    QMFxResultState* FindState(int iStateID);
    const QMFxResultState* FindState(int iStateID) const;
    QMIntArray GetStateIDs() const;

private:
    struct NameLess {
        bool operator()(const QMString& a, const QMString& b) const { return a < b; }
    };
    bool ReadMetaDataFrom(const qdl::XmlElement* pRoot);

    QMString m_sName;
    int m_iResultType;
    int m_iStrainType;
    int m_iResultMapping;
    QMResultID m_resultID;
    float m_fDefaultScaleFactor;
    bool m_bRelativeDisplacements;
    std::map<QMString, QMString, NameLess> m_attributes;
    int m_iBaseResultID;
    int m_iDeriveOperation;
    int m_iBaseResultType;
    QMFxResultStates m_states;
};
