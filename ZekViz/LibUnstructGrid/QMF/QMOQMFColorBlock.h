#pragma once
// QMFColorBlock: a list of RGB colours, each optionally with an ID (type 2,
// "*COLORS"). ASCII only: keyword lines "%NO_ID" / "%WITH_ID" and
// "%BYTE_COLORS" / "%FLOAT_COLORS" (block-wide), then one line per colour,
// "r g b" or "id r g b". In memory the components lie between 0 and 1; byte
// components (the default) are divided by 255 when read, whichever lines
// the keywords stand between. The writer declares
// "%FLOAT_COLORS", so a written block reads back the colours it holds.
//
// In a binary file the parser skips the type's frames as unknown blocks, and
// the block neither parses nor writes there.

#include "QMOColor.h"
#include "QMOQMFBlock.h"

class QMFColorBlock : public QMFBlock {
public:
    QMFColorBlock(QMFParser* pParser, int iID);
    ~QMFColorBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Needs a parsed block with loaded colours.
    bool WriteBlock() override;
    // Colour lines counted by the parse pass.
    int GetNumItems() override { return m_iNumColors; }
    void ReleaseData() override;

    bool HasIDs() const { return m_bWithID; }
    bool HasByteColors() const { return m_bByteColors; }
    // GetNumItems entries after a read; null when none are loaded.
    const QMFloatColor* GetColors() const { return m_pColors; }
    const int* GetColorIDs() const { return m_piColorIDs; }

private:
    // The colour lines after the leading keyword lines.
    bool ReadColorLines();

    bool m_bWithID;
    bool m_bByteColors;
    QMFloatColor* m_pColors;
    int* m_piColorIDs;
    int m_iNumColors;
};
