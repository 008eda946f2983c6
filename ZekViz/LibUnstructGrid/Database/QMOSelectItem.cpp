// Selection items: typed access, validity, comparison and labels.
#include "QMOSelectItem.h"

#include "qdlAssert.h"

namespace {

// Pattern value -1 (255 for the byte members) matches anything.
bool selectItemMatches(int iValue, int iPattern) { return iPattern == -1 || iValue == iPattern; }
// An unsigned byte cannot hold -1; 255 takes its place, both as wildcard here and as the unset
// value in the constructor.
bool selectItemMatchesByte(std::uint8_t ubValue, std::uint8_t ubPattern)
{
    return ubPattern == 255 || ubValue == ubPattern;
}

// Types 4 to 7 (element, element node, element face, element face node) all name their element
// through m_element. Type 8, the element edge, is not among them and so has no index or ID access.
bool selectItemIsElementType(QMItemType type) { return type >= 4 && type <= 7; }

} // namespace

// The unset values -1 and 255 are also the wildcards of a pattern comparison, so a pattern needs
// just the members that are to restrict the match. The part type is the exception: it starts at 0
// and is compared as it stands.
QMSelectItem::QMSelectItem()
    : m_ubPartType(0), m_iPartItemVersion(-1), m_iGeometryID(-1), m_iFEMModelID(-1), m_iPolygonIndex(-1),
      m_iPolygonEdgeIndex(-1), m_ubElementNode(255), m_ubElementFace(255), m_ubElementFaceNode(255),
      m_intersectionPoint(QM_UNDEFINED_VECTOR), m_intersectionNormal(QM_UNDEFINED_VECTOR)
{
}

QMSelectItem::~QMSelectItem() {}

// Stricter than the comparisons by type, as it also takes in the frame and the intersection
// normal.
bool QMSelectItem::operator==(const QMSelectItem& o) const
{
    return m_ubPartType == o.m_ubPartType && m_partTypeItem == o.m_partTypeItem &&
           m_iPartItemVersion == o.m_iPartItemVersion && m_iGeometryID == o.m_iGeometryID &&
           m_iFEMModelID == o.m_iFEMModelID && m_part == o.m_part && m_frame == o.m_frame &&
           m_element == o.m_element && m_node == o.m_node && m_iPolygonIndex == o.m_iPolygonIndex &&
           m_iPolygonEdgeIndex == o.m_iPolygonEdgeIndex && m_ubElementNode == o.m_ubElementNode &&
           m_ubElementFace == o.m_ubElementFace && m_ubElementFaceNode == o.m_ubElementFaceNode &&
           m_intersectionPoint.IsEqual(o.m_intersectionPoint) && m_intersectionNormal.IsEqual(o.m_intersectionNormal);
}

// The one place that maps a type to its index, shared by getter and setter so that they agree. For
// types 5 to 7 this is the element's index; which node or face is meant is read with GetSubItem.
int* QMSelectItem::IndexMember(QMItemType type)
{
    if (type == 1) return &m_node.iIndex;
    if (type == 2) return &m_iPolygonIndex;
    if (type == 3) return &m_iPolygonEdgeIndex;
    if (selectItemIsElementType(type)) return &m_element.iIndex;
    if (type == 9) return &m_part.iIndex;
    return nullptr;
}

// Polygons and polygon edges (2 and 3) are known by index alone, so for them GetID gives -1 and
// SetID returns false.
int* QMSelectItem::IDMember(QMItemType type)
{
    if (type == 1) return &m_node.iID;
    if (selectItemIsElementType(type)) return &m_element.iID;
    if (type == 9) return &m_part.iID;
    return nullptr;
}

int QMSelectItem::GetIndex(QMItemType type) const
{
    // The cast lets the const getter use the same lookup; the member is only read. A result of -1
    // means either an unset member or a type without an index.
    const int* piMember = const_cast<QMSelectItem*>(this)->IndexMember(type);
    return piMember ? *piMember : -1;
}

bool QMSelectItem::SetIndex(int iValue, QMItemType type)
{
    // Types 4 to 7 share one member: SetIndex(12, 6) also changes the element seen through types
    // 4, 5 and 7. The ID beside it is left alone, so a caller who moves an item to another element
    // must set both.
    int* piMember = IndexMember(type);
    if (!piMember) return false;
    *piMember = iValue;
    return true;
}

int QMSelectItem::GetID(QMItemType type) const
{
    const int* piMember = const_cast<QMSelectItem*>(this)->IDMember(type);
    return piMember ? *piMember : -1;
}

bool QMSelectItem::SetID(int iValue, QMItemType type)
{
    int* piMember = IDMember(type);
    if (!piMember) return false;
    *piMember = iValue;
    return true;
}

// An unset node or face comes back as 255; -1 means that the type has no such part.
int QMSelectItem::GetSubItem(QMItemType type) const
{
    if (type == 5) return m_ubElementNode;
    if (type == 6) return m_ubElementFace;
    if (type == 7) return m_ubElementFaceNode;
    return -1;
}

