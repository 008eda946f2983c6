#pragma once
// QMFUnknownBlock: stands for a block whose content the program does not
// interpret (*PARTATTRIBUTES, *SETTINGS, *ITEMS); it is only skipped. Its
// m_blockType stays 36, so the store files it under *UNKNOWN; the type found
// in the file is kept apart. The format does not write unknown blocks.

#include "QMOQMFBlock.h"

class QMFUnknownBlock : public QMFBlock {
public:
    QMFUnknownBlock(QMFParser* pParser, int iID, QMFBlockType realBlockType);

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Writes nothing and fails.
    bool WriteBlock() override { return false; }
    // Header size + data size after a binary parse; -1 in an ASCII file.
    int GetNumItems() override { return m_iHeaderSize + m_iDataSize; }
    void ReleaseData() override {}

    QMFBlockType GetRealBlockType() const { return m_realBlockType; }

private:
    int m_iHeaderSize;
    QMFBlockType m_realBlockType;
};
