#pragma once
// QMFDescriptionBlock: a free text describing the file's model (type 4,
// "*DESCRIPTION"). ASCII only: the lines between a "%BEGIN" line (the first
// of the block) and a "%END" line, joined as read, each with its line end;
// read whole by the parse pass. Lines the parser skips everywhere (blank and
// comment lines) are not part of the text.
//
// In a binary file the parser skips the type's frames as unknown blocks, and
// the block neither parses nor writes there.

#include "QMOQMFBlock.h"

class QMFDescriptionBlock : public QMFBlock {
public:
    QMFDescriptionBlock(QMFParser* pParser, int iID);

    // Replaces the text by the file's.
    bool ParseBlock() override;
    bool ReadBlock() override;
    // Needs a parsed block.
    bool WriteBlock() override;
    // Lines of the text: 0 for an empty text, else the line feeds plus one,
    // less one when the text ends with a line feed.
    int GetNumItems() override;
    // The text stays.
    void ReleaseData() override { m_bRead = false; }

    const QMString& GetDescription() const { return m_sDescription; }

private:
    QMString m_sDescription;
};
