#pragma once
// QMFDirections: direction vectors (type 28, "*DIRECTIONS") that element
// groups name by block ID. ASCII: one line "x y z" per direction ('%' lines
// are none); binary: header {12, data size, count}, three floats each.

#include "QMOArray.h"
#include "QMOQMFBlock.h"

class QMFDirections : public QMFBlock {
public:
    QMFDirections(QMFParser* pParser, int iID);

    bool VerifyBlock() override { return true; }
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // The parsed count (0 for a block built in memory).
    int GetNumItems() override { return m_iNumDirections; }
    void ReleaseData() override { m_bRead = false; }

    // Room for n vectors, all held (set them one by one); the parsed count stays.
    void SetNumDirections(int n);
    // Asserts "(iDirIndex >= 0) && (iDirIndex < m_aDirections.GetNumItems())".
    void SetDirection(const QMVector& direction, int iDirIndex);
    const QMVectorArray& GetDirections() const { return m_aDirections; }

private:
    int m_iNumDirections;
    QMVectorArray m_aDirections;
};
