// : item and result identifiers; QM_UNDEFINED_RESULT_ID.
#include "QMOIds.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace test_QMOIds {

namespace {

TEST(QMOIds, PlainValuesAndByteImages)
{
    // Trivial copying is what allows the memcpy checks below. Without virtual functions there is
    // no hidden pointer in front of the first ID.
    static_assert(std::is_trivially_copyable<QMPartItem>::value, "");
    static_assert(std::is_trivially_copyable<QMResultID>::value, "");
    static_assert(!std::is_polymorphic<QMPartItem>::value, "");
    static_assert(std::is_base_of<QMGeoPartID, QMStatePartID>::value, "");
    static_assert(std::is_base_of<QMStatePartID, QMPartItem>::value, "");
    EXPECT_EQ(sizeof(QMResultID), 8u);
    // Five ints and one byte make 21 bytes, and three more fill up to the 4-byte alignment.
    EXPECT_EQ(sizeof(QMPartItem), 24u);

    QMResultID r(7, 9);
    std::int32_t ints[2];
    std::memcpy(ints, &r, sizeof ints);
    EXPECT_EQ(ints[0], 7);
    EXPECT_EQ(ints[1], 9);

    // The constructor takes state and FEM model first, but in memory the base class comes first.
    // The bytes therefore start with geometry 1 and part 2, followed by state 3 and model 4.
    QMPartItem p(3, 4, 1, 2, 5, 6);
    unsigned char bytes[24];
    std::memcpy(bytes, &p, sizeof bytes);
    std::int32_t f[5];
    std::memcpy(f, bytes, sizeof f);
    EXPECT_EQ(f[0], 1); // geometry
    EXPECT_EQ(f[1], 2); // part
    EXPECT_EQ(f[2], 3); // state
    EXPECT_EQ(f[3], 4); // FEM model
    EXPECT_EQ(f[4], 5); // item
    EXPECT_EQ(bytes[20], 6);
    // The three bytes without meaning are kept at zero.
    EXPECT_EQ(bytes[21], 0);
    EXPECT_EQ(bytes[22], 0);
    EXPECT_EQ(bytes[23], 0);
}

TEST(QMOIds, ResultID)
{
    QMResultID def;
    EXPECT_EQ(def, QM_UNDEFINED_RESULT_ID);
    EXPECT_EQ(def.iID, -1);
    EXPECT_EQ(def.iSectionID, -1);
    // The order goes by iID, and iSectionID decides only between equal IDs, so (4, -1) comes after
    // (3, 1). An ID is never less than itself, which sorted containers rely on.
    EXPECT_TRUE(QMResultID(3, 0) < QMResultID(3, 1));
    EXPECT_TRUE(QMResultID(3, 1) < QMResultID(4, -1));
    EXPECT_FALSE(QMResultID(3, 1) < QMResultID(3, 1));
    EXPECT_FALSE(QMResultID(4, -1) < QMResultID(3, 1));
    QMResultID r(3, 1);
    EXPECT_NE(r, def);
    QMResultID c;
    c = r;
    EXPECT_EQ(c, r);
    c.SetUndefined();
    EXPECT_EQ(c, QM_UNDEFINED_RESULT_ID);
}

TEST(QMOIds, IndexID)
{
    QMIndexID d;
    EXPECT_EQ(d.iIndex, -1);
    EXPECT_EQ(d.iID, -1);
    // The flag says whether the index is needed as well. With false an ID of 7 is enough, while an
    // undefined ID is invalid either way.
    EXPECT_TRUE(QMIndexID(-1, 7).IsValid(false));
    EXPECT_FALSE(QMIndexID(-1, 7).IsValid(true));
    EXPECT_FALSE(QMIndexID(-1, -1).IsValid(false));
    EXPECT_FALSE(QMIndexID(-1, -1).IsValid(true));
    EXPECT_TRUE(QMIndexID(0, 0).IsValid(true));
    d.Set(1, 2);
    EXPECT_EQ(d, QMIndexID(1, 2));
    EXPECT_NE(d, QMIndexID(1, 3));
}

TEST(QMOIds, GeoPartID)
{
    QMGeoPartID g(1, 2);
    // With the flag set, -1 on either side matches anything. Without it -1 is an ordinary value
    // and has to be equal.
    EXPECT_TRUE(g.IsMatch(QMGeoPartID(1, -1), true));
    EXPECT_FALSE(g.IsMatch(QMGeoPartID(1, -1), false));
    EXPECT_TRUE(QMGeoPartID(-1, -1).IsMatch(g, true));
    EXPECT_TRUE(QMGeoPartID(-1, -1).IsMatch(QMGeoPartID(9, 8), true));
    EXPECT_FALSE(g.IsMatch(QMGeoPartID(1, 3), true));
    EXPECT_TRUE(g.IsMatch(QMGeoPartID(1, 2), false));
    EXPECT_TRUE(QMGeoPartID(1, 2) < QMGeoPartID(1, 3));
    EXPECT_TRUE(QMGeoPartID(1, 9) < QMGeoPartID(2, 0));
    EXPECT_FALSE(QMGeoPartID(1, 2) < QMGeoPartID(1, 2));
    EXPECT_TRUE(g.IsValid());
    g.SetUndefined();
    EXPECT_EQ(g, QMGeoPartID());
    EXPECT_FALSE(g.IsValid());
    g.Set(0, 0);
    EXPECT_TRUE(g.IsValid());
}

TEST(QMOIds, StatePartID)
{
    QMStatePartID s(5, 0, 1, 2);
    EXPECT_EQ(s.iGeometryID, 1);
    EXPECT_EQ(s.iPartID, 2);
    EXPECT_EQ(s.iStateID, 5);
    EXPECT_EQ(s.iFEMModelID, 0);
    const QMStatePartID other(6, 0, 1, 2);
    // The first two flags choose whether state and FEM model are compared, and the third lets -1
    // match anything. The other ID differs only in its state, 6 instead of 5, so the result
    // depends on the first flag alone.
    EXPECT_TRUE(s.IsMatch(other, false, true, false));
    EXPECT_TRUE(s.IsMatch(other, false, true, true));
    EXPECT_FALSE(s.IsMatch(other, true, true, false));
    EXPECT_FALSE(s.IsMatch(other, true, true, true));
    const QMStatePartID anyState(-1, 0, 1, 2);
    // An undefined state counts as a match only if the third flag allows it.
    EXPECT_FALSE(s.IsMatch(anyState, true, false, false));
    EXPECT_TRUE(s.IsMatch(anyState, true, false, true));
    EXPECT_TRUE(s.Match(anyState, true, false, true));
    EXPECT_FALSE(s.IsMatch(QMStatePartID(5, 1, 1, 2), false, true, false));
    EXPECT_TRUE(s.IsMatch(QMStatePartID(5, 1, 1, 2), true, false, false));
    // Geometry and part are compared even with all flags off.
    EXPECT_FALSE(s.IsMatch(QMStatePartID(5, 0, 1, 3), false, false, false));

    QMStatePartID d;
    EXPECT_EQ(d.iGeometryID, -1);
    EXPECT_EQ(d.iFEMModelID, -1);
    EXPECT_NE(d, s);
    QMStatePartID fromGeo(QMGeoPartID(1, 2), 5, 0);
    EXPECT_EQ(fromGeo, s);
    d.Set(5, 0, 1, 2);
    EXPECT_EQ(d, s);
    // Only the inherited geometry and part change, while state 5 and model 0 stay.
    d.SetGeoPartID(QMGeoPartID(7, 8));
    EXPECT_EQ(d, QMStatePartID(5, 0, 7, 8));
    d.Set(QMGeoPartID(1, 2), 9, 9);
    EXPECT_EQ(d, QMStatePartID(9, 9, 1, 2));
    EXPECT_TRUE(d.IsValid(true, true));
    // A missing FEM model matters only when the second flag asks for it.
    d.iFEMModelID = -1;
    EXPECT_TRUE(d.IsValid(true, false));
    EXPECT_FALSE(d.IsValid(true, true));
    d.SetUndefined();
    EXPECT_EQ(d, QMStatePartID());
    EXPECT_FALSE(d.IsValid(false, false));

    // Passes where a QMGeoPartID is expected.
    const QMGeoPartID& asGeo = s;
    EXPECT_EQ(asGeo, QMGeoPartID(1, 2));
}

TEST(QMOIds, PartItem)
{
    QMPartItem d;
    EXPECT_EQ(d.iItemIndex, -1);
    // The sub-item index is an unsigned byte and cannot be -1, so 255 stands for undefined.
    EXPECT_EQ(d.ubSubItemIndex, 255);
    EXPECT_EQ(d.iStateID, -1);

    const QMPartItem a(5, 0, 1, 2, 7, 3), b(5, 0, 1, 2, 7, 4);
    // The third flag makes the match loose: the sub-item is ignored, so 3 and 4 match, and an item
    // index of -1 matches any item. Two defined items that differ still fail, and so does a
    // different state.
    EXPECT_TRUE(a.IsMatch(b, true, true, true));
    EXPECT_FALSE(a.IsMatch(b, true, true, false));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.IsMatch(QMPartItem(5, 0, 1, 2, -1, 3), true, true, true));
    EXPECT_FALSE(a.IsMatch(QMPartItem(5, 0, 1, 2, -1, 3), true, true, false));
    EXPECT_FALSE(a.IsMatch(QMPartItem(5, 0, 1, 2, 8, 3), true, true, true));
    EXPECT_FALSE(a.IsMatch(QMPartItem(6, 0, 1, 2, 7, 3), true, true, true));

