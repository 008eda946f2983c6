#pragma once
// QMFTarvinStateInfoBlock: the states of a file's results (type 30,
// "*TARVINSTATEINFO"): per state an ID, its step, a name, a reference value
// with its kind, a group flag and a parent state.
//
// ASCII: per state keyword lines only, "%STATE_ID n" first, then "%STEP n",
// "%STATE_NAME \"..\"", "%REF_VALUE x", "%REF_TIME" / "%REF_FREQUENCY" /
// "%REF_LOADCASE" / "%REF_OTHER", "%GROUP", "%PARENT n". Binary: header {12,
// data size, count}, then records of 112 bytes {size, 0, ID, step, 80-byte
// name, reference value, kind, group, parent}; a record of 100 to 111 bytes
// holds the fields that fit, the others keep their defaults.
//
// After a read, a negative ID becomes the step and a blank name "State <ID>".

#include "QMOQMFBlock.h"
#include "QMOTemplateArray.h"

#include <cfloat>

struct QMFTarvinStateInfo {
    QMFTarvinStateInfo()
        : iStateID(-1), iStep(-1), sStateName(L""), fRefValue(FLT_MAX), iRefType(0), bGroup(false), iParentID(-1)
    {
    }
    int iStateID;
    int iStep;
    QMString sStateName;
    float fRefValue;  // undefined while not below 2.99e38
    int iRefType;     // 0 time, 1 frequency, 2 load case, 3 other
    bool bGroup;
    int iParentID;    // negative: none
};

class QMFTarvinStateInfoBlock : public QMFBlock {
public:
    QMFTarvinStateInfoBlock(QMFParser* pParser, int iID);
    ~QMFTarvinStateInfoBlock() override;

    bool ParseBlock() override;
    // A block of no states stays unread.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // The records held, or while there are none the parsed count.
    int GetNumItems() override;
    // Deletes the records; the parsed count stays.
    void ReleaseData() override;

    int GetNumStateInfos() const { return m_apStateInfo.GetSize(); }
    // Assert "iIndex >= 0 && iIndex < m_apStateInfo.GetSize()".
    QMFTarvinStateInfo* GetStateInfo(int iIndex);
    const QMFTarvinStateInfo* GetStateInfo(int iIndex) const;
    // The first record of the ID, -1 / null when none.
    int FindStateInfoIndex(int iStateID) const;
    QMFTarvinStateInfo* GetStateInfoByID(int iStateID);
    const QMFTarvinStateInfo* GetStateInfoByID(int iStateID) const;
    // The first record of the step, null when none.
    QMFTarvinStateInfo* GetStateInfoByStep(int iStep);
    const QMFTarvinStateInfo* GetStateInfoByStep(int iStep) const;
    // Takes ownership; false for null.
    bool AddStateInfo(QMFTarvinStateInfo* pStateInfo);
    // The step of the last record, -1 when there is none.
    int GetLastStep() const;

private:
    bool ReadAscii();
    bool ReadBinaryRecords();
    bool WriteBinary();
    void DeleteRecords();

    int m_iNumStateInfos;
    QMOArray<QMFTarvinStateInfo*, QMFTarvinStateInfo*> m_apStateInfo;
};
