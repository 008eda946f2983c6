/*
 * Checks the conversions between the QM value types and their qdl counterparts, mostly by
 * converting a small literal and comparing exactly. The cases concentrate on where precision or
 * meaning could be lost: double to float narrowing, undefined values, empty or invalid input,
 * matrix index order and colour scaling. Where both directions exist, the result of one conversion
 * is often fed to the other, so a mismatch can come from either side. The last test covers the
 * shared constants that the conversions depend on. The tests share no state and can run in any
 * order.
 */
#include "QMOArray.h"
#include "QMOConstants.h"
#include "QMOConvert.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace test_QMOConvert {

namespace {

TEST(QMOConvert, Strings)
{
    EXPECT_TRUE(QMToQdlString(QMString()).isEmpty());
    EXPECT_TRUE(QMToQdlString(QMString(L"")).isEmpty());
    // Null and empty strings both become an empty qdl string, so the difference is lost on the way
    // back: the result is empty but never null.
    const QMString empty = QMFromQdlString(qdl::String());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.Length(), 0);
    // Every character survives the round trip, also above U+FFFF (a surrogate pair there).
    const QMString s(L"D\u00e9j\u00e0 \u4e2d\U0001F600");
    const qdl::String q = QMToQdlString(s);
    // The seven characters take eight UTF-16 units, because the last one needs two.
    EXPECT_EQ(q.size(), 8u);
    EXPECT_EQ(QMFromQdlString(q), s);

    EXPECT_EQ(QMToStdWString("abc"), std::wstring(L"abc"));
    // Byte 0xE9 becomes U+00E9, so narrow bytes are widened one to one and not decoded as UTF-8,
    // where a lone 0xE9 would be malformed.
    const std::wstring high = QMToStdWString(std::string("\xE9", 1));
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high[0], L'\u00e9');
}

TEST(QMOConvert, VectorsAndMatrices)
{
    const qdl::Vec3f f = QMToQdlVec3f(QMVector(0.1, 0.2, 0.3));
    EXPECT_EQ(f.x(), 0.1f);
    EXPECT_EQ(f.z(), 0.3f);
    // The undefined components are DBL_MAX, which is beyond the float range and becomes infinity.
    // The double conversion below keeps DBL_MAX itself, so the test for "undefined" differs
    // between the two precisions.
    const qdl::Vec3f u = QMToQdlVec3f(QM_UNDEFINED_VECTOR);
    EXPECT_TRUE(std::isinf(u.x()) && std::isinf(u.y()) && std::isinf(u.z()));
    EXPECT_EQ(QMToQdlVec3d(QM_UNDEFINED_VECTOR).y(), DBL_MAX);
    EXPECT_EQ(QMToQdlVec3d(QMVectorFloat(0.5f, 1.5f, 2.5f)).y(), 1.5);
    EXPECT_EQ(QMToQdlVec3f(QMVectorFloat(0.5f, 1.5f, 2.5f)).z(), 2.5f);
    EXPECT_EQ(QMFromQdlVec3d(qdl::Vec3d(1, 2, 3)), QMVector(1, 2, 3));
    EXPECT_EQ(QMFromQdlVec3f(qdl::Vec3f(0.1f, 0, 0)).x, static_cast<double>(0.1f));

    QMMatrix4 m;
    // The small offset gives values that a float cannot hold, so the checks below can tell an
    // exact copy from one that passed through float.
    for (int i = 0; i < 16; ++i) m.v[i] = 0.1 * (i + 1) + 1e-9;
    m[3][0] = 0.5;  // translation x
    const qdl::Mat4d q = QMToQdlMat4d(m);
    // The first index of a QM matrix is the column and the second the row. The translation x at
    // m[3][0] is therefore rowCol(0, 3), and element 3 * 4 + 0 = 12 of the column-major data.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(q.rowCol(r, c), m[c][r]);  // exact, same places
    EXPECT_EQ(q.data()[12], 0.5);

    const QMMatrix4 back = QMFromQdlMat4d(q);
    // The way back rounds each element to float before widening it again, so a matrix round trip
    // is exact only for values such as 0.5 that a float can hold.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back.v[i], static_cast<double>(static_cast<float>(m.v[i])));
    EXPECT_EQ(back[3][0], 0.5);
    qdl::Mat4d tenth;
    // Row 1, column 2 must turn up at [2][1]. The untouched diagonal still reads 1.0 because a new
    // Mat4d is the identity.
    tenth.setRowCol(1, 2, 0.1);
    EXPECT_EQ(QMFromQdlMat4d(tenth)[2][1], 0.10000000149011612);
    EXPECT_EQ(QMFromQdlMat4d(tenth)[0][0], 1.0);
}

