#pragma once
// QMFxElementBlock: the finite elements of one part (block type "Elements"),
// held in element groups of one element type each, referring to the nodes of
// a node block by index (zero-based in memory, one-based in the entries) or
// by node id.

#include "QMFxBlock.h"
#include "QMFxNodeSummary.h"
#include "QMFxWrittenBlocks.h"
#include "QMOArray.h"
#include "QMOFEMElementTypes.h"
#include "QMOTemplateArray.h"

#include <vector>

class QMDataFEMElements;

// One element group; owned by the block that holds it.
struct QMFxElementBlockGroup {
    int iElementType = QMFEM_NULL_ELEMENT;
    int iNumElements = 0;
    QMIntArray aiConnects;
    QMIntArray aiElementIDs;
    QMIntArray aiElementIndices;
    QMIntArray aiPolyhedronElementNodeCounts;
    QMIntArray aiPolyhedronFaceCounts;
    QMIntArray aiPolyhedronFaceLocalNodes;
    QMIntArray aiPolyhedronFaceNodeCounts;
    QMIntArray aiElementToCrossSectionMapping;
    QMVectorFloatArray avDirections;
    QMVectorFloatArray avEccentricities;
};

class QMFxElementBlock : public QMFxBlock {
public:
    QMFxElementBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxElementBlock() override;

    // A read block whose connectivity names no node of its node block (when
    // the database lists that block) is refused as damaged, as CheckForWrite
    // refuses it before writing.
    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;
    // A negative node index always; an index at or past the node count, or a
    // node id it does not hold, when the node block was written to or is
    // listed in the database.
    bool CheckForWrite(qdl::String* psReason) override;

    // The document of an element block that refers to a node block.
    struct Referring {
        int iID;
        QMString sFileName;
    };
    // The element blocks of the database that refer to node block
    // iNodeBlockID: those written through it (their last write), and the
    // listed ones not written again, in ID order.
    static std::vector<Referring> FindReferringBlocks(QMFxDatabase& database, int iNodeBlockID);
    // False, with the reader's reason, when the block's connectivity names no
    // node of nodes, the new content of node block iNodeBlockID; also when it
    // cannot be read. Read from the block's document and entries in the
    // archive a group at a time, as ReadBlock reads it.
    static bool CheckStoredConnects(QMFxDatabase& database, const Referring& block, int iNodeBlockID,
                                    const QMFxNodeSummary& nodes, qdl::String* psReason);
    // The counts of the stored block whose document is sFileName (elements
    // and node references from its document, as its reader counts them;
    // faces by type, a polyhedron group's from its face counts entry) and,
    // with paItems, its elements by id, sorted (its ids entries; none for a
    // block without ids). False when the block cannot be read.
    static bool ReadStoredItems(QMFxDatabase& database, int iID, const QMString& sFileName,
                                QMFxWrittenBlocks::Elements* pCounts, std::vector<QMFxWrittenBlocks::ElementItem>* paItems);

    // Takes the group when it agrees with the others on having ids (the first
    // group decides); otherwise logs, returns false and the caller keeps it.
    bool AddElementGroup(QMFxElementBlockGroup* pGroup);
    int GetNumElementGroups() const { return m_apElementGroups.GetSize(); }
    QMFxElementBlockGroup* GetElementGroup(int iEltGroupIdx) const;

    int GetNodeBlockID() const { return m_iNodeBlockID; }
    void SetNodeBlockID(int iID) { m_iNodeBlockID = iID; }
    // "NodeBlock" of the block document while the block is not read.
    int ReadNodeBlockID();
    int GetCrossSectionsID() const { return m_iCrossSectionsID; }
    void SetCrossSectionsID(int iID) { m_iCrossSectionsID = iID; }
    int GetNumEccPerElement() const { return m_iNumEccPerElement; }
    void SetNumEccPerElement(int iNum) { m_iNumEccPerElement = iNum; }
    bool GetWithID() const { return m_bWithID; }
    bool HasElementIDs() const { return m_bWithID; }
    bool GetMapToNodeIDs() const { return m_bMapToNodeIDs; }
    void SetMapToNodeIDs(bool bMap) { m_bMapToNodeIDs = bMap; }
    // Reading option: drop volume and polyhedron groups.
    bool GetSkipVolumeElements() const { return m_bSkipVolumeElements; }
    void SetSkipVolumeElements(bool bSkip) { m_bSkipVolumeElements = bSkip; }

    int GetNumUserProperties() const { return m_apUserProperties.GetSize(); }
    const QMIntArray* GetUserProperties(int iPropertiesIdx) const;
    bool AddUserProperties(const QMIntArray& aiProperties);

    // The element count; a listed block not yet read answers from its document.
    int GetNumElements();
    int GetNumElementNodes() const { return GetNumConnects(); }
    int GetNumConnects() const;
    // Position of the element with that id in the block's order, or -1.
    int FindElementIndex(int iElementID) const;
    int GetWithID(int iElementID) const { return FindElementIndex(iElementID); }
    bool GetElementIDs(QMIntArray* paiElementIDs);
    // A new collection (count 0) with the block's elements; null (logged)
    // when the groups do not hold consistent connectivity or indices.
    QMDataFEMElements* CreateFEMElements();

private:
    // Root attributes into the members.
    void ReadRootAttributes(const qdl::XmlElement* pRoot);
    // Reads one "ElementGroup" into pGroup; false (logged) on failure.
    bool ReadGroup(const qdl::XmlElement* pGroupElement, QMFxElementBlockGroup* pGroup);
    // The part of ReadGroup that reads the element count and the connectivity
    // (zero-based unless it names node ids) of a group of pGroup's type, and
    // the name of its ids entry into *psIDsName.
    bool ReadGroupConnects(const qdl::XmlElement* pGroupElement, QMFxElementBlockGroup* pGroup, QMString* psIDsName);
    bool WriteGroup(qdl::XmlElement* pRoot, const QMFxElementBlockGroup& group, int iGroupNumber);
    // The connectivity length a group should have; -1 when it cannot be
    // formed (polyhedron counts negative or too large).
    static long long ExpectedConnects(const QMFxElementBlockGroup& group);
    // The faces of the group's elements: the type's surfaces, a polyhedron
    // group's face counts; -1 when those do not give one count per element.
    static long long CountFaces(int iElementType, int iNumElements, const QMIntArray& aiPolyhedronFaceCounts);
    void DeleteGroups();
    // The summary of the node block the block refers to: the one written
    // through the database, else that of the listed block, made in *pListed
    // (ids only when the connectivity names ids); null when there is none or
    // it cannot be read.
    const QMFxNodeSummary* FindNodeSummary(QMFxNodeSummary* pListed);
    // False, with the reason, at the first connectivity value that names no
    // node: a negative index, or (pNodes given) an index not below its count
    // or an id it does not hold.
    bool CheckConnects(const QMFxNodeSummary* pNodes, qdl::String* psReason) const;
    // CheckConnects of the connectivity of group number iGroup (from 0).
    bool CheckGroupConnects(const QMIntArray& aiConnects, int iGroup, const QMFxNodeSummary* pNodes,
                            qdl::String* psReason) const;
    // The sum of the groups' element counts.
    int GetNumGroupElements() const;

    int m_iNodeBlockID;
    int m_iCrossSectionsID;
    int m_iNumEccPerElement;
    bool m_bWithID;
    bool m_bMapToNodeIDs;
    bool m_bSkipVolumeElements;
    QMOArray<QMFxElementBlockGroup*, QMFxElementBlockGroup*> m_apElementGroups;
    QMOArray<QMIntArray*, QMIntArray*> m_apUserProperties;
};