// Goes by index, so an item with nothing but an ID set is not valid. Sub-items need their element
// as well: element index 12 with face 255 is valid as type 4 but not as type 6.
bool QMSelectItem::IsValid(QMItemType type) const
{
    switch (type) {
    case 1: return m_node.iIndex != -1;
    case 2: return m_iPolygonIndex != -1;
    case 3: return m_iPolygonEdgeIndex != -1;
    case 4: return m_element.iIndex != -1;
    case 5: return m_element.iIndex != -1 && m_ubElementNode != 255;
    case 6: return m_element.iIndex != -1 && m_ubElementFace != 255;
    case 7: return m_element.iIndex != -1 && m_ubElementFaceNode != 255;
    case 9: return m_part.iIndex != -1;
    case 11: return !m_intersectionPoint.IsUndefined();
    // Types without a case, such as 0 and 8, are never valid, so IsEqual answers false for them,
    // apart from 0, before it reaches the two comparisons below.
    default: return false;
    }
}

bool QMSelectItem::IsEqual(const QMSelectItem& other, QMItemType type, bool bExact) const
{
    // Type 0 compares whole items, without a validity check and whatever bExact says.
    if (type == 0) return *this == other;
    // A pattern may leave the type's own members at the wildcard (a face
    // pattern with face 255 matches every face of the element), so only an
    // exact comparison needs both items valid.
    if (!IsValid(type) || (bExact && !other.IsValid(type))) return false;
    // In a pattern comparison this item is the value and other the pattern, so the two cannot be
    // swapped. Element 12, face 3 matches a pattern with face 255; the other way round, the item
    // without a face is not valid as type 6 and the answer is false.
    return bExact ? IsEqualExact(other, type) : IsEqualPattern(other, type);
}

bool QMSelectItem::IsEqualExact(const QMSelectItem& o, QMItemType type) const
{
    // The part members must agree first for each type: node index 4 in two different parts is not
    // the same node.
    if (m_ubPartType != o.m_ubPartType || m_iPartItemVersion != o.m_iPartItemVersion ||
        m_partTypeItem != o.m_partTypeItem || m_iGeometryID != o.m_iGeometryID || m_iFEMModelID != o.m_iFEMModelID ||
        m_part != o.m_part)
        return false;
    switch (type) {
    case 1: return m_node == o.m_node;
    case 2: return m_iPolygonIndex == o.m_iPolygonIndex;
    case 3: return m_iPolygonEdgeIndex == o.m_iPolygonEdgeIndex;
    case 4: return m_element == o.m_element;
    case 5: return m_element == o.m_element && m_ubElementNode == o.m_ubElementNode;
    case 6: return m_element == o.m_element && m_ubElementFace == o.m_ubElementFace;
    case 7: return m_element == o.m_element && m_ubElementFaceNode == o.m_ubElementFaceNode;
    // The part itself was compared above, so nothing is left to check.
    case 9: return true;
    case 11: return m_intersectionPoint.IsEqual(o.m_intersectionPoint);
    default: break;
    }
    QDL_FAIL_MSG("Unhandled item type");
    return false;
}

bool QMSelectItem::IsEqualPattern(const QMSelectItem& p, QMItemType type) const
{
    // The part type has no wildcard and must be equal.
    if (m_ubPartType != p.m_ubPartType) return false;
    // Each member has its own wildcard: a pattern with part index 2 and part ID -1 matches that
    // part whatever its ID. The FEM model ID takes no part here, unlike in the exact comparison.
    if (!selectItemMatches(m_partTypeItem.iID, p.m_partTypeItem.iID) ||
        !selectItemMatches(m_partTypeItem.iIndex, p.m_partTypeItem.iIndex) ||
        !selectItemMatches(m_iPartItemVersion, p.m_iPartItemVersion) ||
        !selectItemMatches(m_iGeometryID, p.m_iGeometryID) || !selectItemMatches(m_part.iID, p.m_part.iID) ||
        !selectItemMatches(m_part.iIndex, p.m_part.iIndex))
        return false;
    // Worked out once for the four element types below. Index and ID must both match, so a pattern
    // that knows only one of them leaves the other at -1.
    const bool bElement = selectItemMatches(m_element.iIndex, p.m_element.iIndex) &&
                          selectItemMatches(m_element.iID, p.m_element.iID);
    switch (type) {
    case 1: return selectItemMatches(m_node.iIndex, p.m_node.iIndex) && selectItemMatches(m_node.iID, p.m_node.iID);
    case 2: return selectItemMatches(m_iPolygonIndex, p.m_iPolygonIndex);
    case 3: return selectItemMatches(m_iPolygonEdgeIndex, p.m_iPolygonEdgeIndex);
    case 4: return bElement;
    case 5: return bElement && selectItemMatchesByte(m_ubElementNode, p.m_ubElementNode);
    case 6: return bElement && selectItemMatchesByte(m_ubElementFace, p.m_ubElementFace);
    case 7: return bElement && selectItemMatchesByte(m_ubElementFaceNode, p.m_ubElementFaceNode);
    case 9: return true;
    // Compared directly, as there is no wildcard for the point.
    case 11: return m_intersectionPoint.IsEqual(p.m_intersectionPoint);
    default: break;
    }
    QDL_FAIL_MSG("Unhandled item type");
    return false;
}

