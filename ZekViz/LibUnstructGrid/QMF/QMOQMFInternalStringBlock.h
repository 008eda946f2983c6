#pragma once
// QMFInternalStringBlock: one text (type 21, "*INTERNALSTRING"). ASCII:
// optional '%' lines, then the text's lines (each read back with its line
// end; blank and comment lines are lost). Binary: header {8, data size},
// then the text's narrow bytes without a terminator.

#include "QMOQMFBlock.h"

class QMFInternalStringBlock : public QMFBlock {
public:
    QMFInternalStringBlock(QMFParser* pParser, int iID);

    // The base text, a line break and the text.
    QMString GetInfoString() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Characters of the text.
    int GetNumItems() override { return m_sString.Length(); }
    // The text stays.
    void ReleaseData() override {}

    void SetString(QMString sString) { m_sString = sString; }
    const QMString& GetString() const { return m_sString; }

private:
    QMString m_sString;
};
