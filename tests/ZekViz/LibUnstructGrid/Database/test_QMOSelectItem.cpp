// Selection items: defaults, typed access, validity, exact and wildcard
// comparison, labels and the debug dump.
#include "QMOSelectItem.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

namespace test_QMOSelectItem {

// Tests the selection item, whose type number decides which members matter. Index, ID, validity,
// comparison and label are asked for per type, and the tests run tables of small setup functions
// through them. Unset members hold marker values: -1 for indices and IDs, 255 for the element
// sub-items, DBL_MAX for coordinates. In a pattern comparison most of these markers match
// anything, but only when they stand in the argument and not in the item itself. W turns the
// library's string into a std::wstring that googletest can compare.
std::wstring W(const QMString& s) { return std::wstring(s.CStr()); }

// A change applied to an item in place; an empty function stands for no change and has to be
// tested before the call.
typedef std::function<void(QMSelectItem&)> Fill;

QMSelectItem Make(const Fill& setup)
{
    QMSelectItem item;
    // Calling an empty std::function throws std::bad_function_call, so without a setup the default
    // item is returned as it is.
    if (setup) setup(item);
    return item;
}

TEST(QMOSelectItem, DefaultsLeaveEveryMemberUnset)
{
    const QMSelectItem item;
    EXPECT_EQ(item.m_ubPartType, 0);
    EXPECT_EQ(item.m_partTypeItem, QMIndexID(-1, -1));
    EXPECT_EQ(item.m_iPartItemVersion, -1);
    EXPECT_EQ(item.m_iGeometryID, -1);
    EXPECT_EQ(item.m_iFEMModelID, -1);
    for (const QMIndexID& id : {item.m_part, item.m_frame, item.m_element, item.m_node}) EXPECT_EQ(id, QMIndexID());
    EXPECT_EQ(item.m_iPolygonIndex, -1);
    EXPECT_EQ(item.m_iPolygonEdgeIndex, -1);
    EXPECT_EQ(item.m_ubElementNode, 255);
    EXPECT_EQ(item.m_ubElementFace, 255);
    EXPECT_EQ(item.m_ubElementFaceNode, 255);
    for (const QMVector& v : {item.m_intersectionPoint, item.m_intersectionNormal}) {
        EXPECT_EQ(v.x, DBL_MAX);
        EXPECT_EQ(v.y, DBL_MAX);
        EXPECT_EQ(v.z, DBL_MAX);
    }
    // The range goes one beyond the known types 0 to 12 on both sides, so unknown type numbers
    // must count as invalid too.
    for (int type = -1; type <= 13; ++type) EXPECT_FALSE(item.IsValid(type)) << type;
    EXPECT_EQ(item.GetGeoPartID(), QMGeoPartID(-1, -1));
}

// Which member SetIndex / SetID of a type write, read back through the
// members themselves.
TEST(QMOSelectItem, TypedIndexIdAndSubItemAccessReachTheTypesMember)
{
    // One row per type. A type has at most one of the two member pointers set; with neither,
    // SetIndex must return false and GetIndex -1.
    struct Case {
        int type;
        int QMSelectItem::*plainIndex;  // a plain int member, or null
        QMIndexID QMSelectItem::*index; // an index/ID member, or null
        bool hasID;
        int subItem;  // GetSubItem on a fresh item
    };
    // Types 4 to 7 share m_element and differ just in the sub-item, which reads 255 when unset.
    // Types without a sub-item report -1 instead, so the two values tell "not set" from "not
    // applicable".
    const Case cases[] = {
        {0, nullptr, nullptr, false, -1},
        {1, nullptr, &QMSelectItem::m_node, true, -1},
        {2, &QMSelectItem::m_iPolygonIndex, nullptr, false, -1},
        {3, &QMSelectItem::m_iPolygonEdgeIndex, nullptr, false, -1},
        {4, nullptr, &QMSelectItem::m_element, true, -1},
        {5, nullptr, &QMSelectItem::m_element, true, 255},
        {6, nullptr, &QMSelectItem::m_element, true, 255},
        {7, nullptr, &QMSelectItem::m_element, true, 255},
        {8, nullptr, nullptr, false, -1},
        {9, nullptr, &QMSelectItem::m_part, true, -1},
        {10, nullptr, nullptr, false, -1},
        {11, nullptr, nullptr, false, -1},
        {12, nullptr, nullptr, false, -1},
        {13, nullptr, nullptr, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QMSelectItem item;
        const bool hasIndex = c.plainIndex || c.index;
        // The setters report whether the type has such a member. Polygons (type 2) accept index 7
        // but refuse ID 70, and GetID then still returns -1.
        EXPECT_EQ(item.SetIndex(7, c.type), hasIndex);
        EXPECT_EQ(item.SetID(70, c.type), c.hasID);
        EXPECT_EQ(item.GetIndex(c.type), hasIndex ? 7 : -1);
        EXPECT_EQ(item.GetID(c.type), c.hasID ? 70 : -1);
        EXPECT_EQ(item.GetSubItem(c.type), c.subItem);
        QMSelectItem expected;
        if (c.plainIndex) expected.*c.plainIndex = 7;
        // The parentheses are needed because .* binds more weakly than the member call. For type 4
        // this gives an element of (7, 70), with the other members at their defaults.
        if (c.index) (expected.*c.index).Set(7, c.hasID ? 70 : -1);
        EXPECT_TRUE(item == expected);  // nothing else was written
    }

    QMSelectItem item;
    item.m_ubElementNode = 1;
    item.m_ubElementFace = 2;
    item.m_ubElementFaceNode = 3;
    EXPECT_EQ(item.GetSubItem(5), 1);
    EXPECT_EQ(item.GetSubItem(6), 2);
    EXPECT_EQ(item.GetSubItem(7), 3);
    item.m_iGeometryID = 4;
    item.m_part.Set(0, 12);
    // The pair is built from the geometry ID and the part's ID (12), not from the part's index
    // (0).
    EXPECT_EQ(item.GetGeoPartID(), QMGeoPartID(4, 12));
}

TEST(QMOSelectItem, ValidityFollowsTheMembersOfTheType)
{
    struct Case {
        const char* what;
        Fill setup;
        std::vector<int> validTypes;
    };
    // Validity hangs on the index: a node with ID 5 but no index isn't valid. The element
    // sub-types need the element index as well as their own sub-item, so an item valid for type 5,
    // 6 or 7 is valid for type 4 too. A point counts only when its three coordinates are all
    // defined.
    const std::vector<Case> cases = {
        {"node index", [](QMSelectItem& i) { i.m_node.iIndex = 0; }, {1}},
        {"node ID only", [](QMSelectItem& i) { i.m_node.iID = 5; }, {}},
        {"polygon", [](QMSelectItem& i) { i.m_iPolygonIndex = 3; }, {2}},
        {"polygon edge", [](QMSelectItem& i) { i.m_iPolygonEdgeIndex = 3; }, {3}},
        {"element index", [](QMSelectItem& i) { i.m_element.iIndex = 2; }, {4}},
        {"element node",
         [](QMSelectItem& i) {
             i.m_element.iIndex = 2;
             i.m_ubElementNode = 0;
         },
         {4, 5}},
        {"element face",
         [](QMSelectItem& i) {
             i.m_element.iIndex = 2;
             i.m_ubElementFace = 1;
         },
         {4, 6}},
        {"element face node",
         [](QMSelectItem& i) {
             i.m_element.iIndex = 2;
             i.m_ubElementFaceNode = 1;
         },
         {4, 7}},
        {"sub-items without element",
         [](QMSelectItem& i) {
             i.m_ubElementNode = i.m_ubElementFace = i.m_ubElementFaceNode = 0;
         },
         {}},
        {"part", [](QMSelectItem& i) { i.m_part.iIndex = 0; }, {9}},
        {"point", [](QMSelectItem& i) { i.m_intersectionPoint = QMVector(1, 2, 3); }, {11}},
        {"point half undefined", [](QMSelectItem& i) { i.m_intersectionPoint = QMVector(1, 2, DBL_MAX); }, {}},
    };
    for (const Case& c : cases) {
        const QMSelectItem item = Make(c.setup);
        // Going through all types, not just the expected ones, also catches a member that makes an
        // unrelated type valid.
        for (int type = 0; type <= 13; ++type) {
            bool expected = false;
            for (int t : c.validTypes) expected = expected || t == type;
            EXPECT_EQ(item.IsValid(type), expected) << c.what << ", type " << type;
        }
    }
}

TEST(QMOSelectItem, EqualityComparesEveryMemberVectorsWithinTolerance)
{
    QMSelectItem a;
    a.m_intersectionPoint = QMVector(1, 2, 3);
    a.m_intersectionNormal = QMVector(0, 0, 1);
    QMSelectItem b = a;
    EXPECT_TRUE(a == b);
    // The tolerance lies between the two offsets: 1e-14 still compares equal at a coordinate of 1,
    // while 1e-9 doesn't.
    b.m_intersectionPoint.x = 1 + 1e-14;
    EXPECT_TRUE(a == b);
    b.m_intersectionPoint.x = 1 + 1e-9;
    EXPECT_TRUE(a != b);

    // Each function changes one member, for the index/ID pairs one half. A new member that
    // operator== compares needs an entry here, or nothing would notice if the comparison dropped
    // it.
    const std::vector<Fill> changes = {
        [](QMSelectItem& i) { i.m_ubPartType = 1; },
        [](QMSelectItem& i) { i.m_partTypeItem.iID = 1; },
        [](QMSelectItem& i) { i.m_iPartItemVersion = 1; },
        [](QMSelectItem& i) { i.m_iGeometryID = 1; },
        [](QMSelectItem& i) { i.m_iFEMModelID = 1; },
        [](QMSelectItem& i) { i.m_part.iIndex = 1; },
        [](QMSelectItem& i) { i.m_frame.iID = 1; },
        [](QMSelectItem& i) { i.m_element.iID = 1; },
        [](QMSelectItem& i) { i.m_node.iIndex = 1; },
        [](QMSelectItem& i) { i.m_iPolygonIndex = 1; },
        [](QMSelectItem& i) { i.m_iPolygonEdgeIndex = 1; },
        [](QMSelectItem& i) { i.m_ubElementNode = 1; },
        [](QMSelectItem& i) { i.m_ubElementFace = 1; },
        [](QMSelectItem& i) { i.m_ubElementFaceNode = 1; },
        [](QMSelectItem& i) { i.m_intersectionNormal.z = 2; },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        QMSelectItem c = a;
        changes[k](c);
        EXPECT_TRUE(c != a) << "change " << k;
        EXPECT_FALSE(c.IsEqual(a, 0, true)) << "change " << k;  // type 0 is operator==
    }
    // Type 0 compares equal even though IsValid refuses it, so the validity rule of the other
    // types doesn't apply here.
    EXPECT_TRUE(a.IsEqual(a, 0, false));
}

// An element of part (index 1, ID 20) in geometry 3, FEM model 7.
QMSelectItem ElementItem()
{
    // m_partTypeItem, m_iPartItemVersion and the intersection normal stay unset. The comparison
    // table relies on that: its rows for the first two set a value in the other item against an
    // unset one here.
    QMSelectItem item;
    item.m_ubPartType = 2;
    item.m_iGeometryID = 3;
    item.m_iFEMModelID = 7;
    item.m_part.Set(1, 20);
    item.m_frame.Set(0, 100);
    item.m_element.Set(3, 44);
    item.m_ubElementNode = 1;
    item.m_ubElementFace = 2;
    item.m_ubElementFaceNode = 0;
    item.m_node.Set(8, 80);
    item.m_iPolygonIndex = 5;
    item.m_iPolygonEdgeIndex = 6;
    item.m_intersectionPoint = QMVector(1, 2, 3);
    return item;
}

// Runs one fixed item against changed copies of itself. The copy is the argument of IsEqual and so
// plays the pattern whenever exact is false.
TEST(QMOSelectItem, IsEqualExactAndByPattern)
{
    struct Case {
        const char* what;
        Fill other;  // applied to a copy of ElementItem
        int type;
        bool exact;
        bool expected;
    };
    // An empty function: the copy stays identical to the item.
    const Fill same;
    // With pattern (3, -1) the element (3, 44) matches by index, and (-1, -1) matches whatever the
    // element. An unset value in the item itself is no wildcard: its part type item ID -1 doesn't
    // match a pattern ID of 9. The frame is ignored in both modes, the FEM model counts only in
    // exact mode, and sub-items count only for their own type. Part type 0 and an undefined point
    // don't act as wildcards. Types 8, 10, 12 and 13 fail even for identical items.
    const std::vector<Case> cases = {
        {"same element", same, 4, true, true},
        {"same element, pattern", same, 4, false, true},
        {"same node", same, 1, true, true},
        {"same polygon", same, 2, true, true},
        {"same polygon edge", same, 3, true, true},
        {"same part", same, 9, true, true},
        {"same point", same, 11, true, true},
        {"element ID -1 exact", [](QMSelectItem& i) { i.m_element.iID = -1; }, 4, true, false},
        {"element ID -1 pattern matches any ID", [](QMSelectItem& i) { i.m_element.iID = -1; }, 4, false, true},
        {"element index -1 pattern matches any element", [](QMSelectItem& i) { i.m_element.Set(-1, -1); }, 4, false,
         true},
        {"other element index", [](QMSelectItem& i) { i.m_element.iIndex = 4; }, 4, false, false},
        {"other element ID", [](QMSelectItem& i) { i.m_element.iID = 45; }, 4, true, false},
        {"face 255 pattern matches any face", [](QMSelectItem& i) { i.m_ubElementFace = 255; }, 6, false, true},
        {"face 255 exact: other invalid", [](QMSelectItem& i) { i.m_ubElementFace = 255; }, 6, true, false},
        {"face 2 pattern matches face 2", [](QMSelectItem& i) { i.m_ubElementFaceNode = 3; }, 6, false, true},
        {"face 1 pattern refuses face 2", [](QMSelectItem& i) { i.m_ubElementFace = 1; }, 6, false, false},
        {"face differs exact", [](QMSelectItem& i) { i.m_ubElementFace = 1; }, 6, true, false},
        {"face node ignored for faces, exact", [](QMSelectItem& i) { i.m_ubElementFaceNode = 3; }, 6, true, true},
        {"element node differs", [](QMSelectItem& i) { i.m_ubElementNode = 0; }, 5, true, false},
        {"element node 255 pattern", [](QMSelectItem& i) { i.m_ubElementNode = 255; }, 5, false, true},
        {"face node differs", [](QMSelectItem& i) { i.m_ubElementFaceNode = 2; }, 7, false, false},
        {"face differs for element type", [](QMSelectItem& i) { i.m_ubElementFace = 1; }, 4, true, true},
        {"FEM model ignored by pattern", [](QMSelectItem& i) { i.m_iFEMModelID = 8; }, 4, false, true},
        {"FEM model compared exactly", [](QMSelectItem& i) { i.m_iFEMModelID = 8; }, 4, true, false},
        {"FEM model -1 exact", [](QMSelectItem& i) { i.m_iFEMModelID = -1; }, 4, true, false},
        {"frame ignored exact", [](QMSelectItem& i) { i.m_frame.Set(1, 101); }, 4, true, true},
        {"frame ignored by pattern", [](QMSelectItem& i) { i.m_frame.Set(1, 101); }, 4, false, true},
        {"part type never a wildcard", [](QMSelectItem& i) { i.m_ubPartType = 0; }, 4, false, false},
        {"geometry -1 pattern", [](QMSelectItem& i) { i.m_iGeometryID = -1; }, 4, false, true},
        {"geometry differs", [](QMSelectItem& i) { i.m_iGeometryID = 4; }, 4, false, false},
        {"part ID -1 pattern", [](QMSelectItem& i) { i.m_part.iID = -1; }, 9, false, true},
        {"part ID differs", [](QMSelectItem& i) { i.m_part.iID = 21; }, 9, false, false},
        {"part index differs", [](QMSelectItem& i) { i.m_part.iIndex = 2; }, 9, true, false},
        {"part type item -1 pattern", [](QMSelectItem& i) { i.m_partTypeItem.Set(-1, -1); }, 4, false, true},
        {"part type item ID differs", [](QMSelectItem& i) { i.m_partTypeItem.iID = 9; }, 4, false, false},
        {"part type item index differs", [](QMSelectItem& i) { i.m_partTypeItem.iIndex = 9; }, 4, true, false},
        {"part item version differs", [](QMSelectItem& i) { i.m_iPartItemVersion = 2; }, 4, false, false},
        {"node ID -1 pattern", [](QMSelectItem& i) { i.m_node.iID = -1; }, 1, false, true},
        {"node ID -1 exact", [](QMSelectItem& i) { i.m_node.iID = -1; }, 1, true, false},
        {"node index differs", [](QMSelectItem& i) { i.m_node.iIndex = 9; }, 1, false, false},
        {"polygon differs", [](QMSelectItem& i) { i.m_iPolygonIndex = 9; }, 2, false, false},
        {"polygon edge differs", [](QMSelectItem& i) { i.m_iPolygonEdgeIndex = 9; }, 3, true, false},
        {"polygon edge ignored for polygons", [](QMSelectItem& i) { i.m_iPolygonEdgeIndex = 9; }, 2, true, true},
        {"point within tolerance", [](QMSelectItem& i) { i.m_intersectionPoint.z = 3 + 1e-14; }, 11, false, true},
        {"point differs", [](QMSelectItem& i) { i.m_intersectionPoint.z = 3.001; }, 11, true, false},
        {"undefined point never a wildcard", [](QMSelectItem& i) { i.m_intersectionPoint.SetUndefined(); }, 11,
         false, false},
        {"element edge never equal", same, 8, true, false},
        {"intersection never equal", same, 10, false, false},
        {"2D coordinate never equal", same, 12, true, false},
        {"unknown type never equal", same, 13, false, false},
    };
    const QMSelectItem item = ElementItem();
    for (const Case& c : cases) {
        QMSelectItem other = item;
        // The guard keeps the rows with an empty function from throwing.
        if (c.other) c.other(other);
        EXPECT_EQ(item.IsEqual(other, c.type, c.exact), c.expected) << c.what;
    }
}

// IsEqual isn't symmetric in pattern mode. The item with face 255 is invalid for type 6 and fails
// as the left side, but as the argument the same 255 matches face 2. Swapping the operands in
// calling code therefore changes the result.
TEST(QMOSelectItem, TheItemItselfMustBeValidEvenAgainstAPattern)
{
    QMSelectItem item = ElementItem();
    item.m_ubElementFace = 255;
    const QMSelectItem pattern = ElementItem();
    EXPECT_FALSE(item.IsEqual(pattern, 6, false));
    EXPECT_FALSE(item.IsEqual(pattern, 6, true));
    EXPECT_TRUE(pattern.IsEqual(item, 6, false));
}

TEST(QMOSelectItem, TypeNamesLabelsAndDescriptions)
{
    // The position in the array is the type number, so the order of the names must follow the
    // types 0 to 12; numbers outside that range give "Unknown".
    const wchar_t* const names[] = {L"None",         L"Node",         L"Polygon",           L"Polygon Edge",
                                    L"Element",      L"Element Node", L"Element Face",      L"Element Face Node",
                                    L"Element Edge", L"Part",         L"Intersection",      L"3D coordinate",
                                    L"A 2D coordinate"};
    for (int type = 0; type <= 12; ++type) EXPECT_EQ(W(QMSelectItem::GetTypeName(type)), names[type]);
    EXPECT_EQ(W(QMSelectItem::GetTypeName(13)), L"Unknown");
    EXPECT_EQ(W(QMSelectItem::GetTypeName(-1)), L"Unknown");

    struct Case {
        Fill setup;
        int type;
        const wchar_t* label;
    };
    // A part at index 0 and an element at index 4 without an ID. Labels count from 1, so this
    // reads "1:#5", and sub-items 0, 1 and 2 appear as .1, .2 and .3.
    const auto element5 = [](QMSelectItem& i) {
        i.m_part.iIndex = 0;
        i.m_element.Set(4, -1);
        i.m_ubElementNode = 0;
        i.m_ubElementFace = 1;
        i.m_ubElementFaceNode = 2;
    };
    // With an ID the label is that ID alone, without part or "#": 17 on face 1 gives "17.2". ID 0
    // is a real ID and gives "0"; only -1 falls back to the index form. Polygons and their edges
    // have no ID and put the "#" before the part instead, as in "#3:7" for part index 2 and
    // polygon index 6. Types without a label give an empty string.
    const std::vector<Case> cases = {
        {element5, 4, L"1:#5"},
        {element5, 5, L"1:#5.1"},
        {element5, 6, L"1:#5.2"},
        {element5, 7, L"1:#5.3"},
        {[&](QMSelectItem& i) {
             element5(i);
             i.m_element.iID = 17;
         },
         6, L"17.2"},
        {[&](QMSelectItem& i) {
             element5(i);
             i.m_element.iID = 0;
         },
         4, L"0"},
        {[](QMSelectItem& i) {
             i.m_part.iIndex = 2;
             i.m_node.Set(9, -1);
         },
         1, L"3:#10"},
        {[](QMSelectItem& i) { i.m_node.Set(9, 90); }, 1, L"90"},
        {[](QMSelectItem& i) {
             i.m_part.iIndex = 2;
             i.m_iPolygonIndex = 6;
         },
         2, L"#3:7"},
        {[](QMSelectItem& i) {
             i.m_part.iIndex = 0;
             i.m_iPolygonEdgeIndex = 11;
         },
         3, L"#1:12"},
        {[](QMSelectItem& i) { i.m_part.Set(4, -1); }, 9, L"5"},
        {[](QMSelectItem& i) { i.m_part.Set(4, 33); }, 9, L"33"},
        {element5, 0, L""},
        {element5, 8, L""},
        {[](QMSelectItem& i) { i.m_intersectionPoint = QMVector(1, 2, 3); }, 11, L""},
        {element5, 13, L""},
    };
    for (const Case& c : cases) {
        const QMSelectItem item = Make(c.setup);
        EXPECT_EQ(W(item.GetLabel(c.type)), c.label) << "type " << c.type;
        // The blank between name and label is there even when the label is empty, so such a
        // description ends in a space, as in "Unknown ".
        EXPECT_EQ(W(item.GetDescription(c.type)), W(QMSelectItem::GetTypeName(c.type)) + L" " + c.label)
            << "type " << c.type;
    }
    QMSelectItem face = Make(element5);
    // Once the ID is set the part prefix "1:#" vanishes from the description.
    face.m_element.iID = 17;
    EXPECT_EQ(W(face.GetDescription(6)), L"Element Face 17.2");
    EXPECT_EQ(W(face.GetDescription(13)), L"Unknown ");
}

// Compares the whole dump, so line order, column alignment and the final line break are fixed
// here. The polygon edge index, 6 in this item, has no line of its own.
TEST(QMOSelectItem, DebugStringListsTheMembersLineByLine)
{
    QMSelectItem item = ElementItem();
    item.m_partTypeItem.Set(5, 6);
    item.m_iPartItemVersion = 9;
    // The three values cover the number format: a plain zero, a short decimal and one small enough
    // to switch to an exponent, printed as 1.25e-07.
    item.m_intersectionNormal = QMVector(0, -0.5, 1.25e-7);
    EXPECT_EQ(W(item.GetDebugString()), L">>>>QMSelectItem\n"
                                        L"  Part type:         2\n"
                                        L"  partTypeItem:      5,6\n"
                                        L"  part item version: 9\n"
                                        L"  frame (idx,ID):    0,100\n"
                                        L"  part (idx,ID):     1,20\n"
                                        L"  geometry ID:       3\n"
                                        L"  FEMModel ID:       7\n"
                                        L"  element (idx,ID):  3,44\n"
                                        L"  element node:      1\n"
                                        L"  element face:      2\n"
                                        L"  element face node: 0\n"
                                        L"  node (idx,ID):     8,80\n"
                                        L"  polygon idx:       5\n"
                                        L"  intersect.point:   <1,2,3>\n"
                                        L"  intersect.normal:  <0,-0.5,1.25e-07>\n");
    // Unset members are printed with their raw marker values. 255 must appear as a number and not
    // as a character, and DBL_MAX is shortened to six significant digits.
    const std::wstring defaults = W(QMSelectItem().GetDebugString());
    EXPECT_NE(defaults.find(L"  element face node: 255\n"), std::wstring::npos);
    EXPECT_NE(defaults.find(L"  intersect.point:   <1.79769e+308,1.79769e+308,1.79769e+308>\n"), std::wstring::npos);
}

} // namespace test_QMOSelectItem