    QMPartItem valid(0, 0, 1, 2, 7, 255);
    // What is needed depends on the item type. Types 1 to 4 need an item index, 5 to 8 a sub-item
    // as well, and 9 to 14 neither. Type 0 is not valid here, and the sub-item 255 is why 5 to 8
    // fail.
    for (int t = 0; t <= 14; ++t) {
        const bool expected = (t >= 1 && t <= 4) || t >= 9;
        EXPECT_EQ(valid.IsValid(t), expected) << "item type " << t;
    }
    QMPartItem noItem(0, 0, 1, 2, -1, 255);
    for (int t = 0; t <= 14; ++t) EXPECT_EQ(noItem.IsValid(t), t >= 9) << "item type " << t;
    // Sub-item 0 is a defined index, so types 5 to 8 pass now.
    QMPartItem withSub(0, 0, 1, 2, 7, 0);
    for (int t = 5; t <= 8; ++t) EXPECT_TRUE(withSub.IsValid(t));
    EXPECT_FALSE(withSub.IsValid(-1));
    // State and FEM model IDs play no part.
    QMPartItem noState(-1, -1, 1, 2, 7, 255);
    EXPECT_TRUE(noState.IsValid(4));

    QMPartItem c(QMStatePartID(5, 0, 1, 2), 7, 3);
    EXPECT_EQ(c, a);
    c.Set(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(c, QMPartItem(1, 1, 1, 1, 1, 1));
    c.Set(QMStatePartID(5, 0, 1, 2), 7, 4);
    EXPECT_EQ(c, b);
    QMPartItem e;
    e = c;
    EXPECT_EQ(e, b);
    e.SetUndefined();
    EXPECT_EQ(e, QMPartItem());
    // A part item can be used as its state and part ID, without the item and sub-item.
    const QMStatePartID& asState = a;
    EXPECT_EQ(asState, QMStatePartID(5, 0, 1, 2));
}

TEST(QMOIds, IDPair)
{
    QMIDPair d;
    EXPECT_EQ(d.iFirstID, -1);
    EXPECT_FALSE(d.IsValid());
    // Zero is a valid ID, but both have to be defined, so (0, -1) fails.
    EXPECT_TRUE(QMIDPair(0, 0).IsValid());
    EXPECT_FALSE(QMIDPair(0, -1).IsValid());
    // The first ID decides and the second breaks ties: (1, 5) comes before (2, 0) although 5 is
    // greater than 0.
    EXPECT_TRUE(QMIDPair(1, 5) < QMIDPair(2, 0));
    EXPECT_TRUE(QMIDPair(1, 5) < QMIDPair(1, 6));
    EXPECT_FALSE(QMIDPair(1, 5) < QMIDPair(1, 5));
    EXPECT_EQ(QMIDPair(1, 5), QMIDPair(1, 5));
    EXPECT_NE(QMIDPair(1, 5), QMIDPair(1, 6));
}

} // namespace

} // namespace test_QMOIds