TEST(QMOConvert, BoxesPlanesColours)
{
    QMBoundingBox reset;
    reset.Reset();
    EXPECT_FALSE(QMToQdlBoundingBox(reset).isValid());
    const qdl::BoundingBox box = QMToQdlBoundingBox(QMBoundingBox(0, 0, 0, 1, 2, 3));
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(box.max().y(), 2.0);
    QMBoundingBox back = QMFromQdlBoundingBox(box);
    EXPECT_EQ(back, QMBoundingBox(0, 0, 0, 1, 2, 3));
    EXPECT_TRUE(back.IsDirty());
    const QMBoundingBox fromInvalid = QMFromQdlBoundingBox(qdl::BoundingBox());
    // An invalid qdl box becomes a reset QM box, whose minimum is the float 1e30 widened to
    // double, hence the odd digits.
    EXPECT_EQ(fromInvalid.GetMin().x, 1.0000000150474662e30);
    EXPECT_FALSE(fromInvalid.IsValid());

    const qdl::Plane p = QMToQdlPlane(QMPlane(1, 2, 3, 4));
    EXPECT_EQ(p, qdl::Plane(1, 2, 3, 4));
    // The normal has length 2 and stays so: the coefficients are copied without normalising the
    // plane.
    const QMPlane gp = QMFromQdlPlane(qdl::Plane(0, 0, 2, -6));
    EXPECT_EQ(gp.c, 2.0);
    EXPECT_EQ(gp.d, -6.0);

    // Scaling to bytes truncates: 0.5 * 255 = 127.5 gives 127, not 128. The other direction
    // divides by 255, so 51 gives 0.2.
    EXPECT_EQ(QMFromQdlColor3f(qdl::Color3f(1.0f, 0.5f, 0.0f)), QMByteColor(255, 127, 0));
    const qdl::Color3f c = QMToQdlColor3f(QMByteColor(255, 0, 51));
    EXPECT_EQ(c.r(), 1.0f);
    EXPECT_EQ(c.g(), 0.0f);
    EXPECT_FLOAT_EQ(c.b(), 0.2f);
    EXPECT_EQ(QMToQdlColor3ub(QMByteColor(1, 2, 3)), qdl::Color3ub(1, 2, 3));
    EXPECT_EQ(QMToQdlColor3f(QMFloatColor(0.25f, 0.5f, 0.75f)), qdl::Color3f(0.25f, 0.5f, 0.75f));
}

TEST(QMOConvert, Arrays)
{
    QMVectorArray vectors;
    // An empty input still yields an array object, so callers can ask for its size without a null
    // check.
    const qdl::ref<qdl::Array<qdl::Vec3f> > none = QMToQdlVec3fArray(vectors);
    ASSERT_TRUE(none.notNull());
    EXPECT_EQ(none->size(), 0u);
    const QMVector items[2] = {QMVector(0.1, 0.2, 0.3), QM_UNDEFINED_VECTOR};
    vectors.SetData(items, 2, 0);
    const qdl::ref<qdl::Array<qdl::Vec3f> > two = QMToQdlVec3fArray(vectors);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ(two->get(0).y(), 0.2f);
    EXPECT_TRUE(QMIsUndefinedFloat(two->get(1).x()));

    QMRealArray reals;
    EXPECT_EQ(QMToQdlFloatArray(reals)->size(), 0u);
    // DBL_MAX marks an undefined real and narrows to infinity, just as the vector components do.
    const double values[3] = {0.1, -2.0, DBL_MAX};
    reals.SetData(values, 3, 0);
    const qdl::ref<qdl::Array<float> > floats = QMToQdlFloatArray(reals);
    ASSERT_EQ(floats->size(), 3u);
    EXPECT_EQ(floats->get(0), 0.1f);
    EXPECT_TRUE(std::isinf(floats->get(2)));

    EXPECT_EQ(QMFromStdIntVector(std::vector<int>()).GetNumItems(), 0);
    const QMIntArray ints = QMFromStdIntVector(std::vector<int>{4, 5, 6});
    ASSERT_EQ(ints.GetNumItems(), 3);
    EXPECT_EQ(ints[2], 6);
}

// The named constants, seen from this source file.
TEST(QMOConstants, Values)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(QM_UNDEFINED_MATRIX.v[i], DBL_MAX);
        EXPECT_TRUE(QMIsUndefined(QM_UNDEFINED_MATRIX.v[i]));
    }
    EXPECT_EQ(QMResultID(), QM_UNDEFINED_RESULT_ID);
    EXPECT_TRUE(QMVectorFloat(QM_UNDEFINED_VECTOR).IsUndefined());
    EXPECT_TRUE(QMIsUndefinedFloat(QMVectorFloat(QM_UNDEFINED_VECTOR).x));

    // Each plane passes through the origin with a unit normal, so Evaluate returns the coordinate
    // along the missing axis: z = 5 for XY, x = 3 for YZ and y = 4 for XZ.
    const QMVector p(3, 4, 5);
    EXPECT_EQ(QM_XY_PLANE.Evaluate(p), 5.0);
    EXPECT_EQ(QM_YZ_PLANE.Evaluate(p), 3.0);
    EXPECT_EQ(QM_XZ_PLANE.Evaluate(p), 4.0);
    EXPECT_EQ(QM_XY_PLANE.Evaluate(QMVector(7, 8, 0)), 0.0);
    static_assert(QM_XY_PLANE.c == 1.0 && QM_XZ_PLANE.b == 1.0 && QM_YZ_PLANE.a == 1.0, "compile-time values");
}

} // namespace

} // namespace test_QMOConvert
