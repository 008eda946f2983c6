#pragma once
// QMFElementBlock: the finite elements of one part (type 6, "*ELEMENTS"),
// grouped by element type, their nodes given as references into one node
// block (node IDs, or node indices: one-based in the file, zero-based in
// memory, as the node mapping decides, QMFPartBlock).
//
// ASCII: the part header lines, then the groups: an element keyword line
// ("%HEXAHEDRONS", ...) opens a group ("%CROSSECTIONS #id" and
// "%DIRECTIONS #id" lines name its beam blocks), and every other line is one
// element: [ID] node references. Element lines before any keyword line form
// a group of hexahedra. Binary: the 124-byte part header (counts: groups,
// group-headers flag; a 112-byte header has neither that flag nor part ID and
// mapping), then per group a 20-byte group header {20, element file code,
// elements, cross-sections ID, directions ID} (8 bytes, code and count, without
// group headers) and per element [ID] node references.
//
// A binary parse knows only the number of groups (of type 22, empty until the
// read); an ASCII parse knows every group's type and count. Polyhedra have no
// fixed node count and no form here: "%POLYHEDRONS" and AddElements of type
// 20 are refused. All elements carry IDs or none do: blocks whose groups
// differ in that are refused by AddElements and WriteBlock.

#include "QMOArray.h"
#include "QMOFEMElementTypes.h"
#include "QMOQMFPartBlock.h"
#include "QMOTemplateArray.h"

class QMDataFEMElements;

// One run of elements of one type.
struct QMFElementBlockGroup {
    QMFElementBlockGroup()
        : iElementType(QMFEM_NULL_ELEMENT), iNumElements(0), iCrossectionsBlockID(-1), iDirectionsBlockID(-1)
    {
    }
    QMFEMElementType iElementType;
    int iNumElements;
    // iNumElements x nodes per element, element after element.
    QMIntArray aiConnects;
    // One per element, or none.
    QMIntArray aiElementIDs;
    int iCrossectionsBlockID;  // -1: none
    int iDirectionsBlockID;    // -1: none
};

class QMFElementBlock : public QMFPartBlock {
public:
    QMFElementBlock(QMFParser* pParser, int iID);
    ~QMFElementBlock() override;

    // The base text, name, part ID, node block; after a read the element and
    // element node counts; the group count.
    QMString GetInfoString() override;
    // The node block exists (ID 0 is one), and the description block when one is named.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Elements of all groups (0 after a binary parse until the read).
    int GetNumItems() override;
    // Frees the connectivity and IDs; the groups keep type, count and references.
    void ReleaseData() override;

    // -- Elements (each asserts "!m_bParsed || m_bRead") -------------------
    int GetNumElements() const;
    int GetNumElementNodes() const;
    // -1 when the element's group holds no IDs or the index is past the end.
    int GetElementID(int iIndex) const;
    // The first element with the ID, -1 when none.
    int GetElementIndex(int iID) const;
    // All IDs in element order (asserts "paiElementIDs" and, at the end,
    // "paiElementIDs->GetNumItems() == iNumElements").
    void GetElementIDs(QMIntArray* paiElementIDs) const;
    // After a parse what the file says; for a built block whether the first
    // group with elements holds IDs.
    bool HasElementIDs() const;
    // False only between a binary parse and the read, while the groups are empty.
    bool KnowsElementCount() const { return !(m_bParsed && !m_bRead && m_bParsedBinary); }

    // -- Groups ----------------------------------------------------------
    int GetNumElementGroups() const { return m_apElementGroups.GetSize(); }
    // Asserts "(iEltGroupIdx >= 0) && (iEltGroupIdx < m_apElementGroups.GetSize())".
    QMFElementBlockGroup* GetElementGroup(int iEltGroupIdx) const;
    // 0 for an index outside the groups.
    int GetNumElementsInGroup(int iGroupIdx) const;
    // Takes ownership; false for null.
    bool AddElementGroup(QMFElementBlockGroup* pGroup);

    int GetDescriptionBlockID() const { return m_iDescriptionBlockID; }
    bool HasGroupHeaders() const { return m_bGroupHeaders; }

    // Appends iNumElements elements of the type, nodes per element values each
    // from piConnects (as the node mapping says) and, when given, their IDs;
    // they join the last group when it has the same type and block
    // references. Refused, the block unchanged: type 21 ("Illegal element
    // type"), 20 and codes outside the table, IDs given or not given unlike
    // the elements held ("Number of IDs does not match number of elements").
    bool AddElements(QMFEMElementType type, const int* piConnects, int iNumElements, const int* piElementIDs,
                     int iCrossectionsBlockID = -1, int iDirectionsBlockID = -1);

    // Reads one group's connectivity and IDs from the input (binary: the open
    // data section; ASCII: its element lines) and makes node indices
    // zero-based.
    bool ReadElements(QMFElementBlockGroup* pGroup);

    // A new element collection of the whole block, owned by the caller; null
    // when the groups' arrays do not match their counts.
    QMDataFEMElements* CreateFEMElements();

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinaryGroups();
    bool ReadAsciiElements(QMFElementBlockGroup* pGroup, int iNodes);
    // The checks every writer makes before it writes anything.
    bool CheckWritable(bool bAscii, std::int64_t* pllDataSize);
    bool WriteAscii(bool bWithIDs, int iOffset);
    bool WriteBinary(bool bWithIDs, int iOffset, int iDataSize);
    void DeleteGroups();

    int m_iDescriptionBlockID;
    bool m_bGroupHeaders;
    bool m_bParsedBinary;
    QMOArray<QMFElementBlockGroup*, QMFElementBlockGroup*> m_apElementGroups;
};
