#pragma once
// QMFPartBlock: what the element and indexed face set blocks share, the
// part header: name, description, node block, colour, whether the items
// carry IDs, part ID and node mapping; its ASCII keyword lines, its binary
// header record of 124 bytes, and the node mapping's decision between node
// IDs and node indices (one-based in the file, zero-based in memory).
//
// ASCII keyword lines: "%NODES #id", "%NAME \"..\"", "%DESCRIPTION \"..\""
// (the element block also takes "#id" there), "%WITH_ID", "%NO_ID",
// "%COLORS r g b", "%PART_ID n", "%MAP_NODE_IDS", "%MAP_NODE_INDICES".
// Binary header record: header size, data size, node block ID, the name as
// an 80-byte text (read into the description), a colour (-1: none), the
// with-IDs int, two counts of the block, then the optional part ID and node
// mapping code, read only while the header size leaves room for them.

#include "QMOColor.h"
#include "QMOQMFBlock.h"

class QMFPartBlock : public QMFBlock {
public:
    ~QMFPartBlock() override;

    void SetName(const QMString& sName) { m_sName = sName; }
    // The name when there is one, else the description (a binary file
    // delivers the name into the description).
    QMString GetName() const;
    const QMString& GetDescription() const { return m_sDescription; }
    void SetPartID(int iPartID) { m_iPartID = iPartID; }
    int GetPartID() const { return m_iPartID; }
    // 0 automatic, 1 node IDs, 2 node indices.
    void SetNodeMapping(int iNodeMapping) { m_iNodeMapping = iNodeMapping; }
    int GetNodeMapping() const { return m_iNodeMapping; }
    void SetNodeBlockID(int iNodeBlockID) { m_iNodeBlockID = iNodeBlockID; }
    int GetNodeBlockID() const { return m_iNodeBlockID; }
    // Null when there is none; owned by the block.
    QMFloatColor* GetColor() const { return m_pColor; }
    // Creates the colour when there is none and copies the value.
    void SetColor(const QMFloatColor& color);

    // "\nName: <name>\nPart ID: <id>" (the name concatenated: it is file or caller text).
    QMString GetNameAndPartText() const;

    // Whether the connectivity values are node IDs: mapping 1, or automatic
    // with a node block of that ID in the parser that carries node IDs.
    // Otherwise they are node indices.
    bool UsesNodeIDs() const;

    // Before a write: how the connectivity values go into the file. The
    // mapping as set; an automatic one is kept when the parser holds the node
    // block, and otherwise written as what the values were read as (so they
    // are never shifted by a node block the file lacks). False, reported,
    // when that cannot be told for a block with node references
    // (bReferences). *piOffset: 0 for node IDs, 1 for indices.
    bool PrepareMappingForWrite(bool bReferences, int* piOffset);

protected:
    QMFPartBlock(QMFParser* pParser, int iID, int iNodeBlockID);

    // Back to the values of a new block, mapping automatic: a parse starts here.
    void ResetPartHeader(int iNodeBlockID);

    enum PartLine { PART_LINE_NONE, PART_LINE_APPLIED, PART_LINE_FAILED };
    // Applies an ASCII header keyword line; NONE when its first word is no
    // header keyword. With piDescriptionBlockID a "%DESCRIPTION" line holding
    // a '#' names a description block. "%NODES" without '#' fails with
    // pszMissingNodeBlock.
    PartLine ApplyPartLine(const QMString& sLine, int* piDescriptionBlockID, const wchar_t* pszMissingNodeBlock);
    static bool IsPartKeyword(const QMString& sWord);

    // Binary: the header record after its two size ints (the parser's
    // bytes-read counter reset before them): the fields up to the first count,
    // then the second count (when bSecondRequired or room is left; *piSecond
    // keeps its value otherwise), the optional part ID and mapping, and the
    // header bytes beyond them skipped.
    bool ReadPartHeader(int iHeaderSize, int* piCount, int* piSecond, bool bSecondRequired);
    // Binary: the whole 124-byte header record, GetName as its text (so a
    // block read from a binary file keeps it when written again), the colour
    // as -1.
    bool WritePartHeader(int iDataSize, bool bWithIDs, int iCount, int iSecond);
    // ASCII: "%NODES", the name line (with bNameAlways also for an empty name;
    // without bDescription GetName's text), the description (with
    // bDescription, when not blank), "%WITH_ID" / "%NO_ID", the mapping and the
    // part ID lines.
    void WritePartLines(bool bNameAlways, bool bDescription, bool bWithIDs);
    // After the values were decoded by UsesNodeIDs: remembers what they are.
    void NoteValuesMapping();
    // When values are given: remembers what they are if the parser holds the
    // node block that decides it.
    void NoteGivenValuesMapping();

    QMString m_sName;
    QMString m_sDescription;
    int m_iPartID;
    int m_iNodeBlockID;
    QMFloatColor* m_pColor;
    bool m_bWithIDs;
    int m_iNodeMapping;
    // What the values are (node IDs or indices) when the mapping is automatic
    // and they were read; automatic when not known.
    int m_iValuesMapping = 0;
    // The mapping the current write stores (PrepareMappingForWrite).
    int m_iWriteMapping = 0;
};
