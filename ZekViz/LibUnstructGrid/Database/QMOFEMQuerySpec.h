#pragma once
// QMFEMQuerySpec: a query of result values at chosen items (nodes or
// elements of parts): reader IDs, the result mapping and type, the items,
// and the geometry (held by counted reference) that turns the items' IDs
// into indices. QMFEMQueryItem is one queried item.

#include "QMODataFEMGeometry.h"
#include "QMODataInfo.h"
#include "QMOFEMResultSpec.h"
#include "QMOIds.h"
#include "QMOTemplateArray.h"

struct QMFEMQueryItem {
    QMIndexID part;
    QMIndexID item;
    int iSubItem = -1; // carried unchanged
};

typedef QMOArray<QMFEMQueryItem, const QMFEMQueryItem&> QMFEMQueryItemArray;

class QMFEMQuerySpec {
public:
    QMFEMQuerySpec();
    // Copies every member; the copy takes its own geometry reference.
    QMFEMQuerySpec(const QMFEMQuerySpec& other);
    QMFEMQuerySpec& operator=(const QMFEMQuerySpec& other);
    // Releases the geometry.
    virtual ~QMFEMQuerySpec();

    QMIntArray& GetFirstIDs() { return m_aiFirstIDs; }
    int GetFirstID() const { return m_iFirstID; }
    void SetFirstID(int iID) { m_iFirstID = iID; }
    QMIntArray& GetSecondIDs() { return m_aiSecondIDs; }
    int GetSecondID() const { return m_iSecondID; }
    void SetSecondID(int iID) { m_iSecondID = iID; }
    int GetResultMapping() const { return m_iResultMapping; }
    void SetResultMapping(int iMapping) { m_iResultMapping = iMapping; }
    int GetResultType() const { return m_iResultType; }
    void SetResultType(int iType) { m_iResultType = iType; }
    // Values per item: scalar 1, vector and displacement 3, tensor 6; -1
    // for another type.
    int GetNumComponents() const;

    QMDataFEMGeometry* GetFEMGeometry() const { return m_pFEMGeometry; }
    // As QMFEMResultSpec::SetFEMGeometry.
    void SetFEMGeometry(QMDataFEMGeometry* pGeometry) { QMFEMSpecSetGeometry(&m_pFEMGeometry, pGeometry); }

    void SetItems(const QMFEMQueryItemArray& aItems) { m_aItems = aItems; }
    void SetItem(const QMFEMQueryItem& item);
    // Copies the items into *paItems; reports "paItems".
    void GetItems(QMFEMQueryItemArray* paItems) const;
    int GetNumItems() const { return m_aItems.GetSize(); }
    // An index outside is reported by the array (an empty item then).
    QMFEMQueryItem GetItem(int iIndex) const { return m_aItems.GetAt(iIndex); }
    void SetItemAt(int iIndex, const QMFEMQueryItem& item) { m_aItems.SetAt(iIndex, item); }

    // Fills the part and item indices of the items from their IDs through
    // the geometry (part IDs 0 and up; item IDs 0 and up under the node or
    // an element mapping). An item whose part is missing is reported
    // ("pPart") and keeps its item index; the mapping 99 is reported ("Unhandled result
    // mapping type") and leaves the item index. False without a geometry.
    bool UpdateItemIndices();

private:
    QMIntArray m_aiFirstIDs;
    int m_iFirstID;
    QMIntArray m_aiSecondIDs;
    int m_iResultMapping;
    int m_iResultType;
    int m_iSecondID;
    QMDataFEMGeometry* m_pFEMGeometry;
    QMFEMQueryItemArray m_aItems;
};
