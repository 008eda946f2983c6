#pragma once
// QMDataSetManager: every data set of one database, each slot a counted
// reference or null. Owned and deleted by its database; sets live on while
// other holders keep references to them. Set IDs are unique within the
// manager.

#include "QMOArray.h"
#include "QMODataSetIPArray.h"

class QMDatabase;

class QMDataSetManager {
public:
    // No sets. Reports "m_pParent" for a null database.
    explicit QMDataSetManager(QMDatabase* pParent);
    // Releases every set.
    virtual ~QMDataSetManager();
    QMDataSetManager(const QMDataSetManager&) = delete;
    QMDataSetManager& operator=(const QMDataSetManager&) = delete;

    QMDatabase* GetParent() const { return m_pParent; }
    int GetNumSets() const { return m_apSets.GetSize(); }
    // The set in slot iIndex (may be null); an index outside is reported by
    // the array (null then).
    QMDataSet* GetSet(int iIndex) { return m_apSets.GetAt(iIndex); }
    const QMDataSet* GetSet(int iIndex) const { return m_apSets.GetAt(iIndex); }
    // The set carrying the ID, or null.
    QMDataSet* GetSetByID(int iID) { return m_apSets.GetByID(iID); }
    const QMDataSet* GetSetByID(int iID) const { return m_apSets.GetByID(iID); }
    // The slot of the set carrying the ID, -1 when none.
    int FindSetIndex(int iID) const { return m_apSets.FindIndexByID(iID); }
    // The smallest non-negative ID no set carries.
    int GetNextFreeSetID() const;

    // Gives a set without ID the next free one and appends it, counted and
    // linked to this manager: its slot index. -1, nothing taken over, when
    // another set carries its ID. Reports "pSet" (-1 then).
    int AddSet(QMDataSet* pSet);
    // Puts the set into slot iIndex (the old one is released) and links it
    // to this manager; a set without ID gets the next free one. Nothing
    // changes when the slot holds this set already, when some set carries
    // its ID, or for a slot outside (reported by the array). Reports "pSet".
    void SetSet(int iIndex, QMDataSet* pSet);
    // Releases and removes the set of slot iIndex; false for a slot outside.
    bool RemoveSet(int iIndex);
    bool RemoveSetByID(int iID) { return RemoveSet(FindSetIndex(iID)); }
    // RemoveSetByID for each listed ID; without a list, RemoveAllSets. True.
    bool RemoveSets(const QMIntArray* paiSetIDs = nullptr);
    void RemoveAllSets() { m_apSets.RemoveAll(); }
    // Appends the IDs of the non-null sets, in slot order (the array is not
    // emptied first). Reports "paiSetIDs".
    void GetSetIDs(QMIntArray* paiSetIDs) const;
    // Items summed over the non-null sets.
    int GetTotalNumItems() const;
    // Sets the value-4 bit of the flag of every element of the part held by
    // a listed set of type QM_ITEM_ELEMENT; other bits stay. Items outside
    // the element count or the flag array are skipped (the first reported as
    // "it->GetElementIndex() < iNumElements"). Reports "m_pParent" and
    // "paubFlags".
    void MarkSetElements(const QMGeoPartID& part, const QMIntArray& aiSetIDs, QMUbyteArray* paubFlags,
                         int iNumElements) const;
    // The ID of the first set holding the item, among the listed slots (in
    // list order) or all slots; -1 when none.
    int FindSetWithItem(const QMDataSetItem& item, const QMIntArray* paiSetIndices = nullptr) const;

private:
    QMDataSetIPArray m_apSets;
    int m_iReserved;
    QMDatabase* m_pParent;
};
