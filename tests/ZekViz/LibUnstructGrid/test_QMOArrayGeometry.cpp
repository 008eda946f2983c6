// QMVectorArray, QMVectorFloatArray and QMMatrix4Array.

#include "QMOArray.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace test_QMOArrayGeometry {

namespace {

// Appends one value at a time, so the items keep the order of the list; QM_UNDEFINED_VECTOR is
// stored as an ordinary item.
QMVectorArray Vectors(std::initializer_list<QMVector> values)
{
    QMVectorArray a;
    for (const QMVector& v : values) a.Append(v);
    return a;
}

// Element 12 carries the x shift: Transform with Translation(10) takes (2, 0, 0) to (12, 0, 0).
QMMatrix4 Translation(double dx)
{
    QMMatrix4 m;
    m.SetIdentity();
    m.v[12] = dx;
    return m;
}

TEST(QMVectorArray, FillingFromComponents)
{
    const float f[6] = {1, 2, 3, 4, 5, 6};
    QMVectorArray a;
    // Two vectors come from six floats and go in from item 1 on, so the empty array must reach 1 +
    // 2 = 3 items. Item 0 is not checked because the call supplies no value for it.
    a.SetData(f, 2, 1);
    EXPECT_EQ(a.GetNumAllocated(), 3);
    EXPECT_EQ(a.GetNumItems(), 3);
    EXPECT_TRUE(a[1] == QMVector(1, 2, 3));
    EXPECT_TRUE(a[2] == QMVector(4, 5, 6));
    const double d[3] = {7, 8, 9};
    // Writing at item 0 replaces that one item and leaves item 1 as the float call set it.
    a.SetData(d, 1, 0);
    EXPECT_TRUE(a[0] == QMVector(7, 8, 9));
    EXPECT_TRUE(a[1] == QMVector(1, 2, 3));
    // Float vectors from floats: the same placement and growth.
    QMVectorFloatArray fa;
    fa.SetData(f, 2, 1);
    EXPECT_EQ(fa.GetNumItems(), 3);
    EXPECT_TRUE(fa[1] == QMVectorFloat(1, 2, 3));
    EXPECT_TRUE(fa[2] == QMVectorFloat(4, 5, 6));

    QMFloatArray af;
    for (float v : {5.0f, 6.0f, 7.0f}) af.Append(v);
    QMVectorArray two = Vectors({QMVector(0, 0, 0), QMVector(1, 1, 1)});
    // Component 1 is y. The source starts at af[0] and the target at item 1, so y becomes 5, and 6
    // and 7 have no item left to go to.
    two.SetComponent(1, af, -1, 1, 0);  // never grows: only item 1 changes
    EXPECT_EQ(two.GetNumItems(), 2);
    EXPECT_TRUE(two[1] == QMVector(1, 5, 1));
    EXPECT_TRUE(two[0] == QMVector(0, 0, 0));

    // The calls below each break a precondition. Execution carries on after the assertion, so the
    // test can also check that the items kept their values.
    qdltest::ExpectAsserts expect;
    a.SetData(static_cast<const float*>(nullptr), 1, 0);
    EXPECT_TRUE(expect.saw("pfData"));
    two.SetComponent(3, af, -1, 0, 0);
    EXPECT_TRUE(expect.saw("iComponent == 0 || iComponent == 1 || iComponent == 2"));
    two.SetComponent(0, af, -1, 2, 0);
    EXPECT_TRUE(expect.saw("iStartDstIndex < m_iNumItems"));
    EXPECT_TRUE(two[1] == QMVector(1, 5, 1));
}

TEST(QMVectorArray, SortOrderAndSearch)
{
    const QMVectorArray a = Vectors({QMVector(1, 0, 0), QMVector(0, 5, 0), QMVector(0, 1, 0)});
    // With no component order given, x decides first, then y: (0,1,0), (0,5,0), (1,0,0) gives 2,
    // 1, 0. The caller owns the returned array and must release it with delete[].
    int* p = a.GetSortedIndices(nullptr);
    EXPECT_EQ((std::vector<int>(p, p + 3)), (std::vector<int>{2, 1, 0}));
    delete[] p;
    const int yFirst[3] = {1, 0, 2};
    // Now y decides first: the y values 0, 5, 1 rank the items as 0, 2, 1.
    p = a.GetSortedIndices(yFirst);
    EXPECT_EQ((std::vector<int>(p, p + 3)), (std::vector<int>{0, 2, 1}));
    delete[] p;

    const QMVectorArray b = Vectors({QMVector(0, 0, 0), QMVector(1, 2, 3.0000000000001), QM_UNDEFINED_VECTOR});
    // The stored z is off by about 1e-13. That passes the tolerant comparison and fails the exact
    // one, which the second argument selects.
    EXPECT_EQ(b.Find(QMVector(1, 2, 3), false, 0), 1);
    EXPECT_EQ(b.Find(QMVector(1, 2, 3), true, 0), -1);
    // The match sits at item 0, before the start index 1, so it must not be found.
    EXPECT_EQ(b.Find(QMVector(0, 0, 0), true, 1), -1);
    EXPECT_EQ(b.FindUndefined(0), 2);
    EXPECT_EQ(QMVectorArray().FindUndefined(0), -1);
}

TEST(QMVectorArray, SumsScalingAndTransforms)
{
    const QMVectorArray a = Vectors({QMVector(1, 1, 1), QM_UNDEFINED_VECTOR});
    // A count of -1 runs to the last item and takes in the undefined one, which makes the sum
    // undefined; a count of 1 stops before it.
    EXPECT_TRUE(a.GetSum(0, -1, true) == QM_UNDEFINED_VECTOR);
    EXPECT_TRUE(a.GetSum(0, 1, true) == QMVector(1, 1, 1));
    EXPECT_TRUE(QMVectorArray().GetMean(0, -1) == QMVector(0, 0, 0));
    EXPECT_TRUE(Vectors({QMVector(0, 2, 4), QMVector(2, 4, 6)}).GetMean(0, -1) == QMVector(1, 3, 5));

    QMVectorArray s = a;
    // With true the undefined item keeps its marker. With false, further down, it is multiplied
    // like a number and overflows to infinity.
    s.Scale(2, true);
    EXPECT_TRUE(s[0] == QMVector(2, 2, 2));
    EXPECT_TRUE(s[1] == QM_UNDEFINED_VECTOR);
    s.Scale(2, false);
    EXPECT_TRUE(std::isinf(s[1].x));
    // Item 0 was doubled by both Scale calls, so it is (4, 4, 4) here and becomes (5, 4, 3).
    s.AddToAll(1, 0, -1, false);
    EXPECT_TRUE(s[0] == QMVector(5, 4, 3));
    s.Scale(1, 2, 3, false);
    EXPECT_TRUE(s[0] == QMVector(5, 8, 9));

    QMVectorArray t;
    for (int i = 0; i < 5; ++i) t.Append(QMVector(i, 0, 0));
    // An end index of 0 after a start of 2 means up to the last item, so items 2 to 4 move and
    // item 1 stays.
    t.Transform(Translation(10), 2, 0);
    EXPECT_TRUE(t[1] == QMVector(1, 0, 0));
    EXPECT_TRUE(t[2] == QMVector(12, 0, 0));
    EXPECT_TRUE(t[4] == QMVector(14, 0, 0));
    // Directions ignore the translation part of the matrix, so nothing moves.
    t.TransformVectors(Translation(10), 0, 0);
    EXPECT_TRUE(t[4] == QMVector(14, 0, 0));
    t.Reverse();
    EXPECT_TRUE(t[0] == QMVector(14, 0, 0));

    qdltest::ExpectAsserts expect;
    // The end index is inclusive: with five items the highest valid one is 4.
    t.Transform(Translation(1), 3, 5);
    EXPECT_TRUE(expect.saw("iEndIdx < m_iNumItems"));
    t.Transform(Translation(1), -1, 1);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0"));
    EXPECT_TRUE(t[0] == QMVector(14, 0, 0));
}

TEST(QMVectorArray, InterpolationAndMake)
{
    QMVectorArray r;
    r.Interpolate(Vectors({QMVector(0, 0, 0)}), Vectors({QMVector(2, 4, 6)}), 0.5, false, true);
    ASSERT_EQ(r.GetNumItems(), 1);
    EXPECT_TRUE(r[0] == QMVector(1, 2, 3));
    EXPECT_EQ(r.GetGrowBy(), 4);
    // With the first flag set, an undefined source item gives an undefined result instead of a
    // blend with the marker value.
    r.Interpolate(Vectors({QM_UNDEFINED_VECTOR}), Vectors({QMVector(2, 4, 6)}), 0.5, true, true);
    EXPECT_TRUE(r[0].IsUndefined());
    // Empty inputs also release the storage that the earlier results used.
    r.Interpolate(QMVectorArray(), QMVectorArray(), 0.5, true, true);
    EXPECT_EQ(r.GetNumAllocated(), 0);

    const QMVectorArray one = QMMakeVectorArray(QMVector(1, 2, 3));
    EXPECT_EQ(one.GetNumItems(), 1);
    EXPECT_EQ(one.GetNumAllocated(), 4);
    EXPECT_TRUE(one[0] == QMVector(1, 2, 3));
}

TEST(QMVectorFloatArray, ConversionAndTransform)
{
    const QMVectorArray d = Vectors({QMVector(0.1, 2, 3), QM_UNDEFINED_VECTOR});
    QMVectorFloatArray f(d);
    ASSERT_EQ(f.GetNumItems(), 2);
    EXPECT_EQ(f[0].x, 0.1f);
    EXPECT_TRUE(std::isinf(f[1].y));  // beyond the float range, without undefined behaviour
    EXPECT_EQ(QMVectorFloatArray(QMVectorArray()).GetNumItems(), 0);

    const double raw[3] = {1e300, 1, 2};
    // Item 2 lies one past the two present items, so the count grows to 3; 1e300 does not fit a
    // float and becomes infinity.
    f.SetData(raw, 1, 2);
    EXPECT_EQ(f.GetNumItems(), 3);
    EXPECT_TRUE(std::isinf(f[2].x));
    f.Set(0, 1, 2, 3);
    f.Transform(Translation(10), 0, 1);
    EXPECT_TRUE(f[0] == QMVectorFloat(11, 2, 3));

    QMVectorFloatArray g;
    // One vector goes to item 4 of an empty array, so 4 + 1 = 5 slots are needed and no spare ones
    // are added.
    g.Set(d, 1, 4, 0);  // grows to exactly the end
    EXPECT_EQ(g.GetNumAllocated(), 5);
    EXPECT_EQ(g[4].x, 0.1f);
}

TEST(QMMatrix4Array, IdentityFillAndExactSearch)
{
    QMMatrix4Array a;
    a.Alloc(4, -1, false);
    a.Append(Translation(1));
    // The fill covers the four allocated slots, not just the one counted item. Raising the count
    // afterwards therefore exposes identity matrices.
    a.SetAllIdentity();
    a.SetNumItems(4);
    QMMatrix4 id;
    id.SetIdentity();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a[i] == id);
    EXPECT_EQ(a.Find(id), 0);
    a.Set(2, Translation(3));
    EXPECT_EQ(a.Find(Translation(3)), 2);
    EXPECT_EQ(a.Find(Translation(3.0000000001)), -1);
    EXPECT_EQ(QMMatrix4Array().Find(id), -1);
    // The first item drops out and the rest move down by one, so Translation(3) goes from index 2
    // to 1.
    a.ShiftAppend(Translation(5));
    EXPECT_EQ(a.Find(Translation(3)), 1);

    qdltest::ExpectAsserts expect;
    QMMatrix4Array().SetAllIdentity();
    EXPECT_TRUE(expect.saw("m_pData"));
}

} // namespace

} // namespace test_QMOArrayGeometry
