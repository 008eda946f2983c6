#pragma once
// QMFUserBlock: a block of the application's own (type 20, "*USER") whose
// content is skipped in both passes; writing it writes nothing.

#include "QMOQMFBlock.h"

class QMFUserBlock : public QMFBlock {
public:
    QMFUserBlock(QMFParser* pParser, int iID);

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Writes nothing.
    bool WriteBlock() override { return true; }
    int GetNumItems() override { return 0; }
    void ReleaseData() override {}

private:
    // ASCII: the lines up to the next block line.
    bool SkipLines();
};
