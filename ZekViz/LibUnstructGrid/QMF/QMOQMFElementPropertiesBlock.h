#pragma once
// QMFElementPropertiesBlock: one property ID per element of one element
// block, in that block's element order, under a name (type 34,
// "*ELEMENTPROPERTIES"). ASCII: "%NAME \"..\"", "%ELEMENTS #id", and one
// line per ID (a line counts when it begins with an integer; its first one is
// taken). Binary: header {96, data size, count, element block ID, 80-byte
// name}, then the IDs as ints.
//
// Verification needs the element block and, when that block knows its
// element count (not between its binary parse and its read), as many
// elements as IDs.

#include "QMOArray.h"
#include "QMOQMFBlock.h"

class QMFElementPropertiesBlock : public QMFBlock {
public:
    QMFElementPropertiesBlock(QMFParser* pParser, int iID);

    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumPropertyIDs; }
    // Empties the IDs (their storage stays); the count stays.
    void ReleaseData() override;

    // Copies the IDs; their number. Asserts "paiPropertyIDs".
    int SetPropertyIDs(const QMIntArray* paiPropertyIDs);
    const QMIntArray& GetPropertyIDs() const { return m_aiPropertyIDs; }
    // 0 and below: not set.
    void SetElementBlockID(int iElementBlockID) { m_iElementBlockID = iElementBlockID; }
    int GetElementBlockID() const { return m_iElementBlockID; }
    void SetName(const QMString& sName) { m_sName = sName; }
    const QMString& GetName() const { return m_sName; }

private:
    bool ParseBinary();
    // ASCII: the "%NAME" and "%ELEMENTS" lines stored, the ID lines counted
    // or (with bAppend) appended.
    bool WalkAsciiLines(bool bAppend);

    QMIntArray m_aiPropertyIDs;
    int m_iNumPropertyIDs;
    QMString m_sName;
    int m_iElementBlockID;
};
