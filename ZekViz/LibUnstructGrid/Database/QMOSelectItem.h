#pragma once
// QMSelectItem: what a user picked or selected in a model: a node, an element
// or one of its nodes, faces or face nodes, a polygon or polygon edge of a
// drawn surface, a part, or a point in space, with the part, geometry, FEM
// model and frame it belongs to, and for picks the intersection point and
// normal.
//
// The item does not store its item type (QMItemType, QMODataSetItem.h):
// every typed operation takes it. Index -1 and ID -1 mean not set; 255 means
// not set for the three byte members. A plain value: the members are filled
// by the code that creates the item.

#include "QMODataSetItem.h"
#include "QMOIds.h"
#include "QMOString.h"
#include "QMOVector.h"

#include <cstdint>

class QMSelectItem {
public:
    QMSelectItem();
    QMSelectItem(const QMSelectItem& other) = default;
    QMSelectItem& operator=(const QMSelectItem& other) = default;
    virtual ~QMSelectItem();

    // Every member equal; the intersection point and normal within the
    // relative tolerance of QMVector::IsEqual.
    bool operator==(const QMSelectItem& other) const;
    bool operator!=(const QMSelectItem& other) const { return !(*this == other); }

    // Types 1 node, 2 polygon, 3 polygon edge, 4 to 7 element, 9 part; -1
    // (and SetIndex false, nothing stored) for any other type.
    int GetIndex(QMItemType type) const;
    bool SetIndex(int iValue, QMItemType type);
    // Types 1 node, 4 to 7 element, 9 part; -1 (SetID false) otherwise.
    int GetID(QMItemType type) const;
    bool SetID(int iValue, QMItemType type);
    // Types 5 element node, 6 element face, 7 element face node (255: not
    // set); -1 for any other type.
    int GetSubItem(QMItemType type) const;
    QMGeoPartID GetGeoPartID() const { return QMGeoPartID(m_iGeometryID, m_part.iID); }

    // Whether the members that the type needs are set; false for the types
    // without such members (0, 8, 10, 12 and unknown ones).
    bool IsValid(QMItemType type) const;
    // Type 0: operator==. Otherwise this item must be valid for the type.
    // bExact (other valid too) compares the part's identity, FEM model
    // included, and the type's members; without it other is a pattern in
    // which -1 (255 for the bytes) matches anything, and the FEM model and
    // frame are ignored. Types 8, 10, 12 and others are never equal.
    bool IsEqual(const QMSelectItem& other, QMItemType type, bool bExact) const;

    // The name of an item type; "Unknown" outside 0 to 12.
    static QMString GetTypeName(QMItemType type);
    // Element and node labels are the ID, else "p:#i" (part index + 1,
    // index + 1); sub-items add ".n"; polygons "#p:n"; parts the ID, else p.
    // Empty for the other types.
    QMString GetLabel(QMItemType type) const;
    // The type name, a blank and the label.
    QMString GetDescription(QMItemType type) const;
    // One line per member, headed ">>>>QMSelectItem".
    QMString GetDebugString() const;

    std::uint8_t m_ubPartType;
    QMIndexID m_partTypeItem;
    int m_iPartItemVersion;
    int m_iGeometryID;
    int m_iFEMModelID;
    QMIndexID m_part;
    QMIndexID m_frame;
    QMIndexID m_element;
    QMIndexID m_node;
    int m_iPolygonIndex;
    int m_iPolygonEdgeIndex;
    std::uint8_t m_ubElementNode;
    std::uint8_t m_ubElementFace;
    std::uint8_t m_ubElementFaceNode;
    QMVector m_intersectionPoint;
    QMVector m_intersectionNormal;

private:
    // The stored member of GetIndex / GetID of a type; null for other types.
    int* IndexMember(QMItemType type);
    int* IDMember(QMItemType type);
    bool IsEqualExact(const QMSelectItem& other, QMItemType type) const;
    bool IsEqualPattern(const QMSelectItem& pattern, QMItemType type) const;
    // "ID" when it is 0 or more, else "p:#index + 1".
    QMString ItemLabel(const QMIndexID& item) const;
};