QMString QMSelectItem::GetTypeName(QMItemType type)
{
    // The type number is the position in this table, so the names must keep their order, and the
    // bound of 12 below has to grow with the 13 names.
    static const char* const s_aszSelectItemTypeNames[] = {
        "None", "Node", "Polygon", "Polygon Edge", "Element", "Element Node", "Element Face",
        "Element Face Node", "Element Edge", "Part", "Intersection", "3D coordinate", "A 2D coordinate"};
    if (type < 0 || type > 12) return QMString("Unknown");
    return QMString(s_aszSelectItemTypeNames[type]);
}

QMString QMSelectItem::ItemLabel(const QMIndexID& item) const
{
    // An ID is shown as it is, 0 included. Without one, the label is made from the indices counted
    // from 1: part index 0 and item index 4 give "1:#5".
    if (item.iID >= 0) return QMString::Format("%d", item.iID);
    return QMString::Format("%d:#%d", m_part.iIndex + 1, item.iIndex + 1);
}

QMString QMSelectItem::GetLabel(QMItemType type) const
{
    switch (type) {
    case 1: return ItemLabel(m_node);
    case 4: return ItemLabel(m_element);
    // The node or face is counted from 1 in the label: element ID 12 with node 2 gives "12.3". The
    // temporary label lives until the Format call has finished, so its CStr pointer stays good.
    case 5: return QMString::Format(L"%ls.%d", ItemLabel(m_element).CStr(), m_ubElementNode + 1);
    case 6: return QMString::Format(L"%ls.%d", ItemLabel(m_element).CStr(), m_ubElementFace + 1);
    case 7: return QMString::Format(L"%ls.%d", ItemLabel(m_element).CStr(), m_ubElementFaceNode + 1);
    // Polygons have no ID to show, so part index 0 and polygon index 6 give "#1:7".
    case 2: return QMString::Format("#%d:%d", m_part.iIndex + 1, m_iPolygonIndex + 1);
    case 3: return QMString::Format("#%d:%d", m_part.iIndex + 1, m_iPolygonEdgeIndex + 1);
    case 9: return QMString::Format("%d", m_part.iID >= 0 ? m_part.iID : m_part.iIndex + 1);
    default: return QMString(L"");
    }
}

QMString QMSelectItem::GetDescription(QMItemType type) const
{
    // An element face gives, for example, "Element Face 12.3". Types without a label leave the
    // name followed by the blank.
    return GetTypeName(type) + QMString(L" ") + GetLabel(type);
}

QMString QMSelectItem::GetDebugString() const
{
    // The values below are printed raw, counted from 0 and with -1 or 255 where unset, so they
    // differ by one from the numbers GetLabel builds from indices. Pairs have the index first,
    // then the ID.
    const QMVector& p = m_intersectionPoint;
    const QMVector& n = m_intersectionNormal;
    QMString s(">>>>QMSelectItem\n");
    s += QMString::Format("  Part type:         %d\n", static_cast<int>(m_ubPartType));
    s += QMString::Format("  partTypeItem:      %d,%d\n", m_partTypeItem.iIndex, m_partTypeItem.iID);
    s += QMString::Format("  part item version: %d\n", m_iPartItemVersion);
    s += QMString::Format("  frame (idx,ID):    %d,%d\n", m_frame.iIndex, m_frame.iID);
    s += QMString::Format("  part (idx,ID):     %d,%d\n", m_part.iIndex, m_part.iID);
    s += QMString::Format("  geometry ID:       %d\n", m_iGeometryID);
    s += QMString::Format("  FEMModel ID:       %d\n", m_iFEMModelID);
    s += QMString::Format("  element (idx,ID):  %d,%d\n", m_element.iIndex, m_element.iID);
    s += QMString::Format("  element node:      %d\n", static_cast<int>(m_ubElementNode));
    s += QMString::Format("  element face:      %d\n", static_cast<int>(m_ubElementFace));
    s += QMString::Format("  element face node: %d\n", static_cast<int>(m_ubElementFaceNode));
    s += QMString::Format("  node (idx,ID):     %d,%d\n", m_node.iIndex, m_node.iID);
    s += QMString::Format("  polygon idx:       %d\n", m_iPolygonIndex);
    s += QMString::Format("  intersect.point:   <%g,%g,%g>\n", p.x, p.y, p.z);
    s += QMString::Format("  intersect.normal:  <%g,%g,%g>\n", n.x, n.y, n.z);
    return s;
}
