#pragma once
// QMDataFEMGeometry: the finite-element geometry of one model at one state:
// an ID and an ordered list of parts. Each non-null entry holds one reference
// to its part and is the part's owner; entries may be null. A part leaves
// its owner link behind only where the link names this geometry.
//
// Preconditions are reported through the framework's assertion with the
// texts given below; the operation then goes on as described.

#include "QMORefCountClass.h"
#include "QMOTemplateArray.h"

class QMBoundingBox;
class QMDataFEMPart;
class QMDataSet;
class QMPartitioner;
class QMVector;

class QMDataFEMGeometry : public QMRefCountClass {
public:
    QMDataFEMGeometry();
    // Clears the owner of every part that names this geometry, then releases
    // them all.
    ~QMDataFEMGeometry() override;
    QMDataFEMGeometry(const QMDataFEMGeometry&) = delete;
    QMDataFEMGeometry& operator=(const QMDataFEMGeometry&) = delete;

    int GetID() const { return m_iID; }
    // Reports "iID >= 0".
    void SetID(int iID);

    int GetNumParts() const { return m_apParts.GetSize(); }
    // The entry at the index (range reported by the array); may be null.
    QMDataFEMPart* GetPart(int iIndex) { return m_apParts.GetAt(iIndex); }
    const QMDataFEMPart* GetPart(int iIndex) const { return m_apParts.GetAt(iIndex); }
    // The first non-null entry with the ID; -1 when none.
    int GetPartIndex(int iPartID) const;
    QMDataFEMPart* GetPartByID(int iPartID);
    const QMDataFEMPart* GetPartByID(int iPartID) const;

    // Releases the entries from iNumParts on (clearing their owner), then
    // resizes; new entries are null. False for a negative count (reported
    // "iNumParts >= 0 && iNumParts < m_apParts.GetSize()").
    bool SetNumParts(int iNumParts);
    // Stores pPart at the index (counted) and makes this geometry its owner;
    // the part it replaces is released and loses its owner link. Reports
    // "pPart->GetID() >= 0", "pPart->GetOwnerGeometry() == NULL" and
    // "GetPartIndex(pPart->GetID()) == -1" and stores the part all the same.
    void SetPart(int iIndex, QMDataFEMPart* pPart);
    // Appends pPart (counted, owner set; null appends an empty entry) and
    // returns its index; -1, nothing changed, when a part with its ID is held.
    // Reports "pPart->GetID() >= 0" and "pPart->GetOwnerGeometry() == NULL".
    int AddPart(QMDataFEMPart* pPart);
    // Takes the entry out of the list (later ones move down), clears its
    // owner link and releases it; false for an empty entry.
    bool RemovePart(int iIndex);

    // Resets the box and adds the node box of every part that has nodes,
    // transformed by the part's matrix; empty entries are skipped. True when a
    // part contributed. Reports "pBox".
    bool GetBoundingBox(QMBoundingBox* pBox) const;
    // Collects the accepted elements of every part (no visibility flags, the
    // parts' own nodes) into the element set; false at the first part that
    // fails. Reports "pPartitioner && pSet".
    bool CollectElementsInPartition(const QMPartitioner* pPartitioner, QMDataSet* pSet) const;
    // Move the nodes of every part that has some; the parts' nodes
    // modification counts go up (Scale: of every part, with nodes or not).
    void Translate(const QMVector& offset);
    void Scale(double dFactor);
    void Scale(double x, double y, double z);

    // Sums over the non-null parts (of those with the block).
    int GetTotalNumNodes() const;
    int GetTotalNumElements() const;
    int GetTotalNumConnects() const;
    int GetTotalNumIFSPolygons() const;
    int GetTotalNumIFSConnects() const;
    // The first part (in index order) whose nodes / elements hold the ID:
    // the index in it and the part's index (each only when its pointer is
    // given); false when none does.
    bool FindNode(int iNodeID, int* piNodeIndex, int* piPartIndex) const;
    bool FindElement(int iElementID, int* piElementIndex, int* piPartIndex) const;

private:
    // Clears the part's owner link when it names this geometry.
    void Disown(QMDataFEMPart* pPart);
    // Disowns and releases the entries iFrom .. count - 1, leaving them null.
    void ReleaseFrom(int iFrom);

    int m_iID;
    QMOArray<QMDataFEMPart*, QMDataFEMPart*> m_apParts;
};
